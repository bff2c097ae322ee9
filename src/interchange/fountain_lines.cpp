#include "interchange/fountain_lines.h"

#include "interchange/fountain_emphasis.h"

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

bool is_scene_heading(const QString& trimmed)
{
    static const QRegularExpression PATTERN(QStringLiteral(R"(^(?:INT\.|EXT\.|(?:INT/EXT|I/E|EST)[. \t]))"),
                                            QRegularExpression::CaseInsensitiveOption);
    return PATTERN.match(trimmed).hasMatch();
}

bool has_lower_case(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLower(); });
}

bool is_transition(const QString& trimmed)
{
    // The standard transitions in any case; any other line ending in "TO:" only in capitals, since
    // "She points to:" is a sentence.
    static const QRegularExpression STANDARD(
        QStringLiteral(R"(^(?:(?:CUT|DISSOLVE|SMASH|MATCH CUT) )?TO:$|^FADE (?:OUT|IN|TO BLACK)\.?:?$)"),
        QRegularExpression::CaseInsensitiveOption);
    return STANDARD.match(trimmed).hasMatch() || (trimmed.endsWith(QLatin1String("TO:")) && !has_lower_case(trimmed));
}

// Centred text, "> THE END <".
bool is_centred(const QString& trimmed)
{
    return trimmed.size() > 2 && trimmed.startsWith(QLatin1Char('>')) && trimmed.endsWith(QLatin1Char('<'));
}

// Sections ("#"), synopses ("=") and page breaks ("===") organise the file and are never printed.
bool is_unprinted(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('#')) || trimmed.startsWith(QLatin1Char('='));
}

// A name in capitals of any script, which may hold digits, "#" and "&" ("MAN #1", "BRICK &
// STEEL"), followed by an extension in parentheses that may be in lower case ("(on the radio)").
// "!" and "?" are not allowed, so that a shout stays in the action.
bool reads_as_cue_name(const QString& cue)
{
    static const QRegularExpression PATTERN(QStringLiteral(R"(^([^()!?:;*_~=<>\[\]]+?)\s*(\([^()]*\)\s*)*$)"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    const QRegularExpressionMatch match = PATTERN.match(cue);
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1);
    return !has_lower_case(name) && std::any_of(name.cbegin(), name.cend(), [](QChar c) { return c.isUpper(); });
}

// The cue as printed: the dual-dialogue caret removed.
QString cue_text(const QString& trimmed)
{
    return trimmed.endsWith(QLatin1Char('^')) ? trimmed.chopped(1).trimmed() : trimmed;
}

bool is_wrapped_in_parentheses(const QString& trimmed)
{
    return trimmed.startsWith(QLatin1Char('(')) && trimmed.endsWith(QLatin1Char(')'));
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
            if (trimmed.isEmpty() || is_unprinted(trimmed))
                skip(i++);
            else if (is_centred(trimmed) || trimmed.startsWith(QLatin1Char('!'))
                     || trimmed.startsWith(QLatin1Char('~')))
                i = read_action(i);
            else if (trimmed.size() > 1 && trimmed.startsWith(QLatin1Char('>')))
                i = emit_element(ElementType::TRANSITION, trimmed.mid(1).trimmed(), i);
            else if (is_forced_heading(trimmed))
                i = emit_element(ElementType::SCENE, trimmed.mid(1).trimmed(), i);
            else if (is_scene_heading(trimmed))
                i = emit_element(ElementType::SCENE, trimmed, i);
            else if (is_transition(trimmed))
                i = emit_element(ElementType::TRANSITION, trimmed, i);
            else if (is_cue(i))
                i = read_cue_and_speech(i);
            else if (is_wrapped_in_parentheses(trimmed))
                i = emit_element(ElementType::PARENTHETICAL, trimmed, i);
            else if (starts_indented(lines_[i]))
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
        while (i < lines_.size() && is_blank(i))
            ++i;
        if (i == lines_.size() || !title_key_pattern().match(lines_[i].trimmed()).hasMatch())
            return 0;
        while (i < lines_.size() && !is_blank(i))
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

    bool is_blank(qsizetype i) const { return lines_[i].trimmed().isEmpty(); }
    bool followed_by_text(qsizetype i) const { return i + 1 < lines_.size() && !is_blank(i + 1); }

    // ".OPENING TITLES"; an ellipsis opens a sentence, not a heading.
    static bool is_forced_heading(const QString& trimmed)
    {
        return trimmed.size() > 1 && trimmed[0] == QLatin1Char('.') && trimmed[1] != QLatin1Char('.');
    }

    // A name alone on its line after a blank line, with speech right below it; "@" forces one.
    bool is_cue(qsizetype i) const
    {
        static const QRegularExpression CAMERA_TALK(QStringLiteral("CAMERA|CLOSE UP|ANGLE"));
        const QString trimmed = lines_[i].trimmed();
        if (!(i == 0 || is_blank(i - 1)) || !followed_by_text(i))
            return false;
        if (trimmed.startsWith(QLatin1Char('@')))
            return trimmed.size() > 1;
        return reads_as_cue_name(cue_text(trimmed)) && !trimmed.toUpper().contains(CAMERA_TALK);
    }

    // A line that ends an action or an indented speech: a new scene, a transition or a cue.
    bool ends_block(qsizetype i) const
    {
        const QString trimmed = lines_[i].trimmed();
        return trimmed.isEmpty() || is_scene_heading(trimmed) || is_transition(trimmed);
    }

    static bool starts_indented(const QString& line)
    {
        return line.startsWith(QLatin1Char('\t')) || line.startsWith(QLatin1String("    "));
    }

    // A line of action as printed: forced-action, lyric and centring marks removed.
    static QString action_line(const QString& line)
    {
        const QString trimmed = line.trimmed();
        if (is_centred(trimmed))
            return trimmed.mid(1).chopped(1).trimmed();
        if (trimmed.startsWith(QLatin1Char('!')) || trimmed.startsWith(QLatin1Char('~')))
            return trimmed.mid(1);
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
        QString cue = cue_text(lines_[i].trimmed());
        if (cue.startsWith(QLatin1Char('@')))
            cue = cue.mid(1).trimmed();
        i = emit_element(ElementType::CHARACTER, cue, i);
        for (; i < lines_.size() && !is_blank(i); ++i) {
            const QString trimmed = lines_[i].trimmed();
            if (is_unprinted(trimmed))
                skip(i);
            else
                emit_element(is_wrapped_in_parentheses(trimmed) ? ElementType::PARENTHETICAL : ElementType::DIALOGUE,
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

    bool has_only_cue_characters(qsizetype i) const { return reads_as_cue_name(cue_text(lines_[i].trimmed())); }

    qsizetype read_action(qsizetype i)
    {
        start_element(ElementType::ACTION, i);
        QStringList action{action_line(lines_[i])};
        for (++i; i < lines_.size() && !ends_block(i); ++i) {
            if (has_only_cue_characters(i) && followed_by_text(i))
                break;
            if (is_unprinted(lines_[i].trimmed())) {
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
    qsizetype i = 0;
    while (i < raw_lines.size() && raw_lines[i].trimmed().isEmpty())
        ++i;
    if (i == raw_lines.size() || !title_key_pattern().match(raw_lines[i].trimmed()).hasMatch())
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
    for (; i < raw_lines.size() && !raw_lines[i].trimmed().isEmpty(); ++i) {
        const QRegularExpressionMatch field = KEY.match(raw_lines[i]);
        QString value = raw_lines[i];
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
