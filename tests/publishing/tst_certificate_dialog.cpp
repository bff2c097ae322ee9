// Objective: Create Certificate asks for the name and title (labelled for a book or a
// screenplay), refuses to go on without both, makes the code from the open project off the GUI
// thread and shows it in the code window, from which the full-size code is saved in the format
// the file name asks for and the certificate address is copied; a tarnished project is told why
// it gets no certificate. Inputs: the small book of the document tests and scripted prompts.
#include "publish_fixture.h"

#include "publishing/certificate_code_window.h"
#include "publishing/certificate_dialog.h"
#include "support/core_keys.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Drives the dialog as a user would, by finding its fields and buttons and clicking them, while
// ScriptedPrompts answers the windows it opens and records the messages shown. Answers must be
// queued before create is called, because create presses the button and then runs the event loop
// until the dialog reports the end of the attempt. init installs the prompts again ahead of each
// test and data row, which the message counts rely on.
class tst_CertificateDialog : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void labels_follow_the_kind();
    void name_and_title_are_required_data();
    void name_and_title_are_required();
    void code_window_saves_and_copies();
    void tarnished_project_is_told();

private:
    // Fills in the dialog, presses Create Certificate and waits until the attempt is over.
    static bool create(CertificateDialog& dialog, const QString& name, const QString& title);

    ScriptedPrompts* prompts_ = nullptr;
    QTemporaryDir temp_;
};

namespace {

// Finds a button by its visible text, which must match exactly; gives null when no button bears
// it.
QPushButton* button(QWidget& parent, const QString& text)
{
    for (QPushButton* candidate : parent.findChildren<QPushButton*>())
        if (candidate->text() == text)
            return candidate;
    return nullptr;
}

}  // namespace

void tst_CertificateDialog::initTestCase()
{
    configure_test_core_keys();
    QVERIFY(temp_.isValid());
}

void tst_CertificateDialog::init() { prompts_ = &ScriptedPrompts::install(); }

bool tst_CertificateDialog::create(CertificateDialog& dialog, const QString& name, const QString& title)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("certificate_name_edit"))->setText(name);
    dialog.findChild<QLineEdit*>(QStringLiteral("certificate_title_edit"))->setText(title);
    // The spy records only what is emitted after it exists, so it comes before the click.
    QSignalSpy finished(&dialog, &CertificateDialog::certificate_finished);
    button(dialog, QStringLiteral("Create Certificate"))->click();
    // wait keeps the event loop running, which lets the result of the other thread reach the
    // dialog; it gives false after ten seconds without the signal.
    return finished.wait(10'000);
}

void tst_CertificateDialog::labels_follow_the_kind()
{
    // The labels need no project, so the dialog is opened without one.
    CertificateDialog dialog(nullptr);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Create Certificate"));
    const auto labels = [&dialog] {
        QStringList texts;
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            texts.append(label->text());
        return texts;
    };
    QCOMPARE(labels(), QStringList({"Author Name:", "Book Title:"}));
    dialog.findChildren<QRadioButton*>().at(1)->click();
    QCOMPARE(labels(), QStringList({"Writer Name:", "Screenplay Title:"}));
}

void tst_CertificateDialog::name_and_title_are_required_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("no name") << ""
                             << "Tide";
    // A title of spaces alone counts as missing.
    QTest::newRow("blank title") << "Mara"
                                 << "   ";
}

void tst_CertificateDialog::name_and_title_are_required()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    const Project project = lighthouse_project();
    CertificateDialog dialog(&project);
    dialog.findChild<QLineEdit*>(QStringLiteral("certificate_name_edit"))->setText(name);
    dialog.findChild<QLineEdit*>(QStringLiteral("certificate_title_edit"))->setText(title);
    // The message is there as soon as the call returns, so no signal is waited for.
    dialog.create_certificate();
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.first().title, QStringLiteral("Error"));
    QCOMPARE(prompts_->shown.first().text, QStringLiteral("Please fill in name and title."));
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The button has to stay usable so that the user can fill in the gap and try again.
    QVERIFY(button(dialog, QStringLiteral("Create Certificate"))->isEnabled());
}

void tst_CertificateDialog::code_window_saves_and_copies()
{
    const Project project = lighthouse_project();
    CertificateDialog dialog(&project);
    const QString png = temp_.filePath(QStringLiteral("code.png"));
    const QString jpeg = temp_.filePath(QStringLiteral("code.jpg"));
    const QString unknown = temp_.filePath(QStringLiteral("code.unknown"));
    // Each press of Save QR Code takes the next name, so the order here is the order of the saves.
    prompts_->file_names << png << jpeg << unknown;
    QString shown_title;
    // Runs later, when the code window opens inside create, so it is queued first. A failed
    // QCOMPARE in here leaves the lambda, not the test.
    prompts_->dialog_answers.enqueue([&](QDialog& window) {
        shown_title = window.windowTitle();
        QCOMPARE(window.size(), QSize(650, 700));
        for (int i = 0; i < 3; ++i)
            button(window, QStringLiteral("Save QR Code"))->click();
        button(window, QStringLiteral("Copy Data URL"))->click();
        button(window, QStringLiteral("Close"))->click();
    });
    QVERIFY(create(dialog, QStringLiteral("Mara Lee"), QStringLiteral("The Lighthouse")));

    // Still empty if the window never opened, so this also shows that the scripted answer ran.
    QCOMPARE(shown_title, QStringLiteral("Certificate QR Code"));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // The saved picture has the full size, larger than the 650 by 700 window.
    QCOMPARE(QImage(png).size(), QSize(1450, 1450));
    // The format is read from the file's data, so a PNG under a .jpg name would fail.
    QCOMPARE(QImageReader(jpeg).format(), QByteArray("jpeg"));
    QVERIFY(!QFile::exists(unknown));
    QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("certificate.php?proj=")));
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Copied"));
    QCOMPARE(prompts_->shown.last().text, QStringLiteral("Data URL copied to clipboard!"));
}

void tst_CertificateDialog::tarnished_project_is_told()
{
    Project project = lighthouse_project();
    project.mark_tarnished(QStringLiteral("seal does not open"));
    CertificateDialog dialog(&project);
    // A refusal ends the attempt too: certificate_finished still comes, or create would time out.
    QVERIFY(create(dialog, QStringLiteral("Mara Lee"), QStringLiteral("The Lighthouse")));
    QCOMPARE(prompts_->titles(), QStringList({"Certificate Unavailable"}));
    QVERIFY(prompts_->shown.first().text.endsWith(QStringLiteral("\n\n(Diagnostic: seal does not open)")));
    QCOMPARE(dialog.result(), int(QDialog::Accepted));  // the attempt is over: the dialog closes
}

// Widgets and the clipboard need a GUI application, so this test cannot use the guiless main.
TORVEL_TEST_MAIN(tst_CertificateDialog)
#include "tst_certificate_dialog.moc"
