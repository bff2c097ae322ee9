// Typing into a long scene: loads a 100,000-word scene into the Writer with spell checking on,
// as the Writer host loads a version, then types 200 characters at a typist's pace (with pauses that let the whole-document
// spell check run between keys), once with snap and once with typewriter scrolling, and prints the
// load time and the worst and median time per keystroke of each run.
// A keystroke's time runs from the key press until its events are handled and the editor repainted.
#include "app/main_window.h"
#include "bench_window.h"
#include "long_scene.h"
#include "model/project.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "timed_typing.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/spell_highlighter.h"
#include "writer/writer_auto_scroll.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QToolButton>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int TYPED_CHARACTERS = 200;

// Types TYPED_CHARACTERS into the middle of the text, a new paragraph after every sentence, and
// returns each keystroke's time.
QList<double> type_in_the_middle(PersistentFontTextEdit& editor)
{
    QTextCursor cursor = editor.textCursor();
    cursor.setPosition(editor.document()->findBlockByNumber(editor.document()->blockCount() / 2).position());
    editor.setTextCursor(cursor);
    editor.setFocus();

    // The pause after each sentence lets the debounced whole-document spelling check start.
    return timed_keystrokes(editor, QStringLiteral("She walked to the harbour and waited for the boats.\n"),
                            TYPED_CHARACTERS, {.pause_after = QLatin1Char('.')});
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    QApplication app(argc, argv);
    use_program_resources();

    MainWindow window;
    window.session().new_project();
    window.resize(1400, 900);
    window.show();
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    WriterController& writer = window.writer();
    QCoreApplication::processEvents();
    // The starter project's first scene is current; it receives the long text as its first version.
    const std::shared_ptr<Scene> scene = writer.current_scene();
    if (!scene)
        qFatal("the new project shows no scene");
    PersistentFontTextEdit* editor = writer.page()->book_editor->editor;
    writer.toggle_spell_check(true);
    scene->book_versions[1] = long_scene_html();

    QElapsedTimer load;
    load.start();
    writer.load_version_content(1);
    writer.load_scene_content();
    QCoreApplication::processEvents();
    const double load_ms = milliseconds(load);
    QElapsedTimer spell;
    spell.start();
    while (editor->spell_highlighter()->recheck_pending())
        QCoreApplication::processEvents();
    const double spell_ms = milliseconds(spell);

    // Typed once with the view still and once with typewriter scrolling, which runs a scroll
    // pass after every key and moves the view on every new line.
    std::printf("words: %d, paragraphs: %d\n", LONG_SCENE_WORDS, editor->document()->blockCount());
    std::printf("load (version and scene load: HTML, typography): %.1f ms\n", load_ms);
    std::printf("first whole-document spell check, in slices: %.1f ms\n", spell_ms);
    for (const bool typewriter : {false, true}) {
        writer.page()->typewriter_toggle->setChecked(typewriter);
        const QList<double> keystrokes = type_in_the_middle(*editor);
        std::printf("keystrokes (%s): %d, median %.2f ms, worst %.2f ms\n",
                    typewriter ? "typewriter scrolling" : "snap scrolling", int(keystrokes.size()),
                    keystrokes[keystrokes.size() / 2], keystrokes.last());
    }
    // The pass alone, apart from the editor's own work on a key: what typewriter scrolling adds.
    QList<double> passes;
    for (int i = 0; i < TYPED_CHARACTERS; ++i) {
        QElapsedTimer pass;
        pass.start();
        writer.auto_scroll()._writer_auto_scroll(WriterAutoScroll::BOOK);
        passes.append(milliseconds(pass));
    }
    std::sort(passes.begin(), passes.end());
    std::printf("typewriter scroll pass alone: median %.3f ms, worst %.3f ms\n", passes[passes.size() / 2],
                passes.last());
    return 0;
}
