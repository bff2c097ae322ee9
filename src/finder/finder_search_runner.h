// Runs the Finder's searches on a worker thread, one at a time: a new search cancels the one
// still running, and only the newest search's answer comes back, on the GUI thread.
#pragma once

#include "finder/finder_result.h"
#include "platform/latest_only_worker.h"

#include <QObject>

#include <memory>

struct FinderCorpus;

class FinderSearchRunner : public QObject {
    Q_OBJECT
public:
    explicit FinderSearchRunner(QObject* parent = nullptr) : QObject(parent) {}

    void start(std::shared_ptr<const FinderCorpus> corpus, const QString& query, const QStringList& categories);
    // Whatever is running or waiting will not be answered.
    void cancel() { worker_.cancel(); }

signals:
    // The merged rows of the newest search, for its query as typed.
    void finished(const QString& query, const QList<FinderResult>& results);

private:
    // Goes with the runner, waiting for the running search to stop, which it does at its next object.
    LatestOnlyWorker worker_;
};
