#include "outline/limited_text_edits.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalBlocker>

namespace {

// Characters that carry no text of their own: zero-width spaces and joiners, direction marks
// and embeddings, the word joiner, the byte-order mark and the soft hyphen.
constexpr char16_t INVISIBLE_PASTE_CHARACTERS[]{u'\u200B', u'\u200C', u'\u200D', u'\u200E', u'\u200F',
                                                u'\u202A', u'\u202B', u'\u202C', u'\u202D', u'\u202E',
                                                u'\u2060', u'\uFEFF', u'\u00AD'};

// Hands Tab and Shift+Tab to the navigator; true when it took the key.
bool navigate_fields_by_tab(QEvent* event, const TabNavigator& navigator)
{
    if (!navigator || event->type() != QEvent::KeyPress)
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    const bool backward =
        key->key() == Qt::Key_Backtab || (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
    if (!backward && key->key() != Qt::Key_Tab)
        return false;
    navigator(backward);
    event->accept();
    return true;
}

}  // namespace

QString _sanitize_pasted_text(const QString& text, bool single_line)
{
    if (text.isEmpty())
        return {};
    QString clean = text;
    clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const char16_t invisible : INVISIBLE_PASTE_CHARACTERS)
        clean.remove(QChar(invisible));
    if (single_line) {
        static const QRegularExpression SPACE_RUN(QStringLiteral(" {2,}"));
        clean.replace(u'\t', u' ').replace(u'\n', u' ').replace(SPACE_RUN, QStringLiteral(" "));
    }
    return clean;
}

QString _sanitize_pasted_text(const QMimeData* source, bool single_line)
{
    return source && source->hasText() ? _sanitize_pasted_text(source->text(), single_line) : QString();
}

LimitedTextEdit::LimitedTextEdit(int max_words, QWidget* parent) : QPlainTextEdit(parent), max_words_(max_words)
{
    // Lines wrap at the field's width, so there is nothing to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Drops belong to the card grid around the field.
    setAcceptDrops(false);
    viewport()->setAcceptDrops(false);
    // Connected first, so that everyone else who listens sees the text already cut to the limit.
    connect(this, &QPlainTextEdit::textChanged, this, &LimitedTextEdit::_enforce_word_limit);
}

void LimitedTextEdit::load_text(const QString& text)
{
    const QSignalBlocker quiet(this);
    setPlainText(text);
}

void LimitedTextEdit::_enforce_word_limit()
{
    static const QRegularExpression WHITESPACE(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
    const QStringList words = toPlainText().split(WHITESPACE, Qt::SkipEmptyParts);
    if (words.size() <= max_words_)
        return;
    const QSignalBlocker quiet(this);
    setPlainText(words.first(max_words_).join(u' '));
    moveCursor(QTextCursor::End);
}

bool LimitedTextEdit::event(QEvent* event)
{
    return navigate_fields_by_tab(event, tab_navigator_) || QPlainTextEdit::event(event);
}

bool LimitedTextEdit::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void LimitedTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (source && source->hasText())
        insertPlainText(_sanitize_pasted_text(source, false));
}

LimitedLineEdit::LimitedLineEdit(QWidget* parent) : QLineEdit(parent) { setAcceptDrops(false); }

void LimitedLineEdit::paste_from(const QMimeData* source)
{
    const QString text = _sanitize_pasted_text(source, true);
    if (!isReadOnly() && !text.isEmpty())
        insert(text);
}

QMenu* LimitedLineEdit::create_context_menu()
{
    QMenu* menu = createStandardContextMenu();
    // The standard entry is known by its text, in the line edit's own translation.
    const QString paste_text = QCoreApplication::translate("QLineEdit", "&Paste");
    for (QAction* action : menu->actions())
        if (action->text().startsWith(paste_text)) {
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this,
                    [this] { paste_from(QGuiApplication::clipboard()->mimeData()); });
        }
    return menu;
}

bool LimitedLineEdit::event(QEvent* event)
{
    return navigate_fields_by_tab(event, tab_navigator_) || QLineEdit::event(event);
}

void LimitedLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste)) {
        paste_from(QGuiApplication::clipboard()->mimeData());
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void LimitedLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the primary selection where the desktop has one.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection()
        && rect().contains(event->position().toPoint())) {
        paste_from(clipboard->mimeData(QClipboard::Selection));
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void LimitedLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = create_context_menu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

#include "moc_limited_text_edits.cpp"
