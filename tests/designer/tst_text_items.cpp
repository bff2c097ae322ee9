// Objective: the designer's text, list and dynamic-text items. Setters clamp and ignore what is
// no number; centred text stays centred as the user types and never wraps; list markers are
// rewritten by line number, stripped by an icon and written again when it goes, and Enter brings
// the next number; icons come only from the list-icons folder, recoloured, from a cache of at most
// 17 renderers; a dynamic text resolves its template against the live project, cuts an overflow
// to a prefix and "…" in red and shows everything again once its box is large enough; every kind
// comes back from its record.
#include "designer/item_registry.h"
#include "designer/list_icons.h"
#include "designer/path_items.h"
#include "designer/text_item_records.h"
#include "designer/dynamic_text_item.h"
#include "designer/outline_record.h"
#include "designer/text_items.h"
#include "model/project.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QSvgRenderer>
#include <QTextBlock>
#include <QtTest>

#include <cmath>
#include <limits>

namespace {

// NaN fails ordered comparisons, so a plain clamp could let it through. The rows that use it
// therefore name a fixed expected value, never NaN itself, which would not compare equal.
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// A full square, so a pixel anywhere inside shows the colour; its stroke is quoted the other way.
const QByteArray DOT_SVG = "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.2\" baseProfile=\"tiny\" "
                           "viewBox=\"0 0 24 24\"><g fill=\"#000000\" stroke='#000000'>"
                           "<rect x=\"0\" y=\"0\" width=\"24\" height=\"24\"/></g></svg>";

// One margin per paragraph in document order, so the index is the line number. The tests read it
// with value(), which gives 0.0 for a line that is not there.
QList<double> left_margins(const QGraphicsTextItem& item)
{
    QList<double> margins;
    for (QTextBlock block = item.document()->begin(); block.isValid(); block = block.next())
        margins.append(block.blockFormat().leftMargin());
    return margins;
}

// Measures only the first laid-out line of a paragraph, which is the whole paragraph only while
// nothing wraps. The text must already have been laid out when this is called.
double line_width(const QTextBlock& block) { return block.layout()->lineAt(0).naturalTextWidth(); }

// Passing the record through its dictionary means the tests see only what survives that form. A
// field that save() sets but to_dict() drops would show up as lost.
DesignerItemRecord saved(const BaseItem& item)
{
    DesignerItemRecord record;
    item.save(record);
    return DesignerItemRecord::from_dict(record.to_dict());  // through the file's form
}

}  // namespace

// Qt Test runs the private slots in order of declaration. A slot with a twin ending in _data runs
// once for each row of it, with init() before and cleanup() after every row.
class tst_TextItems : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup() { program_.reset(); }
    void setters_clamp_data();
    void setters_clamp();
    void centred_text_stays_centred_while_typing();
    void locked_by_mode();
    void edit_mode_takes_the_anchor_out();
    void markers_follow_line_numbers_data();
    void markers_follow_line_numbers();
    void an_icon_strips_the_markers_until_it_goes();
    void enter_brings_the_next_marker_data();
    void enter_brings_the_next_marker();
    void icon_names_stay_inside_the_folder_data();
    void icon_names_stay_inside_the_folder();
    void icons_are_recoloured_and_cached();
    void dynamic_text_shows_nothing_unbound_data();
    void dynamic_text_shows_nothing_unbound();
    void dynamic_text_resolves_in_black_by_default();
    void overflow_is_cut_until_the_box_grows();
    void page_numbers_follow_words_counted_on_the_pool();
    void texts_resolve_in_turns();
    void records_round_trip();

private:
    // Holds the temporary program folder for the length of one test or row. cleanup() destroys it,
    // so no test sees files left by the one before.
    std::unique_ptr<TempProgram> program_;
};

void tst_TextItems::init()
{
    program_ = std::make_unique<TempProgram>();
    program_->write(QStringLiteral("program/icons/list/dot.svg"), DOT_SVG);
    // This file really exists one level above the list folder. A refusal of "../outside" must
    // therefore come from the check of the name and not from a missing file.
    program_->write(QStringLiteral("program/icons/outside.svg"), DOT_SVG);
    // The file is there but is not complete SVG, so it exercises a failed load as opposed to a
    // missing file.
    program_->write(QStringLiteral("program/icons/list/broken.svg"), "<svg");
    // The page number test divides by these 250 words per page, so changing the value changes the
    // page that test expects.
    program_->write(QStringLiteral("program/app_settings.json"), R"({"words_per_page": 250})");
}

