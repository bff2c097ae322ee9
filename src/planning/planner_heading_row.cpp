#include "planning/planner_heading_row.h"

#include "planning/chapter_scenes_container.h"
#include "planning/merge_split_menu.h"
#include "planning/outliner_link_button.h"
#include "planning/planner_host.h"
#include "planning/planner_tab.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

namespace {

constexpr int HEADING_SPACING = 10;
constexpr int HEADING_COLLAPSE_SIDE = 18;
constexpr int HEADING_LINK_ICON_SIDE = 20;

const QString HEADING_EXPANDED = QStringLiteral("▾");
const QString HEADING_COLLAPSED = QStringLiteral("▸");

}  // namespace

PlannerHeadingRow::PlannerHeadingRow(PlannerHost& host, StoryObject object, const QString& text, QWidget* parent)
    : QWidget(parent), PlannerTargetWidget(std::move(object)), _planner_item_type(_level_of_model(_planner_target_obj)),
      host_(host)
{
    const PlannerHeadingStyle& style = host_.get_planner_heading_style(_planner_item_type);
    const QString css_class = _is_chapter() ? QStringLiteral("PlannerChapter") : QStringLiteral("PlannerAct");
    setProperty("class", css_class);
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(style.height);
    setStyleSheet(QStringLiteral("QWidget.%1 { background-color: %2; border: none; border-radius: 4px; }")
                      .arg(css_class, style.bg));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style.pad_h, 0, style.pad_h, 0);
    row->setSpacing(HEADING_SPACING);

    if (_is_chapter()) {
        const auto chapter = std::get<std::shared_ptr<Chapter>>(_planner_target_obj);
        collapse_button_ = new QToolButton;
        collapse_button_->setAutoRaise(true);
        collapse_button_->setFocusPolicy(Qt::NoFocus);
        collapse_button_->setCursor(Qt::PointingHandCursor);
        collapse_button_->setFixedSize(HEADING_COLLAPSE_SIDE, HEADING_COLLAPSE_SIDE);
        collapse_button_->setText(chapter->collapsed ? HEADING_COLLAPSED : HEADING_EXPANDED);
        collapse_button_->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; color: %1; font-size: 11pt; }"
                           "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 3px; }")
                .arg(style.fg));
        connect(collapse_button_, &QToolButton::clicked, this, &PlannerHeadingRow::_toggle_chapter_visibility);
        row->addWidget(collapse_button_);
        setCursor(Qt::OpenHandCursor);
    }
    row->addWidget(new OutlinerLinkButton(_planner_item_type, outline_object_from(_planner_target_obj), host_.window(),
                                          style.icon_colour, HEADING_LINK_ICON_SIDE),
                   0, Qt::AlignVCenter);
    auto* label = new QLabel(text);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    QFont font = label->font();
    font.setPointSizeF(style.font_pt);
    font.setBold(style.bold);
    label->setFont(font);
    label->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; border: none; padding: 0px; }").arg(style.fg));
    row->addWidget(label, 1, Qt::AlignVCenter);
}

void PlannerHeadingRow::_toggle_chapter_visibility()
{
    const auto chapter = std::get<std::shared_ptr<Chapter>>(_planner_target_obj);
    chapter->collapsed = !chapter->collapsed;
    collapse_button_->setText(chapter->collapsed ? HEADING_COLLAPSED : HEADING_EXPANDED);
    if (TimelineContentWidget* flow = host_.flow())
        for (ChapterScenesContainer* container : flow->findChildren<ChapterScenesContainer*>())
            if (container->chapter == chapter)
                container->setVisible(!chapter->collapsed);
    host_._resize_timeline_content();
}

void PlannerHeadingRow::mousePressEvent(QMouseEvent* event)
{
    if (!_is_chapter() || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->modifiers() & Qt::ControlModifier)
        host_.planner_toggle_selection(_planner_target_obj, PlannerLevel::Chapter);
    else
        host_.planner_set_single_selection(_planner_target_obj, PlannerLevel::Chapter);
    event->accept();
}

void PlannerHeadingRow::contextMenuEvent(QContextMenuEvent* event)
{
    const QString label = host_.label(_planner_item_type);
    QMenu menu(this);
    menu.addAction(tr("Rename %1").arg(label), this, [this] { host_.planner_rename_obj(_planner_target_obj); });
    menu.addAction(tr("Delete %1").arg(label), this, [this] { host_.planner_delete_obj(_planner_target_obj, true); });
    if (_is_chapter()) {
        menu.addSeparator();
        menu.addAction(tr("Add %1").arg(host_.label(QStringLiteral("Scene"))), this, [this] {
            host_.planner_add_scene_to_chapter(std::get<std::shared_ptr<Chapter>>(_planner_target_obj));
        });
    }
    _planner_append_merge_split(menu, host_, _planner_target_obj, host_.flow());
    menu.exec(event->globalPos());
}

void PlannerHeadingRow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (_is_chapter() && host_.planner_is_selected(_planner_target_obj))
        paint_selection_outline(*this);
}
