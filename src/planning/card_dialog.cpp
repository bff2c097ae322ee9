/*
 * Edits one card's rich text beside its looks and returns the result in storage form. The text
 * column holds the editor and the bold and italic actions; the actions change the format at the
 * cursor, and cursor or selection changes set their checks in return. OK goes through accept(),
 * which may refuse a new card, and the caller then collects the card with fields().
 */
#include "planning/card_dialog.h"

#include "model/asset_folders.h"
#include "planning/card_html.h"
#include "planning/plain_text_paste_edit.h"
#include "planning/planning_log.h"
#include "platform/prompts.h"
#include "platform/svg_tint.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr QSize FORMAT_ICON_SIZE(14, 14);

}  // namespace

CardDialog::CardDialog(Purpose purpose, const QString& text, const CardLooks& looks, QWidget* parent)
    : QDialog(parent), purpose_(purpose)
{
    setWindowTitle(purpose == Purpose::Add ? tr("Add Card") : tr("Edit Card"));
    setMinimumSize(500, 340);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 10);
    layout->setSpacing(10);
    auto* columns = new QHBoxLayout;
    columns->setSpacing(14);
    // This creates editor_, which the looks panel takes as its preview, so the two cannot change
    // places.
    columns->addWidget(_build_text_column(), 3);
    looks_ = new CardLooksPanel(looks, *editor_, 10);
    columns->addWidget(looks_, 2);
    layout->addLayout(columns, 1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    // Connected to this class's accept, so that OK passes the test for an empty card.
    connect(buttons, &QDialogButtonBox::accepted, this, &CardDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    if (!text.isEmpty())
        editor_->setHtml(text);
    // Sets the checks once by hand, as loading the text need not have moved the cursor or sent a
    // signal.
    _show_format_at_cursor();
    editor_->setFocus();
}

QWidget* CardDialog::_build_text_column()
{
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    auto* header = new QHBoxLayout;
    header->addWidget(bold_label(tr("Text")));
    format_bar_ = new QToolBar;
    format_bar_->setIconSize(FORMAT_ICON_SIZE);
    format_bar_->setStyleSheet(QStringLiteral("QToolBar { border: none; }"));
    editor_ = new PlainTextPasteEdit;
    bold_ = _add_format_action(tr("Bold"), QStringLiteral("bold.svg"), QKeySequence::Bold);
    // With a selection this changes the selected text, without one the text typed next.
    connect(bold_, &QAction::triggered, editor_,
            [this](bool on) { editor_->setFontWeight(on ? QFont::Bold : QFont::Normal); });
    italic_ = _add_format_action(tr("Italic"), QStringLiteral("italic.svg"), QKeySequence::Italic);
    connect(italic_, &QAction::triggered, editor_, [this](bool on) { editor_->setFontItalic(on); });
    header->addWidget(format_bar_);
    header->addStretch(1);
    layout->addLayout(header);
    layout->addWidget(editor_, 1);
    connect(editor_, &QTextEdit::cursorPositionChanged, this, &CardDialog::_show_format_at_cursor);
    connect(editor_, &QTextEdit::selectionChanged, this, &CardDialog::_show_format_at_cursor);
    return column;
}

QAction* CardDialog::_add_format_action(const QString& name, const QString& picture, const QKeySequence& keys)
{
    // The dialog owns the action; adding it to the bar does not pass ownership on.
    auto* action = new QAction(name, this);
    action->setCheckable(true);
    action->setShortcut(keys);
    action->setToolTip(QStringLiteral("%1 (%2)").arg(name, keys.toString(QKeySequence::NativeText)));
    // The writer bar's own pictures, in the dialog's text colour so they show in either theme.
    if (const QString path = resolve_asset(QStringLiteral("writer/") + picture); QFileInfo::exists(path))
        action->setIcon(tinted_icon(QIcon(path), FORMAT_ICON_SIZE, palette().color(QPalette::ButtonText)));
    // If no picture was found, the bar shows the action's name in its place.
    format_bar_->addAction(action);
    return action;
}

void CardDialog::_show_format_at_cursor()
{
    // The checks follow the text; only a click on them changes it (triggered, not toggled).
    bold_->setChecked(editor_->fontWeight() >= QFont::Bold);
    italic_->setChecked(editor_->fontItalic());
}

CardFields CardDialog::fields() const
{
    return {_sanitize_card_html(editor_->toHtml()), looks_->tags(), looks_->icon(), looks_->theme()};
}

void CardDialog::accept()
{
    // The plain text catches a card of spaces or blank lines only, and the second test makes sure
    // that what fields() would return is not empty. Edit skips both, so an existing card can be
    // emptied.
    if (purpose_ == Purpose::Add
        && (editor_->toPlainText().trimmed().isEmpty() || _sanitize_card_html(editor_->toHtml()).isEmpty())) {
        prompts().warning(this, tr("Add Card"),
                          tr("A card can't be empty.") + QStringLiteral("\n\n")
                              + tr("Please type some text for your card, or press Cancel."));
        editor_->setFocus();
        return;
    }
    QDialog::accept();
}

void CardDialog::centre_over(const QWidget& anchor)
{
    // Has to come before size() is read below, or the centring would use the old size.
    adjustSize();
    const QPoint centre = anchor.mapToGlobal(anchor.rect().center());
    // Null when the centre lies off every screen, for instance when the anchor's window is partly
    // dragged out; the primary screen then stands in.
    QScreen* screen = QGuiApplication::screenAt(centre);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen) {
        qCDebug(lcPlanning) << "No screen to place the card dialog on";
        return;
    }
    const QRect area = screen->availableGeometry();
    QRect frame(QPoint(), size());
    frame.moveCenter(centre);
    // QRect's right() is left + width - 1, hence the + 1: on an area from 0 to 1919 a frame 600
    // wide may start at 1320 at most and then ends at 1919. The inner max keeps the upper bound
    // from falling below the lower one, which std::clamp requires; a frame wider than the area
    // starts at its left edge.
    frame.moveLeft(std::clamp(frame.left(), area.left(), std::max(area.left(), area.right() - frame.width() + 1)));
    frame.moveTop(std::clamp(frame.top(), area.top(), std::max(area.top(), area.bottom() - frame.height() + 1)));
    move(frame.topLeft());
}

#include "moc_card_dialog.cpp"
