/*
 * Builds the filter row and keeps two states apart: what the controls show and what was last
 * applied. apply_filter() copies the controls into applied_ and asks the host to refresh the
 * planner; matches() reads applied_ alone. The host's two refresh signals come back to refill or
 * extend the tag list, with that list's own signals blocked. Layout is a separate path:
 * _apply_widths() sets the widths of the current mode, then _apply_responsive_layout() decides
 * which controls show, and it runs again on a resize or show.
 */
#include "planning/filter_widget.h"

#include "model/asset_folders.h"
#include "model/card_icons.h"
#include "model/color_tables.h"
#include "planning/planner_host.h"
#include "planning/planner_lookups.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int ICON_SIDE = 20;
constexpr int EXPAND_ICON_SIDE = 18;
constexpr int ROW_MARGIN = 2;
const QColor NO_CHOICE_GREY(QStringLiteral("#888888"));
// The house combo box is padded for a line of text and taller than the row: here the lists keep to
// the row's height, and the two picture lists, 38 px wide in the compact row, to a narrow arrow,
// so that the chosen picture still shows.
const QString ROW_LIST_STYLE = QStringLiteral("QComboBox { padding: 0px 6px; min-height: 0px; }");
const QString PICTURE_LIST_STYLE =
    QStringLiteral("QComboBox { padding: 0px 2px; min-height: 0px; } QComboBox::drop-down { width: 14px; } "
                   "QComboBox::down-arrow, QComboBox::down-arrow:on { margin-right: 2px; }");
constexpr int LIST_ICON_SIDE = 16;

QIcon square_icon(const QColor& colour)
{
    QPixmap square(ICON_SIDE, ICON_SIDE);
    square.fill(colour);
    return QIcon(square);
}

// A picture of the resource folder's icons, or none when it is missing.
std::optional<QIcon> resource_icon(const QString& name)
{
    const QString path = resolve_asset(QStringLiteral("icons/") + name);
    // Checked first because QIcon accepts the path of a missing file and gives an icon that draws
    // nothing, which would keep callers from falling back to their own picture or text.
    if (!QFileInfo::exists(path))
        return std::nullopt;
    return QIcon(path);
}

// A control's width in the row: its fixed width, or what it asks for and at least its minimum.
int width_in_row(const QWidget& control)
{
    // setFixedWidth() lowers the maximum, so a maximum below QWIDGETSIZE_MAX marks a fixed width.
    // The two push buttons have a minimum only: with a minimum of 60 and a size hint of 72, one
    // counts as 72.
    return control.maximumWidth() < QWIDGETSIZE_MAX ? control.maximumWidth()
                                                    : std::max(control.minimumWidth(), control.sizeHint().width());
}

std::optional<int> chosen_number(const QComboBox& list)
{
    // The first entry of each list carries no data, so an invalid value means no choice. An empty
    // list, not yet filled, gives the same. The number itself can't say so, as 0 is a real colour
    // index.
    const QVariant value = list.currentData();
    return value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt;
}

}  // namespace

const FilterWidget::Widths& FilterWidget::_widths(bool compact)
{
    // The values follow the order of the struct's fields: expand, text, tags, icons, colours,
    // buttons, spacing. The compact text field is thus 130 wide, with gaps of 4.
    static const Widths COMPACT{26, 130, 110, 38, 38, 60, 4};
    static const Widths WIDE{26, 180, 150, 95, 95, 60, 6};
    return compact ? COMPACT : WIDE;
}

