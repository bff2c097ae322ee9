// Objective: the Layout tab's panel names pages and frames in lower-case letters and digits,
// unique in the scene, and moves the layout references along; refuses a second page of one type
// in a layout but allows it in another; turns a page's unit with its drawn size kept; takes
// presets, spread margins, frame settings and only whole order numbers; shows the page types in
// the writer's labels; and creates, removes and reorders layouts with the new row acted on
// 100 ms later.
#include "designer_window_fixture.h"

#include "designer/frame_item.h"
#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/sidebar_layout_panel.h"
#include "support/manual_clock.h"
#include "support/scripted_prompts.h"
#include "support/staged_program.h"
#include "support/temp_program.h"
#include "support/test_main.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QStackedWidget>
#include <QtTest>

namespace {

// Runs the layout panel against a designer window in layout mode and compares its fields with the
// pages, frames and layout records behind them. The helpers follow one order: add() puts an item
// into the scene and the current layout, show_only() hands it to the panel, and rename() or
// choose_type() then edits whatever the panel shows. Where Qt would signal only a user's own
// action, the helpers and tests send that signal themselves. Creating a layout is stepped through
// with a manual clock, and removing one with queued answers.
struct LayoutFixture : DesignerWindowFixture {
    LayoutPanel panel{*window, StructureDisplayNames()};

    LayoutFixture()
    {
        window->set_mode(LAYOUT_MODE);
        // The two sections are separate widgets. isVisible() is true only for a widget that is
        // shown together with its parents, so the tests' visibility checks need both on show from
        // the start.
        panel.list_section()->show();
        panel.properties_section()->show();
    }
    LayoutManager& layouts() const { return *window->layout_manager; }

    // A page or frame made as the tools make it: in the scene, in the current layout.
    template <typename Item>
    Item* add(Item* item)
    {
        // The scene takes ownership of the item. It has to be in the scene before the window is
        // told about it in the next step, which enters it in the layout that is current at that
        // moment.
        scene().addItem(item);
        window->on_page_or_frame_created(item);
        return item;
    }
    // An A4 page in millimetres, drawn at 72 units to the inch.
    PageItem* add_page(const QString& name) { return add(new PageItem(210, 297, {}, "mm", 72, name)); }
    // Calls the panel's slot directly, so the scene's own selection stays as it was.
    void show_only(QGraphicsItem* item) { panel.on_selection_changed({item}); }
    // setText() does not send editingFinished(), and typed names count only once that arrives, so
    // it is sent by hand.
    void rename(const QString& typed)
    {
        panel.name_field()->setText(typed);
        emit panel.name_field()->editingFinished();
    }
    // The text must be one the list shows, writer's labels included: findText() returns -1 for
    // others, and that would clear the choice. textActivated() is sent by hand because
    // setCurrentIndex() does not send it.
    void choose_type(const QString& shown)
    {
        QComboBox* type = panel.page_fields().type;
        type->setCurrentIndex(type->findText(shown));
        emit type->textActivated(shown);
    }
};

}  // namespace

class tst_SidebarLayoutPanel : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { use_staged_program_folder(); }
    // The page type test relies on an empty record at its start: it first checks that nothing was
    // shown, then that exactly one warning was.
    void init() { prompts_ = &ScriptedPrompts::install(); }
    void cleanup() { install_clock(nullptr); }
    void typed_names_reduced_and_made_unique_data();
    void typed_names_reduced_and_made_unique();
    void renaming_a_page_moves_its_layout_reference();
    void typed_fields_wait_until_finished_or_saved();
    void page_type_held_once_per_layout();
    void unit_change_keeps_the_drawn_size();
    void preset_sets_unit_size_and_margins();
    void spread_shows_and_edits_outer_and_inner_margins();
    void order_number_takes_whole_numbers_only_data();
    void order_number_takes_whole_numbers_only();
    void frame_settings_stored_in_fixed_order();
    void page_types_shown_with_the_writers_labels();
    void selection_switches_between_list_and_properties();
    void created_layout_opens_for_renaming_and_activates_after_100_ms();
    void layouts_removed_after_asking_and_reordered();

private:
    ScriptedPrompts* prompts_ = nullptr;
};

