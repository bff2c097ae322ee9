// The designer sidebar on a real designer window: the drawing values new items take, the sections
// shown per selection, the undo steps of the look, the staged picture adjustments, the dynamic-text
// group, the "Content Settings" record and the grid controls.
#include "designer/color_panel.h"
#include "designer/color_picker.h"
#include "designer/dynamic_text_item.h"
#include "designer/image_item.h"
#include "designer/layout_manager.h"
#include "designer/layout_records.h"
#include "designer/page_item.h"
#include "designer/paste_safe_widgets.h"
#include "designer/path_items.h"
#include "designer/sidebar_content_settings.h"
#include "designer/sidebar_design_sections.h"
#include "designer/svg_item.h"
#include "designer/text_items.h"
#include "designer_window_fixture.h"
#include "model/project.h"
#include "support/manual_clock.h"
#include "support/test_main.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QAbstractButton>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// The picture is opaque, with red rising along x, green rising along y and blue fixed at 90, so
// neighbouring pixels differ in hue and saturation. The divisions are whole-number ones: in a 40
// by 30 picture, pixel (20, 15) gets red 20 * 255 / 40 = 127 and green 15 * 255 / 30 = 127. An
// empty size never divides, because the loops do not run.
QImage sample_picture(const QSize& size)
{
    QImage image(size, QImage::Format_ARGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgba(x * 255 / size.width(), y * 255 / size.height(), 90, 255));
    return image;
}

// The stroke comes back without a scene, so the caller owns it until add() hands it over. The raw
// points go in before apply_smoothing(), which takes no arguments and has to find them in the
// item.
PathItem* freehand_stroke()
{
    auto* stroke = new PathItem;
    stroke->raw_points = {{0, 0}, {10, 4}, {20, 0}, {30, 6}, {40, 0}};
    stroke->apply_smoothing();
    return stroke;
}

}  // namespace

// Qt Test runs the private slots as tests and calls init() and cleanup() around each one, and
// around each row of a data-driven one. A slot ending in _data supplies the rows for the slot of
// the same name. Helpers stay out of the slots section, or they would be run as tests too.
class tst_ColorPanel : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void a_new_shape_takes_the_colours_of_the_last_item_selected_alone();
    void sections_follow_the_selection_data();
    void sections_follow_the_selection();
    void going_from_a_text_box_to_a_shape_and_back();
    void a_colour_change_is_one_undo_step();
    void a_colour_drag_and_a_typed_code_are_one_step_each();
    void thickness_reads_the_slider_in_hundredths_data();
    void thickness_reads_the_slider_in_hundredths();
    void text_options_edit_the_selected_list();
    void hue_drags_are_applied_once_per_pause_and_sharpen_later();
    void selecting_another_item_applies_the_staged_values_first();
    void the_template_is_applied_after_half_a_second_as_one_step();
    void a_waiting_template_goes_to_the_boxes_it_was_typed_for();
    void a_size_gesture_is_one_undo_step_data();
    void a_size_gesture_is_one_undo_step();
    void text_colour_field_data();
    void text_colour_field();
    void switching_type_keeps_only_the_chosen_values();
    void filling_from_a_layout_never_writes();
    void estimate_hints_data();
    void estimate_hints();
    void the_layout_tab_holds_layout_mode_data();
    void the_layout_tab_holds_layout_mode();
    void the_sidebar_fits_a_768_pixel_screen();
    void grid_unit_resets_the_step_data();
    void grid_unit_resets_the_step();

private:
    // Returns the item under its own type, so a test can go on calling set_template() or
    // image_adjustments() without a cast. The scene owns the item from addItem() on. Tests that
    // count undo steps from zero rely on this adding none.
    template <typename Item>
    Item* add(Item* item)
    {
        fixture_->scene().addItem(item);
        fixture_->window->content_manager->add_managed_item(item);
        return item;
    }
    void select_only(const QList<QGraphicsItem*>& items);
    // The reference belongs to the current window and must not be kept past cleanup().
    ColorPanel& panel() const { return *fixture_->window->color_panel; }
    QString top_step() const;

    // Set again by init() for every test and row. cleanup() uninstalls the clock, so use this only
    // inside a test body.
    ManualClock* clock_ = nullptr;
    Project project_;  // outlives every window, whose boxes it binds
    // Declared after project_, so it is destroyed first even if cleanup() did not reset it.
    std::unique_ptr<DesignerWindowFixture> fixture_;
};

// A new window for every test and every row means that no selection, undo step or layout carries
// over. project_ is the exception: it lives as long as the test object, so a test that uses it
// sets the values it needs itself.
void tst_ColorPanel::init()
{
    fixture_ = std::make_unique<DesignerWindowFixture>();
    clock_ = &ManualClock::install();
}

void tst_ColorPanel::cleanup()
{
    // The window goes while the manual clock is still installed, so whatever it does with time
    // while closing meets the same clock as the test did.
    fixture_.reset();
    install_clock(nullptr);
}

void tst_ColorPanel::select_only(const QList<QGraphicsItem*>& items)
{
    // Clearing first makes the selection exactly the given list. The scene reports each change on
    // its own, so selecting {red, blue} passes through "nothing" and "red alone" before both are
    // selected. An empty list just clears.
    fixture_->scene().clearSelection();
    for (QGraphicsItem* item : items)
        item->setSelected(true);
}

