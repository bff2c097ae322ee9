/*
 * Keeps profile pictures as Base64 text inside the Sources record and draws them through shape
 * masks. For drawing, an item is looked up by id, decoded whole or as its thumbnail, and passed
 * with its placement to the masking. For storing, the slow reading and scaling is separate from
 * the insertion into the record, so only the latter touches shared data. A placement ties both
 * together: its offsets are in mask pixels and its scale is mask pixels per picture pixel.
 */
#include "atlas/atlas_pictures.h"

#include "model/asset_folders.h"
#include "model/source_items.h"
#include "platform/picture_files.h"

#include <QBuffer>
#include <QDir>
#include <QHash>
#include <QImageReader>
#include <QMutex>

#include <cmath>

namespace {

// A stored picture is never wider: enough for a 140-pixel profile at any zoom the Atlas offers.
constexpr int STORED_PICTURE_WIDTH = 800;
constexpr double ZOOM_STEP = 1.1;

QImage grey_picture()
{
    QImage grey(MASK_SIDE, MASK_SIDE, QImage::Format_ARGB32);
    grey.fill(QColor::fromRgb(MISSING_PICTURE_GREY));
    return grey;
}

// Data that the check refuses and data that does not decode both give a null image, which callers
// test for. `key` chooses between the full picture and the thumbnail.
QImage decoded(const ordered_json& item, const char* key = "b64")
{
    const QByteArray bytes = QByteArray::fromBase64(json_string(item, key).toLatin1());
    try {
        check_picture_data(bytes);
    } catch (const PictureFileError&) {
        return {};
    }
    return QImage::fromData(bytes);
}

// The first match wins if an id occurs twice. The pointer leads into `albums` and holds only until
// the record is changed, for instance by store_prepared_picture().
const ordered_json* find_in(const ordered_json& albums, const QString& folder, const QString& id)
{
    if (const ordered_json* items = source_folder(albums, folder))
        for (const ordered_json& item : *items)
            if (json_string(item, "id") == id)
                return &item;
    return nullptr;
}

std::string picture_png_base64(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toBase64().toStdString();
}

// The mask file at the mask's side, read once per path: a board's first paint may draw dozens of
// tag pictures. A missing file is remembered too.
QImage shape_mask(const QString& path)
{
    // The lock also covers the loading, so a second thread wanting the same mask waits instead of
    // reading the file again. The images handed out share their pixels with the cached ones.
    static QMutex guard;
    const QMutexLocker lock(&guard);
    static QHash<QString, QImage> masks;
    if (const auto found = masks.constFind(path); found != masks.cend())
        return *found;
    QImage mask(path);
    // Expanding makes the shorter side 140: a 200 x 100 mask becomes 280 x 140, and the masked
    // result takes that size.
    if (!mask.isNull())
        mask = mask.scaled(MASK_SIDE, MASK_SIDE, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation)
                   .convertToFormat(QImage::Format_ARGB32);
    return masks[path] = mask;
}

const ordered_json* picture_item(const ordered_json& albums, const std::optional<QString>& picture_id,
                                 const QString& preferred_folder)
{
    if (!picture_id || picture_id->isEmpty())
        return nullptr;
    const ordered_json* item = find_in(albums, preferred_folder, *picture_id);
    return item ? item : source_item_by_id(albums, *picture_id);
}

// The width its header gives, or 0.
int header_width(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    QImageReader reader(&buffer);
    // An unreadable header gives an invalid size with width -1, which becomes 0 here.
    return std::max(0, reader.size().width());
}

// The width of the item's stored picture, read from its header without decoding it. The Atlas
// stores PNG, whose header is in its first bytes: the rest of a large picture is decoded only for
// a picture that came from elsewhere.
int stored_width(const ordered_json& item)
{
    constexpr std::size_t HEADER_TEXT = 256;  // Base64 of the PNG signature and header chunk, and more
    const auto found = item.find("b64");
    if (found == item.end() || !found->is_string())
        return 0;
    const std::string& text = found->get_ref<const std::string&>();
    // The raw text is wrapped without a copy; the decoded bytes are a new array. 256 characters
    // are whole groups of four and give 192 bytes, while a PNG's signature and header chunk need
    // 33.
    const auto base64 = [&text](std::size_t length) {
        return QByteArray::fromBase64(QByteArray::fromRawData(text.data(), qsizetype(std::min(length, text.size()))));
    };
    if (const int width = header_width(base64(HEADER_TEXT)))
        return width;
    return header_width(base64(text.size()));
}

}  // namespace

// Works backwards from each mask pixel to the picture pixel under it, so enlarging leaves no
// holes. With offset 10 and scale 0.5, column 60 reads picture column (60 - 10) / 0.5 = 100.
QImage apply_mask_advanced(const QImage& picture, const QImage& mask, QPointF offset, double scale)
{
    QImage result(mask.size(), QImage::Format_ARGB32);
    result.fill(Qt::transparent);
    // Written as a negation so that a scale that is not a number is turned away along with zero
    // and negative ones, before the divisions below.
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0 || !(scale > 0))
        return result;
    // Both images are read as rows of QRgb, which needs this 32-bit format. Its colours are not
    // premultiplied, so only the alpha has to change.
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage alpha = mask.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < alpha.height(); ++y) {
        const auto* mask_row = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        auto* out_row = reinterpret_cast<QRgb*>(result.scanLine(y));
        const double sy = (y - offset.y()) / scale;
        // Tested before the conversion to int, which would round -0.5 to row 0 and smear the
        // picture's edge.
        if (sy < 0 || sy >= source.height())
            continue;
        const auto* source_row = reinterpret_cast<const QRgb*>(source.constScanLine(int(sy)));
        for (int x = 0; x < alpha.width(); ++x) {
            const int mask_alpha = qAlpha(mask_row[x]);
            const double sx = (x - offset.x()) / scale;
            if (mask_alpha == 0 || sx < 0 || sx >= source.width())
                continue;
            const QRgb pixel = source_row[int(sx)];
            // Two half-transparent values of 128 give 128 * 128 / 255, cut to 64.
            out_row[x] = qRgba(qRed(pixel), qGreen(pixel), qBlue(pixel), int(qAlpha(pixel) * mask_alpha / 255.0));
        }
    }
    return result;
}