// Each typed text is given to a page first and to a frame second. Blanks, dashes and punctuation
// drop out and the rest turns to lower case, so "Part 2 — Title" becomes "part2title"; the second
// item to ask for it gets " (2)" added.
void tst_SidebarLayoutPanel::typed_names_reduced_and_made_unique_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::newRow("chapter opener") << "Chapter Opener!"
                                    << "chapteropener"
                                    << "chapteropener (2)";
    QTest::newRow("digits kept") << "Part 2 — Title"
                                 << "part2title"
                                 << "part2title (2)";
    // Letters outside ASCII are kept and lower-cased too, so a filter for a to z alone would fail
    // this row.
    QTest::newRow("letters of other scripts") << "Été"
                                              << "été"
                                              << "été (2)";
}

void tst_SidebarLayoutPanel::typed_names_reduced_and_made_unique()
{
    QFETCH(QString, typed);
    LayoutFixture f;
    PageItem* first = f.add_page("page1");
    FrameItem* frame = f.add(new FrameItem("frame1"));

    f.show_only(first);
    f.rename(typed);
    QTEST(first->name, "first");
    // The field must show the reduced name and not the text as typed.
    QCOMPARE(f.panel.name_field()->text(), first->name);

    f.show_only(frame);
    f.rename(typed);
    // Pages and frames share one set of names: the frame gets the suffix although only a page
    // holds the name.
    QTEST(frame->name, "second");
    QCOMPARE(frame->label_text(), frame->name);

    // A name that reduces to nothing changes nothing.
    f.rename(QStringLiteral("!?  "));
    QTEST(frame->name, "second");
    QCOMPARE(f.panel.name_field()->text(), frame->name);
}

void tst_SidebarLayoutPanel::renaming_a_page_moves_its_layout_reference()
{
    LayoutFixture f;
    PageItem* page = f.add_page("page1");
    f.show_only(page);
    // Layouts refer to pages by name. If the reference did not move along, the layout would still
    // point to "page1", which no item has any more.
    f.rename(QStringLiteral("Title Page"));
    const LayoutRecord& layout = *f.layouts().get_layout_by_id(DEFAULT_LAYOUT_ID);
    QVERIFY(layout.references(QStringLiteral("titlepage")));
    QVERIFY(!layout.references(QStringLiteral("page1")));
}

// Typed names and order numbers count once editing finishes, or when a save comes first.
void tst_SidebarLayoutPanel::typed_fields_wait_until_finished_or_saved()
{
    LayoutFixture f;
    PageItem* page = f.add_page("page1");
    f.show_only(page);
    f.panel.name_field()->selectAll();
    QTest::keyClicks(f.panel.name_field(), QStringLiteral("Front Matter"));
    QVERIFY(f.window->sidebar_edits.any_waiting());
    // Typing alone leaves the page untouched; the new text only waits in the field.
    QCOMPARE(page->name, QStringLiteral("page1"));
    f.window->sidebar_edits.store_all();
    // The save path reduces the name just as finishing the field does, so "Front Matter" arrives
    // as "frontmatter".
    QCOMPARE(page->name, QStringLiteral("frontmatter"));
    QVERIFY(!f.window->sidebar_edits.any_waiting());

    FrameItem* frame = f.add(new FrameItem("frame1"));
    f.show_only(frame);
    QLineEdit* order = f.panel.frame_fields().order;
    order->selectAll();
    QTest::keyClicks(order, QStringLiteral("4"));
    QCOMPARE(frame->order_num, 1);
    // Return makes a line edit send editingFinished(), the ordinary way to end an edit. The
    // waiting mark must be gone afterwards, or a later save would store the field a second time.
    QTest::keyClick(order, Qt::Key_Return);
    QCOMPARE(frame->order_num, 4);
    QVERIFY(!f.window->sidebar_edits.any_waiting());
}

