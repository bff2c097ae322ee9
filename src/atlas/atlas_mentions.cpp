/*
 * Finds where a text names an item and cuts excerpts around those places. The steps run in order:
 * mention_terms gathers the names, mention_pattern turns them into one expression,
 * mention_plain_text prepares a scene, and mention_excerpts searches it. Matches and windows count
 * characters and words of the rejoined text, not of the text passed in. No state is shared between
 * calls.
 */
#include "atlas/atlas_mentions.h"

#include "model/html_text.h"

#include <QSet>

#include <algorithm>

namespace {

// The words of a text joined by single blanks, with where each word starts and ends there.
struct JoinedWords {
    QString text;
    QList<qsizetype> starts;
    QList<qsizetype> ends;

    // White space at either end leaves no trace: "  Anna  Lee " becomes "Anna Lee", with starts 0
    // and 5 and ends 4 and 8. Each end is one past the word's last character.
    explicit JoinedWords(const QString& plain)
    {
        text.reserve(plain.size());
        qsizetype i = 0;
        const qsizetype size = plain.size();
        while (i < size) {
            while (i < size && plain[i].isSpace())
                ++i;
            if (i == size)
                break;
            if (!text.isEmpty())
                text += QLatin1Char(' ');
            starts.append(text.size());
            const qsizetype word_start = i;
            while (i < size && !plain[i].isSpace())
                ++i;
            text += QStringView(plain).mid(word_start, i - word_start);
            ends.append(text.size());
        }
    }

    // The word that holds the character at `position`, or the next word after a blank.
    qsizetype word_at(qsizetype position) const
    {
        // Takes the last word starting at or before the position. With starts 0 and 5, position 6
        // gives word 1, and position 4, the blank, gives word 0.
        return std::upper_bound(starts.cbegin(), starts.cend(), position) - starts.cbegin() - 1;
    }
};

struct Match {
    qsizetype start;
    qsizetype end;
};

// One excerpt in the making: its first and last word and the matches inside.
struct Window {
    qsizetype first_word;
    qsizetype last_word;
    QList<Match> matches;
};

// Text between matches and the matches themselves are escaped piece by piece, so only the bold
// tags stay as markup. The matches must be in text order and must not overlap, because `at` only
// moves forward.
QString excerpt_html(const JoinedWords& words, const Window& window)
{
    const qsizetype begin = words.starts[window.first_word];
    const qsizetype end = words.ends[window.last_word];
    QString html;
    if (window.first_word > 0)
        html += QStringLiteral("… ");
    qsizetype at = begin;
    for (const Match& match : window.matches) {
        html += html_escape(words.text.mid(at, match.start - at));
        html += QStringLiteral("<b>") + html_escape(words.text.mid(match.start, match.end - match.start))
                + QStringLiteral("</b>");
        at = match.end;
    }
    html += html_escape(words.text.mid(at, end - at));
    if (window.last_word < words.starts.size() - 1)
        html += QStringLiteral(" …");
    return html;
}

}  // namespace

QStringList mention_terms(const QString& name, const QString& nicknames)
{
    // The name stays whole even with a comma in it; only the other names are split. Name "Anna
    // Lee" with "Annie, ANNA LEE,," gives "Anna Lee" and "Annie".
    QStringList candidates{html_as_plain_text(name)};
    candidates += nicknames.split(QLatin1Char(','));
    QStringList terms;
    QSet<QString> seen;
    for (const QString& candidate : candidates) {
        const QString term = candidate.simplified();
        if (!term.isEmpty() && !seen.contains(term.toCaseFolded())) {
            seen.insert(term.toCaseFolded());
            terms.append(term);
        }
    }
    return terms;
}

std::optional<QRegularExpression> mention_pattern(const QStringList& terms)
{
    if (terms.isEmpty())
        return std::nullopt;
    QStringList longest_first = terms;
    // An alternation takes the first branch that fits, so "Anna" ahead of "Anna Lee" would cut the
    // longer name short. Sorting comes before escaping, which adds characters and would upset the
    // lengths.
    std::stable_sort(longest_first.begin(), longest_first.end(),
                     [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (QString& term : longest_first)
        term = QRegularExpression::escape(term);
    // The two lookarounds test the neighbours without taking them into the match: "Ann" is found
    // in "Ann's" but not in "Anna".
    QRegularExpression pattern(QStringLiteral("(?<![A-Za-z0-9])(?:%1)(?![A-Za-z0-9])").arg(longest_first.join(u'|')),
                               QRegularExpression::CaseInsensitiveOption);
    if (!pattern.isValid())
        return std::nullopt;
    return pattern;
}

QString mention_plain_text(const QString& book_html, const QString& screenplay_html)
{
    const auto plain = [](const QString& text) {
        return text.contains(QLatin1Char('<')) ? html_words_text(text) : text;
    };
    return plain(book_html) + QStringLiteral("\n\n") + plain(screenplay_html);
}

QStringList mention_excerpts(const QString& plain_text, const QRegularExpression& pattern)
{
    const JoinedWords words(plain_text);
    QList<Window> windows;
    for (QRegularExpressionMatchIterator it = pattern.globalMatch(words.text); it.hasNext();) {
        const QRegularExpressionMatch found = it.next();
        // An empty match has no last character for the window's end to be worked out from.
        if (found.capturedLength() == 0)
            continue;
        const Match match{found.capturedStart(), found.capturedEnd()};
        // Both ends are held within the text. In 100 words, a mention at word 30 gets words 8 to
        // 52, and one at word 5 gets 0 to 27.
        const qsizetype first = std::max<qsizetype>(0, words.word_at(match.start) - MENTION_CONTEXT_WORDS);
        const qsizetype last = std::min(words.starts.size() - 1, words.word_at(match.end - 1) + MENTION_CONTEXT_WORDS);
        // Windows join when they share a word. Mentions at words 30 and 74 give 8 to 52 and 52 to
        // 96, which become one; a mention at word 75 starts its window at 53 and stays apart.
        if (!windows.isEmpty() && first <= windows.last().last_word) {
            windows.last().last_word = std::max(windows.last().last_word, last);
            windows.last().matches.append(match);
        } else {
            windows.append({first, last, {match}});
        }
    }
    QStringList excerpts;
    excerpts.reserve(windows.size());
    for (const Window& window : windows)
        excerpts.append(excerpt_html(words, window));
    return excerpts;
}
