/*
 * Edits one card through a text box, a tag line and two pickers, and turns each change into an
 * undoable command. Typing only marks a PendingEdit as waiting; the timer, a loss of focus or
 * reset_for_card then has it stored through _commit_text. Tags can also be committed straight from
 * their field, while icon and theme commit at once. All commits compare with the shown card before
 * they go through _push. `loading_` is set while a card's values are filled in, so that filling is
 * not taken for editing.
 */
#include "mindmap/card_editor_panel.h"

#include "model/asset_folders.h"
#include "model/card.h"
#include "model/card_commands.h"
#include "model/pending_edits.h"
#include "model/project.h"
#include "mindmap/mindmap_style.h"
#include "planning/card_html.h"
#include "planning/card_looks_panel.h"
#include "widgets/card_pickers.h"
#include "planning/planner_window.h"
#include "planning/planning_log.h"
#include "planning/stack_cards.h"
#include "widgets/tag_pill_bar.h"
#include "platform/clock.h"
#include "platform/guarded.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>

namespace {

constexpr int TEXT_MIN_HEIGHT = 110;
constexpr int TEXT_POINT_SIZE = 12;
constexpr int FORMAT_ICON_SIDE = 14;

// Sizes set elsewhere would fight the editor's own size.
QString without_font_sizes(const QString& html)
{
    // A declaration ends at its semicolon or, when it is the last one, at the attribute's closing
    // quote, which stays: `font-size:14pt; color:red` leaves ` color:red`.
    static const QRegularExpression FONT_SIZE(QStringLiteral("font-size\\s*:[^;\"']*;?"),
                                              QRegularExpression::CaseInsensitiveOption);
    return QString(html).remove(FONT_SIZE);
}

}  // namespace

// Members are initialised in the order the header declares them. `text_` must come before
// `text_pending_` and `looks_`, and `looks_` before `tags_pending_`, since tags_line() asks
// `looks_` for the field.
CardEditorPanel::CardEditorPanel(StudioContext& context, PlannerWindow& window, QWidget* parent)
    : QWidget(parent), context_(context), window_(window), text_timer_(new ClockTimer(this)), text_(new QTextEdit),
      text_pending_(new PendingEdit(context.session().pending_edits(), *text_, [this] { _commit_text(); })),
      looks_(new CardLooksPanel(CardLooks{}, *text_, 8)), pills_(new TagPillBar),
      tags_pending_(new PendingEdit(context.session().pending_edits(), *tags_line(), [this] { _commit_tags(); }))
{
    text_->setObjectName(QStringLiteral("bubblesCardEditorText"));
    text_->setMinimumHeight(TEXT_MIN_HEIGHT);
    text_->setLineWrapMode(QTextEdit::WidgetWidth);
    QFont font = text_->font();
    font.setPointSize(TEXT_POINT_SIZE);
    text_->setFont(font);
    text_->document()->setDefaultFont(font);
    text_->installEventFilter(this);
    text_timer_->set_single_shot(true);
    text_timer_->set_interval(TEXT_COMMIT_MS);
    connect(text_timer_, &ClockTimer::timeout, text_pending_, &PendingEdit::store_now);
    // setHtml sends textChanged as well, so loading a card must be told apart from typing. Each
    // change restarts the timer, which puts the commit off until typing pauses.
    connect(text_, &QTextEdit::textChanged, this, [this] {
        if (loading_)
            return;
        text_pending_->mark_waiting();
        text_timer_->start();
    });
    connect(text_, &QTextEdit::cursorPositionChanged, this, &CardEditorPanel::_follow_cursor_format);
    connect(text_, &QTextEdit::selectionChanged, this, &CardEditorPanel::_follow_cursor_format);
    // textEdited is sent for the writer's own edits only, not for setText, so this needs no check
    // of `loading_`.
    connect(tags_line(), &QLineEdit::textEdited, tags_pending_, &PendingEdit::mark_waiting);
    connect(tags_line(), &QLineEdit::editingFinished, this, &CardEditorPanel::_commit_tags);
    connect(icon_picker(), &CardIconPicker::picked, this, &CardEditorPanel::_commit_icon);
    connect(looks_, &CardLooksPanel::theme_picked, this, &CardEditorPanel::_commit_theme);
    pills_->set_palette(mindmap_theme::accent, mindmap_theme::accent);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(_build_text_row());
    layout->addWidget(text_);
    layout->addWidget(looks_);
    layout->addSpacing(6);
    layout->addWidget(bold_label(tr("Tags")));
    layout->addWidget(pills_);
    layout->addStretch(1);
    hide();
}

QLineEdit* CardEditorPanel::tags_line() const { return looks_->tags_field(); }

CardIconPicker* CardEditorPanel::icon_picker() const { return looks_->icon_picker(); }

CardThemePicker* CardEditorPanel::theme_picker() const { return looks_->theme_picker(); }