void tst_TextItems::setters_clamp_data()
{
    QTest::addColumn<QString>("setter");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored");
    QTest::newRow("line spacing above") << "line" << 10.0 << 4.0;
    QTest::newRow("line spacing below") << "line" << 0.1 << 0.5;
    QTest::newRow("line spacing inside") << "line" << 1.5 << 1.5;
    // The list is new in each row, so 1.0 is the spacing it must still hold after the NaN has been
    // offered.
    QTest::newRow("line spacing not a number") << "line" << NOT_A_NUMBER << 1.0;
    QTest::newRow("letter spacing below") << "char" << 20.0 << 50.0;
    QTest::newRow("letter spacing above") << "char" << 500.0 << 300.0;
    QTest::newRow("letter spacing not a number") << "char" << NOT_A_NUMBER << 100.0;
    QTest::newRow("icon size above") << "icon" << 100.0 << 72.0;
    QTest::newRow("icon size below") << "icon" << 1.0 << 4.0;
    QTest::newRow("icon size not a number") << "icon" << NOT_A_NUMBER << -1.0;  // stays none
}

void tst_TextItems::setters_clamp()
{
    QFETCH(QString, setter);
    QFETCH(double, value);
    QFETCH(double, stored);
    ListItem list;
    if (setter == QLatin1String("line")) {
        list.set_line_spacing(value);
        QCOMPARE(list.line_spacing, stored);
    } else if (setter == QLatin1String("char")) {
        list.set_char_spacing(value);
        QCOMPARE(list.char_spacing, stored);
        QCOMPARE(list.font().letterSpacing(), stored);
    } else {
        list.set_icon_size_pt(value);
        // The size is optional. -1.0 stands for "none" and cannot be mistaken for a stored size,
        // because the clamped range is 4 to 72.
        QCOMPARE(list.icon_size_pt.value_or(-1.0), stored);
    }
}

// Each line sits centred on the widest line, and a new, longer line moves the others.
void tst_TextItems::centred_text_stays_centred_while_typing()
{
    TextItem text(QStringLiteral("a\nmuch longer line"));
    text.set_text_align(Qt::AlignHCenter);
    QCOMPARE(text.text_align, QStringLiteral("center"));
    QTextBlock first = text.document()->begin();
    QTextBlock second = first.next();
    // Centring is done with left margins. If the long line is 100 wide and the short one 10, the
    // short one gets (100 - 10) / 2 = 45 and the long one 0.
    QCOMPARE(left_margins(text).value(0), (line_width(second) - line_width(first)) / 2);
    QCOMPARE(left_margins(text).value(1), 0.0);

    // Editing through a cursor on the document goes round the item's setters, so the item has to
    // notice the change by itself, as it must when a user types.
    QTextCursor cursor(text.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\nthe longest line of all by far, and it never wraps at all"));
    // The second line had margin 0 as the widest one. Its margin rises above 0 only once the
    // longer third line has been taken into account, so this waits for the new formatting before
    // anything is measured.
    QTRY_VERIFY(left_margins(text).value(1) > 0.0);  // formatted on a later turn
    const QTextBlock third = text.document()->lastBlock();
    // A single layout line proves that nothing wrapped, and line_width() below depends on that
    // because it reads only the first one.
    QCOMPARE(third.layout()->lineCount(), 1);
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next())
        QCOMPARE(block.blockFormat().leftMargin(), (line_width(third) - line_width(block)) / 2);

    // An unknown name falls back to left and is stored as "left". The margins must be cleared as
    // well, or the lines would stay shifted.
    text.set_text_align(QStringLiteral("sideways"));
    QCOMPARE(text.text_align, QStringLiteral("left"));
    QCOMPARE(left_margins(text), QList<double>({0.0, 0.0, 0.0}));
}

