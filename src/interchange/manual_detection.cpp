/*
 * Turns a list of paragraphs into acts, chapters and scenes by first finding the indexes of the
 * divider paragraphs. The act and chapter rules are each run over the whole text, and their finds
 * are merged into one ascending list. A walk over that list gives each divider the text up to the
 * next one: an act divider opens an act, a chapter divider adds to the act opened last. Acts left
 * without chapters are then dropped and the text before the first divider is put in front. When no
 * divider is found, or no chapter results, the default structure is returned instead.
 */
#include "interchange/manual_detection.h"

#include <QRegularExpression>

#include <algorithm>
#include <set>

namespace {

constexpr int LONGEST_CHAPTER_LINE_WORDS = 19;
constexpr int LONGEST_CAPITALS_LINE_WORDS = 12;
constexpr qsizetype LOGGED_TEXT_CHARACTERS = 80;

// Written in lower case with no case option, so it must be matched against lower-cased text. The
// Unicode option lets \w accept accented and non-Latin letters.
const QRegularExpression HEADING_WORD_AND_NAME(
    QStringLiteral(R"(^\s*(?:chapter|part|act|section|book|volume|vol\.)\s+\w)"),
    QRegularExpression::UseUnicodePropertiesOption);
// Roman numerals count only in capitals, so this is matched against the text as written. White
// space must follow the mark: "IV: Storm" matches, "3.5 miles" does not.
const QRegularExpression NUMBERED_TITLE(QStringLiteral(R"(^(?:\d+|[IVXLCDM]+)[.\-—–:;]\s)"));

QString shortened(const QString& text)
{
    return text.size() > LOGGED_TEXT_CHARACTERS ? text.left(LOGGED_TEXT_CHARACTERS) + QStringLiteral("…") : text;
}

// A substring test on the lower-cased style name, so "Heading 2", "heading2" and a longer name
// containing either pass for level 2.
bool has_heading_level(const DocxParagraph& paragraph, int level)
{
    const QString style = paragraph.style_name.toLower();
    return style.contains(QStringLiteral("heading%1").arg(level)) ||
           style.contains(QStringLiteral("heading %1").arg(level));
}

// One detection, used as a temporary: it keeps references to the paragraphs, rules and log, which
// must outlive it.
class ManualDetection {
public:
    ManualDetection(const WordParagraphs& paragraphs, const ManualRules& rules, SceneLimits limits,
                    const ImportLog& log)
        : paragraphs_(paragraphs), rules_(rules), limits_(limits), log_(log)
    {
    }

    WordStructure run()
    {
        const std::set<qsizetype> act_dividers = dividers(rules_.act, QStringLiteral("Act"));
        const std::set<qsizetype> chapter_dividers = dividers(rules_.chapter, QStringLiteral("Chapter"));
        std::vector<qsizetype> all(act_dividers.begin(), act_dividers.end());
        all.insert(all.end(), chapter_dividers.begin(), chapter_dividers.end());
        std::sort(all.begin(), all.end());
        // A paragraph that both rules match would otherwise stand twice, and the first copy's span
        // would end before it begins.
        all.erase(std::unique(all.begin(), all.end()), all.end());
        if (all.empty()) {
            log_(QStringLiteral("No dividers found: the whole text becomes one chapter"));
            return {default_structure(paragraphs_, limits_)};
        }

        // Chapters that come before any act divider need an act to go into. This one also makes
        // the count right for untitled acts: the first act divider sees a size of 1 and becomes
        // "Act 1".
        QList<StructureAct> acts{{QStringLiteral("Main Story"), {}}};
        for (size_t i = 0; i < all.size(); ++i) {
            const qsizetype divider = all[i];
            // The end is exclusive: dividers at 4 and 9 give 5 up to 9, and neighbours at 4 and 5
            // give an empty span. The last divider's text runs to the end of the document.
            const ParagraphSpan content{divider + 1, i + 1 < all.size() ? all[i + 1] : paragraphs_.size()};
            // Act wins when a paragraph is in both sets. With the markers "###" and "#", each act
            // line also contains the chapter marker.
            if (act_dividers.count(divider)) {
                // No divider follows the last one, so an act opened here can get no other chapter.
                // Its text becomes a chapter instead of a summary; otherwise the act would be
                // dropped below.
                const bool last = i + 1 == all.size();
                open_act(acts, divider, last ? ParagraphSpan{} : content);
                if (last && !content.is_empty())
                    add_chapter(acts, QStringLiteral("Final Chapter"), content);
            } else {
                const QString title = titled(divider, rules_.chapter);
                if (content.is_empty())
                    log_(QStringLiteral("⚠ Skipped chapter “%1”: no text follows it").arg(title));
                else
                    add_chapter(acts, title.isEmpty() ? QStringLiteral("Untitled Chapter") : title, content);
            }
        }
        // This must come before the preamble is placed, which goes into the first chapter of the
        // first act and so needs that act to have one.
        acts.removeIf([](const StructureAct& act) { return act.chapters.isEmpty(); });
        if (acts.isEmpty()) {
            log_(QStringLiteral("⚠ No structure detected, creating default single chapter"));
            return {default_structure(paragraphs_, limits_)};
        }
        open_with_preamble(ParagraphSpan{0, all.front()}, acts);
        return with_words_left_out(paragraphs_, std::move(acts), QList<qsizetype>(all.begin(), all.end()));
    }

private:
    std::set<qsizetype> dividers(const DividerRule& rule, const QString& kind) const
    {
        log_(QStringLiteral("%1 dividers: %2%3").arg(kind, divider_method_name(rule.method), rule_detail(rule)));
        std::set<qsizetype> found;
        // Every text contains the empty string, so a blank marker would make each paragraph a
        // divider.
        if (rule.method == DividerMethod::TextMarker && rule.marker.trimmed().isEmpty()) {
            log_(QStringLiteral("  No marker given, so no %1 dividers").arg(kind.toLower()));
            return found;
        }
        for (qsizetype index = 0; rule.method != DividerMethod::None && index < paragraphs_.size(); ++index) {
            if (!matches(rule, index))
                continue;
            found.insert(index);
            // Indexes count from 0, the log from 1. The paragraph's text is filled in last, so a
            // "%2" within it stays as it is.
            log_(QStringLiteral("  Paragraph %1: %2").arg(index + 1).arg(shortened(paragraphs_.text(index))));
        }
        log_(QStringLiteral("  Found %1 %2 divider(s)").arg(found.size()).arg(kind.toLower()));
        return found;
    }

