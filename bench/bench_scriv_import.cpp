// The import of writing-tool packages into the 1,000-scene project through the wizard, each step
// with the longest turn the GUI thread was kept from its events, timed once the window's first tab
// is built:
// - a novel of 1,000 documents (50 chapter folders of 20 scenes, 500 words each, with synopses,
//   notes, two older versions and a Research folder of pictures): opening the wizard with its
//   binder and preview, a role change with the preview rebuilt, and the import from the click to
//   the books in the outliner;
// - a sizeable package of 100,000 binder items (20 parts of 50 chapters of 99 scenes of 40 words):
//   opening, promoting a part, marking the whole manuscript Ignore and back, and the import, with
//   the memory the process held at its peak, the Planner taking in the book's rows, scrolling
//   through them, a full refresh and the tab shown again after a change made elsewhere, closing
//   the wizard, Ctrl+S's save of the project that much larger, and Ctrl+Z's undo of the import and
//   Ctrl+Shift+Z's redo.
// - a writer's package as the tool writes it on Windows (folders with text of their own, front
//   matter and appendices outside the manuscript, typographic punctuation and links): the words
//   the default import keeps against those pandoc finds in its text documents, when pandoc is
//   installed; the run fails below 99.5 %.
// The timings start once every tab of the window is built, so that no tab's building in the
// background is counted as the import's.
// With a folder argument the packages are kept there and the wizard and the window are pictured.
// With "--words <package>" it reads an existing package instead and prints the words the default
// import keeps and the texts it leaves out.
#include "app/scriv_import_adapter.h"
#include "bench_window.h"
#include "generated_project.h"
#include "interchange/scriv_fixture.h"
#include "interchange/scriv_import_wizard.h"
#include "interchange/scriv_package.h"
#include "model/planner_refresh.h"
#include "model/text_statistics.h"
#include "planning/planner_host.h"
#include "platform/sliced_steps.h"
#include "session/project_session.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QTreeView>

#include <cstdio>

namespace {

constexpr int CHAPTERS = 50;
constexpr int SCENES_PER_CHAPTER = 20;
constexpr int WORDS_PER_SCENE = 500;
constexpr int PICTURES = 20;

constexpr int LARGE_PARTS = 20;
constexpr int LARGE_CHAPTERS_PER_PART = 50;
constexpr int LARGE_SCENES_PER_CHAPTER = 99;
constexpr int LARGE_WORDS_PER_SCENE = 40;

constexpr int WRITERS_PARTS = 40;
constexpr double WORDS_KEPT_GOAL = 0.995;

QString words(int count, int seed)
{
    static const QStringList WORDS{"harbour", "lantern", "salt",  "rope",  "evening", "gull", "tide",  "stone",
                                   "window",  "letter",  "quiet", "north", "ferry",   "coat", "bread", "storm"};
    QStringList text;
    for (int i = 0; i < count; ++i)
        text.append(WORDS[(seed * 31 + i * 7) % WORDS.size()]);
    return text.join(' ');
}

QString package_of_a_novel(const QString& folder)
{
    ScrivFixture fixture(folder + QStringLiteral("/novel"));
    QList<FixtureItem> chapters;
    for (int c = 0; c < CHAPTERS; ++c) {
        QList<FixtureItem> scenes;
        for (int s = 0; s < SCENES_PER_CHAPTER; ++s) {
            const int seed = c * SCENES_PER_CHAPTER + s;
            QStringList paragraphs;
            for (int p = 0; p < 5; ++p)
                paragraphs.append((p == 2 ? "{\\i " + words(10, seed + p) + "} " : QString())
                                  + words(WORDS_PER_SCENE / 5 - (p == 2 ? 10 : 0), seed + p));
            FixtureItem scene = fixture.doc(QStringLiteral("Scene %1").arg(s + 1));
            scene.content_rtf = fixture_rtf(paragraphs);
            scene.synopsis = words(20, seed);
            scene.notes_rtf = fixture_rtf({words(40, seed + 1)});
            scene.snapshots = {fixture_rtf({words(100, seed + 2)}), fixture_rtf({words(100, seed + 3)})};
            scene.status_id = 2;
            scenes.append(scene);
        }
        chapters.append(fixture.folder(QStringLiteral("Chapter %1").arg(c + 1), scenes));
    }
    QList<FixtureItem> pictures;
    for (int i = 0; i < PICTURES; ++i) {
        QImage image(1600, 1000, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 17 % 360, 120, 200));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        pictures.append(fixture.image(QStringLiteral("Picture %1").arg(i + 1), png));
    }
    fixture.roots = {fixture.draft(chapters), fixture.research({fixture.folder("Pictures", pictures)})};
    return fixture.write();
}

