// Pictures inside the RTF of a Scrivener package: which bytes may be embedded, the natural size
// their header declares, and the RTF picture group that shows them.
#pragma once

#include "interchange/scriv_blocks.h"

#include <QSize>

namespace scriv {

// Pictures wider than this are shown at this width, their height in proportion.
inline constexpr int MAX_PICTURE_DISPLAY_WIDTH = 480;
inline constexpr int TWIPS_PER_PIXEL = 15;

enum class PictureKind { Unknown, Png, Jpeg, Gif };

// What the bytes' signature says they are.
PictureKind picture_kind(const QByteArray& bytes);
// The width and height the header declares (PNG, GIF, JPEG); 0 x 0 when unknown.
QSize natural_picture_size(const QByteArray& bytes);
// A picture to embed: PNG and JPEG bytes as they are, any other picture Qt can read re-encoded as
// PNG; nothing for bytes that are no picture.
std::optional<Picture> embeddable_picture(const QByteArray& bytes);
// The size the picture shows at: the wanted size, completed from the natural aspect ratio, and no
// wider than MAX_PICTURE_DISPLAY_WIDTH.
QSize picture_display_size(const Picture& picture, QSize natural);
// "{\pict\pngblip…}" with the size words and the data in lines of 128 hexadecimal digits.
QString picture_rtf(const Picture& picture);

}  // namespace scriv
