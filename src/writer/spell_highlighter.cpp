#include "writer/spell_highlighter.h"

#include "writer/spell_dictionary.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QTextLayout>

namespace {

// A word: letters, digits or underscores in any script, with one inner apostrophe, typed or
// typographic ("don't", "don’t").
const QRegularExpression& spell_word_pattern()
{
    static const QRegularExpression pattern = [] {
        QRegularExpression compiled(QStringLiteral(R"(\b\w+(?:['’]\w+)?\b)"),
                                    QRegularExpression::UseUnicodePropertiesOption);
        compiled.optimize();
        return compiled;
    }();
    return pattern;
}

// One character is one code point: a letter outside the BMP is a surrogate pair.
bool is_one_character_word(QStringView word)
{
    return word.size() < 2 || (word.size() == 2 && word.front().isHighSurrogate());
}

}  // namespace

SpellHighlighter::SpellHighlighter(QTextDocument* document, const QString& lang)
    : QSyntaxHighlighter(document), lang(lang), dictionary_(SpellDictionary::open(lang))
{
    misspell_format.setUnderlineStyle(QTextCharFormat::WaveUnderline);
    misspell_format.setUnderlineColor(Qt::red);
    rehighlight_timer.set_single_shot(true);
    connect(&rehighlight_timer, &ClockTimer::timeout, this, &SpellHighlighter::recheck_document);
    slice_timer_.setSingleShot(true);
    slice_timer_.setInterval(0);
    connect(&slice_timer_, &QTimer::timeout, this, &SpellHighlighter::_recheck_slice);
    _skip_qt_full_pass();
    recheck_document();
}

SpellHighlighter::~SpellHighlighter() = default;

bool SpellHighlighter::has_dictionary() const { return dictionary_ != nullptr; }

bool SpellHighlighter::is_misspelt(const QString& word) const
{
    return dictionary_ && !is_one_character_word(word) && !dictionary_->check(word);
}

QStringList SpellHighlighter::suggestions(const QString& word, int limit) const
{
    if (!dictionary_ || limit <= 0)
        return {};
    return dictionary_->suggest(word).mid(0, limit);
}

void SpellHighlighter::set_language(const QString& lang)
{
    this->lang = lang;
    dictionary_ = SpellDictionary::open(lang);
    recheck_document();
}

void SpellHighlighter::rehighlight_document() { rehighlight_timer.start(debounce_delay); }

void SpellHighlighter::recheck_document()
{
    rehighlight_timer.stop();  // this pass covers whatever the debounce was waiting for
    if (!document()) {
        recheck_pending_ = false;
        return;
    }
    recheck_cursor_ = QTextCursor(document());
    recheck_pending_ = true;
    slice_timer_.start();
}

void SpellHighlighter::suspend_checking(bool suspended)
{
    checking_off_ = suspended;
    if (!suspended)
        rehighlight_document();
}

bool SpellHighlighter::recheck_pending() const { return recheck_pending_ || rehighlight_timer.is_active(); }

void SpellHighlighter::highlightBlock(const QString& text)
{
    if (checking_off_ || !dictionary_)
        return;
    for (const Span& span : _misspelt_spans(text))
        setFormat(span.start, span.length, misspell_format);
}

QList<SpellHighlighter::Span> SpellHighlighter::_misspelt_spans(const QString& text) const
{
    QList<Span> spans;
    if (!dictionary_)
        return spans;
    QRegularExpressionMatchIterator words = spell_word_pattern().globalMatch(text);
    while (words.hasNext()) {
        const QRegularExpressionMatch word = words.next();
        if (is_one_character_word(word.capturedView()) || dictionary_->check(word.captured()))
            continue;
        const int start = int(word.capturedStart());
        // Qt joins touching runs of one format, so touching spans are compared as one.
        if (!spans.isEmpty() && spans.last().start + spans.last().length == start)
            spans.last().length += int(word.capturedLength());
        else
            spans.append({start, int(word.capturedLength())});
    }
    return spans;
}

bool SpellHighlighter::_marks_current(const QTextBlock& block) const
{
    const QTextLayout* layout = block.layout();
    if (!layout->preeditAreaText().isEmpty())
        return false;  // input-method text shifts the ranges; let Qt's own path place them
    const QList<QTextLayout::FormatRange> marks = layout->formats();
    const QList<Span> wanted = _misspelt_spans(block.text());
    if (marks.size() != wanted.size())
        return false;
    for (qsizetype i = 0; i < marks.size(); ++i)
        if (marks[i].start != wanted[i].start || marks[i].length != wanted[i].length
            || marks[i].format != misspell_format)
            return false;
    return true;
}

void SpellHighlighter::_recheck_slice()
{
    if (!recheck_pending_)
        return;
    // Detached, or moved to another document (whose attachment queued Qt's own pass): stop.
    if (!document() || recheck_cursor_.isNull() || recheck_cursor_.document() != document()) {
        recheck_pending_ = false;
        return;
    }
    QElapsedTimer clock;
    clock.start();
    QTextBlock block = recheck_cursor_.block();
    while (block.isValid()) {
        if (!_marks_current(block))
            rehighlightBlock(block);
        block = block.next();
        if (clock.nsecsElapsed() >= SLICE_NSECS)
            break;
    }
    if (!block.isValid()) {
        recheck_pending_ = false;
        return;
    }
    recheck_cursor_.setPosition(block.position());
    slice_timer_.start();
}

void SpellHighlighter::_skip_qt_full_pass()
{
    // Qt's setDocument() has queued a pass over every block; it runs only while its pending flag is
    // set, and rehighlight() clears that flag. With checking off the walk sets no format, so the
    // real work is left to the sliced re-check.
    if (!document() || document()->isEmpty())
        return;
    const QScopedValueRollback<bool> off(checking_off_, true);
    rehighlight();
}

#include "moc_spell_highlighter.cpp"
