// Objective: insert tokens in a scene's HTML become their Sources items drawn in the token's
// style, laid out in the paragraph as a reader expects: a floating picture before its paragraph,
// any other drawing splitting it, nothing left of a token whose item is gone or that is no token;
// each drawing's rules confined to its own class; the writer's own text wrapped apart from the
// inserts; and values from a style file reaching the CSS only when they are what they claim to be.
// Inputs are small bodies as the Writer stores them and a project with one item of each kind;
// styles are files of a throw-away program folder.
#include "model/project.h"
#include "platform/json_text.h"
#include "publishing/insert_renderers.h"
#include "publishing/publish_css.h"
#include "publishing/publish_inserts.h"
#include "support/picture_bytes.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QtTest>

// initTestCase fills the two shared members, project_ with Sources items and program_ with style
// files, and the later cases name those items and styles in their tokens. A case draws a single
// token through rendered(), sends a whole body through process_inline_inserts, or calls the
// scoping and CSS functions directly. Where a function has a partner ending in _data, the partner
// supplies its rows. An id or style renamed in initTestCase must be renamed in the tokens too.
class tst_PublishInserts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void paragraph_layout_data();
    void paragraph_layout();
    void full_width_image_is_a_block();
    void style_given_is_not_read_again();
    void missing_item_is_named_in_the_log();
    void scope_class_follows_source_and_style();
    void image_label_data();
    void image_label();
    void table_rows_data();
    void table_rows();
    void styled_box_parts_data();
    void styled_box_parts();
    void note_keeps_its_body_only();
    void two_notes_keep_their_style_blocks();
    void body_without_inserts_is_one_scope();
    void insert_wrapper_classes_data();
    void insert_wrapper_classes();
    void font_css_data();
    void font_css();
    void box_css_data();
    void box_css();
    void hostile_values_kept_out_data();
    void hostile_values_kept_out();

private:
    // Draws one token with a renderer made for that call, so nothing a renderer holds passes from
    // one token to the next.
    QString rendered(const QString& token);

    // Holds the style files for as long as the test object lives; a style named in a token is
    // looked up here.
    TempProgram program_;
    // Filled once by initTestCase; no case assigns to it afterwards, so the cases do not depend on
    // one another's order.
    Project project_;
};

namespace {

// The same text is the item's input and part of the expected data address, so the picture's bytes
// need not be spelled out in an expectation.
const QString PNG_BASE64 = QString::fromLatin1(encoded_picture(QSize(4, 3), "png").toBase64());

// The three fields the items below have in common; the caller adds what its kind needs, such as
// rows or html.
ordered_json source_item(const char* id, const char* type, const char* name)
{
    return {{"id", id}, {"type", type}, {"name", name}};
}

// A style whose image record is `image`; everything else from "default".
QByteArray style_file(const char* image) { return QByteArray(R"({"image": )") + image + "}"; }

// Finds the first class attribute that consists of one scope name alone, ending in exactly ten
// lower-case hex digits. Without a match the result is empty, so two drawings lacking a scope
// would compare equal; a caller comparing two results needs one of them checked against a known
// value.
QString insert_scope_in(const QString& html)
{
    static const QRegularExpression CLASS(QStringLiteral("class=\"(insert-[a-z]+-[0-9a-f]{10})\""));
    return CLASS.match(html).captured(1);
}

}  // namespace

