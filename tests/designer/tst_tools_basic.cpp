// Objective: the canvas tools behave as a writer expects on the real designer window: creation
// tools snap, pull items out by scale or by span, take the natural size on a plain click, cancel
// on a right release (item gone, its step undone) and hand over to Select; Align lines the
// selection up with a clicked item or page area as one step and ignores empty canvas; Zoom
// ignores small bands; the eyedropper refuses without a selection and recolours with what is
// shown; clipart scales with the drag and falls back to green on a transparent fill; a cancelled
// image dialog leaves nothing to place.
#include "designer_window_fixture.h"

#include "designer/dynamic_text_item.h"
#include "designer/image_item.h"
#include "designer/page_item.h"
#include "designer/svg_item.h"
#include "designer/text_items.h"
#include "designer/tool_creation.h"
#include "designer/tools_basic.h"
#include "designer/designer_settings.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QFile>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// mapFromScene rounds to a whole viewport pixel, so the scene point does not always survive the
// round trip. Tests that compare exact positions map the pixel back with mapToScene instead of
// using the scene point they started from.
QPoint tool_view_point(const CanvasView& canvas, const QPointF& scene_point)
{
    return canvas.mapFromScene(scene_point);
}

// A graphics view gets its mouse input through its viewport, so the event goes there and not to
// the view itself. sendEvent delivers at once: the tool has already reacted when this returns.
// `held` is the button state after the event, so a release passes no held button and a move names
// no changed button.
void send_tool_mouse(CanvasView& canvas, QEvent::Type type, const QPoint& at, Qt::MouseButton button,
                     Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = {})
{
    QMouseEvent event(type, at, canvas.viewport()->mapToGlobal(at), button, held, modifiers);
    QCoreApplication::sendEvent(canvas.viewport(), &event);
}

// A left press at `from`, moves with the button held to `to`, and the release of `release_button`.
void tool_drag(CanvasView& canvas, const QPoint& from, const QPoint& to,
               Qt::MouseButton release_button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
{
    // With a right `release_button` no left release is sent at all: the tool sees a left press,
    // two moves and then a right release, which is the cancelling gesture.
    send_tool_mouse(canvas, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
    send_tool_mouse(canvas, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, modifiers);
    send_tool_mouse(canvas, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, modifiers);
    send_tool_mouse(canvas, QEvent::MouseButtonRelease, to, release_button, Qt::NoButton, modifiers);
}

// Unlike tool_drag with equal points, this sends no move at all between press and release.
void tool_click(CanvasView& canvas, const QPoint& at, Qt::KeyboardModifiers modifiers = {})
{
    send_tool_mouse(canvas, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    send_tool_mouse(canvas, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

// Finds items by C++ type, so subclasses of Item match too. QGraphicsItem is not a QObject, hence
// dynamic_cast. The pointers are borrowed from the scene, and the list may be empty, so callers
// check its size, or use value(0), before they touch an element.
template <typename Item>
QList<Item*> tool_items_of(const QGraphicsScene& scene)
{
    QList<Item*> found;
    for (QGraphicsItem* item : scene.items())
        if (auto* typed = dynamic_cast<Item*>(item))
            found.append(typed);
    return found;
}

QString tool_status_text(const DesignerWindowFixture& f) { return f.window->statusBar()->currentMessage(); }

// A picture file of that size in the folder; its path.
QString write_tool_picture(const QTemporaryDir& dir, const QSize& size)
{
    // RGB32 has no alpha channel, so the picture is opaque throughout. The file name is fixed: a
    // second call with the same folder overwrites the first picture.
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(30, 120, 200));
    const QString path = dir.filePath(QStringLiteral("picture.png"));
    picture.save(path);
    return path;
}

// A square drawing of viewBox 100 by 100, which the designer places at 80 by 80.
QString write_tool_drawing(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("drawing.svg"));
    // The QFile closes and flushes when the function returns, so the drawing is complete on disk
    // before a caller passes the path to a tool. The file name also turns up in the status text
    // that clipart_drag_sets_scale expects.
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 100 100" width="100" height="100">)"
               R"(<rect x="5" y="5" width="90" height="90" fill="#000000"/></svg>)");
    return path;
}

}  // namespace

// Qt Test runs each private slot as a test, apart from its set-up slots and those ending in _data,
// which supply the rows for the slot of the same name. Most tests build their own
// DesignerWindowFixture as a local, so scene, tool and undo stack start afresh for each row.
class tst_ToolsBasic : public QObject {
    Q_OBJECT
private slots:
    // Runs once, before the first test and so before a designer window is built.
    void initTestCase() { use_staged_program_folder(); }
    // Runs before every test and again before every data row. Tests that count prompts or read the
    // first one rely on the record starting empty here.
    void init() { prompts_ = &ScriptedPrompts::install(); }
    void cursor_spot_is_on_the_picture_data();
    void cursor_spot_is_on_the_picture();
    void snap_rounds_half_to_even_data();
    void snap_rounds_half_to_even();
    void text_press_snaps_to_grid();
    void scale_drag_follows_the_smaller_ratio();
    void click_without_drag_gives_natural_size_data();
    void click_without_drag_gives_natural_size();
    void right_release_cancels_creation_data();
    void right_release_cancels_creation();
    void dynamic_text_has_minimum_size_data();
    void dynamic_text_has_minimum_size();
    void image_tool_without_picture_only_returns_to_select_data();
    void image_tool_without_picture_only_returns_to_select();
    void wide_picture_is_scaled_to_import_width();
    void alignment_shift_by_kind_data();
    void alignment_shift_by_kind();
    void align_cursor_is_the_icon_in_green();
    void align_without_change_data();
    void align_without_change();
    void align_left_on_page_data();
    void align_left_on_page();
    void align_keeps_arrangement_as_one_step();
    void zoom_band_must_exceed_five_units_data();
    void zoom_band_must_exceed_five_units();
    void eyedropper_refuses_without_selection();
    void eyedropper_from_a_text_box_picks_the_clicked_item();
    void eyedropper_recolours_data();
    void eyedropper_recolours();
    void clipart_drag_sets_scale_data();
    void clipart_drag_sets_scale();
    void clipart_fill_data();
    void clipart_fill();
    void clipart_without_choice_informs();

private:
    // Not owned: it points at the object that ScriptedPrompts::install returned for the current
    // row.
    ScriptedPrompts* prompts_ = nullptr;
};

// Spots are in the picture's own pixels, counted from its top left corner.
void tst_ToolsBasic::cursor_spot_is_on_the_picture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QPoint>("spot");
    QTest::newRow("select") << "select.png" << QPoint(7, 4);
    QTest::newRow("zoom") << "zoom.png" << QPoint(16, 16);
    QTest::newRow("eyedropper") << "eye.png" << QPoint(2, 28);
    QTest::newRow("text") << "text.png" << QPoint(6, 6);
    QTest::newRow("list") << "list.png" << QPoint(6, 6);
    QTest::newRow("dynamic text") << "dynamic.png" << QPoint(7, 7);
    QTest::newRow("image") << "image.png" << QPoint(5, 5);
}

// The picture ships, is 32 pixels square and draws where the pointer acts.
void tst_ToolsBasic::cursor_spot_is_on_the_picture()
{
    QFETCH(QString, file);
    QFETCH(QPoint, spot);
    const QCursor cursor = tool_cursor(file, spot.x(), spot.y());
    // A cursor built from a pixmap reports this shape, while a stock cursor reports another, so a
    // tool that fell back to a stock shape fails here before its picture is read.
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), spot);
    const QImage picture = cursor.pixmap().toImage();
    QCOMPARE(picture.size(), QSize(32, 32));
    // Partly transparent counts as drawn, so the spot may lie on a smoothed edge of the drawing.
    QVERIFY2(picture.pixelColor(spot).alpha() > 0, "nothing drawn at the pointer's spot");
    QCOMPARE(picture.pixelColor(0, 0).alpha(), 0);  // transparent around the drawing
}

