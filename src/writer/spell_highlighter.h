// Marks misspelt words of a text document with a red wave underline. A keystroke re-checks only
// the paragraph it changed (QSyntaxHighlighter's own path); whole-document checks run in slices of a
// few milliseconds between events, so typing never waits for a long document to be checked.
#pragma once

#include "platform/clock.h"

#include <QSyntaxHighlighter>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>

#include <memory>

class SpellDictionary;

class SpellHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    // The longest a whole-document re-check runs before the event loop gets its turn.
    static constexpr qint64 SLICE_NSECS = 4'000'000;

    // Attaches to `document` (which then owns the highlighter) and checks it in slices. Attach here
    // rather than through setDocument(): Qt's setDocument() on a non-empty document queues one
    // blocking pass over every paragraph.
    explicit SpellHighlighter(QTextDocument* document, const QString& lang = QStringLiteral("en_US"));
    ~SpellHighlighter() override;

    QString lang;
    // Red wave underline; after changing it, rehighlight_document() applies it everywhere.
    QTextCharFormat misspell_format;
    // Single shot: the pause after the last request before the whole document is re-checked.
    ClockTimer rehighlight_timer;
    int debounce_delay = 300;  // ms

    // False for a language Enchant has no dictionary for: then nothing is marked or suggested.
    bool has_dictionary() const;
    // True when `word` would be marked: a dictionary is loaded, the word has more than one
    // character and the dictionary rejects it.
    bool is_misspelt(const QString& word) const;
    // Up to `limit` of the dictionary's suggestions, best first.
    QStringList suggestions(const QString& word, int limit = 8) const;

    // Replaces language and dictionary, then starts a whole-document re-check at once.
    void set_language(const QString& lang);
    // (Re)starts the debounce; when it runs out, the whole document is re-checked.
    void rehighlight_document();
    // Re-checks the whole document from the top, in slices; a re-check under way starts over.
    void recheck_document();
    // True from a request for a whole-document re-check until that re-check has finished.
    bool recheck_pending() const;
    // While suspended, paragraphs that change lose their marks instead of being checked one by
    // one; the re-check requested when it ends marks them again. For a change to many paragraphs
    // of a long text, where detaching the checker would cost a pass over the whole text.
    void suspend_checking(bool suspended);

protected:
    void highlightBlock(const QString& text) override;

private:
    struct Span {
        int start = 0;
        int length = 0;
    };

    QList<Span> _misspelt_spans(const QString& text) const;
    // True when the block's marks already match what a check would set. Qt lays a block out again
    // whenever a block that has marks is re-highlighted, changed or not, so unchanged blocks are
    // left alone.
    bool _marks_current(const QTextBlock& block) const;
    void _recheck_slice();
    void _skip_qt_full_pass();

    std::shared_ptr<SpellDictionary> dictionary_;
    QTimer slice_timer_;          // zero-interval: the next slice after pending events
    QTextCursor recheck_cursor_;  // start of the next block to check; follows edits made between slices
    bool recheck_pending_ = false;
    bool checking_off_ = false;  // set while Qt's own full pass is run as a no-op, and while suspended
};
