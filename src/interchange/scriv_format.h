// Names of the Scrivener 3 package format that the export writes and the import reads: where an
// item's files lie, the binder index's elements and attributes, the item types, and the keyword
// that marks an index card.
#pragma once

#include <QLatin1StringView>
#include <QString>

namespace scriv {

inline const QString PROJECT_SUFFIX = QStringLiteral(".scriv");
inline const QString INDEX_SUFFIX = QStringLiteral(".scrivx");
inline const QString DATA_FOLDER = QStringLiteral("Files/Data");
inline const QString SNAPSHOTS_FOLDER = QStringLiteral("Snapshots");
inline const QString SETTINGS_FOLDER = QStringLiteral("Settings");
inline const QString VERSION_FILE = QStringLiteral("Files/version.txt");
inline const QString STYLES_FILE = QStringLiteral("Files/styles.xml");
inline const QString UI_COMMON_FILE = QStringLiteral("Settings/ui-common.xml");
inline const QString UI_INI_FILE = QStringLiteral("Settings/ui.ini");

inline const QString CONTENT_RTF = QStringLiteral("content.rtf");
inline const QString NOTES_RTF = QStringLiteral("notes.rtf");
inline const QString SYNOPSIS_TXT = QStringLiteral("synopsis.txt");

inline const QString TYPE_DRAFT_FOLDER = QStringLiteral("DraftFolder");
inline const QString TYPE_RESEARCH_FOLDER = QStringLiteral("ResearchFolder");
inline const QString TYPE_TRASH_FOLDER = QStringLiteral("TrashFolder");
inline const QString TYPE_FOLDER = QStringLiteral("Folder");
inline const QString TYPE_TEXT = QStringLiteral("Text");
inline const QString TYPE_IMAGE = QStringLiteral("Image");
inline const QString TYPE_PDF = QStringLiteral("PDF");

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

// A document with this keyword is one of the program's index cards.
inline const QString CARD_KEYWORD = QStringLiteral("torvel:card");
// Labels 5 to 14 stand for the card colour themes 0 to 9.
inline constexpr int FIRST_THEME_LABEL = 5;
inline constexpr int THEME_COUNT = 10;

}  // namespace scriv
