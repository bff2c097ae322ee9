#include "interchange/fountain_lines.h"

#include "interchange/fountain_emphasis.h"
#include "interchange/fountain_shapes.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

// Mark where the boneyard or a note was cut out of a line.
constexpr QChar BONEYARD_MARK(0x0001);
constexpr QChar NOTE_MARK(0x0002);

const QRegularExpression& title_key_pattern()
{
    static const QRegularExpression PATTERN(
        QStringLiteral(R"(^(?:title|credit|authors?|source|notes|draft date|date|contact|copyright|revision)[ \t]*:)"),
        QRegularExpression::CaseInsensitiveOption);
    return PATTERN;
}

// The next place a marker occurs in a text, searched for again only once the reading has passed
// the place found: a file of many notes and no boneyard would otherwise be searched to its end
// for "/*" after every note.
class NextMarker {
public:
    NextMarker(const QString& text, QLatin1StringView marker) : text_(text), marker_(marker) {}

    // The first occurrence at or after `at`; the text's size when there is none.
    qsizetype from(qsizetype at)
    {
        if (found_ < at) {
            const qsizetype hit = text_.indexOf(marker_, at);
            found_ = hit < 0 ? text_.size() : hit;
        }
        return found_;
    }

private:
    const QString& text_;
    const QLatin1StringView marker_;
    qsizetype found_ = -1;
};

// `text` with the boneyard ("/* */", across lines) and notes ("[[ ]]") cut out, each cut leaving
// its mark; the notes' texts are appended to `notes` in order. An opening without its close is
// kept as text.
QString cut_unprinted_spans(const QString& text, QStringList& notes)
{
    QString kept;
    kept.reserve(text.size());
    NextMarker bones(text, QLatin1StringView("/*"));
    NextMarker notes_open(text, QLatin1StringView("[["));
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype bone = bones.from(at);
        const qsizetype note = notes_open.from(at);
        const bool bone_first = bone < note;
        const qsizetype open = std::min(bone, note);
        const qsizetype close =
            open == text.size() ? -1 : text.indexOf(QLatin1String(bone_first ? "*/" : "]]"), open + 2);
        if (close < 0) {
            kept += QStringView(text).mid(at);
            break;
        }
        kept += QStringView(text).mid(at, open - at);
        kept += bone_first ? BONEYARD_MARK : NOTE_MARK;
        if (!bone_first)
            notes.append(text.mid(open + 2, close - open - 2).trimmed());
        at = close + 2;
    }
    return kept;
}

// The lines as printed, and the notes that were written on each.
struct PrintedLines {
    QStringList lines;
    QList<QStringList> notes;
};

// The lines with the boneyard and notes cut out. A line that held nothing else goes, so that a
// note on its own line does not split the paragraph around it; its notes go to the line above
// when that has text, else to the next line.
PrintedLines printed_lines(const QStringList& raw_lines)
{
    const QString joined = raw_lines.join(QLatin1Char('\n'));
    if (!joined.contains(QLatin1String("/*")) && !joined.contains(QLatin1String("[[")))
        return {raw_lines, QList<QStringList>(raw_lines.size())};
    QStringList note_texts;
    const QString cut = cut_unprinted_spans(joined, note_texts);
    PrintedLines printed;
    QStringList carried;
    qsizetype next_note = 0;
    for (QString line : cut.split(QLatin1Char('\n'))) {
        const qsizetype note_count = line.count(NOTE_MARK);
        QStringList notes = note_texts.mid(next_note, note_count);
        next_note += note_count;
        const bool was_cut = note_count > 0 || line.contains(BONEYARD_MARK);
        line.remove(BONEYARD_MARK);
        line.remove(NOTE_MARK);
        if (was_cut && line.trimmed().isEmpty()) {
            if (!printed.lines.isEmpty() && !printed.lines.last().trimmed().isEmpty())
                printed.notes.last() += notes;
            else
                carried += notes;
            continue;
        }
        printed.lines.append(line);
        printed.notes.append(carried + notes);
        carried.clear();
    }
    if (!printed.notes.isEmpty())
        printed.notes.last() += carried;
    return printed;
}

// "## The chase" as a section of level 2.
FountainSection section_of(const QString& trimmed)
{
    qsizetype level = 0;
    while (level < trimmed.size() && trimmed[level] == QLatin1Char('#'))
        ++level;
    return {int(level), trimmed.mid(level).trimmed()};
}

class FountainReader {
public:
    explicit FountainReader(const PrintedLines& printed) : lines_(printed.lines), notes_(printed.notes) {}

