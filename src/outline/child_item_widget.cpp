/*
 * Builds one index card and carries its text to the project. The title is held as a pending edit
 * and renames the child on Tab, when editing finishes or when the pending edit is applied, whereas
 * the summary is written at every text change. Moving between fields and deleting the card are
 * left to the container, which knows the card order. All colouring runs through _set_frame_style,
 * which builds the whole frame sheet from the child's background and one border, so a plain border
 * and a drop border replace each other.
 */
#include "outline/child_item_widget.h"

#include "model/pending_edits.h"
#include "outline/child_item_container.h"
#include "outline/drag_handle.h"
#include "outline/index_card_host.h"
#include "outline/limited_text_edits.h"
#include "outline/outliner_model.h"
#include "platform/qss_generator.h"
#include "platform/svg_tint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QColor CARD_WHITE(QStringLiteral("#ffffff"));
const QString CARD_BORDER = QStringLiteral("border: 1px solid #cacaca;");
// The rule for one side must follow the general border, which would otherwise override it.
const QString DROP_TARGET_BORDER = QStringLiteral("border: 2px solid #e9dcc6; border-%1: 3px dashed #439274;");

QToolButton* flat_icon_button(const QIcon& icon, int icon_side, int button_side)
{
    auto* button = new QToolButton;
    button->setAutoRaise(true);
    button->setIcon(icon);
    button->setIconSize(QSize(icon_side, icon_side));
    button->setFixedSize(button_side, button_side);
    return button;
}

}  // namespace

// Only scenes take a colour, from the status of their current version; acts, chapters and statuses
// missing from the table are white.
QColor index_card_background(const OutlineObject& child)
{
    const auto* scene = std::get_if<std::shared_ptr<Scene>>(&child);
    return scene ? INDEX_CARD_STATUS_COLORS.value((*scene)->current_version_status(), CARD_WHITE) : CARD_WHITE;
}

ChildItemWidget::ChildItemWidget(const OutlineObject& child, ChildItemContainer& container)
    : QWidget(&container), child_model(child), container_(container)
{
    setMinimumSize(300, 265);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    frame = new QFrame;
    frame->setObjectName(QStringLiteral("indexCardFrame"));
    frame->setProperty("class", QStringLiteral("indexcards"));
    outer->addWidget(frame);

    const QString label = container_.host.get_structure_label(outline_type_name(child_model));
    auto* layout = new QVBoxLayout(frame);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(3);
    layout->addLayout(_build_title_row(label));
    layout->addWidget(_build_summary(label));
    layout->addStretch(1);
    // Has to come after both builders: it reaches the drag handle and the two buttons, which get
    // their colour and icons here.
    update_card_color();
}

QLayout* ChildItemWidget::_build_title_row(const QString& label)
{
    auto* row = new QHBoxLayout;
    drag_handle = new DragHandle(this);
    row->addWidget(drag_handle);

    const QString type = outline_type_name(child_model);
    // Starts without an icon; _set_ink draws it once the background is known.
    goto_button = flat_icon_button(QIcon(), 14, 18);
    goto_button->setCursor(Qt::PointingHandCursor);
    goto_button->setToolTip(tr("Go to this %1 in the outliner").arg(type.toLower()));
    connect(goto_button, &QToolButton::clicked, this, &ChildItemWidget::_go_to_in_outliner);
    row->addWidget(goto_button);

    title = new LimitedLineEdit;
    title->setFont(QFont(QStringLiteral("Arial"), 14));
    title->setStyleSheet(QStringLiteral("QLineEdit { border: none; background: transparent; min-height: 25px; "
                                        "max-height: 25px; padding: 5px; margin-top: 6px; margin-bottom: 6px; }"));
    title->setPlaceholderText(tr("%1 Title").arg(label));
    title->setText(outline_name(child_model));
    // Shows a long title from its beginning; setText leaves the cursor at the end.
    title->setCursorPosition(0);
    title->set_tab_navigator([this](bool backward) {
        // Renames before the focus moves, since the container may add a card and populate the grid
        // in answer to the Tab.
        _update_title();
        container_.focus_next_field(this, CardField::title, backward);
    });
    // A typed title waits until Return or leaving the field; a save or close renames first.
    title_pending_ = new PendingEdit(container_.host.pending_edits(), *title, [this] { _update_title(); });
    // textEdited fires for the user's typing but not for setText, so filling the field from the
    // project marks nothing as waiting.
    connect(title, &QLineEdit::textEdited, title_pending_, &PendingEdit::mark_waiting);
    connect(title, &QLineEdit::editingFinished, this, &ChildItemWidget::_on_title_editing_finished);
    row->addWidget(title, 1);

    delete_button = flat_icon_button(QIcon(), 16, 20);
    connect(delete_button, &QToolButton::clicked, this, [this] { container_.remove_item(this); });
    row->addWidget(delete_button);
    return row;
}

