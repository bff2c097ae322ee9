// Objective: what a writer types in the Writer's editors is what the Publisher prints. Prose
// typed with two leading tabs becomes a paragraph indented 4 em without the tabs and without
// the editor's font, and with automatic indents every paragraph is indented and loses the blanks
// it was typed with; a script typed element by element prints its heading numbered and upper
// case, its action in the gutter and its cues in their columns. Inputs are keystrokes into the
// real book editor and scripts written with the screenplay editor's own element operation; the
// text published is what the editors' store path put into the scene. Bold, italic and underline
// typed with the editor's own shortcuts reach the Word file as runs of those styles.
#include "platform/docx_reader.h"
#include "publish_fixture.h"
#include "publishing/docx_book.h"
#include "support/test_main.h"
#include "writer/fake_writer_host.h"
#include "writer/screenplay_fixture.h"

#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/scene_text_binding.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_PublishFromEditors : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typed_prose_indented_by_its_tabs();
    void typed_script_laid_out();
    void typed_emphasis_reaches_the_word_file();
};

namespace {

Project project_with(const std::shared_ptr<Scene>& scene)
{
    Project project;
    project.books = {std::make_shared<Book>(QStringLiteral("Typed"))};
    project.books[0]->acts = {story_act("Act", {written_chapter("Chapter", {scene})})};
    return project;
}

}  // namespace

void tst_PublishFromEditors::initTestCase()
{
    use_staged_program_folder();
    QLoggingCategory::setFilterRules(QStringLiteral("publishing.publisher.info=false"));
}

void tst_PublishFromEditors::typed_prose_indented_by_its_tabs()
{
    FakeWriterHost host;
    host.current_scene = std::make_shared<Scene>(QStringLiteral("Night"));
    SceneEditor scene_editor(&host);
    scene_editor.show();
    PersistentFontTextEdit* editor = scene_editor.editor;
    SceneTextBinding binding;
    binding.bind(host.current_scene, SceneTextKind::Book, 1, *editor->document(), {});
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClick(editor, Qt::Key_Tab);
    QTest::keyClicks(editor, "It was night.");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "No tab here.");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "   Spaced out.");
    QVERIFY(binding.store(*editor->document(), [editor] { return editor->stored_html(); }));
    QVERIFY(host.current_scene->book_versions[1].contains(QStringLiteral("\t\tIt was night.")));

    const Project project = project_with(host.current_scene);
    const auto paragraph_of = [](const QString& html, const QString& text) {
        const qsizetype at = html.indexOf(text);
        const qsizetype start = html.lastIndexOf(QStringLiteral("<p"), at);
        return html.mid(start, html.indexOf(QStringLiteral("</p>"), at) - start);
    };
    const QString manual = get_quick_publish_content(request_for(project)).html;
    QCOMPARE(paragraph_of(manual, "It was night."),
             QStringLiteral("<p style=\"text-indent:4.00em;\"><span>It was night.</span>"));
    QVERIFY(!paragraph_of(manual, "No tab here.").contains(QStringLiteral("em;")));
    QVERIFY(!manual.contains(u'\t'));

    const QString automatic =
        get_quick_publish_content(request_for(project, {{"ebook", {{"auto_indent", true}}}})).html;
    QCOMPARE(paragraph_of(automatic, "Spaced out."),
             QStringLiteral("<p style=\"text-indent:2.00em;\"><span>Spaced out.</span>"));
    QCOMPARE(paragraph_of(automatic, "It was night."),
             QStringLiteral("<p style=\"text-indent:2.00em;\"><span>It was night.</span>"));
}

void tst_PublishFromEditors::typed_script_laid_out()
{
    ScreenplayFixture fixture;
    auto scene = std::make_shared<Scene>(QStringLiteral("Lamp"));
    SceneTextBinding binding;
    binding.bind(scene, SceneTextKind::Screenplay, 1, *fixture.editor->document(), {});
    fixture.write({"Scene Heading: int. lighthouse - night", "Action: The lamp turns.", "Character: MARA",
                   "Dialogue: Keep it lit."});
    ScreenplayEdit* editor = fixture.editor.get();
    QVERIFY(binding.store(*editor->document(), [editor] { return editor->stored_html(); }));

    const Project project = project_with(scene);
    const QString html = get_screenplay_content(request_for(project)).html;
    QVERIFY(
        html.contains(QStringLiteral("1.</span><span style=\"font-weight: bold;\">INT. LIGHTHOUSE - NIGHT</span>")));
    const qsizetype action = html.indexOf(QStringLiteral("The lamp turns."));
    QVERIFY(html.lastIndexOf(QStringLiteral("margin-left:38px"), action)
            > html.lastIndexOf(QStringLiteral("<p"), action));
    const qsizetype cue = html.indexOf(QStringLiteral("MARA</"));
    const QString cue_paragraph = html.mid(html.lastIndexOf(QStringLiteral("<p"), cue), 200);
    QVERIFY2(!cue_paragraph.contains(QStringLiteral("margin-left:38px")) && cue_paragraph.contains("margin-left:"),
             qPrintable(cue_paragraph));
    QVERIFY(html.contains(QStringLiteral("Keep it lit.")));
}

void tst_PublishFromEditors::typed_emphasis_reaches_the_word_file()
{
    FakeWriterHost host;
    host.current_scene = std::make_shared<Scene>(QStringLiteral("Night"));
    SceneEditor scene_editor(&host);
    scene_editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&scene_editor));
    PersistentFontTextEdit* editor = scene_editor.editor;
    SceneTextBinding binding;
    binding.bind(host.current_scene, SceneTextKind::Book, 1, *editor->document(), {});
    editor->setFocus();
    QTest::keyClicks(editor, "It was ");
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(editor, "Nobody");
    QTest::keyClick(editor, Qt::Key_B, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_I, Qt::ControlModifier);
    QTest::keyClicks(editor, " at the door, ");
    QTest::keyClick(editor, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClicks(editor, "truly");
    QTest::keyClick(editor, Qt::Key_U, Qt::ControlModifier);
    QTest::keyClicks(editor, ".");
    QVERIFY(binding.store(*editor->document(), [editor] { return editor->stored_html(); }));
    // The editor stores emphasis as styled spans, not as tags.
    const QString stored = host.current_scene->book_versions[1];
    QVERIFY2(stored.contains(QStringLiteral("font-weight:700; font-style:italic;\">Nobody")), qPrintable(stored));

    const Project project = project_with(host.current_scene);
    QuickPublishSettings settings;
    const DocxBook job{nullptr, project.books.first(), PageSetup(), settings, _docx_typography(settings, "serif")};
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typed.docx"));
    _build_docx(job).save(path);
    QStringList runs;
    for (const DocxParagraph& paragraph : read_docx_paragraphs(path))
        if (paragraph.text().startsWith(QLatin1String("It was")))
            for (const DocxRun& run : paragraph.runs)
                runs.append(QString(run.bold ? "b" : "") + (run.italic ? "i" : "") + (run.underline ? "u" : "") + u'|'
                            + run.text);
    QCOMPARE(runs, (QStringList{"|It was ", "bi|Nobody", "| at the door, ", "u|truly", "|."}));
}

TORVEL_TEST_MAIN(tst_PublishFromEditors)
#include "tst_publish_from_editors.moc"