    QList<FountainElement> read(qsizetype from)
    {
        for (qsizetype i = 0; i < from; ++i)
            skip(i);
        qsizetype i = from;
        while (i < lines_.size()) {
            const QString trimmed = lines_[i].trimmed();
            if (trimmed.isEmpty() || fountain_is_unprinted(trimmed))
                skip(i++);
            else if (fountain_reads_as_centred(trimmed) || trimmed.startsWith(QLatin1Char('!'))
                     || trimmed.startsWith(QLatin1Char('~')))
                i = read_action(i);
            else if (trimmed.size() > 1 && trimmed.startsWith(QLatin1Char('>')))
                i = emit_element(ElementType::TRANSITION, trimmed.mid(1).trimmed(), i);
            else if (fountain_is_forced_heading(trimmed))
                i = emit_element(ElementType::SCENE, trimmed.mid(1).trimmed(), i);
            else if (fountain_reads_as_scene_heading(trimmed))
                i = emit_element(ElementType::SCENE, trimmed, i);
            else if (fountain_reads_as_transition(trimmed))
                i = emit_element(ElementType::TRANSITION, trimmed, i);
            else if (is_cue(i))
                i = read_cue_and_speech(i);
            else if (fountain_is_wrapped_in_parentheses(trimmed))
                i = emit_element(ElementType::PARENTHETICAL, trimmed, i);
            else if (fountain_starts_indented(lines_[i]))
                i = read_indented_dialogue(i);
            else
                i = read_action(i);
        }
        if (!elements_.isEmpty())
            add_notes(pending_notes_, int(elements_.last().text.count(QLatin1Char('\n'))));
        return elements_;
    }

    // Where the script starts: after a title page of "Key: value" lines ended by a blank line.
    qsizetype first_line_after_title_page() const
    {
        qsizetype i = 0;
        while (i < lines_.size() && is_gap(i))
            ++i;
        if (i == lines_.size() || !title_key_pattern().match(lines_[i].trimmed()).hasMatch())
            return 0;
        while (i < lines_.size() && !is_gap(i))
            ++i;
        return i;
    }

private:
    // A line that prints nothing: a section it opens and the notes written on it go to the next
    // element.
    void skip(qsizetype i)
    {
        pending_notes_ += notes_[i];
        const QString trimmed = lines_[i].trimmed();
        if (trimmed.startsWith(QLatin1Char('#')))
            pending_sections_.append(section_of(trimmed));
    }

    // Starts an element at line `i`, with what the skipped lines before it held.
    void start_element(ElementType type, qsizetype i)
    {
        FountainElement element{type, QString(), {}, pending_sections_};
        pending_sections_.clear();
        elements_.append(element);
        add_notes(pending_notes_ + notes_[i], 0);
        pending_notes_.clear();
    }

    // Notes written on line `line` of the last element.
    void add_notes(const QStringList& notes, int line)
    {
        for (const QString& note : notes)
            elements_.last().notes.append({note, line});
    }

    // A line that parts elements: blank, but for the two blanks that keep an empty line inside one.
    bool is_gap(qsizetype i) const
    {
        return lines_[i].trimmed().isEmpty() && !fountain_is_kept_empty_line(lines_[i]);
    }
    bool followed_by_text(qsizetype i) const { return i + 1 < lines_.size() && !is_gap(i + 1); }

    // A name alone on its line after a blank line, with speech right below it; "@" forces one.
    bool is_cue(qsizetype i) const
    {
        const QString trimmed = lines_[i].trimmed();
        if (!(i == 0 || is_gap(i - 1)) || !followed_by_text(i))
            return false;
        if (trimmed.startsWith(QLatin1Char('@')))
            return trimmed.size() > 1;
        return fountain_reads_as_cue(trimmed);
    }

    // A line that ends an action or an indented speech: a new scene, a transition or a cue.
    bool ends_block(qsizetype i) const
    {
        const QString trimmed = lines_[i].trimmed();
        return is_gap(i) || fountain_reads_as_scene_heading(trimmed) || fountain_reads_as_transition(trimmed);
    }

    // A line of action as printed: forced-action, lyric and centring marks removed; the blanks
    // around a forced line are its own. Two blanks alone are an empty line.
    static QString action_line(const QString& line)
    {
        const QString trimmed = line.trimmed();
        if (fountain_is_kept_empty_line(line))
            return QString();
        if (fountain_reads_as_centred(trimmed))
            return trimmed.mid(1).chopped(1).trimmed();
        if (trimmed.startsWith(QLatin1Char('!')) || trimmed.startsWith(QLatin1Char('~')))
            return QString(line).remove(line.indexOf(trimmed.front()), 1);
        return line;
    }

    // A line of speech as printed: a lyric's mark removed.
    static QString speech_line(const QString& trimmed)
    {
        return trimmed.startsWith(QLatin1Char('~')) ? trimmed.mid(1).trimmed() : trimmed;
    }

    qsizetype emit_element(ElementType type, const QString& text, qsizetype i)
    {
        start_element(type, i);
        elements_.last().text = text;
        return i + 1;
    }