void tst_PublishInserts::initTestCase()
{
    // Left and Centred differ in their alignment alone, so a different layout between them comes
    // from the alignment and not from the width of 40 per cent.
    program_.write("program/styles/Left.json", style_file(R"({"align": "left", "width_percent": 40})"));
    program_.write("program/styles/Centred.json", style_file(R"({"align": "center", "width_percent": 40})"));
    // The upper-case keyword has to be read as left, and the full width has to win over floating.
    program_.write("program/styles/WideLeft.json", style_file(R"({"align": "LEFT", "width_percent": 100})"));
    program_.write("program/styles/Above.json", style_file(R"({"label_position": "above", "label_italic": true})"));
    program_.write("program/styles/Striped.json", R"({"table": {"row_alt_background": "#eeeeee"}})");

    // The ampersand and angle brackets show whether a name is escaped in the alt text and in the
    // label.
    ordered_json picture = source_item("img1", "image", "Harbour & <Sea>");
    picture["b64"] = PNG_BASE64.toStdString();
    // This picture has a thumbnail and no full picture, and its name is empty: it must still be
    // drawn, from the thumbnail, with no label.
    ordered_json nameless = source_item("img2", "image", "");
    nameless["thumb_b64"] = PNG_BASE64.toStdString();
    ordered_json note = source_item("note1", "note", "First");
    // A note as a rich text editor stores it: a document head with a rule of its own, a body with
    // a font, and list margins written into the elements. note_keeps_its_body_only checks what
    // becomes of each.
    note["html"] = "<!DOCTYPE HTML><html><head><style>p, li { white-space: pre-wrap; }</style></head>"
                   "<body style=\" font-family:'Sans';\"><p>Note one.</p>"
                   "<ul style=\"margin-top: 0px; margin-bottom: 0px; -qt-list-indent: 1;\">"
                   "<li style=\"margin-top:0px; margin-bottom:0px; color:#123456;\">Item</li></ul></body></html>";
    ordered_json second_note = source_item("note2", "note", "Second");
    second_note["html"] = "<p>Note two.</p>";
    ordered_json one_row = source_item("tab1", "table", "Birds");
    one_row["rows"] = loads(R"([["A", "B"]])");
    ordered_json three_rows = source_item("tab3", "table", "");
    // The number 7 and the last row's single cell are deliberate: a cell need not be a string, and
    // rows need not be equally long.
    three_rows["rows"] = loads(R"([["H1", "H2"], ["a1", "a2"], ["b1", 7], ["c1"]])");
    ordered_json box = source_item("box1", "styled_box", "Box");
    box["upper_text"] = "UP";
    // The Windows line end must become one line break in the drawing, not two.
    box["message_text"] = "one\r\ntwo";
    box["lower_text"] = "down";
    // Only the upper part has a switch in this item; the message has none and is still expected in
    // the drawing.
    box["upper_enabled"] = false;
    // The item exists but its kind has no drawing, so a token for it disappears because of the
    // kind and not because of a missing id.
    ordered_json pdf = source_item("pdf1", "pdf", "Manual");
    // The items are spread over four albums while a token carries no album name, so an id has to
    // be found whichever album holds it.
    project_.gallery_albums = ordered_json{{"Pictures", {picture, nameless}},
                                           {"Notes", {note, second_note}},
                                           {"Tables", {one_row, three_rows}},
                                           {"Boxes", {box, pdf}}};
}

QString tst_PublishInserts::rendered(const QString& token)
{
    InsertRenderer renderer(project_);
    return renderer.render_token_text(token);
}

void tst_PublishInserts::paragraph_layout_data()
{
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("token");  // its drawing stands for {D} in `expected`
    QTest::addColumn<QString>("expected");
    const QString left = "[insert:image|img1|Left]";
    const QString centred = "[insert:image|img1|Centred]";
    // The two halves of the text close up again: "A " and "B" become "A B" in a single paragraph,
    // with the drawing moved in front of it.
    QTest::newRow("left picture floats before one paragraph")
        << "<p class=\"x\">A " + left + "B</p>" << left << "{D}<p class=\"x\">A B</p>";
    // Both halves repeat the original start tag with its class, and each keeps the blank that
    // stood beside the token.
    QTest::newRow("centred picture splits the paragraph")
        << "<p class=\"x\">A " + centred + " B</p>" << centred << "<p class=\"x\">A </p>{D}<p class=\"x\"> B</p>";
    // Taking the token out leaves an empty span on either side of the cut; such halves are dropped
    // even though they still contain tags.
    QTest::newRow("a lone token leaves no empty paragraph")
        << "<p><span>[insert:note|note2|default]</span></p><p>After</p>"
        << "[insert:note|note2|default]"
        << "{D}<p>After</p>";
    // Floating depends on there being a drawing. This token names the style Left, but with nothing
    // drawn it splits the paragraph like any other.
    QTest::newRow("an unknown id disappears and splits") << "<p>A [insert:image|gone|Left] B</p>"
                                                         << ""
                                                         << "<p>A </p><p> B</p>";
    QTest::newRow("an unknown kind disappears") << "<p>A [insert:pdf|pdf1|default] B</p>"
                                                << ""
                                                << "<p>A </p><p> B</p>";
    // The third field, the style, is missing altogether; an empty one, as in
    // "[insert:note|note1|]", is accepted.
    QTest::newRow("a malformed token disappears") << "<p>A [insert:image|img1] B</p>"
                                                  << ""
                                                  << "<p>A </p><p> B</p>";
    // With no paragraph to split, the surrounding element stays whole and the drawing takes
    // exactly the token's place.
    QTest::newRow("a token outside paragraphs is replaced in place") << "<div>[insert:table|tab1|default]</div>"
                                                                     << "[insert:table|tab1|default]"
                                                                     << "<div>{D}</div>";
    // The token would be valid as text; inside an attribute it must stay as it is, since a drawing
    // put there would break the tag.
    QTest::newRow("a token inside a tag is no text") << "<p title=\"[insert:image|img1|Left]\">A</p>"
                                                     << ""
                                                     << "<p title=\"[insert:image|img1|Left]\">A</p>";
    // The blank paragraph and the line break survive: empty paragraphs are dropped only where a
    // token was taken out.
    QTest::newRow("no token: unchanged") << "<p>A</p>\n<p> </p>"
                                         << ""
                                         << "<p>A</p>\n<p> </p>";
}

void tst_PublishInserts::paragraph_layout()
{
    QFETCH(QString, body);
    QFETCH(QString, token);
    QFETCH(QString, expected);
    // The drawing is made separately and put in for {D}, so the rows check placement alone. This
    // relies on a token being drawn identically each time.
    const QString drawing = token.isEmpty() ? QString() : rendered(token);
    // An empty drawing would turn {D} into nothing, and a row could then pass although the insert
    // had vanished.
    QVERIFY(token.isEmpty() || !drawing.isEmpty());
    QCOMPARE(process_inline_inserts(body, project_), QString(expected).replace("{D}", drawing));
}

void tst_PublishInserts::full_width_image_is_a_block()
{
    const QString figure = rendered("[insert:image|img1|WideLeft]");
    // A picture as wide as the page leaves no room for text beside it, so left alignment shows
    // only in the margins: auto on the right, 0 on the left.
    QVERIFY2(!figure.contains("data-float"), qPrintable(figure));
    QVERIFY2(figure.contains("width: 100%; max-width: 100%; padding: 0; margin: 6px auto 6px 0; clear: both"),
             qPrintable(figure));
    const QString floating = rendered("[insert:image|img1|Left]");
    // The figure takes 40 per cent of the page and the picture inside fills the figure. The 12px
    // margin is on the right, where the text runs past.
    QVERIFY2(floating.contains("data-float=\"left\" style=\"float: left; width: 40%; max-width: 100%; "
                               "margin: 6px 12px 6px 0; padding: 0\""),
             qPrintable(floating));
    QVERIFY2(floating.contains("<img src=\"data:image/png;base64," + PNG_BASE64
                               + "\" alt=\"Harbour &amp; &lt;Sea&gt;\" style=\"display: block; width: 100% "
                                 "!important; height: auto; max-width: 100%;\">"),
             qPrintable(floating));
}

// A style its caller loaded already (the Styled Book's own) draws the tokens that name it, as the
// same style read from its file does; the file is not read again.
void tst_PublishInserts::style_given_is_not_read_again()
{
    const QString table = "[insert:table|tab3|Striped]";
    InsertRenderer reading(project_);
    InsertRenderer given(project_);
    // The style is handed over under the name the token uses, which is how the renderer finds it.
    given.use_style("Striped", load_style("Striped"));
    QCOMPARE(given.render_token_text(table), reading.render_token_text(table));

    // Equal drawings alone would also result if the given style were ignored. Here the name Left
    // is given WideLeft's values: the token stops floating, while the renderer that was given
    // nothing still floats it from Left.json.
    InsertRenderer told_otherwise(project_);
    told_otherwise.use_style("Left", load_style("WideLeft"));
    QVERIFY(reading.render_token_text("[insert:image|img1|Left]").contains("data-float=\"left\""));
    QVERIFY(!told_otherwise.render_token_text("[insert:image|img1|Left]").contains("data-float"));
}

void tst_PublishInserts::missing_item_is_named_in_the_log()
{
    // The expected message has to be announced before the call that logs it; Qt Test fails the
    // case if it never comes.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Insert left out: no Sources item has the id gone-id"));
    QCOMPARE(process_inline_inserts("<p>[insert:note|gone-id|default]</p>", project_), QString());
    // The token's brackets and bars are escaped because the message is matched as a regular
    // expression.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("the token \\[insert:image\\|img1\\] is not understood"));
    QCOMPARE(process_inline_inserts("<p>[insert:image|img1]</p>", project_), QString());
}

void tst_PublishInserts::scope_class_follows_source_and_style()
{
    // The class name is worked out here independently: the first ten hex digits of the MD5 of
    // kind, id and style joined by bars.
    const QString key = "image|img1|Left";
    const QString expected =
        "insert-image-"
        + QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Md5).toHex().left(10));
    QCOMPARE(insert_scope_in(rendered("[insert:image|img1|Left]")), expected);
    // Blanks around the token and around its fields are trimmed before the key is made, so both
    // spellings share one class. The comparison above has already shown that the first is not
    // empty.
    QCOMPARE(insert_scope_in(rendered("[insert:image|img1|Left]")),
             insert_scope_in(rendered(" [insert:image | img1 | Left] ")));
    // Changing the style alone, and then the id alone, must give another class; otherwise the
    // rules of one drawing would apply to another.
    QVERIFY(insert_scope_in(rendered("[insert:image|img1|Centred]")) != expected);
    QVERIFY(insert_scope_in(rendered("[insert:image|img2|Left]")) != expected);
    // A note's key has no kind word: "note1|default".
    QCOMPARE(
        insert_scope_in(rendered("[insert:note|note1|]")),
        "insert-note-"
            + QString::fromLatin1(QCryptographicHash::hash("note1|default", QCryptographicHash::Md5).toHex().left(10)));
}

