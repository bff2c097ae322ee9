// The Word import of a 500,000-word novel (title page, parts, chapters, scene breaks, emphasis):
// reading the .docx, proposing its title, the smart and the rule-based detection with the scene
// text they write, building the book, and, through the window, the longest time the GUI thread is
// kept from its events while a file is chosen and imported, and adding the imported book to the
// 1,000-scene project as one undo step with the outliner rebuilt. With a folder argument it also keeps
// the generated document there and writes pictures of the window under both themes.
#include "app/themes.h"
#include "app/window_chrome.h"
#include "bench_window.h"
#include "generated_project.h"
#include "interchange/manual_detection.h"
#include "interchange/smart_detection.h"
#include "interchange/title_proposal.h"
#include "interchange/word_book.h"
#include "interchange/word_importer.h"
#include "model/imported_book_command.h"
#include "outline/outliner_model.h"
#include "support/docx_builder.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Generates one .docx and runs each import stage on the result of the stage before: paragraphs
// read, non-empty ones kept, acts detected, book built, book pushed onto an undo stack. The stages
// up to the book are plain calls timed by median_ms, while the undo steps and the window go
// through time_interaction, which needs the application to be a TurnTimingApplication. The window
// starts again from the file and shares only its path with those stages. The constants fix the
// size: 50 chapters of 100 paragraphs of 100 words make 500,000 words.
constexpr int RUNS = 3;
constexpr int PARTS = 3;
constexpr int CHAPTERS = 50;
constexpr int PARAGRAPHS_PER_CHAPTER = 100;
constexpr int WORDS_PER_PARAGRAPH = 100;
constexpr int PARAGRAPHS_PER_SCENE = 25;

// The text depends only on the constants and the seeds passed to docx::words. Parts, chapters and
// the title carry paragraph styles; scene breaks are marked only by centred asterisks.
DocxBuilder novel()
{
    DocxBuilder builder;
    builder.paragraph("THE LONG HARBOUR", {}, docx::style("Title")).paragraph("A Novel", {}, docx::centred());
    for (int chapter = 0; chapter < CHAPTERS; ++chapter) {
        // 50 / 3 + 1 is 17, so parts open before chapters 0, 17 and 34. Without the + 1 the step
        // would be 16 and chapter 48 would open a fourth part.
        if (chapter % (CHAPTERS / PARTS + 1) == 0)
            builder.paragraph(QStringLiteral("Part %1").arg(chapter / (CHAPTERS / PARTS + 1) + 1), {},
                              docx::style("Heading1"));
        builder.paragraph(QStringLiteral("Chapter %1").arg(chapter + 1), {}, docx::style("Heading2"));
        for (int p = 0; p < PARAGRAPHS_PER_CHAPTER; ++p) {
            // Breaks fall before paragraphs 25, 50 and 75, which makes four scenes a chapter; p >
            // 0 keeps one from following the chapter heading directly.
            if (p > 0 && p % PARAGRAPHS_PER_SCENE == 0)
                builder.paragraph("* * *", {}, docx::centred());
            // Different for every paragraph: chapter 2, paragraph 5 gets 205.
            const int seed = chapter * PARAGRAPHS_PER_CHAPTER + p;
            // 50 plain, 10 italic and 40 plain words add up to 100. The spaces ending the first
            // two runs keep words from joining where the formatting changes.
            builder.runs({{docx::words(WORDS_PER_PARAGRAPH / 2, seed) + ' ', {}},
                          {docx::words(10, seed + 1) + ' ', docx::italic()},
                          {docx::words(WORDS_PER_PARAGRAPH / 2 - 10, seed + 2), {}}});
        }
    }
    return builder;
}