    qsizetype read_cue_and_speech(qsizetype i)
    {
        QString cue = fountain_cue_text(lines_[i].trimmed());
        if (cue.startsWith(QLatin1Char('@')))
            cue = cue.mid(1).trimmed();
        i = emit_element(ElementType::CHARACTER, cue, i);
        for (; i < lines_.size() && !is_gap(i); ++i) {
            const QString trimmed = lines_[i].trimmed();
            if (fountain_is_unprinted(trimmed))
                skip(i);
            else
                emit_element(fountain_is_wrapped_in_parentheses(trimmed) ? ElementType::PARENTHETICAL : ElementType::DIALOGUE,
                             speech_line(trimmed), i);
        }
        return i;
    }

    qsizetype read_indented_dialogue(qsizetype i)
    {
        start_element(ElementType::DIALOGUE, i);
        QStringList speech{lines_[i].trimmed()};
        for (++i; i < lines_.size() && !ends_block(i) && !has_only_cue_characters(i); ++i) {
            speech.append(lines_[i].trimmed());
            add_notes(notes_[i], 0);
        }
        elements_.last().text = speech.join(QLatin1Char(' '));
        return i;
    }

    bool has_only_cue_characters(qsizetype i) const { return fountain_has_cue_characters(lines_[i].trimmed()); }

    qsizetype read_action(qsizetype i)
    {
        start_element(ElementType::ACTION, i);
        QStringList action{action_line(lines_[i])};
        for (++i; i < lines_.size() && !ends_block(i); ++i) {
            if (has_only_cue_characters(i) && followed_by_text(i))
                break;
            if (fountain_is_unprinted(lines_[i].trimmed())) {
                skip(i);
                continue;
            }
            action.append(action_line(lines_[i]));
            add_notes(notes_[i], int(action.size()) - 1);
        }
        elements_.last().text = action.join(QLatin1Char('\n'));
        return i;
    }

    const QStringList lines_;
    const QList<QStringList> notes_;  // per line
    QList<FountainElement> elements_;
    QStringList pending_notes_;
    QList<FountainSection> pending_sections_;
};

}  // namespace

FountainTitlePage read_fountain_title_page(const QStringList& raw_lines)
{
    static const QRegularExpression KEY(QStringLiteral(R"(^([^\s:][^:]*):(.*)$)"));
    FountainTitlePage page;
    // Notes and the boneyard print nothing, so a title page after them still opens the script.
    const QStringList printed = printed_lines(raw_lines).lines;
    qsizetype i = 0;
    while (i < printed.size() && printed[i].trimmed().isEmpty())
        ++i;
    if (i == printed.size() || !title_key_pattern().match(printed[i].trimmed()).hasMatch())
        return page;
    QString key;
    QStringList values;
    const auto keep_value = [&] {
        if (key == QLatin1String("title"))
            page.title = values.join(QLatin1Char(' '));
        else if (key == QLatin1String("author") || key == QLatin1String("authors"))
            page.author = values.join(QLatin1String(", "));
        values.clear();
    };
    for (; i < printed.size() && !printed[i].trimmed().isEmpty(); ++i) {
        const QRegularExpressionMatch field = KEY.match(printed[i]);
        QString value = printed[i];
        if (field.hasMatch()) {
            keep_value();
            key = field.captured(1).trimmed().toLower();
            value = field.captured(2);
        }
        QString plain;
        for (const Run& run : fountain_runs(value.trimmed()))
            plain += run.text;
        if (!plain.isEmpty())
            values.append(plain);
    }
    keep_value();
    return page;
}

QList<FountainElement> parse_fountain_lines(const QStringList& raw_lines, bool skip_title_page)
{
    FountainReader reader(printed_lines(raw_lines));
    return reader.read(skip_title_page ? reader.first_line_after_title_page() : 0);
}

QString fountain_unprinted_contents(const QStringList& raw_lines)
{
    const PrintedLines printed = printed_lines(raw_lines);
    qsizetype notes = 0;
    for (const QStringList& line_notes : printed.notes)
        notes += line_notes.size();
    qsizetype sections = 0;
    qsizetype synopses = 0;
    for (const QString& line : printed.lines) {
        const QString trimmed = line.trimmed();
        sections += trimmed.startsWith(QLatin1Char('#')) ? 1 : 0;
        synopses += trimmed.startsWith(QLatin1Char('=')) && !trimmed.startsWith(QLatin1String("===")) ? 1 : 0;
    }
    const auto counted = [](qsizetype count, const char* one, const char* many) {
        return QStringLiteral("%1 %2").arg(count).arg(QLatin1String(count == 1 ? one : many));
    };
    QStringList found;
    if (FountainReader(printed).first_line_after_title_page() > 0)
        found.append(QStringLiteral("a title page"));
    if (notes > 0)
        found.append(counted(notes, "note", "notes"));
    if (sections > 0)
        found.append(counted(sections, "section", "sections"));
    if (synopses > 0)
        found.append(counted(synopses, "synopsis", "synopses"));
    if (found.size() > 1)
        return found.mid(0, found.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") + found.last();
    return found.value(0);
}
