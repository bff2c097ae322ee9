/*
 * Turns a book into a Final Draft XML document in memory and saves such a document to disk.
 * build_fdx_xml collects the acts once and derives from them a flat list of scenes and a list of
 * outline strips, which the sections are then written from. The body has to be written before the
 * script notes, because BodyWriter records each paragraph and those records give the text offsets
 * the notes refer to. The strip list is shared by the list items and both boards, which find each
 * other through the strips' ids. Acts and sequences must not be empty, which collect_fdx_acts
 * ensures.
 */
#include "interchange/fdx_writer.h"

#include "interchange/note_colors.h"
#include "interchange/page_lengths.h"
#include "interchange/script_anchors.h"
#include "interchange/xml_text.h"
#include "model/screenplay_elements.h"
#include "model/story_tree.h"

#include <QSaveFile>
#include <QUuid>
#include <QXmlStreamWriter>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>

namespace {

const QString ACT_STRIP_COLOUR = QStringLiteral("#8F8FC3C36A6A");
const QString SEQUENCE_STRIP_COLOUR = QStringLiteral("#8888CACAB8B8");

// Beat board geometry: a column for each sequence, and each act's card above its sequences.
constexpr int BOARD_MARGIN = 20;
// Columns are 240 apart and cards 200 wide, which leaves a gap of 40. Act cards run from 20 to
// 140, so sequences starting at 180 keep the same gap below them.
constexpr int BOARD_COLUMN_WIDTH = 240;
constexpr int BOARD_CARD_SIZE = 200;
constexpr int BOARD_ACT_HEIGHT = 120;
constexpr int BOARD_SEQUENCE_TOP = 180;

// Each call makes a different id, so one that is referred to again must be kept by the caller.
QString new_fdx_id() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// One strip of the outline timeline: an act or a sequence over the scenes it holds.
struct OutlineStrip {
    // A strip gets its id when it is created, and copies keep it. Building the strips a second
    // time would give other ids and break the links between the list items and the boards.
    QString id = new_fdx_id();
    QString title;
    QString summary;
    int start_eighths = 0;
    int end_eighths = 0;
    bool act = false;
    int first_column = 0;  // the beat board columns of its sequences
    int last_column = 0;
};

// A script note: a range of the script text, its colour and its text.
struct Note {
    // Offsets count characters in the text of the whole script, not of one scene; `end` lies just
    // past the last character.
    qsizetype start = 0;
    qsizetype end = 0;
    QString colour;
    QString text;
};

// Lists each act directly followed by its sequences. The column count runs on from act to act, so
// no two sequences share a column: acts of two and three sequences cover columns 0–1 and 2–4. The
// calls of first() and last() rely on acts and sequences that hold something.
QList<OutlineStrip> strips_of(const QList<FdxAct>& acts)
{
    QList<OutlineStrip> strips;
    int column = 0;
    for (const FdxAct& act : acts) {
        const int first_column = column;
        OutlineStrip act_strip{.title = act.name,
                               .summary = act.summary,
                               .start_eighths = act.sequences.first().scenes.first().start_eighths,
                               .end_eighths = act.sequences.last().scenes.last().end_eighths(),
                               .act = true,
                               .first_column = first_column,
                               .last_column = first_column + int(act.sequences.size()) - 1};
        strips.append(act_strip);
        for (const FdxSequence& sequence : act.sequences) {
            strips.append(OutlineStrip{.title = sequence.name,
                                       .summary = sequence.summary,
                                       .start_eighths = sequence.scenes.first().start_eighths,
                                       .end_eighths = sequence.scenes.last().end_eighths(),
                                       .first_column = column,
                                       .last_column = column});
            ++column;
        }
    }
    return strips;
}

// The pointers lead into `acts`, which must outlive the list and stay unchanged. A scene's
// position here is also the scene index recorded for its paragraphs, which script_notes uses to
// match the two.
QList<const FdxScene*> scenes_of(const QList<FdxAct>& acts)
{
    QList<const FdxScene*> scenes;
    for (const FdxAct& act : acts)
        for (const FdxSequence& sequence : act.sequences)
            for (const FdxScene& scene : sequence.scenes)
                scenes.append(&scene);
    return scenes;
}

// Three decimals hold any number of eighths exactly: 13 eighths are written as 1.625.
QString pages_text(double pages) { return QString::number(pages, 'f', 3); }

// Text in an element of its own; whatever XML forbids is left out.
void write_text_element(QXmlStreamWriter& xml, const QString& name, const QString& text)
{
    xml.writeTextElement(name, xml_safe_text(text));
}

// For values that come from the book, such as names. Numbers, ids and fixed words go to the writer
// directly.
void write_attribute(QXmlStreamWriter& xml, const QString& name, const QString& value)
{
    xml.writeAttribute(name, xml_safe_text(value));
}

// <Paragraph><Text>text</Text></Paragraph> inside an element of `holder`.
void write_text_holder(QXmlStreamWriter& xml, const QString& holder, const QString& text)
{
    xml.writeStartElement(holder);
    xml.writeStartElement(QStringLiteral("Paragraph"));
    write_text_element(xml, QStringLiteral("Text"), text);
    xml.writeEndElement();
    xml.writeEndElement();
}

// The order is fixed, so a bold and underlined run gives "Bold+Underline". A plain run gives an
// empty string, for which write_runs leaves the attribute out.
QString run_style(const Run& run)
{
    QStringList styles;
    if (run.bold)
        styles.append(QStringLiteral("Bold"));
    if (run.italic)
        styles.append(QStringLiteral("Italic"));
    if (run.underline)
        styles.append(QStringLiteral("Underline"));
    return styles.join(QLatin1Char('+'));
}

void write_runs(QXmlStreamWriter& xml, const QList<Run>& runs)
{
    // An empty paragraph still gets a Text element.
    if (runs.isEmpty())
        xml.writeEmptyElement(QStringLiteral("Text"));
    for (const Run& run : runs) {
        xml.writeStartElement(QStringLiteral("Text"));
        const QString style = run_style(run);
        if (!style.isEmpty())
            xml.writeAttribute(QStringLiteral("Style"), style);
        // Written without another pass through xml_safe_text, because collect_fdx_acts has already
        // cleaned the text of every run.
        xml.writeCharacters(run.text);
        xml.writeEndElement();
    }
}

// The properties of the part of `scene` that a Scene Heading opens. Only the first part carries the
// summary: a scene whose text holds two headings reads back as two scenes, and the summary
// describes the one scene the writer wrote.
void write_scene_properties(QXmlStreamWriter& xml, const FdxScene& scene, int part, int part_start)
{
    xml.writeStartElement(QStringLiteral("SceneProperties"));
    // `part` must be the number of the heading within its scene. part_eighths holds one length per
    // Scene Heading, so a count that also included other paragraphs would run past its end.
    xml.writeAttribute(QStringLiteral("Length"), eighths_text(scene.part_eighths[part]));
    // Positions count eighths from 0 and pages count from 1: a part starting at 17 eighths is on
    // page 17 / 8 + 1 = 3.
    xml.writeAttribute(QStringLiteral("Page"), QString::number(part_start / 8 + 1));
    write_attribute(xml, QStringLiteral("Title"), scene.name);
    if (part == 0 && !scene.summary.trimmed().isEmpty())
        write_text_holder(xml, QStringLiteral("Summary"), scene.summary);
    xml.writeEndElement();
}

// Writes the paragraphs of the script and remembers them. One object must write all the scenes, in
// order, since the heading numbers and the list of paragraphs run on from scene to scene.
class BodyWriter {
public:
    BodyWriter(QXmlStreamWriter& xml, bool number_scenes) : xml_(xml), number_scenes_(number_scenes) {}