QString tst_ColorPanel::top_step() const
{
    const QUndoStack& stack = fixture_->undo_stack;
    // index() counts the steps now in effect, so the last one done sits at index() - 1: with two
    // steps done, that is text(1). After an undo this names the step below, and with nothing done
    // it is empty.
    return stack.index() > 0 ? stack.text(stack.index() - 1) : QString();
}

void tst_ColorPanel::a_new_shape_takes_the_colours_of_the_last_item_selected_alone()
{
    // The look is set straight on the item, not through the panel, which is why the history can
    // still be expected to be empty at the end.
    RectItem* red = fixture_->add_rect({0, 0});
    red->set_fill_color(Qt::red);
    red->set_outline_color(Qt::darkRed);
    red->set_outline_width(5.0);
    red->set_outline_style(Qt::DashLine);
    // Blue has to differ from red: if selecting the pair loaded its values, the canvas could end
    // up with blue as its fill.
    RectItem* blue = fixture_->add_rect({200, 0});
    blue->set_fill_color(Qt::blue);

    select_only({red});
    select_only({red, blue});  // two together load nothing
    fixture_->scene().clearSelection();

    const CanvasView& canvas = fixture_->canvas();
    QCOMPARE(canvas.fill_color, QColor(Qt::red));
    QCOMPARE(canvas.outline_color, QColor(Qt::darkRed));
    QCOMPARE(canvas.outline_width, 5.0);
    QCOMPARE(canvas.outline_style, Qt::DashLine);
    // The slider counts in hundredths, so the width of 5.0 reads as 500.
    QCOMPARE(panel().thickness_slider()->value(), 500);
    QVERIFY(panel().style_button(Qt::DashLine)->isChecked());
    QCOMPARE(panel().picker()->get_color(), QColor(Qt::red));
    QCOMPARE(fixture_->undo_stack.count(), 0);  // loading the values changes no item
}

void tst_ColorPanel::sections_follow_the_selection_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QStringList>("shown");
    // The three sections that most rows share. A row may list its titles in any order, since the
    // test sorts them into tab order before comparing.
    const QStringList look{"Colour", "Outline Thickness:", "Outline Style:"};
    QTest::newRow("nothing") << "" << QStringList{};
    QTest::newRow("one picture") << "picture" << QStringList{"Image Adjustments"};
    // A dynamic text alone swaps the look sections for its own group, while two of them get the
    // look sections and no group.
    QTest::newRow("one dynamic text") << "dynamic" << QStringList{"Dynamic Text"};
    QTest::newRow("two dynamic texts") << "dynamic,dynamic" << look;
    QTest::newRow("one text box") << "text" << look + QStringList{"Text Options"};
    QTest::newRow("one list") << "list" << look + QStringList{"Text Options"};
    QTest::newRow("one clipart") << "clipart" << look + QStringList{"Dash"};
    QTest::newRow("one rectangle") << "rect" << look;
    QTest::newRow("two rectangles") << "rect,rect" << look;
    QTest::newRow("a freehand stroke") << "stroke" << look + QStringList{"Path Smoothness:"};
    // A picture alone hides the look sections, but together with a stroke they appear, and the
    // picture's own adjustments go.
    QTest::newRow("a picture and a stroke") << "picture,stroke" << look + QStringList{"Path Smoothness:"};
}

void tst_ColorPanel::sections_follow_the_selection()
{
    QFETCH(QString, selection);
    QFETCH(QStringList, shown);
    QList<QGraphicsItem*> items;
    // Skipping empty parts matters for the "nothing" row: splitting "" would otherwise give one
    // empty kind, which would end in the last branch and add a rectangle.
    for (const QString& kind : selection.split(u',', Qt::SkipEmptyParts)) {
        // Every branch sets the item, and a kind not named here becomes a rectangle. Rectangles
        // are spaced by their place in the list, so the second one of "rect,rect" stands at x =
        // 150.
        QGraphicsItem* item = nullptr;
        if (kind == "picture")
            item = add(new PixmapItem(sample_picture({40, 30})));
        else if (kind == "dynamic")
            item = add(new DynamicTextItem);
        else if (kind == "text")
            item = add(new TextItem(QStringLiteral("Harbour")));
        else if (kind == "list")
            item = add(new ListItem);
        else if (kind == "clipart")
            item = add(new SvgItem);
        else if (kind == "stroke")
            item = add(freehand_stroke());
        else
            item = fixture_->add_rect({items.size() * 150.0, 0});
        items.append(item);
    }
    select_only(items);

    // The organising panels add their own sections where they are built.
    if (panel().section("Set Layer:") && !items.isEmpty())
        shown.append("Set Layer:");
    // This section belongs to an empty selection and "Set Layer:" to a filled one, so at most one
    // of the two is expected. Neither is expected when the panel has no such section.
    if (panel().section("Content and Layers") && items.isEmpty())
        shown.prepend("Content and Layers");
    // Rebuilds the row's titles in the order of the tab, because shown_sections() is compared as
    // an ordered list. A title missing from in_tab_order would silently drop out of the
    // expectation, so a new section has to be added there as well.
    QStringList expected;
    const QStringList in_tab_order{
        "Content and Layers", "Colour",       "Outline Thickness:", "Outline Style:", "Dash", "Path Smoothness:",
        "Image Adjustments",  "Text Options", "Dynamic Text",       "Set Layer:"};
    for (const QString& title : in_tab_order)
        if (shown.contains(title))
            expected.append(title);
    QCOMPARE(panel().shown_sections(), expected);
    // isHidden() reads the row's own flag, whereas isVisible() would also depend on its parents
    // being shown. The row may show only for a single list, not for a plain text box.
    QCOMPARE(panel().text_section()->list_row()->isHidden(), selection != "list");
}