void tst_TextItems::locked_by_mode()
{
    TextItem text;
    text.set_locked_by_mode(true);
    // The result is zero only if all four flags are off, so one flag left on fails the check.
    QVERIFY(!(text.flags()
              & (QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemIsFocusable
                 | QGraphicsItem::ItemSendsGeometryChanges)));
    QCOMPARE(text.textInteractionFlags(), Qt::NoTextInteraction);
    // With no accepted button, the scene offers a mouse press to the items beneath, so a locked
    // text does not block them.
    QCOMPARE(text.acceptedMouseButtons(), Qt::NoButton);
    QVERIFY(!text.isEnabled());
    text.set_locked_by_mode(false);
    QVERIFY(text.flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(text.flags() & QGraphicsItem::ItemIsFocusable);
    QCOMPARE(text.textInteractionFlags(), Qt::TextEditorInteraction);
    QVERIFY(text.isEnabled());
}

// The only selected box holds an anchor; editing takes it out of the scene and stops drags from
// moving the box; leaving edit mode puts both back.
void tst_TextItems::edit_mode_takes_the_anchor_out()
{
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.show();
    // Focus inside a scene takes effect only while its view is active. Without this wait,
    // setFocus() below might not start editing.
    QVERIFY(QTest::qWaitForWindowActive(&view));
    auto* text = new TextItem;
    // The scene takes ownership of the item here, which is why the test never deletes it.
    scene.addItem(text);
    text->setSelected(true);
    QVERIFY(text->anchor());
    QVERIFY(text->anchor()->isSelected());

    text->setFocus();
    QVERIFY(text->is_editing());
    QVERIFY(!(text->flags() & QGraphicsItem::ItemIsMovable));
    QVERIFY(!text->anchor());
    // items() also counts hidden items and children, so a size of 1 shows that the anchor has left
    // the scene and was not just made invisible.
    QCOMPARE(scene.items().size(), 1);

    text->clearFocus();
    QVERIFY(!text->is_editing());
    QVERIFY(text->flags() & QGraphicsItem::ItemIsMovable);
    QVERIFY(text->anchor());
    QVERIFY(text->anchor()->isVisible());

    text->setSelected(false);
    QVERIFY(!text->anchor());
    QCOMPARE(scene.items().size(), 1);
}

void tst_TextItems::markers_follow_line_numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("rewritten");
    // A blank line gets no marker but still counts, so "b" on the third line becomes "3." and not
    // "2.".
    QTest::newRow("ordered with a blank line") << "a\n\nb"
                                               << "ordered"
                                               << "1. a\n\n3. b";
    QTest::newRow("unordered with a blank line") << "1. a\n\n3. b"
                                                 << "unordered"
                                                 << "• a\n\n• b";
    // Markers of other kinds are recognised and removed before the new ones are written. The old
    // number carries no weight: "12. d" is the fourth line and becomes "4. d".
    QTest::newRow("foreign markers") << "- a\n* b\n▪ c\n12. d"
                                     << "ordered"
                                     << "1. a\n2. b\n3. c\n4. d";
    // Once its marker is stripped the first line is blank, and blank lines get none, so "1. "
    // turns into an empty line while "b" keeps number 2.
    QTest::newRow("a marker alone") << "1. \nb"
                                    << "ordered"
                                    << "\n2. b";
    QTest::newRow("unknown style changes nothing") << "1) a"
                                                   << "roman"
                                                   << "1) a";
}

void tst_TextItems::markers_follow_line_numbers()
{
    QFETCH(QString, text);
    QFETCH(QString, style);
    QFETCH(QString, rewritten);
    ListItem list(text);
    list.set_list_style(style);
    QCOMPARE(list.toPlainText(), rewritten);
    // For the unknown style the list must report "unordered", not the name it was given.
    QCOMPARE(list.list_style, style == QLatin1String("roman") ? QStringLiteral("unordered") : style);
    // A single undo must bring back all lines, so the rewrite has to be grouped into one edit. In
    // the "roman" row nothing was rewritten and the text simply stays as it is.
    list.document()->undo();  // one rewrite is one step of the text's own undo
    QCOMPARE(list.toPlainText(), text);
}

