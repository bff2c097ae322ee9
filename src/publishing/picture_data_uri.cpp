/*
 * Turns pictures, picture files and Base64 text into "data:" addresses, and checks them on the
 * way. Base64 text is either cleaned by checked_base64, to stand in an address, or turned into
 * bytes by decoded_base64; both refuse bad text with an empty result. Files go through the size
 * limit and, where Qt knows the format, a full picture check, and fail by throwing. The type comes
 * from the file's extension where there is one to go by, else from the first bytes.
 */
#include "publishing/picture_data_uri.h"

#include "platform/file_limits.h"
#include "platform/picture_files.h"
#include "platform/renderer_worker.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QObject>

#include <algorithm>
#include <array>
#include <string_view>
#include <stdexcept>

namespace {

// Keys are lower case without the dot, as picture_file_type looks them up.
const QHash<QString, QString> IMAGE_TYPES{
    {"jpg", "image/jpeg"}, {"jpeg", "image/jpeg"}, {"png", "image/png"},
    {"gif", "image/gif"},  {"bmp", "image/bmp"},   {"webp", "image/webp"},
};

// Enough Base64 characters for the longest signature read (6 bytes).
constexpr qsizetype SIGNATURE_CHARACTERS = 16;

// The value of each character of Base64 but its padding, -1 for any other, as a table: pictures
// run to megabytes of them.
constexpr std::array<signed char, 256> BASE64_VALUES = [] {
    // Filled with -1 first, so whatever the alphabet does not set, "=" and white space included,
    // stays refused.
    std::array<signed char, 256> table{};
    table.fill(-1);
    const std::string_view alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
    for (std::size_t value = 0; value < alphabet.size(); ++value)
        table[static_cast<unsigned char>(alphabet[value])] = static_cast<signed char>(value);
    return table;
}();

// The cast matters where char is signed: a byte above 0x7F would otherwise be a negative index.
int base64_value(char c) { return BASE64_VALUES[static_cast<unsigned char>(c)]; }

bool is_base64_character(char c) { return base64_value(c) >= 0; }

bool is_blank(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Pictures Qt reads are checked before the renderer gets them; a format only the renderer reads
// (WebP where Qt has no plug-in for it) is the renderer's to judge.
void check_readable_picture(QByteArray bytes)
{
    // QBuffer wants an array it may change, hence the parameter by value; the copy shares its data
    // with the caller's.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    if (!QImageReader::imageFormat(&buffer).isEmpty())
        check_picture_data(bytes);
}

}  // namespace

QString png_data_uri(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.toBase64());
}

