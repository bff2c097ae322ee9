/*
 * Builds the designer's sidebar of Design, Clipart, Fonts and Layout tabs in queued stages and
 * keeps it in step with the canvas. A selection enters through on_selection_changed, which settles
 * pending edits and hands it to the layout panel or to the Design sections that fit the items. The
 * current_ values hold fill, outline, width and style: a control writes them, the canvas's copies
 * and the selected items, while a selected item is loaded back into the controls with their
 * signals blocked, so that loading does not count as an edit.
 */
#include "designer/color_panel.h"

#include "designer/base_item.h"
#include "designer/canvas_view.h"
#include "designer/clipart_browser.h"
#include "designer/color_picker.h"
#include "designer/content_manager.h"
#include "designer/designer_commands.h"
#include "designer/designer_host.h"
#include "designer/draw_main_window.h"
#include "designer/dynamic_text_item.h"
#include "designer/fonts_browser.h"
#include "designer/image_item.h"
#include "designer/layout_manager.h"
#include "designer/page_tables.h"
#include "designer/path_items.h"
#include "designer/selection_handler.h"
#include "designer/sidebar_content_settings.h"
#include "designer/sidebar_contents_panel.h"
#include "designer/sidebar_design_sections.h"
#include "designer/sidebar_layout_panel.h"
#include "designer/svg_item.h"
#include "designer/text_items.h"
#include "designer/tool.h"
#include "designer/tools_basic.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

// On the scroll bar itself: a sheet on the area would restyle every control of the page it scrolls.
const QString SCROLL_BAR_STYLE = QStringLiteral(
    "QScrollBar:vertical { background: transparent; width: 6px; margin: 0; }"
    "QScrollBar::handle:vertical { background: rgba(120, 120, 120, 70); min-height: 24px; border-radius: 3px; }"
    "QScrollBar::handle:vertical:hover { background: rgba(120, 120, 120, 140); }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }");

const QString COLOUR_SECTION = QStringLiteral("Colour");
const QString THICKNESS_SECTION = QStringLiteral("Outline Thickness:");
const QString STYLE_SECTION = QStringLiteral("Outline Style:");
const QString DASH_SECTION = QStringLiteral("Dash");
const QString SMOOTHNESS_SECTION = QStringLiteral("Path Smoothness:");
const QString CONTENTS_SECTION = QStringLiteral("Content and Layers");
const QString SET_LAYER_SECTION = QStringLiteral("Set Layer:");

struct GridUnitStep {
    double minimum;
    double value;
    int decimals;
};

// Millimetres are the fallback, so a unit other than "in" or "pt" also gets a minimum of 1 and a
// step of 6.
GridUnitStep grid_step_for(const QString& unit)
{
    if (unit == QLatin1String("in"))
        return {0.25, 0.25, 2};
    if (unit == QLatin1String("pt"))
        return {1.0, 16.0, 0};
    return {1.0, 6.0, 0};
}

bool is_smoothable_path(const QGraphicsItem* item)
{
    const auto* path = dynamic_cast<const PathItem2*>(item);
    return path && !path->raw_points.isEmpty();
}

}  // namespace

// The slider counts hundredths: 200 gives 2.0 and its end at 5000 gives 50.0. Its range starts at
// -5, and the clamp makes positions -5 to 0 all mean a zero width.
double outline_width_from_slider(int value) { return std::max(0, value) / 100.0; }