void tst_SidebarLayoutPanel::page_type_held_once_per_layout()
{
    LayoutFixture f;
    PageItem* first = f.add_page("first");
    PageItem* second = f.add_page("second");
    // The first two pages are already in the default layout. The third is added while the new
    // layout is current, so it belongs to another one.
    f.layouts().add_layout(QStringLiteral("Layout"));
    f.layouts().mark_layout_used();
    PageItem* elsewhere = f.add_page("elsewhere");

    f.show_only(first);
    f.choose_type(QStringLiteral("Main Content"));
    QCOMPARE(first->page_type, QStringLiteral("Main Content"));
    QVERIFY(prompts_->shown.isEmpty());

    // The current layout is another one: the page's own layout decides.
    f.show_only(second);
    f.choose_type(QStringLiteral("Main Content"));
    // The refused choice costs one warning, and both sides go back: the page keeps its stored
    // type, and the list shows that type again and not the refused one.
    QCOMPARE(prompts_->shown.size(), 1);
    QCOMPARE(prompts_->shown.first().kind, QStringLiteral("warning"));
    QCOMPARE(prompts_->shown.first().title, QStringLiteral("Page Type"));
    QCOMPARE(prompts_->shown.first().text, QStringLiteral("Only one page can be set to type 'Main Content'."));
    QCOMPARE(second->page_type, REFERENCED_PAGE_TYPE);
    QCOMPARE(f.panel.page_fields().type->currentText(), REFERENCED_PAGE_TYPE);

    f.show_only(elsewhere);
    f.choose_type(QStringLiteral("Main Content"));
    QCOMPARE(elsewhere->page_type, QStringLiteral("Main Content"));
    // Still one prompt: the same type in a different layout passes without a warning.
    QCOMPARE(prompts_->shown.size(), 1);

    // "Referenced" is never refused.
    f.show_only(first);
    f.choose_type(REFERENCED_PAGE_TYPE);
    f.show_only(second);
    f.choose_type(REFERENCED_PAGE_TYPE);
    QCOMPARE(prompts_->shown.size(), 1);
}

void tst_SidebarLayoutPanel::unit_change_keeps_the_drawn_size()
{
    LayoutFixture f;
    PageItem* page = f.add_page("page1");
    const QRectF drawn = page->rect();
    const PageMargins drawn_margins = page->margins;
    f.show_only(page);
    QSignalSpy unit_changes(&f.panel, &LayoutPanel::page_unit_changed);

    f.panel.page_fields().unit->setCurrentText(QStringLiteral("in"));
    QCOMPARE(f.panel.page_fields().width->value(), 8.27);
    QCOMPARE(f.panel.page_fields().height->value(), 11.69);
    // The 20 mm margin is 0.787 inches, shown as 0.79.
    QCOMPARE(f.panel.page_fields().top->value(), 0.79);
    QCOMPARE(page->unit, QStringLiteral("in"));
    QVERIFY(qAbs(page->rect().width() - drawn.width()) < 1e-9);
    QVERIFY(qAbs(page->rect().height() - drawn.height()) < 1e-9);
    QVERIFY(qAbs(page->margins.top - drawn_margins.top) < 1e-9);
    // One change of unit must be announced once, even though it also refills the size and margin
    // fields.
    QCOMPARE(unit_changes.count(), 1);
    QCOMPARE(unit_changes.first().first().toString(), QStringLiteral("in"));

    // Typing a width in the new unit sizes the page in it.
    f.panel.page_fields().width->setValue(5.0);
    // 5 inches at 72 units each make a page 360 units wide.
    QCOMPARE(page->rect().width(), 5.0 * 72);
}

void tst_SidebarLayoutPanel::preset_sets_unit_size_and_margins()
{
    LayoutFixture f;
    PageItem* page = f.add_page("page1");
    f.show_only(page);
    QListWidget& presets = *f.panel.page_fields().presets;
    QCOMPARE(presets.count(), PAGE_PRESETS.size());
    // Looked up by name, so the test does not depend on where the preset stands in the table. Rows
    // of the list and entries of the table share the same index, which is why the result can be
    // used as a row number.
    const int letter = int(std::find_if(PAGE_PRESETS.cbegin(), PAGE_PRESETS.cend(),
                                        [](const PagePreset& p) { return p.name == "Letter_Screenplay"; })
                           - PAGE_PRESETS.cbegin());

    emit presets.itemClicked(presets.item(letter));
    QCOMPARE(page->unit, QStringLiteral("in"));
    // 8.5 by 11 inches at 72 units to the inch gives 612 by 792.
    QCOMPARE(page->rect().size(), QSizeF(8.5 * 72, 11 * 72));
    // The third value is the left margin, the wider one of 1.5 that the left field shows below.
    QCOMPARE(page->logical_margins, (PageMargins{1.0, 1.0, 1.5, 1.0}));
    QCOMPARE(f.panel.page_fields().unit->currentText(), QStringLiteral("in"));
    QCOMPARE(f.panel.page_fields().left->value(), 1.5);

    // Without a shown page a preset does nothing.
    f.panel.on_selection_changed({});
    emit presets.itemClicked(presets.item(0));
    // The page shown before must stay as it was: clearing the selection has to detach the fields
    // and presets from it.
    QCOMPARE(page->unit, QStringLiteral("in"));
}

