// Spell checking of one text editor: the highlighter on its document, the re-check after typing,
// and the suggestions its context menu offers for the word under the caret. The book and the
// screenplay editors each hold one.
#pragma once

#include <QString>
#include <QTextCursor>

class QMenu;
class QTextEdit;
class SpellHighlighter;

class TextSpelling {
public:
    static constexpr int MAX_SUGGESTIONS = 8;

    explicit TextSpelling(QTextEdit& editor) : editor_(editor) {}
    TextSpelling(const TextSpelling&) = delete;
    TextSpelling& operator=(const TextSpelling&) = delete;

    // On with a language such as "en_US" (a highlighter that exists changes its language and
    // re-checks), or off, which removes every mark.
    void set_spell_check(bool enabled, const QString& lang);
    SpellHighlighter* highlighter() const { return highlighter_; }
    // Schedules the debounced whole-document re-check; nothing while checking is off.
    void request_recheck();

    // While alive, nothing is checked: paragraphs that change meanwhile lose their marks, and the
    // whole text is checked again, in slices, once the debounce has passed. Wraps the arrival of a
    // long text, whose paragraphs would otherwise each be checked as they arrive, and whose
    // layout goes first.
    class Hold {
    public:
        explicit Hold(TextSpelling& spelling);
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

    private:
        SpellHighlighter* highlighter_;
    };

    // "Spelling Suggestions" for a misspelt word under the caret, then a separator; nothing for
    // a word the dictionary knows or without a dictionary.
    void add_suggestions(QMenu& menu);
    // Replaces the word under the caret when it still reads `old_word`; a capitalised `old_word`
    // capitalises `new_word`.
    void replace_word(const QString& old_word, const QString& new_word);

    // The word Qt selects under `cursor` (with one inner apostrophe, as the checker reads words),
    // surrounding punctuation trimmed.
    static QString word_at_cursor(QTextCursor cursor);

private:
    QTextEdit& editor_;
    SpellHighlighter* highlighter_ = nullptr;  // owned by the editor's document
};
