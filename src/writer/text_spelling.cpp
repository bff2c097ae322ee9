/*
 * Keeps one editor's spell checking: it creates and deletes the highlighter, and turns the word
 * under the caret into menu entries that replace it. A null highlighter_ means checking is off,
 * and the methods that use it test for that first. Looking a word up and replacing it both select
 * through select_word_under(), so they agree on where a word begins and ends.
 */
#include "writer/text_spelling.h"

#include "writer/spell_highlighter.h"

#include <QCoreApplication>
#include <QMenu>
#include <QTextEdit>

namespace {

// Punctuation trimmed from both ends of the word under the cursor.
const QString WORD_EDGE_PUNCTUATION = QStringLiteral(".,!?;:\"'\u201C\u201D\u2018\u2019()[]{}\u2013\u2014-");

bool is_apostrophe(QChar c) { return c == QLatin1Char('\'') || c == QChar(0x2019); }

// Qt's word selection stops at an apostrophe, while the spell checker reads "don't" as one word:
// the selection takes in one inner apostrophe and the word part beyond it, as the checker does.
void select_word_under(QTextCursor& cursor)
{
    // For "don't" at position 0, a caret in "don" selects 0 to 3 and the end moves to 5; a caret
    // in "t" selects 4 to 5 and the start moves back to 0.
    cursor.select(QTextCursor::WordUnderCursor);
    const QTextDocument* document = cursor.document();
    const auto word_part_at = [document](int position) {
        // A cursor needs a non-const document, but this one only selects and never edits.
        QTextCursor part(const_cast<QTextDocument*>(document));
        part.setPosition(position);
        part.select(QTextCursor::WordUnderCursor);
        return part;
    };
    int start = cursor.selectionStart();
    int end = cursor.selectionEnd();
    if (start == end)
        return;
    // Only one side grows, the end before the start. characterAt() gives a null character out of
    // range, so a word at the end of the text needs no check of its own.
    if (is_apostrophe(document->characterAt(end)) && document->characterAt(end + 1).isLetterOrNumber())
        end = word_part_at(end + 1).selectionEnd();
    else if (start >= 2 && is_apostrophe(document->characterAt(start - 1))
             && document->characterAt(start - 2).isLetterOrNumber())
        start = word_part_at(start - 2).selectionStart();
    // The first call moves the anchor too; the second keeps it, which leaves start to end
    // selected.
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
}

QString capitalised(const QString& word) { return word.left(1).toUpper() + word.mid(1).toLower(); }

}  // namespace

void TextSpelling::set_spell_check(bool enabled, const QString& lang)
{
    if (!enabled) {
        if (highlighter_) {
            // Detaching takes the highlighter's formats off the document before it is deleted.
            highlighter_->setDocument(nullptr);
            delete highlighter_;
            highlighter_ = nullptr;
        }
        return;
    }
    if (!highlighter_)
        highlighter_ = new SpellHighlighter(editor_.document(), lang);
    else
        highlighter_->set_language(lang);
}

void TextSpelling::request_recheck()
{
    if (highlighter_)
        highlighter_->rehighlight_document();
}

// The hold keeps the pointer it finds here, so that highlighter must still exist when the hold
// ends.
TextSpelling::Hold::Hold(TextSpelling& spelling) : highlighter_(spelling.highlighter_)
{
    if (highlighter_)
        highlighter_->suspend_checking(true);
}

TextSpelling::Hold::~Hold()
{
    if (highlighter_)
        highlighter_->suspend_checking(false);
}

void TextSpelling::add_suggestions(QMenu& menu)
{
    const QString word = word_at_cursor(editor_.textCursor());
    if (word.isEmpty() || !highlighter_ || !highlighter_->has_dictionary() || !highlighter_->is_misspelt(word))
        return;
    menu.addSection(QCoreApplication::translate("TextSpelling", "Spelling Suggestions"));
    const QStringList suggestions = highlighter_->suggestions(word, MAX_SUGGESTIONS);
    if (suggestions.isEmpty())
        menu.addAction(QCoreApplication::translate("TextSpelling", "No suggestions"))->setEnabled(false);
    // The editor is the context object, so the connection ends with it. The old word travels along
    // because the caret is read afresh when the entry is chosen.
    for (const QString& suggestion : suggestions)
        QObject::connect(menu.addAction(suggestion), &QAction::triggered, &editor_,
                         [this, word, suggestion] { replace_word(word, suggestion); });
    menu.addSeparator();
}

void TextSpelling::replace_word(const QString& old_word, const QString& new_word)
{
    QTextCursor cursor = editor_.textCursor();
    select_word_under(cursor);
    if (cursor.selectedText().trimmed() != old_word)
        return;
    // With `old_word` "Helo" and `new_word` "hello", "Hello" goes in; with "helo" the new word
    // goes in as it stands.
    const bool capital = !old_word.isEmpty() && old_word.front().isUpper();
    cursor.insertText(capital ? capitalised(new_word) : new_word);
    editor_.setTextCursor(cursor);
    request_recheck();
}

// The cursor is a copy, so selecting here leaves the caller's selection alone. A selected
// "(don't)" has its ends cut to 1 and 6 and yields "don't"; punctuation alone yields an empty
// string.
QString TextSpelling::word_at_cursor(QTextCursor cursor)
{
    select_word_under(cursor);
    QString word = cursor.selectedText();
    qsizetype start = 0;
    qsizetype end = word.size();
    while (start < end && WORD_EDGE_PUNCTUATION.contains(word[start]))
        ++start;
    while (end > start && WORD_EDGE_PUNCTUATION.contains(word[end - 1]))
        --end;
    return word.mid(start, end - start);
}