void tst_TextItems::an_icon_strips_the_markers_until_it_goes()
{
    ListItem list(QStringLiteral("1. first\n2. second"));
    list.set_list_style(QStringLiteral("ordered"));
    // Taken before the icon is set, as the base against which the wider rectangle is measured.
    const QRectF without = list.boundingRect();
    list.set_icon_name(QStringLiteral("dot"));
    QCOMPARE(list.toPlainText(), QStringLiteral("first\nsecond"));
    QCOMPARE(list.gutter(), double(list.icon_size_px() + 4));
    // The icons are painted to the left of the text, so the rectangle must grow by the gutter on
    // that side. Painting outside boundingRect() would leave remains on the screen.
    QCOMPARE(list.boundingRect().left(), without.left() - list.gutter());
    // The style is still stored even though nothing is written, and the check after the icon goes
    // relies on that.
    list.set_list_style(QStringLiteral("unordered"));  // no markers while the icon stands
    QCOMPARE(list.toPlainText(), QStringLiteral("first\nsecond"));
    list.set_icon_name(QString());
    QCOMPARE(list.icon_name, std::nullopt);
    // The markers come back in the style chosen while the icon stood, not in the ordered style
    // that was in force when it was set.
    QCOMPARE(list.toPlainText(), QStringLiteral("• first\n• second"));
    QCOMPARE(list.gutter(), 0.0);
}

void tst_TextItems::enter_brings_the_next_marker_data()
{
    QTest::addColumn<QString>("style");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("typed");
    // The new third line gets its marker although nothing follows it yet. This differs from a
    // rewrite by set_list_style(), which leaves blank lines without one.
    QTest::newRow("ordered") << "ordered"
                             << ""
                             << "1. a\n2. b\n3. ";
    QTest::newRow("unordered") << "unordered"
                               << ""
                               << "• a\n• b\n• ";
    // With an icon, Enter must add a bare line, since a marker next to the icon would mark the
    // line twice.
    QTest::newRow("icon") << "ordered"
                          << "dot"
                          << "a\nb\n";
}

void tst_TextItems::enter_brings_the_next_marker()
{
    QFETCH(QString, style);
    QFETCH(QString, icon);
    QFETCH(QString, typed);
    QGraphicsScene scene;
    QGraphicsView view(&scene);
    view.show();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    auto* list = new ListItem(QStringLiteral("a\nb"));
    scene.addItem(list);
    // The style comes first and writes its markers, so in the icon row set_icon_name() has to
    // strip them again before Enter is pressed. An empty icon name leaves them in place.
    list->set_list_style(style);
    list->set_icon_name(icon);
    list->setFocus();
    QTextCursor cursor = list->textCursor();
    cursor.movePosition(QTextCursor::End);
    // textCursor() returns a copy, so moving it does nothing to the item until it is set back.
    // Without this line Enter could split the text somewhere other than at its end.
    list->setTextCursor(cursor);
    // The key goes to the viewport and reaches the list through the view and the scene, which pass
    // it to the item with the focus.
    QTest::keyClick(view.viewport(), Qt::Key_Return);
    QCOMPARE(list->toPlainText(), typed);
}

void tst_TextItems::icon_names_stay_inside_the_folder_data()
{
    QTest::addColumn<QString>("stem");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("bare name") << "dot" << true;
    QTest::newRow("parent folder") << "../outside" << false;
    QTest::newRow("sub folder") << "sub/dot" << false;
    // A backslash separates folders on Windows, so it is refused like a slash, whatever the
    // platform the test runs on.
    QTest::newRow("backslash") << "..\\outside" << false;
    QTest::newRow("absolute") << "/etc/passwd" << false;
    QTest::newRow("dot dot") << ".." << false;
}

void tst_TextItems::icon_names_stay_inside_the_folder()
{
    QFETCH(QString, stem);
    QFETCH(bool, accepted);
    // An empty path is the sign of a refused name. The same rule is then checked at the renderer
    // cache, the setter and load(), since each of them can be given a name.
    QCOMPARE(!list_icon_path(stem).isEmpty(), accepted);
    ListIconRenderers renderers;
    QCOMPARE(renderers.renderer(stem, Qt::red) != nullptr, accepted);

    ListItem set(QStringLiteral("• a"));
    set.set_icon_name(stem);
    QCOMPARE(set.icon_name.has_value(), accepted);

    DesignerItemRecord record = saved(ListItem());
    // The name is put straight into the record, past the setter, because a saved design can hold
    // any string. load() has to apply the same rule and leave the icon unset.
    record.extra["icon_name"] = stem;
    ListItem loaded;
    loaded.load(record);
    QCOMPARE(loaded.icon_name.has_value(), accepted);
}

