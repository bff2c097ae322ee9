/*
 * Lays out a chapter's filtered scenes as wrapping boxes and lets scenes be dropped between them.
 * Until ensure_built has run there is no flow layout, and the height comes from an estimate that
 * uses the same sizes, margins and spacing. A drag point first becomes a gap among the shown
 * boxes, which places the drop bar, and at the drop that gap becomes a slot in the chapter's full
 * scene list. The two differ when a filter hides scenes, so they must not be mixed. Moves go
 * through the undo stack, while additions go through the planner host.
 */
#include "planning/chapter_scenes_container.h"

#include "model/mime_types.h"
#include "model/structure_commands.h"
#include "widgets/flow_layout.h"
#include "planning/layout_clearing.h"
#include "planning/planner_drag.h"
#include "planning/planner_host.h"
#include "planning/planner_lookups.h"
#include "planning/scene_box.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

// Boxes whose tops lie closer than this share a row of the flow.
constexpr int SAME_ROW_TOLERANCE = 8;
constexpr int SCENE_SPACING = 0;
const QMargins SCENE_MARGINS(ChapterScenesContainer::SCENE_LEFT_INDENT, 0, 0, 0);

struct BoxRow {
    int top = 0;
    int bottom = 0;
    QList<int> boxes;  // indices into the shown boxes, left to right
};

// Relies on the boxes coming in flow order, which keeps each row's indices running left to right.
// Tops of 0, 3 and 90 make two rows, the first holding boxes 0 and 1. A row keeps the top and
// bottom of its first box.
QList<BoxRow> rows_of(const QList<SceneBox*>& boxes)
{
    QList<BoxRow> rows;
    for (int i = 0; i < boxes.size(); ++i) {
        const QRect geometry = boxes[i]->geometry();
        auto row = std::find_if(rows.begin(), rows.end(), [&](const BoxRow& candidate) {
            return std::abs(candidate.top - geometry.top()) < SAME_ROW_TOLERANCE;
        });
        if (row == rows.end())
            rows.append({geometry.top(), geometry.bottom(), {i}});
        else
            row->boxes.append(i);
    }
    return rows;
}

}  // namespace

