// Names of the writing tool's project package and its binder index (".scrivx"), shared by the
// reader and the writer of the format so that both spell every element the same way.
#pragma once

#include <QLatin1StringView>

namespace scriv {

// Package layout: "<name>.scriv/<name>.scrivx", item files under "Files/Data/<UUID>", older
// versions under "Snapshots/<UUID>".
inline constexpr QLatin1StringView INDEX_SUFFIX{".scrivx"};
inline constexpr QLatin1StringView DATA_FOLDER{"Files/Data"};
inline constexpr QLatin1StringView SNAPSHOTS_FOLDER{"Snapshots"};
inline constexpr QLatin1StringView CONTENT_RTF{"content.rtf"};
inline constexpr QLatin1StringView NOTES_RTF{"notes.rtf"};
inline constexpr QLatin1StringView SYNOPSIS_TXT{"synopsis.txt"};

// Binder elements and attributes.
inline constexpr QLatin1StringView BINDER{"Binder"};
inline constexpr QLatin1StringView BINDER_ITEM{"BinderItem"};
inline constexpr QLatin1StringView CHILDREN{"Children"};
inline constexpr QLatin1StringView TITLE{"Title"};
inline constexpr QLatin1StringView UUID{"UUID"};
inline constexpr QLatin1StringView LEGACY_ID{"ID"};
inline constexpr QLatin1StringView TYPE{"Type"};
inline constexpr QLatin1StringView META_DATA{"MetaData"};
inline constexpr QLatin1StringView LABEL_ID{"LabelID"};
inline constexpr QLatin1StringView STATUS_ID{"StatusID"};
inline constexpr QLatin1StringView INCLUDE_IN_COMPILE{"IncludeInCompile"};
inline constexpr QLatin1StringView FILE_EXTENSION{"FileExtension"};
inline constexpr QLatin1StringView KEYWORDS{"Keywords"};
inline constexpr QLatin1StringView KEYWORD{"Keyword"};
inline constexpr QLatin1StringView KEYWORD_ID{"KeywordID"};
inline constexpr QLatin1StringView BOOKMARKS{"Bookmarks"};
inline constexpr QLatin1StringView BOOKMARK{"Bookmark"};
inline constexpr QLatin1StringView BINDER_UUID{"BinderUUID"};
inline constexpr QLatin1StringView ID{"ID"};
inline constexpr QLatin1StringView COLOR{"Color"};

// Label, status and keyword tables.
inline constexpr QLatin1StringView LABEL_SETTINGS{"LabelSettings"};
inline constexpr QLatin1StringView LABELS{"Labels"};
inline constexpr QLatin1StringView LABEL{"Label"};
inline constexpr QLatin1StringView STATUS_SETTINGS{"StatusSettings"};
inline constexpr QLatin1StringView STATUS_ITEMS{"StatusItems"};
inline constexpr QLatin1StringView STATUS{"Status"};

// Binder item types.
inline constexpr QLatin1StringView TYPE_TEXT{"Text"};
inline constexpr QLatin1StringView TYPE_DRAFT_FOLDER{"DraftFolder"};
inline constexpr QLatin1StringView TYPE_FOLDER{"Folder"};
inline constexpr QLatin1StringView TYPE_RESEARCH_FOLDER{"ResearchFolder"};
inline constexpr QLatin1StringView TYPE_TRASH_FOLDER{"TrashFolder"};
inline constexpr QLatin1StringView TYPE_IMAGE{"Image"};
inline constexpr QLatin1StringView TYPE_PDF{"PDF"};

// The keyword that marks a document as one of our index cards.
inline constexpr QLatin1StringView CARD_KEYWORD{"torvel:card"};

// Label ids 5 to 14 carry the ten card colour themes.
inline constexpr int FIRST_THEME_LABEL = 5;
inline constexpr int THEME_COUNT = 10;

}  // namespace scriv
