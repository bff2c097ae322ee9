// Objective: the designer window's modes show and lock the right items, the default page is added
// once and joins the current layout in either mode, a font file that does not load says so in
// "Font Error", and a font applied to mixed text items takes the first item's size. A drawing tool
// chosen on the palette draws on a layer of the current content that the sidebar shows chosen.
#include "designer_window_fixture.h"

#include "designer/color_panel.h"
#include "designer/dynamic_text_item.h"
#include "designer/frame_item.h"
#include "designer/layout_manager.h"
#include "designer/left_tool_bar.h"
#include "designer/page_item.h"
#include "designer/sidebar_contents_panel.h"
#include "designer/text_items.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Each test builds its own DesignerWindowFixture, so no items, layouts or undo steps pass from one
// test to the next. The only member they share is prompts_, which init() points at a new recorder
// before each test function and each data row.
class tst_DrawMainWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { use_staged_program_folder(); }
    // The font tests check what prompts_->shown holds, so the recorder is installed before the
    // row's window exists and has to start with nothing shown.
    void init() { prompts_ = &ScriptedPrompts::install(); }
    void modes_show_and_lock_data();
    void modes_show_and_lock();
    void default_page_added_once_into_layout_data();
    void default_page_added_once_into_layout();
    void unloadable_font_reports_font_error();
    void applied_font_takes_first_items_size_data();
    void applied_font_takes_first_items_size();
    void sidebar_toggles();
    void removed_layout_takes_its_page_undoably();
    void baking_folds_a_selected_turn_into_geometry();
    void frame_labels_use_the_label_font();
    void a_drawing_tool_chooses_a_layer_first();

private:
    // Borrowed: init() takes the address of the reference that install() returns, and nothing here
    // deletes it.
    ScriptedPrompts* prompts_ = nullptr;
};

void tst_DrawMainWindow::modes_show_and_lock_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<bool>("design_visible");
    QTest::addColumn<bool>("design_selectable");
    QTest::addColumn<bool>("page_visible");
    QTest::addColumn<bool>("page_selectable");
    QTest::addColumn<bool>("page_movable");
    // In layout mode the shape is hidden, so this row's design_selectable value is never compared.
    QTest::newRow("layout hides design items") << LAYOUT_MODE << false << true << true << true << true;
    QTest::newRow("designer freezes pages") << DESIGNER_MODE << true << true << true << false << false;
}

void tst_DrawMainWindow::modes_show_and_lock()
{
    QFETCH(QString, mode);
    DesignerWindowFixture f;
    RectItem* shape = f.add_rect(QPointF(10, 10));
    // The page goes in before any mode switch, so both switches have a design item and a page to
    // act on.
    f.window->add_default_page();
    PageItem* page = f.window->page_item;
    QVERIFY(page);

    // Round trip through the other mode first, so the checks see a switch, not the start state.
    f.window->set_mode(mode == LAYOUT_MODE ? DESIGNER_MODE : LAYOUT_MODE);
    f.window->set_mode(mode);
    QCOMPARE(f.window->mode, mode);
    QTEST(shape->isVisible(), "design_visible");
    // QTEST takes the column's type from the value it is given, so the masked flags have to be
    // cast to bool to match a bool column.
    if (shape->isVisible())
        QTEST(bool(shape->flags() & QGraphicsItem::ItemIsSelectable), "design_selectable");
    QTEST(page->isVisible(), "page_visible");
    QTEST(bool(page->flags() & QGraphicsItem::ItemIsSelectable), "page_selectable");
    QTEST(bool(page->flags() & QGraphicsItem::ItemIsMovable), "page_movable");
    // Neither adding the page nor the two switches may leave an item selected.
    QVERIFY(f.scene().selectedItems().isEmpty());
}

void tst_DrawMainWindow::default_page_added_once_into_layout_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("designer mode") << DESIGNER_MODE;
    QTest::newRow("layout mode") << LAYOUT_MODE;
}

void tst_DrawMainWindow::default_page_added_once_into_layout()
{
    QFETCH(QString, mode);
    DesignerWindowFixture f;
    f.window->set_mode(mode);
    f.window->add_default_page();
    PageItem* page = f.window->page_item;
    QVERIFY(page);
    QCOMPARE(page->name, QStringLiteral("page1"));
    // The page belongs to layout mode even in the row where the window stands in designer mode
    // while it is added.
    QCOMPARE(page->mode, LAYOUT_MODE);
    QCOMPARE(page->sceneBoundingRect().center(), f.scene().sceneRect().center());
    // The current layout refers to the page by the string "page1", the same text as its name,
    // while the content manager's lookup below goes by page->id.
    const LayoutRecord* layout = f.window->layout_manager->current_layout();
    QVERIFY(layout);
    QCOMPARE(layout->items.size(), 1);
    QCOMPARE(layout->items[0].item_id, QStringLiteral("page1"));
    // Pages belong to a layout and not to the layers of a content, so the content manager must not
    // hold this one.
    QVERIFY(!f.window->content_manager->managed_items.contains(page->id));
    // Adding the page and entering it in the layout make one undo step together, so a single undo
    // takes both back.
    QCOMPARE(f.undo_stack.count(), 1);

    // With the flag set, a second call has to keep the same page object and push nothing more on
    // the undo stack.
    f.window->add_default_page_called = true;
    f.window->add_default_page();
    QCOMPARE(f.window->page_item, page);
    QCOMPARE(f.undo_stack.count(), 1);
}

