// The pictures a writer put into the text with Insert Image, laid out at publishing time like a
// picture insert of the style: each in a figure of the class "writer-image".
#pragma once

#include "platform/json.h"

#include <QString>

// The body with every picture in a figure laid out by the style's `image` record (all pictures of
// a body share it): a floating figure stands before its paragraph, whose text wraps round it, a
// block figure splits the paragraph, and a picture outside any paragraph is wrapped where it
// stands. The editor's width and height are dropped, so the style alone sizes the picture.
// Insert markers (an attribute holds "torvel-insert"), pictures without a source and pictures
// already in a "writer-image" figure are left as they are.
QString wrap_writer_images_in_figures(const QString& body, const ordered_json& image_record);
