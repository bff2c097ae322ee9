/*
 * Shows one scene as a box with a title bar, summary, cards and tags, and turns mouse input on it
 * into selection, drags, renames and card moves. The widgets are made once; rebuild then refills
 * cards and tags from the scene and ends in _apply_section_visibility, which collapsing uses too,
 * so both follow the same rules on what shows. Renaming, emptying and deleting cards go through
 * the undo stack, and drops through the host, while the collapsed flag is written straight to the
 * scene.
 */
#include "planning/scene_box.h"

#include "widgets/tag_pill_bar.h"
#include "model/card_commands.h"
#include "model/mime_types.h"
#include "model/structure_commands.h"
#include "planning/card_widget.h"
#include "planning/layout_clearing.h"
#include "planning/merge_split_menu.h"
#include "planning/outliner_link_button.h"
#include "planning/planner_drag.h"
#include "planning/planner_host.h"
#include "session/project_session.h"
#include "session/studio_context.h"
#include "planning/summary_box.h"

#include <QDrag>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

constexpr int SCENE_BOX_MARGIN = 5;
constexpr int COLLAPSE_BUTTON_SIDE = 14;
constexpr int LINK_ICON_SIDE = 14;
constexpr int LINK_FRAME_SIDE = 18;
constexpr int TITLE_GAP = 4;
constexpr int CARD_SPACING = 5;
// What a box usually takes besides its title bar and cards: the spacing of its sections.
constexpr int TYPICAL_SECTION_SPACING = 6;
// A card of a line or two of text.
constexpr int TYPICAL_CARD_HEIGHT = 48;
// What the title label leaves of the box's width besides the title bar's side padding.
constexpr int TITLE_LABEL_ALLOWANCE = COLLAPSE_BUTTON_SIDE + LINK_FRAME_SIDE + 8 + 16;

const QString EXPANDED_ARROW = QStringLiteral("▾");
const QString COLLAPSED_ARROW = QStringLiteral("▸");

}  // namespace

// Fills the first line word by word, then the second, and cuts the second with an ellipsis when a
// word no longer fits. With room for ten equally wide characters, "The long way home again" gives
// "The long" and then "way home again" cut to fit. An empty name gives an empty string.
QString _elided_two_line_title(const QString& name, const QFontMetrics& metrics, int width)
{
    static const QRegularExpression WHITE_SPACE(QStringLiteral("\\s+"));
    // Runs of white space, line breaks included, count as one gap, so the only line break in the
    // result is the one added at the end.
    const QStringList words = name.split(WHITE_SPACE, Qt::SkipEmptyParts);
    const auto fits = [&](const QString& line) { return metrics.horizontalAdvance(line) <= width; };
    const auto cut = [&](const QString& line) { return metrics.elidedText(line, Qt::ElideRight, width); };
    QString first;
    QString second;
    bool on_second = false;
    for (const QString& word : words) {
        if (!on_second) {
            const QString candidate = first.isEmpty() ? word : first + QLatin1Char(' ') + word;
            if (fits(candidate)) {
                first = candidate;
                continue;
            }
            // From here on no word returns to the first line, even a short one that would fit
            // there, which keeps the words in order.
            on_second = true;
            second = fits(word) ? word : cut(word);
            continue;
        }
        const QString candidate = second + QLatin1Char(' ') + word;
        if (!fits(candidate)) {
            second = cut(candidate);
            break;
        }
        second = candidate;
    }
    // A first word too wide for any line leaves the first line empty: show the cut word alone.
    if (first.isEmpty())
        return second;
    return second.isEmpty() ? first : first + QLatin1Char('\n') + second;
}

