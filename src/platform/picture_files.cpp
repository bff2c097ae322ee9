/*
 * Opens pictures in steps that get dearer: the header is judged first, then the encoded bytes are
 * walked to their format's end, and only then are pixels decoded. read_picture_file takes all the
 * steps on a file, while check_picture_data runs the size and completeness checks on bytes the
 * caller holds and decodes nothing. The walkers, one for each format that picture_data_complete
 * knows, keep an offset from the start of the data and test it against the size before reading
 * there. A refusal leaves as a PictureFileError, whose message picture_refusal_text puts after the
 * file's name.
 */
#include "platform/picture_files.h"

#include "platform/file_limits.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Plain char may be signed, so without the cast 0xFF would not compare equal to 0xFF. No bounds
// are tested here or in the readers below; callers do that first.
uint byte_at(QByteArrayView data, qsizetype at) { return uchar(data[at]); }

// Widened to 64 bits, so that a length near 4 GB stays positive and can be added to an offset: 00
// 00 01 02 gives 258.
qint64 big_endian_32(QByteArrayView data, qsizetype at)
{
    return qint64(byte_at(data, at)) << 24 | byte_at(data, at + 1) << 16 | byte_at(data, at + 2) << 8
           | byte_at(data, at + 3);
}

qint64 little_endian_16(QByteArrayView data, qsizetype at) { return byte_at(data, at) | byte_at(data, at + 1) << 8; }

// Yields 0 to 4294967295; a field that may be negative needs a cast to qint32 by the caller, as
// bmp_complete does.
qint64 little_endian_32(QByteArrayView data, qsizetype at)
{
    return little_endian_16(data, at) | little_endian_16(data, at + 2) << 16;
}

// Where the next JPEG marker starts at or after `from`: a 0xFF followed by a code that is not a
// stuffed zero, a restart marker or another fill byte. data.size() when none follows.
qsizetype next_jpeg_marker(QByteArrayView data, qsizetype from)
{
    for (qsizetype at = from; at + 1 < data.size(); ++at) {
        // The last byte is left out of the search, since a marker needs a code after its 0xFF; at
        // + 1 is therefore in range below.
        const void* found = std::memchr(data.data() + at, 0xFF, size_t(data.size() - at - 1));
        if (!found)
            break;
        at = static_cast<const char*>(found) - data.data();
        const uint code = byte_at(data, at + 1);
        // With FF FF D9 the first FF is passed over as a fill byte, and the second is returned
        // with its code D9.
        if (code != 0x00 && code != 0xFF && (code < 0xD0 || code > 0xD7))
            return at;
    }
    return data.size();
}

// Segments are skipped by their lengths, so a thumbnail's own end marker inside one is never taken
// for the picture's; entropy-coded data and stray bytes are passed over to the next marker.
bool jpeg_complete(QByteArrayView data)
{
    constexpr uint END_OF_IMAGE = 0xD9;
    if (!data.startsWith("\xFF\xD8"))
        return false;
    qsizetype at = 2;
    while (true) {
        at = next_jpeg_marker(data, at);
        if (at >= data.size())
            return false;
        const uint code = byte_at(data, at + 1);
        if (code == END_OF_IMAGE)
            return true;
        if (code == 0x01 || code == 0xD8) {  // markers without a length
            at += 2;
            continue;
        }
        if (at + 4 > data.size())
            return false;
        // The length counts its own two bytes but not the marker's: FF E0 00 10 moves on by 2 + 16
        // = 18. After a start-of-scan header this lands in the entropy-coded data, which
        // next_jpeg_marker searches. A length past the end makes that search return data.size(),
        // so the picture counts as incomplete.
        at += 2 + (byte_at(data, at + 2) << 8 | byte_at(data, at + 3));
    }
}

// Hops from chunk to chunk by their lengths, starting after the 8-byte signature. Checksums are
// not compared; only the reach of the data counts.
bool png_complete(QByteArrayView data)
{
    if (!data.startsWith("\x89PNG\r\n\x1A\n"))
        return false;
    qsizetype at = 8;
    while (at + 8 <= data.size()) {
        const QByteArrayView type = data.sliced(at + 4, 4);
        // The 12 bytes are length, type and CRC at 4 each, so a header chunk of 13 bytes moves
        // from 8 to 33. The type was taken before this step because the offset then points at the
        // next chunk.
        at += 12 + big_endian_32(data, at);  // length, type, the data, CRC
        if (at > data.size())
            return false;
        if (type == "IEND")
            return true;
    }
    return false;
}