FilterWidget::FilterWidget(PlannerHost& host, bool compact, bool with_show_tags, StagedBuildMode mode, QWidget* parent)
    : QWidget(parent), expand_btn(new QToolButton), host_(host), compact_(compact), row_(new QHBoxLayout(this)),
      text_field_(new QLineEdit), tag_list_(new QComboBox), icon_list_(new QComboBox), colour_list_(new QComboBox),
      filter_button_(new QPushButton(tr("Filter"))), clear_button_(new QPushButton(tr("Clear")))
{
    row_->setContentsMargins(ROW_MARGIN, ROW_MARGIN, ROW_MARGIN, ROW_MARGIN);
    // The row decides itself which controls fit; its layout must not widen the pane instead.
    row_->setSizeConstraint(QLayout::SetNoConstraint);
    // Controls 26 high with margins of 2 above and below need 30, which stays within this limit of
    // 32. Raising either of those means checking this one.
    setMaximumHeight(ROW_MAX_HEIGHT);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    _build_expand_button();
    text_field_->setPlaceholderText(tr("Filter Cards…"));
    connect(text_field_, &QLineEdit::returnPressed, this, &FilterWidget::apply_filter);
    // An empty list, not an absent one: only the "any tag" entry is made, and the project's cards
    // are not read while the row is being built.
    populate_tags(QStringList());
    tag_list_->setStyleSheet(ROW_LIST_STYLE);
    for (QComboBox* list : {icon_list_, colour_list_}) {
        list->setStyleSheet(PICTURE_LIST_STYLE);
        list->setIconSize(QSize(LIST_ICON_SIDE, LIST_ICON_SIDE));
    }
    if (mode == StagedBuildMode::Whole)
        fill_choice_lists();
    for (QPushButton* button : {filter_button_, clear_button_})
        button->setProperty("class", QStringLiteral("fixcolor"));
    connect(filter_button_, &QPushButton::clicked, this, &FilterWidget::apply_filter);
    connect(clear_button_, &QPushButton::clicked, this, &FilterWidget::clear_filter);

    // The controls appear from left to right in this order. They are made without a parent; adding
    // them to the row's layout makes them children of this widget, which then deletes them.
    for (QWidget* control : std::initializer_list<QWidget*>{expand_btn, text_field_, tag_list_, icon_list_,
                                                            colour_list_, filter_button_, clear_button_}) {
        control->setFixedHeight(CONTROL_HEIGHT);
        row_->addWidget(control);
    }
    if (with_show_tags) {
        show_summaries_cb = new QCheckBox(tr("Show summaries"));
        // Set before the signal is connected, so that taking over the window's state is not
        // reported back to the host as a change.
        show_summaries_cb->setChecked(host_.window().show_planner_summaries());
        connect(show_summaries_cb, &QCheckBox::toggled, this, &FilterWidget::_on_show_summaries_toggled);
        show_tags_cb = new QCheckBox(tr("Show tags"));
        for (QCheckBox* box : {show_summaries_cb, show_tags_cb}) {
            box->setFocusPolicy(Qt::NoFocus);
            box->setFixedHeight(CONTROL_HEIGHT);
            row_->addWidget(box);
        }
    }
    row_->addStretch();
    // Decided once, from the mode at construction; set_compact() leaves it alone. The compact
    // layout counts this button's width only while it is not hidden, so this comes before the
    // first layout.
    expand_btn->setVisible(!compact_);
    _apply_widths();
    // A full refresh replaces the tags, while a partial one only adds to them: a tag that no card
    // carries any more stays listed until the next full refresh.
    connect(&host_, &PlannerHost::all_cards_refreshed, this, [this](const QStringList& tags) { populate_tags(tags); });
    connect(&host_, &PlannerHost::cards_refreshed_in, this,
            [this](const QList<CardContainer>&, const QStringList& tags) { add_tags(tags); });
}

void FilterWidget::_build_expand_button()
{
    expand_btn->setCheckable(true);
    expand_btn->setFocusPolicy(Qt::NoFocus);
    expand_btn->setCursor(Qt::PointingHandCursor);
    expand_btn->setToolTip(tr("Toggle work area expanded mode"));
    if (const std::optional<QIcon> icon = resource_icon(QStringLiteral("workarea.svg"))) {
        expand_btn->setIcon(*icon);
        expand_btn->setIconSize(QSize(EXPAND_ICON_SIDE, EXPAND_ICON_SIDE));
    } else {
        expand_btn->setText(QStringLiteral("⤢"));
        QFont font = expand_btn->font();
        font.setPointSize(14);
        expand_btn->setFont(font);
    }
    // Uses clicked, not toggled: setting the button's state from code then doesn't call the host
    // again.
    connect(expand_btn, &QToolButton::clicked, this, [this](bool checked) { host_.toggle_workarea_expanded(checked); });
}