void tst_PublishInserts::image_label_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("expected");  // the figure's content after its start tag, picture as {P}
    // Centred.json says nothing about the label, so its font, colour and place come from the
    // default style.
    QTest::newRow("below by default")
        << "[insert:image|img1|Centred]"
        << "{P}<div style=\"font-family: 'EB Garamond', serif; font-size: 12px; color: #666666; text-align: center; "
           "font-style: italic; padding: 4px; margin: 4px 0\">Harbour &amp; &lt;Sea&gt;</div></figure>";
    QTest::newRow("above when asked")
        << "[insert:image|img1|Above]"
        << "<div style=\"font-family: 'EB Garamond', serif; font-size: 12px; color: #666666; text-align: center; "
           "font-style: italic; padding: 4px; margin: 4px 0\">Harbour &amp; &lt;Sea&gt;</div>{P}</figure>";
    // An empty name leaves out the whole label element rather than drawing an empty one with its
    // padding.
    QTest::newRow("no name, no label") << "[insert:image|img2|Centred]"
                                       << "{P}</figure>";
}

void tst_PublishInserts::image_label()
{
    QFETCH(QString, token);
    QFETCH(QString, expected);
    const QString figure = rendered(token);
    static const QRegularExpression PICTURE(QStringLiteral("<img [^>]*>"));
    const QString picture = PICTURE.match(figure).captured(0);
    // Without this check a missing picture would empty {P}, and the row without a label could pass
    // on a bare figure.
    QVERIFY(!picture.isEmpty());
    // The comparison starts after the figure's start tag, whose class and widths other cases
    // cover.
    QCOMPARE(figure.mid(figure.indexOf('>') + 1), QString(expected).replace("{P}", picture));
}

