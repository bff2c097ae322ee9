// The sidebar with its contents, layers and layouts panels: the layer choice it answers with, the
// "Content Settings" group following the layout list, and the grid following a page's unit.
#include "designer/color_panel.h"
#include "designer/layout_manager.h"
#include "designer/layout_records.h"
#include "designer/sidebar_content_settings.h"
#include "designer/sidebar_contents_panel.h"
#include "designer/sidebar_layout_panel.h"
#include "designer_window_fixture.h"
#include "support/test_main.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QTabWidget>

// Checks how the designer's side panel and the panels inside it pass state to one another within a
// complete designer window. The tests call a slot or emit a layout panel signal directly in place
// of user input, then read the outcome back from the colour panel, the window or the layout
// record. A new window is built before a test function and destroyed after it, so grid values and
// layout settings changed by one test cannot reach the next.
class tst_ColorPanelOrganising : public QObject {
    Q_OBJECT
private slots:
    void init() { fixture_ = std::make_unique<DesignerWindowFixture>(); }
    void cleanup() { fixture_.reset(); }
    void the_chosen_layer_is_the_layer_list_s();
    void content_settings_follow_the_layout_list();
    void a_page_unit_moves_the_grid();

private:
    ColorPanel& panel() const { return *fixture_->window->color_panel; }
    std::unique_ptr<DesignerWindowFixture> fixture_;
};

void tst_ColorPanelOrganising::the_chosen_layer_is_the_layer_list_s()
{
    auto* contents = panel().findChild<ContentsLayersPanel*>();
    QVERIFY(contents);
    contents->on_layer_selected(0);
    // Checked first because two empty ids would also compare equal below.
    QVERIFY(!contents->selected_layer_id().isEmpty());
    QCOMPARE(panel().selected_layer_id(), contents->selected_layer_id());
}

void tst_ColorPanelOrganising::content_settings_follow_the_layout_list()
{
    LayoutRecord* layout = fixture_->window->layout_manager->current_layout();
    QVERIFY(layout);
    layout->preview_settings = ordered_json{{"mode", "Screenplay"}};
    panel().tabs()->setCurrentIndex(ColorPanel::LAYOUT_TAB);
    auto* layouts = panel().findChild<LayoutPanel*>();
    QVERIFY(layouts);

    // Both states are asked through isHidden(), which reports the widget's own hidden flag.
    // isVisible() would also be false while the tab or the window around it is not shown.
    emit layouts->content_settings_wanted(false);
    QVERIFY(panel().content_settings()->isHidden());
    emit layouts->content_settings_wanted(true);
    QVERIFY(!panel().content_settings()->isHidden());
    QCOMPARE(panel().content_settings()->type_choice()->currentText(), QStringLiteral("Screenplay"));
    QVERIFY(*layout->preview_settings == (ordered_json{{"mode", "Screenplay"}}));  // filling never writes
}

void tst_ColorPanelOrganising::a_page_unit_moves_the_grid()
{
    auto* layouts = panel().findChild<LayoutPanel*>();
    QVERIFY(layouts);
    // 3.0 differs from the expected 0.25, so the last checks prove that the step was replaced
    // along with the unit.
    fixture_->window->grid_step = 3.0;
    emit layouts->page_unit_changed(QStringLiteral("in"));
    QCOMPARE(panel().grid_unit_choice()->currentText(), QStringLiteral("in"));
    QCOMPARE(fixture_->window->grid_unit, QStringLiteral("in"));
    QCOMPARE(fixture_->window->grid_step, 0.25);
    // With one decimal the field could not hold 0.25 and would round it.
    QCOMPARE(panel().grid_step_field()->decimals(), 2);
}

TORVEL_TEST_MAIN(tst_ColorPanelOrganising)
#include "tst_color_panel_organising.moc"