// Later stages rely on earlier ones: sections exist before the page that takes them in, and a
// scroll area before its page. Tabs are added in the order Design, Clipart, Fonts, Layout, and
// on_tab_changed compares indexes with LAYOUT_TAB, so moving a stage that adds a tab shifts what
// that constant points at.
ColorPanel::ColorPanel(DrawMainWindow& window, QWidget* parent, StagedBuildMode mode)
    : QWidget(parent), window_(window), tabs_(new QTabWidget)
{
    setFixedWidth(PANEL_WIDTH);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(5, 5, 5, 5);
    frame->setSpacing(1);
    // No frame around the pages; a style sheet here would restyle every control of every tab.
    tabs_->setDocumentMode(true);
    // The tabs take the whole height, so that the Design and Layout tabs scroll within it.
    frame->addWidget(tabs_, 1);

    names_ = std::make_shared<const StructureDisplayNames>(StructureDisplayNames::from_settings_file());
    // Each part takes a turn of its own when the page is built in turns; the page is shown, and
    // takes a selection, only once it is complete.
    // A scroll area and its tab cost as much as the controls they hold: each takes a turn of its own.
    add_stage([this] { design_scroll_ = _add_scroll_tab(QStringLiteral("Design")); });
    add_stage([this] { _make_layer_sections(); });
    add_stage([this] { _make_text_sections(); });
    // The finished page has no parent until a later stage hands it to the scroll area, so
    // built_page_ owns it between the two turns.
    add_stage([this] { built_page_.reset(_design_tab()); });
    add_stage([this] { _fill_design_tab(); });
    add_stage([this] { _add_clipart_tab(); });
    add_stage([this] { _add_fonts_tab(); });
    add_stage([this] {
        layout_panel_ = new LayoutPanel(window_, *names_, this);
        connect(layout_panel_, &LayoutPanel::content_settings_wanted, this, &ColorPanel::_show_content_settings);
        connect(layout_panel_, &LayoutPanel::page_unit_changed, this, &ColorPanel::_follow_page_unit);
    });
    add_stage([this] { content_settings_ = new ContentSettingsGroup(window_); });
    add_stage([this] { layout_scroll_ = _add_scroll_tab(QStringLiteral("Layout")); });
    add_stage([this] { built_page_.reset(_layout_tab()); });
    add_stage([this] { layout_scroll_->setWidget(built_page_.release()); });
    // Whole runs the queued stages before the constructor returns. In another mode they wait for
    // build_next_stage, and the methods below check for members not yet made.
    if (mode == StagedBuildMode::Whole)
        while (build_next_stage()) {
        }

    // A dynamic text without a colour of its own writes in the fill the sidebar holds.
    DynamicTextItem::panel_fill_color() = [panel = QPointer<ColorPanel>(this)] {
        // The function is stored outside the panel and can outlive it, so the guarded pointer is
        // tested at each call; once the panel is gone the answer is an invalid QColor.
        return panel ? panel->current_fill : QColor();
    };
}

ColorPanel::~ColorPanel() = default;

// Needs the controls made by _design_tab. The tab signal is connected only now, after the Design
// tab was added, so the currentChanged that QTabWidget sends for its first tab does not reach
// on_tab_changed.
void ColorPanel::_fill_design_tab()
{
    design_scroll_->setWidget(built_page_.release());
    connect(tabs_, &QTabWidget::currentChanged, this, &ColorPanel::on_tab_changed);
    _push_drawing_values();
    _show_active_color();
    _show_design_half({});
}

void ColorPanel::_add_clipart_tab()
{
    clipart_browser_ = new ClipartBrowser;
    // Its thumbnails ask for more height than a 768-pixel screen leaves: it scrolls like the others.
    _add_scroll_tab(QStringLiteral("Clipart"))->setWidget(clipart_browser_);
    connect(clipart_browser_, &ClipartBrowser::svg_selected, this,
            [this](const QString& path, bool flip_h, bool flip_v) {
                arm_clipart_tool(*window_.canvas, path, flip_h, flip_v);
            });
}

void ColorPanel::_add_fonts_tab()
{
    fonts_browser_ = new FontsBrowser;
    tabs_->addTab(fonts_browser_, QStringLiteral("Fonts"));
    connect(fonts_browser_, &FontsBrowser::font_selected, this, &ColorPanel::font_selected);
}

// The empty area joins the tabs at once, so the tab order follows these calls and not the filling
// of the pages. With the horizontal bar off, a page too wide for the viewport is clipped.
QScrollArea* ColorPanel::_add_scroll_tab(const QString& title)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setWidgetResizable(true);
    scroll->verticalScrollBar()->setStyleSheet(SCROLL_BAR_STYLE);
    scroll->viewport()->setAutoFillBackground(false);
    tabs_->addTab(scroll, title);
    return scroll;
}