void tst_ToolsBasic::snap_rounds_half_to_even_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("step");
    QTest::addColumn<bool>("snap");
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("expected");
    // Positions are in points, 72 to the inch. 6 mm is 6 * 72 / 25.4 = 17.008 points; 10 / 17.008
    // is 0.59, which rounds to one step, so 10 moves up to 17.008.
    QTest::newRow("6 mm grid") << "mm" << 6.0 << true << 10.0 << 6.0 * 72.0 / 25.4;
    // Exact halves go to the even multiple: 9 / 6 = 1.5 becomes 2 steps, 12 points; 15 / 6 = 2.5
    // also becomes 2 steps; -3 / 6 = -0.5 becomes 0. Ordinary rounding away from zero would give
    // 18 and -6 for the last two.
    QTest::newRow("half up to even") << "pt" << 6.0 << true << 9.0 << 12.0;
    QTest::newRow("half down to even") << "pt" << 6.0 << true << 15.0 << 12.0;
    QTest::newRow("half to zero") << "pt" << 6.0 << true << -3.0 << 0.0;
    // Half an inch is 36 points; 50 / 36 = 1.39 rounds to one step, so the result is 36.
    QTest::newRow("inch grid") << "in" << 0.5 << true << 50.0 << 36.0;
    QTest::newRow("snapping off") << "mm" << 6.0 << false << 10.0 << 10.0;
}

void tst_ToolsBasic::snap_rounds_half_to_even()
{
    QFETCH(QString, unit);
    QFETCH(double, step);
    QFETCH(bool, snap);
    QFETCH(double, x);
    QFETCH(double, expected);
    DesignerWindowFixture f;
    // The grid's unit and step belong to the window and the switch to the canvas. snap_pos is
    // given only the point and the canvas, so all three must be set before the call.
    f.window->grid_unit = unit;
    f.window->grid_step = step;
    f.canvas().toggle_snap(snap);
    // The same value goes in on both axes, so one expected number checks that x and y are snapped
    // alike.
    const QPointF snapped = Tool::snap_pos(QPointF(x, x), f.canvas());
    QCOMPARE(snapped.x(), expected);
    QCOMPARE(snapped.y(), expected);
}

void tst_ToolsBasic::text_press_snaps_to_grid()
{
    DesignerWindowFixture f;
    f.window->grid_unit = QStringLiteral("mm");
    f.window->grid_step = 6.0;
    f.canvas().toggle_snap(true);
    f.canvas().set_tool_by_class(QStringLiteral("TextTool"));
    QCOMPARE(f.canvas().current_tool().name, QStringLiteral("Text"));

    // Scene 10 snaps to the first 6 mm line at 17.0079 points. The pixel rounding in
    // tool_view_point does no harm here, because nearby points snap to the same line; that is why
    // the position can be checked to 1e-9.
    const QPoint press = tool_view_point(f.canvas(), QPointF(10.0, 10.0));
    // Read before the press: the press creates the item, and the check below expects it to get the
    // value that was next at this moment.
    const double top_z = f.window->content_manager->peek_next_z();
    send_tool_mouse(f.canvas(), QEvent::MouseButtonPress, press, Qt::LeftButton, Qt::LeftButton);
    const QList<TextItem*> texts = tool_items_of<TextItem>(f.scene());
    QCOMPARE(texts.size(), 1);
    QVERIFY(qAbs(texts.first()->pos().x() - 17.0078740157) < 1e-9);
    QVERIFY(qAbs(texts.first()->pos().y() - 17.0078740157) < 1e-9);
    QCOMPARE(texts.first()->zValue(), top_z);  // above every content item while dragged out
    send_tool_mouse(f.canvas(), QEvent::MouseButtonRelease, press, Qt::LeftButton, Qt::NoButton);
}