void tst_SidebarLayoutPanel::spread_shows_and_edits_outer_and_inner_margins()
{
    LayoutFixture f;
    // The halves go into the scene directly and not through add(), because only the left one is
    // announced to the window once the two are joined.
    auto* left = new PageItem(210, 297, {}, "mm", 72, "spread1");
    auto* right = new PageItem(210, 297, {}, "mm", 72, "spread1-right_side_of_spread");
    f.scene().addItem(left);
    f.scene().addItem(right);
    left->is_left = true;
    left->join_spread(*right);
    f.window->on_page_or_frame_created(left);

    // The right half comes first in the selection on purpose; the panel must settle on the left
    // one whatever the order.
    f.panel.on_selection_changed({right, left});
    QCOMPARE(f.panel.shown_page(), left);
    QCOMPARE(f.panel.page_fields().left_label->text(), QStringLiteral("Outer:"));
    QCOMPARE(f.panel.page_fields().right_label->text(), QStringLiteral("Inner:"));
    QVERIFY(f.panel.page_fields().verso->isHidden());

    // On the left half the inner edge is its right side, on the right half its left side. One
    // value of 30 therefore lands in left.right and in right.left, while the outer margin keeps
    // its 20.
    f.panel.page_fields().right->setValue(30.0);  // the inner margin
    QCOMPARE(left->logical_inner_margin, 30.0);
    QCOMPARE(left->logical_margins.right, 30.0);
    QCOMPARE(right->logical_margins.left, 30.0);
    QCOMPARE(left->logical_outer_margin, 20.0);

    // The right half alone stands for its left half.
    f.show_only(right);
    QCOMPARE(f.panel.shown_page(), left);

    PageItem* single = f.add_page("single");
    f.show_only(single);
    // After a spread, a single page must get its plain labels and the verso control back, so
    // nothing of the spread's display lingers.
    QCOMPARE(f.panel.page_fields().left_label->text(), QStringLiteral("Left:"));
    QVERIFY(!f.panel.page_fields().verso->isHidden());
}

// The frame starts with order 3, so a refused text has to leave 3. "12a" is the telling row:
// reading only the leading digits would store 12.
void tst_SidebarLayoutPanel::order_number_takes_whole_numbers_only_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("order");
    QTest::newRow("whole number") << "7" << 7;
    QTest::newRow("letters after digits") << "12a" << 3;
    QTest::newRow("fraction") << "2.5" << 3;
    QTest::newRow("empty") << "" << 3;
}

void tst_SidebarLayoutPanel::order_number_takes_whole_numbers_only()
{
    QFETCH(QString, typed);
    LayoutFixture f;
    FrameItem* frame = f.add(new FrameItem("frame1"));
    // Set before the frame is shown, since the field is filled when the selection reaches the
    // panel.
    frame->order_num = 3;
    f.show_only(frame);
    QCOMPARE(f.panel.frame_fields().order->text(), QStringLiteral("3"));

    f.panel.frame_fields().order->setText(typed);
    emit f.panel.frame_fields().order->editingFinished();
    QTEST(frame->order_num, "order");
    // Holds for accepted and refused texts alike: the field ends up showing the stored number,
    // never the rejected text.
    QCOMPARE(f.panel.frame_fields().order->text(), QString::number(frame->order_num));
}

void tst_SidebarLayoutPanel::frame_settings_stored_in_fixed_order()
{
    LayoutFixture f;
    FrameItem* frame = f.add(new FrameItem("frame1"));
    f.show_only(frame);
    // The property pages are picked by index: 1 belongs to frames, and 2 comes up for other items
    // such as a rectangle.
    QCOMPARE(f.panel.property_pages()->currentIndex(), 1);
    const LayoutPanel::FrameFields& fields = f.panel.frame_fields();

    // The later insert point is ticked first. The stored list still begins with "Book Start", so
    // it follows the order of the check boxes and not the order of the clicks.
    fields.insert_points[8]->setChecked(true);  // Scene End
    fields.insert_points[0]->setChecked(true);  // Book Start
    QCOMPARE(frame->insert_at, QStringList({"Book Start", "Scene End"}));
    fields.width->setValue(40);
    QCOMPARE(frame->width_percent, 40.0);
    QCOMPARE(fields.width_value->text(), QStringLiteral("40%"));
    fields.alignment->setCurrentText(QStringLiteral("Alternate"));
    emit fields.alignment->textActivated(QStringLiteral("Alternate"));
    QCOMPARE(frame->alignment, QStringLiteral("Alternate"));
    fields.ignore_blanks->setChecked(true);
    QVERIFY(frame->ignore_blanks);

    // Showing another frame fills the fields from it without touching the first.
    FrameItem* other = f.add(new FrameItem("frame2"));
    // Filling the boxes and the slider from the new frame changes their values and can set off
    // their signals. If those were taken as edits, the values would be written back to a frame.
    f.show_only(other);
    QVERIFY(!fields.insert_points[0]->isChecked());
    QCOMPARE(fields.width_value->text(), QStringLiteral("100%"));
    QCOMPARE(frame->insert_at, QStringList({"Book Start", "Scene End"}));
    QCOMPARE(frame->width_percent, 40.0);
}