// Registers the row, not the control, under the title, so hiding a section takes its label along.
// The title is also the key that section() looks up.
QWidget* ColorPanel::_row(const QString& title, QWidget* control)
{
    auto* row = new QWidget;
    auto* layout = new QVBoxLayout(row);
    layout->setContentsMargins(0, 2, 0, 2);
    layout->setSpacing(2);
    layout->addWidget(new QLabel(title));
    layout->addWidget(control);
    sections_.append({title, row});
    return row;
}

void ColorPanel::_make_layer_sections()
{
    contents_panel_ = new ContentsLayersPanel(window_, *names_);
    set_layer_row_ = new SetLayerRow(window_);
    image_ = new ImageAdjustSection(*window_.scene);
}

void ColorPanel::_make_text_sections()
{
    // Handed over as a function, so the text sections read the selection when they need it instead
    // of keeping item pointers from building time.
    const SelectionSource selection = [this] { return _selection(); };
    text_ = new TextOptionsSection(selection);
    dynamic_ = new DynamicTextSection(*window_.canvas, selection);
    dynamic_->register_pending_edits(window_.sidebar_edits);
    connect(dynamic_, &DynamicTextSection::refresh_requested, this, &ColorPanel::on_refresh_clicked);
}

QWidget* ColorPanel::_design_tab()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 4, 0);
    column->addWidget(contents_panel_);
    sections_.append({CONTENTS_SECTION, contents_panel_});

    picker_ = new ColorPicker;
    picker_->setMaximumHeight(PICKER_MAX_HEIGHT);
    column->addWidget(picker_);
    sections_.append({COLOUR_SECTION, picker_});
    connect(picker_, &ColorPicker::color_changed, this, &ColorPanel::_on_picker_color);
    connect(picker_->preview(), &ColorPreview::side_clicked, this, &ColorPanel::_on_mode_clicked);

    thickness_ = horizontal_slider(-5, 5000, 200);
    column->addWidget(_row(THICKNESS_SECTION, thickness_));
    connect(thickness_, &QSlider::valueChanged, this, &ColorPanel::_on_thickness);

    auto* styles = new QWidget;
    auto* style_row = new QHBoxLayout(styles);
    style_row->setContentsMargins(0, 0, 0, 0);
    style_group_ = new QButtonGroup(this);
    const std::pair<const char*, Qt::PenStyle> STYLES[] = {
        {"Solid", Qt::SolidLine}, {"Dotted", Qt::DotLine}, {"Dashed", Qt::DashLine}};
    for (const auto& [label, style] : STYLES) {
        auto* button = new QRadioButton(QString::fromLatin1(label));
        // The id is the pen style itself: _on_style casts it back, and update_from_item finds the
        // button for an item's style by it.
        style_group_->addButton(button, int(style));
        style_row->addWidget(button);
    }
    style_group_->button(int(Qt::SolidLine))->setChecked(true);
    column->addWidget(_row(STYLE_SECTION, styles));
    connect(style_group_, &QButtonGroup::buttonClicked, this, &ColorPanel::_on_style);

    auto* dashes = new QWidget;
    auto* dash_column = new QVBoxLayout(dashes);
    dash_column->setContentsMargins(0, 0, 0, 0);
    // Both sliders count hundredths: a scale of 10 to 500 means 0.1 to 5.0, and an offset of 0 to
    // 2000 means 0 to 20.0.
    dash_scale_ = horizontal_slider(10, 500, 100);
    dash_offset_ = horizontal_slider(0, 2000, 0);
    dash_column->addWidget(new QLabel(QStringLiteral("Dash Scale:")));
    dash_column->addWidget(dash_scale_);
    dash_column->addWidget(new QLabel(QStringLiteral("Dash Offset:")));
    dash_column->addWidget(dash_offset_);
    column->addWidget(dashes);
    sections_.append({DASH_SECTION, dashes});
    connect(dash_scale_, &QSlider::valueChanged, this, [this](int value) {
        if (auto* clipart = single_selected<SvgItem>(_selection()))
            clipart->set_dash_scale(value / 100.0);
    });
    connect(dash_offset_, &QSlider::valueChanged, this, [this](int value) {
        if (auto* clipart = single_selected<SvgItem>(_selection()))
            clipart->set_dash_offset(value / 100.0);
    });

    smoothness_ = horizontal_slider(0, 100, 0);
    column->addWidget(_row(SMOOTHNESS_SECTION, smoothness_));
    connect(smoothness_, &QSlider::valueChanged, this, &ColorPanel::_on_smoothness);

    for (QGroupBox* group : std::initializer_list<QGroupBox*>{image_, text_, dynamic_}) {
        column->addWidget(group);
        sections_.append({group->title(), group});
    }
    column->addWidget(set_layer_row_);
    sections_.append({SET_LAYER_SECTION, set_layer_row_});
    column->addStretch();
    return page;
}