// Turns the event loop until `done` holds, or fails the benchmark after `timeout_ms`.
void wait_until(const std::function<bool()>& done, int timeout_ms)
{
    QElapsedTimer clock;
    clock.start();
    // The limit is checked only between turns, so one long event can overrun it. Called outside
    // any event's handling, this loop lets TurnTimingApplication time each event it delivers as a
    // turn of its own.
    while (!done()) {
        if (clock.elapsed() > timeout_ms)
            qFatal("the Word import window did not finish within %d ms", timeout_ms);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

// Nothing here deletes the window: the last wait ends only once it has gone by itself after the
// import.
void time_the_window(const QString& path)
{
    auto* window = new WordImporter;
    window->show();
    // Handles the events of showing the window now, so that they are not counted in the first
    // timing.
    QCoreApplication::processEvents();
    const QPointer<WordImporter> alive(window);
    const InteractionTiming chosen = time_interaction(
        [&] { window->choose_file(path); },
        [&] {
            // Relies on the title field being empty until the chosen file has been read.
            wait_until([&] { return !window->findChild<QLineEdit*>(QStringLiteral("titleEdit"))->text().isEmpty(); },
                       60000);
        });
    report_interaction("Word import window: file chosen, title shown", chosen);
    std::shared_ptr<Book> book;
    // The slot writes to a local by reference, which holds because the wait below outlasts the
    // window, and the connection ends with its sender.
    QObject::connect(window, &WordImporter::book_imported, [&](const std::shared_ptr<Book>& imported) { book = imported; });
    const InteractionTiming imported =
        time_interaction([&] { window->import_script(); }, [&] { wait_until([&] { return book && !alive; }, 120000); });
    report_interaction("Word import window: import until the book arrives", imported);
}

// The window's side of an import: the large project, its real outliner tree, a planner that
// refreshes nothing (the planner times its own refresh).
class LargeProjectHost final : public CommandHost {
public:
    // The tree is given the project's address, so project has to stay declared before it.
    LargeProjectHost() : project(generated_project()), tree(&project) { tree.build_tree(); }

    Project project;
    OutlinerModel tree;
    PlannerRefresh refresh;

    Project& command_project() override { return project; }
    PlannerRefresh& planner_refresh() override { return refresh; }
    OutlineTree* outline_tree() override { return &tree; }
    void refresh_card_panel_for(const CardContainer&) override {}
};

void time_adding_the_book(const std::shared_ptr<Book>& book)
{
    // Declared before the stack, so that the stack and the commands it owns are destroyed while
    // the host they were given still exists.
    LargeProjectHost host;
    QUndoStack stack;
    std::vector<InteractionTiming> adds, undos;
    for (int run = 0; run < RUNS; ++run) {
        // Pushing runs the command's redo at once, so this times the whole addition. From the
        // second run on it also includes deleting the command undone just before, which the stack
        // drops on a push.
        adds.push_back(time_interaction(
            [&] { stack.push(new AddImportedBookCommand(host, book, QStringLiteral("Import Word Document"))); },
            [] {}));
        // Takes the book out again, so that the next run does not add it beside an earlier copy.
        undos.push_back(time_interaction([&] { stack.undo(); }, [] {}));
    }
    report_interaction("imported book added to the 1,000-scene project", median_timing(adds));
    report_interaction("undo of the imported book", median_timing(undos));
}

void take_pictures(QApplication& app, const QString& path, const QString& folder)
{
    for (const QString& theme : {QStringLiteral("Light"), QStringLiteral("Dark")}) {
        apply_theme(app, theme, QStringLiteral("serif"), 10);
        auto* window = new WordImporter;
        apply_frameless_titlebar(window, false, false);
        window->show();
        window->move(120, 60);
        // Waits for the window to settle first, except while the import's log lines arrive: a
        // nested wait there could let the finished window close under the picture.
        const auto save = [&](const QString& state, bool settle = true) {
            if (settle)
                QTest::qWait(100);
            const QString name = QStringLiteral("%1/%2_%3.png").arg(folder, theme.toLower(), state);
            window->grab().save(name);
            // The first picture renders the window alone; this one takes the whole screen with
            // whatever surrounds the window.
            QGuiApplication::primaryScreen()->grabWindow(0).save(
                QStringLiteral("%1/%2_%3_screen.png").arg(folder, theme.toLower(), state));
            std::printf("wrote %s\n", qPrintable(name));
        };
        save(QStringLiteral("opened"));
        window->choose_file(path);
        (void)QTest::qWaitFor([&] { return !window->findChild<QLineEdit*>(QStringLiteral("titleEdit"))->text().isEmpty(); });
        save(QStringLiteral("file_chosen"));
        // Smart detection is switched off so that the next picture shows the rule-based settings.
        for (QCheckBox* check : window->findChildren<QCheckBox*>())
            if (check->text().startsWith(QLatin1String("Use smart")))
                check->setChecked(false);
        window->findChildren<QComboBox*>().last()->setCurrentText(QStringLiteral("Text Marker"));
        save(QStringLiteral("manual"));
        // Turns smart detection back on for the import, along with every other check box.
        for (QCheckBox* check : window->findChildren<QCheckBox*>())
            check->setChecked(true);
        const QPointer<WordImporter> alive(window);
        bool pictured = false;
        QObject::connect(window->findChild<QPlainTextEdit*>(QStringLiteral("logBox")), &QPlainTextEdit::textChanged,
                         window, [&] {
                             // The log keeps the phrase once it has arrived, so later lines would
                             // match again; the flag, set before saving, limits this to one
                             // picture per theme.
                             if (!pictured && window->findChild<QPlainTextEdit*>(QStringLiteral("logBox"))
                                                  ->toPlainText()
                                                  .contains(QLatin1String("unique formatting families"))) {
                                 pictured = true;
                                 save(QStringLiteral("importing"), false);
                             }
                         });
        window->import_script();
        (void)QTest::qWaitFor([&] { return !alive; }, 120000);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    // Has to come before the application object, whose constructor chooses the platform plugin.
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_look(app);

    QTemporaryDir temporary;
    // The temporary folder is deleted when main returns, so it outlasts the window run that reads
    // the document again.
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/long_harbour.docx");
    novel().write(path);

    QList<DocxParagraph> read;
    const double read_ms = median_ms(RUNS, [&] { read = read_docx_paragraphs(path); });
    std::optional<WordParagraphs> paragraphs;
    // emplace builds a new object each run; from the second run on the time includes destroying
    // the previous one.
    const double keep_ms = median_ms(RUNS, [&] { paragraphs.emplace(read); });
    qint64 document_bytes = 0;
    const ZipReader package(path);
    for (const ZipEntryInfo& entry : package.entries())
        document_bytes = entry.name == "word/document.xml" ? entry.size : document_bytes;
    std::printf("Word import, %d words in %lld paragraphs (document part %.1f MB, file %.2f MB)\n",
                paragraphs->total_words(), qlonglong(read.size()), double(document_bytes) / 1e6,
                double(QFileInfo(path).size()) / 1e6);
    std::printf("  read the .docx                         %8.1f ms\n", read_ms);
    std::printf("  keep the non-empty paragraphs          %8.1f ms\n", keep_ms);
    std::printf("  propose the title                      %8.3f ms\n",
                median_ms(RUNS, [&] { (void)propose_title(*paragraphs); }));
    // Discards the log lines, so the detection times leave out the cost of showing them.
    const ImportLog quiet = [](const QString&) {};
    QList<StructureAct> acts;
    // The acts of the last run are kept: the book is built from them and the closing counts come
    // from them.
    std::printf("  smart detection and scene text         %8.1f ms\n",
                median_ms(RUNS, [&] { acts = detect_structure_smart(*paragraphs, {}, quiet)->acts; }));
    ManualRules rules;
    rules.chapter.method = DividerMethod::SmartAutoDetect;
    std::printf("  rule detection and scene text          %8.1f ms\n",
                median_ms(RUNS, [&] { (void)detect_structure_manual(*paragraphs, rules, {}, quiet); }));
    std::shared_ptr<Book> book;
    std::printf("  build the book                         %8.1f ms\n",
                median_ms(RUNS, [&] { book = book_from_structure(QStringLiteral("Book"), acts); }));
    time_adding_the_book(book);
    // For comparison, novel() writes 3 parts and 50 chapters of 4 scenes, 200 scenes in all.
    int scenes = 0;
    for (const StructureAct& act : acts)
        for (const StructureChapter& chapter : act.chapters)
            scenes += int(chapter.scenes.size());
    std::printf("  found %lld acts, %d scenes\n", qlonglong(acts.size()), scenes);

    time_the_window(path);
    if (argc > 1)
        take_pictures(app, path, folder);
    return 0;
}
