#include "interchange/smart_detection.h"

#include "interchange/formatting_signature.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

namespace {

// Body text is what long paragraphs look like; headings are short.
constexpr int LEAST_BODY_PARAGRAPH_WORDS = 10;
constexpr int LONGEST_HEADING_WORDS = 15;
// Words a paragraph is taken to hold when the distance between headings is measured in words.
constexpr int WORDS_PER_PARAGRAPH = 50;
constexpr double ACT_GAP_WORDS = 8000;
constexpr double CHAPTER_GAP_WORDS = 800;
constexpr double LONE_MEMBER_GAP_WORDS = 1000;
// A heading "has content" when one of its first paragraphs is prose, not a subtitle or epigraph.
constexpr int CONTENT_PARAGRAPHS_LOOKED_AT = 5;
constexpr int LEAST_PROSE_WORDS = 16;
constexpr int FEWEST_PARAGRAPHS_OF_A_CHAPTER = 10;
// Below this share of the document's words, the text before the first heading is gathered.
constexpr double LEAST_CAPTURED_SHARE = 0.9;

const std::array<QString, 6> ORNAMENTS{QStringLiteral("***"), QStringLiteral("* * *"), QStringLiteral("~~~"),
                                       QStringLiteral("---"), QStringLiteral("—"),     QStringLiteral("• • •")};

// Whole words only: a chapter called "The Character" or "Exact Change" says nothing of acts.
const QRegularExpression ACT_WORDS(QStringLiteral(R"(\b(?:part|act|book|volume)\b|\bvol\.)"),
                                   QRegularExpression::UseUnicodePropertiesOption);
const QRegularExpression CHAPTER_WORDS(QStringLiteral(R"(\b(?:chapter|episode)\b|\bchap\.)"),
                                       QRegularExpression::UseUnicodePropertiesOption);
const QRegularExpression SCENE_WORDS(QStringLiteral(R"(\b(?:scene|interlude)\b)"),
                                     QRegularExpression::UseUnicodePropertiesOption);

enum class HeadingType { Act, Chapter, Scene };

QString type_name(HeadingType type)
{
    switch (type) {
    case HeadingType::Act:
        return QStringLiteral("ACT");
    case HeadingType::Chapter:
        return QStringLiteral("CHAPTER");
    case HeadingType::Scene:
        return QStringLiteral("SCENE");
    }
    return {};
}

bool is_ornament(const QString& text) { return std::find(ORNAMENTS.begin(), ORNAMENTS.end(), text) != ORNAMENTS.end(); }

struct Family {
    FormattingSignature signature;
    QList<qsizetype> members;  // paragraph indices, in order
    int act_votes = 0;
    int chapter_votes = 0;
    int scene_votes = 0;
    HeadingType type = HeadingType::Scene;
};

struct Candidate {
    qsizetype index;
    qsizetype family;
};

struct Heading {
    qsizetype index;          // its first line
    qsizetype last;           // its last line, when a title runs over several
    QList<qsizetype> lines;   // every line of the title
    QString title;
    HeadingType type;
    bool ornament;
};

class SmartDetection {
public:
    SmartDetection(const WordParagraphs& paragraphs, SceneLimits limits, const ImportLog& log)
        : paragraphs_(paragraphs), limits_(limits), log_(log)
    {
    }

    std::optional<WordStructure> run()
    {
        const std::optional<FormattingSignature> body = body_style();
        if (!body) {
            log_(QStringLiteral("⚠ No body text found, using fallback"));
            return std::nullopt;
        }
        find_candidates(*body);
        classify_families();
        const QList<Heading> headings = merged_headings();
        QList<qsizetype> titles;
        QList<StructureAct> acts = structure_of(headings, titles);
        if (acts.isEmpty()) {
            log_(QStringLiteral("⚠ No structure detected, creating default single chapter"));
            return WordStructure{default_structure(paragraphs_, limits_)};
        }
        gather_uncaptured_text(headings, acts);
        return with_words_left_out(paragraphs_, std::move(acts), titles);
    }

private:
    // The most frequent look of long paragraphs, the first seen on a tie.
    std::optional<FormattingSignature> body_style() const
    {
        QHash<FormattingSignature, int> counts;
        QList<FormattingSignature> seen;
        for (qsizetype index = 0; index < paragraphs_.size(); ++index) {
            if (paragraphs_.words(index) < LEAST_BODY_PARAGRAPH_WORDS)
                continue;
            const FormattingSignature signature = signature_of(paragraphs_.at(index));
            if (counts[signature]++ == 0)
                seen.append(signature);
        }
        if (seen.isEmpty())
            return std::nullopt;
        const FormattingSignature body = *std::max_element(
            seen.begin(), seen.end(), [&](const auto& a, const auto& b) { return counts[a] < counts[b]; });
        log_(QStringLiteral("Normal body style: %1 (%2 occurrences)").arg(body.text()).arg(counts[body]));
        return body;
    }

