#include "atlas/source_thumbnail_cache.h"

#include "atlas/source_thumbnails.h"
#include "model/source_items.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QPixmap>

namespace {

qsizetype text_size(const ordered_json& item, const char* key)
{
    const ordered_json* text = json_find(item, key);
    return text && text->is_string() ? qsizetype(text->get_ref<const std::string&>().size()) : -1;
}

}  // namespace

SourceThumbnailCache::SourceThumbnailCache(QObject* parent) : QObject(parent), cache_(MAX_COST_BYTES)
{
    pool_.setMaxThreadCount(2);  // leaves cores to the GUI and the preview renders
}

SourceThumbnailCache::~SourceThumbnailCache()
{
    pool_.clear();
    pool_.waitForDone();
}

QString SourceThumbnailCache::content_key(const ordered_json& item)
{
    const QString id = json_string(item, "id");
    if (source_item_type(item) != QLatin1String(SOURCE_IMAGE)) {
        const std::string record = item.dump();
        return id + QLatin1Char(':') +
               QString::fromLatin1(QCryptographicHash::hash(QByteArrayView(record.data(), qsizetype(record.size())),
                                                             QCryptographicHash::Md5)
                                       .toHex());
    }
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(id)
        .arg(text_size(item, "b64"))
        .arg(text_size(item, "thumb_b64"))
        .arg(json_array(item, "links").empty() ? 0 : 1)
        .arg(json_string(item, "default_style"));
}

QIcon SourceThumbnailCache::thumbnail(const ordered_json& item)
{
    const QString key = content_key(item);
    if (const QIcon* cached = cache_.object(key))
        return *cached;
    if (pending_.contains(key))
        return {};
    pending_.insert(key);
    const QString id = json_string(item, "id");
    // The destructor waits for the pool, and events posted to a deleted object are dropped, so
    // the job may name `this`.
    // A picture's thumbnail is drawn from its stored thumbnail: the job need not copy the picture.
    ordered_json copy = ordered_json::object();
    const bool has_thumb = text_size(item, "thumb_b64") > 0;
    for (const auto& [field, value] : item.items())
        if (field != "b64" || !has_thumb)
            copy[field] = value;
    pool_.start([this, key, id, copy = std::move(copy)] {
        const QImage image = source_item_thumbnail(copy);
        QMetaObject::invokeMethod(this, [this, key, id, image] { _store(key, id, image); }, Qt::QueuedConnection);
    });
    return {};
}

void SourceThumbnailCache::_store(const QString& key, const QString& item_id, const QImage& image)
{
    pending_.remove(key);
    cache_.insert(key, new QIcon(QPixmap::fromImage(image)), int(std::max<qsizetype>(image.sizeInBytes(), 1)));
    emit thumbnail_ready(item_id);
}

void SourceThumbnailCache::wait_for_pending()
{
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
}

#include "moc_source_thumbnail_cache.cpp"