QWidget* ColorPanel::_layout_tab()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 4, 0);
    column->addWidget(layout_panel_->list_section());
    column->addWidget(content_settings_);
    column->addWidget(layout_panel_->properties_section());
    column->addWidget(_grid_controls());
    column->addStretch();
    return page;
}

// Shows the window's grid values first and connects afterwards. The other way round, setting the
// unit could run its handler and replace the window's stored step with that unit's default.
QWidget* ColorPanel::_grid_controls()
{
    auto* grid = new QWidget;
    auto* rows = new QVBoxLayout(grid);
    rows->setContentsMargins(0, 4, 0, 4);
    show_grid_ = new QCheckBox(QStringLiteral("Show Grid"));
    show_grid_->setChecked(window_.show_grid);
    grid_unit_ = new QComboBox;
    grid_unit_->addItems({QStringLiteral("mm"), QStringLiteral("pt"), QStringLiteral("in")});
    grid_unit_->setCurrentText(window_.grid_unit);
    grid_step_ = new QDoubleSpinBox;
    grid_step_->setDecimals(4);
    grid_step_->setRange(0.01, 100.0);
    grid_step_->setValue(window_.grid_step);
    auto* first = new QHBoxLayout;
    first->addWidget(show_grid_);
    first->addWidget(grid_unit_);
    first->addStretch();
    auto* second = new QHBoxLayout;
    second->addWidget(new QLabel(QStringLiteral("Step:")));
    second->addWidget(grid_step_);
    second->addWidget(new QLabel(QStringLiteral("units")));
    second->addStretch();
    rows->addLayout(first);
    rows->addLayout(second);

    connect(show_grid_, &QCheckBox::toggled, this, [this](bool shown) {
        window_.show_grid = shown;
        window_.canvas->viewport()->update();
    });
    connect(grid_unit_, &QComboBox::currentTextChanged, this, [this](const QString& unit) {
        window_.grid_unit = unit;
        _reset_grid_step(unit);
    });
    connect(grid_step_, &QDoubleSpinBox::valueChanged, this, [this](double step) {
        window_.grid_step = step;
        window_.canvas->viewport()->update();
    });
    return grid;
}

// Swaps the step for the unit's default, such as 0.25 for inches or 16 for points. The unit itself
// is not stored here; both callers set window_.grid_unit first.
void ColorPanel::_reset_grid_step(const QString& unit)
{
    const GridUnitStep step = grid_step_for(unit);
    {
        const QSignalBlocker quiet(grid_step_);
        // Decimals go first because the box rounds its minimum and value to them: coming from mm
        // with 0 decimals, 0.25 would turn into 0.
        grid_step_->setDecimals(step.decimals);
        grid_step_->setMinimum(step.minimum);
        grid_step_->setValue(step.value);
    }
    // Read back from the box, so the window holds the step after rounding and clamping.
    window_.grid_step = grid_step_->value();
    window_.canvas->viewport()->update();
}

// A page given another unit takes the grid along, its step reset as for a unit chosen here.
void ColorPanel::_follow_page_unit(const QString& unit)
{
    {
        // Unblocked, the new text would run the unit handler and reset the step a second time.
        const QSignalBlocker quiet(grid_unit_);
        grid_unit_->setCurrentText(unit);
    }
    window_.grid_unit = unit;
    _reset_grid_step(unit);
}

// Loads the current layout's settings before the group appears, so it does not come up showing
// those of an earlier layout.
void ColorPanel::_show_content_settings(bool shown)
{
    if (shown)
        content_settings_->sync_preview_ui_to_layout(window_.layout_manager->current_layout());
    content_settings_->setVisible(shown);
}

// --- drawing values and colours ------------------------------------------------------------------