    static QString rule_detail(const DividerRule& rule)
    {
        if (rule.method == DividerMethod::HeadingLevel)
            return QStringLiteral(" %1").arg(rule.heading_level);
        if (rule.method == DividerMethod::TextMarker)
            return QStringLiteral(" “%1”").arg(rule.marker.trimmed());
        return {};
    }

    bool matches(const DividerRule& rule, qsizetype index) const
    {
        switch (rule.method) {
        case DividerMethod::None:
            return false;
        case DividerMethod::HeadingLevel:
            return has_heading_level(paragraphs_.at(index), rule.heading_level);
        case DividerMethod::TextMarker:
            // The marker may stand anywhere in the paragraph, and its case must match.
            return paragraphs_.text(index).contains(rule.marker.trimmed());
        case DividerMethod::SmartAutoDetect:
            return is_automatic_divider(paragraphs_, index);
        }
        return false;
    }

    // The divider's text, without its marker when it was found by one.
    QString titled(qsizetype divider, const DividerRule& rule) const
    {
        QString title = paragraphs_.text(divider);
        // Removes every occurrence, so "# The Storm #" gives "The Storm". A line holding only the
        // marker gives an empty title, for which the callers put in a name of their own.
        if (rule.method == DividerMethod::TextMarker)
            title.remove(rule.marker.trimmed());
        return title.trimmed();
    }

    // The text between an act divider and the next divider is a part's epigraph or blurb: it
    // becomes the act's summary.
    void open_act(QList<StructureAct>& acts, qsizetype divider, ParagraphSpan summary) const
    {
        const QString title = titled(divider, rules_.act);
        acts.append(act_with_summary(paragraphs_, title.isEmpty() ? QStringLiteral("Act %1").arg(acts.size()) : title,
                                     summary));
        log_(QStringLiteral("ACT: %1").arg(acts.last().title));
    }

    // Text before the first divider (a title page, a prologue without a heading) starts the
    // book's first scene rather than being lost.
    void open_with_preamble(ParagraphSpan preamble, QList<StructureAct>& acts) const
    {
        if (preamble.is_empty())
            return;
        open_first_chapter_with(paragraphs_, preamble, acts);
        log_(QStringLiteral("Text before the first divider (%1 words) opens the first scene")
                 .arg(paragraphs_.words(preamble)));
    }

    // Needs an act in `acts`, which run() ensures by starting with one; run() also passes only
    // content that is not empty.
    void add_chapter(QList<StructureAct>& acts, const QString& title, ParagraphSpan content) const
    {
        acts.last().chapters.append({title, scenes_by_word_count(paragraphs_, content, limits_)});
        log_(QStringLiteral("  CHAPTER: %1 (%2 scenes)").arg(title).arg(acts.last().chapters.last().scenes.size()));
    }

    const WordParagraphs& paragraphs_;
    const ManualRules& rules_;
    const SceneLimits limits_;
    const ImportLog& log_;
};

}  // namespace

QString divider_method_name(DividerMethod method)
{
    switch (method) {
    case DividerMethod::None:
        return QStringLiteral("None (Single Act)");
    case DividerMethod::HeadingLevel:
        return QStringLiteral("Heading Level");
    case DividerMethod::TextMarker:
        return QStringLiteral("Text Marker");
    case DividerMethod::SmartAutoDetect:
        return QStringLiteral("Smart Auto-Detect");
    }
    return {};
}

bool is_automatic_divider(const WordParagraphs& paragraphs, qsizetype index)
{
    const QString& text = paragraphs.text(index);
    const QString lower = text.toLower();
    const int words = paragraphs.words(index);
    if (lower.contains(HEADING_WORD_AND_NAME))
        return true;
    // The word "chapter" also turns up in ordinary prose, so the line must be short and also stand
    // alone, be bold in part or be centred.
    if (lower.contains(QLatin1String("chapter")) && words <= LONGEST_CHAPTER_LINE_WORDS &&
        (paragraphs.is_isolated(index) || paragraphs.has_bold_run(index) || paragraphs.is_centred(index)))
        return true;
    if (text.contains(NUMBERED_TITLE))
        return true;
    // Text without letters, such as "* * *", equals its own upper case and so passes the first
    // test too.
    return text == text.toUpper() && words <= LONGEST_CAPITALS_LINE_WORDS && paragraphs.is_isolated(index);
}

WordStructure detect_structure_manual(const WordParagraphs& paragraphs, const ManualRules& rules, SceneLimits limits,
                                      const ImportLog& log)
{
    return ManualDetection(paragraphs, rules, limits, log).run();
}
