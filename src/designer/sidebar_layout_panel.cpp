/*
 * Runs the designer's layout list and the property fields for the selected page or frame. Two
 * section widgets are built for the sidebar, and the code shows one and hides the other as the
 * selection changes. A selection change stores the edited item in shown_page_ or shown_frame_, at
 * most one of them set, and fills the fields from it with signals blocked. A user's edit then goes
 * through the connected handlers straight to that item, and the handlers do nothing to an item
 * when the matching pointer is null. Layout records are read and changed through the window's
 * layout manager, and the list is rebuilt from them after each change of order or number.
 */
#include "designer/sidebar_layout_panel.h"

#include "designer/canvas_view.h"
#include "designer/content_manager.h"
#include "designer/designer_item_types.h"
#include "designer/designer_units.h"
#include "designer/draw_main_window.h"
#include "designer/frame_item.h"
#include "designer/layout_manager.h"
#include "designer/page_item.h"
#include "designer/selection_handler.h"
#include "designer/sidebar_lists.h"
#include "platform/clock.h"
#include "platform/prompts.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGraphicsScene>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Indexes into the pages_ stack. They must match the order in which _build_properties adds the
// page form, the frame form and the hint, because _show_page, _show_frame and _show_nothing switch
// by number.
constexpr int PAGE_PROPERTIES = 0;
constexpr int FRAME_PROPERTIES = 1;
constexpr int NOTHING_TO_EDIT = 2;
// Page units are matched to these texts literally when the combo is filled, and the chosen text is
// passed on as the page's new unit. A unit missing here would leave the combo blank.
const QStringList UNITS{QStringLiteral("mm"), QStringLiteral("pt"), QStringLiteral("in")};
const QStringList ALIGNMENTS{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
                             QStringLiteral("Alternate"), QStringLiteral("Loop")};

// The spin box clamps to its range and rounds to two decimals, so a field can show a slightly
// different value from the one the item holds. A length that must stay exact has to come from the
// item, as _apply_unit does.
QDoubleSpinBox* length_field(double minimum, double maximum)
{
    auto* field = new QDoubleSpinBox;
    field->setRange(minimum, maximum);
    field->setDecimals(2);
    return field;
}

// Fills a control from an item without its change signal. Unblocked, showing a page would look
// like an edit: setting the width alone would run _apply_size while the height field still held
// the previous page's value.
void set_quietly(QDoubleSpinBox* field, double value)
{
    const QSignalBlocker block(field);
    field->setValue(value);
}

void set_quietly(QCheckBox* box, bool checked)
{
    const QSignalBlocker block(box);
    box->setChecked(checked);
}

// A text the combo does not hold gives index -1, which leaves it with no choice shown.
void set_quietly(QComboBox* combo, const QString& text)
{
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(combo->findText(text));
}

// The single page's margins, or a spread page's with its outer margin on the outside.
PageMargins margins_by_side(const PageItem& page, double top, double bottom, double first, double second)
{
    // The result is ordered top, bottom, left, right, while for a spread the arguments are outer
    // then inner. With outer 20 and inner 10 the left page gets left 20 and right 10, and the
    // right page gets left 10 and right 20.
    if (!page.is_spread || page.is_left)
        return {top, bottom, first, second};
    return {top, bottom, second, first};  // the right page: inner on the left, outer on the right
}

}  // namespace

// The widgets come first, since the connections, the list refresh and _show_nothing all use them.
// Connecting after building also means that the starting values set in the builders reach no
// handler.
LayoutPanel::LayoutPanel(DrawMainWindow& window, const StructureDisplayNames& names, QObject* parent)
    : QObject(parent), window_(window), layouts_(*window.layout_manager), names_(names)
{
    list_section_ = _build_list_section();
    properties_ = _build_properties();
    _connect_page_fields();
    _connect_frame_fields();
    refresh_layouts_list();
    _show_nothing();
}

