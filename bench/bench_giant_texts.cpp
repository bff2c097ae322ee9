// Giant texts in the large project (1,000 scenes, 500,000 words), as a writer meets them after
// importing a Word file of one 100 MB paragraph or a Fountain script of 100,000 notes: the note of
// 98.6 million characters selected in the Sources tab, shown, and typed at; the scene of that size
// made current in the Writer and saved with Ctrl+S; a screenplay scene with 100,000 comments
// switched to, typed at and saved with Ctrl+S; and the Writer's statistics counted over a project
// holding the large scene. With --comments-only, the screenplay scene's rows alone.
// Each is timed through the window, with the longest turn the GUI thread took until it settled
// and the longest gap of the event loop while the result shows.
#include "app/lazy_tabs.h"
#include "app/main_window.h"
#include "atlas/gallery_widget.h"
#include "atlas/source_thumbnail_cache.h"
#include "atlas/sources_preview_pane.h"
#include "bench_window.h"
#include "generated_project.h"
#include "model/source_items.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QApplication>
#include <QEventLoop>
#include <QListWidget>
#include <QLoggingCategory>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <chrono>
#include <cstdio>

namespace {

constexpr qsizetype GIANT_CHARACTERS = 98'600'000;
constexpr int COMMENTS = 100'000;
constexpr int BINDER_DOCUMENTS = 100'000;
constexpr int WATCH_MS = 3000;
constexpr int START_UP_MS = 20'000;
constexpr int SAVE_TIMEOUT_MS = 600'000;

// One paragraph of `characters` characters of words, as a Word file of one paragraph gives it.
QString giant_paragraph_html(qsizetype characters)
{
    const QString words = QStringLiteral("the quiet harbour lantern whispered across ninety winter stones ");
    QString text;
    text.reserve(characters + 8);
    text += QStringLiteral("<p>");
    while (text.size() + words.size() < characters)
        text += words;
    return text + QStringLiteral("</p>");
}

// A screenplay scene with `count` comments, one on the first word of each line of its action.
void give_comments(Scene& scene, int count)
{
    QString html;
    ordered_json& records = scene.comments.screenplay[1];
    qsizetype position = 0;
    for (int i = 0; i < count; ++i) {
        const QString line = QStringLiteral("Line %1 of the action.").arg(i);
        html += QStringLiteral("<p>%1</p>").arg(line);
        records.push_back({{"id", QStringLiteral("%1").arg(i, 12, 16, QLatin1Char('0')).toStdString()},
                           {"start", position},
                           {"end", position + 4},
                           {"anchor_text", "Line"},
                           {"text", "A note from the script."},
                           {"theme", 0}});
        position += line.size() + 1;
    }
    scene.screenplay_versions[1] = html;
}

// The turns until `done` holds, then for WATCH_MS more: the longest of them.
template <typename Done>
void settle_until(Done done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        if (waited.elapsed() > SAVE_TIMEOUT_MS)
            qFatal("the interaction never settled");
    }
    longest_event_loop_gap_ms(WATCH_MS);
}

// A project of `count` short scenes, twenty to a chapter, as a large Scrivener binder imports.
Project many_short_scenes(int count)
{
    Project project;
    auto act = project.books[0]->acts[0];
    act->chapters.clear();
    for (int first = 0; first < count; first += GENERATED_SCENES_PER_CHAPTER) {
        auto chapter = std::make_shared<Chapter>(QStringLiteral("Folder %1").arg(first / GENERATED_SCENES_PER_CHAPTER));
        for (int s = first; s < std::min(count, first + GENERATED_SCENES_PER_CHAPTER); ++s) {
            auto scene = std::make_shared<Scene>(QStringLiteral("Document %1").arg(s));
            scene->book_versions[1] = QStringLiteral("<p>A short document, number %1 of the binder.</p>").arg(s);
            chapter->scenes.append(scene);
        }
        act->chapters.append(chapter);
    }
    return project;
}