QString sizeable_package(const QString& folder)
{
    ScrivFixture fixture(folder + QStringLiteral("/sizeable"));
    QList<FixtureItem> parts;
    int seed = 0;
    for (int p = 0; p < LARGE_PARTS; ++p) {
        QList<FixtureItem> chapters;
        for (int c = 0; c < LARGE_CHAPTERS_PER_PART; ++c) {
            QList<FixtureItem> scenes;
            for (int s = 0; s < LARGE_SCENES_PER_CHAPTER; ++s)
                scenes.append(fixture.doc(QStringLiteral("Scene %1.%2.%3").arg(p + 1).arg(c + 1).arg(s + 1),
                                          words(LARGE_WORDS_PER_SCENE, ++seed)));
            chapters.append(fixture.folder(QStringLiteral("Chapter %1.%2").arg(p + 1).arg(c + 1), scenes));
        }
        parts.append(fixture.folder(QStringLiteral("Part %1").arg(p + 1), chapters));
    }
    fixture.roots = {fixture.draft(parts)};
    return fixture.write();
}

// The window's side, with the time the book's undo step takes apart: the same command every
// import adds its book with, the outliner and the planner rebuilt over the larger project.
class TimedHost : public ScrivImportAdapter {
public:
    using ScrivImportAdapter::ScrivImportAdapter;
    double add_book_ms = 0;

    void add_imported_book(std::shared_ptr<Book> book, const QString& undo_text) override
    {
        QElapsedTimer clock;
        clock.start();
        ScrivImportAdapter::add_imported_book(std::move(book), undo_text);
        add_book_ms += double(clock.nsecsElapsed()) / 1e6;
    }
};

// The most memory the process has held, in MB.
double peak_memory_mb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
}

void click(ScrivenerImportWizard& wizard, const char* name) { wizard.findChild<QAbstractButton*>(name)->click(); }

// Until the wizard has read the package and shown the outline of its roles.
void wait_for_preview(ScrivenerImportWizard& wizard)
{
    (void)QTest::qWaitFor([&] { return !wizard.reading() && !wizard.previewing(); }, 600000);
    settle_window();
}

