// The carrier of one publishing run's reports. The run's runnable emits from a pool thread; the
// tab's slots receive on the GUI thread, queued. The tab keeps the carrier of its last run of
// each kind, and a runnable keeps its own until it has reported, so a run that a newer one
// replaced still reports through the carrier it started with.
#pragma once

#include <QObject>
#include <QStringList>

#include <memory>

class PublisherSignals : public QObject {
    Q_OBJECT
signals:
    // The PDF is written; `notes` tell what the document had to leave out (a cover that could not
    // be read), for the writer.
    void pdf_done(const QString& path, const QStringList& notes);
    // The run failed.
    void error(const QString& message);
};

// A carrier that is deleted on its own thread, whichever owner lets it go last.
inline std::shared_ptr<PublisherSignals> new_publisher_signals()
{
    return std::shared_ptr<PublisherSignals>(new PublisherSignals, [](PublisherSignals* carrier) {
        carrier->deleteLater();
    });
}