void tst_PublishInserts::table_rows_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QStringList>(
        "rows");  // each row's cells as "th:text" or "td:text", "|" for the alternate background
    QTest::newRow("one row is a header only") << "[insert:table|tab1|default]" << QStringList{"th:A th:B"};
    // Counting starts after the header: rows a and c stay plain and row b, the second, is striped.
    // The number 7 is drawn as text, and the short row is not filled up with empty cells.
    QTest::newRow("every second data row striped")
        << "[insert:table|tab3|Striped]" << QStringList{"th:H1 th:H2", "td:a1 td:a2", "td|b1 td|7", "td:c1"};
}

void tst_PublishInserts::table_rows()
{
    QFETCH(QString, token);
    QFETCH(QStringList, rows);
    const QString table = rendered(token);
    // The dot does not match a line break, so a row is found only if it is drawn on one line.
    static const QRegularExpression ROW(QStringLiteral("<tr>(.*?)</tr>"));
    static const QRegularExpression CELL(QStringLiteral("<(t[dh]) style=\"([^\"]*)\">([^<]*)</t[dh]>"));
    QStringList found;
    for (auto row = ROW.globalMatch(table); row.hasNext();) {
        QStringList cells;
        const QString row_html = row.next().captured(1);
        for (auto cell = CELL.globalMatch(row_html); cell.hasNext();) {
            const QRegularExpressionMatch match = cell.next();
            // The colour is the one Striped.json sets; the default style's table must show no cell
            // with it.
            const bool striped = match.captured(2).contains("background: #eeeeee");
            cells.append(match.captured(1) + (striped ? "|" : ":") + match.captured(3));
        }
        found.append(cells.join(' '));
    }
    QCOMPARE(found, rows);
    // Striped.json sets just the stripe colour, so the same default font and colour are expected
    // for both tokens.
    QVERIFY2(table.startsWith("<style>." + insert_scope_in(table)
                              + " { font-family: 'EB Garamond', serif; font-size: 13px; "
                                "color: #222222 }\n"),
             qPrintable(table));
}