void select_binder_row(ScrivenerImportWizard& wizard, int root, int child)
{
    auto* tree = wizard.findChild<QTreeView*>("binder_tree");
    const QModelIndex row = tree->model()->index(child, 0, tree->model()->index(root, 0));
    tree->selectionModel()->select(row, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

std::unique_ptr<ScrivenerImportWizard> open_wizard(const char* name, const QString& path, TimedHost& host,
                                                   MainWindow& window, double goal_ms)
{
    std::unique_ptr<ScrivenerImportWizard> wizard;
    const InteractionTiming open = time_interaction(
        [&] {
            wizard = std::make_unique<ScrivenerImportWizard>(path, host, &window);
            wizard->show();
        },
        [&] { wait_for_preview(*wizard); });
    std::printf("  open the wizard (binder, texts, preview) %8.1f ms, longest GUI turn %.1f ms\n", open.total_ms,
                open.longest_turn_ms);
    report_interaction(qPrintable(QStringLiteral("%1: open the wizard").arg(QLatin1String(name))), open, goal_ms);
    return wizard;
}

std::optional<ScrivImportCounts> import(const char* name, ScrivenerImportWizard& wizard, TimedHost& host)
{
    bool accepted = false;
    QObject::connect(&wizard, &QDialog::accepted, [&] { accepted = true; });
    host.add_book_ms = 0;
    const InteractionTiming import =
        time_interaction([&] { wizard.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click(); },
                         [&] { (void)QTest::qWaitFor([&] { return accepted; }, 600000); });
    const std::optional<ScrivImportCounts> counts = wizard.import_result();
    std::printf("  import (convert, build, add)             %8.1f ms, longest GUI turn %.1f ms\n", import.total_ms,
                import.longest_turn_ms);
    std::printf("    of which the books' undo steps         %8.1f ms\n", host.add_book_ms);
    std::printf("  imported %d scenes in %d book(s), %d source items, %d words\n", counts ? counts->scenes : 0,
                counts ? counts->books : 0, counts ? counts->sources : 0, counts ? counts->words : 0);
    report_interaction(qPrintable(QStringLiteral("%1: import").arg(QLatin1String(name))), import);
    return counts;
}

bool novel_import(MainWindow& window, QApplication& app, const QString& folder, bool pictured)
{
    const QString path = package_of_a_novel(folder);
    TimedHost host(window, window.context());
    std::printf("Scrivener import, %d documents of %d words, %d pictures\n", CHAPTERS * SCENES_PER_CHAPTER,
                WORDS_PER_SCENE, PICTURES);
    std::unique_ptr<ScrivenerImportWizard> wizard =
        open_wizard("Scrivener import of 1,000 documents", path, host, window, 1000);
    if (pictured)
        for (const char* theme : {"Dark", "Light"}) {
            apply_theme(app, QString::fromLatin1(theme), QStringLiteral("serif"), 10);
            settle_window();
            wizard->grab().save(
                QStringLiteral("%1/scriv_wizard_%2.png").arg(folder, QString::fromLatin1(theme).toLower()));
        }

    const InteractionTiming role_change = time_interaction(
        [&] {
            select_binder_row(*wizard, 0, 0);
            click(*wizard, "promote");
        },
        [&] { wait_for_preview(*wizard); });
    std::printf("  promote a chapter, preview rebuilt       %8.1f ms, longest GUI turn %.1f ms\n", role_change.total_ms,
                role_change.longest_turn_ms);
    report_interaction("Scrivener import of 1,000 documents: change a role", role_change);
    click(*wizard, "reset_roles");
    wait_for_preview(*wizard);

    const std::optional<ScrivImportCounts> counts = import("Scrivener import of 1,000 documents", *wizard, host);
    if (pictured) {  // the imported book in the window, 1366 px wide
        settle_window();
        window.grab().save(QStringLiteral("%1/scriv_imported.png").arg(folder));
    }
    return counts && counts->scenes == CHAPTERS * SCENES_PER_CHAPTER;
}

// Until the planner board holds a row for every act and chapter, and the boxes near the view.
void wait_for_planner_rows(MainWindow& window)
{
    const TimelineContentWidget* board = window.components().planner.flow();
    (void)QTest::qWaitFor([&] { return board->findChildren<SlicedSteps*>().isEmpty(); }, 600000);
    settle_window();
}

// The Planner tab (current) on the project with the large book in.
void planner_on_sizeable_book(MainWindow& window, const char* name)
{
    const auto row = [&](const char* what, const InteractionTiming& timing) {
        std::printf("  %-40s %8.1f ms, longest GUI turn %.1f ms\n", what, timing.total_ms, timing.longest_turn_ms);
        report_interaction(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), QLatin1String(what))), timing,
                           60000);
    };
    row("planner takes in the book's rows", time_interaction([] {}, [&] { wait_for_planner_rows(window); }));

    PlannerHost& planner = window.components().planner;
    QScrollBar* scroll = planner.tab()->timeline_scroll->verticalScrollBar();
    constexpr int SCROLL_STOPS = 12;
    std::vector<InteractionTiming> stops;
    for (int stop = 1; stop <= SCROLL_STOPS; ++stop)
        stops.push_back(time_interaction([&] { scroll->setValue(scroll->maximum() / SCROLL_STOPS * stop); },
                                         settle_window));
    InteractionTiming scrolled;
    for (const InteractionTiming& stop : stops)
        scrolled = {std::max(scrolled.longest_turn_ms, stop.longest_turn_ms),
                    std::max(scrolled.total_ms, stop.total_ms)};
    row("scroll the planner through the book", scrolled);
    scroll->setValue(0);
    settle_window();

    PlannerRefresh& refresh = planner.commands().planner_refresh();
    row("full planner refresh",
        time_interaction([&] { refresh.refresh_planner(); }, [&] { wait_for_planner_rows(window); }));

    QTabWidget& tabs = *window.tabs();
    tabs.setCurrentWidget(window.tab_page(QStringLiteral("writer")));
    settle_window();
    refresh.refresh_planner();
    settle_window();
    row("planner shown after a change elsewhere",
        time_interaction([&] { tabs.setCurrentWidget(window.tab_page(QStringLiteral("planner"))); },
                         [&] { wait_for_planner_rows(window); }));
}

