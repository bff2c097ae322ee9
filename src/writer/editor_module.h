// Operations the book and screenplay editors share: counting writing events into the current
// scene's statistics, the scene navigation keys, and small text helpers.
#pragma once

#include <QString>

#include <string_view>

class QKeyEvent;
class WriterHost;

// Counts one writing event of `mode` ("book" or "screenplay") under counter `key` (one of
// PER_VERSION_STAT_KEYS) for the host's current scene and version, and advances the project's
// writing time. Nothing without a host or a current scene.
void _bump_scene_stat(WriterHost* host, const QString& mode, std::string_view key, qint64 amount = 1);

// Advances the project's writing time to now without counting anything; gaps longer than the
// host's idle threshold count as the threshold.
void advance_writing_time(WriterHost* host);

// Page Up/Down, and Ctrl+Up/Down, move the Writer to the previous or next scene. True when the
// key was one of them and the host navigated.
bool _maybe_navigate_scenes(WriterHost* host, const QKeyEvent* event);

// True when a key's text is something typed: not empty, and no control, format, surrogate,
// private-use, unassigned or separator character other than the ordinary space.
bool is_printable_key_text(const QString& text);

// True when an editor's HTML shows nothing: no picture, and nothing but white space and no-break
// spaces between the tags of its body. Stops at the first visible character, so long texts cost little.
bool is_blank_html(const QString& html);

// Runs of non-white-space; a paragraph break counts as white space.
int count_words(const QString& text);

// The host's label for a structure level, or the name itself without a host.
QString get_structure_label(const WriterHost* host, const QString& internal_name);

// The extension of a path's last component with its dot, in lower case ("" when none); a dot
// that starts the file name does not begin an extension.
QString splitext(const QString& path);
