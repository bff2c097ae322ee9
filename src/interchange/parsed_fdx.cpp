#include "interchange/parsed_fdx.h"

#include "interchange/note_colors.h"
#include "interchange/page_lengths.h"
#include "interchange/xml_tree.h"
#include "model/screenplay_elements.h"
#include "platform/file_limits.h"

#include <QHash>

#include <map>

#include <algorithm>
#include <stdexcept>

namespace {

const QString HEADING_TYPE = element_name(ElementType::SCENE);
const QString ACTION_TYPE = element_name(ElementType::ACTION);

// The text of a paragraph: its direct Text children, inline styles ignored.
QString paragraph_text(const XmlElement& paragraph)
{
    QString text;
    for (const XmlElement* part : paragraph.children_named(QStringLiteral("Text")))
        text += part->text;
    return text;
}

// The runs of a paragraph: its direct Text children, bold, italic and underlined as their style
// says ("Bold+Underline"); always at least one.
QList<Run> paragraph_runs(const XmlElement& paragraph)
{
    QList<Run> runs;
    for (const XmlElement* part : paragraph.children_named(QStringLiteral("Text"))) {
        if (part->text.isEmpty())
            continue;
        const QStringList styles = part->attribute(QStringLiteral("Style")).split(QLatin1Char('+'));
        const auto styled = [&styles](const char* style) {
            return styles.contains(QLatin1String(style), Qt::CaseInsensitive);
        };
        runs.append({part->text, styled("Bold"), styled("Italic"), styled("Underline")});
    }
    if (runs.isEmpty())
        runs.append(Run{});
    return runs;
}

// The runs upper-cased, as Final Draft shows headings and cues; `trimmed` drops the white space
// around the whole text.
QList<Run> upper_cased(QList<Run> runs, bool trimmed)
{
    for (Run& run : runs)
        run.text = run.text.toUpper();
    if (!trimmed)
        return runs;
    const auto blank = [](const Run& run) { return run.text.trimmed().isEmpty(); };
    while (runs.size() > 1 && blank(runs.first()))
        runs.removeFirst();
    while (runs.size() > 1 && blank(runs.last()))
        runs.removeLast();
    qsizetype leading = 0;
    while (leading < runs.first().text.size() && runs.first().text[leading].isSpace())
        ++leading;
    runs.first().text.remove(0, leading);
    while (!runs.last().text.isEmpty() && runs.last().text.back().isSpace())
        runs.last().text.chop(1);
    return runs;
}

// The Paragraph texts of a holder, each trimmed, joined by blanks.
QString joined_paragraphs(const XmlElement* holder)
{
    if (!holder)
        return {};
    QStringList texts;
    for (const XmlElement* paragraph : holder->children_named(QStringLiteral("Paragraph")))
        texts.append(paragraph_text(*paragraph).trimmed());
    return texts.join(QLatin1Char(' ')).trimmed();
}

// The element type a Final Draft paragraph type is imported as; a type this reader does not know
// is Action, and counted.
QString folded_type(const QString& type, ParsedFdx& doc)
{
    static const QStringList AS_ACTION{"Action", "Shot", "General", "Cast List", "Center", "Centered", "Right", "Note"};
    if (AS_ACTION.contains(type))
        return ACTION_TYPE;
    if (const std::optional<ElementType> element = element_from_name(type); element && *element != ElementType::SCENE)
        return type;
    ++doc.read_as_action[type];
    return ACTION_TYPE;
}

// Appends what one body paragraph shows to the last scene: dual dialogue becomes its two
// speeches stacked. The index of the one paragraph it appended; -1 when it appended none or more.
int emit_paragraph(const XmlElement& paragraph, ParsedFdx& doc)
{
    if (const XmlElement* dual = paragraph.child(QStringLiteral("DualDialogue"))) {
        for (const XmlElement* inner : dual->children_named(QStringLiteral("Paragraph")))
            emit_paragraph(*inner, doc);
        return -1;
    }
    static const QStringList DROPPED{"Page #", "Collated Revisions", "Summary", "PageGoal", "Scene Heading"};
    QString type = paragraph.attribute(QStringLiteral("Type")).trimmed();
    if (type.isEmpty())
        type = ACTION_TYPE;
    if (DROPPED.contains(type)) {
        if (!paragraph_text(paragraph).trimmed().isEmpty())
            ++doc.left_out[type];
        return -1;
    }
    const QString folded = folded_type(type, doc);
    QList<Run> runs = paragraph_runs(paragraph);
    if (folded == element_name(ElementType::CHARACTER))
        runs = upper_cased(runs, false);
    QList<Para>& paras = doc.scenes.last().paras;
    paras.append(Para{folded, runs});
    return int(paras.size()) - 1;
}

// All the character data below an element, in document order.
QString all_text(const XmlElement& element)
{
    QString text = element.text;
    for (const XmlElement& child : element.children)
        text += all_text(child);
    return text;
}

SceneBlock scene_of_heading(const XmlElement& heading, double start)
{
    SceneBlock scene;
    scene.slug = paragraph_text(heading).trimmed().toUpper();
    scene.start = start;
    if (const XmlElement* properties = heading.child(QStringLiteral("SceneProperties"))) {
        scene.length = read_page_length(properties->attribute(QStringLiteral("Length")));
        scene.title = properties->attribute(QStringLiteral("Title")).trimmed();
        scene.summary = joined_paragraphs(properties->child(QStringLiteral("Summary")));
    }
    scene.paras.append(Para{HEADING_TYPE, upper_cased(paragraph_runs(heading), true)});
    return scene;
}

// The scene that holds what comes before the first heading.
SceneBlock opening_scene(double start)
{
    SceneBlock opening;
    opening.slug = QStringLiteral("OPENING");
    opening.start = start;
    return opening;
}

void read_body(const XmlElement* content, ParsedFdx& doc)
{
    if (!content)
        return;
    double running = 0.0;
    for (const XmlElement& element : content->children) {
        if (element.name != QLatin1String("Paragraph")) {
            // Another program's element in the body: its text is kept as action, not lost.
            if (const QString text = all_text(element).trimmed(); !text.isEmpty()) {
                if (doc.scenes.isEmpty())
                    doc.scenes.append(opening_scene(running));
                doc.scenes.last().paras.append(Para{ACTION_TYPE, {Run{text}}});
                ++doc.read_as_action[QStringLiteral("<%1>").arg(element.name)];
            }
            continue;
        }
        const XmlElement* paragraph = &element;
        const QString type = paragraph->attribute(QStringLiteral("Type")).trimmed();
        if (type == HEADING_TYPE) {
            doc.scenes.append(scene_of_heading(*paragraph, running));
            running += doc.scenes.last().length;
            doc.units.append({paragraph_text(*paragraph), int(doc.scenes.size()) - 1, 0});
            continue;
        }
        if (type == QLatin1String("Summary")) {
            doc.units.append({paragraph_text(*paragraph), std::max(0, int(doc.scenes.size()) - 1)});
            if (!paragraph_text(*paragraph).trimmed().isEmpty())
                ++doc.left_out[type];
            continue;
        }
        if (doc.scenes.isEmpty())
            doc.scenes.append(opening_scene(running));
        const int scene = int(doc.scenes.size()) - 1;
        if (const XmlElement* dual = paragraph->child(QStringLiteral("DualDialogue")))
            for (const XmlElement* inner : dual->children_named(QStringLiteral("Paragraph")))
                doc.units.append({paragraph_text(*inner), scene, emit_paragraph(*inner, doc)});
        else
            doc.units.append({paragraph_text(*paragraph), scene, emit_paragraph(*paragraph, doc)});
    }
}

Beat beat_of(const XmlElement& item)
{
    Beat beat;
    beat.title = item.attribute(QStringLiteral("Title"));
    if (const XmlElement* goal = item.child(QStringLiteral("SubordinateTo"))) {
        beat.start = read_page_length(goal->attribute(QStringLiteral("Number")));
        beat.end = beat.start + read_page_length(goal->attribute(QStringLiteral("Length")));
    } else {
        beat.end = beat.start;
    }
    beat.summary = joined_paragraphs(item.child(QStringLiteral("Content")));
    return beat;
}

int lane_level(const XmlElement& lane)
{
    if (!lane.has_attribute(QStringLiteral("Level")))
        return 0;
    bool ok = false;
    const int level = lane.attribute(QStringLiteral("Level")).trimmed().toInt(&ok);
    if (!ok)
        throw std::runtime_error("A story map lane's Level is not a whole number: "
                                 + lane.attribute(QStringLiteral("Level")).toStdString());
    return level;
}

void append_beat(ParsedFdx& doc, Beat beat, bool act)
{
    beat.lane_type = act ? QStringLiteral("Act") : QStringLiteral("Sequence");
    (act ? doc.act_beats : doc.seq_beats).append(beat);
}

// Strips by the story map's lanes, the higher-ranked lane holding the acts; without a story map,
// by their outline level.
void read_beats(const XmlElement& root, ParsedFdx& doc)
{
    QList<std::pair<QString, const XmlElement*>> items;
    for (const XmlElement* item : root.descendants_named(QStringLiteral("ListItem")))
        items.append({item->attribute(QStringLiteral("Id")), item});
    const auto item_of = [&items](const QString& id) -> const XmlElement* {
        for (const auto& [item_id, item] : items)
            if (item_id == id)
                return item;
        return nullptr;
    };

    const XmlElement* story_map = nullptr;
    for (const XmlElement* board : root.descendants_named(QStringLiteral("DisplayBoard")))
        if (board->attribute(QStringLiteral("Type")) == QLatin1String("StoryMap")) {
            story_map = board;
            break;
        }
    if (story_map) {
        QList<const XmlElement*> lanes = story_map->descendants_named(QStringLiteral("Lane"));
        QList<std::pair<int, const XmlElement*>> ranked;
        for (const XmlElement* lane : lanes)
            ranked.append({lane_level(*lane), lane});
        std::stable_sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        const QString act_lane = ranked.size() > 0 ? ranked[0].second->attribute(QStringLiteral("Id")) : QString();
        const QString sequence_lane = ranked.size() > 1 ? ranked[1].second->attribute(QStringLiteral("Id")) : QString();
        for (const XmlElement* entry : story_map->children_named(QStringLiteral("Item"))) {
            const XmlElement* item = item_of(entry->attribute(QStringLiteral("Id")));
            const QString lane = entry->attribute(QStringLiteral("LaneId"));
            if (item && !act_lane.isEmpty() && lane == act_lane)
                append_beat(doc, beat_of(*item), true);
            else if (item && !sequence_lane.isEmpty() && lane == sequence_lane)
                append_beat(doc, beat_of(*item), false);
        }
    } else {
        for (const auto& [id, item] : items) {
            const XmlElement* goal = item->child(QStringLiteral("SubordinateTo"));
            const QString level = goal ? goal->attribute(QStringLiteral("Level")) : QString();
            if (level == QLatin1String("Outline 1") || level == QLatin1String("Outline 2"))
                append_beat(doc, beat_of(*item), level == QLatin1String("Outline 1"));
        }
    }
    const auto by_start = [](const Beat& a, const Beat& b) { return a.start < b.start; };
    std::stable_sort(doc.act_beats.begin(), doc.act_beats.end(), by_start);
    std::stable_sort(doc.seq_beats.begin(), doc.seq_beats.end(), by_start);
}

void read_title_page(const XmlElement& root, ParsedFdx& doc)
{
    const XmlElement* page = root.child(QStringLiteral("TitlePage"));
    const XmlElement* content = page ? page->child(QStringLiteral("Content")) : nullptr;
    if (!content)
        return;
    QStringList lines;
    for (const XmlElement* paragraph : content->children_named(QStringLiteral("Paragraph")))
        if (const QString line = paragraph_text(*paragraph).trimmed(); !line.isEmpty())
            lines.append(line);
    static const QStringList BYLINES{"written by", "by", "screenplay by"};
    const auto is_byline = [](const QString& line) { return BYLINES.contains(line.toLower()); };
    for (const QString& line : lines)
        if (!is_byline(line)) {
            doc.title = line;
            break;
        }
    const auto byline = std::find_if(lines.cbegin(), lines.cend(), is_byline);
    if (byline != lines.cend() && byline + 1 != lines.cend())
        doc.author = *(byline + 1);
}

void read_characters(const XmlElement& root, ParsedFdx& doc)
{
    const XmlElement* smart_type = root.child(QStringLiteral("SmartType"));
    const XmlElement* characters = smart_type ? smart_type->child(QStringLiteral("Characters")) : nullptr;
    if (!characters)
        return;
    for (const XmlElement* character : characters->children_named(QStringLiteral("Character")))
        if (const QString name = character->text.trimmed().toUpper(); !name.isEmpty())
            doc.characters.append(name);
}

void read_script_notes(const XmlElement& root, ParsedFdx& doc)
{
    const XmlElement* notes = root.child(QStringLiteral("ScriptNotes"));
    if (!notes)
        return;
    for (const XmlElement* note : notes->children_named(QStringLiteral("ScriptNote"))) {
        ScriptNote read;
        const QStringList range = note->attribute(QStringLiteral("Range")).split(QLatin1Char(','));
        bool start_ok = false;
        bool end_ok = false;
        const qsizetype start = range.size() == 2 ? range[0].trimmed().toLongLong(&start_ok) : -1;
        const qsizetype end = range.size() == 2 ? range[1].trimmed().toLongLong(&end_ok) : -1;
        if (start_ok && end_ok) {
            read.start = start;
            read.end = end;
        }
        read.text = joined_paragraphs(note);
        read.color = note->attribute(QStringLiteral("Color"));
        doc.script_notes.append(read);
    }
}

// How far before the place a note points to its words are looked for, in a paragraph laid out
// otherwise than it is written.
constexpr qsizetype NOTE_SHIFT_LOOKED_AT = 10'000;
// A note marks at most this many characters; a longer range is taken from its start. A range is
// only two numbers in the file, and many notes over a long scene would each copy it whole.
constexpr qsizetype MOST_NOTE_CHARACTERS = 10'000;

// Where each unit starts in the script text.
QList<qsizetype> unit_starts(const QList<ScriptUnit>& units)
{
    QList<qsizetype> starts;
    starts.reserve(units.size());
    qsizetype position = 0;
    for (const ScriptUnit& unit : units) {
        starts.append(position);
        position += unit.text.size() + 1;
    }
    return starts;
}

// A character as laid-out text shows it: line breaks of any kind as one, a no-break space as a space.
char16_t as_laid_out(QChar c)
{
    if (c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
        return u'\n';
    if (c == QChar::Nbsp)
        return u' ';
    return c.unicode();
}

// Whether `laid_out` shows `phrase` at `at`.
bool shows_phrase_at(QStringView laid_out, qsizetype at, QStringView phrase, Qt::CaseSensitivity cs)
{
    if (at < 0 || at + phrase.size() > laid_out.size())
        return false;
    for (qsizetype i = 0; i < phrase.size(); ++i) {
        const QChar shown(as_laid_out(laid_out[at + i]));
        const QChar marked(as_laid_out(phrase[i]));
        if (cs == Qt::CaseSensitive ? shown != marked : shown.toCaseFolded() != marked.toCaseFolded())
            return false;
    }
    return true;
}

// Where a note on `phrase`, `offset` characters into `unit`, lies in its scene's laid-out text:
// at the same place in the unit's paragraph, where the text is laid out as written (in capitals
// for a heading or a cue); else, where the paragraph is laid out otherwise, at the nearest
// occurrence of the phrase before that place, as written and then in any case. -1 when the scene does not show it there. Only the note's own stretch of its paragraph is
// looked at, so that many notes in a long scene cost no more than their own words.
qsizetype place_in_laid_out(const LaidOutLines& laid_out, const ScriptUnit& unit, qsizetype offset,
                            QStringView phrase)
{
    const std::optional<ScriptSpan> shown = laid_out.paragraph(unit.paragraph);
    if (!shown || phrase.isEmpty())
        return -1;
    const QStringView text(laid_out.text());
    // A paragraph is shown without the white space it starts with.
    qsizetype leading = 0;
    while (leading < unit.text.size() && unit.text[leading].isSpace())
        ++leading;
    const qsizetype same_place = shown->start + std::max<qsizetype>(0, offset - leading);
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        if (shows_phrase_at(text, same_place, phrase, cs))
            return same_place;
    const qsizetype from = std::max(shown->start, same_place - NOTE_SHIFT_LOOKED_AT);
    const QStringView before = text.mid(from, std::min(same_place, shown->end) - from + phrase.size());
    for (const Qt::CaseSensitivity cs : {Qt::CaseSensitive, Qt::CaseInsensitive})
        if (const qsizetype found = before.lastIndexOf(phrase, -1, cs); found >= 0)
            return from + found;
    return -1;
}

// Each note becomes a comment of its scene on the words it marks in the scene's laid-out text,
// found from the paragraph it starts in; a note whose words the scene does not show there (one
// on a summary) anchors on the scene's first line.
void anchor_script_notes(ParsedFdx& doc)
{
    if (doc.script_notes.isEmpty() || doc.scenes.isEmpty() || doc.units.isEmpty())
        return;
    const QString script = script_text(doc.units);
    const QList<qsizetype> starts = unit_starts(doc.units);
    const QList<std::optional<ScriptSpan>> spans = scene_spans(doc.units, int(doc.scenes.size()));
    const ScreenplayMetrics metrics = resolve_screenplay_metrics();
    std::map<int, LaidOutLines> laid_out_scenes;
    for (const ScriptNote& note : doc.script_notes) {
        if (note.start < 0 || note.end <= note.start || note.start >= script.size())
            continue;
        const qsizetype u = std::upper_bound(starts.cbegin(), starts.cend(), note.start) - starts.cbegin() - 1;
        const ScriptUnit& unit = doc.units[u];
        const std::optional<ScriptSpan> span = spans.value(unit.scene);
        // A note that starts between two scenes belongs to neither.
        if (!span || note.start < span->start || note.start >= span->end)
            continue;
        auto laid_out = laid_out_scenes.find(unit.scene);
        if (laid_out == laid_out_scenes.end())
            laid_out = laid_out_scenes.try_emplace(unit.scene, doc.scenes[unit.scene].paras, metrics).first;
        const QString phrase = script.mid(note.start, std::min(note.end - note.start, MOST_NOTE_CHARACTERS));
        const qsizetype at = place_in_laid_out(laid_out->second, unit, note.start - starts[u], phrase);
        const QString& shown = laid_out->second.text();
        const int theme = fd_color_to_theme(note.color);
        ordered_json comment = at >= 0 ? comment_record(shown, at, phrase.size(), note.text, theme)
                                       : first_line_comment(shown, note.text, theme);
        comment["fd_color"] = note.color;
        doc.scenes[unit.scene].comments.append(comment);
    }
}

}  // namespace

QList<Para> ParsedFdx::paragraphs() const
{
    QList<Para> all;
    for (const SceneBlock& scene : scenes)
        all += scene.paras;
    return all;
}

ParsedFdx parse_fdx(const QString& path)
{
    const XmlElement root = read_xml_tree(read_file_capped(path, MAX_FDX_FILE_BYTES, QStringLiteral("The file")));
    const XmlElement* content = root.child(QStringLiteral("Content"));
    if (root.name != QLatin1String("FinalDraft") && !content)
        throw std::runtime_error("This doesn't look like a Final Draft (.fdx) file.");
    ParsedFdx doc;
    read_body(content, doc);
    read_beats(root, doc);
    read_title_page(root, doc);
    read_characters(root, doc);
    read_script_notes(root, doc);
    anchor_script_notes(doc);
    return doc;
}