ChapterScenesContainer::ChapterScenesContainer(std::shared_ptr<Chapter> chapter, ShownScenes shown, PlannerHost& host,
                                               QWidget* parent)
    : QWidget(parent), chapter(std::move(chapter)), host_(host), shown_(std::move(shown))
{
    setAcceptDrops(true);
    // The height follows from the width, because narrower containers wrap into more rows; Fixed
    // keeps the layout from stretching or squeezing it.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ChapterScenesContainer::ensure_built()
{
    // Makes repeated calls harmless, so callers need not ask whether the boxes exist.
    if (flow_)
        return;
    // Until now the container had no layout, so that its expected height stood for it.
    flow_ = new FlowLayout(this);
    flow_->setSpacing(SCENE_SPACING);
    flow_->setContentsMargins(SCENE_MARGINS);
    QList<QWidget*> children;
    for (const auto& scene : shown_.scenes)
        children.append(new SceneBox(scene, host_, this));
    children.append(new AddSceneButton(chapter, host_, this));
    // Both laid out once, when every box is in: the board's rows above too.
    const LayoutHold hold_board(parentWidget() ? parentWidget()->layout() : nullptr);
    const LayoutHold hold_flow(flow_);
    for (QWidget* child : children) {
        flow_->addWidget(child);
        // Shown now rather than at the next turn of the event loop, so the flow can be measured
        // at once.
        child->show();
    }
    // Called while both holds still stand. They end at the closing brace, hold_flow first, since
    // locals are destroyed in reverse order.
    updateGeometry();
}

bool ChapterScenesContainer::shows(const StoryObject& object) const
{
    // Answered from the scene list rather than the boxes, so it works before they are built. A
    // card counts when a shown scene holds it, even if the filter hides the card itself.
    if (const auto* scene = std::get_if<std::shared_ptr<Scene>>(&object))
        return shown_.scenes.contains(*scene);
    if (const auto* card = std::get_if<std::shared_ptr<Card>>(&object))
        return std::any_of(shown_.scenes.cbegin(), shown_.scenes.cend(),
                           [&](const auto& scene) { return scene->cards.contains(*card); });
    return false;
}

int ChapterScenesContainer::heightForWidth(int width) const
{
    if (flow_)
        return flow_->heightForWidth(width);
    // Only the latest width is remembered; another width replaces it. The estimate can be kept
    // because the shown scenes and their card counts are const.
    if (!expected_height_at_ || expected_height_at_->first != width)
        expected_height_at_ = std::pair{width, _expected_height(width)};
    return expected_height_at_->second;
}

int ChapterScenesContainer::_expected_height(int width) const
{
    // Laid out as the boxes will be.
    QList<QSize> sizes;
    for (const int cards : shown_.shown_cards)
        sizes.append({SceneBox::BOX_WIDTH, SceneBox::expected_height(host_, cards)});
    // Last, as in ensure_built, because the button can wrap onto a row of its own and add to the
    // height.
    sizes.append(AddSceneButton::expected_size(host_));
    return flow_placement(sizes, QRect(0, 0, width, 0), SCENE_MARGINS, SCENE_SPACING, SCENE_SPACING);
}

QSize ChapterScenesContainer::sizeHint() const
{
    // Wide enough for the indent and one box; the height is that of the present width, not of this
    // hinted one.
    return {SCENE_LEFT_INDENT + SceneBox::BOX_WIDTH, heightForWidth(width())};
}

QList<SceneBox*> ChapterScenesContainer::scene_boxes() const
{
    QList<SceneBox*> boxes;
    if (!flow_)
        return boxes;
    // The cast leaves out the add button. isHidden tells only whether a box was itself hidden, so
    // boxes still count while the board around them is not on screen.
    for (int i = 0; i < flow_->count(); ++i)
        if (auto* box = qobject_cast<SceneBox*>(flow_->itemAt(i)->widget()); box && !box->isHidden())
            boxes.append(box);
    return boxes;
}

int ChapterScenesContainer::_gap_for_pos(const QPoint& position) const
{
    const QList<SceneBox*> boxes = scene_boxes();
    if (boxes.isEmpty())
        return 0;
    const QList<BoxRow> rows = rows_of(boxes);
    auto chosen = std::find_if(rows.cbegin(), rows.cend(), [&](const BoxRow& row) {
        return position.y() >= row.top && position.y() <= row.bottom;
    });
    // A point between rows or outside them goes to the row with the nearest middle. With rows from
    // 0 to 80 and 90 to 150, y 85 is 45 from the first middle and 35 from the second, so the
    // second is taken.
    if (chosen == rows.cend())
        chosen = std::min_element(rows.cbegin(), rows.cend(), [&](const BoxRow& a, const BoxRow& b) {
            return std::abs((a.top + a.bottom) / 2 - position.y()) < std::abs((b.top + b.bottom) / 2 - position.y());
        });
    // The gap lies before the first box whose middle is right of the pointer, otherwise after the
    // row's last box. That end gap has the same number as the gap before the next row's first box.
    for (int index : chosen->boxes) {
        const QRect geometry = boxes[index]->geometry();
        if (geometry.left() + geometry.width() / 2 > position.x())
            return index;
    }
    return chosen->boxes.last() + 1;
}

int ChapterScenesContainer::_drop_index_for_pos(const QPoint& position) const
{
    const QList<SceneBox*> boxes = scene_boxes();
    const int gap = _gap_for_pos(position);
    if (boxes.isEmpty())
        return 0;
    // Shown positions are translated through the scene itself. If the chapter has A, B, C and D
    // and B is hidden, gap 1 lies before C and gives slot 2, while the gap after D gives slot 4.
    if (gap < boxes.size())
        return int(chapter->scenes.indexOf(boxes[gap]->scene));
    return int(chapter->scenes.indexOf(boxes.last()->scene)) + 1;
}

QRect ChapterScenesContainer::_gap_rect_for_index(int gap) const
{
    const QList<SceneBox*> boxes = scene_boxes();
    if (boxes.isEmpty())
        return {};
    if (gap <= 0) {
        // Drawn just left of the first box, but not left of the container's edge.
        const QRect first = boxes.first()->geometry();
        return {std::max(0, first.left() - 3), first.top(), DROP_LINE_WIDTH, first.height()};
    }
    if (gap >= boxes.size()) {
        const QRect last = boxes.last()->geometry();
        return {last.right() + 1, last.top(), DROP_LINE_WIDTH, last.height()};
    }
    const QRect previous = boxes[gap - 1]->geometry();
    const QRect next = boxes[gap]->geometry();
    // Between neighbours in one row the bar is centred on their border. When the next box starts a
    // new row, the bar stands at that box's left instead, even if the pointer was at the end of
    // the row above.
    if (std::abs(previous.top() - next.top()) < SAME_ROW_TOLERANCE)
        return {(previous.right() + next.left()) / 2 - 1, next.top(), DROP_LINE_WIDTH, next.height()};
    return {std::max(0, next.left() - 3), next.top(), DROP_LINE_WIDTH, next.height()};
}

void ChapterScenesContainer::dragEnterEvent(QDragEnterEvent* event)
{
    // The gap under the pointer is worked out from real boxes, so they must exist before the first
    // move event.
    ensure_built();
    if (event->mimeData()->hasFormat(SCENE_MIME))
        event->acceptProposedAction();
    else
        event->ignore();
}

void ChapterScenesContainer::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasFormat(SCENE_MIME)) {
        event->ignore();
        return;
    }
    const int gap = _gap_for_pos(event->position().toPoint());
    // Moves arrive far more often than the gap changes, so the repaint waits for a new gap.
    if (drop_gap_ != gap) {
        drop_gap_ = gap;
        update();
    }
    event->acceptProposedAction();
}