// Selects the row of `id` in the Sources list as a click does.
void click_source_row(GalleryWidget& gallery, const QString& id)
{
    QListWidget* list = gallery.image_list();
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toString() == id) {
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
            return;
        }
    qFatal("the giant note is not listed");
}

void time_giant_note(MainWindow& window)
{
    ordered_json giant = new_source_item(SOURCE_NOTE, QStringLiteral("One long paragraph"));
    giant["html"] = giant_paragraph_html(GIANT_CHARACTERS);
    const QString id = json_string(giant, "id");
    ordered_json& albums = window.session().project().gallery_albums.edit();
    ordered_json small = new_source_item(SOURCE_NOTE, QStringLiteral("A short note"));
    small["html"] = "<p>A short note.</p>";
    albums["Imported"] = ordered_json::array({small, std::move(giant)});

    window.tabs()->setCurrentWidget(window.tab_page("sources"));
    if (auto* placeholder = qobject_cast<LazyTabPlaceholder*>(window.tab_page("sources")))
        placeholder->materialize();
    GalleryWidget& gallery = *window.gallery_page();
    gallery.load_gallery();
    gallery.albums_list()->setCurrentRow(int(albums.size()) - 1);
    gallery.thumbnails().wait_for_pending();
    settle_window();

    report_interaction("select a note of 98.6 million characters in Sources, until shown",
                       time_interaction([&] { click_source_row(gallery, id); },
                                        [] { longest_event_loop_gap_ms(WATCH_MS); }));
    report_interaction("the window while that note shows, 3 s", {longest_event_loop_gap_ms(WATCH_MS), WATCH_MS});
    QWidget* page = gallery.preview()->currentWidget();
    QWidget* text = page->findChild<QTextEdit*>();
    if (!text)
        text = page->findChild<QPlainTextEdit*>();
    if (!text)
        qFatal("the note's page shows no text");
    const InteractionTiming keys = time_interaction(
        [&] {
            for (const char key : {'a', 'b', 'c'})
                QTest::keyClick(text, key);
        },
        [] { longest_event_loop_gap_ms(WATCH_MS); });
    report_interaction("three keys in that note's preview", keys);
    gallery.albums_list()->setCurrentRow(0);
    settle_window();
}

// Ctrl+S through the window's shortcut, until the session announces the written file.
InteractionTiming time_ctrl_s(MainWindow& window)
{
    window.session().mark_project_changed();
    bool saved = false;
    const QMetaObject::Connection done =
        QObject::connect(&window.session(), &ProjectSession::project_saved, [&] { saved = true; });
    const InteractionTiming timing =
        time_interaction([&] { QTest::keyClick(&window, Qt::Key_S, Qt::ControlModifier); },
                         [&] { settle_until([&] { return saved; }); });
    QObject::disconnect(done);
    return timing;
}

// Makes `scene` the Writer's current scene through the outliner, until it shows.
InteractionTiming show_scene(MainWindow& window, const std::shared_ptr<Scene>& scene)
{
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    settle_window();
    OutlinerModel& model = window.context().outliner_model();
    WriterController& writer = window.components().writer;
    return time_interaction([&] { window.outliner()->setCurrentIndex(model._find_index(OutlineObject(scene))); },
                            [&] { settle_until([&] { return writer.current_scene() == scene && !writer.text_pending(); }); });
}

// Ctrl+S `pause` after typing a few words at the start of the Writer's script, where it shows.
InteractionTiming time_ctrl_s_after_typing(MainWindow& window, std::chrono::milliseconds pause)
{
    QTextEdit& script = *window.components().writer.page()->screenplay_editor;
    script.setFocus();
    script.moveCursor(QTextCursor::Start);
    script.moveCursor(QTextCursor::EndOfBlock);
    QTest::keyClicks(&script, QStringLiteral(" The tide turns."));
    // Right after typing, the pause's own work (the tint, the store) is still to come.
    if (pause.count() > 0)
        QTest::qWait(int(pause.count()));
    return time_ctrl_s(window);
}