// The item keeps the press point and grows by the tighter of the two directions.
void tst_ToolsBasic::scale_drag_follows_the_smaller_ratio()
{
    DesignerWindowFixture f;
    // Without view scaling one viewport pixel is one scene unit, so the pixel offsets below can be
    // built from the item's natural size.
    f.canvas().resetTransform();
    f.canvas().set_tool_by_class(QStringLiteral("ListTool"));
    const QPoint from = tool_view_point(f.canvas(), QPointF(100, 100));
    send_tool_mouse(f.canvas(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // value(0) yields a null pointer when the press made no list, so the test fails on the next
    // line instead of crashing.
    ListItem* list = tool_items_of<ListItem>(f.scene()).value(0);
    QVERIFY(list);
    // The natural size has to be taken before the first move. The item's transform carries the
    // scale, and boundingRect stays in item coordinates.
    const QSizeF natural = list->boundingRect().size();
    const QPointF press_scene = f.canvas().mapToScene(from);

    // Three times the width but twice the height: the height is the tighter direction, so the
    // scale comes out near 2. int() cuts fractions off the offset, which is why the expected ratio
    // is worked out from the mapped points and not written as 2.
    const QPoint wide = from + QPoint(int(natural.width() * 3), int(natural.height() * 2));
    send_tool_mouse(f.canvas(), QEvent::MouseMove, wide, Qt::NoButton, Qt::LeftButton);
    const double expected = std::min((f.canvas().mapToScene(wide).x() - press_scene.x()) / natural.width(),
                                     (f.canvas().mapToScene(wide).y() - press_scene.y()) / natural.height());
    QCOMPARE(list->transform().m11(), expected);
    QCOMPARE(list->transform().m22(), expected);
    QCOMPARE(list->pos(), press_scene);

    // The width ratio is now negative, -20 over the natural width. The scale stops at 0 instead of
    // mirroring the item.
    send_tool_mouse(f.canvas(), QEvent::MouseMove, from - QPoint(20, 0), Qt::NoButton, Qt::LeftButton);
    QCOMPARE(list->transform().m11(), 0.0);  // left of the press point

    // Back to the same point after a scale of 0. The old scale returns because it is derived from
    // the press point and the pointer, not multiplied onto the previous scale.
    send_tool_mouse(f.canvas(), QEvent::MouseMove, wide, Qt::NoButton, Qt::LeftButton);
    send_tool_mouse(f.canvas(), QEvent::MouseButtonRelease, wide, Qt::LeftButton, Qt::NoButton);
    QCOMPARE(list->transform().m11(), expected);
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(f.scene().selectedItems(), QList<QGraphicsItem*>{list});
    QVERIFY(content_tag(*list).has_value());  // registered with the current content
    // One step for the whole gesture, although three moves changed the scale on the way.
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Add Item"));
}

void tst_ToolsBasic::click_without_drag_gives_natural_size_data()
{
    QTest::addColumn<QString>("tool_class");
    QTest::addColumn<QPoint>("offset");  // where the release is, from the press
    QTest::newRow("text, click") << "TextTool" << QPoint(0, 0);
    QTest::newRow("list, click") << "ListTool" << QPoint(0, 0);
    // Neither direction is positive, so the drag offers no usable scale and the release falls back
    // to natural size, as for a click.
    QTest::newRow("text, dragged up and left") << "TextTool" << QPoint(-40, -30);
    QTest::newRow("image, click") << "ImageTool" << QPoint(0, 0);
    // One negative direction is enough for the same fallback: the drag goes down by 30 but left by
    // 40.
    QTest::newRow("image, dragged left") << "ImageTool" << QPoint(-40, 30);
}

void tst_ToolsBasic::click_without_drag_gives_natural_size()
{
    QFETCH(QString, tool_class);
    QFETCH(QPoint, offset);
    QTemporaryDir dir;
    // The picture must be queued before the tool is chosen, because choosing the image tool is
    // what opens the file dialog.
    if (tool_class == QLatin1String("ImageTool"))
        prompts_->file_names.enqueue(write_tool_picture(dir, QSize(120, 90)));
    DesignerWindowFixture f;
    f.canvas().set_tool_by_class(tool_class);
    // Where the writer can click: a box just placed takes the keys, and the view follows its cursor.
    f.canvas().centerOn(QPointF(200, 200));

    const QPoint from = tool_view_point(f.canvas(), QPointF(200, 200));
    // The click rows take this path too, so they also send two moves that stay on the press point.
    // Those must not leave a scale behind.
    tool_drag(f.canvas(), from, from + offset);
    QCOMPARE(f.scene().selectedItems().size(), 1);
    QGraphicsItem* made = f.scene().selectedItems().first();
    QVERIFY(made->type() == TEXT_ITEM_TYPE || made->type() == LIST_ITEM_TYPE || made->type() == PIXMAP_ITEM_TYPE);
    // While the pointer is left of or above the press point the scale can be 0, as the list test
    // shows. The release has to put the identity back, otherwise the item would stay in the scene
    // with an empty rectangle, which the checks below would catch.
    QVERIFY(made->transform().isIdentity());
    QCOMPARE(made->pos(), f.canvas().mapToScene(from));
    QVERIFY(made->isVisible());
    QVERIFY(!made->sceneBoundingRect().isEmpty());
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(f.undo_stack.count(), 1);
}

void tst_ToolsBasic::right_release_cancels_creation_data()
{
    QTest::addColumn<QString>("tool_class");
    QTest::addColumn<QString>("tool_name");
    QTest::newRow("text") << "TextTool"
                          << "Text";
    QTest::newRow("list") << "ListTool"
                          << "List";
    QTest::newRow("dynamic text") << "DynamicTextTool"
                                  << "Dynamic Text";
    QTest::newRow("image") << "ImageTool"
                           << "Image";
}

void tst_ToolsBasic::right_release_cancels_creation()
{
    QFETCH(QString, tool_class);
    QFETCH(QString, tool_name);
    QTemporaryDir dir;
    if (tool_class == QLatin1String("ImageTool"))
        prompts_->file_names.enqueue(write_tool_picture(dir, QSize(64, 48)));
    DesignerWindowFixture f;
    // A bystander: cancelling must take away the new item and nothing else. add_rect pushes no
    // undo step, so the count of 1 after the press belongs to the tool alone.
    RectItem* kept = f.add_rect(QPointF(600, 600));
    const int items_before = int(f.scene().items().size());
    f.canvas().set_tool_by_class(tool_class);

    const QPoint from = tool_view_point(f.canvas(), QPointF(100, 100));
    send_tool_mouse(f.canvas(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    // The item and its Add step exist from the press on, not from the release, so a cancel has
    // real work to undo.
    QVERIFY(f.scene().items().size() > items_before);
    QCOMPARE(f.undo_stack.count(), 1);
    // tool_drag begins with a second left press at the same point while the first gesture is still
    // open. The item count checked below also proves that this extra press leaves nothing behind.
    tool_drag(f.canvas(), from, from + QPoint(150, 120), Qt::RightButton);

    QCOMPARE(f.scene().items().size(), items_before);
    QVERIFY(f.scene().items().contains(kept));
    // The index is compared and not the count, since an undone step remains on the stack for redo.
    QCOMPARE(f.undo_stack.index(), 0);  // the Add step undone
    // A cancel keeps the tool ready for another try, whereas a finished creation hands over to
    // Select.
    QCOMPARE(f.canvas().current_tool().name, tool_name);
}

void tst_ToolsBasic::dynamic_text_has_minimum_size_data()
{
    QTest::addColumn<QPoint>("drag_by");
    QTest::addColumn<QSizeF>("size");
    QTest::addColumn<QPoint>("corner");  // the box's corner from the press point
    // The minimum is 50 by 30 and applies to each side on its own: in the next row the width of
    // 200 stays and only the height rises from 10 to 30.
    QTest::newRow("10 by 10") << QPoint(10, 10) << QSizeF(50, 30) << QPoint(0, 0);
    QTest::newRow("200 by 10") << QPoint(200, 10) << QSizeF(200, 30) << QPoint(0, 0);
    // Large enough in both directions, so the box spans the drag and its corner is the release
    // point, up and left of the press.
    QTest::newRow("up and left, large enough") << QPoint(-120, -80) << QSizeF(120, 80) << QPoint(-120, -80);
    // A height of 10 is below the minimum. The box gets 120 by 30, but it then starts at the press
    // point and extends right and down from there, not towards the release.
    QTest::newRow("up and left, too low") << QPoint(-120, -10) << QSizeF(120, 30) << QPoint(0, 0);
}

void tst_ToolsBasic::dynamic_text_has_minimum_size()
{
    QFETCH(QPoint, drag_by);
    QFETCH(QSizeF, size);
    QFETCH(QPoint, corner);
    DesignerWindowFixture f;
    // At identity the drag in pixels equals the box size in scene units, which lets the sizes be
    // compared exactly.
    f.canvas().resetTransform();
    f.canvas().set_tool_by_class(QStringLiteral("DynamicTextTool"));
    const QPoint from = tool_view_point(f.canvas(), QPointF(300, 300));
    tool_drag(f.canvas(), from, from + drag_by);

    const QList<DynamicTextItem*> boxes = tool_items_of<DynamicTextItem>(f.scene());
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first()->rect().size(), size);
    QCOMPARE(boxes.first()->pos(), f.canvas().mapToScene(from + corner));
    QVERIFY(content_tag(*boxes.first()).has_value());
    QCOMPARE(f.scene().selectedItems(), QList<QGraphicsItem*>{boxes.first()});
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
}

void tst_ToolsBasic::image_tool_without_picture_only_returns_to_select_data()
{
    QTest::addColumn<QByteArray>("file_bytes");  // empty: the dialog is cancelled
    QTest::addColumn<QStringList>("prompts");
    QTest::newRow("dialog cancelled") << QByteArray() << QStringList{"open file"};
    // The bytes open with the PNG signature but no image data follows, so the file exists and
    // looks like a picture yet cannot be decoded. That brings a warning after the file dialog.
    QTest::newRow("damaged picture") << QByteArray("\x89PNG\r\n\x1a\nnot really")
                                     << QStringList{"open file", "warning"};
}

void tst_ToolsBasic::image_tool_without_picture_only_returns_to_select()
{
    QFETCH(QByteArray, file_bytes);
    QFETCH(QStringList, prompts);
    QTemporaryDir dir;
    QString chosen;
    if (!file_bytes.isEmpty()) {
        chosen = dir.filePath(QStringLiteral("broken.png"));
        // The file object lives in this block only, so it is closed and fully written before the
        // tool opens the path.
        QFile file(chosen);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(file_bytes);
    }
    DesignerWindowFixture f;
    prompts_->file_names.enqueue(chosen);
    // The dialog opens here, on choosing the tool, and not on the first click. Even without a
    // picture the tool becomes current; the gesture below is what sends it back to Select.
    f.canvas().set_tool_by_class(QStringLiteral("ImageTool"));
    QCOMPARE(prompts_->shown.first().title, QStringLiteral("Import Image"));
    QCOMPARE(f.canvas().current_tool().name, QStringLiteral("Image"));
    const int items_before = int(f.scene().items().size());

    tool_drag(f.canvas(), tool_view_point(f.canvas(), QPointF(100, 100)),
              tool_view_point(f.canvas(), QPointF(250, 220)));
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(f.scene().items().size(), items_before);
    QCOMPARE(f.undo_stack.count(), 0);
    // The kinds are compared as one ordered list, so an extra prompt raised by the drag would fail
    // the test as well as a missing one.
    QStringList kinds;
    for (const ShownPrompt& shown : prompts_->shown)
        kinds.append(shown.kind);
    QCOMPARE(kinds, prompts);  // no second dialog
}

void tst_ToolsBasic::wide_picture_is_scaled_to_import_width()
{
    const int limit = get_gallery_max_import_width();
    // Guards the test itself: with a limit of 1000 or more the picture would not be scaled and the
    // size check below would prove nothing.
    QVERIFY(limit < 1000);
    QTemporaryDir dir;
    prompts_->file_names.enqueue(write_tool_picture(dir, QSize(1000, 500)));
    DesignerWindowFixture f;
    f.canvas().set_tool_by_class(QStringLiteral("ImageTool"));
    tool_click(f.canvas(), tool_view_point(f.canvas(), QPointF(50, 50)));

    const QList<PixmapItem*> pictures = tool_items_of<PixmapItem>(f.scene());
    QCOMPARE(pictures.size(), 1);
    // The 2 to 1 shape is kept: a limit of 600, for example, would give 600 by 300. The stored
    // pixmap itself is reduced, not just its display.
    QCOMPARE(pictures.first()->original_pixmap().size(), QSize(limit, limit / 2));
    // The item still names the file the writer chose, although its pixels were scaled.
    QCOMPARE(pictures.first()->pixmap_path, dir.filePath(QStringLiteral("picture.png")));
}

void tst_ToolsBasic::alignment_shift_by_kind_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QPointF>("shift");
    // Reference 100..300 by 50..150; sources 400..460 by 200..300.
    QTest::newRow("left") << "left" << QPointF(-300, 0);
    // Each shift is the reference's edge minus the sources' edge: right is 300 - 460 = -160,
    // bottom is 150 - 300 = -150. The other axis stays at 0.
    QTest::newRow("right") << "right" << QPointF(-160, 0);
    QTest::newRow("top") << "top" << QPointF(0, -150);
    QTest::newRow("bottom") << "bottom" << QPointF(0, -150);
    // Centres are compared: 200 - 430 = -230 across and 100 - 250 = -150 down. Top, bottom and
    // center_v agree because both rectangles are 100 high.
    QTest::newRow("center_h") << "center_h" << QPointF(-230, 0);
    QTest::newRow("center_v") << "center_v" << QPointF(0, -150);
    // A kind that is not known gives no shift at all, so nothing would move.
    QTest::newRow("unknown") << "diagonal" << QPointF(0, 0);
}

void tst_ToolsBasic::alignment_shift_by_kind()
{
    QFETCH(QString, kind);
    QFETCH(QPointF, shift);
    QCOMPARE(alignment_shift(kind, QRectF(100, 50, 200, 100), QRectF(400, 200, 60, 100)), shift);
}

void tst_ToolsBasic::align_cursor_is_the_icon_in_green()
{
    const QCursor cursor = AlignmentTool::alignment_cursor(QStringLiteral("book.svg"));
    QCOMPARE(cursor.shape(), Qt::BitmapCursor);
    QCOMPARE(cursor.hotSpot(), QPoint(16, 16));
    const QImage picture = cursor.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(picture.size(), QSize(32, 32));
    int drawn = 0;
    // Only fully opaque pixels are compared. Smoothed edge pixels are partly transparent, and
    // their colour can be off by rounding after the conversion.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (picture.pixelColor(x, y).alpha() == 255) {
                ++drawn;
                QCOMPARE(picture.pixelColor(x, y), QColor(12, 99, 79));
            }
    // Without this an empty picture would pass, because the loop would have compared no pixel.
    QVERIFY(drawn > 20);
    // A missing icon gives the stock cross cursor, so tests that do not care about the cursor can
    // pass a name that does not exist.
    QCOMPARE(AlignmentTool::alignment_cursor(QStringLiteral("no-such-icon.svg")).shape(), Qt::CrossCursor);
}

void tst_ToolsBasic::align_without_change_data()
{
    QTest::addColumn<bool>("on_source");
    QTest::newRow("on one of the aligned items") << true;
    QTest::newRow("on empty canvas") << false;
}

// A click on an aligned item ends the tool unchanged; one on empty canvas keeps it waiting.
void tst_ToolsBasic::align_without_change()
{
    QFETCH(bool, on_source);
    DesignerWindowFixture f;
    RectItem* first = f.add_rect(QPointF(100, 100));
    RectItem* second = f.add_rect(QPointF(300, 250));
    int done = 0;
    // The canvas takes ownership of the tool. The callback is how the tool reports that it has
    // ended, and it is counted here to show whether and how often that happens.
    f.canvas().set_tool(std::make_unique<AlignmentTool>(
        QStringLiteral("left"), QList<QGraphicsItem*>{first, second}, [&done] { ++done; },
        QStringLiteral("no-such-icon.svg")));
    QCOMPARE(f.canvas().current_tool().name, QStringLiteral("Align"));

    tool_click(f.canvas(), tool_view_point(f.canvas(), on_source ? QPointF(350, 300) : QPointF(900, 900)));
    // Lets the event loop run once in case the tool ends after the click has returned.
    // QTRY_COMPARE would not do here: on empty canvas nothing should change, and it would succeed
    // at once without giving a late change the chance to show.
    QTest::qWait(1);
    QCOMPARE(first->pos(), QPointF(100, 100));
    QCOMPARE(second->pos(), QPointF(300, 250));
    QCOMPARE(f.undo_stack.count(), 0);
    // The callback also runs when the tool ends without moving anything, but not while it is still
    // waiting for a target.
    QCOMPARE(done, on_source ? 1 : 0);
    QCOMPARE(f.canvas().current_tool().name, on_source ? SELECT_TOOL : QStringLiteral("Align"));
}

void tst_ToolsBasic::align_left_on_page_data()
{
    QTest::addColumn<QPointF>("click_at");  // page coordinates
    QTest::addColumn<bool>("to_margin");
    QTest::newRow("inside the margins") << QPointF(150, 300) << true;
    // 20 points from the left lies on the margin strip, since the left margin is checked below to
    // exceed 50. There the page's outer edge is the target, not the margin line.
    QTest::newRow("on the margin strip") << QPointF(20, 300) << false;
}

void tst_ToolsBasic::align_left_on_page()
{
    QFETCH(QPointF, click_at);
    QFETCH(bool, to_margin);
    DesignerWindowFixture f;
    // The scene owns the page once it has been added. The page must be visible to be hit by the
    // click.
    auto* page = new PageItem();
    page->setPos(0, 0);
    f.scene().addItem(page);
    page->setVisible(true);
    RectItem* source = f.add_rect(QPointF(800, 200), QSizeF(60, 40));
    source->setSelected(true);
    // The callback is null here, so the tool has to finish without one.
    f.canvas().set_tool(
        std::make_unique<AlignmentTool>(QStringLiteral("left"), QList<QGraphicsItem*>{source}, nullptr, QString()));
    tool_click(f.canvas(), tool_view_point(f.canvas(), page->mapToScene(click_at)));
    QTRY_COMPARE(f.canvas().current_tool().name, SELECT_TOOL);

    // The margin line lies on the page's paper; the whole page includes its outline.
    const double expected_left = to_margin ? page->mapToScene(page->rect().topLeft()).x() + page->margins.left
                                           : page->sceneBoundingRect().left();
    // 20 mm is 20 * 72 / 25.4 = 56.7 points. The check keeps the two rows apart: with a tiny
    // margin the click at 20 would fall inside it.
    QVERIFY(page->margins.left > 50.0);  // 20 mm
    // The scene bounds are compared rather than pos, because the edge that gets aligned is that of
    // the whole drawn item.
    QVERIFY(qAbs(source->sceneBoundingRect().left() - expected_left) < 1e-9);
    QCOMPARE(source->pos().y(), 200.0);
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.undo_stack.text(0), QStringLiteral("Transform"));
}