// The sections belong to the sidebar once placed there; sections never placed go with the panel.
LayoutPanel::~LayoutPanel()
{
    // A section with a parent is left to that parent to delete, so that it is not deleted twice.
    for (QWidget* section : {list_section_.data(), properties_.data()})
        if (section && !section->parent())
            delete section;
}

QWidget* LayoutPanel::_build_list_section()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Layout List")));
    layouts_list_ = new_record_list(window_.sidebar_edits);
    layouts_list_->setFixedHeight(140);
    // The two move buttons pass row offsets: -1 towards the top of the list, 1 towards the bottom.
    column->addWidget(list_with_buttons(*layouts_list_, {[this] { create_layout(); }, [this] { remove_layout(); },
                                                         [this] { move_layout(-1); }, [this] { move_layout(1); }}));
    connect(layouts_list_, &QListWidget::itemClicked, this, &LayoutPanel::_on_layout_clicked);
    // itemChanged fires for changes made by code as well as by the user, so code that fills or
    // rebuilds the list has to block its signals or it would land in the rename handler.
    connect(layouts_list_, &QListWidget::itemChanged, this, &LayoutPanel::_on_layout_renamed);
    return section;
}

QWidget* LayoutPanel::_build_properties()
{
    auto* section = new QWidget;
    auto* column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    name_field_ = new QLineEdit;
    name_field_->setPlaceholderText(QStringLiteral("Name"));
    apply_when_finished(*name_field_, window_.sidebar_edits, [this] { _on_name_edited(); });
    column->addWidget(name_field_);
    pages_ = new QStackedWidget;
    // Stack order matters here: page form, frame form, then the hint, as numbered by the index
    // constants above.
    pages_->addWidget(_build_page_page());
    pages_->addWidget(_build_frame_page());
    auto* hint = new QLabel(QStringLiteral("Select a page or frame to edit properties."));
    hint->setWordWrap(true);
    pages_->addWidget(hint);
    column->addWidget(pages_);
    return section;
}

QWidget* LayoutPanel::_build_page_page()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    column->addLayout(form);
    page_.type = new QComboBox;
    // The combo shows display names, so a choice has to be turned back with names_.internal before
    // it is stored in a page.
    for (const QString& type : PAGE_TYPES)
        page_.type->addItem(names_.display(type));
    form->addRow(QStringLiteral("Page Type:"), page_.type);
    page_.verso = new QCheckBox(QStringLiteral("Verso"));
    page_.recto = new QCheckBox(QStringLiteral("Recto"));
    page_.verso->setChecked(true);
    page_.recto->setChecked(true);
    auto* sides = new QHBoxLayout;
    sides->addWidget(page_.verso);
    sides->addWidget(page_.recto);
    form->addRow(sides);
    page_.presets = new QListWidget;
    page_.presets->setFixedSize(240, 200);
    // Row n of this list stands for PAGE_PRESETS[n], and _apply_preset looks the preset up by row
    // number. Sorting or filtering the rows would apply the wrong preset.
    for (const PagePreset& preset : PAGE_PRESETS)
        page_.presets->addItem(preset.name);
    // The list is wider than the field column leaves: its label goes above it.
    form->addRow(new QLabel(QStringLiteral("Page Presets:")));
    form->addRow(page_.presets);
    page_.width = length_field(1, 10000);
    page_.height = length_field(1, 10000);
    form->addRow(QStringLiteral("Width:"), page_.width);
    form->addRow(QStringLiteral("Height:"), page_.height);
    page_.unit = new QComboBox;
    page_.unit->addItems(UNITS);
    form->addRow(QStringLiteral("Units:"), page_.unit);

    auto* margins = new QGridLayout;
    page_.top = length_field(0, 500);
    page_.bottom = length_field(0, 500);
    page_.left = length_field(0, 500);
    page_.right = length_field(0, 500);
    // These two labels are kept because _fill_margins rewords them to Outer and Inner for a spread
    // page.
    page_.left_label = new QLabel(QStringLiteral("Left:"));
    page_.right_label = new QLabel(QStringLiteral("Right:"));
    margins->addWidget(new QLabel(QStringLiteral("Top:")), 0, 0);
    margins->addWidget(page_.top, 0, 1);
    margins->addWidget(new QLabel(QStringLiteral("Bottom:")), 0, 2);
    margins->addWidget(page_.bottom, 0, 3);
    margins->addWidget(page_.left_label, 1, 0);
    margins->addWidget(page_.left, 1, 1);
    margins->addWidget(page_.right_label, 1, 2);
    margins->addWidget(page_.right, 1, 3);
    form->addRow(new QLabel(QStringLiteral("Margins:")));
    form->addRow(margins);
    page_.show_margins = new QCheckBox(QStringLiteral("Show Margins"));
    form->addRow(page_.show_margins);
    column->addStretch(1);
    return page;
}