void ChapterScenesContainer::dragLeaveEvent(QDragLeaveEvent* event)
{
    drop_gap_.reset();
    update();
    QWidget::dragLeaveEvent(event);
}

void ChapterScenesContainer::dropEvent(QDropEvent* event)
{
    // Cleared before any early return, so the bar goes away even when the drop is refused.
    drop_gap_.reset();
    update();
    // The drag carries only an id; when no scene in the project has it, the drop is ignored.
    const auto [scene, source] = _find_scene_and_chapter(host_.project(), dragged_id(*event->mimeData(), SCENE_MIME));
    if (!scene) {
        event->ignore();
        return;
    }
    const int slot = _drop_index_for_pos(event->position().toPoint());
    // The slot is counted with the dragged scene still in the list, so for a scene at position 2
    // both slot 2 and slot 3 mean its present place. For a scene from another chapter this is -1,
    // but the source test then decides alone.
    const qsizetype position = chapter->scenes.indexOf(scene);
    // Into the gap right before or after itself: nothing moves and no undo step is made.
    if (source != chapter || (slot != position && slot != position + 1))
        host_.undo_stack().push(new MoveSceneCommand(host_.commands(), scene, source, chapter, slot));
    event->acceptProposedAction();
}

void ChapterScenesContainer::contextMenuEvent(QContextMenuEvent* event)
{
    // Ignoring the event lets Qt pass it on to the parent widget instead of opening this menu.
    if (_is_selectable_descendant(childAt(event->pos()))) {
        event->ignore();
        return;
    }
    QMenu menu(this);
    menu.addAction(tr("Add %1").arg(host_.label(QStringLiteral("Scene"))), this,
                   [this] { host_.planner_add_scene_to_chapter(chapter); });
    menu.addAction(tr("Add %1").arg(host_.label(QStringLiteral("Chapter"))), this, [this] {
        // The act is looked up when the entry is chosen. The new chapter goes right after this
        // one: for a chapter at index 1, position 2.
        if (const auto act = _find_chapter_and_act(host_.project(), chapter->id).second)
            host_.planner_add_chapter_to_act(act, {}, int(act->chapters.indexOf(chapter)) + 1);
    });
    menu.exec(event->globalPos());
}

void ChapterScenesContainer::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!drop_gap_)
        return;
    QPainter painter(this);
    painter.fillRect(_gap_rect_for_index(*drop_gap_), DROP_LINE_COLOUR);
}

AddSceneButton::AddSceneButton(std::shared_ptr<Chapter> chapter, PlannerHost& host, QWidget* parent)
    : QWidget(parent), chapter(std::move(chapter)), host_(host)
{
    const PlannerHeadingStyle& style = host_.get_planner_heading_style(QStringLiteral("Scene"));
    setObjectName(QStringLiteral("addSceneButton"));
    // A QWidget subclass paints its style sheet background only with this attribute; WA_Hover
    // makes it repaint as the pointer enters and leaves, which the hover rule needs.
    setAttribute(Qt::WA_StyledBackground);
    setAttribute(Qt::WA_Hover);
    // The same size the container's estimate uses, so building the button does not change the
    // expected height.
    setFixedSize(expected_size(host_));
    setCursor(Qt::PointingHandCursor);
    setToolTip(tr("Add ") + host_.label(QStringLiteral("Scene")));
    setStyleSheet(QStringLiteral("QWidget#addSceneButton { background-color: %1; border: 1px dashed %2; "
                                 "border-radius: 4px; }"
                                 "QWidget#addSceneButton:hover { background-color: %3; border: 2px solid %2; }")
                      .arg(style.bg, style.fg, style.icon_colour));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* plus = new QLabel(QStringLiteral("+"), this);
    plus->setAlignment(Qt::AlignCenter);
    // Lets a press on the plus sign reach the button itself.
    plus->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = plus->font();
    font.setBold(true);
    font.setPointSizeF(style.font_pt + 4);
    plus->setFont(font);
    plus->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; border: none; }").arg(style.fg));
    layout->addWidget(plus);
}

// Static so the container can ask before any button exists. A line height of 16 gives 2 * 16 + 14
// = 46.
QSize AddSceneButton::expected_size(const PlannerHost& host)
{
    // As tall as a scene box without cards, so a chapter does not jump when its first scene comes.
    return {BUTTON_WIDTH, 2 * host.get_planner_heading_style(QStringLiteral("Scene")).line_height() + 14};
}

void AddSceneButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    host_.planner_add_scene_to_chapter(chapter, {}, true);
    // Accepted so that the press does not travel on to the container behind the button.
    event->accept();
}

#include "moc_chapter_scenes_container.cpp"
