// Comments in a long scene: loads a 100,000-word scene carrying 500 comments into the Writer, as
// the Writer host loads a version (until the text is laid out to its end), then types 200
// characters at a typist's pace with a pause after every sentence that lets the comment tint be
// rebuilt, and prints the load time, the time of one rebuild of the tint (with the store of the
// records that follows it) and the worst and median time per keystroke. A keystroke's time runs
// from the key press until its events are handled and the editor repainted.
#include "app/main_window.h"
#include "bench_window.h"
#include "long_scene.h"
#include "model/scene.h"
#include "session/project_session.h"
#include "text_arrival.h"
#include "timed_typing.h"
#include "writer/comment_manager.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/writer_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTextBlock>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int COMMENTS = 500;
constexpr int COMMENT_LENGTH = 24;
constexpr int TYPED_CHARACTERS = 200;

// Comments spread evenly over the text, some of them across a paragraph break.
ordered_json spread_comments(const QTextDocument& document)
{
    const QString text = comment_text(document);
    QList<CommentRecord> records;
    const int step = int(text.size()) / COMMENTS;
    for (int i = 0; i < COMMENTS; ++i) {
        const int start = i * step;
        records.append({.id = new_comment_id(),
                        .start = start,
                        .end = start + COMMENT_LENGTH,
                        .anchor_text = text.mid(start, COMMENT_LENGTH),
                        .data = {QStringLiteral("Comment %1").arg(i), i % 10}});
    }
    return comment_records_to_json(records);
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_resources();

    MainWindow window;
    window.session().new_project();
    window.resize(1400, 900);
    window.show();
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    WriterController& writer = window.components().writer;
    QCoreApplication::processEvents();
    const std::shared_ptr<Scene> scene = writer.current_scene();
    if (!scene)
        qFatal("the new project shows no scene");
    PersistentFontTextEdit* editor = writer.page()->book_editor->editor;
    scene->book_versions[1] = long_scene_html();
    QElapsedTimer plain_load;
    plain_load.start();
    writer.load_version_content(1);
    until_laid_out(*editor, [&] { return !writer.text_pending(); });
    const double plain_load_ms = milliseconds(plain_load);
    scene->comments.book[1] = spread_comments(*editor->document());

    const InteractionTiming load =
        time_interaction([&] { writer.load_version_content(1); },
                         [&] {
                             until_laid_out(*editor, [&] { return !writer.text_pending(); });
                             QCoreApplication::processEvents();  // the tint that follows the layout
                         });
    CommentManager* manager = manager_for(*editor);
    const int loaded = int(manager->serialize().size());

    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2).position() + 3);
    editor->setTextCursor(cursor);
    editor->setFocus();

    QElapsedTimer rebuild;
    rebuild.start();
    manager->rebuild_highlights();
    const double rebuild_ms = milliseconds(rebuild);
    QElapsedTimer store;
    store.start();
    manager->store_into_bound_scene();
    const double store_ms = milliseconds(store);
    QElapsedTimer runs;
    runs.start();
    const int run_count = int(comment_runs(*editor->document()).size());
    const double runs_ms = milliseconds(runs);

    // A pause after each word outlasts the tint's wait, so rebuilds share the loop with typing.
    QList<double> keystrokes;
    const TypingTiming typing = time_typing([&] {
        keystrokes = timed_keystrokes(*editor, QStringLiteral("She walked to the harbour and waited for the boats. "),
                                      TYPED_CHARACTERS, {.pause_after = QLatin1Char(' '), .pause_ms = 60});
        return keystrokes;
    });
    std::printf("words: %d, paragraphs: %d, comments: %d (loaded runs %d)\n", LONG_SCENE_WORDS,
                editor->document()->blockCount(), COMMENTS, loaded);
    std::printf("version load without comments: %.1f ms\n", plain_load_ms);
    std::printf("one tint rebuild: %.1f ms (of which finding the %d runs %.1f ms), storing the records: %.1f ms\n",
                rebuild_ms, run_count, runs_ms, store_ms);
    std::printf("keystrokes: %d, median %.2f ms, worst %.2f ms\n", int(keystrokes.size()),
                keystrokes[keystrokes.size() / 2], keystrokes.last());
    report_interaction("load of a 100,000-word scene with 500 comments", load);
    report_typing("typing in a scene with 500 comments", typing);
    return 0;
}
