// Operations the book and screenplay editors share: counting writing events into the current
// scene's statistics, the scene navigation keys, the application's own clipboard, and small text
// helpers.
#pragma once

#include "model/structure_label.h"
#include "model/text_statistics.h"
#include "model/version_slots.h"

#include <QPoint>

#include <QString>

#include <functional>
#include <string_view>

class QContextMenuEvent;
class QKeyEvent;
class QMenu;
class QMimeData;
class QTextBlock;
class QTextEdit;
class QWheelEvent;
class WriterHost;
struct Scene;

// Counts one writing event of `mode` ("book" or "screenplay") under counter `key` (one of
// PER_VERSION_STAT_KEYS) for the host's current scene and version, and advances the project's
// writing time. Nothing without a host or a current scene.
void _bump_scene_stat(WriterHost* host, const QString& mode, std::string_view key, qint64 amount = 1);

// Advances the project's writing time to now without counting anything; gaps longer than the
// host's idle threshold count as the threshold.
void advance_writing_time(WriterHost* host);
// Adds `words` deleted in `mode` to the scene's "deleted_words" and to the session's usage total;
// nothing for no words.
void _count_deleted_words(WriterHost* host, const QString& mode, int words);
// Adds `words` pasted in `mode` to "pasted_words" (which also advances the writing time), one
// paste event when there are words, and the words to the session's usage total.
void _count_pasted_words(WriterHost* host, const QString& mode, int words);

// Page Up/Down, and Ctrl+Up/Down, move the Writer to the previous or next scene. True when the
// key was one of them and the host navigates between scenes, also at the first or last scene,
// where the key does nothing.
bool _maybe_navigate_scenes(WriterHost* host, const QKeyEvent* event);

// An application copy or cut: `copy` puts the selection on the clipboard, and the host remembers
// that a copy is pending and which words it holds, so that pasting them back counts as no writing.
void _copy_to_internal_clipboard(WriterHost* host, const std::function<void()>& copy);
// Whether a paste of `plain_text` is the application's own copy: the very words last copied in the
// application, or (while none are remembered) the first paste after an application copy. Every
// paste consumes the pending copy.
bool _take_internal_paste(WriterHost* host, const QString& plain_text);
// Whether a paste into a book editor is the application's own copy: data tagged as a book
// fragment (`tagged`) whose words are the very words last copied in the application. The tag alone
// is not enough, since any program can set it. Every paste consumes the pending copy.
bool _take_internal_book_paste(WriterHost* host, bool tagged, const QString& plain_text);
// The plain text of clipboard or drop data: its HTML as a rich-text document reads it, else its text.
QString mime_plain_text(const QMimeData& source);

// The entry that splits `scene` at the clicked place of `editor` (`click_pos` in its viewport's
// coordinates; `mode` "book" or "script"), with a separator; the host does the split.
void add_split_scene_entry(QMenu& menu, WriterHost* host, const std::shared_ptr<Scene>& scene, QTextEdit& editor,
                           QPoint click_pos, const QString& mode);
// Adds the editor's standard edit actions below the entries of `menu` and opens it where the
// event asked.
void exec_editor_menu(QMenu& menu, QTextEdit& editor, const QContextMenuEvent& event);

// Ctrl+wheel zooms the Writer: true when the host took the step, so the editor does not scroll.
bool _zoom_on_ctrl_wheel(WriterHost* host, QWheelEvent* event);

// Return, or Enter on the keypad.
bool is_enter_key(const QKeyEvent* event);
// Ctrl held and no other modifier (the keypad flag aside).
bool has_ctrl_only(const QKeyEvent* event);

// True when a key's text is something typed: not empty, and no control, format, surrogate,
// private-use, unassigned or separator character other than the ordinary space.
bool is_printable_key_text(const QString& text);

// True when an editor's HTML shows nothing: no picture, and nothing but white space and no-break
// spaces between the tags of its body. Stops at the first visible character, so long texts cost little.
bool is_blank_html(const QString& html);
// The text a version shows: its own, else the nearest lower version that is not blank; empty
// when none is.
QString nearest_version_text(const VersionSlots<QString>& versions, int version);
// A paragraph with nothing but white space.
bool is_blank_block(const QTextBlock& block);

// The extension of a path's last component with its dot, in lower case ("" when none); a dot
// that starts the file name does not begin an extension.
QString splitext(const QString& path);