// Ctrl+Z takes the imported book out of the outliner and Ctrl+Shift+Z puts it back: the time
// until the outliner shows it so, and the longest turn until a while after, as what the book's
// rows leave behind may be let go of over later turns.
bool undo_and_redo(MainWindow& window, const char* name)
{
    constexpr int AFTERWARDS_MS = 2000;
    const OutlinerModel& outliner = window.context().outliner_model();
    const int with_book = outliner.rowCount();
    // The keys go to the window once the wizard is gone.
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
    const auto time_key = [&](const char* what, QKeyCombination key, int rows) {
        QElapsedTimer clock;
        double shown_ms = 0;
        InteractionTiming timing = time_interaction(
            [&] {
                clock.start();
                QTest::keyClick(&window, key.key(), key.keyboardModifiers());
            },
            [&] {
                (void)QTest::qWaitFor([&] { return outliner.rowCount() == rows; }, 120000);
                shown_ms = double(clock.nsecsElapsed()) / 1e6;
                longest_event_loop_gap_ms(AFTERWARDS_MS);
            });
        timing.total_ms = shown_ms;
        std::printf("  %-40s %8.1f ms, longest GUI turn %.1f ms\n", what, timing.total_ms, timing.longest_turn_ms);
        report_interaction(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), QLatin1String(what))), timing);
        return outliner.rowCount() == rows;
    };
    const bool undone = time_key("undo the import (Ctrl+Z)", Qt::ControlModifier | Qt::Key_Z, with_book - 1);
    const bool redone =
        time_key("redo the import (Ctrl+Shift+Z)", Qt::ControlModifier | Qt::ShiftModifier | Qt::Key_Z, with_book);
    return undone && redone;
}

bool sizeable_import(MainWindow& window, const QString& folder)
{
    QElapsedTimer writing;
    writing.start();
    const QString path = sizeable_package(folder);
    const int scenes = LARGE_PARTS * LARGE_CHAPTERS_PER_PART * LARGE_SCENES_PER_CHAPTER;
    std::printf("\nScrivener import, %d binder items (%d scenes of %d words), package written in %.1f s\n",
                1 + LARGE_PARTS + LARGE_PARTS * LARGE_CHAPTERS_PER_PART + scenes, scenes, LARGE_WORDS_PER_SCENE,
                double(writing.elapsed()) / 1000.0);
    TimedHost host(window, window.context());
    const char* name = "Scrivener import of 100,000 items";
    std::unique_ptr<ScrivenerImportWizard> wizard = open_wizard(name, path, host, window, 60000);

    const auto time_command = [&](const char* what, const std::function<void()>& act) {
        const InteractionTiming timing = time_interaction(act, [&] { wait_for_preview(*wizard); });
        std::printf("  %-40s %8.1f ms, longest GUI turn %.1f ms\n", what, timing.total_ms, timing.longest_turn_ms);
        report_interaction(qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(name), QLatin1String(what))), timing,
                           10000);
    };
    time_command("promote a part, preview rebuilt", [&] {
        select_binder_row(*wizard, 0, 0);
        click(*wizard, "promote");
    });
    time_command("ignore the whole manuscript", [&] {
        auto* tree = wizard->findChild<QTreeView*>("binder_tree");
        tree->selectionModel()->select(tree->model()->index(0, 0),
                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        auto* combo = wizard->findChild<QComboBox*>("role_combo");
        combo->setCurrentIndex(combo->findText(QStringLiteral("Ignore")));
        click(*wizard, "apply_subtree");
    });
    time_command("reset to auto", [&] { click(*wizard, "reset_roles"); });

    const std::optional<ScrivImportCounts> counts = import(name, *wizard, host);
    std::printf("  peak memory of the process               %8.0f MB\n", peak_memory_mb());
    planner_on_sizeable_book(window, name);
    const InteractionTiming close = time_interaction([&] { wizard.reset(); }, settle_window);
    std::printf("  close the wizard                         %8.1f ms, longest GUI turn %.1f ms\n", close.total_ms,
                close.longest_turn_ms);
    report_interaction(qPrintable(QStringLiteral("%1: close the wizard").arg(QLatin1String(name))), close);

    // Ctrl+S's save, in the background as the session makes it, of the project with the book in.
    ProjectSession& session = window.session();
    session.project().file_path = folder + QStringLiteral("/after_import.tvl");
    bool saved = false;
    QObject::connect(&session, &ProjectSession::project_saved, [&] { saved = true; });
    const InteractionTiming save = time_interaction([&] { session.request_save(); },
                                                    [&] { (void)QTest::qWaitFor([&] { return saved; }, 600000); });
    std::printf("  save the project (Ctrl+S)                %8.1f ms, longest GUI turn %.1f ms\n", save.total_ms,
                save.longest_turn_ms);
    report_interaction(qPrintable(QStringLiteral("%1: save after it").arg(QLatin1String(name))), save);
    const bool undone = undo_and_redo(window, name);
    return counts && counts->scenes == scenes && saved && undone;
}

