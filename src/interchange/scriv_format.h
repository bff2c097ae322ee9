// Names of the Scrivener 3 package format that the export writes and the import reads: where an
// item's files lie, the item types, and the keyword that marks an index card.
#pragma once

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

// A document with this keyword is one of the program's index cards.
inline const QString CARD_KEYWORD = QStringLiteral("torvel:card");
// Labels 5 to 14 stand for the card colour themes 0 to 9.
inline constexpr int FIRST_THEME_LABEL = 5;

}  // namespace scriv