QWidget* ChildItemWidget::_build_summary(const QString& label)
{
    content = new LimitedTextEdit(SUMMARY_WORD_LIMIT);
    content->setFont(QFont(QStringLiteral("Arial"), 12));
    content->setMaximumHeight(230);
    content->setStyleSheet(QStringLiteral("QPlainTextEdit { padding: 10px; }"));
    content->setPlaceholderText(tr("%1 summary (recommended max 150 words)").arg(label));
    // Loaded before textChanged is connected below, so filling a new card does not write the
    // summary back.
    content->load_text(outline_summary(child_model));
    content->set_tab_navigator(
        [this](bool backward) { container_.focus_next_field(this, CardField::summary, backward); });
    connect(content, &QPlainTextEdit::textChanged, this,
            [this] { write_summary_from_index_card(container_.host, child_model, content->toPlainText()); });
    return content;
}

// Can run twice for one edit, on Tab and again as the field loses focus; the second run passes the
// same title.
void ChildItemWidget::_update_title()
{
    title_pending_->forget();
    rename_from_index_card(container_.host, child_model, title->text());
}

void ChildItemWidget::_on_title_editing_finished()
{
    _update_title();
    // Leaving the card altogether: let the planner catch up with the new name at once.
    if (!has_field_focus())
        container_.host.outliner_model().refresh_timer.start(0);
}

void ChildItemWidget::_go_to_in_outliner()
{
    const QModelIndex index = container_.host.outliner_model()._find_index(child_model);
    QTreeView* outliner = container_.host.outliner_view();
    // The child may have no row in the outliner, or there may be no view; the click then does
    // nothing.
    if (!index.isValid() || !outliner)
        return;
    outliner->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    outliner->scrollTo(index);
    outliner->setFocus();
}

// Refreshes the colour along with the text, because a scene's status may have changed too.
void ChildItemWidget::update_from_model()
{
    reload_index_card_fields(child_model, *title, *content);
    update_card_color();
}

void ChildItemWidget::update_card_color() { _set_frame_style(CARD_BORDER); }

void ChildItemWidget::show_drop_edge(DropEdge edge)
{
    _set_frame_style(DROP_TARGET_BORDER.arg(edge == DropEdge::left ? QLatin1String("left") : QLatin1String("right")));
}

// The background is read from the child on each call, so a drop border keeps the status colour.
// The selectors name the frame, which keeps its border off the widgets inside.
void ChildItemWidget::_set_frame_style(const QString& border)
{
    const QColor background = index_card_background(child_model);
    // A card is a light page under either theme: its title takes an ink of its own.
    const QString sheet = QStringLiteral("QFrame#indexCardFrame { background-color: %1; %2 border-radius: 4px; }\n"
                                         "QFrame#indexCardFrame QLineEdit { color: %3; }")
                              .arg(background.name(), border, readable_ink(OUTLINE_ICON_COLOR, {background}).name());
    // Every refresh re-applies the colours; polishing a card again for the same sheet would
    // make a grid of many cards slow to follow the story.
    if (frame->styleSheet() != sheet)
        frame->setStyleSheet(sheet);
    // Called even when the sheet is unchanged, as _set_ink makes its own check.
    _set_ink(background);
}

void ChildItemWidget::_set_ink(const QColor& background)
{
    // The marks are held to a contrast figure of their own, apart from the title's ink. Redrawing
    // the icons is skipped while the resulting colour stays the same, even if the background has
    // changed.
    const QColor marks = readable_ink(OUTLINE_ICON_COLOR, {background}, READABLE_MARK_CONTRAST);
    if (marks == marks_colour_)
        return;
    marks_colour_ = marks;
    drag_handle->set_colour(marks);
    goto_button->setIcon(get_icon_for_type(outline_type_name(child_model), marks));
    delete_button->setIcon(QIcon(tinted_svg_pixmap(QStringLiteral("icons/delete.svg"), QSize(16, 16), marks)));
}

bool ChildItemWidget::has_field_focus() const { return title->hasFocus() || content->hasFocus(); }

void ChildItemWidget::focus_title()
{
    title->setFocus(Qt::TabFocusReason);
    // Selects the whole title so that typing replaces it.
    title->selectAll();
}

void ChildItemWidget::focus_summary()
{
    content->setFocus(Qt::TabFocusReason);
    // Puts the cursor after the existing text, so typing continues the summary.
    content->moveCursor(QTextCursor::End);
}

#include "moc_child_item_widget.cpp"