void ColorPanel::_push_drawing_values()
{
    CanvasView& canvas = *window_.canvas;
    canvas.fill_color = current_fill;
    canvas.outline_color = current_outline;
    canvas.outline_width = current_outline_width;
    canvas.outline_style = current_outline_style;
}

void ColorPanel::_show_active_color()
{
    ColorPreview& preview = *picker_->preview();
    preview.set_colors(current_fill, current_outline);
    preview.set_active(active_color_mode == QLatin1String("fill") ? QStringLiteral("left") : QStringLiteral("right"));
    // Without the blocker the loaded colour would come back through _on_picker_color as an edit
    // and recolour the selected items.
    const QSignalBlocker quiet(picker_);
    picker_->update_from_color(active_color_mode == QLatin1String("fill") ? current_fill : current_outline);
}

void ColorPanel::_on_mode_clicked(const QString& side)
{
    active_color_mode = side == QLatin1String("left") ? QStringLiteral("fill") : QStringLiteral("outline");
    _show_active_color();
}

void ColorPanel::_on_picker_color(const QColor& color)
{
    CanvasView& canvas = *window_.canvas;
    if (active_color_mode == QLatin1String("fill")) {
        current_fill = color;
        canvas.fill_color = color;
        canvas.update_selected_color(color, picker_->gesture());
        // Opaque red gives "color: #ff0000 !important;". QTextDocument applies a default style
        // sheet only to HTML set afterwards, so the sheets must be in place before update_all
        // runs.
        const QString sheet = QStringLiteral("color: %1 !important;").arg(color.name());
        const QList<DynamicTextItem*> texts = selected_of_class<DynamicTextItem>(_selection());
        for (DynamicTextItem* text : texts)
            if (text->text_item)
                text->text_item->document()->setDefaultStyleSheet(sheet);
        DynamicTextItem::update_all(texts);
    } else {
        current_outline = color;
        canvas.outline_color = color;
        canvas.update_selected_outline_color(color, picker_->gesture());
    }
    // Only the preview is refreshed, because the picker already shows the colour it has just sent.
    picker_->preview()->set_colors(current_fill, current_outline);
}

void ColorPanel::_on_thickness(int value)
{
    current_outline_width = outline_width_from_slider(value);
    window_.canvas->outline_width = current_outline_width;
    window_.canvas->update_selected_outline_width(current_outline_width);
}

void ColorPanel::_on_style(QAbstractButton* button)
{
    current_outline_style = Qt::PenStyle(style_group_->id(button));
    window_.canvas->outline_style = current_outline_style;
    window_.canvas->update_selected_outline_style(current_outline_style);
}

void ColorPanel::_on_smoothness(int value)
{
    QList<QGraphicsItem*> paths = _selection();
    paths.removeIf([](const QGraphicsItem* item) { return !is_smoothable_path(item); });
    // Returns before an undo action is opened, so moving the slider without a fitting path records
    // nothing.
    if (paths.isEmpty())
        return;
    // The scope lives until the function returns, so the changes made in the loop fall inside one
    // action for the listed paths.
    const std::unique_ptr<UndoActionScope> scope =
        window_.canvas->undo_action(QStringLiteral("Change Smoothness"), paths);
    for (QGraphicsItem* item : paths) {
        auto* path = dynamic_cast<PathItem2*>(item);
        path->smoothness = value;
        path->apply_smoothing();
    }
}

QAbstractButton* ColorPanel::style_button(Qt::PenStyle style) const { return style_group_->button(int(style)); }

// Takes the item's look over as the sidebar's current one and leaves the item unchanged. Null, or
// an item that is not a BaseItem, has no effect.
void ColorPanel::update_from_item(QGraphicsItem* item)
{
    const auto* design = dynamic_cast<const BaseItem*>(item);
    if (!design)
        return;
    current_fill = design->fill_color;
    current_outline = design->outline_color;
    current_outline_width = design->outline_width;
    current_outline_style = design->outline_style;
    _push_drawing_values();
    {
        // The slider holds whole hundredths, so a width of 0.333 shows as 33. Unblocked, that
        // would return through _on_thickness and set the selected item to 0.33.
        const QSignalBlocker quiet(thickness_);
        thickness_->setValue(qRound(current_outline_width * 100));
    }
    // A style without a button leaves the former one checked, while current_outline_style still
    // holds the item's style.
    if (QAbstractButton* button = style_group_->button(int(current_outline_style))) {
        const QSignalBlocker quiet(button);
        button->setChecked(true);
    }
    _show_active_color();
}