void FilterWidget::fill_choice_lists()
{
    // _fill_icon_list() adds at least the "no choice" entry, so one count stands for both lists
    // and a second call adds nothing.
    if (icon_list_->count() > 0)
        return;
    _fill_icon_list();
    _fill_colour_list();
}

void FilterWidget::_fill_icon_list()
{
    icon_list_->addItem(resource_icon(QStringLiteral("filter-none.svg")).value_or(square_icon(NO_CHOICE_GREY)),
                        QString());
    for (int number = 1; number <= CARD_ICON_COUNT; ++number) {
        const QString path = resolve_asset(QStringLiteral("card_icons/%1.png").arg(number));
        // A number whose picture is missing still gets an entry, without an icon, so each number
        // from 1 to CARD_ICON_COUNT can be chosen.
        icon_list_->addItem(QFileInfo::exists(path) ? QIcon(path) : QIcon(), QString(), number);
    }
    icon_list_->setIconSize(QSize(ICON_SIDE, ICON_SIDE));
}

void FilterWidget::_fill_colour_list()
{
    colour_list_->addItem(square_icon(NO_CHOICE_GREY), QString());
    // Colours count from 0, unlike the icons, and sit one row below their index: themes[0] is in
    // row 1 with the data 0.
    for (int index = 0; index < int(themes.size()); ++index)
        colour_list_->addItem(square_icon(QColor(QLatin1String(themes[size_t(index)].bg))), QString(), index);
    colour_list_->setIconSize(QSize(ICON_SIDE, ICON_SIDE));
}

bool FilterWidget::is_active() const
{
    // Text of spaces alone does not count. The lists are tested for having data, not for its
    // value, so colour 0 counts as a choice.
    return !text_field_->text().trimmed().isEmpty() || tag_list_->currentData().isValid()
           || icon_list_->currentData().isValid() || colour_list_->currentData().isValid();
}

void FilterWidget::populate_tags(const std::optional<QStringList>& tags)
{
    QStringList entries = tags ? *tags : all_card_tags(host_.project());
    entries.removeAll(QString());
    // add_tags() depends on this order when it looks for the place of a new tag.
    entries.sort();
    entries.removeDuplicates();
    const QSignalBlocker quiet(tag_list_);
    tag_list_->clear();
    tag_list_->addItem(compact_ ? tr("Tag…") : tr("Any tag"));
    for (const QString& tag : std::as_const(entries)) {
        host_.project().add_or_get_tag(tag);
        tag_list_->addItem(tag, tag);
    }
    // Goes by the applied tag, not by the entry that was current: a tag picked but not yet applied
    // gives way to it. When the tag isn't found, -1 becomes 0, the "any tag" entry.
    tag_list_->setCurrentIndex(std::max(0, tag_list_->findData(applied_.tag)));
}

void FilterWidget::add_tags(const QStringList& tags)
{
    const QSignalBlocker quiet(tag_list_);
    for (const QString& tag : tags) {
        // Looks in the list itself, so a tag that occurs twice in the argument is also inserted
        // just once.
        if (tag.isEmpty() || tag_list_->findData(tag) >= 0)
            continue;
        int row = 1;  // after the "any tag" entry
        // Stops at the first entry that is not smaller. With "a" and "c" in rows 1 and 2, "b"
        // passes "a", stops at "c" and goes in at row 2.
        while (row < tag_list_->count() && tag_list_->itemData(row).toString() < tag)
            ++row;
        tag_list_->insertItem(row, tag, tag);
    }
}

void FilterWidget::apply_filter()
{
    applied_.text = text_field_->text().toLower();
    // The "any tag" entry has no data and so yields an empty string, which stands for no tag.
    applied_.tag = tag_list_->currentData().toString();
    applied_.icon = chosen_number(*icon_list_);
    applied_.colour = chosen_number(*colour_list_);
    host_.commands().planner_refresh().refresh_planner();
}

void FilterWidget::clear_filter()
{
    text_field_->clear();
    // Index 0 is the entry without data in each list. apply_filter() then empties the applied
    // filter too and refreshes the planner, even when nothing was set.
    for (QComboBox* list : {tag_list_, icon_list_, colour_list_})
        list->setCurrentIndex(0);
    apply_filter();
}

