// Runs the Finder's searches on a worker thread, one at a time: a new search cancels the one
// still running, and only the newest search's answer comes back, on the GUI thread.
#pragma once

#include "finder/finder_result.h"

#include <QObject>
#include <QThreadPool>

#include <atomic>
#include <memory>

struct FinderCorpus;

class FinderSearchRunner : public QObject {
    Q_OBJECT
public:
    explicit FinderSearchRunner(QObject* parent = nullptr);
    // Cancels the running search and waits for it to stop, which it does at its next object.
    ~FinderSearchRunner() override;

    void start(std::shared_ptr<const FinderCorpus> corpus, const QString& query, const QStringList& categories);
    // Whatever is running or waiting will not be answered.
    void cancel();

signals:
    // The merged rows of the newest search, for its query as typed.
    void finished(const QString& query, const QList<FinderResult>& results);

private:
    void _deliver(quint64 generation, const QString& query, const QList<FinderResult>& results);

    QThreadPool pool_;
    quint64 generation_ = 0;
    std::shared_ptr<std::atomic_bool> cancelled_;
};
