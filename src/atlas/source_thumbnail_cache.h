// Thumbnails of Sources items drawn on worker threads and kept by content, so the item list fills
// at once with placeholders, its icons arrive as they are drawn, and a refresh draws nothing twice.
// They are kept as the icons the list shows, made once on arrival: listing thousands of items
// then shares them instead of converting each picture again. The workers hand pictures over at
// a tile's size in the form a pixmap takes as it is, and they are taken in a few milliseconds'
// worth a turn, so a folder of arrivals never holds the window at once.
#pragma once

#include "platform/json.h"

#include <QCache>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QThreadPool>

class SlicedSteps;

class SourceThumbnailCache : public QObject {
    Q_OBJECT
public:
    // About 480 full thumbnails; the list holds its own copies of those it shows.
    static constexpr int MAX_COST_BYTES = 64 * 1024 * 1024;

    explicit SourceThumbnailCache(QObject* parent = nullptr);
    ~SourceThumbnailCache() override;

    // The item's thumbnail when drawn already; otherwise a null icon, and `thumbnail_ready`
    // follows once it is drawn.
    QIcon thumbnail(const ordered_json& item);
    // Blocks until the queued drawings are done and their signals delivered (tests, benchmarks).
    void wait_for_pending();
    // Drawings queued or drawn and not yet taken in.
    int pending_count() const { return int(pending_.size()); }

    // What the thumbnail depends on: pictures and PDF files are never edited in place, so their
    // sizes stand in for their bytes; other types by their whole record.
    static QString content_key(const ordered_json& item);

signals:
    void thumbnail_ready(const QString& item_id);

private:
    // A drawing arrived: taken in on a later turn, within that turn's budget.
    void _arrived(const QString& key, const QString& item_id, QImage image);
    void _store(const QString& key, const QString& item_id, QImage image);

    QCache<QString, QIcon> cache_;
    QSet<QString> pending_;
    SlicedSteps* handover_ = nullptr;
    QThreadPool pool_;
};
