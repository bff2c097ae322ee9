#include "publishing/certificate_content.h"

#include "model/html_text.h"
#include "model/project.h"

#include <QRegularExpression>

#include <algorithm>
#include <numeric>

namespace {

const QStringList SCREENPLAY_HEADING_PREFIXES{QStringLiteral("INT."), QStringLiteral("EXT.")};
constexpr int MIN_SENTENCE_LENGTH = 11;  // shorter pieces are initials, numbers and the like

QString field(const QString& key, const QString& value) { return key + u':' + value + u';'; }

// Scene headings and short all-caps cues (a character's name, a transition) say nothing of the
// writing, so the sample skips them.
bool is_screenplay_heading(const QString& paragraph)
{
    const QString upper = paragraph.toUpper();
    for (const QString& prefix : SCREENPLAY_HEADING_PREFIXES)
        if (upper.startsWith(prefix))
            return true;
    const bool has_letter = std::any_of(paragraph.begin(), paragraph.end(), [](QChar c) { return c.isLetter(); });
    return paragraph.split(u' ', Qt::SkipEmptyParts).size() <= 2 && paragraph.size() > 2 && has_letter;
}

QString sample_text(const CertificateSource& source, bool book)
{
    QString joined;
    if (book) {
        for (const QString& html : source.book_texts)
            joined += html_as_plain_text(html).trimmed() + u' ';
    } else {
        for (const QString& html : source.screenplay_texts) {
            for (const QString& line : html_as_plain_text(html).split(u'\n')) {
                const QString paragraph = line.trimmed();
                if (!paragraph.isEmpty() && !is_screenplay_heading(paragraph))
                    joined += paragraph + QStringLiteral(". ");
            }
        }
    }
    static const QRegularExpression WHITE_SPACE(QStringLiteral("\\s+"));
    return joined.replace(WHITE_SPACE, QStringLiteral(" ")).trimmed();
}

// The pieces of `text` that end in ".", "!" or "?" and are long enough to be sentences.
QStringList sentences_of(const QString& text)
{
    QStringList sentences;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != u'.' && c != u'!' && c != u'?')
            continue;
        const QString sentence = text.mid(start, i - start).trimmed();
        if (sentence.size() >= MIN_SENTENCE_LENGTH)
            sentences.append(sentence);
        start = i + 1;
    }
    return sentences;
}

qint64 whole(double minutes) { return qint64(minutes); }

// A sentence as a field's value: double quotes become two single quotes, then it is escaped.
QString sentence_value(const QString& sentence)
{
    QString value = sentence;
    value.replace(u'"', QStringLiteral("''"));
    return escape_certificate_value(value);
}

// The field of the sentence at `position` (from 0) holding `value`.
QString sentence_field(qsizetype position, const QString& value)
{
    return field(u's' + QString::number(position + 1), value);
}

// The longest beginning of `value` whose UTF-8 takes at most `byte_budget` bytes, cut between
// whole characters and never inside an escape such as "%3B".
QString value_cut_to(const QString& value, qsizetype byte_budget)
{
    qsizetype kept = 0;
    while (kept < value.size()) {
        const qsizetype step = value.at(kept) == u'%' ? 3 : value.at(kept).isHighSurrogate() ? 2 : 1;
        const qsizetype bytes = QStringView(value).mid(kept, step).toUtf8().size();
        if (bytes > byte_budget)
            break;
        byte_budget -= bytes;
        kept += step;
    }
    return value.left(kept);
}

// The field of the shortest sentence with as much of its beginning as `byte_budget` holds; empty
// when not even one character fits.
QString shortest_sentence_cut_to(const QStringList& sentences, qsizetype byte_budget)
{
    const auto shortest = std::min_element(sentences.cbegin(), sentences.cend(),
                                           [](const QString& a, const QString& b) { return a.size() < b.size(); });
    const qsizetype position = shortest - sentences.cbegin();
    const qsizetype frame = sentence_field(position, QString()).toUtf8().size();
    const QString value = value_cut_to(sentence_value(*shortest), byte_budget - frame);
    return value.isEmpty() ? QString() : sentence_field(position, value);
}

}  // namespace