// Catches up with a single selected item that may have changed elsewhere. A dynamic text has its
// size shown on each call; colours, width and style are reloaded only when they differ from the
// panel's.
void ColorPanel::follow_selected_item()
{
    if (!dynamic_)
        return;  // the Design tab is still to be built
    const QList<QGraphicsItem*> selection = _selection();
    if (const auto* text = single_selected<DynamicTextItem>(selection))
        dynamic_->show_size(*text);
    const auto* design = selection.size() == 1 ? dynamic_cast<const BaseItem*>(selection.first()) : nullptr;
    if (!design)
        return;
    // Compared by value: while the writer drags a colour the item holds what the picker shows,
    // and the picker keeps the hue and the code being typed.
    const bool shown =
        design->fill_color.rgba() == current_fill.rgba() && design->outline_color.rgba() == current_outline.rgba()
        && design->outline_width == current_outline_width && design->outline_style == current_outline_style;
    if (!shown)
        update_from_item(selection.first());
}

// --- selection -----------------------------------------------------------------------------------

QList<QGraphicsItem*> ColorPanel::_selection() const
{
    // Handles and anchors can be selected in the scene too; dropping them lets an item selected
    // along with its anchor still count as one.
    QList<QGraphicsItem*> selection = window_.scene->selectedItems();
    selection.removeIf([](const QGraphicsItem* item) {
        return dynamic_cast<const TransformHandle*>(item) || dynamic_cast<const AnchorItem*>(item);
    });
    return selection;
}

// Gives the first exact match, or null. _show_design_half uses the result unchecked, so the titles
// it asks for must stay registered in _design_tab.
QWidget* ColorPanel::section(const QString& title) const
{
    for (const auto& [name, widget] : sections_)
        if (name == title)
            return widget;
    return nullptr;
}

QStringList ColorPanel::shown_sections() const
{
    QStringList shown;
    // isHidden() tells whether the section itself was hidden; isVisible() would also be false for
    // a shown section while its tab is out of view.
    for (const auto& [name, widget] : sections_)
        if (!widget->isHidden())
            shown.append(name);
    return shown;
}

void ColorPanel::_hide_design_sections()
{
    for (const auto& [name, widget] : sections_)
        widget->hide();
}

// Pending edits are settled whichever tab is in front. After that the selection has one receiver:
// the layout panel on the Layout tab, otherwise the Design sections, even while Clipart or Fonts
// is showing.
void ColorPanel::on_selection_changed(const QList<QGraphicsItem*>& selected)
{
    if (!dynamic_)
        return;  // the Design tab is still to be built
    QList<QGraphicsItem*> selection = selected;
    selection.removeIf([](const QGraphicsItem* item) { return dynamic_cast<const AnchorItem*>(item); });
    // What waits for a timer goes to the items it was meant for before the sections change.
    hide_image_controls();
    dynamic_->store_waiting_template();
    DynamicTextItem::update_all(selected_of_class<DynamicTextItem>(selection));
    if (tabs_->currentIndex() == LAYOUT_TAB) {
        layout_panel_->on_selection_changed(selection);
        return;
    }
    _show_design_half(selection);
}