void tst_PublishInserts::styled_box_parts_data()
{
    QTest::addColumn<QString>("upper");
    QTest::addColumn<bool>("show_upper");
    QTest::addColumn<QStringList>("parts");  // the texts drawn, in order
    QTest::newRow("all three") << "UP" << true << QStringList{"UP", "one<br>two", "down"};
    QTest::newRow("upper switched off") << "UP" << false << QStringList{"one<br>two", "down"};
    // An empty text is left out even with its switch on, so the box shows no blank band.
    QTest::newRow("upper empty") << "" << true << QStringList{"one<br>two", "down"};
}

void tst_PublishInserts::styled_box_parts()
{
    QFETCH(QString, upper);
    QFETCH(bool, show_upper);
    QFETCH(QStringList, parts);
    const StyledBoxTexts texts{upper, "one\r\ntwo", "down", show_upper, true, true};
    // The box is drawn directly, without a Sources item, so texts and switches can vary from row
    // to row.
    const QString box = StyledBoxLook(load_style("default")).draw(texts, "key");
    // Matches a part whose text is broken by line breaks alone. The outer box is not counted,
    // because its class stands before its style.
    static const QRegularExpression PART(QStringLiteral("<div style=\"[^\"]*\">([^<]*(?:<br>[^<]*)*)</div>"));
    QStringList drawn;
    for (auto part = PART.globalMatch(box); part.hasNext();)
        drawn.append(part.next().captured(1));
    QCOMPARE(drawn, parts);
    QVERIFY2(box.startsWith("<div class=\"" + insert_scope_class("insert-styledbox-", "key")
                            + "\" style=\"padding-top: 14px; padding-right: 18px; padding-bottom: 14px; "
                              "padding-left: 18px; margin-top: 10px; margin-bottom: 14px; border: 1px solid #d8b48a; "
                              "background: #fff8e8; border-radius: 8px\">"),
             qPrintable(box));
    // The Sources item draws the same way, its upper part switched off.
    QVERIFY(rendered("[insert:styled_box|box1|default]").contains(">one<br>two</div>"));
    QVERIFY(!rendered("[insert:styled_box|box1|default]").contains(">UP<"));
}

void tst_PublishInserts::note_keeps_its_body_only()
{
    const QString note = rendered("[insert:note|note1|default]");
    const QString scope = insert_scope_in(note);
    // The rules come first and carry the note's own class, so they cannot reach paragraphs
    // elsewhere in the book.
    QVERIFY2(note.startsWith("<style>." + scope + " p { "), qPrintable(note));
    QVERIFY2(note.contains("</style><div class=\"" + scope + "\" style=\"margin-top: 0px; margin-bottom: 12px\">"),
             qPrintable(note));
    QVERIFY2(note.contains("." + scope + " ul li { margin-bottom: 4px; padding-left: 8px; line-height: 100% }"),
             qPrintable(note));
    // The editor's list margins go, its other declarations stay; its document head never comes along.
    QVERIFY2(note.contains("<ul style=\"-qt-list-indent: 1\"><li style=\"color:#123456\">Item</li></ul>"),
             qPrintable(note));
    // These three stand for what was cut away: the head's rule, the body element and the font the
    // body set.
    QVERIFY2(!note.contains("white-space") && !note.contains("<body") && !note.contains("'Sans'"), qPrintable(note));
}