void tst_DrawMainWindow::unloadable_font_reports_font_error()
{
    DesignerWindowFixture f;
    auto* text = new TextItem(QStringLiteral("Hello"));
    f.scene().addItem(text);
    // The text is managed and selected, so a font that did load would have an item to change;
    // without that the unchanged family below would prove nothing.
    f.window->content_manager->add_managed_item(text);
    text->setSelected(true);
    const QString family_before = text->font().family();

    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.ttf"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a font");
    // Closing writes out the buffered bytes, so the window reads ten bytes that are no font and
    // not an empty file.
    file.close();
    f.window->apply_selected_font(broken);

    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown[0].title, QStringLiteral("Font Error"));
    // The prompt names the file alone, without the folder it lies in.
    QCOMPARE(prompts_->shown[0].text, QStringLiteral("Failed to load font: broken.ttf"));
    QCOMPARE(text->font().family(), family_before);
    // The path is optional, and an empty one also counts as different from broken; what matters is
    // that a failed font is not remembered as the last one used.
    QVERIFY(f.window->last_font_path != broken);
}

void tst_DrawMainWindow::applied_font_takes_first_items_size_data()
{
    QTest::addColumn<bool>("dynamic_on_top");
    QTest::addColumn<double>("size");
    // Each row expects both items to end with the size of the upper one: 18 when the dynamic text
    // is on top, 10 when the text box is.
    QTest::newRow("dynamic text of 18 on top") << true << 18.0;
    QTest::newRow("text box of 10 on top") << false << 10.0;
}

void tst_DrawMainWindow::applied_font_takes_first_items_size()
{
    QFETCH(bool, dynamic_on_top);
    QFETCH(double, size);
    DesignerWindowFixture f;
    auto* dynamic = new DynamicTextItem(QRectF(0, 0, 200, 100));
    dynamic->set_font(QStringLiteral("Arial"), 18);
    f.scene().addItem(dynamic);
    // The text box keeps the default z value of 0, so 10 puts the dynamic text above it and -10
    // below it.
    dynamic->setZValue(dynamic_on_top ? 10 : -10);  // the topmost selected item is the first
    auto* text = new TextItem(QStringLiteral("Hello"));
    // font() returns a copy, so the new size counts only after setFont().
    QFont small = text->font();
    small.setPointSize(10);
    text->setFont(small);
    f.scene().addItem(text);
    // The casts give both pointers one type, which the braced list needs. Qt ignores
    // setSelected(true) on an item that is not selectable, so the flag is set first.
    for (QGraphicsItem* item : {static_cast<QGraphicsItem*>(dynamic), static_cast<QGraphicsItem*>(text)}) {
        item->setFlag(QGraphicsItem::ItemIsSelectable);
        item->setSelected(true);
    }

    // A new window already has a last font path. The test applies that very file, since it is
    // known to load, and no prompt may appear.
    QVERIFY2(f.window->last_font_path, "the shipped serif font");
    const QString serif = *f.window->last_font_path;
    f.window->apply_selected_font(serif);
    QVERIFY(prompts_->shown.isEmpty());
    QCOMPARE(dynamic->font_size, size);
    QCOMPARE(text->font().pointSize(), int(size));
    QCOMPARE(text->font().family(), dynamic->font_family);
    QCOMPARE(f.window->get_current_font().family(), dynamic->font_family);
}

void tst_DrawMainWindow::sidebar_toggles()
{
    DesignerWindowFixture f;
    QVERIFY(f.window->sidebar_container->isVisible());
    f.window->toggle_sidebar();
    QVERIFY(!f.window->sidebar_container->isVisible());
    // The argument sets the state instead of flipping it: false on a hidden sidebar leaves it
    // hidden, where a call without an argument would show it again.
    f.window->toggle_sidebar(false);
    QVERIFY(!f.window->sidebar_container->isVisible());
    f.window->toggle_sidebar();
    QVERIFY(f.window->sidebar_container->isVisible());
}