// A run of GIF sub-blocks, each led by its length, ended by an empty one. Where it ends, or -1.
qsizetype after_gif_sub_blocks(QByteArrayView data, qsizetype at)
{
    // For 03 a b c 00 the offset goes from 0 to 4 and then to 5, which is returned. A block
    // reaching past the data ends the loop instead, and gives -1.
    while (at < data.size()) {
        const qsizetype length = byte_at(data, at);
        at += 1 + length;
        if (length == 0)
            return at;
    }
    return -1;
}

// The high bit says whether a table follows, the low three bits its size as a power of two, at
// three bytes a colour: 0x80 gives 3 << 1 = 6 bytes, 0xF7 gives 3 << 8 = 768.
qsizetype gif_colour_table_bytes(uint flags) { return (flags & 0x80) ? 3 << ((flags & 0x07) + 1) : 0; }

bool gif_complete(QByteArrayView data)
{
    constexpr char EXTENSION = 0x21, IMAGE = 0x2C, TRAILER = 0x3B;
    constexpr qsizetype SCREEN_DESCRIPTOR_END = 13, IMAGE_DESCRIPTOR_BYTES = 10;
    if (data.size() < SCREEN_DESCRIPTOR_END || !data.startsWith("GIF"))
        return false;
    qsizetype at = SCREEN_DESCRIPTOR_END + gif_colour_table_bytes(byte_at(data, 10));
    // The -1 of after_gif_sub_blocks ends the loop too, as does data that stops between blocks
    // without a trailer.
    while (at >= 0 && at < data.size()) {
        switch (data[at]) {
        case TRAILER:
            return true;
        case EXTENSION:
            // Two bytes are skipped, the 0x21 and the extension's label, to reach the first
            // sub-block.
            at = after_gif_sub_blocks(data, at + 2);
            break;
        case IMAGE:
            if (at + IMAGE_DESCRIPTOR_BYTES > data.size())
                return false;
            // The flags are the descriptor's last byte, so both offsets here are taken from the
            // old position.
            at += IMAGE_DESCRIPTOR_BYTES + gif_colour_table_bytes(byte_at(data, at + 9));
            at = after_gif_sub_blocks(data, at + 1);  // after the LZW code size
            break;
        default:
            return false;
        }
    }
    return false;
}

// Uncompressed rows have a size the header fixes; run-length data says its own size, when it does.
bool bmp_complete(QByteArrayView data)
{
    constexpr qsizetype CORE_HEADER_END = 26, INFO_HEADER_END = 38;
    constexpr qint64 RGB = 0, RLE8 = 1, RLE4 = 2, BITFIELDS = 3, ALPHA_BITFIELDS = 6;
    if (data.size() < CORE_HEADER_END || !data.startsWith("BM"))
        return false;
    const qint64 pixels_at = little_endian_32(data, 10);
    // The header's own size tells the two layouts apart: 12 means the short one, with 16-bit sides
    // and no compression field.
    const bool core_header = little_endian_32(data, 14) == 12;
    if (!core_header && data.size() < INFO_HEADER_END)
        return false;
    // The longer header has signed sides, and a negative height means rows stored from the top
    // down; hence qint32 here and std::abs below.
    const qint64 width = core_header ? little_endian_16(data, 18) : qint32(little_endian_32(data, 18));
    const qint64 height = core_header ? little_endian_16(data, 20) : qint32(little_endian_32(data, 22));
    const qint64 bits = little_endian_16(data, core_header ? 24 : 28);
    const qint64 compression = core_header ? RGB : little_endian_32(data, 30);
    qint64 pixel_bytes = 0;
    if (compression == RGB || compression == BITFIELDS || compression == ALPHA_BITFIELDS)
        pixel_bytes = (std::abs(width) * bits + 31) / 32 * 4 * std::abs(height);
    else if (compression == RLE8 || compression == RLE4)
        pixel_bytes = little_endian_32(data, 34);
    return pixels_at + pixel_bytes <= data.size();
}

// Whether encoded picture data runs to its format's end. Bytes after the end are allowed (cameras
// append previews and clips); formats without a check here count as complete, their decoders
// report their own damage.
bool picture_data_complete(QByteArrayView data, QByteArrayView format)
{
    if (format == "jpeg" || format == "jpg")
        return jpeg_complete(data);
    if (format == "png")
        return png_complete(data);
    if (format == "gif")
        return gif_complete(data);
    if (format == "bmp")
        return bmp_complete(data);
    return true;
}

// Walks the bytes directly, not through the reader, so they must be the same ones the reader was
// opened on.
void refuse_incomplete(QImageReader& reader, QByteArrayView bytes)
{
    if (!picture_data_complete(bytes, reader.format()))
        throw PictureFileError("The picture is damaged: its data ends before the picture does");
}