// The base class copies the scene pointer before the member takes it by move, because bases are
// initialised first. Inside the initialiser list "scene" means the parameter, in the body the
// member.
SceneBox::SceneBox(std::shared_ptr<Scene> scene, PlannerHost& host, QWidget* parent)
    : QWidget(parent), PlannerTargetWidget(scene), scene(std::move(scene)), host_(host)
{
    setFixedWidth(BOX_WIDTH);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setAcceptDrops(true);
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &SceneBox::show_context_menu);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(SCENE_BOX_MARGIN, SCENE_BOX_MARGIN, SCENE_BOX_MARGIN, SCENE_BOX_MARGIN);
    layout->addWidget(_build_title_bar());

    // The summary gets the box's width less the margin of 5 on either side, the room the layout
    // leaves it.
    summary_ = new SummaryBox(QStringLiteral("Scene"), 0, this, BOX_WIDTH - 2 * SCENE_BOX_MARGIN);
    summary_->hide();
    layout->addWidget(summary_);

    cards_container_ = new QWidget(this);
    cards_container_->setProperty("class", QStringLiteral("wallet"));
    cards_layout_ = new QVBoxLayout(cards_container_);
    cards_layout_->setContentsMargins(0, 0, 0, 0);
    cards_layout_->setSpacing(CARD_SPACING);
    layout->addWidget(cards_container_);

    const PlannerHeadingStyle& style = host_.get_planner_heading_style(QStringLiteral("Scene"));
    tag_bar_ = new TagPillBar(this);
    tag_bar_->set_palette(QColor(style.fg), QColor(style.fg));
    tag_bar_->hide();
    layout->addWidget(tag_bar_);
    // Comes last because it fills and shows or hides the summary, card and tag widgets made above.
    rebuild();
}

// Estimates a box's height without building it. With a line height of 15 and three cards, the
// title bar takes 34, the cards 6 + 3 * 53 - 5 = 160 and the margins 10, so 204 in all; without
// cards it is 44. Summary and tags are not counted.
int SceneBox::expected_height(const PlannerHost& host, int shown_cards)
{
    const int title_bar = 2 * host.get_planner_heading_style(QStringLiteral("Scene")).line_height() + 4;
    const int cards = shown_cards > 0
                          ? TYPICAL_SECTION_SPACING + shown_cards * (TYPICAL_CARD_HEIGHT + CARD_SPACING) - CARD_SPACING
                          : 0;
    return 2 * SCENE_BOX_MARGIN + title_bar + cards;
}

QWidget* SceneBox::_build_title_bar()
{
    const PlannerHeadingStyle& style = host_.get_planner_heading_style(QStringLiteral("Scene"));
    const int line = style.line_height();
    title_bar_ = new QWidget(this);
    // The style sheet selects the bar by this name, so its background and rounded corners do not
    // pass to the widgets inside it.
    title_bar_->setObjectName(QStringLiteral("sceneTitleBar"));
    title_bar_->setAttribute(Qt::WA_StyledBackground);
    // Two title lines plus the row's margins of 2 above and below. expected_height uses the same
    // sum, so change them together.
    title_bar_->setFixedHeight(2 * line + 4);
    title_bar_->setCursor(Qt::OpenHandCursor);
    title_bar_->setStyleSheet(
        QStringLiteral("QWidget#sceneTitleBar { background-color: %1; border: none; border-radius: 4px; }")
            .arg(style.bg));
    auto* row = new QHBoxLayout(title_bar_);
    row->setContentsMargins(style.pad_h, 2, style.pad_h, 2);
    row->setSpacing(2);

    collapse_button_ = new QToolButton(title_bar_);
    collapse_button_->setAutoRaise(true);
    collapse_button_->setFocusPolicy(Qt::NoFocus);
    collapse_button_->setCursor(Qt::PointingHandCursor);
    collapse_button_->setFixedSize(COLLAPSE_BUTTON_SIDE, COLLAPSE_BUTTON_SIDE);
    collapse_button_->setText(scene->collapsed ? COLLAPSED_ARROW : EXPANDED_ARROW);
    collapse_button_->setStyleSheet(
        QStringLiteral("QToolButton { border: none; background: transparent; color: %1; font-size: 9pt; "
                       "padding: 0px; margin: 0px; }"
                       "QToolButton:hover { background: rgba(255, 255, 255, 40); border-radius: 3px; }")
            .arg(style.fg));
    connect(collapse_button_, &QToolButton::clicked, this, &SceneBox::_toggle_collapsed);
    row->addWidget(collapse_button_);

    auto* link = new OutlinerLinkButton(QStringLiteral("Scene"), scene, host_.window(), style.icon_colour,
                                        LINK_ICON_SIDE, title_bar_);
    link->setFixedSize(LINK_FRAME_SIDE, LINK_FRAME_SIDE);
    row->addWidget(link, 0, Qt::AlignVCenter);
    row->addSpacing(TITLE_GAP);

    title_label_ = new QLabel(title_bar_);
    title_label_->setWordWrap(true);
    // Plain text keeps a name that contains markup from being shown as rich text.
    title_label_->setTextFormat(Qt::PlainText);
    title_label_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // TITLE_LABEL_ALLOWANCE adds up to 14 + 18 + 8 + 16 = 56, taken off the box's width along with
    // the padding on both sides.
    title_label_->setFixedWidth(BOX_WIDTH - 2 * style.pad_h - TITLE_LABEL_ALLOWANCE);
    title_label_->setMaximumHeight(2 * line);
    QFont font = title_label_->font();
    font.setPointSizeF(style.font_pt);
    font.setBold(style.bold);
    title_label_->setFont(font);
    title_label_->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background: transparent; border: none; padding: 0px; margin: 0px; }")
            .arg(style.fg));
    row->addWidget(title_label_);
    // Must follow the font and the fixed width, since the title is cut by measuring with both.
    _apply_elided_title();
    return title_bar_;
}

