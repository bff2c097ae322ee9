/*
 * Recognises pictures by their first bytes and writes them as RTF picture groups.
 * embeddable_picture decides what goes in: PNG and JPEG bytes unchanged, other readable pictures
 * re-encoded as PNG. picture_rtf then takes the natural size from the header, lets
 * picture_display_size settle the shown size, and writes both ahead of the hexadecimal data. No
 * state is kept between calls.
 */
#include "interchange/scriv_picture.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace scriv {
namespace {

constexpr int HEX_LINE_LENGTH = 128;

// The caller must check that `width` bytes exist from `at` on. The cast to quint8 keeps bytes from
// 0x80 up from being sign-extended: 01 E0 gives 480.
quint32 big_endian(const QByteArray& bytes, qsizetype at, int width)
{
    quint32 value = 0;
    for (int k = 0; k < width; ++k)
        value = (value << 8) | quint8(bytes.at(at + k));
    return value;
}

quint32 little_endian16(const QByteArray& bytes, qsizetype at)
{
    return quint32(quint8(bytes.at(at))) | (quint32(quint8(bytes.at(at + 1))) << 8);
}

bool is_start_of_frame(quint8 marker)
{
    // C4, C8 and CC lie in the same range but do not start a frame, so no size follows them.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

QSize jpeg_size(const QByteArray& bytes)
{
    qsizetype at = 2;
    // The bound covers the marker and the two length bytes read in one round.
    while (at + 3 < bytes.size()) {
        if (quint8(bytes.at(at)) != 0xFF) {
            ++at;
            continue;
        }
        const quint8 marker = quint8(bytes.at(at + 1));
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if ((marker >= 0xD0 && marker <= 0xD9) || marker == 0x01) {  // markers without a segment
            at += 2;
            continue;
        }
        if (is_start_of_frame(marker)) {
            if (at + 8 >= bytes.size())
                return {};
            // The height is stored before the width, after the length and one precision byte.
            return QSize(int(big_endian(bytes, at + 7, 2)), int(big_endian(bytes, at + 5, 2)));
        }
        // The length counts its own two bytes but not the marker's: a length of 16 moves on by 18.
        at += 2 + big_endian(bytes, at + 2, 2);
    }
    return {};
}

// A side scaled below half a pixel stays 1, since 0 would read as unset.
int at_least_one(double value) { return std::max(1, int(std::lround(value))); }

}  // namespace

PictureKind picture_kind(const QByteArray& bytes)
{
    if (bytes.startsWith("\x89PNG\r\n\x1a\n"))
        return PictureKind::Png;
    if (bytes.startsWith("\xFF\xD8"))
        return PictureKind::Jpeg;
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return PictureKind::Gif;
    return PictureKind::Unknown;
}

QSize natural_picture_size(const QByteArray& bytes)
{
    switch (picture_kind(bytes)) {
    case PictureKind::Png:
        // The header chunk comes first: its width and height follow its length and name.
        return bytes.size() >= 24 ? QSize(int(big_endian(bytes, 16, 4)), int(big_endian(bytes, 20, 4))) : QSize();
    case PictureKind::Gif:
        return bytes.size() >= 10 ? QSize(int(little_endian16(bytes, 6)), int(little_endian16(bytes, 8))) : QSize();
    case PictureKind::Jpeg:
        return jpeg_size(bytes);
    case PictureKind::Unknown:
        break;
    }
    return {};
}

std::optional<Picture> embeddable_picture(const QByteArray& bytes)
{
    switch (picture_kind(bytes)) {
    case PictureKind::Png:
        // Zero width and height mean no wanted size, so picture_display_size falls back to the
        // natural one.
        return Picture{bytes, 0, 0, QStringLiteral("pngblip")};
    case PictureKind::Jpeg:
        return Picture{bytes, 0, 0, QStringLiteral("jpegblip")};
    default:
        break;
    }
    const QImage image = QImage::fromData(bytes);
    if (bytes.isEmpty() || image.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return std::nullopt;
    return Picture{png, 0, 0, QStringLiteral("pngblip")};
}

// A wanted width of 300 for a 600 x 400 picture gives a height of 200, and 960 x 600 shrinks to
// 480 x 300. When the natural size is unknown, a single missing side stays unset.
QSize picture_display_size(const Picture& picture, QSize natural)
{
    double w = picture.w;
    double h = picture.h;
    const bool known = natural.width() > 0 && natural.height() > 0;
    if (w <= 0 && h <= 0) {
        w = natural.width();
        h = natural.height();
    } else if (w <= 0 && known) {
        w = at_least_one(h * natural.width() / natural.height());
    } else if (h <= 0 && known) {
        h = at_least_one(w * natural.height() / natural.width());
    }
    if (w > MAX_PICTURE_DISPLAY_WIDTH) {
        // The height is scaled first because it needs the width from before the cap.
        h = h > 0 ? at_least_one(h * MAX_PICTURE_DISPLAY_WIDTH / w) : h;
        w = MAX_PICTURE_DISPLAY_WIDTH;
    }
    return QSize(int(w), int(h));
}

QString picture_rtf(const Picture& picture)
{
    const QSize natural = natural_picture_size(picture.bytes);
    const QSize shown = picture_display_size(picture, natural);
    QString out = QStringLiteral("{\\pict\\") + picture.blip;
    const auto word = [&out](const char* name, int value) {
        // An unknown natural size is the default QSize, -1 by -1, and this test keeps such values
        // out of the RTF.
        if (value > 0)
            out += u'\\' + QLatin1String(name) + QString::number(value);
    };
    word("picw", natural.width());
    word("pich", natural.height());
    word("picwgoal", shown.width() * TWIPS_PER_PIXEL);
    word("pichgoal", shown.height() * TWIPS_PER_PIXEL);
    // Ends the last control word; without it the first hexadecimal digits would be read as part of
    // its number.
    out += u'\n';
    const QByteArray hex = picture.bytes.toHex();
    for (qsizetype at = 0; at < hex.size(); at += HEX_LINE_LENGTH)
        out += QLatin1String(hex.mid(at, HEX_LINE_LENGTH)) + u'\n';
    if (hex.isEmpty())
        out += u'\n';
    return out + u'}';
}

}  // namespace scriv
