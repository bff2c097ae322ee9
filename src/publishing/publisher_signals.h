// The carrier of one publishing run's reports. The run's runnable emits from a pool thread; the
// tab's slots receive on the GUI thread, queued. The tab keeps the carrier of its last run of
// each kind, and a runnable keeps its own until it has reported, so a run that a newer one
// replaced still reports through the carrier it started with.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QObject>
#include <QStringList>

#include <memory>

class PublisherSignals : public QObject {
    Q_OBJECT
signals:
    // The PDF is written; `notes` tell what the document had to leave out (a cover that could not
    // be read), for the writer.
    void pdf_done(const QString& path, const QStringList& notes);
    // A Word or Fountain file is written.
    void file_written(const QString& path);
    // The run failed.
    void error(const QString& message);
    // The run's document could not be built; nothing was written.
    void build_failed(const QString& message);

    // A preview's document was rendered: its pages, those of them the preview shows (from 0), and
    // the seconds the render took.
    void pdf_ready(const QByteArray& pdf, const QList<int>& page_indices, double render_seconds);
    // The words the preview's document printed, and those of the whole book.
    void words_counted(qint64 preview_words, qint64 total_words);
    // A preview page (from 1), drawn at `scale` times its size at 96 dpi, at the screen's density
    // with that pixel ratio set. An image, not a pixmap: only the GUI thread may make pixmaps.
    void page_ready(int page, const QImage& image, double scale);
    // The number of pages the preview shows; the last report of a render.
    void total_pages_ready(int count);
};

// A carrier that is deleted on its own thread, whichever owner lets it go last.
inline std::shared_ptr<PublisherSignals> new_publisher_signals()
{
    return std::shared_ptr<PublisherSignals>(new PublisherSignals, [](PublisherSignals* carrier) {
        carrier->deleteLater();
    });
}
