// Objective: a prompt that needs an answer never passes a test by its default. Run as a child of
// this test: under the test runner the prompt layer ends the process at such a prompt, while
// messages, which need no answer, are only written out; outside the test runner the offscreen
// default still answers, so nothing hangs. Scripted prompts fail the test that reaches a prompt
// it gave no answer for, and hand out the answers it did give, a cancel among them.
#include "platform/prompts.h"
#include "support/scripted_prompts.h"
#include "support/test_main.h"

#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QtTest>

namespace {

constexpr const char* FAIL_VARIABLE = "TORVEL_UNSCRIPTED_PROMPTS_FAIL";

struct ChildRun {
    QProcess::ExitStatus status;
    int code;
    QString errors;
    QString output;
};

ChildRun run_child(const QString& mode, bool under_test_runner)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    if (under_test_runner)
        environment.insert(FAIL_VARIABLE, "1");
    else
        environment.remove(FAIL_VARIABLE);
    QProcess child;
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), test_main::child_arguments({mode}));
    child.waitForFinished(30000);
    return {child.exitStatus(), child.exitCode(), QString::fromUtf8(child.readAllStandardError()),
            QString::fromUtf8(child.readAllStandardOutput())};
}

// The child's side: one prompt through the process's prompt layer.
int prompt_once(const QByteArray& mode)
{
    if (mode == "--ask") {
        const QMessageBox::StandardButton answer = prompts().question(
            nullptr, "Keep the draft?", "The draft is unsaved.", QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        return answer == QMessageBox::No ? 0 : 1;
    }
    if (mode == "--choose")
        return prompts().open_file_name(nullptr, "Open Project", QString(), "*.tvl").isEmpty() ? 0 : 1;
    prompts().critical(nullptr, "Torvel", "Something went wrong.");
    return 0;
}

// A test that reaches a question it gave no answer for.
class UnscriptedQuestion : public QObject {
    Q_OBJECT
private slots:
    void asks()
    {
        ScriptedPrompts::install();
        prompts().question(nullptr, "Keep the draft?", "?", QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        install_prompts(nullptr);
    }
};

}  // namespace

class tst_Prompts : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { install_prompts(nullptr); }
    void unanswered_prompt_under_the_test_runner_data();
    void unanswered_prompt_under_the_test_runner();
    void unscripted_prompt_fails_the_test();
    void scripted_answers_are_handed_out_in_order();
    void message_texts_show_as_typed();
};

void tst_Prompts::unanswered_prompt_under_the_test_runner_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("under_test_runner");
    QTest::addColumn<bool>("ends_the_process");
    QTest::addColumn<QString>("written");
    QTest::newRow("question, test runner")
        << "--ask" << true << true << "Unscripted prompt during a test: [question] Keep the draft?";
    QTest::newRow("file chooser, test runner")
        << "--choose" << true << true << "Unscripted prompt during a test: [open file] Open Project";
    QTest::newRow("message, test runner") << "--tell" << true << false << "[critical] Torvel: Something went wrong.";
    QTest::newRow("question, offscreen program")
        << "--ask" << false << false << "[question] Keep the draft?: The draft is unsaved.";
    QTest::newRow("file chooser, offscreen program") << "--choose" << false << false << "[open file] Open Project: ";
}

void tst_Prompts::unanswered_prompt_under_the_test_runner()
{
    QFETCH(QString, mode);
    QFETCH(bool, under_test_runner);
    QFETCH(bool, ends_the_process);
    QFETCH(QString, written);
    const ChildRun run = run_child(mode, under_test_runner);
    QVERIFY2(run.errors.contains(written), qPrintable(run.errors));
    if (ends_the_process) {
        QCOMPARE(run.status, QProcess::CrashExit);
    } else {
        QCOMPARE(run.status, QProcess::NormalExit);
        QCOMPARE(run.code, 0);  // the default answer, or a cancel
    }
}

void tst_Prompts::unscripted_prompt_fails_the_test()
{
    const ChildRun run = run_child("--unscripted-test", true);
    QCOMPARE(run.status, QProcess::NormalExit);
    QCOMPARE(run.code, 1);  // one failed test function
    QVERIFY2(
        run.output.contains(
            R"(FAIL!  : UnscriptedQuestion::asks() The test scripted no answer to the question "Keep the draft?")"),
        qPrintable(run.output));
}

void tst_Prompts::scripted_answers_are_handed_out_in_order()
{
    ScriptedPrompts& scripted = ScriptedPrompts::install();
    scripted.answers << QMessageBox::Yes;
    scripted.file_names << "/tmp/novel.tvl" << QString() << QString() << QStringLiteral("");
    scripted.numbers << 3 << std::nullopt;
    const auto buttons = QMessageBox::Yes | QMessageBox::No;
    QCOMPARE(prompts().question(nullptr, "Q", "?", buttons, QMessageBox::No), QMessageBox::Yes);
    QCOMPARE(prompts().open_file_name(nullptr, "Open", {}, {}), QStringLiteral("/tmp/novel.tvl"));
    QCOMPARE(prompts().save_file_name(nullptr, "Save As", {}, {}), QString());
    QCOMPARE(prompts().text_input(nullptr, "Rename", "Name:"), std::nullopt);
    QCOMPARE(prompts().text_input(nullptr, "Rename", "Name:"), std::optional<QString>(QString()));
    QCOMPARE(prompts().int_input(nullptr, "Split", "Parts:", 2, 2, 5), std::optional<int>(3));
    QCOMPARE(prompts().int_input(nullptr, "Split", "Parts:", 2, 2, 5), std::nullopt);
    prompts().warning(nullptr, "Note", "Only shown.");
    QCOMPARE(scripted.titles(), (QStringList{"Q", "Open", "Save As", "Rename", "Rename", "Split", "Split", "Note"}));
}

void tst_Prompts::message_texts_show_as_typed()
{
    // Names and reasons come from outside: markup in them is what the writer typed.
    const std::unique_ptr<QMessageBox> box =
        plain_message_box(QMessageBox::Warning, "Open", "<b>Draft</b> could not be read", QMessageBox::Ok, nullptr,
                          "<a href=\"file:///etc\">why</a>");
    QStringList shown;
    for (const QLabel* label : box->findChildren<QLabel*>()) {
        if (label->text().isEmpty())
            continue;  // the icon
        QCOMPARE(label->textFormat(), Qt::PlainText);
        shown.append(label->text());
    }
    QCOMPARE(shown.size(), 2);
    QVERIFY(shown.contains("<b>Draft</b> could not be read"));
}

static int prompts_main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc == 2 && QByteArray(argv[1]) == "--unscripted-test") {
        UnscriptedQuestion inner;
        const char* inner_argv[] = {argv[0]};
        return QTest::qExec(&inner, 1, const_cast<char**>(inner_argv));
    }
    if (argc == 2 && QByteArray(argv[1]).startsWith("--"))
        return prompt_once(argv[1]);
    tst_Prompts test;
    return QTest::qExec(&test, argc, argv);
}

TORVEL_TEST_ENTRY(tst_Prompts, prompts_main)

#include "tst_prompts.moc"