    bool is_candidate(qsizetype index, const FormattingSignature& signature, const FormattingSignature& body) const
    {
        if (paragraphs_.words(index) > LONGEST_HEADING_WORDS)
            return false;
        const QString& text = paragraphs_.text(index);
        return signature != body || paragraphs_.is_isolated(index) || (text == text.toUpper() && text.size() > 3) ||
               paragraphs_.is_centred(index) || is_ornament(text);
    }

    void find_candidates(const FormattingSignature& body)
    {
        QHash<FormattingSignature, qsizetype> family_of;
        for (qsizetype index = 0; index < paragraphs_.size(); ++index) {
            const FormattingSignature signature = signature_of(paragraphs_.at(index));
            if (!is_candidate(index, signature, body))
                continue;
            const auto found = family_of.constFind(signature);
            const qsizetype family = found == family_of.constEnd() ? families_.size() : found.value();
            if (family == families_.size()) {
                family_of.insert(signature, family);
                families_.append({signature});
            }
            families_[family].members.append(index);
            candidates_.append({index, family});
        }
        log_(QStringLiteral("Found %1 heading candidates (from %2 paragraphs)")
                 .arg(candidates_.size())
                 .arg(paragraphs_.size()));
        log_(QStringLiteral("Found %1 unique formatting families").arg(families_.size()));
    }

    // The mean number of words between members, counting each paragraph between them as a
    // typical paragraph.
    static double mean_gap_words(const Family& family)
    {
        if (family.members.size() < 2)
            return LONE_MEMBER_GAP_WORDS;
        double total = 0;
        for (qsizetype i = 1; i < family.members.size(); ++i)
            total += double(family.members[i] - family.members[i - 1] - 1) * WORDS_PER_PARAGRAPH;
        return total / double(family.members.size() - 1);
    }

    void classify(Family& family) const
    {
        for (const qsizetype index : family.members) {
            const QString text = paragraphs_.text(index).toLower();
            family.act_votes += text.contains(ACT_WORDS) ? 1 : 0;
            family.chapter_votes += text.contains(CHAPTER_WORDS) ? 1 : 0;
            family.scene_votes += text.contains(SCENE_WORDS) || is_ornament(paragraphs_.text(index)) ? 1 : 0;
        }
        QString reason = QStringLiteral("votes: act %1, chapter %2, scene %3")
                             .arg(family.act_votes)
                             .arg(family.chapter_votes)
                             .arg(family.scene_votes);
        if (family.act_votes > 0) {
            family.type = HeadingType::Act;
        } else if (family.chapter_votes > 0) {
            family.type = HeadingType::Chapter;
        } else if (family.scene_votes > 0) {
            family.type = HeadingType::Scene;
        } else {
            const double gap = mean_gap_words(family);
            family.type = gap > ACT_GAP_WORDS       ? HeadingType::Act
                          : gap > CHAPTER_GAP_WORDS ? HeadingType::Chapter
                                                    : HeadingType::Scene;
            reason += QStringLiteral("; about %1 words apart").arg(qRound(gap));
        }
        log_(QStringLiteral("  %1 → %2 (%3 members; %4)")
                 .arg(family.signature.text(), type_name(family.type))
                 .arg(family.members.size())
                 .arg(reason));
    }

    void classify_families()
    {
        for (Family& family : families_)
            classify(family);
        // One family of large headings in a book is its chapters, even when they call themselves parts.
        const auto structural = [](const Family& family) { return family.type != HeadingType::Scene; };
        if (std::count_if(families_.begin(), families_.end(), structural) == 1) {
            Family& only = *std::find_if(families_.begin(), families_.end(), structural);
            if (only.type == HeadingType::Act) {
                only.type = HeadingType::Chapter;
                log_(QStringLiteral("  → Only one structural family, treating as CHAPTERS"));
            }
        }
    }

    // A title set on lines of one look that follow each other (a number above a name) is one
    // heading; a paragraph between two such lines is text, so they stay two headings.
    QList<Heading> merged_headings() const
    {
        QList<Heading> headings;
        for (qsizetype i = 0; i < candidates_.size();) {
            const Candidate& first = candidates_[i];
            Heading heading{first.index,
                            first.index,
                            {first.index},
                            paragraphs_.text(first.index),
                            families_[first.family].type,
                            is_ornament(paragraphs_.text(first.index))};
            for (++i; i < candidates_.size() && candidates_[i].family == first.family
                      && candidates_[i].index == heading.last + 1;
                 ++i) {
                heading.title += u' ' + paragraphs_.text(candidates_[i].index);
                heading.last = candidates_[i].index;
                heading.lines.append(heading.last);
            }
            headings.append(heading);
        }
        log_(QStringLiteral("After merging: %1 headings").arg(headings.size()));
        return headings;
    }

    // The paragraphs between a heading's last line and the next heading.
    ParagraphSpan content_of(const QList<Heading>& headings, qsizetype k) const
    {
        return {headings[k].last + 1, k + 1 < headings.size() ? headings[k + 1].index : paragraphs_.size()};
    }