// Every fill and stroke takes the colour; the cache keeps the newest 17 renderers.
void tst_TextItems::icons_are_recoloured_and_cached()
{
    ListIconRenderers renderers;
    QSvgRenderer* red = renderers.renderer(QStringLiteral("dot"), QColor(200, 10, 20));
    QVERIFY(red);
    QImage image(24, 24, QImage::Format_ARGB32);
    // On a transparent ground the colour read at the centre can only come from the renderer.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    red->render(&painter, QRectF(0, 0, 24, 24));
    painter.end();
    QCOMPARE(image.pixelColor(12, 12), QColor(200, 10, 20));
    // The same name and colour must give the very same pointer, which shows that the second call
    // was served from the cache.
    QCOMPARE(renderers.renderer(QStringLiteral("dot"), QColor(200, 10, 20)), red);
    QVERIFY(!renderers.renderer(QStringLiteral("missing"), Qt::red));
    QVERIFY(!renderers.renderer(QStringLiteral("broken"), Qt::red));
    // Thirty new colours are more than the cache holds, so the older renderers drop out. The
    // pointer "red" must not be used after this loop.
    for (int shade = 0; shade < 30; ++shade)
        renderers.renderer(QStringLiteral("dot"), QColor(shade, 0, 0));
    QCOMPARE(renderers.size(), ListIconRenderers::CAPACITY);

    ListItem list(QStringLiteral("a"));
    list.set_icon_name(QStringLiteral("dot"));
    QImage page(200, 60, QImage::Format_ARGB32);
    page.fill(Qt::white);
    QPainter list_painter(&page);
    // Moves the item's origin to the right, so that the gutter, which lies at negative x, still
    // falls inside the image.
    list_painter.translate(40, 10);
    QStyleOptionGraphicsItem option;
    list.paint(&list_painter, &option, nullptr);
    list_painter.end();
    QCOMPARE(list.cached_renderers(), std::size_t(1));
    // The icon starts 1 pixel into the gutter. With an icon of 12 pixels the gutter is 16 and the
    // centre lies at x = 40 + 1 - 16 + 6 = 31. Its height is the middle of the first paragraph,
    // moved down by the 10 of the painter.
    const QPointF icon_centre =
        QPointF(40 + 1 - list.gutter() + list.icon_size_px() / 2.0, 10)
        + QPointF(0, list.document()->documentLayout()->blockBoundingRect(list.document()->begin()).center().y());
    // No icon colour was set on this list, so the icon takes that of the text.
    QCOMPARE(page.pixelColor(icon_centre.toPoint()), QColor(Qt::black));  // the fill colour
}

void tst_TextItems::dynamic_text_shows_nothing_unbound_data()
{
    QTest::addColumn<bool>("with_project");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("templ");
    // Ids are known only once the project exists, so "scene" is a placeholder that the test
    // replaces with the real id. Each row takes away one thing the text needs and leaves the
    // others in place.
    QTest::newRow("no project") << false << "scene"
                                << "[Scene]";
    QTest::newRow("no binding") << true << ""
                                << "[Scene]";
    QTest::newRow("empty template") << true << "scene"
                                    << "";
    QTest::newRow("an id that is gone") << true << "gone"
                                        << "[Scene]";
}

void tst_TextItems::dynamic_text_shows_nothing_unbound()
{
    QFETCH(bool, with_project);
    QFETCH(QString, id);
    QFETCH(QString, templ);
    Project project;
    const std::shared_ptr<Scene> scene = project.books[0]->acts[0]->chapters[0]->scenes[0];
    DynamicTextItem text;
    text.set_project(&project);
    text.set_template(QStringLiteral("[Scene]"));
    text.set_item_id(scene->id);
    // The text must first show something. An item that had never resolved would pass the checks
    // for emptiness below without having cleared anything.
    QCOMPARE(text.text_item->toPlainText(), scene->name);
    text.set_project(with_project ? &project : nullptr);
    text.set_template(templ);
    text.set_item_id(id == QLatin1String("scene") ? scene->id : id);
    QCOMPARE(text.text_item->toPlainText(), QString());
    QCOMPARE(text.last_full_html(), QString());
}

