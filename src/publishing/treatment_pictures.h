// The pictures of one treatment: tag pictures drawn on the GUI thread, the card icons and the
// Sources pictures, each written once into a folder of the document's own, so that a picture the
// document shows on every page is held once. The renderer is let into that folder for this one
// render and reads nothing else of the user's (see PdfOptions::file_folders).
#pragma once

#include "platform/json.h"
#include "publishing/run_pictures.h"

#include <QHash>
#include <QImage>
#include <QString>

// What the GUI thread hands over: the tags' pictures, drawn through the Atlas, and the card icon
// files by number.
struct TreatmentPictureInput {
    QHash<QString, QImage> tag_pictures;
    QHash<int, QString> card_icon_files;
};

// The card icons 1 to 9 that exist: from `resource_dir` when given and it holds the picture, else
// from the asset tree (the user's copy first). Reads the folder settings: GUI thread.
QHash<int, QString> find_card_icon_files(const QString& resource_dir = {});

// Writes the treatment's pictures on request among the run's pictures and answers with their file
// addresses; an empty address for anything without a readable picture. One per document build, on
// any one thread; the files are complete once it is gone.
class TreatmentPictureFolder {
public:
    // `folder` exists and is the document's alone.
    TreatmentPictureFolder(QString folder, TreatmentPictureInput input);

    QString tag_picture(const QString& tag);
    QString card_icon(int number);
    // The item's thumbnail (`thumb_b64`), else its picture (`b64`).
    QString source_picture(const ordered_json& item);

private:
    RunPictures pictures_;
    TreatmentPictureInput input_;
};
