#include "publishing/treatment_pictures.h"

#include "model/asset_folders.h"
#include "model/card_icons.h"
#include "platform/file_limits.h"
#include "platform/picture_files.h"
#include "platform/renderer_worker.h"
#include "publishing/publisher_log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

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

// "png", "jpeg", ... as Qt reads the data's header; empty for data that is no picture.
QByteArray treatment_picture_format(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return QImageReader::imageFormat(&buffer);
}

}  // namespace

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
    : folder_(std::move(folder)), input_(std::move(input))
{
}

QString TreatmentPictureFolder::tag_picture(const QString& tag)
{
    const QImage picture = input_.tag_pictures.value(tag);
    if (picture.isNull())
        return {};
    return _address(QStringLiteral("tag:") + tag, [&picture] { return treatment_png_bytes(picture); });
}

QString TreatmentPictureFolder::card_icon(int number)
{
    const QString path = input_.card_icon_files.value(number);
    if (path.isEmpty())
        return {};
    return _address(QStringLiteral("icon:%1").arg(number),
                    [&path] { return read_file_capped(path, MAX_RENDER_FILE_BYTES, QStringLiteral("The card icon")); });
}

QString TreatmentPictureFolder::source_picture(const ordered_json& item)
{
    QString text = json_string(item, "thumb_b64");
    if (text.isEmpty())
        text = json_string(item, "b64");
    if (text.isEmpty())
        return {};
    // By the item itself: ids of older or damaged files need not be unique.
    return _address(QStringLiteral("source:%1").arg(quintptr(&item)),
                    [&text] { return QByteArray::fromBase64(text.toLatin1()); });
}

QString TreatmentPictureFolder::_address(const QString& key, const std::function<QByteArray()>& bytes)
{
    if (const auto known = addresses_.constFind(key); known != addresses_.cend())
        return *known;
    QString& address = addresses_[key];
    try {
        const QByteArray data = bytes();
        check_picture_data(data);
        // Named by number, never by a tag or a name from the project.
        const QString path = QDir(folder_).filePath(QStringLiteral("picture-%1.%2")
                                                        .arg(addresses_.size())
                                                        .arg(QString::fromLatin1(treatment_picture_format(data))));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
            throw std::runtime_error(file.errorString().toStdString());
        address = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
    } catch (const std::exception& e) {
        qCWarning(lcPublisher).noquote() << "Treatment: a picture is left out:" << key << e.what();
    }
    return address;
}
