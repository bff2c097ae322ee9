// Pictures a writer took from anywhere on disk, handed to the renderer among the run's pictures.
// The renderer reads files only from the program's folders and the run's own (the fence stays): a
// picture from elsewhere would be refused and silently missing from the book.
#pragma once

#include <QString>

class RunPictures;

// Every picture element whose source is a file on this machine (a "file:" address or an absolute
// path) gets the address of that file among the run's pictures, each file read once. A picture
// that cannot be read (gone, too large, damaged) is left out with its element, and told in the
// run's problems. Other sources, and the run's own pictures, stay.
QString attach_picture_files(const QString& html, RunPictures& pictures);