void tst_TextItems::dynamic_text_resolves_in_black_by_default()
{
    Project project;
    // The ampersand shows whether names are escaped when put into the HTML template: "&amp;" in
    // the markup, a plain "&" in the text shown.
    project.books[0]->name = QStringLiteral("Salt & Iron");
    DynamicTextItem text;
    QCOMPARE(text.fill_color.alpha(), 0);
    text.set_project(&project);
    // "[Hello]" is no known field and resolves to nothing. The space before it remains, hence the
    // trimmed() below.
    text.set_template(QStringLiteral("<b>[BookTitle]</b> [Hello]"));
    text.set_current_obj(project.books[0]);
    QCOMPARE(text.item_id, project.books[0]->id);
    QCOMPARE(text.text_item->toPlainText().trimmed(), QStringLiteral("Salt & Iron"));
    QVERIFY(text.last_full_html().contains(QLatin1String("color:#000000")));
    QVERIFY(text.last_full_html().contains(QLatin1String("Salt &amp; Iron")));
    QTextCursor cursor(text.text_item->document());
    // charFormat() describes the character before the cursor, so the cursor must step over the
    // first one to read its format.
    cursor.movePosition(QTextCursor::NextCharacter);
    QCOMPARE(cursor.charFormat().foreground().color(), QColor(Qt::black));
    QCOMPARE(cursor.charFormat().fontWeight(), int(QFont::Bold));
    text.set_current_obj(OutlineObject());  // no object: the binding is cleared
    QVERIFY(text.item_id.isEmpty());
}

void tst_TextItems::overflow_is_cut_until_the_box_grows()
{
    Project project;
    const std::shared_ptr<Scene> scene = project.books[0]->acts[0]->chapters[0]->scenes[0];
    scene->summary = QStringLiteral("word ").repeated(200).trimmed();
    QGraphicsScene canvas;
    auto* text = new DynamicTextItem(QRectF(0, 0, 120, 40));
    canvas.addItem(text);
    text->set_project(&project);
    text->set_item_id(scene->id);
    text->set_template(QStringLiteral("<i>[SceneSummary]</i>"));
    QVERIFY(text->is_clipped());
    const QString shown = text->text_item->toPlainText();
    QVERIFY(shown.endsWith(QStringLiteral("…")));
    // Without its last character, the "…", the shown text must be an exact start of the summary.
    QVERIFY(scene->summary.startsWith(shown.chopped(1)));
    QVERIFY(shown.size() > 5);
    // Half a pixel above the box height of 40 is allowed for rounding in the layout. The check
    // below uses the same limit from the other side.
    QVERIFY(text->text_item->document()->size().height() <= 40.5);
    QCOMPARE(text->text_item->defaultTextColor(), QColor(Qt::red));
    // One more character would not fit.
    QTextDocument longer;
    longer.setDefaultFont(text->text_item->document()->defaultFont());
    longer.setDocumentMargin(0);
    longer.setTextWidth(120);
    // The shown text is n characters plus "…", so its size is n + 1 and left() takes one character
    // more than was shown. For "word w…" the size is 7, which gives "word wo…". Font, margin and
    // width match the item, so the heights can be compared.
    longer.setPlainText(scene->summary.left(shown.size()) + QStringLiteral("…"));
    QVERIFY(longer.size().height() > 40.5);

    text->setRect(0, 0, 600, 600);
    text->update_content();
    QVERIFY(!text->is_clipped());
    // The full text has to be resolved again from the template, since the document held only the
    // cut one.
    QCOMPARE(text->text_item->toPlainText(), scene->summary);
    QCOMPARE(text->text_item->defaultTextColor(), QColor(Qt::black));
    QTextCursor cursor(text->text_item->document());
    cursor.movePosition(QTextCursor::NextCharacter);
    QVERIFY(cursor.charFormat().fontItalic());
}