void tst_PublishInserts::two_notes_keep_their_style_blocks()
{
    const QString first = rendered("[insert:note|note1|default]");
    const QString second = rendered("[insert:note|note2|Left]");
    const QString body = process_inline_inserts(
        "<p>[insert:note|note1|default]</p>\n<p>Typed between.</p>\n<p>[insert:note|note2|Left]</p>", project_);
    // The paragraphs that held the tokens are gone, so only the typed middle gets a scope, line
    // breaks included, and no empty scope appears before or after it. Each style block stays
    // outside with its drawing; left inside, it would be taken for the writer's text.
    QCOMPARE(wrap_typed_content_for_scope(body, "sb-content"),
             first + "<div class=\"sb-content\">\n<p>Typed between.</p>\n</div>" + second);
}

void tst_PublishInserts::body_without_inserts_is_one_scope()
{
    // The table's class looks like an insert's but has no digits after it, so the table counts as
    // the writer's and does not end the scope.
    QCOMPARE(
        wrap_typed_content_for_scope("<p>a</p><table class=\"insert-note\"><tr><td>b</td></tr></table>", "sb-content"),
        "<div class=\"sb-content\"><p>a</p><table class=\"insert-note\"><tr><td>b</td></tr></table></div>");
    // An empty body stays empty instead of becoming an empty scope element.
    QCOMPARE(wrap_typed_content_for_scope(QString(), "sb-content"), QString());
    // A drawing whose element never ends is scoped with the text around it.
    QCOMPARE(wrap_typed_content_for_scope("<p>a</p><div class=\"insert-note-0123456789\"><p>b</p>", "sb-content"),
             "<div class=\"sb-content\"><p>a</p><div class=\"insert-note-0123456789\"><p>b</p></div>");
}

void tst_PublishInserts::insert_wrapper_classes_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<bool>("wrapper");
    // The number of digits is free here, from one to any length, although the drawings themselves
    // use ten.
    QTest::newRow("note") << "<div class=\"insert-note-0a1b\">" << true;
    // Tag and attribute names may be in any case, the quotes may be single, and the class may
    // stand among others.
    QTest::newRow("styled box among classes, single quotes") << "<DIV Class='x  insert-styledbox-ff9 y'>" << true;
    QTest::newRow("figure") << "<figure class=\"insert-image-09\">" << true;
    QTest::newRow("table") << "<table class=\"insert-table-c\">" << true;
    // The hashes are written in lower case, so a class with upper-case digits is not taken for an
    // insert's.
    QTest::newRow("upper-case digits") << "<div class=\"insert-note-0A\">" << false;
    QTest::newRow("no digits") << "<div class=\"insert-note-\">" << false;
    QTest::newRow("unknown kind") << "<div class=\"insert-pdf-0a\">" << false;
    QTest::newRow("another element") << "<span class=\"insert-note-0a\">" << false;
    QTest::newRow("a longer name") << "<div class=\"xinsert-note-0a\">" << false;
}

// An insert wrapper stays outside the writer's scope; any other element is the writer's.
void tst_PublishInserts::insert_wrapper_classes()
{
    QFETCH(QString, element);
    QFETCH(bool, wrapper);
    // "<DIV Class=..." gives "DIV": the text up to the first blank without its bracket, so the end
    // tag is spelled like the start tag.
    const QString name = element.section(u' ', 0, 0).mid(1);
    const QString drawn = element + "d</" + name + ">";
    const QString scoped = wrap_typed_content_for_scope("<p>a</p>" + drawn, "sb-content");
    // A wrapper ends the scope before it and follows outside; any other element stays within the
    // scope, which then closes after it.
    QCOMPARE(scoped, wrapper ? "<div class=\"sb-content\"><p>a</p></div>" + drawn
                             : "<div class=\"sb-content\"><p>a</p>" + drawn + "</div>");
}

void tst_PublishInserts::font_css_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("css");
    // The size is cut, not rounded: 14.7 becomes 14px.
    QTest::newRow("book family under its key")
        << R"({"font_family": "Torvel Asap", "font_size": 14.7, "color": "#112233"})"
        << "font-family: 'Asap', serif; font-size: 14px; color: #112233";
    QTest::newRow("screenplay family keeps its name") << R"({"font_family": "Torvel Clarity"})"
                                                      << "font-family: 'Torvel Clarity', serif";
    // A flag set to false and a transform of "none" write no declaration at all, so values
    // inherited from around the text stay in force.
    QTest::newRow("flags only when set, never normal")
        << R"({"bold": true, "italic": false, "underline": true, "text_transform": "none"})"
        << "font-weight: bold; text-decoration: underline";
    QTest::newRow("whole spacings other than 0")
        << R"({"letter_spacing": 2, "word_spacing": 0, "text_transform": "uppercase"})"
        << "letter-spacing: 2px; text-transform: uppercase";
    // Unlike a font size, a spacing of 1.5 is not cut to 1; the declaration is left out.
    QTest::newRow("spacing with a fraction ignored") << R"({"letter_spacing": 1.5})"
                                                     << "";
}