// Falls back to PNG for anything unrecognised, an empty head included, so the answer is no proof
// of a picture.
QString sniffed_picture_type(QByteArrayView head)
{
    if (head.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("image/jpeg");
    if (head.startsWith("GIF87a") || head.startsWith("GIF89a"))
        return QStringLiteral("image/gif");
    // Bytes 4 to 7 hold a length and are skipped. The min keeps a head of 4 to 7 bytes from being
    // sliced past its end; it then leaves an empty view, which does not match.
    if (head.startsWith("RIFF") && head.sliced(std::min<qsizetype>(8, head.size())).startsWith("WEBP"))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/png");
}

QByteArray checked_base64(QByteArrayView text)
{
    // The first pass only counts and refuses; a second one copies, and only when there is white
    // space to leave out.
    qsizetype blanks = 0;
    qsizetype padding = 0;
    for (const char c : text) {
        if (is_blank(c))
            ++blanks;
        else if (c == '=')
            ++padding;
        else if (padding > 0 || !is_base64_character(c))
            return QByteArray();  // a character after the padding, or one Base64 does not use
    }
    // The second test refuses text without any data: "==" has size 2, no blanks and padding 2, and
    // an empty text compares 0 with 0.
    if (padding > 2 || text.size() - blanks == padding)
        return QByteArray();
    if (blanks == 0)
        return text.toByteArray();
    QByteArray data;
    data.reserve(text.size() - blanks);
    for (const char c : text)
        if (!is_blank(c))
            data += c;
    return data;
}

QByteArray decoded_base64(QByteArrayView text)
{
    // Room for every byte the loop can write, as four characters give at most three: 7 characters
    // get 6 bytes and need 5 at most. The surplus is cut off at the end.
    QByteArray data(text.size() / 4 * 3 + 3, Qt::Uninitialized);
    char* out = data.data();
    quint32 bits = 0;
    int bit_count = 0;
    qsizetype characters = 0;  // of data, not padding
    qsizetype padding = 0;
    const qsizetype size = text.size();
    for (qsizetype at = 0; at < size;) {
        // Only between whole groups, when no bits wait from single characters; otherwise the bytes
        // would come out of order.
        if (bit_count == 0 && padding == 0 && at + 4 <= size) {
            // Four characters of data make three bytes at once: nearly all of a picture.
            const int group = base64_value(text[at]) << 18 | base64_value(text[at + 1]) << 12
                              | base64_value(text[at + 2]) << 6 | base64_value(text[at + 3]);
            // A -1 among the four makes the whole value negative, so one test covers them all.
            // "QUJD" gives 16, 20, 9 and 3, joined to 0x414243, the bytes "ABC". A refused group
            // leaves `at` alone and is read character by character below.
            if (group >= 0) {
                *out++ = char(group >> 16);
                *out++ = char(group >> 8);
                *out++ = char(group);
                characters += 4;
                at += 4;
                continue;
            }
        }
        const char c = text[at++];
        const int value = base64_value(c);
        if (value >= 0 && padding == 0) {
            // Older bits are never cleared: they move out at the top, and the cast to char keeps
            // the low eight. Over a group bit_count goes 6, 4, 2, 0, so the fast path takes over
            // again after a line break between groups.
            bits = (bits << 6) | quint32(value);
            bit_count += 6;
            ++characters;
            if (bit_count >= 8) {
                bit_count -= 8;
                *out++ = char(bits >> bit_count);
            }
        } else if (c == '=') {
            // Judged after the loop: "QQ==" has 2 characters and 2 of padding and passes, "QQ"
            // passes without padding, "QQ=" is refused.
            ++padding;
        } else if (!is_blank(c)) {
            return QByteArray();  // a character after the padding, or one Base64 does not use
        }
    }
    // One character alone cannot make a byte; padding only fills the last group.
    if (characters == 0 || characters % 4 == 1 || padding > 2 || (padding > 0 && (characters + padding) % 4 != 0))
        return QByteArray();
    data.truncate(out - data.constData());
    return data;
}

QString checked_base64(QStringView text)
{
    // Refused before the conversion, since toLatin1 has no defined result for characters outside
    // Latin-1.
    for (const QChar c : text)
        if (c.unicode() > 0x7F)
            return QString();
    return QString::fromLatin1(checked_base64(QByteArrayView(text.toLatin1())));
}

QString base64_picture_type(QByteArrayView base64)
{
    // 16 characters decode to 12 bytes, just enough for the WebP test, which reads bytes 8 to 11.
    // White space among them would leave fewer, so the text should be cleaned first.
    const QByteArrayView head = base64.first(std::min(base64.size(), SIGNATURE_CHARACTERS));
    return sniffed_picture_type(QByteArray::fromBase64(head.toByteArray()));
}

QString base64_picture_data_uri(QStringView base64)
{
    // Cleaned before the type is read, so that the first characters are all data.
    const QString data = checked_base64(base64);
    if (data.isEmpty())
        return QString();
    // The data is appended after arg(), which then has only the short prefix to search.
    return QStringLiteral("data:%1;base64,").arg(base64_picture_type(data.toLatin1())) + data;
}

QByteArray read_picture_file_bytes(const QString& path, const QString& what)
{
    if (!QFileInfo(path).isFile())
        throw std::runtime_error(QObject::tr("The file is not there any more.").toStdString());
    return read_file_capped(path, MAX_RENDER_FILE_BYTES, what);
}

QByteArray read_picture_file_checked(const QString& path, const QString& what)
{
    // The bytes checked are the very ones returned; the file is not read a second time.
    const QByteArray bytes = read_picture_file_bytes(path, what);
    check_readable_picture(bytes);
    return bytes;
}

QString picture_file_type(const QString& path, QByteArrayView head)
{
    // "Cover.JPG" is image/jpeg by its extension alone; "cover.dat" starting with "GIF89a" is
    // image/gif by its bytes.
    return IMAGE_TYPES.value(QFileInfo(path).suffix().toLower(), sniffed_picture_type(head));
}

QString picture_file_data_uri(const QString& path, const QString& what)
{
    const QByteArray bytes = read_picture_file_checked(path, what);
    return QStringLiteral("data:%1;base64,").arg(picture_file_type(path, bytes))
           + QString::fromLatin1(bytes.toBase64());
}