void tst_SidebarLayoutPanel::page_types_shown_with_the_writers_labels()
{
    // from_settings_file() takes no path, so which settings it reads depends on the program folder
    // in force. The temporary program lives only inside this lambda, and the names are read before
    // it goes.
    const StructureDisplayNames names = [] {
        TempProgram program;
        program.write(QStringLiteral("program/app_settings.json"), R"({"major_division_label": "Part"})");
        return StructureDisplayNames::from_settings_file();
    }();
    // Sets the staged folder again after the temporary one, before the window is built.
    use_staged_program_folder();
    // The plain window fixture is used because LayoutFixture builds its panel with default names,
    // and this test needs a panel with the writer's own.
    DesignerWindowFixture f;
    f.window->set_mode(LAYOUT_MODE);
    LayoutPanel panel(*f.window, names);
    auto* page = new PageItem(210, 297, {}, "mm", 72, "page1");
    f.scene().addItem(page);
    f.window->on_page_or_frame_created(page);
    panel.on_selection_changed({page});

    QComboBox* types = panel.page_fields().type;
    QVERIFY(types->findText(QStringLiteral("Part Start")) >= 0);
    QCOMPARE(types->findText(QStringLiteral("Act Start")), -1);
    types->setCurrentText(QStringLiteral("Part Start"));
    emit types->textActivated(QStringLiteral("Part Start"));
    // The label is for display only: choosing "Part Start" stores the fixed type "Act Start", so a
    // stored page does not depend on how the writer names the divisions.
    QCOMPARE(page->page_type, QStringLiteral("Act Start"));
    // The frame's insert points take their texts from the same names, so the label has to show up
    // there too.
    QCOMPARE(panel.frame_fields().insert_points[2]->text(), QStringLiteral("Part Start"));

    // A stored type the table does not know shows as "Referenced".
    page->page_type = QStringLiteral("Cover");
    panel.on_selection_changed({page});
    QCOMPARE(types->currentText(), REFERENCED_PAGE_TYPE);
}

void tst_SidebarLayoutPanel::selection_switches_between_list_and_properties()
{
    LayoutFixture f;
    PageItem* page = f.add_page("page1");
    RectItem* rect = f.add_rect(QPointF(10, 10));
    // The signal carries one flag: false when a page is shown, true when an ordinary item such as
    // the rectangle is.
    QSignalSpy settings(&f.panel, &LayoutPanel::content_settings_wanted);
    f.panel.enter_layout_tab();
    QVERIFY(f.panel.list_section()->isVisible());
    QVERIFY(f.panel.properties_section()->isHidden());

    f.show_only(page);
    QVERIFY(f.panel.list_section()->isHidden());
    QVERIFY(f.panel.properties_section()->isVisible());
    // takeLast() reads the newest signal and removes it from the record, so the next check cannot
    // pass on this one. The record must not be empty here, so the signal has to have come.
    QCOMPARE(settings.takeLast().first().toBool(), false);

    f.show_only(rect);
    QCOMPARE(f.panel.property_pages()->currentIndex(), 2);
    QVERIFY(f.panel.list_section()->isVisible());
    QCOMPARE(settings.takeLast().first().toBool(), true);

    f.show_only(page);
    f.panel.on_selection_changed({});
    QVERIFY(f.panel.list_section()->isVisible());
    QVERIFY(f.panel.properties_section()->isHidden());
    // With nothing selected the panel must let go of the page, or later edits in its fields would
    // still reach it.
    QVERIFY(!f.panel.shown_page());

    // Off the Layout tab an emptied selection leaves the sections alone.
    f.panel.leave_layout_tab();
    f.show_only(page);
    f.panel.on_selection_changed({});
    // On the tab the same empty selection brought the list back, as checked above; here it stays
    // hidden as the page left it.
    QVERIFY(f.panel.list_section()->isHidden());
}

