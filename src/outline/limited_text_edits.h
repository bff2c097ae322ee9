// The plain-text editors of the index cards. Pasted text arrives cleaned of invisible
// formatting characters, summaries keep to a word limit, drops are left to the card grid, and
// inside a card Tab walks from field to field instead of typing a tab.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>

#include <functional>

class QMenu;
class QMimeData;

// Pasted text as the fields keep it: line breaks as LF, invisible formatting characters
// removed; for a single line, tabs and line breaks also become spaces and runs of spaces one.
QString _sanitize_pasted_text(const QString& text, bool single_line);
// The data's plain text cleaned the same way; empty when it carries no text.
QString _sanitize_pasted_text(const QMimeData* source, bool single_line);

// The most words a summary on an index card holds.
inline constexpr int SUMMARY_WORD_LIMIT = 150;

// Takes Tab (backward false) and Shift+Tab (backward true) away from a field.
using TabNavigator = std::function<void(bool backward)>;

// A multi-line summary field holding at most `max_words` words.
class LimitedTextEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit LimitedTextEdit(int max_words = SUMMARY_WORD_LIMIT, QWidget* parent = nullptr);

    int max_words() const { return max_words_; }
    // Shows `text` without change notifications, as loading from the story is not an edit.
    void load_text(const QString& text);
    // Without a navigator Tab types a tab.
    void set_tab_navigator(TabNavigator navigator) { tab_navigator_ = std::move(navigator); }

protected:
    bool event(QEvent* event) override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void _enforce_word_limit();

    int max_words_;
    TabNavigator tab_navigator_;
};

// A single-line title field.
class LimitedLineEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit LimitedLineEdit(QWidget* parent = nullptr);

    // Without a navigator Tab moves the focus as usual.
    void set_tab_navigator(TabNavigator navigator) { tab_navigator_ = std::move(navigator); }
    // Inserts the data's text as one clean line at the caret, over any selection.
    void paste_from(const QMimeData* source);
    // The standard edit menu, its Paste cleaning the text like every other paste.
    QMenu* create_context_menu();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    TabNavigator tab_navigator_;
};