void tst_DrawMainWindow::removed_layout_takes_its_page_undoably()
{
    DesignerWindowFixture f;
    f.window->set_mode(LAYOUT_MODE);
    f.window->layout_manager->add_layout(QStringLiteral("Spare"));
    f.window->layout_manager->mark_layout_used();
    f.window->add_default_page();
    PageItem* page = f.window->page_item;
    // The id is read from the layout that is current once the page is in, because that is the one
    // the page joined.
    const QString spare = *f.window->layout_manager->current_layout_id;
    // Clearing drops the steps of the setup, so the count of 1 below stands for the removal alone.
    f.undo_stack.clear();

    f.window->layout_manager->remove_layout(spare);
    QCOMPARE(f.undo_stack.count(), 1);
    // The page has left the scene but is still read through its pointer, so removing a layout must
    // keep the object alive; undo then puts the same object back.
    QVERIFY(page->scene() != &f.scene());
    f.undo_stack.undo();
    QCOMPARE(page->scene(), &f.scene());
}

void tst_DrawMainWindow::baking_folds_a_selected_turn_into_geometry()
{
    DesignerWindowFixture f;
    RectItem* item = f.add_rect(QPointF(100, 100), QSizeF(80, 40));
    // The scale doubles the width only. Baking moves it into the rectangle, 80 × 2 = 160, and
    // leaves an identity transform behind.
    item->setTransform(QTransform::fromScale(2, 1));
    item->setSelected(true);
    f.window->bake_all_transforms();
    QVERIFY(item->transform().isIdentity());
    QCOMPARE(item->rect().width(), 160.0);
}

void tst_DrawMainWindow::frame_labels_use_the_label_font()
{
    DesignerWindowFixture f;
    QCOMPARE(f.window->nunito_font.family(), QStringLiteral("Nunito Sans"));
    f.window->set_mode(LAYOUT_MODE);
    auto* frame = new FrameItem(QStringLiteral("body"));
    frame->setRect(0, 0, 300, 200);
    f.scene().addItem(frame);
    // The frame is built by hand and not by a drawing tool, so the test makes the call that hands
    // it to the window before its label is updated.
    f.window->on_page_or_frame_created(frame);
    frame->update_label();
    // value(0) gives null on an empty list and the cast passes null on, so a label without text
    // fails at the check below instead of crashing.
    const auto* text = dynamic_cast<const QGraphicsSimpleTextItem*>(frame->label()->childItems().value(0));
    QVERIFY(text);
    QCOMPARE(text->font().family(), QStringLiteral("Nunito Sans"));
}

void tst_DrawMainWindow::a_drawing_tool_chooses_a_layer_first()
{
    DesignerWindowFixture f;
    ContentManager& contents = *f.window->content_manager;
    ContentRecord cover;
    cover.id = QStringLiteral("content_cover");
    cover.name = QStringLiteral("Cover");
    cover.layers = {LayerRecord::full(QStringLiteral("layer_ground"), QStringLiteral("Ground")),
                    LayerRecord::full(QStringLiteral("layer_notes"), QStringLiteral("Notes"))};
    contents.contents.append(cover);
    // The current content changes behind the sidebar's back: it still holds a layer of the old one.
    contents.current_content_id = cover.id;
    ContentsLayersPanel& layers = *f.window->color_panel->contents_panel();
    // These two checks prove the stale state before the click: a layer is chosen in the panel, but
    // the new content does not have it.
    QVERIFY(!layers.selected_layer_id().isEmpty());
    QVERIFY(!cover.has_layer(layers.selected_layer_id()));

    LeftToolBar& palette = *f.window->left_toolbar;
    // The click goes to the button the tool bar made for the action, so the tool is chosen the way
    // a user chooses it.
    auto* text_button =
        qobject_cast<QToolButton*>(palette.widgetForAction(palette.tool_action(QStringLiteral("Text"))));
    QVERIFY(text_button);
    QTest::mouseClick(text_button, Qt::LeftButton);
    QCOMPARE(layers.layers_list()->currentRow(), 0);
    // The row is right at once, but the layer id is waited for, as it may follow only after a turn
    // of the event loop.
    QTRY_COMPARE(layers.selected_layer_id(), QStringLiteral("layer_ground"));

    // Centring brings the scene point (200, 200) into view, so that it maps to a place inside the
    // viewport, the widget that receives a graphics view's mouse events.
    f.canvas().centerOn(QPointF(200, 200));
    QTest::mouseClick(f.canvas().viewport(), Qt::LeftButton, {}, f.canvas().mapFromScene(QPointF(200, 200)));
    // The new text is left selected after the click, which is how the test finds it without
    // knowing its id.
    auto* text = dynamic_cast<TextItem*>(f.scene().selectedItems().value(0));
    QVERIFY(text);
    // The tag must name both the new content and its first layer; a tag from the layer the panel
    // showed before would put the text in the wrong content.
    QCOMPARE(content_tag(*text),
             std::optional(ContentTag{QStringLiteral("content_cover"), QStringLiteral("layer_ground")}));
}

TORVEL_TEST_MAIN(tst_DrawMainWindow)
#include "tst_draw_main_window.moc"
