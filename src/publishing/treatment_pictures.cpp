/*
 * Supplies the document's pictures from three sources: tag pictures drawn beforehand, card icon
 * files, and pictures stored as base64 in the project. Each request builds a key and passes it to
 * `pictures_` with the data or a way to get it; a request with nothing to show returns an empty
 * address.
 */
#include "publishing/treatment_pictures.h"

#include "model/asset_folders.h"
#include "model/card_icons.h"
#include "platform/file_limits.h"
#include "platform/renderer_worker.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QObject>

namespace {

// The quickest compression that still packs: the file lives for one render, and the renderer
// compresses the picture again for the PDF.
constexpr int TREATMENT_PNG_QUALITY = 80;

QByteArray treatment_png_bytes(const QImage& image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG", TREATMENT_PNG_QUALITY);
    return png;
}

}  // namespace

// A file in the given resource folder wins over the one resolve_asset finds. A number without a
// file gets no entry, so card_icon returns an empty address for it.
QHash<int, QString> find_card_icon_files(const QString& resource_dir)
{
    QHash<int, QString> files;
    for (int number = 1; number <= CARD_ICON_COUNT; ++number) {
        const QString relative = QStringLiteral("card_icons/%1.png").arg(number);
        const QString shipped = resource_dir.isEmpty() ? QString() : QDir(resource_dir).filePath(relative);
        const QString path = !shipped.isEmpty() && QFileInfo(shipped).isFile() ? shipped : resolve_asset(relative);
        if (QFileInfo(path).isFile())
            files.insert(number, path);
    }
    return files;
}

TreatmentPictureFolder::TreatmentPictureFolder(QString folder, TreatmentPictureInput input)
    : pictures_(std::move(folder)), input_(std::move(input))
{
}

QString TreatmentPictureFolder::tag_picture(const QString& tag)
{
    const QImage picture = input_.tag_pictures.value(tag);
    if (picture.isNull())
        return {};
    // The prefix keeps the kinds apart: a tag named "3" and icon 3 get different keys. The lambda
    // refers to a local image, so it may run only during this call.
    return pictures_.address(
        QStringLiteral("tag:") + tag, [&picture] { return treatment_png_bytes(picture); },
        QObject::tr("the picture of the tag \"%1\"").arg(tag));
}

QString TreatmentPictureFolder::card_icon(int number)
{
    const QString path = input_.card_icon_files.value(number);
    if (path.isEmpty())
        return {};
    return pictures_.address(
        QStringLiteral("icon:%1").arg(number),
        [&path] { return read_file_capped(path, MAX_RENDER_FILE_BYTES, QStringLiteral("The card icon")); }, path);
}

QString TreatmentPictureFolder::source_picture(const ordered_json& item)
{
    // The thumbnail is preferred, and the full picture is used only when there is none.
    QString text = json_string(item, "thumb_b64");
    if (text.isEmpty())
        text = json_string(item, "b64");
    if (text.isEmpty())
        return {};
    // By the item itself: ids of older or damaged files need not be unique.
    return pictures_.address_of_base64(QStringLiteral("source:%1").arg(quintptr(&item)), text.toLatin1(),
                                       json_string(item, "name"));
}