// A design on a long book shows its texts at once with the words known so far: the new scene
// texts are counted on the pool, and the pages follow when the counts arrive. A text deleted
// meanwhile is forgotten, and a scene edited meanwhile is counted again from its new text.
void tst_TextItems::page_numbers_follow_words_counted_on_the_pool()
{
    const auto words = [](int count) {
        return QStringLiteral("<p>") + QStringLiteral("word ").repeated(count).trimmed() + QStringLiteral("</p>");
    };
    Project project;
    const std::shared_ptr<Chapter>& chapter = project.books[0]->acts[0]->chapters[0];
    for (int i = 0; i < 40; ++i) {  // 100,000 characters: more than are counted at once
        auto scene = std::make_shared<Scene>(QStringLiteral("Scene %1").arg(i));
        scene->book_versions[1] = words(500);
        // The scenes are added after the one a new project already has. That one stays first and
        // takes part in the page count below.
        chapter->scenes.append(scene);
    }
    QGraphicsScene canvas;
    auto* page = new DynamicTextItem(QRectF(0, 0, 100, 20));
    auto* gone = new DynamicTextItem(QRectF(0, 0, 100, 20));
    for (DynamicTextItem* text : {page, gone}) {
        canvas.addItem(text);
        // The fields are set directly and not through setters, so that update_all() is what
        // resolves both texts, in a single call.
        text->templ = QStringLiteral("[Page0]");
        text->item_id = chapter->scenes.last()->id;
        text->project = &project;
    }
    DynamicTextItem::update_all({page, gone});
    QVERIFY(SceneWordCounter::instance().counting());
    QVERIFY(page->awaiting_words());
    // The page is the words before the scene, divided by 250, plus 1. With no words counted it is
    // 0 / 250 + 1 = 1.
    QCOMPARE(page->text_item->toPlainText(), QStringLiteral("1"));  // no words known yet
    // Deleted while the count is still running, so the arriving words must not be handed to this
    // item.
    delete gone;
    // Changes a scene while counting is under way, so a count of its old text must not be kept.
    // Without its 1000 new words the page would be 19500 / 250 + 1 = 79.
    chapter->scenes.first()->book_versions[1] = words(1000);

    // The wait runs the event loop, which the counts need in order to arrive.
    QTRY_VERIFY(!page->awaiting_words());
    QVERIFY(!SceneWordCounter::instance().counting());
    // Before the last scene stand the first with 1000 words and 39 with 500 each: 20500 / 250 + 1
    // = 83. The words of the last scene itself do not count.
    QCOMPARE(page->text_item->toPlainText(), QString::number((1000 + 39 * 500) / 250 + 1));
    // The words are remembered: the next record counts nothing.
    DynamicTextItem::update_all({page});
    QVERIFY(!SceneWordCounter::instance().counting());
    QVERIFY(!page->awaiting_words());
}

// Texts resolved a few per turn show what they show when resolved at once; one deleted before its
// turn is skipped.
void tst_TextItems::texts_resolve_in_turns()
{
    Project project;
    const std::shared_ptr<Scene> scene = project.books[0]->acts[0]->chapters[0]->scenes[0];
    scene->summary = QStringLiteral("Salt & iron");
    QGraphicsScene canvas;
    QList<DynamicTextItem*> texts;
    for (int i = 0; i < 1000; ++i) {
        auto* text = new DynamicTextItem(QRectF(0, 0, 200, 40));
        canvas.addItem(text);
        text->project = &project;
        text->item_id = scene->id;
        // Each text carries its own number, so one that was skipped or given another's content
        // would be found at the end.
        text->templ = QStringLiteral("[SceneSummary] %1").arg(i);
        texts.append(text);
    }
    DynamicTextItem::update_all_in_turns(texts);
    QVERIFY(DynamicTextItem::resolving());  // a thousand texts take more than one turn
    // The last text has not had its turn yet, so it can be deleted while it is still waiting.
    QVERIFY(texts.last()->text_item->toPlainText().isEmpty());
    // takeLast() also removes the pointer from the list, so the final loop checks the remaining
    // 999 and never touches the deleted one.
    delete texts.takeLast();
    QTRY_VERIFY(!DynamicTextItem::resolving());
    for (int i = 0; i < int(texts.size()); ++i)
        QCOMPARE(texts[i]->text_item->toPlainText(), QStringLiteral("Salt & iron %1").arg(i));
}

