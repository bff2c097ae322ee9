// Pictures a writer took from anywhere on disk, handed to the renderer among the run's pictures.
// The renderer reads files only from the program's folders (the fence stays): a picture from
// elsewhere would be refused and silently missing from the book.
#pragma once

#include <QString>
#include <QStringList>

class RunPictures;

struct AttachedPictures {
    QString html;
    QStringList problems;  // each picture left out and why, in a writer's words
};

// Every picture element whose source is a file on this machine (a "file:" address or an absolute
// path) gets the address of that file among the run's pictures, each file read once. A picture
// that cannot be read (gone, too large, damaged) is left out and named in `problems`. Other
// sources stay.
AttachedPictures attach_picture_files(const QString& html, RunPictures& pictures);