void tst_PublishInserts::font_css()
{
    QFETCH(QString, record);
    QFETCH(QString, css);
    const ordered_json values = loads(record.toStdString());
    QCOMPARE(_font_css(StyleValues(values)), css);
}

void tst_PublishInserts::box_css_data()
{
    QTest::addColumn<QString>("record");
    QTest::addColumn<QString>("css");
    // A padding of 0 is left out while a margin of 0 is written, since a missing margin would
    // leave the browser's own in place.
    QTest::newRow("paddings other than 0, margins present")
        << R"({"padding_top": 3, "padding_left": 0, "margin_top": 0, "margin_bottom": 12})"
        << "padding-top: 3px; margin-top: 0px; margin-bottom: 12px";
    // A width is enough for a border; the line style and colour are filled in.
    QTest::newRow("uniform border with defaults") << R"({"border_width": 2})"
                                                  << "border: 2px solid #cccccc";
    // With separate sides the common width of 5 is ignored, and the three sides without a width of
    // their own get no declaration.
    QTest::newRow("per side, the missing ones none")
        << R"({"border_uniform": false, "border_width": 5, "border_left_width": 1, "border_left_style": "dotted",
               "border_left_color": "#ff0000"})"
        << "border-left: 1px dotted #ff0000";
    QTest::newRow("transparent background left out, alignment and whole line height")
        << R"({"background": "transparent", "text_align": "justify", "line_height": 150.7, "border_radius": 4})"
        << "text-align: justify; line-height: 150%; border-radius: 4px";
    // A width of 0 counts as not given and becomes 50 per cent.
    QTest::newRow("narrow block of the default width") << R"({"full_width": false, "width_value": 0})"
                                                       << "width: 50%";
    // The number 0 is not the value false, so the block keeps its full width and the 30 goes
    // unused.
    QTest::newRow("only false is narrow") << R"({"full_width": 0, "width_value": 30})"
                                          << "";
}

void tst_PublishInserts::box_css()
{
    QFETCH(QString, record);
    QFETCH(QString, css);
    const ordered_json values = loads(record.toStdString());
    QCOMPARE(_box_css(StyleValues(values)), css);
}

void tst_PublishInserts::hostile_values_kept_out_data()
{
    QTest::addColumn<QString>("style");  // a style file's text
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("absent");
    QTest::newRow("colour that ends the rule") << R"({"p": {"color": "red; } body { display: none"}})"
                                               << "[insert:note|note2|Hostile]"
                                               << "display: none";
    QTest::newRow("font name that ends the quotes") << R"({"table": {"font_family": "x', serif; } * { color: red"}})"
                                                    << "[insert:table|tab1|Hostile]"
                                                    << "color: red";
    // Here the whole declaration has to be missing, not just the text after the quote.
    QTest::newRow("box picture that ends the address")
        << R"({"styled_box": {"box": {"bg_image_b64": "AAAA') ; } * { color: red"}}})"
        << "[insert:styled_box|box1|Hostile]"
        << "background-image";
    QTest::newRow("label alignment that is no keyword") << R"({"image": {"label_align": "left; position: fixed"}})"
                                                        << "[insert:image|img1|Hostile]"
                                                        << "position";
}

void tst_PublishInserts::hostile_values_kept_out()
{
    QFETCH(QString, style);
    QFETCH(QString, token);
    QFETCH(QString, absent);
    // Each row overwrites the same file, so the tokens can all name the style Hostile.
    program_.write("program/styles/Hostile.json", style.toUtf8());
    const QString drawing = rendered(token);
    // The item must still be drawn without the bad value; an empty drawing would pass the next
    // check without proving anything.
    QVERIFY(!drawing.isEmpty());
    QVERIFY2(!drawing.contains(absent), qPrintable(drawing));
}

TORVEL_TEST_GUILESS_MAIN(tst_PublishInserts)
#include "tst_publish_inserts.moc"
