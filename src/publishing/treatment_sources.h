// The Sources items linked to the objects of the story tree, as the treatment shows them: images
// over a caption, notes, tables with their cell formats, styled boxes, and a badge for anything
// else; PDF files are left out. Each item is drawn once however many objects it is linked to.
#pragma once

#include "platform/json.h"

#include <QHash>
#include <QList>
#include <QString>

class TreatmentPictureFolder;

class TreatmentSources {
public:
    // Reads `albums` (the project's `gallery_albums`) while it lives.
    TreatmentSources(const ordered_json& albums, TreatmentPictureFolder& pictures);

    // The "Sources" block of the items linked to `object_id`, in folder order, then item order;
    // empty when none of them shows anything.
    QString block_for(const QString& object_id);

private:
    QString _drawn(const ordered_json& item);
    QString _image(const ordered_json& item);

    TreatmentPictureFolder& pictures_;
    QHash<QString, QList<const ordered_json*>> linked_;  // object id -> its items
    QHash<const ordered_json*, QString> drawn_;
};

// One table of a Sources item: each cell escaped and wrapped in bold, then italic, then underline
// as its cell format says; a row that is no list is one cell; an empty cell a non-breaking space.
// Empty when the item has no rows.
QString source_table_html(const ordered_json& item);