    bool has_prose(ParagraphSpan content) const
    {
        const qsizetype end = std::min(content.end, content.begin + CONTENT_PARAGRAPHS_LOOKED_AT);
        for (qsizetype index = content.begin; index < end; ++index) {
            if (paragraphs_.words(index) >= LEAST_PROSE_WORDS)
                return true;
        }
        return false;
    }

    // The acts that hold chapters, and in `titles` the lines of the headings that named one of
    // their parts. A heading that names nothing leaves its words out: a scene break with nothing
    // after it ("CUT TO BLACK." right before "THE END"), or an act that got no chapter. An
    // ornament holds no words of the text.
    QList<StructureAct> structure_of(const QList<Heading>& headings, QList<qsizetype>& titles) const
    {
        // Whether a chapter or scene heading comes anywhere after each heading.
        std::vector<bool> followed_by_lower(size_t(headings.size()), false);
        for (qsizetype k = headings.size() - 2; k >= 0; --k)
            followed_by_lower[size_t(k)] =
                followed_by_lower[size_t(k + 1)] || headings[k + 1].type != HeadingType::Act;

        QList<StructureAct> acts;
        QList<QList<qsizetype>> act_titles;  // the heading lines of each act's own name
        for (qsizetype k = 0; k < headings.size(); ++k) {
            const Heading& heading = headings[k];
            const ParagraphSpan content = content_of(headings, k);
            const bool prose = has_prose(content);
            const bool act_like =
                heading.type == HeadingType::Act ||
                (heading.type == HeadingType::Chapter && !prose && content.end - content.begin < FEWEST_PARAGRAPHS_OF_A_CHAPTER);
            if (act_like && !prose && followed_by_lower[size_t(k)]) {
                // A part's epigraph or blurb is kept as what the act is about.
                acts.append(act_with_summary(paragraphs_, heading.title, content));
                act_titles.append(heading.lines);
                log_(QStringLiteral("ACT: %1").arg(heading.title));
            } else if (heading.type != HeadingType::Scene) {
                if (acts.isEmpty()) {
                    acts.append({QStringLiteral("Main Story"), {}});
                    act_titles.append(QList<qsizetype>());
                }
                titles += heading.lines;
                acts.last().chapters.append({heading.title, scenes_by_word_count(paragraphs_, content, limits_)});
                log_(QStringLiteral("  CHAPTER: %1 (%2 scenes)")
                         .arg(heading.title)
                         .arg(acts.last().chapters.last().scenes.size()));
            } else {
                if (heading.ornament || !content.is_empty())
                    titles += heading.lines;
                // A scene break with nothing after it (at a chapter's end) makes no empty scene.
                if (content.is_empty())
                    continue;
                if (acts.isEmpty())
                    act_titles.append(QList<qsizetype>());
                StructureChapter& chapter = current_chapter(acts);
                const QString title = heading.ornament ? QStringLiteral("Scene %1").arg(chapter.scenes.size() + 1)
                                                       : heading.title;
                chapter.scenes.append(scene_of(paragraphs_, content, title));
            }
        }
        QList<StructureAct> kept;
        for (qsizetype a = 0; a < acts.size(); ++a) {
            if (acts[a].chapters.isEmpty())
                continue;
            titles += act_titles[a];
            kept.append(acts[a]);
        }
        return kept;
    }

    static StructureChapter& current_chapter(QList<StructureAct>& acts)
    {
        if (acts.isEmpty())
            acts.append({QStringLiteral("Main Story"), {}});
        if (acts.last().chapters.isEmpty())
            acts.last().chapters.append({QStringLiteral("Chapter 1"), {}});
        return acts.last().chapters.last();
    }

    // Text before the first heading belongs to no heading. When the scenes miss more than a
    // tenth of the words, it becomes the last chapter's last scene; a shorter opening (a title
    // line, a dedication) starts the first chapter.
    void gather_uncaptured_text(const QList<Heading>& headings, QList<StructureAct>& acts) const
    {
        const ParagraphSpan before_first{0, headings.isEmpty() ? 0 : headings.first().index};
        const int captured = words_of(acts);
        if (captured >= LEAST_CAPTURED_SHARE * paragraphs_.total_words()) {
            open_first_chapter_with(paragraphs_, before_first, acts);
            return;
        }
        log_(QStringLiteral("⚠ Warning: %1 words not captured, adding to final chapter")
                 .arg(paragraphs_.total_words() - captured));
        if (before_first.is_empty())
            return;
        StructureChapter& last = acts.last().chapters.last();
        last.scenes.append(scene_of(paragraphs_, before_first, QStringLiteral("Scene %1").arg(last.scenes.size() + 1)));
    }

    const WordParagraphs& paragraphs_;
    const SceneLimits limits_;
    const ImportLog& log_;
    QList<Family> families_;
    QList<Candidate> candidates_;
};

}  // namespace

std::optional<WordStructure> detect_structure_smart(const WordParagraphs& paragraphs, SceneLimits limits,
                                                    const ImportLog& log)
{
    return SmartDetection(paragraphs, limits, log).run();
}
