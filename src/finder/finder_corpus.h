// The searchable texts of a project, copied out of it on the GUI thread so that a search can run
// on a worker thread while the writer goes on editing. Copies are cheap: the texts are shared
// with the project until either side changes them.
#pragma once

#include "model/version_slots.h"

#include <QList>
#include <QString>
#include <QStringList>

class Project;

struct FinderCorpus {
    struct Card {
        QString id;
        QString text;  // rich text
        QString image_name;
        QStringList tags;
    };
    struct Scene {
        QString id;
        QString name;
        QString summary;
        QString notes;
        int current_version = 1;
        VersionSlots<QString> book_versions;
        VersionSlots<QString> screenplay_versions;
        QList<Card> cards;
    };
    struct Chapter {
        QString id;
        QString name;
        QList<Scene> scenes;
    };
    struct Act {
        QString id;
        QString name;
        QList<Chapter> chapters;
    };
    struct Book {
        QString id;
        QString name;
        QList<Act> acts;
    };
    struct WorkBox {
        QString id;
        QString name;
        QList<Card> cards;
    };
    struct Strip {
        QString name;
        QString filter;  // the strip's tag filter text
    };
    struct Timeline {
        QString name;
        QList<Strip> strips;
    };
    struct AtlasCategory {
        QString singular;
        QString plural;
    };
    struct AtlasField {
        QString name;
        QString value;
    };
    struct AtlasItem {
        QString tag;
        QString name;
        QString category;
        QString nicknames;
        QString description;
        QString notes;
        QList<AtlasField> fields;  // the custom fields whose value is text
    };
    struct SourceItem {
        QString id;
        QString name;
        QString type;
        QString note_html;
        QString table_text;  // the non-empty cells, joined with " | "
        QStringList tags;
    };
    struct SourceFolder {
        QString name;
        QList<SourceItem> items;  // those with an id
    };

    QList<Book> books;
    QList<WorkBox> work_boxes;
    QList<Card> loose_cards;
    QList<Timeline> timelines;
    QList<AtlasCategory> atlas_categories;
    QList<AtlasItem> atlas_items;
    QList<SourceFolder> source_folders;

    static FinderCorpus of(const Project& project);
};
