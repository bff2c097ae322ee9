// Objective: one look over a scene's text tells which drawing passes it needs (styled-box tables,
// pictures, insert tokens, in any case), the walk that strips the editor's typography notes the
// same, and running only those passes, after the typography is gone, gives exactly the HTML that
// every pass run in turn gives, in Quick Publish and in Styled Book. Inputs are small bodies as the Writer stores them
// and a project with a picture, a note and a styled box among its Sources.
#include "model/project.h"
#include "model/styled_box_html.h"
#include "publishing/publish_inserts.h"
#include "publishing/scene_body_chain.h"
#include "publishing/scene_html_passes.h"
#include "publishing/scene_markup.h"
#include "publishing/writer_figures.h"
#include "support/picture_bytes.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QtTest>

class tst_SceneBodyChain : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void markup_found_data();
    void markup_found();
    void markup_noted_while_stripping_data();
    void markup_noted_while_stripping();
    void only_needed_passes_run_data();
    void only_needed_passes_run();
    void passes_take_the_noted_markup_data();
    void passes_take_the_noted_markup();

private:
    TempProgram program_;
    Project project_;
};

namespace {

// A styled box as the editor saves it, its cells in the editor's own typography.
QString saved_styled_box()
{
    return QStringLiteral("<table %1 style=\"margin-top:4px; font-size:9pt;\"><tr><td><p style=\"font-size:20pt; "
                          "color:#ff0000;\">NOTICE</p></td></tr><tr><td><p>Closed at dusk.</p><p>No boats.</p></td>"
                          "</tr><tr><td><p><span style=\"font-family:'Sans';\">harbour master</span></p></td></tr>"
                          "</table>")
        .arg(styled_box_table_attrs());
}

}  // namespace

void tst_SceneBodyChain::initTestCase()
{
    ordered_json picture = {{"id", "img1"}, {"type", "image"}, {"name", "Harbour"}};
    picture["b64"] = encoded_picture(QSize(4, 3), "png").toBase64().toStdString();
    const ordered_json note = {{"id", "note1"}, {"type", "note"}, {"name", "Tides"}, {"html", "<p>High at six.</p>"}};
    const ordered_json box = {{"id", "box1"},       {"type", "styled_box"},     {"name", "Box"},
                              {"upper_text", "UP"}, {"message_text", "middle"}, {"lower_text", "down"}};
    project_.gallery_albums = ordered_json{{"Pictures", {picture}}, {"Notes", {note}}, {"Boxes", {box}}};
}

void tst_SceneBodyChain::markup_found_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<bool>("tables");
    QTest::addColumn<bool>("pictures");
    QTest::addColumn<bool>("tokens");
    QTest::newRow("plain text") << "<p>Tables, images [and] <b>inserts</b> in words.</p>" << false << false << false;
    QTest::newRow("a table") << "<p>a</p><TABLE border=\"1\"><tr><td>b</td></tr></TABLE>" << true << false << false;
    QTest::newRow("a picture") << "<p>a <img src=\"x.png\"></p>" << false << true << false;
    QTest::newRow("a token in capitals") << "<p>a [INSERT:image|x|]</p>" << false << false << true;
    QTest::newRow("longer names") << "<p><tables></tables><imgs/><image/>[inserts:x]</p>" << false << false << false;
    QTest::newRow("all three at the ends") << "<img/><table>[insert:" << true << true << true;
    QTest::newRow("empty") << "" << false << false << false;
}

void tst_SceneBodyChain::markup_found()
{
    QFETCH(QString, html);
    QFETCH(bool, tables);
    QFETCH(bool, pictures);
    QFETCH(bool, tokens);
    const SceneMarkup markup = SceneMarkup::of(html);
    QCOMPARE(markup.tables, tables);
    QCOMPARE(markup.pictures, pictures);
    QCOMPARE(markup.tokens, tokens);
    QCOMPARE(markup.any(), tables || pictures || tokens);
}

