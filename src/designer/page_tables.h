// The tables the whole designer shares for pages: the paper presets the page properties offer,
// the page types a layout's pages can take, and the texts both show with the writer's own names
// for the levels of the story (a "Part" instead of an "Act").
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class AppSettings;

struct PagePreset {
    QString name, unit;
    double width, height, top, bottom, left, right;
};

// The page presets, in the order the page properties list them.
extern const QList<PagePreset> PAGE_PRESETS;
// The page types, "Referenced" (the default, the only one a layout may hold more than once) first.
extern const QStringList PAGE_TYPES;
inline const QString REFERENCED_PAGE_TYPE = QStringLiteral("Referenced");
inline const QString SINGLE_INSTANCE_PAGE_TYPE = QStringLiteral("Single Instance");
// The page types the designed book pours text or frames into.
inline const QString MAIN_CONTENT_PAGE_TYPE = QStringLiteral("Main Content");
inline const QString PARATEXT_PAGE_TYPE = QStringLiteral("Paratext");
inline const QString ONLY_FRAMES_PAGE_TYPE = QStringLiteral("Only Frames");
// The page types the book plan places where the story's levels begin, inside a scene and as blanks.
inline const QString ACT_START_PAGE_TYPE = QStringLiteral("Act Start");
inline const QString CHAPTER_START_PAGE_TYPE = QStringLiteral("Chapter Start");
inline const QString WITHIN_SCENE_PAGE_TYPE = QStringLiteral("Within Scene");
inline const QString BLANK_PAGE_TYPE = QStringLiteral("Blank");
// The pages that carry the book's text.
inline const QStringList BODY_PAGE_TYPES{MAIN_CONTENT_PAGE_TYPE, PARATEXT_PAGE_TYPE};

// The labels of the story levels as the writer set them (defaults Book, Act, Chapter, Scene) and
// the display text of an internal page type or frame insert point with them put in.
class StructureDisplayNames {
public:
    // The default labels.
    StructureDisplayNames();
    // The labels of the data folder's settings file, read as it stands: a missing or unreadable
    // file, or a missing key, gives the default label.
    static StructureDisplayNames from_settings_file();
    static StructureDisplayNames from_settings(const AppSettings& settings);

    // "Book", "Act", "Chapter" and "Scene" replaced in turn, each on the result of the one before.
    QString display(const QString& internal) const;
    // The internal page type or insert point shown as `display`; any other text comes back as it is.
    QString internal(const QString& display) const;
    QString project_type_label() const { return book_; }

private:
    StructureDisplayNames(QString book, QString act, QString chapter, QString scene);

    QString book_, act_, chapter_, scene_;
    QHash<QString, QString> internal_by_display_;
};