QImage source_picture(const ordered_json& albums, const std::optional<QString>& picture_id,
                      const QString& preferred_folder)
{
    const ordered_json* item = picture_item(albums, picture_id, preferred_folder);
    const QImage picture = item ? decoded(*item) : QImage();
    return picture.isNull() ? grey_picture() : picture;
}

QImage source_picture_at(const ordered_json& albums, const std::optional<QString>& picture_id,
                         const QString& preferred_folder, int size, PicturePlacement& placement)
{
    const ordered_json* item = picture_item(albums, picture_id, preferred_folder);
    if (item && size < MASK_SIDE) {
        const QImage thumbnail = decoded(*item, "thumb_b64");
        if (const int full = stored_width(*item); !thumbnail.isNull() && full > 0) {
            // Keeps the drawn size the same: a picture 800 wide at scale 0.175 covers 140 pixels,
            // and so does its 100-wide thumbnail at 0.175 * 800 / 100 = 1.4. Offsets are in mask
            // pixels and stay. The new scale fits only the returned thumbnail, so it must not be
            // stored or passed in again.
            placement.scale = placement.effective_scale() * full / thumbnail.width();
            return thumbnail;
        }
    }
    return source_picture(albums, picture_id, preferred_folder);
}

QImage render_masked(const QImage& picture, int shape, const PicturePlacement& placement, int size)
{
    const QImage mask = shape_mask(QDir(_resource_dir()).filePath(QStringLiteral("masks/%1.png").arg(shape)));
    QImage result;
    if (!mask.isNull()) {
        result =
            apply_mask_advanced(picture, mask, {placement.offset_x, placement.offset_y}, placement.effective_scale());
    } else {
        result = picture;
    }
    // The aspect ratio is kept, so without a mask an 800 x 400 picture asked for at 70 comes out
    // as 70 x 35.
    return result.size() == QSize(size, size)
               ? result
               : result.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

PreparedPicture prepare_profile_picture(const QString& path)
{
    const QImage picture = read_picture_file(path, STORED_PICTURE_WIDTH);
    if (picture.isNull())
        throw PictureFileError("no picture");
    // The size is that of the stored picture after the width limit, not of the file, because
    // placements count stored pixels.
    return {picture.size(), picture_png_base64(picture),
            picture_png_base64(picture.scaled(SOURCE_THUMB_SIDE, SOURCE_THUMB_SIDE, Qt::KeepAspectRatio))};
}

PicturePlacement initial_placement(QSize picture)
{
    const int shorter = std::min(picture.width(), picture.height());
    // An 800 x 600 picture gets 140 / 600, about 0.233: its height fills the mask and the excess
    // width is cut off at the right. An empty size gets scale 1.
    return {shorter > 0 ? double(MASK_SIDE) / shorter : 1.0, 0.0, 0.0};
}

PicturePlacement zoomed_about_centre(const PicturePlacement& placement, int steps)
{
    constexpr double CENTRE = MASK_SIDE / 2.0;
    const double old_scale = placement.effective_scale();
    const double new_scale = old_scale * std::pow(ZOOM_STEP, steps);
    // The picture point under the centre is found at the old scale, then the offsets are set to
    // bring it back there. From scale 1 and offset 0, one step in keeps point 70 with scale 1.1
    // and offset 70 - 77 = -7.
    const double point_x = (CENTRE - placement.offset_x) / old_scale;
    const double point_y = (CENTRE - placement.offset_y) / old_scale;
    return {new_scale, CENTRE - point_x * new_scale, CENTRE - point_y * new_scale};
}

QString picture_folder_name(const QString& plural)
{
    QString name;
    for (const QChar c : plural)
        name.append(c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control
                        ? QLatin1Char('_')
                        : c);
    // Trimmed after the replacement, so a name of spaces alone ends up empty and takes the
    // fallback.
    name = name.trimmed();
    return name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
               ? QStringLiteral("Atlas pictures")
               : name;
}

QString store_prepared_picture(ordered_json& albums, const QString& folder, const QString& name,
                               const PreparedPicture& picture)
{
    ordered_json item = new_source_item(QString::fromLatin1(SOURCE_IMAGE), picture_folder_name(name));
    item["b64"] = picture.b64;
    item["thumb_b64"] = picture.thumb_b64;
    // Read before the item is moved into the array, which leaves it without its contents.
    const QString id = json_string(item, "id");
    ordered_json& items = albums[folder.toStdString()];
    // A folder not there before has just been created as null by the lookup; this turns it into a
    // list.
    if (!items.is_array())
        items = ordered_json::array();
    items.push_back(std::move(item));
    return id;
}

bool store_profile_picture(ordered_json& albums, const QString& plural, const QString& name, const QString& path,
                           std::optional<QString>& picture_id, PicturePlacement& placement)
{
    PreparedPicture picture;
    try {
        // Reading comes before any write, so a failure leaves the record, the id and the placement
        // as they were.
        picture = prepare_profile_picture(path);
    } catch (const PictureFileError&) {
        return false;
    }
    picture_id = store_prepared_picture(albums, picture_folder_name(plural), name, picture);
    placement = initial_placement(picture.size);
    return true;
}