void SceneBox::_apply_elided_title()
{
    title_label_->setText(_elided_two_line_title(scene->name, title_label_->fontMetrics(), title_label_->width()));
}

// Returns the widgets in the order shown. Cards held back by the filter have none, so the list can
// be shorter than the scene's cards and its indexes need not match theirs.
QList<CardWidget*> SceneBox::card_widgets() const
{
    QList<CardWidget*> widgets;
    for (int i = 0; i < cards_layout_->count(); ++i)
        if (auto* widget = qobject_cast<CardWidget*>(cards_layout_->itemAt(i)->widget()))
            widgets.append(widget);
    return widgets;
}

void SceneBox::rebuild()
{
    clear_layout(*cards_layout_);
    for (const auto& card : scene->cards)
        if (host_.card_passes_filter(*card)) {
            auto* widget = new CardWidget(card, host_, cards_container_);
            cards_layout_->addWidget(widget);
            // A new child stays hidden at first, and layouts give hidden widgets no room. Shown at
            // once, the card counts the next time the flow's height is worked out.
            widget->show();
        }
    tag_bar_->set_tags(collect_scene_tags(*scene));
    _apply_section_visibility();
}

void SceneBox::_apply_section_visibility()
{
    const bool open = !scene->collapsed;
    // With no card widgets the container is hidden altogether, so it takes neither height nor
    // section spacing.
    cards_container_->setVisible(open && cards_layout_->count() > 0);
    tag_bar_->setVisible(open && host_.window().show_planner_tags() && !tag_bar_->tags().isEmpty());
    refresh_summary();
}

void SceneBox::refresh_summary(std::optional<bool> is_collapsed)
{
    const QString text = scene->summary.trimmed();
    // The text is set even while the summary is hidden, so it is current when the box opens or the
    // switch goes on.
    summary_->set_text(text);
    // A value passed by the caller overrides the scene's own collapsed flag for this call only; an
    // empty summary stays hidden either way.
    summary_->setVisible(host_.window().show_planner_summaries() && !is_collapsed.value_or(scene->collapsed)
                         && !text.isEmpty());
}

void SceneBox::_toggle_collapsed()
{
    scene->collapsed = !scene->collapsed;
    collapse_button_->setText(scene->collapsed ? COLLAPSED_ARROW : EXPANDED_ARROW);
    _apply_section_visibility();
    // The box has changed height, and the flow's height is set by hand, so it has to be worked out
    // again.
    host_._resize_timeline_content();
}

void SceneBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Alt with a left click sends the selected cards to the end of this scene. It returns before
    // press_pos_ is set and leaves the scene itself unselected.
    if ((event->modifiers() & Qt::AltModifier) && host_.planner_selection_level() == PlannerLevel::Card) {
        // The ids are gathered before the move, so the loop over the selection is finished by the
        // time the cards change place.
        QStringList ids;
        for (const StoryObject& item : host_.planner_selection_items())
            ids.append(story_id(item));
        host_.move_multiple_cards(ids, scene, int(scene->cards.size()));
        host_.planner_clear_selection();
        event->accept();
        return;
    }
    // Kept as the starting point from which mouseMoveEvent judges whether a drag has begun.
    press_pos_ = event->position().toPoint();
    if (event->modifiers() & Qt::ControlModifier)
        host_.planner_toggle_selection(scene, PlannerLevel::Scene);
    else
        host_.planner_set_single_selection(scene, PlannerLevel::Scene);
    event->accept();
}