QWidget* LayoutPanel::_build_frame_page()
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    auto* form = new QFormLayout;
    column->addLayout(form);
    frame_.width = new QSlider(Qt::Horizontal);
    frame_.width->setRange(0, 100);
    frame_.width->setValue(100);
    frame_.width_value = new QLabel(QStringLiteral("100%"));
    frame_.width_value->setStyleSheet(QStringLiteral("font-weight: bold; color: #666;"));
    auto* width_row = new QHBoxLayout;
    width_row->addWidget(frame_.width, 1);
    width_row->addWidget(frame_.width_value);
    form->addRow(new QLabel(QStringLiteral("Width of Content (%):")));
    form->addRow(width_row);
    frame_.alignment = new QComboBox;
    frame_.alignment->addItems(ALIGNMENTS);
    form->addRow(QStringLiteral("Alignment:"), frame_.alignment);
    auto* points = new QGridLayout;
    // The boxes are appended in the order of FRAME_INSERT_POINTS, and later code pairs box i with
    // point i. They fill two columns row by row: i = 2 goes to row 1, column 0, and i = 3 to row
    // 1, column 1.
    for (qsizetype i = 0; i < FRAME_INSERT_POINTS.size(); ++i) {
        auto* box = new QCheckBox(names_.display(FRAME_INSERT_POINTS[i]));
        frame_.insert_points.append(box);
        points->addWidget(box, int(i / 2), int(i % 2));
    }
    form->addRow(new QLabel(QStringLiteral("Insert at:")));
    form->addRow(points);
    frame_.order = new QLineEdit(QStringLiteral("1"));
    form->addRow(QStringLiteral("Order number:"), frame_.order);
    frame_.ignore_blanks = new QCheckBox(QStringLiteral("Ignore blanks"));
    frame_.ignore_blanks->setToolTip(
        QStringLiteral("Skip this frame for any scene whose linked design content leaves the frame's rect empty."));
    form->addRow(frame_.ignore_blanks);
    column->addStretch(1);
    return page;
}

void LayoutPanel::_connect_page_fields()
{
    // A spin box reports each value while it is being typed, so typing 210 can resize the page to
    // 2, then 21, then 210.
    for (QDoubleSpinBox* field : {page_.width, page_.height})
        connect(field, &QDoubleSpinBox::valueChanged, this, &LayoutPanel::_apply_size);
    for (QDoubleSpinBox* field : {page_.top, page_.bottom, page_.left, page_.right})
        connect(field, &QDoubleSpinBox::valueChanged, this, &LayoutPanel::_apply_margins);
    // currentTextChanged also fires when code changes the combo, so the unit must be set through
    // set_quietly. The type combo below uses textActivated, which answers only to the user's
    // choice.
    connect(page_.unit, &QComboBox::currentTextChanged, this, &LayoutPanel::_apply_unit);
    connect(page_.presets, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* row) { _apply_preset(page_.presets->row(row)); });
    connect(page_.type, &QComboBox::textActivated, this, &LayoutPanel::_apply_page_type);
    connect(page_.show_margins, &QCheckBox::toggled, this, [this](bool shown) {
        if (shown_page_)
            shown_page_->set_margin_visible(shown);
    });
    connect(page_.verso, &QCheckBox::toggled, this, [this](bool on) {
        if (shown_page_)
            shown_page_->verso = on;
    });
    connect(page_.recto, &QCheckBox::toggled, this, [this](bool on) {
        if (shown_page_)
            shown_page_->recto = on;
    });
}