// The words pandoc reads in the package's text documents, counted as the studio counts words; none
// when pandoc is not installed or fails.
std::optional<int> pandoc_words(const QString& package)
{
    int words = 0;
    QDirIterator texts(package + QStringLiteral("/Files/Data"), {QStringLiteral("content.rtf")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (texts.hasNext()) {
        QProcess pandoc;
        pandoc.start(QStringLiteral("pandoc"), {"-f", "rtf", "-t", "plain", "--wrap=none", texts.next()});
        if (!pandoc.waitForFinished(60000) || pandoc.exitStatus() != QProcess::NormalExit || pandoc.exitCode() != 0)
            return std::nullopt;
        words += count_words(QString::fromUtf8(pandoc.readAllStandardOutput()));
    }
    return words;
}

// The words in the scenes and the Sources notes the default import of the package builds.
int imported_words(const QString& package)
{
    const ScrivWizardStart start = load_for_wizard(package);
    const BuiltImport built =
        build_import(assemble_plan(start.package->parse(), start.proposal.roles, *start.package), *start.package);
    int words = 0;
    for (const auto& book : built.books)
        for (const auto& act : book->acts)
            for (const auto& chapter : act->chapters)
                for (const auto& scene : chapter->scenes)
                    words += count_words_in_html(scene->current_version_text(SceneTextKind::Book));
    for (const BuiltAlbum& album : built.albums)
        for (const BuiltSourceItem& source : album.items)
            words += count_words_in_html(json_string(source.item, "html"));
    return words;
}

bool writers_words(const QString& folder)
{
    ScrivFixture fixture(folder + QStringLiteral("/writers"));
    const qsizetype texts = fill_writers_package(fixture, WRITERS_PARTS).size();
    const QString path = fixture.write();
    std::printf("\nScrivener import of a writer's package, %lld text documents\n", qlonglong(texts));
    const std::optional<int> read_by_pandoc = pandoc_words(path);
    if (!read_by_pandoc) {
        std::printf("  pandoc is not installed or failed: the words are not compared\n");
        return true;
    }
    const int kept = imported_words(path);
    const double share = *read_by_pandoc > 0 ? double(kept) / *read_by_pandoc : 0;
    std::printf("  pandoc finds %d words, the default import keeps %d (%.2f %%, goal %.1f %%)\n", *read_by_pandoc, kept,
                share * 100, WORDS_KEPT_GOAL * 100);
    return share >= WORDS_KEPT_GOAL;
}

// The words the default import of an existing package keeps, and what it leaves out.
int count_words(const QString& path)
{
    const ScrivWizardStart start = load_for_wizard(path);
    const ImportPlan plan = assemble_plan(start.package->parse(), start.proposal.roles, *start.package);
    const PlanCounts counts = plan.counts();
    std::printf("%s\n  %d books, %d acts, %d chapters, %d scenes, %d cards, %d source items\n  %d words imported\n",
                qPrintable(path), counts.books, counts.acts, counts.chapters, counts.scenes, counts.cards,
                counts.source_items, plan.tally.words);
    for (const QString& warning : plan.warnings + plan.tally.warnings())
        std::printf("  ! %s\n", qPrintable(warning));
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    if (argc > 2 && QByteArray(argv[1]) == "--words")
        return count_words(QString::fromLocal8Bit(argv[2]));
    use_program_look(app);
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    QDir().mkpath(folder);

    MainWindow window;
    show_with_project(window, generated_project());
    // The tabs are built over the turns after the first show, the Planner the window opens on
    // first; the timings start once they are all in.
    (void)QTest::qWaitFor(
        [&] {
            for (int i = 0; i < window.tabs()->count(); ++i)
                if (window.is_lazy_placeholder(window.tabs()->widget(i)))
                    return false;
            return true;
        },
        120000);
    settle_window();
    const bool novel = novel_import(window, app, folder, argc > 1);
    settle_window();
    const bool sizeable = sizeable_import(window, folder);
    const bool words = writers_words(folder);
    return novel && sizeable && words ? 0 : 1;
}
