// Typing into a long scene: loads a 100,000-word scene into the Writer with spell checking on,
// as the Writer host loads a version, then types 200 characters at a typist's pace (with pauses that let the whole-document
// spell check run between keys) and prints the load time and the worst and median time per keystroke.
// A keystroke's time runs from the key press until its events are handled and the editor repainted.
#include "app/main_window.h"
#include "bench_window.h"
#include "long_scene.h"
#include "model/project.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/spell_highlighter.h"
#include "writer/writer_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTabWidget>
#include <QTest>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int TYPED_CHARACTERS = 200;

double milliseconds(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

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

    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(editor->document()->findBlockByNumber(editor->document()->blockCount() / 2).position());
    editor->setTextCursor(cursor);
    editor->setFocus();

    const QString typed = QStringLiteral("She walked to the harbour and waited for the boats. ");
    QList<double> keystrokes;
    for (int i = 0; i < TYPED_CHARACTERS; ++i) {
        const QChar c = typed[i % typed.size()];
        QElapsedTimer key;
        key.start();
        QTest::keyClick(editor, c.toLatin1());
        QCoreApplication::processEvents();
        keystrokes.append(milliseconds(key));
        // A typist's pace, with a pause at the end of each sentence that lets the debounced
        // whole-document check start; the following keys then share the loop with its slices.
        QTest::qWait(c == QLatin1Char('.') ? 400 : 30);
    }
    std::sort(keystrokes.begin(), keystrokes.end());
    std::printf("words: %d, paragraphs: %d\n", LONG_SCENE_WORDS, editor->document()->blockCount());
    std::printf("load (version and scene load: HTML, typography): %.1f ms\n", load_ms);
    std::printf("first whole-document spell check, in slices: %.1f ms\n", spell_ms);
    std::printf("keystrokes: %d, median %.2f ms, worst %.2f ms\n", int(keystrokes.size()),
                keystrokes[keystrokes.size() / 2], keystrokes.last());
    return 0;
}