// Starts from everything hidden and shows what fits. A single picture or dynamic text gets its own
// group in place of the colour, thickness and style controls, which serve other selections.
void ColorPanel::_show_design_half(const QList<QGraphicsItem*>& selection)
{
    _hide_design_sections();
    hide_text_controls();
    if (selection.isEmpty()) {
        contents_panel_->show();
        return;
    }
    set_layer_row_->fill(selection);
    set_layer_row_->show();
    // Null for several items, which makes the casts below fail and sends a multiple selection to
    // the colour branch.
    QGraphicsItem* single = selection.size() == 1 ? selection.first() : nullptr;
    if (dynamic_cast<PixmapItem*>(single)) {
        show_image_controls(single);
    } else if (auto* dynamic = dynamic_cast<DynamicTextItem*>(single)) {
        dynamic_->show_for(*dynamic);
        dynamic_->show();
    } else {
        for (const QString& title : {COLOUR_SECTION, THICKNESS_SECTION, STYLE_SECTION})
            section(title)->show();
        // With several items the colour, thickness and style controls keep their last values, as
        // no single item can supply them.
        if (single)
            update_from_item(single);
        if (dynamic_cast<TextItem*>(single))
            show_text_controls(single);
        if (dynamic_cast<SvgItem*>(single))
            section(DASH_SECTION)->show();
    }
    // Searches the whole selection, not just a single item: for two paths with smoothness 30 and
    // 70 the slider shows 30, and moving it gives both the new value.
    const auto path = std::find_if(selection.cbegin(), selection.cend(), is_smoothable_path);
    if (path != selection.cend()) {
        // Unblocked, loading that 30 would set it on both paths through _on_smoothness.
        const QSignalBlocker quiet(smoothness_);
        smoothness_->setValue(dynamic_cast<PathItem2*>(*path)->smoothness);
        section(SMOOTHNESS_SECTION)->show();
    }
}

void ColorPanel::show_image_controls(QGraphicsItem* item)
{
    if (auto* picture = dynamic_cast<PixmapItem*>(item)) {
        image_->show_for(*picture);
        image_->show();
    }
}

void ColorPanel::hide_image_controls()
{
    image_->release();
    image_->hide();
}

void ColorPanel::show_text_controls(QGraphicsItem* item)
{
    if (auto* text = dynamic_cast<TextItem*>(item)) {
        text_->show_for(*text);
        text_->show();
    }
}

void ColorPanel::hide_text_controls() { text_->hide(); }

// --- tabs ----------------------------------------------------------------------------------------

void ColorPanel::on_tab_changed(int index)
{
    // Only crossing into or out of Layout matters: Design to Fonts returns early, Fonts to Layout
    // enters, Layout to Clipart leaves. The index is stored before the early return, so the next
    // change compares with the tab really left.
    const int previous = std::exchange(previous_index_, index);
    const bool entering = index == LAYOUT_TAB;
    const bool leaving = previous == LAYOUT_TAB && index != LAYOUT_TAB;
    if (!entering && !leaving)
        return;
    // The layout panel is left before set_mode, while the window is still in layout mode.
    if (leaving)
        layout_panel_->leave_layout_tab();
    window_.set_mode(entering ? LAYOUT_MODE : DESIGNER_MODE);
    window_.canvas->set_tool(std::make_unique<SelectTool>());
    if (entering)
        layout_panel_->enter_layout_tab();
    else
        contents_panel_->reenter_current_content();
    // Comes last, so the selection is handled with the new mode, tool and content already in
    // place.
    window_.canvas->on_selection_changed();
}

// --- dynamic text, layouts, layers ---------------------------------------------------------------

void ColorPanel::on_refresh_clicked()
{
    if (!window_.main_window || !window_.main_window->designer_tab_current())
        return;
    // A selected box shows what the sidebar holds for it, a template still being typed included.
    if (dynamic_)
        dynamic_->store_waiting_template();
    window_.refresh_dynamic_text();
}

void ColorPanel::sync_preview_ui_to_layout(const LayoutRecord* layout)
{
    // The group is null until its stage has run; a call before that is dropped.
    if (content_settings_)
        content_settings_->sync_preview_ui_to_layout(layout);
}

void ColorPanel::save_preview_settings_to_layout()
{
    if (content_settings_)
        content_settings_->save_preview_settings_to_layout();
}

void ColorPanel::refresh_page_size()
{
    if (layout_panel_)
        layout_panel_->refresh_page_size();
}

void ColorPanel::refresh_organising_lists()
{
    // Each panel is checked on its own: the contents panel is made in an early stage and the
    // layout panel in a later one, so the first can exist without the second.
    if (contents_panel_)
        contents_panel_->refresh_contents_list();
    if (layout_panel_)
        layout_panel_->refresh_layouts_list();
}

QString ColorPanel::selected_layer_id() const
{
    return contents_panel_ ? contents_panel_->selected_layer_id() : QString();
}
