#include "atlas/source_thumbnail_cache.h"

#include "atlas/source_thumbnails.h"
#include "model/source_items.h"
#include "platform/sliced_steps.h"

#include <QCoreApplication>
#include <QHash>
#include <QPixmap>
#include <QTimer>

namespace {

qsizetype text_size(const ordered_json& item, const char* key)
{
    const ordered_json* text = json_find(item, key);
    return text && text->is_string() ? qsizetype(text->get_ref<const std::string&>().size()) : -1;
}

// Pictures and PDF files are stored once as they were imported.
bool never_edited_in_place(const ordered_json& item)
{
    const QString type = source_item_type(item);
    return type == QLatin1String(SOURCE_IMAGE) || type == QLatin1String(SOURCE_PDF);
}

// Every key and value of `value` into `seed`, each string led by its length so that no two records
// feed the same bytes. Walked rather than written out as text first, with a quick hash rather than
// a digest: notes and tables of megabytes are keyed at every listing.
size_t hashed(const ordered_json& value, size_t seed)
{
    const auto text = [](const std::string& bytes, size_t with) {
        return qHashBits(bytes.data(), bytes.size(), qHash(bytes.size(), with));
    };
    if (value.is_string())
        return text(value.get_ref<const std::string&>(), seed);
    if (value.is_object()) {
        seed = qHash(value.size(), seed ^ 0x0B);
        for (const auto& [key, member] : value.items())
            seed = hashed(member, text(key, seed));
        return seed;
    }
    if (value.is_array()) {
        seed = qHash(value.size(), seed ^ 0x0A);
        for (const ordered_json& element : value)
            seed = hashed(element, seed);
        return seed;
    }
    return text(value.dump(), seed);
}

// The picture no larger than a tile, in the form a pixmap takes without converting it: made on the
// worker, so taking it in costs the window next to nothing.
QImage ready_to_show(QImage image)
{
    if (image.width() > SOURCE_THUMB_SIDE || image.height() > SOURCE_THUMB_SIDE)
        image = image.scaled(SOURCE_THUMB_SIDE, SOURCE_THUMB_SIDE, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                         : QImage::Format_RGB32);
}

}  // namespace

SourceThumbnailCache::SourceThumbnailCache(QObject* parent)
    : QObject(parent), cache_(MAX_COST_BYTES), handover_(new SlicedSteps(this))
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
    if (!never_edited_in_place(item))
        return id + QLatin1Char(':') + QString::number(quint64(hashed(item, 0)), 16);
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
    ordered_json copy = thumbnail_source(item);
    pool_.start([this, key, id, copy = std::move(copy)] {
        QImage image = ready_to_show(source_item_thumbnail(copy));
        QMetaObject::invokeMethod(
            this, [this, key, id, image = std::move(image)]() mutable { _arrived(key, id, std::move(image)); },
            Qt::QueuedConnection);
    });
    return {};
}

void SourceThumbnailCache::_arrived(const QString& key, const QString& item_id, QImage image)
{
    const bool idle = handover_->done();
    handover_->add([this, key, item_id, image = std::move(image)]() mutable { _store(key, item_id, std::move(image)); });
    if (idle)
        QTimer::singleShot(0, handover_, &SlicedSteps::start);
}

void SourceThumbnailCache::_store(const QString& key, const QString& item_id, QImage image)
{
    pending_.remove(key);
    const int cost = int(std::max<qsizetype>(image.sizeInBytes(), 1));
    // Taken as it is: the worker chose its form, and looking for see-through pixels here would
    // read every pixel of every arrival on this thread.
    cache_.insert(key, new QIcon(QPixmap::fromImage(std::move(image), Qt::NoOpaqueDetection)), cost);
    emit thumbnail_ready(item_id);
}

void SourceThumbnailCache::wait_for_pending()
{
    pool_.waitForDone();
    QCoreApplication::sendPostedEvents(this);
    handover_->finish();
}

#include "moc_source_thumbnail_cache.cpp"