// A scene of 98.6 million characters in the story, current in the Writer and elsewhere.
void time_giant_scene(MainWindow& window, const QList<std::shared_ptr<Scene>>& scenes)
{
    // The note is gone again; a scene of the same size takes its place in the story.
    window.session().project().gallery_albums.edit().erase("Imported");
    const std::shared_ptr<Scene> giant = scenes[1];
    giant->book_versions[1] = giant_paragraph_html(GIANT_CHARACTERS);
    const InteractionTiming counted = time_interaction(
        [&] { window.tabs()->setCurrentWidget(window.tab_page("writer")); }, [] { longest_event_loop_gap_ms(WATCH_MS); });
    report_interaction("the Writer's statistics counted over a project holding a 98.6 MB scene", counted);
    show_scene(window, giant);
    report_interaction("Ctrl+S with a current scene of 98.6 million characters", time_ctrl_s(window));
    show_scene(window, scenes[0]);
    report_interaction("Ctrl+S with a scene of 98.6 million characters elsewhere", time_ctrl_s(window));
    giant->book_versions[1] = QStringLiteral("<p>Short again.</p>");
}

// A screenplay scene of 100,000 comments, saved from elsewhere, switched to, and typed at.
void time_screenplay_comments(MainWindow& window, const QList<std::shared_ptr<Scene>>& scenes)
{
    give_comments(*scenes[2], COMMENTS);
    report_interaction("Ctrl+S with a screenplay scene of 100,000 comments elsewhere", time_ctrl_s(window));
    window.components().writer.select_mode(QStringLiteral("Script"));
    report_interaction("switch the Writer to a screenplay scene of 100,000 comments, until shown",
                       show_scene(window, scenes[2]));
    report_interaction("Ctrl+S with a current screenplay scene of 100,000 comments", time_ctrl_s(window));
    report_interaction("Ctrl+S right after typing into a screenplay scene of 100,000 comments",
                       time_ctrl_s_after_typing(window, std::chrono::milliseconds(0)));
    report_interaction("Ctrl+S 1 s after typing into a screenplay scene of 100,000 comments",
                       time_ctrl_s_after_typing(window, std::chrono::seconds(1)));
    show_scene(window, scenes[0]);
    window.components().writer.select_mode(QStringLiteral("Book"));
}

// A binder of 100,000 documents, saved from another tab once the window has taken it in.
void time_binder(MainWindow& window, const QTemporaryDir& dir)
{
    window.tabs()->setCurrentWidget(window.tab_page("settings"));
    Project& binder = window.session().project();
    binder = many_short_scenes(BINDER_DOCUMENTS);
    binder.file_path = dir.filePath(QStringLiteral("binder.tvl"));
    window.context().outliner_model().build_tree();
    if (!window.session().save_project())
        qFatal("the binder's first save failed");
    longest_event_loop_gap_ms(WATCH_MS);
    report_interaction("Ctrl+S on a project of 100,000 short scenes", time_ctrl_s(window));
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    TurnTimingApplication app(argc, argv);
    use_program_look(app);
    configure_bench_core_keys();
    QTemporaryDir dir;

    MainWindow window;
    Project& project = show_with_project(window, generated_project());
    project.file_path = dir.filePath(QStringLiteral("giant.tvl"));
    QApplication::setActiveWindow(&window);
    // The window's own start-up work (the PDF engine's start, the tabs built in the background)
    // is done before anything is timed.
    longest_event_loop_gap_ms(START_UP_MS);
    if (!window.session().save_project())
        qFatal("the first save failed");
    report_interaction("Ctrl+S on the large project", time_ctrl_s(window));
    const QList<std::shared_ptr<Scene>> scenes = project.get_flat_scenes();
    const bool comments_only = QCoreApplication::arguments().contains(QStringLiteral("--comments-only"));
    if (!comments_only) {
        time_giant_note(window);
        time_giant_scene(window, scenes);
    }
    time_screenplay_comments(window, scenes);
    if (!comments_only)
        time_binder(window, dir);
    return 0;
}