// The box's selection anchor is among the items the scene deselects after the box itself.
void tst_ColorPanel::going_from_a_text_box_to_a_shape_and_back()
{
    RectItem* rect = fixture_->add_rect({0, 0});
    auto* text = add(new TextItem(QStringLiteral("Harbour")));
    // Each round switches both ways between the same two items, so the section has to go and come
    // back every time and not just on the first switch.
    for (int round = 0; round < 20; ++round) {
        select_only({text});
        QCOMPARE(panel().shown_sections().contains("Text Options"), true);
        select_only({rect});
        QCOMPARE(panel().shown_sections().contains("Text Options"), false);
    }
    // The comparison is with the whole selection, so a child of the text box left selected would
    // fail it as well.
    QCOMPARE(fixture_->scene().selectedItems(), QList<QGraphicsItem*>{rect});
}

void tst_ColorPanel::a_colour_change_is_one_undo_step()
{
    RectItem* first = fixture_->add_rect({0, 0});
    RectItem* second = fixture_->add_rect({200, 0});
    select_only({first, second});
    // One colour reaches both shapes, yet the history may grow by a single step, so one undo takes
    // it back from both.
    panel().picker()->update_from_color(QColor(0x12, 0x34, 0x56));
    QCOMPARE(first->fill_color, QColor(0x12, 0x34, 0x56));
    QCOMPARE(second->fill_color, QColor(0x12, 0x34, 0x56));
    QCOMPARE(fixture_->undo_stack.count(), 1);
    QCOMPARE(top_step(), QStringLiteral("Change Fill Color"));

    // The outline side edits the outline.
    panel().picker()->preview()->side_clicked(QStringLiteral("right"));
    QCOMPARE(panel().active_color_mode, QStringLiteral("outline"));
    panel().picker()->update_from_color(Qt::green);
    QCOMPARE(first->outline_color, QColor(Qt::green));
    QCOMPARE(top_step(), QStringLiteral("Change Outline Color"));

    fixture_->undo_stack.undo();
    fixture_->undo_stack.undo();
    // Two undos take back the outline first and then the fill. These are the colours a new
    // rectangle starts with, and one is checked on each shape, so both must have been restored.
    QCOMPARE(first->fill_color, QColor(0xe6, 0xe6, 0xe6));
    QCOMPARE(second->outline_color, QColor(0x8b, 0x8b, 0x8b));
}