void tst_SidebarLayoutPanel::created_layout_opens_for_renaming_and_activates_after_100_ms()
{
    // Has to be in place before the fixture, as the delay is measured on the clock and not in real
    // time.
    ManualClock& clock = ManualClock::install();
    LayoutFixture f;
    PageItem* page = f.add_page("page1");
    QSignalSpy settings(&f.panel, &LayoutPanel::content_settings_wanted);

    f.panel.create_layout();
    // The page belongs to the former layout, so it disappears as soon as the new, empty one is
    // current, without waiting for the delayed step.
    QVERIFY(!page->isVisible());
    const LayoutRecord& created = f.layouts().layouts.last();
    QVERIFY(created.fresh);
    QCOMPARE(f.panel.layouts_list()->currentRow(), 1);
    const auto* editor = f.panel.layouts_list()->findChild<QLineEdit*>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), created.name);

    // A reference that reached the fresh layout meanwhile is dropped by the delayed click.
    f.layouts().layouts.last().items.append(LayoutItemRef{QStringLiteral("page"), QStringLiteral("page1")});
    clock.advance(std::chrono::milliseconds(99));
    // The settings signal marks the delayed click: none after 99 ms, exactly one after 100.
    QCOMPARE(settings.count(), 0);
    clock.advance(std::chrono::milliseconds(1));
    QCOMPARE(settings.count(), 1);
    // The layout was still marked fresh when the click came, so the reference slipped in above is
    // cleared and the page stays hidden.
    QVERIFY(f.layouts().layouts.last().items.isEmpty());
    QVERIFY(!page->isVisible());
    QCOMPARE(f.layouts().current_layout_id, created.id);
}

void tst_SidebarLayoutPanel::layouts_removed_after_asking_and_reordered()
{
    LayoutFixture f;
    f.layouts().add_layout(QStringLiteral("Layout"));
    f.layouts().add_layout(QStringLiteral("Layout"));
    // The layouts were added through the manager, behind the panel's back, so its list has to be
    // refreshed before rows can be used.
    f.panel.refresh_layouts_list();
    // Both layouts were asked for under the same name, so the test reads the name actually given
    // and does not assume it.
    const QString last = f.layouts().layouts.last().name;
    QCOMPARE(f.panel.layouts_list()->currentItem()->text(), last);

    // With layouts A, B, C and C current this gives A, C, B. The current row follows to 1, so the
    // removal below is about C.
    f.panel.move_layout(-1);
    QCOMPARE(f.layouts().layouts[1].name, last);
    QCOMPARE(f.panel.layouts_list()->item(1)->text(), last);
    QCOMPARE(f.panel.layouts_list()->currentRow(), 1);

    // The first answer refuses and all three layouts stay; the second call asks again about the
    // same layout and removes it.
    prompts_->answers.enqueue(QMessageBox::No);
    f.panel.remove_layout();
    QCOMPARE(f.layouts().layouts.size(), 3);
    prompts_->answers.enqueue(QMessageBox::Yes);
    f.panel.remove_layout();
    QCOMPARE(prompts_->shown.last().title, QStringLiteral("Remove Layout"));
    QCOMPARE(prompts_->shown.last().text, QStringLiteral("Remove '%1'?").arg(last));
    QCOMPARE(f.layouts().layouts.size(), 2);
    QCOMPARE(f.panel.layouts_list()->count(), 2);

    // Renaming in place: an empty name puts the stored one back.
    QListWidgetItem* row = f.panel.layouts_list()->item(0);
    row->setText(QStringLiteral("  Covers "));
    // Blanks around the typed name are cut off before it is stored.
    QCOMPARE(f.layouts().layouts[0].name, QStringLiteral("Covers"));
    // The panel answers an empty text by writing the stored name back into the row, so the row is
    // never left blank.
    row->setText(QString());
    QCOMPARE(row->text(), QStringLiteral("Covers"));
}

TORVEL_TEST_MAIN(tst_SidebarLayoutPanel)
#include "tst_sidebar_layout_panel.moc"