void LayoutPanel::_connect_frame_fields()
{
    // The percentage label follows the slider even when no frame is shown; only the write to the
    // frame needs one.
    connect(frame_.width, &QSlider::valueChanged, this, [this](int percent) {
        frame_.width_value->setText(QStringLiteral("%1%").arg(percent));
        if (shown_frame_)
            shown_frame_->width_percent = percent;
    });
    connect(frame_.alignment, &QComboBox::textActivated, this, [this](const QString& alignment) {
        if (shown_frame_)
            shown_frame_->alignment = alignment;
    });
    for (QCheckBox* box : std::as_const(frame_.insert_points))
        connect(box, &QCheckBox::toggled, this, [this] {
            if (!shown_frame_)
                return;
            // The list is rebuilt from all the boxes on each toggle, so its order follows
            // FRAME_INSERT_POINTS and not the order of clicking. Ticking the third box and then
            // the first stores the first point, then the third.
            shown_frame_->insert_at.clear();
            for (qsizetype i = 0; i < frame_.insert_points.size(); ++i)
                if (frame_.insert_points[i]->isChecked())
                    shown_frame_->insert_at.append(FRAME_INSERT_POINTS[i]);
        });
    connect(frame_.ignore_blanks, &QCheckBox::toggled, this, [this](bool ignore) {
        if (shown_frame_)
            shown_frame_->ignore_blanks = ignore;
    });
    apply_when_finished(*frame_.order, window_.sidebar_edits, [this] {
        if (!shown_frame_)
            return;
        // Only a whole number is stored: " 7 " gives 7, while "2.5" or an empty field leaves
        // order_num alone. Either way the field is rewritten from the frame, so rejected text is
        // replaced by the number still in force.
        bool whole = false;
        const int number = frame_.order->text().trimmed().toInt(&whole);
        if (whole)
            shown_frame_->order_num = number;
        frame_.order->setText(QString::number(shown_frame_->order_num));
    });
}

// ---- the layout list

void LayoutPanel::refresh_layouts_list()
{
    // Blocked until the function ends, so that neither the rebuilt rows nor the restored current
    // row act as a rename or a choice. Clearing destroys the old row objects: row pointers taken
    // before a refresh must not be used after it.
    const QSignalBlocker block(layouts_list_);
    layouts_list_->clear();
    for (LayoutRecord& layout : layouts_.layouts) {
        // A layout still marked fresh loses its item references on each refresh, in the record
        // itself and not just in the list, which is why the loop takes the records by non-const
        // reference.
        if (layout.fresh)
            layout.items.clear();
        add_record_row(*layouts_list_, layout.name, layout.id);
    }
    layouts_list_->setCurrentRow(record_row(*layouts_list_, layouts_.current_layout_id));
}

// Makes the clicked layout current. It is also called from the timer in create_layout, where the
// row can be null because the layout is gone by then.
void LayoutPanel::_on_layout_clicked(QListWidgetItem* row)
{
    if (!row)
        return;
    const QString id = record_id(*row);
    LayoutRecord* layout = layouts_.get_layout_by_id(id);
    if (!layout)
        return;
    // A fresh layout is emptied before the switch, so switch_layout finds no item references in
    // it.
    if (layout->fresh)
        layout->items.clear();
    layouts_.switch_layout(id);
    _show_list(true);
    emit content_settings_wanted(true);
}