// The history keeps few steps: one per reported colour would push the shape's own creation out of
// reach. After an undo the picker shows the colour the shape has again.
void tst_ColorPanel::a_colour_drag_and_a_typed_code_are_one_step_each()
{
    RectItem* rect = fixture_->add_rect({0, 0});
    select_only({rect});
    // Kept as the colour that the second undo has to bring back.
    const QColor first = rect->fill_color;
    ColorPicker& picker = *panel().picker();
    ColorSquare* square = picker.square();
    QTest::mousePress(square, Qt::LeftButton, {}, QPoint(20, 30));
    // Eighteen moves, from x = 30 to x = 200, make one drag. The height follows as 30 + x / 4, so
    // the last move lands on (200, 80), where the button is released.
    for (int x = 30; x <= 200; x += 10) {
        const QPoint at(x, 30 + x / 4);
        // A move is caused by no button, hence NoButton, but it reports the left one as held, as
        // it would in a real drag.
        QMouseEvent move(QEvent::MouseMove, at, square->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(square, &move);
    }
    QTest::mouseRelease(square, Qt::LeftButton, {}, QPoint(200, 80));
    const QColor dragged = rect->fill_color;
    // The rgba values are compared because QColor's own comparison also looks at how a colour is
    // stored: the same red held as HSV and as RGB would count as different.
    QVERIFY(dragged.rgba() != first.rgba());
    QCOMPARE(fixture_->undo_stack.count(), 1);

    QLineEdit* hex = picker.hex_field();
    QTest::mouseClick(hex, Qt::LeftButton);
    hex->selectAll();
    // Every key is an edit of its own and passes through unfinished codes such as "#00C", yet the
    // whole code may add only one step.
    QTest::keyClicks(hex, QStringLiteral("#00C0FF"));
    QCOMPARE(rect->fill_color.rgba(), QColor(0x00, 0xc0, 0xff).rgba());
    QCOMPARE(fixture_->undo_stack.count(), 2);
    QCOMPARE(top_step(), QStringLiteral("Change Fill Color"));

    // The hex field has its own text undo on Ctrl+Z, so the focus moves to the canvas before the
    // shortcut is used.
    fixture_->canvas().setFocus();
    QTest::keyClick(&fixture_->canvas(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rect->fill_color.rgba(), dragged.rgba());
    // An undo changes the shape, not the picker, so the picker, its hex field and its preview all
    // have to be brought back into line with the shape.
    QCOMPARE(picker.get_color().rgba(), dragged.rgba());
    QCOMPARE(hex->text(), rgb_alpha_hex(dragged));
    QTest::keyClick(&fixture_->canvas(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rect->fill_color.rgba(), first.rgba());
    QCOMPARE(picker.get_color().rgba(), first.rgba());
    QCOMPARE(picker.preview()->fill_color().rgba(), first.rgba());
    // The redo goes one step up from the first colour, so it brings back the dragged colour and
    // not the typed one.
    QTest::keyClick(&fixture_->canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(picker.get_color().rgba(), dragged.rgba());
}

void tst_ColorPanel::thickness_reads_the_slider_in_hundredths_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<double>("width");
    // A negative slider value must not become a negative width: -5 gives 0.0 instead of -0.05.
    QTest::newRow("below zero reads as zero") << -5 << 0.0;
    QTest::newRow("the start value") << 200 << 2.0;
    QTest::newRow("the top of the range") << 5000 << 50.0;
}

void tst_ColorPanel::thickness_reads_the_slider_in_hundredths()
{
    QFETCH(int, value);
    QFETCH(double, width);
    RectItem* rect = fixture_->add_rect({0, 0});
    // A width of 1.0 is none of the expected results, so every row makes a real change and leaves
    // a step to read. Selecting the rectangle then puts the slider at 1.0 * 100 = 100.
    rect->set_outline_width(1.0);
    select_only({rect});
    QCOMPARE(panel().thickness_slider()->value(), 100);

    panel().thickness_slider()->setValue(value);
    QCOMPARE(rect->outline_width, width);
    // The canvas takes the width as well, so the next shape drawn starts with it.
    QCOMPARE(fixture_->canvas().outline_width, width);
    QCOMPARE(top_step(), QStringLiteral("Change Outline Width"));
}

void tst_ColorPanel::text_options_edit_the_selected_list()
{
    auto* list = add(new ListItem);
    // These values are set before the list is selected, so the panel has to load them. Had it
    // written its own values back while filling, the alignment check below would fail.
    list->set_text_align(QStringLiteral("right"));
    list->set_icon_size_pt(30.0);
    select_only({list});
    TextOptionsSection& section = *panel().text_section();
    // Filled from the list without acting on it.
    QVERIFY(section.align_button("right")->isChecked());
    QCOMPARE(section.icon_size_field()->value(), 30);
    QCOMPARE(section.icon_choice()->currentIndex(), 0);
    QCOMPARE(list->text_align, QStringLiteral("right"));

    section.align_button("center")->click();
    section.line_field()->setValue(1.5);
    section.char_field()->setValue(120);
    // The entry is looked up by its shown text, so the test does not depend on the order of the
    // choices. The list stores the style as "ordered", not as "1.".
    section.list_style_choice()->setCurrentIndex(section.list_style_choice()->findText(QStringLiteral("1.")));
    section.icon_size_field()->setValue(18);
    QCOMPARE(list->text_align, QStringLiteral("center"));
    QCOMPARE(list->line_spacing, 1.5);
    QCOMPARE(list->char_spacing, 120.0);
    QCOMPARE(list->list_style, QStringLiteral("ordered"));
    QCOMPARE(list->icon_size_pt, std::optional<double>(18.0));
    // Unlike a colour change, edits of the text options leave no undo step.
    QCOMPARE(fixture_->undo_stack.count(), 0);
}

void tst_ColorPanel::hue_drags_are_applied_once_per_pause_and_sharpen_later()
{
    auto* picture = add(new PixmapItem(sample_picture({400, 300})));
    select_only({picture});
    ImageAdjustSection& section = *panel().image_section();
    // Counts how often the section really applies values, as opposed to how often a slider moves.
    QSignalSpy applied(&section, &ImageAdjustSection::adjustments_applied);

    for (int hue : {10, 20, 30, 40}) {
        section.slider("hue")->setValue(hue);
        clock_->advance(10ms);  // a drag: changes closer together than the pause
    }
    QCOMPARE(applied.count(), 0);
    // The slider already stands at 40, but the picture still has its old hue, because a change is
    // only staged until the pause is over.
    QCOMPARE(picture->image_adjustments().image_hue, 0);

    // The loop left 10 ms behind the last change, so these 6 ms make it 16 ms, which is enough to
    // end the pause. Only the last value, 40, is applied; 10, 20 and 30 never reach the picture.
    clock_->advance(6ms);
    QCOMPARE(applied.count(), 1);
    QCOMPARE(picture->image_adjustments().image_hue, 40);
    // The first result is drawn on a proxy, which keeps a drag quick; the sharp version follows
    // after a longer wait.
    QVERIFY(picture->image_proxy_active());

    // The proxy holds for 249 ms after the values were applied and is gone at 250 ms.
    clock_->advance(249ms);
    QVERIFY(picture->image_proxy_active());
    clock_->advance(1ms);
    QVERIFY(!picture->image_proxy_active());
    // Sharpening redraws the same values, so it must not count as another application.
    QCOMPARE(applied.count(), 1);
    QCOMPARE(fixture_->undo_stack.count(), 0);
}

void tst_ColorPanel::selecting_another_item_applies_the_staged_values_first()
{
    auto* picture = add(new PixmapItem(sample_picture({400, 300})));
    RectItem* rect = fixture_->add_rect({500, 0});
    select_only({picture});
    // The clock does not move between these changes and the next selection, so both values are
    // still only staged when the picture is deselected.
    panel().image_section()->slider("saturation")->setValue(-60);
    panel().image_section()->slider("hue")->setValue(90);

    select_only({rect});
    QCOMPARE(picture->image_adjustments().image_hue, 90);
    QCOMPARE(picture->image_adjustments().image_saturation, -60);
    // A deselected picture goes straight to its sharp version and does not wait out the 250 ms on
    // a proxy.
    QVERIFY(!picture->image_proxy_active());
    clock_->advance(1s);  // nothing left to apply anywhere
    QCOMPARE(picture->image_adjustments().image_hue, 90);
}

void tst_ColorPanel::the_template_is_applied_after_half_a_second_as_one_step()
{
    auto* first = add(new DynamicTextItem);
    // The second box has no template while the first does, so the two start out different and must
    // end up the same.
    auto* second = add(new DynamicTextItem(QRectF(0, 0, 200, 100)));
    second->setPos(300, 0);
    first->set_template(QStringLiteral("[BookTitle]"));
    select_only({first, second});

    DynamicTextSection& section = *panel().dynamic_section();
    // With the cursor at the end, the words are added to what the editor shows and do not land in
    // front of it.
    section.template_editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(section.template_editor(), QStringLiteral(" of the north"));
    // The manual clock stands still while the keys are typed, so the half second runs in full from
    // here: nothing is applied at 499 ms and everything at 500 ms.
    clock_->advance(499ms);
    QCOMPARE(first->templ, QStringLiteral("[BookTitle]"));
    clock_->advance(1ms);
    // Read back from the editor, so the test does not settle what the editor shows for two boxes
    // whose templates differ.
    const QString typed = section.template_editor()->toPlainText();
    QVERIFY(typed.endsWith(QStringLiteral(" of the north")));
    QCOMPARE(first->templ, typed);
    QCOMPARE(second->templ, typed);
    // Two boxes changed and many keys typed still make one step.
    QCOMPARE(fixture_->undo_stack.count(), 1);
    QCOMPARE(top_step(), QStringLiteral("Change Template"));
}

// A tab switch (which clears the selection) or another selection within the half second.
void tst_ColorPanel::a_waiting_template_goes_to_the_boxes_it_was_typed_for()
{
    auto* typed_for = add(new DynamicTextItem);
    auto* other = add(new DynamicTextItem(QRectF(0, 0, 200, 100)));
    other->setPos(300, 0);
    select_only({typed_for});
    DynamicTextSection& section = *panel().dynamic_section();
    section.template_editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(section.template_editor(), QStringLiteral("[BookTitle]"));
    // Only 100 ms of the half second have passed, so the template is still waiting when the
    // selection changes.
    clock_->advance(100ms);

    select_only({other});
    // The words go to the box that was selected while they were typed. The editor is then filled
    // from the new box, whose template is empty, so nothing spills over.
    QCOMPARE(typed_for->templ, QStringLiteral("[BookTitle]"));
    QCOMPARE(other->templ, QString());
    QCOMPARE(section.template_editor()->toPlainText(), QString());

    QTest::keyClicks(section.template_editor(), QStringLiteral("[SceneSummary]"));
    // Going to the Layout tab clears the selection, so the waiting template cannot be delivered by
    // looking at what is selected now; its box has to be remembered.
    panel().tabs()->setCurrentIndex(ColorPanel::LAYOUT_TAB);
    QVERIFY(fixture_->scene().selectedItems().isEmpty());
    clock_->advance(1s);
    QCOMPARE(other->templ, QStringLiteral("[SceneSummary]"));
    QCOMPARE(typed_for->templ, QStringLiteral("[BookTitle]"));

    // A refresh (the outliner's current scene changing) takes the words at once.
    panel().tabs()->setCurrentIndex(ColorPanel::DESIGN_TAB);
    select_only({other});
    section.template_editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(section.template_editor(), QStringLiteral(" [BookTitle]"));
    panel().on_refresh_clicked();
    // No time passes on the clock after the typing, so it is the refresh that delivers the words
    // and not the half second.
    QCOMPARE(other->templ, QStringLiteral("[SceneSummary] [BookTitle]"));
}

void tst_ColorPanel::a_size_gesture_is_one_undo_step_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("steps");
    QTest::newRow("the up arrow held") << "held" << 1;
    QTest::newRow("arrow keys, then Return") << "keys" << 1;
    QTest::newRow("a size typed, then Return") << "typed" << 1;
    // Each click is a press and a release of its own, so two clicks are two gestures.
    QTest::newRow("two clicks on the up arrow") << "clicks" << 2;
}

// Press, steps, release: the box follows every step and the history holds one step per gesture.
void tst_ColorPanel::a_size_gesture_is_one_undo_step()
{
    QFETCH(QString, gesture);
    QFETCH(int, steps);
    Project& project = project_;
    // project_ outlives the rows, so the name is set again each time instead of being taken from
    // an earlier one.
    project.books[0]->name = QStringLiteral("Salt and Iron");
    auto* text = add(new DynamicTextItem);
    text->set_project(&project);
    text->set_template(QStringLiteral("[BookTitle]"));
    text->set_current_obj(project.books[0]);
    select_only({text});
    QDoubleSpinBox& field = *panel().dynamic_section()->size_field();
    QCOMPARE(field.value(), 12.0);

    // The arrow has no widget of its own, so its place is asked of the style. The spin box's own
    // way of filling this option is protected, so the sub-controls and the enabled steps are set
    // by hand.
    QStyleOptionSpinBox option;
    option.initFrom(&field);
    option.subControls = QStyle::SC_All;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    const QPoint up_arrow =
        field.style()->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp, &field).center();
    if (gesture == "held") {
        QTest::mousePress(&field, Qt::LeftButton, {}, up_arrow);
        // The repeat runs on Qt's own timers, not on the manual clock, so the test waits in real
        // time with the event loop turning.
        QTRY_VERIFY(field.value() >= 13.5);  // the arrow repeats while held
        QTest::mouseRelease(&field, Qt::LeftButton, {}, up_arrow);
    } else if (gesture == "keys") {
        QTest::mouseClick(&field, Qt::LeftButton);
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(&field, Qt::Key_Up);
        // Return ends the gesture. The box followed every arrow key, but the history gets its step
        // for the three of them together.
        QTest::keyClick(&field, Qt::Key_Return);
    } else if (gesture == "typed") {
        QTest::mouseClick(&field, Qt::LeftButton);
        // Selecting everything first means that the digits replace the old size and are not added
        // to it.
        QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(&field, QStringLiteral("16"));
        QTest::keyClick(&field, Qt::Key_Return);
    } else {
        QTest::mouseClick(&field, Qt::LeftButton, {}, up_arrow);
        QTest::mouseClick(&field, Qt::LeftButton, {}, up_arrow);
    }
    const double size = field.value();
    // Every gesture has to raise the size by at least one point from 12, so a row in which nothing
    // happened cannot pass.
    QVERIFY(size >= 13.0);
    QCOMPARE(text->font_size, size);
    QCOMPARE(text->text_item->font().pointSizeF(), size);
    // arg() writes a whole number without decimals, so 16.0 is looked for as "font-size:16pt".
    QVERIFY(text->last_full_html().contains(QStringLiteral("font-size:%1pt").arg(size)));
    // The box must still show the book's name and not fall back to the placeholder when the new
    // size is drawn.
    QCOMPARE(text->text_item->toPlainText(), project.books[0]->name);
    QCOMPARE(fixture_->undo_stack.count(), steps);
    QCOMPARE(top_step(), QStringLiteral("Change Font Size"));

    fixture_->canvas().setFocus();
    // As many undos as the gesture made steps have to lead back to 12 exactly; a surplus step
    // would leave the size above it.
    for (int i = 0; i < steps; ++i)
        QTest::keyClick(&fixture_->canvas(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(text->font_size, 12.0);
    QCOMPARE(text->text_item->font().pointSizeF(), 12.0);
    QCOMPARE(text->text_item->toPlainText(), project.books[0]->name);
    QCOMPARE(field.value(), 12.0);
    // A single redo restores only the first step. After two clicks that is less than the final
    // size, so the test asks just for more than 12.
    QTest::keyClick(&fixture_->canvas(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(text->font_size > 12.0);
    QCOMPARE(field.value(), text->font_size);
}

void tst_ColorPanel::text_colour_field_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QColor>("fill");
    QTest::newRow("without the hash") << "ff0000" << QColor(Qt::red);
    QTest::newRow("with the hash and blanks") << "  #00ff00 " << QColor(Qt::green);
    // A text that is no colour leaves the fill alone, so the expected value is the one the test
    // starts with.
    QTest::newRow("no colour") << "zz" << QColor(0x33, 0x66, 0x99);
}

void tst_ColorPanel::text_colour_field()
{
    QFETCH(QString, typed);
    QFETCH(QColor, fill);
    auto* text = add(new DynamicTextItem);
    text->set_fill_color(QColor(0x33, 0x66, 0x99));
    select_only({text});
    QLineEdit& field = *panel().dynamic_section()->color_field();
    QCOMPARE(field.text(), QStringLiteral("#336699"));

    field.setText(typed);
    // setText() does not count as typing for a line edit, so Return is what hands the text over.
    QTest::keyClick(&field, Qt::Key_Return);
    QCOMPARE(text->fill_color, fill);
    // An accepted code is rewritten in full form, so "ff0000" becomes "#ff0000". A refused one
    // stays as typed, so "zz" can still be corrected.
    QCOMPARE(field.text(), fill == QColor(0x33, 0x66, 0x99) ? typed : fill.name());
}

void tst_ColorPanel::switching_type_keeps_only_the_chosen_values()
{
    LayoutRecord* layout = fixture_->window->layout_manager->current_layout();
    QVERIFY(layout);
    ContentSettingsGroup& group = *panel().content_settings();
    group.sync_preview_ui_to_layout(layout);
    // Showing a layout without a record must not create one; the record starts with the first
    // edit.
    QVERIFY(!layout->preview_settings);

    group.type_choice()->setCurrentText("Book");
    group.book_size()->setValue(15);
    // The button ids are the stored "align" values, so button(-5) is looked up by id, not by
    // position, and its click ends up in the record as -5.
    group.book_alignment()->button(-5)->click();
    group.type_choice()->setCurrentText("Screenplay");
    QCOMPARE(json_string(*layout->preview_settings, "mode"), QStringLiteral("Screenplay"));
    // The record keeps only the part of the chosen type, so the book values leave it here although
    // they are needed again below.
    QVERIFY(!layout->preview_settings->contains("book"));
    // Nobody touched this field, so a new part is written with the values that its controls show.
    QCOMPARE(json_double(json_object(*layout->preview_settings, "screenplay"), "transition_right_margin"), 6.0);
    group.type_choice()->setCurrentText("Book");

    const ordered_json& record = *layout->preview_settings;
    QCOMPARE(json_string(record, "mode"), QStringLiteral("Book"));
    QVERIFY(!record.contains("screenplay"));
    QCOMPARE(record.size(), std::size_t(2));
    // The record lost its book part at the switch to Screenplay, so 15 and -5 can only have come
    // back from the group itself.
    QCOMPARE(json_double(json_object(record, "book"), "size"), 15.0);
    QCOMPARE(json_int(json_object(record, "book"), "align"), -5);
}

void tst_ColorPanel::filling_from_a_layout_never_writes()
{
    LayoutManager& layouts = *fixture_->window->layout_manager;
    QVERIFY(layouts.current_layout_id);
    // A copy, so it still names the first layout whatever add_layout() does to the current one.
    const QString first_id = *layouts.current_layout_id;
    const QString second_id = layouts.add_layout(QStringLiteral("Second"));
    // Both records are looked up after the second layout was added, so neither pointer depends on
    // records staying in place during the adding.
    LayoutRecord* first = layouts.get_layout_by_id(first_id);
    LayoutRecord* second = layouts.get_layout_by_id(second_id);
    QVERIFY(first && second);
    // The two records differ in size, alignment and colour, so a value written into the wrong
    // layout would show in the comparison at the end.
    first->preview_settings =
        ordered_json{{"mode", "Book"}, {"book", {{"size", 11.0}, {"align", -5}, {"color", "#112233"}}}};
    second->preview_settings =
        ordered_json{{"mode", "Book"}, {"book", {{"size", 14.0}, {"align", -3}, {"color", "#445566"}}}};
    const ordered_json first_before = *first->preview_settings;
    const ordered_json second_before = *second->preview_settings;

    ContentSettingsGroup& group = *panel().content_settings();
    group.sync_preview_ui_to_layout(first);
    QCOMPARE(group.book_alignment()->checkedId(), -5);
    // Filling from the second layout moves controls that still hold the first one's values. If
    // those moves counted as edits, they could write a mixture into either record, which is why
    // both are compared with their copies.
    group.sync_preview_ui_to_layout(second);
    QCOMPARE(group.book_alignment()->checkedId(), -3);
    QCOMPARE(group.book_size()->value(), 14);
    QCOMPARE(group.shown_settings().book.color, QStringLiteral("#445566"));
    QVERIFY(*first->preview_settings == first_before);
    QVERIFY(*second->preview_settings == second_before);
}

void tst_ColorPanel::estimate_hints_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("label");
    QTest::newRow("clear mode") << "Clear"
                                << "Main Content"
                                << "Est. Words per page: — (switch to Book mode)";
    QTest::newRow("no body page") << "Book"
                                  << "Referenced"
                                  << "Est. Words per page: — (no Main Content / Paratext page)";
    QTest::newRow("no room for text") << "Book"
                                      << "Paratext, no room"
                                      << "Est. Words per page: — (preview not rendered)";
    // The label ends in a blank here because the number after it depends on how the text is laid
    // out; the test checks the beginning and the number apart.
    QTest::newRow("a body page") << "Book"
                                 << "Main Content"
                                 << "Est. Words per page: ";
}

void tst_ColorPanel::estimate_hints()
{
    QFETCH(QString, mode);
    QFETCH(QString, page);
    QFETCH(QString, label);
    DrawMainWindow& window = *fixture_->window;
    window.set_mode(LAYOUT_MODE);
    // The smallest margin is 80 mm, so even two of the smallest make 160 mm and do not fit across
    // the 148 mm side of the sheet. That leaves no room for text.
    const bool roomless = page.endsWith(", no room");
    auto* sheet = new PageItem(148.0, 210.0, roomless ? PageMargins{120, 120, 80, 80} : PageMargins{},
                               QStringLiteral("mm"), window.dpi, QStringLiteral("body"));
    sheet->mode = LAYOUT_MODE;
    // The page type is the part before the first comma, so "Paratext, no room" gives "Paratext",
    // and "Main Content" stays whole.
    sheet->page_type = page.section(u',', 0, 0);
    window.scene->addItem(sheet);
    // The sheet was not drawn with a tool, so the window is told about it by hand.
    window.on_page_or_frame_created(sheet);
    window.layout_manager->current_layout()->preview_settings = ordered_json{{"mode", mode}};

    ContentSettingsGroup& group = *panel().content_settings();
    group.estimate_words_per_page();
    const QString shown = group.estimate_label()->text();
    if (label.endsWith(u' ')) {
        QVERIFY2(shown.startsWith(label), qPrintable(shown));
        // toInt() gives 0 for anything that is not a number, so a dash with a hint after the label
        // fails here just as an estimate of 0 would.
        QVERIFY2(shown.mid(label.size()).toInt() > 0, qPrintable(shown));
    } else {
        QCOMPARE(shown, label);
    }
}

void tst_ColorPanel::the_layout_tab_holds_layout_mode_data()
{
    QTest::addColumn<QList<int>>("tabs");
    QTest::addColumn<QString>("mode");
    QTest::newRow("into Layout") << QList<int>{3} << "layout";
    QTest::newRow("Layout and back") << QList<int>{3, 0} << "designer";
    // The last tab in the list decides the mode, while the tool depends on whether the Layout tab
    // was visited at all.
    QTest::newRow("Layout to Fonts") << QList<int>{3, 2} << "designer";
    QTest::newRow("among the others") << QList<int>{1, 2, 0} << "designer";
}

void tst_ColorPanel::the_layout_tab_holds_layout_mode()
{
    QFETCH(QList<int>, tabs);
    QFETCH(QString, mode);
    DrawMainWindow& window = *fixture_->window;
    // Pen only marks the tool in use: if it is still there at the end, no tab change has replaced
    // it.
    fixture_->canvas().set_tool(std::make_unique<Tool>(QStringLiteral("Pen")));
    RectItem* rect = fixture_->add_rect({0, 0});
    select_only({rect});
    for (int tab : tabs)
        panel().tabs()->setCurrentIndex(tab);
    QCOMPARE(window.mode, mode);
    // Only entering or leaving the Layout tab hands over to the Select tool.
    const bool through_layout = tabs.contains(ColorPanel::LAYOUT_TAB);
    QCOMPARE(fixture_->canvas().current_tool().name, through_layout ? SELECT_TOOL : QStringLiteral("Pen"));
    // The rectangle belongs to designer mode, so it is hidden while layout mode lasts and has to
    // come back afterwards.
    QCOMPARE(rect->isVisible(), mode == DESIGNER_MODE);
}

// Every tab scrolls its own height; none makes the Designer tab taller than the screen leaves.
void tst_ColorPanel::the_sidebar_fits_a_768_pixel_screen()
{
    QVERIFY2(panel().minimumSizeHint().height() < 600, qPrintable(QString::number(panel().minimumSizeHint().height())));
    // Confirms that the window really has the height that the limits below are measured against.
    QCOMPARE(fixture_->tab->height(), 768);
    auto* dynamic = add(new DynamicTextItem);
    select_only({dynamic});
    // Each tab is opened in turn, because a tall page could stretch the panel only once it is the
    // one shown.
    for (int tab = 0; tab < panel().tabs()->count(); ++tab) {
        panel().tabs()->setCurrentIndex(tab);
        QVERIFY(panel().height() <= 768);
    }
}

void tst_ColorPanel::grid_unit_resets_the_step_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("step");
    QTest::addColumn<double>("minimum");
    QTest::addColumn<int>("decimals");
    // Inches need two decimals to show a step of 0.25, while the steps of 16 points and 6
    // millimetres are whole numbers.
    QTest::newRow("inches") << "in" << 0.25 << 0.25 << 2;
    QTest::newRow("points") << "pt" << 16.0 << 1.0 << 0;
    QTest::newRow("millimetres") << "mm" << 6.0 << 1.0 << 0;
}

void tst_ColorPanel::grid_unit_resets_the_step()
{
    QFETCH(QString, unit);
    QFETCH(double, step);
    QFETCH(double, minimum);
    QFETCH(int, decimals);
    DrawMainWindow& window = *fixture_->window;
    QCOMPARE(panel().grid_unit_choice()->currentText(), QStringLiteral("mm"));
    // Away first, so that every row is a real change of unit.
    panel().grid_unit_choice()->setCurrentText(unit == "mm" ? "in" : "mm");
    // 3.0 is none of the steps in the rows, so a unit change that kept the old step would be
    // noticed.
    panel().grid_step_field()->setValue(3.0);
    QCOMPARE(window.grid_step, 3.0);

    panel().grid_unit_choice()->setCurrentText(unit);
    QCOMPARE(window.grid_unit, unit);
    QCOMPARE(window.grid_step, step);
    // The field has to follow the window, and its minimum and decimals must suit the new unit, or
    // it would round or limit the step it shows.
    QCOMPARE(panel().grid_step_field()->value(), step);
    QCOMPARE(panel().grid_step_field()->minimum(), minimum);
    QCOMPARE(panel().grid_step_field()->decimals(), decimals);

    panel().show_grid_box()->setChecked(true);
    QVERIFY(window.show_grid);
}

// The class is declared in a source file and not in a header, so the code that moc makes for it
// has to be included at the end of this same file.
TORVEL_TEST_MAIN(tst_ColorPanel)
#include "tst_color_panel.moc"
