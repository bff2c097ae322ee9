// File > Export > Scrivener Project as the writer runs it: the options dialog, the destination,
// the question before a package is replaced, the work in the background, and the messages.
#include "interchange/scriv_export.h"
#include "interchange/scriv_export_dialog.h"
#include "platform/file_faults.h"
#include "scriv_package_fixture.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressDialog>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace scriv_fixture;

namespace {

// Plays the program's side of the export. The flow gets a pointer into the project held here, so a
// test can look at what an export wrote into it, and the counters tell how often the flow asked
// for pending edits and reported a change.
class TestHost : public ScrivenerExportHost {
public:
    // Resetting the optional makes scrivener_project() return null, which is how a test says that
    // no project is open.
    std::optional<Project> project = sample_project();
    QWidget window;
    int commits = 0;
    int changes = 0;

    Project* scrivener_project() override { return project ? &*project : nullptr; }
    void commit_pending_edits() override { ++commits; }
    void mark_project_changed() override { ++changes; }
    QWidget* dialog_parent() override { return &window; }
    QStringList skeleton_candidates() const override { return {}; }
};

// Turns each recorded prompt into "kind|title", such as "warning|No Project", so one comparison
// checks which prompts appeared, how many and in what order.
QStringList shown(const ScriptedPrompts& prompts)
{
    QStringList lines;
    for (const ShownPrompt& prompt : prompts.shown)
        lines.append(prompt.kind + u'|' + prompt.title);
    return lines;
}

// Writes a package that consists of its index alone. It has no Files folder, so a test can tell an
// exported package from this one by Files/version.txt.
void make_package(const QString& dest, const QByteArray& index)
{
    QDir().mkpath(dest);
    QFile file(dest + QStringLiteral("/Old.scrivx"));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write fixture");
    file.write(index);
}

// Gives empty bytes for a file that is missing or cannot be opened, so a vanished index compares
// as different from the old one instead of stopping the test.
QByteArray read(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class tst_ScrivExport : public QObject {
    Q_OBJECT
private slots:
    // Qt calls this before each test and before each row of a data table, so answers queued for
    // one row and files it left cannot reach the next.
    void init()
    {
        prompts_ = &ScriptedPrompts::install();
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(folder_->isValid());
    }

    // Objective: the options dialog offers the choices with their defaults and gives them back.
    void dialog_options()
    {
        ScrivExportDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("Export Scrivener Project"));
        scriv::ExportOptions options = dialog.options();
        // These are the defaults a writer gets without touching anything; a changed default has to
        // be changed here as well.
        QCOMPARE(options.card_mode, scriv::CardMode::Notes);
        QCOMPARE(options.color_slot, scriv::ColorSlot::Status);
        QVERIFY(options.include_snapshots && options.include_atlas && !options.zip_package
                && !options.first_line_indent);
        // The indent is in twips, 1440 to the inch, so 720 is half an inch. It has a value even
        // while the indent itself is switched off.
        QCOMPARE(options.indent_twips, 720);
        // The controls are found by object name, so renaming one in the dialog breaks this test
        // even if the dialog looks the same.
        dialog.findChild<QRadioButton*>(QStringLiteral("cardsAsChildren"))->setChecked(true);
        dialog.findChild<QRadioButton*>(QStringLiteral("themeColors"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("zipCheck"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("indentCheck"))->setChecked(true);
        dialog.findChild<QCheckBox*>(QStringLiteral("atlasCheck"))->setChecked(false);
        // options() returned a copy, so it has to be asked again to see the clicks.
        options = dialog.options();
        QCOMPARE(options.card_mode, scriv::CardMode::Children);
        QCOMPARE(options.color_slot, scriv::ColorSlot::Theme);
        QVERIFY(options.zip_package && options.first_line_indent && !options.include_atlas);
        const auto* note = dialog.findChild<QLabel*>(QStringLiteral("scrivExportNote"));
        QVERIFY(note->text().startsWith(QStringLiteral("Note: comments are written into document notes.")));
    }

    // Objective: without a project the writer is told so; a cancelled dialog or file chooser
    // ends the export without a word.
    void nothing_to_export_data()
    {
        QTest::addColumn<bool>("has_project");
        QTest::addColumn<bool>("accept_dialog");
        QTest::addColumn<QStringList>("prompts");
        // The flow stops at the warning, so the dialog answer and the file name queued for this
        // row are not used.
        QTest::newRow("no project") << false << true << QStringList{"warning|No Project"};
        QTest::newRow("dialog cancelled") << true << false << QStringList{"dialog|Export Scrivener Project"};
        QTest::newRow("no file") << true << true
                                 << QStringList{"dialog|Export Scrivener Project",
                                                "save file|Export Scrivener Project"};
    }
    void nothing_to_export()
    {
        QFETCH(bool, has_project);
        QFETCH(bool, accept_dialog);
        QFETCH(QStringList, prompts);
        TestHost host;
        if (!has_project)
            host.project.reset();
        // done() takes a result code: true becomes 1, which is QDialog::Accepted, and false
        // becomes 0, QDialog::Rejected.
        prompts_->dialog_answers.enqueue([accept_dialog](QDialog& dialog) { dialog.done(accept_dialog); });
        // An empty name is what a file chooser returns when it is cancelled.
        prompts_->file_names.enqueue(QString());
        ScrivenerExport flow(host);
        flow.export_scrivener();
        QCOMPARE(shown(*prompts_), prompts);
        // In each of these rows the flow ends before any background work starts, so it is idle as
        // soon as the call returns.
        QVERIFY(!flow.running());
        if (!has_project)
            QCOMPARE(prompts_->shown.first().text,
                     QStringLiteral("Open or create a project before exporting to Scrivener."));
    }

    // Objective: an export runs in the background under a window-modal progress dialog, proposes
    // the project's own name, keeps the ids in the project and tells the counts.
    void export_runs_and_reports()
    {
        TestHost host;
        // The proposed name comes from this path: My Story.tvl leads to My Story.scriv in the same
        // folder.
        host.project->file_path = folder_->filePath(QStringLiteral("My Story.tvl"));
        prompts_->dialog_answers.enqueue([](QDialog& dialog) { dialog.accept(); });
        // The chosen name has no extension; the export adds .scriv, as the path checked below
        // shows.
        prompts_->file_names.enqueue(folder_->filePath(QStringLiteral("Chosen")));
        ScrivenerExport flow(host);
        // The spy has to exist before the export starts, or the signal could pass unrecorded.
        QSignalSpy finished(&flow, &ScrivenerExport::finished);
        flow.export_scrivener();
        // The call returns while the worker is still busy, so the progress dialog must be checked
        // here, before the wait lets the export finish.
        QVERIFY(flow.running());
        QVERIFY(flow.progress_dialog());
        QCOMPARE(flow.progress_dialog()->windowModality(), Qt::WindowModal);
        QVERIFY(finished.wait(20000));
        const QString path = folder_->filePath(QStringLiteral("Chosen.scriv"));
        QCOMPARE(finished.first().first().toString(), path);
        // Prompt 1 is the file chooser, after the options dialog, and its text is the path it
        // proposed.
        QCOMPARE(prompts_->shown.at(1).text, folder_->filePath(QStringLiteral("My Story.scriv")));
        QCOMPARE(shown(*prompts_), (QStringList{"dialog|Export Scrivener Project", "save file|Export Scrivener Project",
                                                "information|Scrivener Export Complete"}));
        QCOMPARE(prompts_->shown.last().text, QStringLiteral("3 scenes across 1 book exported."));
        const Package package(path);
        // The map leads from an id in the project to the UUID used in the package, so the book's
        // entry must equal the UUID of the item named after it.
        const ordered_json& ids = host.project->publisher_settings["scriv_export"]["idmap"];
        QCOMPARE(to_qstring(ids[host.project->books.first()->id.toStdString()]),
                 package.item(QStringLiteral("Novel")).uuid);
        // One export asks for pending edits once and marks the project changed once, because the
        // id map was written into it.
        QCOMPARE(host.changes, 1);
        QCOMPARE(host.commits, 1);
        QVERIFY(!flow.progress_dialog());
    }

    // Objective: the ids kept by one export reach the next one's copy of the project, so a second
    // export gives the manuscript the same UUIDs.
    void second_export_keeps_the_uuids()
    {
        // One host serves both rounds: the ids survive in its project, and a fresh project for the
        // second round would have none to reuse.
        TestHost host;
        ScrivenerExport flow(host);
        QSignalSpy finished(&flow, &ScrivenerExport::finished);
        QStringList uuids;
        for (const QString& name : {QStringLiteral("First"), QStringLiteral("Second")}) {
            // export_to() goes straight to a destination with default options, so no dialog
            // answers are queued.
            flow.export_to(folder_->filePath(name), {});
            QVERIFY(finished.wait(20000));
            const Package package(folder_->filePath(name + QStringLiteral(".scriv")));
            // One item from outside the book and the book itself are joined into one string, so a
            // change in either UUID shows.
            uuids.append(package.item(QStringLiteral("Versions")).uuid + u' '
                         + package.item(QStringLiteral("Novel")).uuid);
        }
        QCOMPARE(uuids.at(0), uuids.at(1));
        // The second export marks the project changed too, although the UUIDs compared above
        // stayed the same.
        QCOMPARE(host.changes, 2);
    }

    // Objective: something at the destination is replaced only after the writer says yes, and
    // stays whole when the answer is no or the new package cannot be written.
    void existing_destination_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("fault");
        QTest::addColumn<bool>("replaced");
        QTest::addColumn<QString>("last_prompt");
        QTest::newRow("yes") << int(QMessageBox::Yes) << false << true << "information|Scrivener Export Complete";
        QTest::newRow("no") << int(QMessageBox::No) << false << false << "warning question|Replace Scrivener Project?";
        QTest::newRow("write fails") << int(QMessageBox::Yes) << true << false << "critical|Export Failed";
    }
    void existing_destination()
    {
        QFETCH(int, answer);
        QFETCH(bool, fault);
        QFETCH(bool, replaced);
        QFETCH(QString, last_prompt);
        const QString dest = folder_->filePath(QStringLiteral("Old.scriv"));
        make_package(dest, "the old index");
        prompts_->answers.enqueue(QMessageBox::StandardButton(answer));
        TestHost host;
        ScrivenerExport flow(host);
        QSignalSpy finished(&flow, &ScrivenerExport::finished);
        // The optional lets the fault exist in one row only and be lifted before the test looks at
        // the files.
        std::optional<FileFault> refused;
        // The fault starts after make_package() has written the old package, so what fails is the
        // export's own writing.
        if (fault)
            refused.emplace(fail_opens_under(folder_->path()));
        flow.export_to(folder_->filePath(QStringLiteral("Old")), {});
        // With the answer no the flow has already ended, and waiting for a signal then would run
        // into the time limit.
        if (flow.running())
            QVERIFY(finished.wait(20000));
        // Lifted first, so that the checks below see what is really in the folder and not the
        // fault.
        refused.reset();
        QCOMPARE(shown(*prompts_).last(), last_prompt);
        // Both sides are booleans: the old index must still be there exactly when nothing was
        // replaced.
        QCOMPARE(read(dest + QStringLiteral("/Old.scrivx")) == "the old index", !replaced);
        QCOMPARE(QFileInfo::exists(dest + QStringLiteral("/Files/version.txt")), replaced);
        // Whichever way it went, the folder lists the package and nothing else, so neither a
        // half-written copy nor a set-aside old package is left beside it.
        QCOMPARE(QDir(folder_->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Old.scriv"});
        // The id map is kept only when the export succeeded; a refused or failed one leaves the
        // project's settings as they were.
        QCOMPARE(host.project->publisher_settings.contains("scriv_export"), replaced);
        if (fault)
            QVERIFY(
                prompts_->shown.last().text.startsWith(QStringLiteral("Could not export the Scrivener project:\n\n")));
    }

private:
    // Not owned: it points at the prompts that install() returned for the current test.
    ScriptedPrompts* prompts_ = nullptr;
    std::unique_ptr<QTemporaryDir> folder_;
};

TORVEL_TEST_MAIN(tst_ScrivExport)
#include "tst_scriv_export.moc"
