/*
 * Lays out the fixed-height heading row of an act or a chapter and turns the mouse on chapter rows
 * into selecting, dragging, collapsing and renaming. The constructor takes the look from the
 * host's style for the row's level, and on act rows the mouse handlers leave clicks to QWidget. A
 * left press on a chapter stores press_pos_, against which later moves are measured to start a
 * drag. Selection and the hiding of scenes go through the host; a rename goes on the undo stack,
 * while a collapse is written straight into the chapter.
 */
#include "planning/planner_heading_row.h"

#include "model/mime_types.h"
#include "model/structure_commands.h"
#include "planning/outliner_link_button.h"
#include "planning/planner_drag.h"
#include "planning/planner_host.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "planning/planner_lookups.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QUndoStack>

namespace {

constexpr int HEADING_SPACING = 10;
constexpr int HEADING_COLLAPSE_SIDE = 18;
constexpr int HEADING_LINK_ICON_SIDE = 20;

// The arrow on the button also records what the row last showed: shows_same() compares it with the
// chapter's collapsed flag, so the button must carry exactly one of these two texts.
const QString HEADING_EXPANDED = QStringLiteral("▾");
const QString HEADING_COLLAPSED = QStringLiteral("▸");

}  // namespace

// The object is moved into the PlannerTargetWidget base first, so the level is read from
// _planner_target_obj; the parameter is already moved from by then.
PlannerHeadingRow::PlannerHeadingRow(PlannerHost& host, StoryObject object, const QString& text, QWidget* parent)
    : QWidget(parent), PlannerTargetWidget(std::move(object)), _planner_item_type(_level_of_model(_planner_target_obj)),
      host_(host)
{
    const PlannerHeadingStyle& style = host_.get_planner_heading_style(_planner_item_type);
    const QString css_class = is_chapter() ? QStringLiteral("PlannerChapter") : QStringLiteral("PlannerAct");
    setProperty("class", css_class);
    // A QWidget subclass does not paint a style sheet background by itself; without this attribute
    // the row would stay without its colour.
    setAttribute(Qt::WA_StyledBackground);
    setFixedHeight(style.height);
    // The selector matches the class property set above, which keeps the background rule off the
    // label and the buttons inside the row.
    setStyleSheet(QStringLiteral("QWidget.%1 { background-color: %2; border: none; border-radius: 4px; }")
                      .arg(css_class, style.bg));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(style.pad_h, 0, style.pad_h, 0);
    row->setSpacing(HEADING_SPACING);

    // Act rows get no button, so collapse_button_ stays null there and code that uses it for both
    // levels has to check it.
    if (is_chapter()) {
        row->addWidget(_build_collapse_button(style.fg));
        setCursor(Qt::OpenHandCursor);
    }
    row->addWidget(new OutlinerLinkButton(_planner_item_type, outline_object_from(_planner_target_obj), host_.window(),
                                          style.icon_colour, HEADING_LINK_ICON_SIDE, this),
                   0, Qt::AlignVCenter);
    label_ = new QLabel(text, this);
    label_->setWordWrap(true);
    label_->setTextFormat(Qt::PlainText);
    QFont font = label_->font();
    font.setPointSizeF(style.font_pt);
    font.setBold(style.bold);
    label_->setFont(font);
    label_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; border: none; padding: 0px; }").arg(style.fg));
    row->addWidget(label_, 1, Qt::AlignVCenter);
}

// Null for an act heading; is_chapter() rests on that.
std::shared_ptr<Chapter> PlannerHeadingRow::chapter() const
{
    const auto* chapter = std::get_if<std::shared_ptr<Chapter>>(&_planner_target_obj);
    return chapter ? *chapter : nullptr;
}

// A chapter's act is looked up in the project on each call, not stored, so the answer stays right
// after the chapter has moved to another act.
std::shared_ptr<Act> PlannerHeadingRow::act() const
{
    if (const auto* act = std::get_if<std::shared_ptr<Act>>(&_planner_target_obj))
        return *act;
    return _find_chapter_and_act(host_.project(), chapter()->id).second;
}

bool PlannerHeadingRow::shows_same(const QString& text) const
{
    // An act row has no arrow, so only its title counts. A chapter row still showing ▾ after
    // collapsed became true compares ▾ with ▸ and gives false, and the host then builds a new row
    // for it.
    const bool same_arrow =
        !collapse_button_ || collapse_button_->text() == (chapter()->collapsed ? HEADING_COLLAPSED : HEADING_EXPANDED);
    return same_arrow && label_->text() == text;
}

QToolButton* PlannerHeadingRow::_build_collapse_button(const QString& colour)
{
    collapse_button_ = new QToolButton(this);
    collapse_button_->setAutoRaise(true);
    collapse_button_->setFocusPolicy(Qt::NoFocus);
    // Set explicitly, since a child widget otherwise takes over the open hand of the chapter row.
    collapse_button_->setCursor(Qt::PointingHandCursor);
    collapse_button_->setFixedSize(HEADING_COLLAPSE_SIDE, HEADING_COLLAPSE_SIDE);
    collapse_button_->setText(chapter()->collapsed ? HEADING_COLLAPSED : HEADING_EXPANDED);
    collapse_button_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; color: %1; font-size: 11pt; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 3px; }")
            .arg(colour));
    connect(collapse_button_, &QToolButton::clicked, this, &PlannerHeadingRow::_toggle_collapsed);
    return collapse_button_;
}

