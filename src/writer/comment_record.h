// Comments are kept beside the scene text, never in it: each stored record names one run of
// commented characters by its offsets and the words it covered, so it can find its text again
// after the text moved. Inside a live editor every commented character carries the comment's id
// as a character property that the document's HTML never writes.
#pragma once

#include "platform/json.h"

#include <QColor>
#include <QString>
#include <QTextFormat>

// The character property holding a comment id.
inline constexpr int COMMENT_ID_PROPERTY = QTextFormat::UserProperty + 4096;
// How far a comment's tint stands from the page: enough to see at a glance, little enough for
// the text on it to keep a dark ink.
inline constexpr double TINT_CONTRAST = 1.5;

// What the writer gives a comment: its words and its colour theme.
struct CommentData {
    QString text;
    int theme = 0;

    bool operator==(const CommentData&) const = default;
};

// One stored run of one comment. A comment cut in two by other text is stored as several
// records with the same id.
struct CommentRecord {
    QString id;
    int start = 0;        // document position of the run's first character
    int end = 0;          // position just after its last character; a paragraph break counts one
    QString anchor_text;  // the run's text, paragraph breaks as line feeds
    CommentData data;

    // Keys it does not know are ignored; a start or end that is no whole number counts as 0, a
    // missing text is empty and a missing or empty theme is 0.
    static CommentRecord from_json(const ordered_json& d);
    ordered_json to_json() const;
};

// Records of a stored list; entries that are not objects are skipped.
QList<CommentRecord> comment_records_from_json(const ordered_json& list);
ordered_json comment_records_to_json(const QList<CommentRecord>& records);

// 12 lower-case hexadecimal characters, fresh for every call.
QString new_comment_id();
// The records, each without an id given a fresh one.
QList<CommentRecord> with_comment_ids(QList<CommentRecord> records);

// A card colour theme's background as "#rrggbb"; an index outside the themes gives a pale yellow.
QString theme_bg_hex(int theme);
// The overlay's tint on a page of colour `page`: the theme's background, deepened on a light page
// (lightened on a dark one) until it stands TINT_CONTRAST from the page.
QColor highlight_color(int theme, const QColor& page);
// The rich tool-tip that shows a comment: its words beside a bar of its colour.
QString comment_tooltip_html(const CommentData& data);