QWidget* CardEditorPanel::_build_text_row()
{
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("bubblesCardTextRow"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bold_label(tr("Text")));
    auto* format = new QToolBar(tr("Format"));
    format->setIconSize(QSize(FORMAT_ICON_SIDE, FORMAT_ICON_SIDE));
    format->setObjectName(QStringLiteral("bubblesCardFormat"));
    const auto add = [&](const QString& name, const QString& icon, const QString& letter, QKeySequence::StandardKey keys,
                         auto apply) {
        // A missing icon file leaves a button with the letter instead, so the format stays
        // reachable.
        const QString path = resolve_asset(icon);
        QAction* action = QFileInfo::exists(path) ? format->addAction(QIcon(path), name) : format->addAction(letter);
        action->setToolTip(name);
        action->setCheckable(true);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        // The action is added to the panel too, so that its shortcut works while the focus is in
        // the text box and not only in the toolbar.
        addAction(action);
        connect(action, &QAction::toggled, this, [this, apply](bool on) { apply(*text_, on); });
        return action;
    };
    bold_ = add(tr("Bold"), QStringLiteral("images/edit-bold.png"), QStringLiteral("B"), QKeySequence::Bold,
                [](QTextEdit& edit, bool on) { edit.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    italic_ = add(tr("Italic"), QStringLiteral("images/edit-italic.png"), QStringLiteral("I"), QKeySequence::Italic,
                  [](QTextEdit& edit, bool on) { edit.setFontItalic(on); });
    layout->addWidget(format);
    layout->addStretch(1);
    return row;
}

// Shows the format at the cursor on the two buttons. Their signals are blocked meanwhile, because
// `toggled` would otherwise apply the format to the text just by moving the cursor.
void CardEditorPanel::_follow_cursor_format()
{
    const QTextCharFormat format = text_->currentCharFormat();
    const QSignalBlocker hold_bold(bold_);
    const QSignalBlocker hold_italic(italic_);
    bold_->setChecked(format.fontWeight() >= QFont::Bold);
    italic_->setChecked(format.fontItalic());
}

void CardEditorPanel::reset_for_card(const std::shared_ptr<Card>& card)
{
    // Reloading here would replace the text under the writer's cursor. The comparison is by
    // object, so another Card object with the same content is loaded.
    if (card && card == card_ && text_->hasFocus())
        return;
    // Words still waiting go to the card they were typed for before another is shown: the canvas
    // may be rebuilt onto another object while the writer types.
    text_pending_->store_now();
    tags_pending_->store_now();
    text_timer_->stop();
    // _push writes to `card_`, so it may change only after both pending edits above are stored.
    card_ = card;
    if (!card) {
        hide();
        return;
    }
    loading_ = true;
    text_->setHtml(without_font_sizes(card->text));
    tags_line()->setText(card->tags.join(QStringLiteral(", ")));
    icon_picker()->choose(card->icon.value_or(0));
    theme_picker()->choose(card->theme);
    guarded(lcPlanning(), "Bubbles editor: theme preview failed", [&] { _apply_theme_to_editor(*text_, card->theme); });
    _show_pills(card->tags);
    loading_ = false;
    show();
}

bool CardEditorPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only watched: it goes on to the base class, so the text box still handles its
    // loss of focus.
    if (watched == text_ && event->type() == QEvent::FocusOut)
        text_pending_->store_now();
    return QWidget::eventFilter(watched, event);
}

void CardEditorPanel::_show_pills(const QStringList& tags)
{
    guarded(lcPlanning(), "Bubbles: pill_bar.set_tags failed", [&] { pills_->set_tags(tags); });
    pills_->setVisible(!tags.isEmpty());
}

// Makes one command of the four fields edited here; callers pass the card's present value for
// those they leave alone. The image fields come from the card, since this panel does not edit
// them.
void CardEditorPanel::_push(const QString& text, const QStringList& tags, int theme, std::optional<int> icon)
{
    context_.undo_stack().push(new EditCardCommand(window_.command_host(), card_, text, tags, theme, icon,
                                                   card_->image_b64, card_->image_name, card_->thumb_b64));
}

void CardEditorPanel::_commit_text()
{
    text_timer_->stop();
    if (loading_ || !card_)
        return;
    const QString html = text_->toHtml();
    // Starts as the raw HTML, which is what gets committed if the clean-up does not deliver a
    // result.
    QString text = html;
    guarded(lcPlanning(), "Bubbles editor: card text clean-up failed", [&] { text = _sanitize_card_html(html); });
    if (text.trimmed().isEmpty() || text == card_->text)
        return;
    _push(text, card_->tags, card_->theme, card_->icon);
}

void CardEditorPanel::_commit_tags()
{
    // editingFinished calls this directly and not through the PendingEdit, so the waiting mark has
    // to be cleared here, or the same tags would stay queued.
    tags_pending_->forget();
    if (loading_ || !card_)
        return;
    const QStringList tags = tags_from_text(tags_line()->text());
    if (tags == card_->tags)
        return;
    Project& project = context_.session().project();
    // New tags are made known to the project before the card that uses them is changed; each is
    // guarded separately, so one failure does not keep the others out.
    for (const QString& tag : tags)
        guarded(lcPlanning(), "Bubbles editor: tag registration failed", [&] { project.add_or_get_tag(tag); });
    _push(card_->text, tags, card_->theme, card_->icon);
    _show_pills(tags);
}

void CardEditorPanel::_commit_icon()
{
    if (loading_ || !card_ || icon_picker()->choice() == card_->icon)
        return;
    _push(card_->text, card_->tags, card_->theme, icon_picker()->choice());
}

void CardEditorPanel::_commit_theme(int theme)
{
    if (loading_ || !card_ || theme == card_->theme)
        return;
    _push(card_->text, card_->tags, theme, card_->icon);
}

#include "moc_card_editor_panel.cpp"