// All sources move by one shift; the step undoes them together; the action bar hears at the end,
// and what it selects then stays selected.
void tst_ToolsBasic::align_keeps_arrangement_as_one_step()
{
    DesignerWindowFixture f;
    RectItem* reference = f.add_rect(QPointF(100, 500), QSizeF(200, 80));
    RectItem* first = f.add_rect(QPointF(400, 100), QSizeF(50, 50));
    // The sources end at 150 and 250, so their common bottom is that of the second. Leaving
    // outlines aside, the reference ends at 580 and both move down by 330: the second then touches
    // 580 while the first ends at 480. That is why only the second is compared with the reference.
    RectItem* second = f.add_rect(QPointF(520, 160), QSizeF(30, 90));
    const QPointF gap = second->pos() - first->pos();
    const QList<QGraphicsItem*> sources{first, second};
    f.canvas().set_tool(std::make_unique<AlignmentTool>(
        QStringLiteral("bottom"), sources,
        [&] {
            for (QGraphicsItem* item : sources)
                item->setSelected(true);
        },
        QString()));

    tool_click(f.canvas(), tool_view_point(f.canvas(), QPointF(200, 540)));
    QTRY_COMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(second->pos() - first->pos(), gap);
    QVERIFY(qAbs(second->sceneBoundingRect().bottom() - reference->sceneBoundingRect().bottom()) < 1e-9);
    QCOMPARE(reference->pos(), QPointF(100, 500));
    // The callback selected both sources. Had the hand-over to Select come after it and cleared
    // the selection, or picked the clicked reference, this would fail.
    QCOMPARE(f.scene().selectedItems().size(), 2);
    QVERIFY(!reference->isSelected());

    QCOMPARE(f.undo_stack.count(), 1);
    // A single undo must bring both items back, which shows that the move was not stored as one
    // step per item.
    f.undo_stack.undo();
    QCOMPARE(first->pos(), QPointF(400, 100));
    QCOMPARE(second->pos(), QPointF(520, 160));
}

