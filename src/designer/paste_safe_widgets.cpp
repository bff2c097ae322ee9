/*
 * Filters what reaches two text inputs from the clipboard. The list makes itself the parent of its
 * delegate, the delegate installs that parent as event filter on the rename editors it creates,
 * and the list's eventFilter then swallows the blocked key before the editor handles it. The text
 * edit needs no filter: it overrides Qt's two mime-data hooks and inserts what clean_plain_paste
 * leaves.
 */
#include "designer/paste_safe_widgets.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QStyledItemDelegate>

namespace {

// Gives each rename editor its list as event filter.
class NoPasteDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// Invisible characters that only get in the way of a template: zero-width space, non-joiner and
// joiner, line and paragraph separators, the byte-order mark and the soft hyphen.
constexpr char16_t INVISIBLE_CHARACTERS[]{u'\u200B', u'\u200C', u'\u200D', u'\u2028', u'\u2029', u'\uFEFF', u'\u00AD'};

// Covers 0 to 31 except tab (9) and LF (10), and 127 to 159, which are DEL and the C1 controls.
bool is_unwanted_control(char16_t c) { return (c < 32 && c != u'\t' && c != u'\n') || (c >= 127 && c <= 159); }

}  // namespace

QString clean_plain_paste(const QString& text)
{
    QString clean = text;
    // Line ends come first: CR is 13 and would be removed as a control below, joining two lines.
    // CR LF goes before lone CR, or one line end would become two.
    clean.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
    for (const char16_t invisible : INVISIBLE_CHARACTERS)
        clean.remove(QChar(invisible));
    clean.removeIf([](QChar c) { return is_unwanted_control(c.unicode()); });
    return clean;
}

bool is_blocked_rename_key(const QKeyEvent& key)
{
    return key.key() == Qt::Key_V && key.modifiers() == Qt::ControlModifier;
}

QWidget* NoPasteDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) const
{
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor && this->parent())
        editor->installEventFilter(this->parent());
    return editor;
}

NoPasteListWidget::NoPasteListWidget(QWidget* parent) : QListWidget(parent)
{
    setEditTriggers(QAbstractItemView::DoubleClicked);
    // setItemDelegate takes no ownership, so the parent both deletes the delegate and serves as
    // the editors' filter.
    setItemDelegate(new NoPasteDelegate(this));
}

bool NoPasteListWidget::eventFilter(QObject* watched, QEvent* event)
{
    // The type test must precede the cast, as other kinds of event arrive here too.
    if (watched != this && event->type() == QEvent::KeyPress && is_blocked_rename_key(*static_cast<QKeyEvent*>(event)))
        return true;
    return QListWidget::eventFilter(watched, event);
}

PlainPasteTextEdit::PlainPasteTextEdit(QWidget* parent) : QTextEdit(parent) { setAcceptRichText(false); }

bool PlainPasteTextEdit::canInsertFromMimeData(const QMimeData* source) const { return source && source->hasText(); }

void PlainPasteTextEdit::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    const QString text = clean_plain_paste(source->text());
    // Inserting an empty text would still delete the selection, so a paste that cleans down to
    // nothing is dropped.
    if (!text.isEmpty())
        insertPlainText(text);
}