void PlannerHeadingRow::_toggle_collapsed()
{
    const auto chapter = this->chapter();
    // The flag flips first because the arrow and the host both take the new value: an open chapter
    // goes to true, shows ▸ and has its scenes hidden. No undo step is made.
    chapter->collapsed = !chapter->collapsed;
    collapse_button_->setText(chapter->collapsed ? HEADING_COLLAPSED : HEADING_EXPANDED);
    host_._toggle_chapter_visibility(*this, chapter->collapsed);
}

bool PlannerHeadingRow::_on_tool_button(const QPoint& position) const
{
    // childAt gives the deepest child, which may lie inside a button, so the search climbs through
    // the parents up to this row. A point on the bare row or on the title gives false.
    for (const QWidget* hit = childAt(position); hit && hit != this; hit = hit->parentWidget())
        if (qobject_cast<const QToolButton*>(hit))
            return true;
    return false;
}

void PlannerHeadingRow::mousePressEvent(QMouseEvent* event)
{
    if (!is_chapter() || event->button() != Qt::LeftButton || _on_tool_button(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Stored only for left presses on a chapter outside the tool buttons, so act rows never have a
    // press position.
    press_pos_ = event->position().toPoint();
    if (event->modifiers() & Qt::ControlModifier)
        host_.planner_toggle_selection(_planner_target_obj, PlannerLevel::Chapter);
    else
        host_.planner_set_single_selection(_planner_target_obj, PlannerLevel::Chapter);
    event->accept();
}

void PlannerHeadingRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!is_drag_start(*event, press_pos_)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    _start_drag();
}

void PlannerHeadingRow::_start_drag()
{
    const qreal ratio = devicePixelRatioF();
    // The picture is measured in logical pixels and the pixmap in device pixels: a row 900 wide
    // and 60 high at ratio 2 gives a 600 by 60 picture in a 1200 by 120 pixmap.
    const QSize picture_size(std::min(width(), DRAG_PICTURE_MAX_WIDTH), height());
    QPixmap picture(picture_size * ratio);
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    render(&picture, QPoint(), QRegion(QRect(QPoint(), picture_size)));

    auto* drag = new QDrag(this);
    drag->setMimeData(id_drag_data(CHAPTER_MIME, chapter()->id));
    // The press may lie beyond the cut-off picture: with a picture 600 wide, a press at x = 750
    // puts the hot spot at 599.
    drag->setPixmap(picture);
    drag->setHotSpot(QPoint(std::clamp(press_pos_->x(), 0, picture_size.width() - 1),
                            std::clamp(press_pos_->y(), 0, picture_size.height() - 1)));
    // The drop rebuilds the whole flow, which may delete this row before exec returns.
    const QPointer<PlannerHeadingRow> self(this);
    drag->exec(Qt::MoveAction);
    if (self)
        press_pos_.reset();
}

void PlannerHeadingRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt delivers an ordinary press before the double-click, so the chapter has already been
    // through the selection step when renaming begins.
    if (is_chapter() && event->button() == Qt::LeftButton && !_on_tool_button(event->position().toPoint())) {
        _begin_chapter_inline_rename();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void PlannerHeadingRow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // The row keeps no selected state of its own. It asks the host at each paint, so a selection
    // change only has to trigger update() on it.
    if (is_chapter() && host_.planner_is_selected(_planner_target_obj))
        paint_selection_outline(*this);
}

void PlannerHeadingRow::_begin_chapter_inline_rename()
{
    // A second double-click while the editor is open must not open another one over the same
    // label.
    if (rename_editor_ || !label_ || !is_chapter())
        return;
    const QString colour = host_.get_planner_heading_style(_planner_item_type).fg;
    // The cast relies on the constructor having installed a QHBoxLayout on this row.
    rename_editor_ = InlineRenameEditor::open(*label_, *static_cast<QHBoxLayout*>(layout()), chapter()->name, colour,
                                              host_.context().session().pending_edits(),
                                              [this](const QString& text, bool cancelled) {
                                                  // Cleared before the name is handled, so the row no
                                                  // longer points at an editor that has finished.
                                                  rename_editor_ = nullptr;
                                                  _finish_rename(text.trimmed(), cancelled);
                                              });
}

void PlannerHeadingRow::_finish_rename(const QString& name, bool cancelled)
{
    const auto chapter = this->chapter();
    // The name arrives trimmed, so typing "Storm " over "Storm" counts as unchanged and leaves no
    // undo step, just like an empty or a cancelled name.
    if (cancelled || name.isEmpty() || name == chapter->name)
        return;
    // Pushing runs the command's redo at once, so the new name is applied here and not at a later
    // step.
    host_.undo_stack().push(new RenameModelObjCommand(host_.commands(), chapter, name));
    label_->setText(name);
}

#include "moc_planner_heading_row.cpp"
