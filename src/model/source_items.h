// Sources items: the research material of the Sources tab (images, notes, tables, styled boxes
// and PDF files) as the project's `gallery_albums` holds them, an ordered map from folder name to
// that folder's ordered items. Every tab that reads or completes an item goes through here.
#pragma once

#include "platform/json.h"

#include <QList>
#include <QSet>
#include <QString>

inline constexpr const char* SOURCE_IMAGE = "image";
inline constexpr const char* SOURCE_NOTE = "note";
inline constexpr const char* SOURCE_TABLE = "table";
inline constexpr const char* SOURCE_STYLED_BOX = "styled_box";
inline constexpr const char* SOURCE_PDF = "pdf";

// The side of the square every item thumbnail fits in.
inline constexpr int SOURCE_THUMB_SIDE = 180;

// One entry of the window's sources clipboard, which the Sources tab's Copy fills and the
// designer pastes: an image keeps its Base64 PNG, a note its HTML reduced for pasting.
struct SourcesClipboardEntry {
    QString type;  // "image" or "note"
    QString name;
    QString b64;   // images only
    QString html;  // notes only
};

// A folder or item name made from text typed or read from a file: one line, line breaks, tabs
// and other control characters as blanks, trimmed. Names are keys and labels, never paths.
QString source_name_from_text(const QString& text);

// A new item id: 32 lower-case hexadecimal digits.
QString new_source_item_id();

// The item's type; a missing type means an image.
QString source_item_type(const ordered_json& item);
// Images, notes, tables and styled boxes go into scene text; PDFs do not.
bool source_type_is_insertable(const QString& type);

// Fills in what older data lacks, in place: the type, empty links and tags, and a styled box's
// three texts and switches.
void complete_source_item(ordered_json& item);
// A new empty item of `type` named `name`: a note without text, a 3 x 3 table of empty cells,
// a styled box with empty texts and every part switched on.
ordered_json new_source_item(const QString& type, const QString& name);

// A table's formats cell: bold, italic and underline off.
ordered_json plain_cell_format();

// Where an item lives: its folder and its place in that folder.
struct SourceItemPlace {
    QString folder;
    int index = -1;
    bool found() const { return index >= 0; }
};

// The folders in their stored order; folders whose value is no list are skipped.
QStringList source_folder_names(const ordered_json& albums);
// The folder's items; an empty list for an unknown folder or one that is no list.
ordered_json* source_folder(ordered_json& albums, const QString& folder);
const ordered_json* source_folder(const ordered_json& albums, const QString& folder);
// The first item with the id, in folder order.
SourceItemPlace find_source_item(const ordered_json& albums, const QString& id);
ordered_json* source_item_by_id(ordered_json& albums, const QString& id);
const ordered_json* source_item_by_id(const ordered_json& albums, const QString& id);
// The items linked to any of the outline ids, in folder and display order: what the Writer's
// insert menus and compass offer for a scene and its chapter, act and book.
QList<const ordered_json*> source_items_linked_to(const ordered_json& albums, const QSet<QString>& outline_ids);

// The folders put in `order` (names not in it keep their relative order after it); the map
// object itself stays the same, so every holder of it sees the new order.
void reorder_source_folders(ordered_json& albums, const QStringList& order);
// The folder takes the new name in its place with its items; false when the old name is missing
// or the new one taken.
bool rename_source_folder(ordered_json& albums, const QString& from, const QString& to);