void tst_ToolsBasic::zoom_band_must_exceed_five_units_data()
{
    QTest::addColumn<QPoint>("band");
    QTest::addColumn<bool>("zooms");
    // Both sides must be over 5: one side of exactly 5 blocks the zoom however long the other is,
    // and 6 by 6 is enough.
    QTest::newRow("5 by 5") << QPoint(5, 5) << false;
    QTest::newRow("5 wide, tall") << QPoint(5, 200) << false;
    QTest::newRow("wide, 5 tall") << QPoint(200, 5) << false;
    QTest::newRow("6 by 6") << QPoint(6, 6) << true;
    // Dragging upwards makes the height negative, and the band still counts by its size.
    QTest::newRow("200 by 100, upwards") << QPoint(200, -100) << true;
}

void tst_ToolsBasic::zoom_band_must_exceed_five_units()
{
    QFETCH(QPoint, band);
    QFETCH(bool, zooms);
    DesignerWindowFixture f;
    // Gives one pixel per scene unit, so the band sizes mean what the rows say, and makes
    // isIdentity a plain test of whether a zoom took place.
    f.canvas().resetTransform();
    f.canvas().set_tool_by_class(QStringLiteral("ZoomTool"));
    const int items_before = int(f.scene().items().size());
    const QPoint from = tool_view_point(f.canvas(), QPointF(200, 200));
    send_tool_mouse(f.canvas(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    send_tool_mouse(f.canvas(), QEvent::MouseMove, from + band, Qt::NoButton, Qt::LeftButton);
    QCOMPARE(f.scene().items().size(), items_before + 1);  // the band shows
    // Must be worked out before the release, because the zoom changes how pixels map to the scene.
    // normalized() turns an upward band into a rectangle with positive height.
    const QRectF wanted = QRectF(f.canvas().mapToScene(from), f.canvas().mapToScene(from + band)).normalized();
    send_tool_mouse(f.canvas(), QEvent::MouseButtonRelease, from + band, Qt::LeftButton, Qt::NoButton);

    QCOMPARE(f.scene().items().size(), items_before);
    QCOMPARE(!f.canvas().transform().isIdentity(), zooms);
    if (zooms) {
        QVERIFY(f.canvas().transform().m11() > 1.0);
        // The view keeps its proportions, so it may show more than the band; the band just has to
        // be wholly inside.
        QVERIFY(f.canvas().mapToScene(f.canvas().viewport()->rect()).boundingRect().contains(wanted));
    }
    QCOMPARE(f.canvas().current_tool().name, QStringLiteral("Zoom"));
}

void tst_ToolsBasic::eyedropper_refuses_without_selection()
{
    DesignerWindowFixture f;
    f.add_rect(QPointF(100, 100));
    // Zoom is chosen first so that a refusal, which leaves the previous tool in place, can be told
    // apart from a fallback to Select.
    f.canvas().set_tool_by_class(QStringLiteral("ZoomTool"));
    f.canvas().set_tool_by_class(QStringLiteral("EyedropperTool"));
    QCOMPARE(f.canvas().current_tool().name, QStringLiteral("Zoom"));
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.first().kind, QStringLiteral("warning"));
    QCOMPARE(prompts_->shown.first().title, QStringLiteral("Eyedropper Tool"));
    QCOMPARE(prompts_->shown.first().text, QStringLiteral("Select something to re-color first."));
}

// The pick ends on Select, which takes the clicked item in place of the recoloured text box; the
// box's selection anchor must survive the scene clearing the selection, whatever order the scene
// walks its selected items in, so the gesture is repeated.
void tst_ToolsBasic::eyedropper_from_a_text_box_picks_the_clicked_item()
{
    for (int round = 0; round < 12; ++round) {
        DesignerWindowFixture f;
        // The eyedropper samples what is shown, so the items are placed around the middle of the
        // visible area and not at fixed scene coordinates that might be scrolled away.
        const QPointF shown_centre = f.canvas().mapToScene(f.canvas().viewport()->rect().center());
        RectItem* sample = f.add_rect(shown_centre - QPointF(60, 60), QSizeF(120, 120));
        sample->set_fill_color(QColor(20, 120, 60));
        auto* text = new TextItem();
        text->setPos(shown_centre - QPointF(300, 0));
        f.scene().addItem(text);
        f.window->content_manager->add_managed_item(text);
        // The click goes through the tool that is current on a new window, so the box gets its
        // selection and its anchor the way a writer would give them, not by a direct setSelected.
        tool_click(f.canvas(), tool_view_point(f.canvas(), text->sceneBoundingRect().center()));
        QVERIFY(text->isSelected());
        QVERIFY(text->anchor());

        f.canvas().set_tool_by_class(QStringLiteral("EyedropperTool"));
        tool_click(f.canvas(), tool_view_point(f.canvas(), shown_centre));
        // The picked colour goes to the text box, which was selected when the click came; only
        // then does the selection pass to the sample, and the box loses its anchor with it.
        QCOMPARE(text->fill_color, QColor(20, 120, 60));
        QCOMPARE(f.scene().selectedItems(), QList<QGraphicsItem*>{sample});
        QVERIFY(!text->anchor());
    }
}

void tst_ToolsBasic::eyedropper_recolours_data()
{
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("outline");
    QTest::addColumn<bool>("inside");  // the click lands on the shown canvas
    QTest::newRow("fill") << Qt::KeyboardModifiers() << false << true;
    QTest::newRow("outline with Shift") << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << true;
    QTest::newRow("outside the shown canvas") << Qt::KeyboardModifiers() << false << false;
}

// The colour comes from the shown canvas, not from an item's record; no undo step. A point
// outside what is shown changes nothing and keeps the eyedropper.
void tst_ToolsBasic::eyedropper_recolours()
{
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, outline);
    QFETCH(bool, inside);
    DesignerWindowFixture f;
    const QPointF shown_centre = f.canvas().mapToScene(f.canvas().viewport()->rect().center());
    RectItem* target = f.add_rect(shown_centre - QPointF(300, 60));
    RectItem* sample = f.add_rect(shown_centre - QPointF(60, 60), QSizeF(120, 120));
    sample->set_fill_color(QColor(200, 40, 90));
    // Both colours are kept, so that a pick can be shown to change one and leave the other alone.
    const QColor fill_before = target->fill_color;
    const QColor outline_before = target->outline_color;
    target->setSelected(true);
    f.canvas().set_tool_by_class(QStringLiteral("EyedropperTool"));
    QCOMPARE(f.canvas().current_tool().name, EYEDROPPER_TOOL);
    QCOMPARE(tool_status_text(f), QStringLiteral("Click to pick fill color; Shift+Click for outline color"));

    // The outside point is left of the viewport and below it, so no shown pixel exists there. The
    // event is sent straight to the viewport and arrives all the same.
    const QPoint at =
        inside ? tool_view_point(f.canvas(), shown_centre) : QPoint(-5, f.canvas().viewport()->height() + 5);
    tool_click(f.canvas(), at, modifiers);
    QCOMPARE(f.undo_stack.count(), 0);
    if (!inside) {
        QCOMPARE(target->fill_color, fill_before);
        QCOMPARE(target->outline_color, outline_before);
        QCOMPARE(tool_status_text(f), QStringLiteral("Invalid pixel sampled"));
        QCOMPARE(f.canvas().current_tool().name, EYEDROPPER_TOOL);
        return;
    }
    const QColor picked(200, 40, 90);
    QCOMPARE(outline ? target->outline_color : target->fill_color, picked);
    QCOMPARE(outline ? target->fill_color : target->outline_color, outline ? fill_before : outline_before);
    // The colour is written with alpha first: ff for opaque, then c8, 28 and 5a for 200, 40 and
    // 90.
    QCOMPARE(tool_status_text(f), QStringLiteral("Applied %1 color: #ffc8285a").arg(outline ? "outline" : "fill"));
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
}