// Hands the edited row to rename_record_row together with the layout's stored name, or nothing
// when no layout has the row's id. The callback holds the local id by reference, so it is usable
// only while this call runs.
void LayoutPanel::_on_layout_renamed(QListWidgetItem* row)
{
    const QString id = record_id(*row);
    const LayoutRecord* layout = layouts_.get_layout_by_id(id);
    rename_record_row(*row, layout ? std::optional(layout->name) : std::nullopt,
                      [this, &id](const QString& name) { layouts_.rename_layout(id, name); });
}

void LayoutPanel::_hide_pages_and_frames()
{
    for (QGraphicsItem* item : window_.scene->items())
        if (item->type() == PAGE_ITEM_TYPE || item->type() == FRAME_ITEM_TYPE)
            item->setVisible(false);
}

// Adds a layout with no page or frame left visible, then opens its row for naming and activates it
// a little later through the same path as a click.
void LayoutPanel::create_layout()
{
    _hide_pages_and_frames();
    const QString id = layouts_.add_layout(QStringLiteral("Layout"));
    // Hidden a second time because add_layout runs in between and could leave pages or frames
    // visible.
    _hide_pages_and_frames();
    refresh_layouts_list();
    window_.scene->clearSelection();
    ClockTimer::single_shot(0, window_.canvas, [canvas = window_.canvas] { canvas->on_selection_changed(); });
    if (QListWidgetItem* row = layouts_list_->item(record_row(*layouts_list_, id))) {
        // The block covers only selecting the row and opening its editor. It ends with this scope,
        // so the name the user commits later still reaches _on_layout_renamed.
        const QSignalBlocker block(layouts_list_);
        layouts_list_->setCurrentItem(row);
        layouts_list_->editItem(row);
    }
    // The row is looked up again by id when the timer fires, since a refresh in the meantime would
    // have destroyed the row object found above.
    ClockTimer::single_shot(CREATED_ROW_ACTIVATION_MS, layouts_list_,
                            [this, id] { _on_layout_clicked(layouts_list_->item(record_row(*layouts_list_, id))); });
}