void FilterWidget::set_compact(bool compact)
{
    if (compact_ == compact)
        return;
    compact_ = compact;
    // Only the wording of the first entry changes, so the chosen tag survives the switch.
    tag_list_->setItemText(0, compact_ ? tr("Tag…") : tr("Any tag"));
    _apply_widths();
}

void FilterWidget::_apply_widths()
{
    const Widths& widths = _widths(compact_);
    row_->setSpacing(widths.spacing);
    expand_btn->setFixedWidth(widths.expand);
    text_field_->setFixedWidth(widths.text);
    tag_list_->setFixedWidth(widths.tags);
    icon_list_->setFixedWidth(widths.icons);
    colour_list_->setFixedWidth(widths.colours);
    // At least the row's button width, wider when the interface font needs it for the text.
    for (QPushButton* button : {filter_button_, clear_button_}) {
        button->setMinimumWidth(widths.buttons);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
    _apply_responsive_layout();
    // Once more after the switch has settled, when the row has its new width.
    QTimer::singleShot(0, this, &FilterWidget::_apply_responsive_layout);
}

void FilterWidget::_apply_responsive_layout()
{
    // Changing widths and visibility below can resize the row, and resizeEvent() leads back here.
    // The inner call finds the flag set and leaves; the guard that clears it is made after this
    // test, so only the outer call clears it.
    if (std::exchange(laying_out_, true))
        return;
    const auto done = qScopeGuard([this] { laying_out_ = false; });
    const Widths& widths = _widths(compact_);
    // In order of importance: the Clear button is the last to be dropped and the icon list the
    // first.
    const QList<QWidget*> optional_controls{clear_button_, tag_list_, colour_list_, icon_list_};
    if (!compact_) {
        text_field_->setFixedWidth(widths.text);
        for (QWidget* control : optional_controls)
            control->show();
        text_field_->setToolTip(QString());
        return;
    }
    const QMargins margins = row_->contentsMargins();
    const int available = width() - margins.left() - margins.right();
    int used = widths.text + widths.spacing + width_in_row(*filter_button_);
    // The two check boxes are null in a row without the switches. isHidden() tells whether a
    // control was hidden itself, so the sum is also right before the window is shown.
    for (QWidget* extra : std::initializer_list<QWidget*>{expand_btn, show_summaries_cb, show_tags_cb})
        if (extra && !extra->isHidden())
            used += width_in_row(*extra) + widths.spacing;
    bool fits = true;
    for (QWidget* control : optional_controls) {
        const int control_width = width_in_row(*control);
        // Once one control fails, the rest are hidden too, even if they are narrower. With 306
        // available and the extras hidden, text and a 60-wide Filter button use 194 and Clear
        // brings it to 258. The tag list would need 372, so it goes, and the colour list with it,
        // though 300 would fit.
        fits = fits && used + widths.spacing + control_width <= available;
        control->setVisible(fits);
        if (fits)
            used += widths.spacing + control_width;
    }
    // Positive only when not even the fixed part fits. With 156 available and 194 used, the text
    // field shrinks from 130 to 92; with 96 available it would come to 32 and is held at
    // _MIN_TEXT_W.
    const int excess = used - available;
    text_field_->setFixedWidth(excess > 0 ? std::max(_MIN_TEXT_W, widths.text - excess) : widths.text);
    text_field_->setToolTip(fits ? QString() : NARROW_TOOLTIP);
}

QSize FilterWidget::minimumSizeHint() const
{
    const QSize natural = QWidget::minimumSizeHint();
    if (!compact_)
        return natural;
    // Asks only for the Filter button and the shortest text field, 128 with a 60-wide button. The
    // layout's own minimum includes the controls now shown, and would stop the pane from getting
    // narrow enough for them to be dropped.
    const QMargins margins = row_->contentsMargins();
    const Widths& widths = _widths(true);
    return {margins.left() + margins.right() + _MIN_TEXT_W + widths.spacing + width_in_row(*filter_button_),
            natural.height()};
}

void FilterWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    _apply_responsive_layout();
}

void FilterWidget::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    _apply_responsive_layout();
}

void FilterWidget::_on_show_summaries_toggled(bool checked) { host_.set_show_planner_summaries(checked); }

#include "moc_filter_widget.cpp"