void tst_ToolsBasic::clipart_drag_sets_scale_data()
{
    QTest::addColumn<QPoint>("drag_by");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("shown");
    // The length adds both directions, so (30, -30) is 60 and gives 3.0. In that proportion 4
    // would give 0.2 and 400 would give 20, but the scale is held between 0.5 and 5.0.
    QTest::newRow("length 4") << QPoint(4, 0) << 0.5 << "0.5";
    QTest::newRow("length 60") << QPoint(30, -30) << 3.0 << "3.0";
    QTest::newRow("length 400") << QPoint(-250, 150) << 5.0 << "5.0";
    // A click gives 1.0, not the lower limit of 0.5: without a move the drag length is not used.
    QTest::newRow("click without a move") << QPoint(0, 0) << 1.0 << "1.0";
}

void tst_ToolsBasic::clipart_drag_sets_scale()
{
    QFETCH(QPoint, drag_by);
    QFETCH(double, scale);
    QFETCH(QString, shown);
    QTemporaryDir dir;
    const QString drawing = write_tool_drawing(dir);
    DesignerWindowFixture f;
    f.canvas().resetTransform();
    // The last two arguments are the horizontal and vertical flip, repeated as H and V in the
    // status text below.
    arm_clipart_tool(f.canvas(), drawing, false, false);
    QCOMPARE(f.canvas().current_tool().name, QStringLiteral("Clipart"));
    QCOMPARE(tool_status_text(f), QStringLiteral("Ready to insert 'drawing.svg' (H=False, V=False). Click canvas."));

    const QPoint from = tool_view_point(f.canvas(), QPointF(300, 300));
    send_tool_mouse(f.canvas(), QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    if (!drag_by.isNull())
        send_tool_mouse(f.canvas(), QEvent::MouseMove, from + drag_by, Qt::NoButton, Qt::LeftButton);
    // The preview is already in the scene during the drag, half faded and without an undo step;
    // the step comes with the release.
    const QList<SvgItem*> previews = tool_items_of<SvgItem>(f.scene());
    QCOMPARE(previews.size(), 1);
    QCOMPARE(previews.first()->opacity(), 0.75);
    QCOMPARE(f.undo_stack.count(), 0);  // a preview is no step
    send_tool_mouse(f.canvas(), QEvent::MouseButtonRelease, from + drag_by, Qt::LeftButton, Qt::NoButton);

    // The scene is searched again because the release may replace the preview. One item in total
    // means that no preview is left beside the placed drawing.
    const QList<SvgItem*> placed = tool_items_of<SvgItem>(f.scene());
    QCOMPARE(placed.size(), 1);
    // The scale goes into the item's default size: 80 by 80 at 3.0 gives 240 by 240.
    QCOMPARE(placed.first()->default_size, QSizeF(80, 80) * scale);
    QCOMPARE(placed.first()->opacity(), 1.0);
    QCOMPARE(placed.first()->pos(), f.canvas().mapToScene(from));
    QVERIFY(content_tag(*placed.first()).has_value());
    QCOMPARE(f.scene().selectedItems(), QList<QGraphicsItem*>{placed.first()});
    QCOMPARE(f.undo_stack.count(), 1);
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    // The choice is used up by one placement, so the next clipart has to be picked again.
    QVERIFY(!f.window->selected_clipart_path);
    QCOMPARE(tool_status_text(f), QStringLiteral("Clipart inserted at %1x—drag to resize!").arg(shown));
}

void tst_ToolsBasic::clipart_fill_data()
{
    QTest::addColumn<QColor>("canvas_fill");
    QTest::addColumn<QString>("fill");
    // With alpha 0, or with an invalid colour, the canvas fill would leave nothing to see, so the
    // green takes its place.
    QTest::newRow("fully transparent") << QColor(10, 20, 30, 0) << "#339b3e";
    QTest::newRow("invalid") << QColor() << "#339b3e";
    // Alpha above 0 keeps the colour; name() gives red, green and blue without alpha, so 128 does
    // not appear in the result.
    QTest::newRow("half transparent red") << QColor(255, 0, 0, 128) << "#ff0000";
    QTest::newRow("blue") << QColor(20, 40, 200) << "#1428c8";
}

void tst_ToolsBasic::clipart_fill()
{
    QFETCH(QColor, canvas_fill);
    QFETCH(QString, fill);
    QTemporaryDir dir;
    DesignerWindowFixture f;
    // Set before the tool is armed and clicked, since the drawing takes its colour from the canvas
    // while it is being placed.
    f.canvas().fill_color = canvas_fill;
    arm_clipart_tool(f.canvas(), write_tool_drawing(dir), true, false);
    tool_click(f.canvas(), tool_view_point(f.canvas(), QPointF(200, 200)));
    const QList<SvgItem*> placed = tool_items_of<SvgItem>(f.scene());
    QCOMPARE(placed.size(), 1);
    QCOMPARE(placed.first()->fill_color.name(), fill);
    QVERIFY(placed.first()->flip_h);
    // The file on disk is filled with #000000, so finding the expected colour in the item's SVG
    // text shows that the drawing itself was recoloured and not just the field.
    QVERIFY(placed.first()->current_svg().contains(fill.toLatin1()));
}

void tst_ToolsBasic::clipart_without_choice_informs()
{
    DesignerWindowFixture f;
    // Chosen by class without arm_clipart_tool, so no drawing is set. The tool is accepted all the
    // same, and the click brings the message.
    f.canvas().set_tool_by_class(QStringLiteral("ClipartTool"));
    const int items_before = int(f.scene().items().size());
    tool_click(f.canvas(), tool_view_point(f.canvas(), QPointF(200, 200)));
    // The whole list of titles is compared, so one click must raise exactly one prompt.
    QCOMPARE(prompts_->titles(), QStringList{QStringLiteral("Clipart")});
    QCOMPARE(prompts_->shown.first().text, QStringLiteral("Select an SVG in the Clipart tab first."));
    QCOMPARE(f.canvas().current_tool().name, SELECT_TOOL);
    QCOMPARE(f.scene().items().size(), items_before);
}

// The class with Q_OBJECT is defined in this .cpp, so its generated moc code has to be included
// after it; without that include the class would lack its meta-object and fail to link.
TORVEL_TEST_MAIN(tst_ToolsBasic)
#include "tst_tools_basic.moc"