    void write_scene(const FdxScene& scene, int scene_index)
    {
        int part = 0;
        // Moves forward by one part at each heading. A scene starting at 10 eighths with parts of
        // 7 and 4 has headings at 10 and 17, on pages 2 and 3. Paragraphs before the first heading
        // have no part and leave it where it is.
        int part_start = scene.start_eighths;
        for (const Para& para : scene.paras) {
            xml_.writeStartElement(QStringLiteral("Paragraph"));
            write_attribute(xml_, QStringLiteral("Type"), para.type);
            if (para.type == heading_type_) {
                // Counts headings, not scenes, so a scene whose text holds two headings takes two
                // numbers.
                ++headings_;
                if (number_scenes_)
                    xml_.writeAttribute(QStringLiteral("Number"), QString::number(headings_));
                // Comes after the paragraph's attributes, because the XML writer accepts
                // attributes only until something is written inside the element.
                write_scene_properties(xml_, scene, part, part_start);
                part_start += scene.part_eighths[part++];
            }
            write_runs(xml_, para.runs);
            xml_.writeEndElement();
            // Every paragraph is recorded, empty ones included. Leaving one out would shift the
            // range of every note after it.
            units_.append({para.text(), scene_index});
        }
    }

    // Every paragraph written, as script notes count them.
    const QList<ScriptUnit>& units() const { return units_; }

private:
    QXmlStreamWriter& xml_;
    const bool number_scenes_;
    const QString heading_type_ = element_name(ElementType::SCENE);
    int headings_ = 0;
    QList<ScriptUnit> units_;
};

void write_title_page(QXmlStreamWriter& xml, const QString& book_name, const QString& author)
{
    // With an author the page has four paragraphs: the name, an empty one, "written by" and the
    // author. Without one, only the name is left.
    QStringList lines{book_name.isEmpty() ? QStringLiteral("Untitled") : book_name};
    if (!author.isEmpty())
        lines << QString() << QStringLiteral("written by") << author;
    xml.writeStartElement(QStringLiteral("TitlePage"));
    xml.writeStartElement(QStringLiteral("Content"));
    for (const QString& line : lines) {
        xml.writeStartElement(QStringLiteral("Paragraph"));
        xml.writeAttribute(QStringLiteral("Alignment"), QStringLiteral("Center"));
        xml.writeAttribute(QStringLiteral("Type"), QStringLiteral("Action"));
        write_text_element(xml, QStringLiteral("Text"), line);
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndElement();
}

void write_smarttype(QXmlStreamWriter& xml, const QStringList& names)
{
    xml.writeStartElement(QStringLiteral("SmartType"));
    xml.writeStartElement(QStringLiteral("Characters"));
    for (const QString& name : names)
        write_text_element(xml, QStringLiteral("Character"), name);
    xml.writeEndElement();
    xml.writeEndElement();
}

void write_list_items(QXmlStreamWriter& xml, const QList<OutlineStrip>& strips)
{
    xml.writeStartElement(QStringLiteral("ListItems"));
    // Each strip is described in full here; the boards below repeat only its id and add a lane or
    // a position.
    for (const OutlineStrip& strip : strips) {
        xml.writeStartElement(QStringLiteral("ListItem"));
        xml.writeAttribute(QStringLiteral("Color"), strip.act ? ACT_STRIP_COLOUR : SEQUENCE_STRIP_COLOUR);
        xml.writeAttribute(QStringLiteral("Id"), strip.id);
        write_attribute(xml, QStringLiteral("Title"), strip.title);
        xml.writeAttribute(QStringLiteral("Type"), QStringLiteral("Beat"));
        xml.writeStartElement(QStringLiteral("SubordinateTo"));
        // A strip from 8 to 20 eighths gets Number 1.000 and Length 1.500. The least length of one
        // eighth matters for a strip that covers only an opening scene without a heading: such a
        // scene has no parts and so a length of 0.
        xml.writeAttribute(QStringLiteral("Length"),
                           pages_text(std::max(1, strip.end_eighths - strip.start_eighths) / 8.0));
        xml.writeAttribute(QStringLiteral("Level"),
                           strip.act ? QStringLiteral("Outline 1") : QStringLiteral("Outline 2"));
        // Counted from 0, unlike the Page of a scene: a strip at the very start of the script has
        // Number 0.000.
        xml.writeAttribute(QStringLiteral("Number"), pages_text(strip.start_eighths / 8.0));
        xml.writeAttribute(QStringLiteral("Order"), QStringLiteral("0"));
        xml.writeAttribute(QStringLiteral("Type"), QStringLiteral("PageGoal"));
        xml.writeEndElement();
        write_text_holder(xml, QStringLiteral("Content"), strip.summary);
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

// Leaves the DisplayBoard element open: the caller writes the items into it and must close it.
void write_board_start(QXmlStreamWriter& xml, const QString& height, const QString& type, const QString& width,
                       const QString& zoom)
{
    xml.writeStartElement(QStringLiteral("DisplayBoard"));
    xml.writeAttribute(QStringLiteral("Height"), height);
    xml.writeAttribute(QStringLiteral("Id"), new_fdx_id());
    xml.writeAttribute(QStringLiteral("ScrollOrigin"), QStringLiteral("0,0"));
    xml.writeAttribute(QStringLiteral("Type"), type);
    xml.writeAttribute(QStringLiteral("Width"), width);
    xml.writeAttribute(QStringLiteral("ZoomLevel"), zoom);
}

void write_lane(QXmlStreamWriter& xml, const QString& id, const QString& label, const QString& level,
                const QString& type)
{
    // An empty element takes the attributes written right after it and needs no closing call.
    xml.writeEmptyElement(QStringLiteral("Lane"));
    xml.writeAttribute(QStringLiteral("Id"), id);
    xml.writeAttribute(QStringLiteral("Label"), label);
    xml.writeAttribute(QStringLiteral("Level"), level);
    xml.writeAttribute(QStringLiteral("Type"), type);
}

// The act lane ranks above the sequence lane, which is how a reader tells the two apart.
void write_story_map(QXmlStreamWriter& xml, const QList<OutlineStrip>& strips)
{
    // Kept in variables because each id is written twice, once on its lane and again on every item
    // that lies in the lane.
    const QString act_lane = new_fdx_id();
    const QString sequence_lane = new_fdx_id();
    write_board_start(xml, QStringLiteral("280"), QStringLiteral("StoryMap"), QStringLiteral("29600"),
                      QStringLiteral("1480.000"));
    xml.writeStartElement(QStringLiteral("Lanes"));
    write_lane(xml, act_lane, QStringLiteral("Act"), QStringLiteral("7"), QStringLiteral("Outline 1"));
    write_lane(xml, sequence_lane, QStringLiteral("Sequence"), QStringLiteral("5"), QStringLiteral("Outline 2"));
    xml.writeEndElement();
    for (const OutlineStrip& strip : strips) {
        xml.writeEmptyElement(QStringLiteral("Item"));
        xml.writeAttribute(QStringLiteral("Id"), strip.id);
        xml.writeAttribute(QStringLiteral("LaneId"), strip.act ? act_lane : sequence_lane);
    }
    xml.writeEndElement();
}

void write_beat_board(QXmlStreamWriter& xml, const QList<OutlineStrip>& strips)
{
    write_board_start(xml, QStringLiteral("10000"), QStringLiteral("Beat"), QStringLiteral("24000"),
                      QStringLiteral("130.000"));
    for (const OutlineStrip& strip : strips) {
        const int left = BOARD_MARGIN + BOARD_COLUMN_WIDTH * strip.first_column;
        const int height = strip.act ? BOARD_ACT_HEIGHT : BOARD_CARD_SIZE;
        // An act's card ends level with the card of its last sequence. Over columns 2–4 it starts
        // at 20 + 240 × 2 = 500 and is 240 × 2 + 200 = 680 wide, ending at 1180, as does the card
        // in column 4. A strip of one column is 200 wide.
        const int width =
            std::max(BOARD_CARD_SIZE, BOARD_COLUMN_WIDTH * (strip.last_column - strip.first_column) + BOARD_CARD_SIZE);
        xml.writeEmptyElement(QStringLiteral("Item"));
        xml.writeAttribute(QStringLiteral("Height"), QString::number(height));
        xml.writeAttribute(QStringLiteral("Id"), strip.id);
        xml.writeAttribute(QStringLiteral("Left"), QString::number(left));
        xml.writeAttribute(QStringLiteral("Top"), QString::number(strip.act ? BOARD_MARGIN : BOARD_SEQUENCE_TOP));
        xml.writeAttribute(QStringLiteral("Width"), QString::number(width));
    }
    xml.writeEndElement();
}

// A comment offset as a whole number: an integer, a number cut to its whole part, or text that
// spells an integer.
std::optional<qsizetype> whole_number(const ordered_json& record, std::string_view key)
{
    const ordered_json* value = json_find(record, key);
    if (!value)
        return std::nullopt;
    if (value->is_number_integer())
        return qsizetype(value->get<qint64>());
    // Infinity and NaN are turned away first, since converting them to an integer is undefined in
    // C++. A value of 12.9 becomes 12.
    if (value->is_number_float() && std::isfinite(value->get<double>()))
        return qsizetype(value->get<double>());
    if (value->is_string()) {
        bool ok = false;
        // " 12 " gives 12, while "12.5" is no integer and gives nothing, so the comment that holds
        // it is passed over.
        const qint64 number = to_qstring(*value).trimmed().toLongLong(&ok);
        if (ok)
            return qsizetype(number);
    }
    return std::nullopt;
}

// The scene's comments as notes on the same words of the script text: the phrase a comment marks,
// found as often in the script's part of the scene as it occurs before the comment in the scene's
// laid-out text; the scene's first words when the phrase is not there.
void append_scene_notes(QList<Note>& notes, const FdxScene& scene, const ScriptSpan& span, const QString& script,
                        const ScreenplayMetrics& metrics)
{
    // A comment's offsets count in this laid-out text, whose spacing can differ from the text of
    // the script. They are therefore used to find and count the phrase, and never written out as a
    // note's range.
    const QString laid_out = laid_out_text(scene.paras, metrics);
    const QString scene_script = script.mid(span.start, span.end - span.start);
    for (const ordered_json& comment : scene.comments) {
        const std::optional<qsizetype> start = whole_number(comment, "start");
        const std::optional<qsizetype> end = whole_number(comment, "end");
        if (!start || !end)
            continue;
        // The script's text went through the same cleaning, so a phrase holding a forbidden
        // character would not be found without it.
        QString phrase = xml_safe_text(json_string(comment, "anchor_text"));
        // Without a stored phrase, the words between the offsets are taken instead. If that yields
        // nothing either, the comment gets no note.
        if (phrase.isEmpty() && *start >= 0 && *end > *start)
            phrase = laid_out.mid(*start, *end - *start);
        if (phrase.isEmpty())
            continue;
        // Tells repeated phrases apart: for a comment on the third "Anna" of a scene, two come
        // before it and k is 2.
        const int k = occurrences_before(laid_out, phrase, *start);
        // The exact spelling is tried first; the second search allows for capitals that differ
        // between the two texts.
        qsizetype position = nth_occurrence(scene_script, phrase, k, Qt::CaseSensitive);
        if (position < 0)
            position = nth_occurrence(scene_script, phrase, k, Qt::CaseInsensitive);
        // Turns an offset within the scene into one within the script. A phrase of 6 characters
        // found at 40 in a scene that starts at 500 gives the range 540 to 546. A failed search
        // returns a negative position, which max turns into the scene's start.
        const qsizetype a = span.start + std::max<qsizetype>(position, 0);
        notes.append({a, a + phrase.size(), theme_to_fd_color(int(json_int(comment, "theme", 0))),
                      json_string(comment, "text")});
    }
}

// Places the comments of all scenes. `units` must be the complete list from the body, because the
// text and the spans computed from it define what a note's range means.
QList<Note> script_notes(const QList<const FdxScene*>& scenes, const QList<ScriptUnit>& units,
                         const ScreenplayMetrics& metrics, const std::function<void()>& scene_done)
{
    QList<Note> notes;
    const QString script = script_text(units);
    const QList<std::optional<ScriptSpan>> spans = scene_spans(units, int(scenes.size()));
    for (qsizetype i = 0; i < scenes.size(); ++i) {
        if (spans[i] && !scenes[i]->comments.empty())
            append_scene_notes(notes, *scenes[i], *spans[i], script, metrics);
        // Called for scenes without comments as well, or the progress would stop short of its
        // total.
        scene_done();
    }
    return notes;
}

void write_script_notes(QXmlStreamWriter& xml, const QList<Note>& notes)
{
    xml.writeStartElement(QStringLiteral("ScriptNotes"));
    for (const Note& note : notes) {
        xml.writeStartElement(QStringLiteral("ScriptNote"));
        xml.writeAttribute(QStringLiteral("Range"), QStringLiteral("%1,%2").arg(note.start).arg(note.end));
        xml.writeAttribute(QStringLiteral("Color"), note.colour);
        xml.writeStartElement(QStringLiteral("Paragraph"));
        // The comment's text comes from the stored record as it is, so it is cleaned here.
        write_text_element(xml, QStringLiteral("Text"), note.text);
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
}

}  // namespace

QByteArray build_fdx_xml(const Book& book, const FdxBuildOptions& options, const FdxProgress& progress)
{
    // Progress runs over the passes of every scene: reading it, writing it and placing its notes.
    const int passes = options.export_comments ? 3 : 2;
    int scene_count = 0;
    int steps_done = 0;
    // Every pass adds one step per scene: ten scenes with comments make 30 steps, and reading them
    // ends at 10. Without comments the total is 20.
    const auto step = [&] {
        if (progress)
            progress(++steps_done, passes * scene_count);
    };
    // Copied before the first progress call, because that call may run events that change the
    // book. For the same reason nothing below reads `book` once the acts are collected.
    const QString book_name = book.name;
    const ScreenplayMetrics metrics = resolve_screenplay_metrics();
    // The number of scenes is first known inside this callback, so it is stored before step()
    // computes the total from it.
    const QList<FdxAct> acts = collect_fdx_acts(book, options.version_mode, metrics, [&](int, int total) {
        scene_count = total;
        step();
    });
    const QList<const FdxScene*> scenes = scenes_of(acts);
    const QList<OutlineStrip> strips = strips_of(acts);

    QByteArray document;
    QXmlStreamWriter xml(&document);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(2);
    xml.writeStartDocument(QStringLiteral("1.0"), false);
    xml.writeStartElement(QStringLiteral("FinalDraft"));
    xml.writeAttribute(QStringLiteral("DocumentType"), QStringLiteral("Script"));
    xml.writeAttribute(QStringLiteral("Template"), QStringLiteral("No"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("6"));

    xml.writeStartElement(QStringLiteral("Content"));
    // Declared outside the loop and kept until the notes are written, which need the paragraphs it
    // has recorded.
    BodyWriter body(xml, options.number_scenes);
    for (qsizetype i = 0; i < scenes.size(); ++i) {
        body.write_scene(*scenes[i], int(i));
        step();
    }
    xml.writeEndElement();

    if (options.include_title)
        write_title_page(xml, book_name, options.author.trimmed());
    // The paragraphs of all scenes are joined so that the names are collected over the whole
    // script. The section is left out when there are none.
    if (options.include_smarttype) {
        QList<Para> paras;
        for (const FdxScene* scene : scenes)
            paras += scene->paras;
        if (const QStringList names = collect_characters(paras); !names.isEmpty())
            write_smarttype(xml, names);
    }
    // The same list goes to all three calls, so an id on a board names an item written here.
    write_list_items(xml, strips);
    xml.writeStartElement(QStringLiteral("DisplayBoards"));
    write_story_map(xml, strips);
    write_beat_board(xml, strips);
    xml.writeEndElement();
    // This is the third progress pass, and it runs even if it yields no notes; only the empty
    // section is left out.
    if (options.export_comments)
        if (const QList<Note> notes = script_notes(scenes, body.units(), metrics, step); !notes.isEmpty())
            write_script_notes(xml, notes);

    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer leaves out a character it cannot write and says so only here.
    if (xml.hasError())
        throw std::runtime_error("The Final Draft document could not be written whole.");
    return document;
}

// Writes the document whole or not at all. QSaveFile writes to a temporary file and replaces the
// target only in commit(), so a failure before that leaves an existing file as it was. A write
// that takes fewer bytes than given counts as a failure, and each failure is thrown with the
// file's own error text.
void write_fdx_file(const QString& path, const QByteArray& document)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}
