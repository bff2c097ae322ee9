// Text widgets of the designer's sidebar that keep pasted formatting and stray characters out:
// list rows renamed in place without Ctrl+V, and a plain-text template editor.
#pragma once

#include <QListWidget>
#include <QTextEdit>

class QKeyEvent;

// The clipboard text as the template editor takes it: CR LF and lone CR become LF; zero-width
// characters, line and paragraph separators, the byte-order mark, the soft hyphen and every
// control character but tab and LF are removed.
QString clean_plain_paste(const QString& text);

// Whether a rename editor refuses the key: Ctrl+V, and no other combination (Ctrl+Shift+V and
// Shift+Insert still paste).
bool is_blocked_rename_key(const QKeyEvent& key);

// A list whose rows are renamed by double-click, where Ctrl+V (that combination exactly) does
// nothing in the rename editor.
class NoPasteListWidget : public QListWidget {
    Q_OBJECT
public:
    explicit NoPasteListWidget(QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

// A text edit that takes no rich text: a paste inserts the clipboard's cleaned plain text, and a
// paste without text inserts nothing.
class PlainPasteTextEdit : public QTextEdit {
    Q_OBJECT
public:
    explicit PlainPasteTextEdit(QWidget* parent = nullptr);

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