void SceneBox::mouseMoveEvent(QMouseEvent* event)
{
    if (!is_drag_start(*event, press_pos_)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    auto* drag = new QDrag(this);
    // The drag carries the scene's id, not a pointer, and shows a picture of the title bar alone,
    // held at its centre.
    drag->setMimeData(id_drag_data(SCENE_MIME, scene->id));
    drag->setPixmap(title_bar_->grab());
    drag->setHotSpot(title_bar_->rect().center());
    // The drop rebuilds the chapter flows, which may delete this box before exec returns.
    const QPointer<SceneBox> self(this);
    drag->exec(Qt::MoveAction);
    if (self)
        press_pos_.reset();
}

void SceneBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QWidget* hit = childAt(event->position().toPoint());
    const bool in_title_bar = hit && (hit == title_bar_ || title_bar_->isAncestorOf(hit));
    // childAt gives the innermost widget, so the title label counts as part of the bar. Tool
    // buttons are left out: two quick clicks on the collapse arrow toggle it and do not start a
    // rename.
    if (event->button() == Qt::LeftButton && in_title_bar && !qobject_cast<QToolButton*>(hit)) {
        _begin_inline_rename();
        event->accept();
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void SceneBox::_begin_inline_rename()
{
    // One editor at a time: a second request while one is open does nothing.
    if (rename_editor_ || !title_label_)
        return;
    const QString colour = host_.get_planner_heading_style(QStringLiteral("Scene")).fg;
    rename_editor_ = InlineRenameEditor::open(*title_label_, *static_cast<QHBoxLayout*>(title_bar_->layout()),
                                              scene->name, colour, host_.context().session().pending_edits(),
                                              [this](const QString& text, bool cancelled) {
                                                  // Forgotten before the result is handled, so the box
                                                  // no longer counts as being renamed while the
                                                  // command runs.
                                                  rename_editor_ = nullptr;
                                                  _finish_rename(text.trimmed(), cancelled);
                                              });
}

void SceneBox::_finish_rename(const QString& name, bool cancelled)
{
    // A cancelled, blank or unchanged name leaves the scene alone and adds no empty step to the
    // undo history.
    if (cancelled || name.isEmpty() || name == scene->name)
        return;
    // The stack takes ownership of the command and runs it during push, so the title is refreshed
    // after the rename.
    host_.undo_stack().push(new RenameModelObjCommand(host_.commands(), scene, name));
    _apply_elided_title();
}

int SceneBox::_drop_slot(const QPoint& position) const
{
    // Needs both the widgets and the full card list, because filtered cards have no widget. The
    // height is mapped into the card container, where the widgets have their positions.
    return card_drop_slot(card_widgets(), scene->cards, cards_container_->mapFrom(this, position).y());
}

void SceneBox::dragEnterEvent(QDragEnterEvent* event)
{
    // A card coming in ends a rename in progress.
    if (take_card_drag(*event) && rename_editor_)
        rename_editor_->finish(true);
}

void SceneBox::dragMoveEvent(QDragMoveEvent* event) { take_card_drag(*event); }

void SceneBox::dropEvent(QDropEvent* event)
{
    // The slot is worked out before drop_cards runs, while the widgets still stand where the
    // writer let go.
    settle_drop(*event, host_.drop_cards(*event->mimeData(), scene, _drop_slot(event->position().toPoint())));
}

void SceneBox::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    // Children paint after their parent, but the outline lies in the outer 2 pixels and the margin
    // keeps them 5 pixels in, so they do not cover it.
    if (host_.planner_is_selected(scene))
        paint_selection_outline(*this);
}

void SceneBox::show_context_menu(const QPoint& position)
{
    const QString label = host_.label(QStringLiteral("Scene"));
    QMenu menu(this);
    menu.addAction(tr("Rename %1").arg(label), this, &SceneBox::_begin_inline_rename);
    menu.addAction(tr("Delete %1").arg(label), this, [this] { host_.planner_delete_obj(scene, true); });
    menu.addSeparator();
    QAction* add = menu.addAction(tr("Add Card"), this, [this] { host_.add_card(scene); });
    // add_card is a callable that the host may leave unset; the greyed entry keeps the lambda
    // above from calling an empty one.
    add->setEnabled(bool(host_.add_card));
    menu.addAction(tr("Empty Cards"), this, &SceneBox::empty_cards);
    menu.addAction(tr("Delete Cards"), this, &SceneBox::delete_cards);
    _planner_append_merge_split(menu, host_, scene, this);
    // The requested position is in the box's coordinates, while exec expects screen coordinates.
    menu.exec(mapToGlobal(position));
}

void SceneBox::empty_cards() { host_.undo_stack().push(new EmptyCardsCommand(host_.commands(), scene)); }

void SceneBox::delete_cards() { host_.undo_stack().push(new DeleteCardsCommand(host_.commands(), scene)); }

#include "moc_scene_box.cpp"