QString escape_certificate_value(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'%')
            escaped += QStringLiteral("%25");
        else if (c == u';')
            escaped += QStringLiteral("%3B");
        else if (c == u':')
            escaped += QStringLiteral("%3A");
        else
            escaped += c;
    }
    return escaped;
}

QString certificate_head(bool book, const QString& author, const QString& title)
{
    return field(QStringLiteral("project"), book ? QStringLiteral("book") : QStringLiteral("script"))
           + field(QStringLiteral("user"), escape_certificate_value(author))
           + field(QStringLiteral("title"), escape_certificate_value(title));
}

CertificateSource CertificateSource::from_project(const Project& project)
{
    CertificateSource source{project.tarnished, project.tarnish_reason, get_shortened_usage(project), {}, {}};
    for (const auto& scene : project.get_flat_scenes()) {
        const QString book_text = scene->current_version_text(SceneTextKind::Book);
        if (!book_text.isEmpty())
            source.book_texts.append(book_text);
        const QString screenplay_text = scene->current_version_text(SceneTextKind::Screenplay);
        if (!screenplay_text.isEmpty())
            source.screenplay_texts.append(screenplay_text);
    }
    return source;
}

QString get_shortened_usage(const Project& project)
{
    std::array<qint64, 4> words{};  // book pasted, book deleted, screenplay pasted, screenplay deleted
    for (const auto& scene : project.get_flat_scenes()) {
        if (!scene->publish)
            continue;
        const int version = is_version_slot(scene->current_version) ? scene->current_version : 1;
        const VersionStats& book = scene->version_stats.book[version];
        const VersionStats& screenplay = scene->version_stats.screenplay[version];
        words[0] += book["pasted_words"];
        words[1] += book["deleted_words"];
        words[2] += screenplay["pasted_words"];
        words[3] += screenplay["deleted_words"];
    }
    const UserUsage usage = project.user_usage.value_or(UserUsage{});
    qint64 minutes = whole(project.runtime_minutes);
    if (minutes == 0)
        minutes = whole(usage.runtime_minutes);
    return field(QStringLiteral("bpw"), QString::number(words[0]))
           + field(QStringLiteral("bdw"), QString::number(words[1]))
           + field(QStringLiteral("spw"), QString::number(words[2]))
           + field(QStringLiteral("sdw"), QString::number(words[3]))
           + field(QStringLiteral("rm"), QString::number(minutes))
           + field(QStringLiteral("bw"), QString::number(usage.book_words))
           + field(QStringLiteral("sl"), QString::number(usage.scriptlines));
}

QStringList certificate_sentences(const CertificateSource& source, bool book)
{
    return sentences_of(sample_text(source, book));
}

QString draw_sentence_sample(const QStringList& sentences, QRandomGenerator& random, qsizetype byte_budget, int count)
{
    std::vector<qsizetype> order(size_t(sentences.size()));
    std::iota(order.begin(), order.end(), 0);
    const qsizetype wanted = std::min<qsizetype>(std::max(count, 0), sentences.size());
    QString sample;
    qsizetype left = byte_budget;
    qsizetype taken = 0;
    // A partial shuffle: each drawn position is equally likely, and none is drawn twice. Drawing
    // goes on past a sentence too long for what is left, so shorter ones can still come in.
    for (size_t i = 0; i < order.size() && taken < wanted; ++i) {
        const auto pick = i + size_t(random.bounded(quint64(order.size() - i)));
        std::swap(order[i], order[pick]);
        const QString drawn = sentence_field(order[i], sentence_value(sentences.at(order[i])));
        const qsizetype bytes = drawn.toUtf8().size();
        if (bytes > left)
            continue;
        sample += drawn;
        left -= bytes;
        ++taken;
    }
    if (taken == 0 && !sentences.isEmpty())
        return shortest_sentence_cut_to(sentences, byte_budget);
    return sample;
}

QString extract_random_sentences(const CertificateSource& source, bool book, QRandomGenerator& random, int count)
{
    return draw_sentence_sample(certificate_sentences(source, book), random, UNLIMITED_SAMPLE_BYTES, count);
}

QString certificate_content(const QString& head, const CertificateSource& source, bool book, QRandomGenerator& random)
{
    return head + source.usage + extract_random_sentences(source, book, random);
}