void tst_SceneBodyChain::markup_noted_while_stripping_data()
{
    markup_found_data();
    // The walk over the tags stops at one that never ends; what follows is looked at as text.
    QTest::newRow("a table after a tag that never ends")
        << "<p style=\"color:red;\">a <span title=\"x</p><table><tr><td>b</td></tr></table>" << true << false << false;
    QTest::newRow("a picture in a tag's value after one that never ends")
        << "<p>a</p><b title=\"<img src=x>" << false << true << false;
}

// The pass that strips the editor's typography walks every tag anyway: what it notes is what
// one look of its own finds, and it strips exactly as without noting.
void tst_SceneBodyChain::markup_noted_while_stripping()
{
    QFETCH(QString, html);
    QFETCH(bool, tables);
    QFETCH(bool, pictures);
    QFETCH(bool, tokens);
    SceneMarkup markup;
    markup.tables = markup.pictures = markup.tokens = true;  // a record used before is set anew
    QCOMPARE(_strip_inline_font_styles(html, markup), _strip_inline_font_styles(html));
    QCOMPARE(markup.tables, tables);
    QCOMPARE(markup.pictures, pictures);
    QCOMPARE(markup.tokens, tokens);
}

void tst_SceneBodyChain::only_needed_passes_run_data()
{
    QTest::addColumn<QString>("body");
    QTest::newRow("plain") << "<p style=\"font-size:14pt;\">Words only.</p><p>  </p><p>More.</p>";
    QTest::newRow("blank") << "  ";
    QTest::newRow("picture token") << "<p>A [insert:image|img1|default] B</p><p> </p>";
    QTest::newRow("box, then note token") << "<p>A</p>" + saved_styled_box() + "<p>[insert:note|note1|] B</p>";
    QTest::newRow("empty paragraph before a box")
        << "<p style=\"margin:0px;\">&nbsp;</p>" + saved_styled_box() + "<p>x</p>";
    QTest::newRow("writer picture and token")
        << "<p>A <img src=\"file:///tmp/quay.png\" width=\"30\"> B [insert:image|img1|] C</p><p>D</p>";
    QTest::newRow("table that is no box") << "<table border=\"1\"><tr><td><p>a</p></td></tr></table><p>x</p>";
    QTest::newRow("token in capitals") << "<p>A [INSERT:styled_box|box1|] B</p>";
    QTest::newRow("box token among blank paragraphs")
        << "<p> </p><p style=\"color:#123456;\">[insert:styled_box|box1|]</p><p>&nbsp;</p>";
}

void tst_SceneBodyChain::only_needed_passes_run()
{
    QFETCH(QString, body);
    const StyledBookContent content(load_style(QStringLiteral("default")));
    InsertRenderer in_turn(project_);
    InsertRenderer gated(project_);

    const QString quick_in_turn =
        process_inline_inserts(_strip_inline_font_styles(strip_phantom_paragraph_before_tables(
                                   convert_styled_boxes(body, render_styled_box_plain))),
                               in_turn);
    QCOMPARE(quick_publish_drawings(_strip_inline_font_styles(body), &gated), quick_in_turn);

    const QString boxed = _strip_inline_font_styles(convert_styled_boxes(body, content.boxes));
    const QString styled_in_turn = wrap_typed_content_for_scope(
        process_inline_inserts(wrap_writer_images_in_figures(boxed, content.image_record), in_turn), "sb-content");
    QCOMPARE(styled_book_drawings(_strip_inline_font_styles(body), &gated, content), styled_in_turn);
}

void tst_SceneBodyChain::passes_take_the_noted_markup_data() { only_needed_passes_run_data(); }

// The drawings given the markup the stripping noted are the drawings that look for it themselves.
void tst_SceneBodyChain::passes_take_the_noted_markup()
{
    QFETCH(QString, body);
    const StyledBookContent content(load_style(QStringLiteral("default")));
    InsertRenderer looking(project_);
    InsertRenderer told(project_);
    SceneMarkup markup;
    const QString text = _strip_inline_font_styles(body, markup);
    QCOMPARE(quick_publish_drawings(text, markup, &told), quick_publish_drawings(text, &looking));
    QCOMPARE(styled_book_drawings(text, markup, &told, content), styled_book_drawings(text, &looking, content));
}

TORVEL_TEST_GUILESS_MAIN(tst_SceneBodyChain)
#include "tst_scene_body_chain.moc"
