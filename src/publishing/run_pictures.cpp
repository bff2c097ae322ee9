#include "publishing/run_pictures.h"

#include "platform/picture_files.h"
#include "platform/renderer_worker.h"
#include "publishing/picture_data_uri.h"
#include "publishing/publisher_log.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QObject>
#include <QTemporaryDir>
#include <QUrl>
#include <QtConcurrentRun>

#include <stdexcept>

namespace {

const QString WEBP_TYPE = QStringLiteral("image/webp");

// The ending of a picture's file name ("png", "jpeg", ...), which tells the renderer its type,
// once the picture has passed the picture checks. WebP is the renderer's to judge where Qt has no
// plug-in for it; anything else Qt cannot read is no picture. Throws with the reason.
QString checked_picture_suffix(const QByteArray& data)
{
    if (data.size() > MAX_RENDER_FILE_BYTES)
        throw std::runtime_error(QObject::tr("The picture is larger than the PDF engine takes.").toStdString());
    QByteArray bytes = QByteArray::fromRawData(data.constData(), data.size());
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer);
    if (format.isEmpty() && sniffed_picture_type(data) == WEBP_TYPE)
        return QStringLiteral("webp");
    check_picture_data(data);
    return QString::fromLatin1(format);
}

}  // namespace

RunPictures::RunPictures() = default;

RunPictures::RunPictures(QString folder) : folder_(std::move(folder)) {}

RunPictures::~RunPictures() { _finish_writes(); }

QString RunPictures::address(const QString& key, const std::function<QByteArray()>& bytes, const QString& label)
{
    if (const auto known = addresses_.constFind(key); known != addresses_.cend())
        return *known;
    QString& address = addresses_[key];
    try {
        address = _write(bytes(), label);
        labels_.insert(address, label);
    } catch (const std::exception& e) {
        _add_problem(label, QString::fromUtf8(e.what()));
    }
    return address;
}

const QStringList& RunPictures::problems()
{
    _finish_writes();
    return problems_;
}

void RunPictures::_finish_writes()
{
    for (PendingWrite& write : writes_)
        if (const QString error = write.error.result(); !error.isEmpty())
            _add_problem(write.label, error);
    writes_.clear();
}

void RunPictures::_add_problem(const QString& label, const QString& reason)
{
    qCWarning(lcPublisher).noquote() << "Picture left out:" << label << reason;
    problems_.append(QObject::tr("A picture could not be read, so it is missing from the PDF:") + u'\n' + label
                     + u'\n' + reason);
}

QString RunPictures::address_of_base64(const QString& key, QByteArrayView base64, const QString& item_name)
{
    return address(
        key,
        [base64] {
            QByteArray decoded = decoded_base64(base64);
            if (decoded.isEmpty())
                throw std::runtime_error(QObject::tr("Its data is damaged.").toStdString());
            return decoded;
        },
        QObject::tr("the picture of the Sources item \"%1\"").arg(item_name));
}

QString RunPictures::address_of_file(const QString& path)
{
    // A picture of the run's own, named again by the document.
    if (const QString own = QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded()); labels_.contains(own))
        return own;
    return address(
        QStringLiteral("file:") + path, [&path] { return read_picture_file_bytes(path, QObject::tr("The picture")); },
        path);
}

QStringList RunPictures::folders() const { return folder_.isEmpty() ? QStringList() : QStringList{folder_}; }

QString RunPictures::label(const QString& address) const { return labels_.value(address, address); }

QString RunPictures::_write(const QByteArray& data, const QString& label)
{
    const QString suffix = checked_picture_suffix(data);
    if (folder_.isEmpty()) {
        own_folder_ = std::make_unique<QTemporaryDir>();
        if (!own_folder_->isValid())
            throw std::runtime_error(own_folder_->errorString().toStdString());
        folder_ = own_folder_->path();
    }
    // Named by number, never by a name from the project or the writer's disk.
    const QString path = QDir(folder_).filePath(QStringLiteral("picture-%1.%2").arg(labels_.size() + 1).arg(suffix));
    // The writing is no part of the document's text: it goes on while the text is built.
    writes_.append({label, QtConcurrent::run([path, data] {
                        QFile file(path);
                        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size())
                            return file.errorString();
                        return QString();
                    })});
    return QString::fromLatin1(QUrl::fromLocalFile(path).toEncoded());
}