void LayoutPanel::remove_layout()
{
    const QListWidgetItem* row = layouts_list_->currentItem();
    if (!row)
        return;
    const QMessageBox::StandardButton answer = prompts().question(layouts_list_, QStringLiteral("Remove Layout"),
                                                                  QStringLiteral("Remove '%1'?").arg(row->text()),
                                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;
    // The id is read from the row before the refresh below destroys it. The question defaults to
    // No, and any answer but Yes keeps the layout.
    layouts_.remove_layout(record_id(*row));
    refresh_layouts_list();
}

// Relies on list rows and layouts_.layouts being in the same order. With three layouts, moving row
// 0 up gives -1 and moving row 2 down gives 3, and both are refused, as is a move with no current
// row.
void LayoutPanel::move_layout(int step)
{
    const int from = layouts_list_->currentRow();
    const int to = from + step;
    if (from < 0 || to < 0 || to >= layouts_.layouts.size())
        return;
    layouts_.layouts.swapItemsAt(from, to);
    refresh_layouts_list();
    const QSignalBlocker block(layouts_list_);
    // The refresh has just selected the current layout's row, which may be another one. Selecting
    // the moved row instead lets repeated presses carry the same layout along.
    layouts_list_->setCurrentRow(to);
}

void LayoutPanel::_show_list(bool list_shown)
{
    list_section_->setVisible(list_shown);
    properties_->setVisible(!list_shown);
}

// Switches to the layout that is already current, so that the canvas side is set up for it again,
// then starts with the list and no item to edit.
void LayoutPanel::enter_layout_tab()
{
    on_layout_tab_ = true;
    layouts_.switch_layout(layouts_.current_layout_id);
    refresh_layouts_list();
    _show_nothing();
    _show_list(true);
}

// With the flag off, an empty selection no longer rebuilds the list or brings it forward.
void LayoutPanel::leave_layout_tab() { on_layout_tab_ = false; }

// ---- selection

void LayoutPanel::on_selection_changed(const QList<QGraphicsItem*>& selected)
{
    const auto spread_half = [](QGraphicsItem* item) {
        auto* page = item->type() == PAGE_ITEM_TYPE ? static_cast<PageItem*>(item) : nullptr;
        return page && page->is_spread ? page : nullptr;
    };
    if (selected.size() == 2 && spread_half(selected[0]) && spread_half(selected[1])) {
        PageItem* first = spread_half(selected[0]);
        _show_page(first->is_left ? *first : *spread_half(selected[1]));
        return;
    }
    if (selected.size() != 1) {
        _show_nothing();
        if (selected.isEmpty() && on_layout_tab_) {
            _show_list(true);
            refresh_layouts_list();
        }
        return;
    }
    QGraphicsItem* item = selected.first();
    if (item->type() == PAGE_ITEM_TYPE) {
        auto* page = static_cast<PageItem*>(item);
        // A right half selected alone is replaced by its left partner when it has one, so the
        // fields show the same page whichever half was clicked.
        _show_page(page->is_spread && !page->is_left && page->spread_partner() ? *page->spread_partner() : *page);
    } else if (item->type() == FRAME_ITEM_TYPE) {
        _show_frame(*static_cast<FrameItem*>(item));
    } else {
        _show_nothing();
    }
    // For a single selection, a page or frame brings up the properties and asks for the content
    // settings to go; any other item does the reverse.
    const bool layout_item = shown_page_ || shown_frame_;
    _show_list(!layout_item);
    emit content_settings_wanted(!layout_item);
}

// Clearing both pointers is what turns the field handlers off; the fields themselves keep their
// last values behind the hint.
void LayoutPanel::_show_nothing()
{
    shown_page_ = nullptr;
    shown_frame_ = nullptr;
    pages_->setCurrentIndex(NOTHING_TO_EDIT);
}

// Fills the page form and makes this page the target of later edits. Handlers also call it after
// changing the page, to show what the page actually took; the quiet setters keep that from
// starting another round of edits.
void LayoutPanel::_show_page(PageItem& page)
{
    shown_frame_ = nullptr;
    shown_page_ = &page;
    name_field_->setText(page.name);
    set_quietly(page_.width, page.logical_width);
    set_quietly(page_.height, page.logical_height);
    set_quietly(page_.unit, page.unit);
    _fill_margins(page);
    set_quietly(page_.show_margins, page.margin_visible);
    // A type that is not in PAGE_TYPES is shown as the referenced type, while the page itself
    // keeps its own value.
    const QString type = PAGE_TYPES.contains(page.page_type) ? page.page_type : REFERENCED_PAGE_TYPE;
    set_quietly(page_.type, names_.display(type));
    page_.verso->setVisible(!page.is_spread);
    page_.recto->setVisible(!page.is_spread);
    set_quietly(page_.verso, page.verso);
    set_quietly(page_.recto, page.recto);
    pages_->setCurrentIndex(PAGE_PROPERTIES);
}

// For a spread the left field holds the outer margin and the right field the inner one, whichever
// side the page is on. margins_by_side makes the opposite translation when the fields are applied,
// so the two must change together.
void LayoutPanel::_fill_margins(const PageItem& page)
{
    set_quietly(page_.top, page.logical_margins.top);
    set_quietly(page_.bottom, page.logical_margins.bottom);
    page_.left_label->setText(page.is_spread ? QStringLiteral("Outer:") : QStringLiteral("Left:"));
    page_.right_label->setText(page.is_spread ? QStringLiteral("Inner:") : QStringLiteral("Right:"));
    set_quietly(page_.left, page.is_spread ? page.logical_outer_margin : page.logical_margins.left);
    set_quietly(page_.right, page.is_spread ? page.logical_inner_margin : page.logical_margins.right);
}

void LayoutPanel::_show_frame(FrameItem& frame)
{
    shown_page_ = nullptr;
    shown_frame_ = &frame;
    name_field_->setText(frame.name);
    {
        const QSignalBlocker block(frame_.width);
        // The cast drops any fraction: 66.7 would show as 66. With signals blocked the frame keeps
        // its exact value until the slider is moved, but the label has to be updated by hand
        // below.
        frame_.width->setValue(int(frame.width_percent));
    }
    frame_.width_value->setText(QStringLiteral("%1%").arg(frame_.width->value()));
    set_quietly(frame_.alignment, frame.alignment);
    for (qsizetype i = 0; i < frame_.insert_points.size(); ++i)
        set_quietly(frame_.insert_points[i], frame.insert_at.contains(FRAME_INSERT_POINTS[i]));
    frame_.order->setText(QString::number(frame.order_num));
    set_quietly(frame_.ignore_blanks, frame.ignore_blanks);
    pages_->setCurrentIndex(FRAME_PROPERTIES);
}

// Shows a size that was changed elsewhere, without applying it again. The other fields are left as
// they are.
void LayoutPanel::refresh_page_size()
{
    if (!shown_page_)
        return;
    set_quietly(page_.width, shown_page_->logical_width);
    set_quietly(page_.height, shown_page_->logical_height);
}

// ---- names

QString reduced_item_name(const QString& typed)
{
    // Keeps lower-cased letters and digits only, so "Page 1-A" becomes "page1a". Text made of
    // spaces and punctuation alone gives an empty name, which the caller must handle.
    QString name;
    for (const QChar c : typed.toLower())
        if (c.isLetterOrNumber())
            name.append(c);
    return name;
}

void LayoutPanel::_on_name_edited()
{
    QGraphicsItem* item = shown_page_ ? static_cast<QGraphicsItem*>(shown_page_) : shown_frame_;
    if (!item)
        return;
    // A reference into the item, so that the exchange further down renames the page or frame
    // itself.
    QString& name = shown_page_ ? shown_page_->name : shown_frame_->name;
    const QString reduced = reduced_item_name(name_field_->text());
    // A name with no letter or digit is refused and the field returns to the item's present name.
    if (reduced.isEmpty()) {
        name_field_->setText(name);
        return;
    }
    const QString unique = unique_page_or_frame_name(window_.scene, reduced, item);
    // The field shows the name as reduced and made unique even when it equals the old one, so
    // typing "Page1" for an item named "page1" only corrects the text.
    name_field_->setText(unique);
    if (unique == name)
        return;
    // Layouts refer to their items by name, so the old name is kept long enough to redirect those
    // references. Renaming without this step would leave layouts pointing at a name that no item
    // has.
    const QString old = std::exchange(name, unique);
    layouts_.update_item_ref(old, unique);
    if (shown_frame_)
        shown_frame_->update_label();
}

// ---- page properties

void LayoutPanel::_refresh_grips()
{
    // The grips are drawn for the selected item's size, so they are updated after the handlers
    // that resize it; without a selection handler there is nothing to do.
    if (SelectionHandler* handler = window_.canvas->selection_handler())
        handler->update_handles();
}

void LayoutPanel::_apply_size()
{
    if (!shown_page_)
        return;
    // Both fields are sent together, read in the page's own unit.
    shown_page_->update_size(page_.width->value(), page_.height->value(), shown_page_->unit);
    _refresh_grips();
}

// The fields turn into the new unit from the drawn size and margins, so the page keeps its
// physical size whatever the rounding of the fields.
void LayoutPanel::_apply_unit(const QString& unit)
{
    PageItem* page = shown_page_;
    if (!page)
        return;
    // All six lengths are measured before the first update below, so that resizing the page cannot
    // affect the margins being converted.
    const auto in_unit = [&](double scene_length) { return _from_px(scene_length, unit, page->dpi); };
    const double width = in_unit(page->rect().width());
    const double height = in_unit(page->rect().height());
    const PageMargins margins{in_unit(page->margins.top), in_unit(page->margins.bottom), in_unit(page->margins.left),
                              in_unit(page->margins.right)};
    page->update_size(width, height, unit);
    page->update_logical_margins(margins, unit);
    window_.scene->update();
    // The fields still hold numbers in the old unit until this refills them. It is done before the
    // signal, so listeners find the page and the form already in the new unit.
    _show_page(*page);
    emit page_unit_changed(unit);
}

// All four margins are applied at once, whichever field changed. The form is then refilled, so it
// shows what the page stored and not merely what was typed.
void LayoutPanel::_apply_margins()
{
    PageItem* page = shown_page_;
    if (!page)
        return;
    page->update_logical_margins(
        margins_by_side(*page, page_.top->value(), page_.bottom->value(), page_.left->value(), page_.right->value()),
        page->unit);
    window_.scene->update();
    _show_page(*page);
}

void LayoutPanel::_apply_preset(int row)
{
    PageItem* page = shown_page_;
    if (!page || row < 0 || row >= PAGE_PRESETS.size())
        return;
    const PagePreset& preset = PAGE_PRESETS[row];
    // The unit is set quietly, since its normal handler would convert the old page size into the
    // new unit. The size fields are quiet too, so the page is never resized with the new width and
    // the old height.
    set_quietly(page_.unit, preset.unit);
    set_quietly(page_.width, preset.width);
    set_quietly(page_.height, preset.height);
    page->update_size(preset.width, preset.height, preset.unit);
    page->update_logical_margins({preset.top, preset.bottom, preset.left, preset.right}, preset.unit);
    _show_page(*page);
    _refresh_grips();
}

// Every type but "Referenced" is held by one page of the page's layout at most: the layout that
// refers to the page or its partner, else the current one.
void LayoutPanel::_apply_page_type(const QString& display)
{
    PageItem* page = shown_page_;
    if (!page)
        return;
    const QString type = names_.internal(display);
    PageItem* partner = page->spread_partner();
    // The current layout is only the fallback: the first layout that refers to either half of the
    // page takes its place, since the page need not belong to the current one.
    const LayoutRecord* layout = layouts_.current_layout();
    for (const LayoutRecord& candidate : std::as_const(layouts_.layouts))
        if (candidate.references(page->name) || (partner && candidate.references(partner->name))) {
            layout = &candidate;
            break;
        }
    bool taken = false;
    // The loop runs over an empty list when there is no layout or the referenced type was chosen,
    // so that type is never found taken. The filter on page and spread references comes before the
    // cast to PageItem, which would be wrong for a frame.
    for (const LayoutItemRef& ref : layout&& type != REFERENCED_PAGE_TYPE ? layout->items : QList<LayoutItemRef>{})
        if (ref.type == QLatin1String("page") || ref.type == QLatin1String("spread"))
            if (auto* other = static_cast<PageItem*>(layouts_._find_item_by_ref(ref.type, ref.item_id));
                other && other != page && other != partner && other->page_type == type)
                taken = true;
    // If another page of the layout already holds the chosen type, this page gets the referenced
    // type, not its previous one, and the other page keeps what it has. The combo is set to match
    // after the warning.
    const QString given = taken ? REFERENCED_PAGE_TYPE : type;
    if (taken) {
        prompts().warning(pages_, QStringLiteral("Page Type"),
                          QStringLiteral("Only one page can be set to type '%1'.").arg(type));
        set_quietly(page_.type, names_.display(REFERENCED_PAGE_TYPE));
    }
    // Both halves of a spread get the same type, which is why the partner was left out of the
    // check above. A page without a partner gives a null entry here.
    for (PageItem* half : {page, partner})
        if (half) {
            half->page_type = given;
            half->update();
        }
}