// Qt refuses to allocate more than its limit for one picture and then calls the picture unreadable;
// said beforehand, the writer learns the reason.
void refuse_what_qt_would_not_hold(QImageReader& reader, QSize size)
{
    constexpr int MEGABYTE_SHIFT = 20;  // the unit of Qt's limit
    const qint64 limit = qint64(QImageReader::allocationLimit()) << MEGABYTE_SHIFT;
    // A decoder that scales while decoding needs room only for the small picture; any other holds
    // the full size first.
    const QSize decoded = reader.scaledSize().isValid() && reader.supportsOption(QImageIOHandler::ScaledSize)
                              ? reader.scaledSize()
                              : size;
    // When the reader cannot name its pixel format before decoding, four bytes a pixel are
    // assumed.
    const int bits = reader.imageFormat() == QImage::Format_Invalid
                         ? 32
                         : QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel();
    const qint64 needed = qint64(decoded.width()) * decoded.height() * bits / 8;
    // A limit of 0 means Qt sets none. With a limit of 256, or 268435456 bytes, 8000 x 8000 pixels
    // at 32 bits need 256000000 and pass.
    if (limit > 0 && needed > limit)
        throw PictureFileError(QStringLiteral("The picture is %1 x %2 pixels; opened whole it would take %3 of "
                                              "memory, more than the %4 a picture may take")
                                   .arg(size.width())
                                   .arg(size.height())
                                   .arg(size_in_words(needed), size_in_words(limit))
                                   .toStdString());
}

}  // namespace

QSize checked_picture_size(QImageReader& reader)
{
    const QSize size = reader.size();
    if (!size.isValid())
        throw PictureFileError(
            QStringLiteral("The file is no picture that can be read (%1)").arg(reader.errorString()).toStdString());
    const QString declared = QStringLiteral("The picture is %1 x %2 pixels").arg(size.width()).arg(size.height());
    if (std::max(size.width(), size.height()) > MAX_PICTURE_SIDE)
        throw PictureFileError(QStringLiteral("%1, longer than the %2 pixels a side may measure")
                                   .arg(declared)
                                   .arg(MAX_PICTURE_SIDE)
                                   .toStdString());
    // Sides within the limit can still make too many pixels: 30000 x 2134 is 64020000.
    if (qint64(size.width()) * size.height() > MAX_PICTURE_PIXELS)
        throw PictureFileError(QStringLiteral("%1, more than the %2 megapixels a picture may have")
                                   .arg(declared)
                                   .arg(MAX_PICTURE_PIXELS / 1'000'000)
                                   .toStdString());
    return size;
}

QString picture_refusal_text(const QString& path, const PictureFileError& error)
{
    // The messages were made with toStdString, which writes UTF-8, so they are read back as UTF-8.
    return QStringLiteral("%1: %2").arg(QFileInfo(path).fileName(), QString::fromUtf8(error.what()));
}

void check_picture_data(QByteArrayView bytes)
{
    // Wraps the caller's bytes without copying them; they need to stay in place only until this
    // call returns.
    QByteArray data = QByteArray::fromRawData(bytes.data(), bytes.size());
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    checked_picture_size(reader);
    refuse_incomplete(reader, bytes);
}

QImage read_picture_file(const QString& path, int max_width)
{
    QByteArray bytes;
    try {
        bytes = read_file_capped(path, MAX_PICTURE_FILE_BYTES, QStringLiteral("The picture file"));
    } catch (const std::runtime_error& error) {
        // Rethrown as the one type that callers of this function are told to catch, with the
        // message kept.
        throw PictureFileError(error.what());
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = checked_picture_size(reader);
    // Height follows width: 4000 x 3000 at a max_width of 800 becomes 800 x 600. A very flat
    // picture, 10000 x 3, would round down to 0 rows, so at least one is kept.
    if (max_width > 0 && size.width() > max_width)
        reader.setScaledSize(QSize(max_width, std::max(1, int(qint64(size.height()) * max_width / size.width()))));
    // Has to come after setScaledSize, because it reads the scaled size back from the reader.
    refuse_what_qt_would_not_hold(reader, size);
    refuse_incomplete(reader, bytes);
    const QImage picture = reader.read();
    if (picture.isNull())
        throw PictureFileError(
            QStringLiteral("The picture is damaged or cannot be decoded (%1)").arg(reader.errorString()).toStdString());
    return picture;
}

// Encodes in memory, with no temporary file. A null image cannot be saved, which leaves the result
// empty.
std::string png_base64(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64().toStdString();
}
