// Typing into a long scene: loads a 100,000-word scene into the Writer with spell checking on,
// as the Writer host loads a version (until the text is laid out to its end), then types 200
// characters at a typist's pace (with pauses that let the whole-document spell check run between
// keys), once with snap and once with typewriter scrolling, and prints the load time and the
// worst and median time per keystroke of each run. Then pastes 20,000 words of a word processor's
// HTML, once into the middle of the long scene and once into an empty scene, and prints each
// paste's time until it has landed (it is made ready on a worker).
// A keystroke's time runs from the key press until its events are handled and the editor repainted.
#include "app/main_window.h"
#include "bench_window.h"
#include "long_scene.h"
#include "model/project.h"
#include "outline/outliner_tree_view.h"
#include "session/project_session.h"
#include "text_arrival.h"
#include "timed_typing.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/spell_highlighter.h"
#include "writer/writer_auto_scroll.h"
#include "writer/writer_controller.h"
#include "writer/writer_page.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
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

constexpr int PASTED_WORDS = 20'000;

// What a word processor puts on the clipboard for a long document: a head of style rules, every
// paragraph and run with its own font, size and colour, some bold and italic runs, headings and
// bulleted lists, and the same words as plain text.
QMimeData* office_clipboard(int words)
{
    const QStringList vocabulary =
        QStringLiteral("rain walked over roofs of quiet town where lamps burned late and nobody asked why").split(' ');
    QString html = QStringLiteral(
        "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"><head><meta charset=\"utf-8\"><style>\n"
        "p.MsoNormal, li.MsoNormal {margin:0cm; font-size:12.0pt; font-family:\"Times New Roman\",serif;}\n"
        "h1 {mso-style-link:\"Heading 1 Char\"; font-size:16.0pt; color:#2F5496;}\n</style></head>"
        "<body lang=EN-GB style='tab-interval:36.0pt'><!--StartFragment-->");
    QString text;
    for (int word = 0; word < words; ++word) {
        if (word % 100 == 0) {
            if (word > 0)
                html += QStringLiteral("</span><o:p></o:p></p>\n");
            if (word % 2000 == 0)
                html += QStringLiteral("<h1 style='margin-top:12.0pt'><span style='font-family:Calibri'>Part %1</span></h1>\n")
                            .arg(word / 2000 + 1);
            if (word % 1000 == 500)
                html += QStringLiteral("<ul style='margin-top:0cm'><li class=MsoNormal style='color:#333333'>a point "
                                       "</li><li class=MsoNormal>another point</li></ul>\n");
            html += QStringLiteral("<p class=MsoNormal style='text-align:justify;text-indent:35.4pt;line-height:150%'>"
                                   "<span style='font-size:13.0pt;font-family:Georgia,serif;color:#1F1F1F'>");
            text += QLatin1Char('\n');
        }
        const QString& next = vocabulary[(word * 5 + word / 11) % vocabulary.size()];
        if (word % 37 == 0)
            html += QStringLiteral("</span><b><span style='font-size:13.0pt;font-family:Georgia,serif'>%1</span></b>"
                                   "<span style='font-size:13.0pt;font-family:Georgia,serif;color:#1F1F1F'> ").arg(next);
        else if (word % 53 == 0)
            html += QStringLiteral("<i style='mso-bidi-font-style:normal'>%1</i> ").arg(next);
        else
            html += next + QLatin1Char(' ');
        text += next + QLatin1Char(' ');
    }
    html += QStringLiteral("</span><o:p></o:p></p>\n<!--EndFragment--></body></html>");
    auto* data = new QMimeData;
    data->setHtml(html);
    data->setText(text);
    return data;
}

// Pastes the office clipboard at the caret, until the paste, made ready on a worker, has landed
// and the editor has repainted.
InteractionTiming timed_paste(PersistentFontTextEdit& editor)
{
    QGuiApplication::clipboard()->setMimeData(office_clipboard(PASTED_WORDS));
    QCoreApplication::processEvents();
    return time_interaction([&] { editor.paste(); }, [&] {
        while (editor.paste_pending())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::processEvents();
    });
}

}  // namespace

int main(int argc, char** argv)
{
    use_offscreen_unless_named();
    TurnTimingApplication app(argc, argv);
    use_program_resources();

    MainWindow window;
    window.session().new_project();
    window.resize(1366, 768);
    window.show();
    window.tabs()->setCurrentWidget(window.tab_page("writer"));
    WriterController& writer = window.components().writer;
    QCoreApplication::processEvents();
    // The starter project's first scene is current; it receives the long text as its first version.
    const std::shared_ptr<Scene> scene = writer.current_scene();
    if (!scene)
        qFatal("the new project shows no scene");
    PersistentFontTextEdit* editor = writer.page()->book_editor->editor;
    writer.toggle_spell_check(true);
    scene->book_versions[1] = long_scene_html();

    const InteractionTiming load = time_interaction(
        [&] {
            writer.load_version_content(1);
            writer.load_scene_content();
        },
        [&] { until_laid_out(*editor, [&] { return !writer.text_pending(); }); });
    QElapsedTimer spell;
    spell.start();
    while (editor->spell_highlighter()->recheck_pending())
        QCoreApplication::processEvents();
    const double spell_ms = milliseconds(spell);

    // Typed once with the view still and once with typewriter scrolling, which runs a scroll
    // pass after every key and moves the view on every new line.
    std::printf("words: %d, paragraphs: %d\n", LONG_SCENE_WORDS, editor->document()->blockCount());
    std::printf("first whole-document spell check, in slices: %.1f ms\n", spell_ms);
    for (const bool typewriter : {false, true}) {
        writer.page()->typewriter_toggle->setChecked(typewriter);
        QList<double> keystrokes;
        const TypingTiming typing = time_typing([&] { return keystrokes = type_in_the_middle(*editor); });
        std::printf("keystrokes (%s): %d, median %.2f ms, worst %.2f ms\n",
                    typewriter ? "typewriter scrolling" : "snap scrolling", int(keystrokes.size()),
                    keystrokes[keystrokes.size() / 2], keystrokes.last());
        report_typing(typewriter ? "typing in a 100,000-word scene, typewriter scrolling"
                                 : "typing in a 100,000-word scene",
                      typing);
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

    // Into the middle of the long scene, then into an empty scene of its own.
    const InteractionTiming into_long = timed_paste(*editor);
    writer.go_to_adjacent_scene(1);
    QCoreApplication::processEvents();
    const InteractionTiming into_empty = timed_paste(*editor);
    report_interaction("load of a 100,000-word scene (version and scene load)", load);
    report_interaction("paste of 20,000 words of word-processor HTML into an empty scene", into_empty);
    report_interaction("paste of 20,000 words of word-processor HTML into the long scene", into_long);
    return 0;
}
