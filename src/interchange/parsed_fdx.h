// A Final Draft (.fdx) file read into plain records: the scenes of its body, the act and
// sequence strips of its outline timeline, the title page, the cast list and the script notes,
// each note already anchored on the words it marks in its scene.
#pragma once

#include "interchange/screenplay_para.h"
#include "interchange/script_anchors.h"
#include "platform/json.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// One scene of the body.
struct SceneBlock {
    QString slug;         // the heading text, trimmed and upper-cased
    double length = 0.0;  // pages, from the heading's scene properties
    QString summary;
    double start = 0.0;  // pages before the scene
    QString title;       // from the scene properties; may be empty
    QList<Para> paras;
    // Comment records: id, start, end, anchor_text, text, theme, fd_color.
    QList<ordered_json> comments;

    double end() const { return start + length; }
};

// One strip of the outline timeline.
struct Beat {
    QString title;
    QString summary;
    double start = 0.0;  // pages
    double end = 0.0;
    QString lane_type;  // "Act" or "Sequence"
};

struct ScriptNote {
    QString text;
    QString color;         // as the file writes it; may be empty
    qsizetype start = -1;  // in the script text; -1 when unreadable
    qsizetype end = -1;
};

struct ParsedFdx {
    QList<SceneBlock> scenes;  // in body order
    QList<Beat> act_beats;     // by start
    QList<Beat> seq_beats;
    QString title;
    QString author;
    QStringList characters;
    QList<ScriptNote> script_notes;
    QList<ScriptUnit> units;  // what note ranges count in
    // Body paragraphs with text that the script does not show, by their type, and paragraphs of
    // types (or elements) this reader does not know that were read as Action; for the import log.
    QMap<QString, int> left_out;
    QMap<QString, int> read_as_action;

    bool has_structure() const { return !act_beats.isEmpty() || !seq_beats.isEmpty(); }
    QList<Para> paragraphs() const;
};

// Larger files are refused unread.
inline constexpr qint64 MAX_FDX_FILE_BYTES = 32'000'000;

// Throws std::runtime_error when the file cannot be read, is not XML, or is not a Final Draft
// file ("This doesn't look like a Final Draft (.fdx) file.").
ParsedFdx parse_fdx(const QString& path);