void tst_TextItems::records_round_trip()
{
    Project project;
    const QString chapter_id = project.books[0]->acts[0]->chapters[0]->id;

    TextItem text(QStringLiteral("Hello\nthere"));
    text.set_text_align(QStringLiteral("right"));
    text.set_line_spacing(2.0);
    text.set_char_spacing(120);
    text.set_fill_color(QColor(10, 20, 30));
    text.setZValue(3);
    // build_item() has to pick the class from the record alone. The cast gives null if it picked
    // another, and the check after it stops the test before the pointer is used.
    std::unique_ptr<BaseItem> text_copy = build_item(saved(text));
    auto* loaded_text = dynamic_cast<TextItem*>(text_copy.get());
    QVERIFY(loaded_text);
    QCOMPARE(loaded_text->toPlainText(), text.toPlainText());
    QCOMPARE(loaded_text->text_align, QStringLiteral("right"));
    QCOMPARE(loaded_text->line_spacing, 2.0);
    QCOMPARE(loaded_text->char_spacing, 120.0);
    QCOMPARE(loaded_text->name, text.name);
    QCOMPARE(loaded_text->defaultTextColor(), QColor(10, 20, 30));

    ListItem list(QStringLiteral("a\nb"));
    list.set_list_style(QStringLiteral("ordered"));
    list.set_icon_name(QStringLiteral("dot"));
    list.set_icon_size_pt(9);
    list.set_icon_color(QColor(1, 2, 3));
    QFont font(QStringLiteral("Serif"));
    font.setPointSizeF(17);
    list.setFont(font);
    std::unique_ptr<BaseItem> list_copy = build_item(saved(list));
    auto* loaded_list = dynamic_cast<ListItem*>(list_copy.get());
    QVERIFY(loaded_list);
    QCOMPARE(loaded_list->record_type(), QStringLiteral("ListItem"));
    QCOMPARE(loaded_list->list_style, QStringLiteral("ordered"));
    QCOMPARE(loaded_list->icon_name, std::optional<QString>(QStringLiteral("dot")));
    QCOMPARE(loaded_list->icon_size_pt, std::optional<double>(9));
    QCOMPARE(loaded_list->icon_color, std::optional<QColor>(QColor(1, 2, 3)));
    QCOMPARE(loaded_list->font().pointSizeF(), 17.0);

    // The record is valid except for a string and a null where numbers belong. Because the saved
    // text had 2.0 and 120, the defaults expected below cannot have come from it.
    DesignerItemRecord bad_numbers = saved(text);
    bad_numbers.extra["line_spacing"] = "wide";
    bad_numbers.extra["char_spacing"] = nullptr;
    TextItem defaults;
    defaults.load(bad_numbers);
    QCOMPARE(defaults.line_spacing, 1.0);
    QCOMPARE(defaults.char_spacing, 100.0);

    // The rectangle starts away from the origin, so a position that forgets the box's own corner
    // fails at the end.
    DynamicTextItem dynamic(QRectF(5, 6, 300, 80));
    dynamic.set_project(&project);
    dynamic.set_font(QStringLiteral("Serif"), 14);
    dynamic.set_h_align(QStringLiteral("center"));
    dynamic.set_v_align(QStringLiteral("bottom"));
    dynamic.set_show_border(false);
    dynamic.set_template(QStringLiteral("[Chapter]"));
    dynamic.set_item_id(chapter_id);
    const DesignerItemRecord record = saved(dynamic);
    QVERIFY(record.extra.contains("last_html"));
    std::unique_ptr<BaseItem> dynamic_copy = build_item(record);
    auto* loaded_dynamic = dynamic_cast<DynamicTextItem*>(dynamic_copy.get());
    QVERIFY(loaded_dynamic);
    QCOMPARE(loaded_dynamic->rect(), QRectF(5, 6, 300, 80));
    QCOMPARE(loaded_dynamic->templ, QStringLiteral("[Chapter]"));
    QCOMPARE(loaded_dynamic->item_id, chapter_id);
    QCOMPARE(loaded_dynamic->font_size, 14.0);
    QCOMPARE(loaded_dynamic->h_align, QStringLiteral("center"));
    QCOMPARE(loaded_dynamic->v_align, QStringLiteral("bottom"));
    QCOMPARE(loaded_dynamic->pen().style(), Qt::NoPen);
    QCOMPARE(loaded_dynamic->text_item->toPlainText(), QString());  // no project until bound
    // Binding the project is enough to resolve the template; no separate update is called.
    loaded_dynamic->set_project(&project);
    QCOMPARE(loaded_dynamic->text_item->toPlainText().trimmed(), project.books[0]->acts[0]->chapters[0]->name);
    // The height the text leaves free in the box. With a document 22 high it is 58, and the text
    // sits at y = 6 + 58 = 64. Its x stays at 5 although the text is centred, so the centring does
    // not move the item.
    const double free = 80 - loaded_dynamic->text_item->document()->size().height();
    QCOMPARE(loaded_dynamic->text_item->pos(), QPointF(5, 6 + free));  // at the bottom
}

TORVEL_TEST_MAIN(tst_TextItems)
#include "tst_text_items.moc"
