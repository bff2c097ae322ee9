#include "finder/finder_search_runner.h"

#include "finder/finder_search.h"

FinderSearchRunner::FinderSearchRunner(QObject* parent) : QObject(parent)
{
    pool_.setMaxThreadCount(1);
}

FinderSearchRunner::~FinderSearchRunner()
{
    cancel();
    pool_.waitForDone();
}

void FinderSearchRunner::cancel()
{
    ++generation_;
    if (cancelled_)
        cancelled_->store(true);
    pool_.clear();  // searches that have not started yet never will
}

void FinderSearchRunner::start(std::shared_ptr<const FinderCorpus> corpus, const QString& query,
                               const QStringList& categories)
{
    cancel();
    cancelled_ = std::make_shared<std::atomic_bool>(false);
    const quint64 generation = generation_;
    pool_.start([this, corpus, query, categories, generation, cancelled = cancelled_] {
        const QList<FinderResult> results = FinderSearch(*corpus, query, cancelled.get()).run(categories);
        // Queued to this object, whose destructor waits for this job first: the call cannot
        // outlive it.
        QMetaObject::invokeMethod(
            this, [this, generation, query, results] { _deliver(generation, query, results); }, Qt::QueuedConnection);
    });
}

void FinderSearchRunner::_deliver(quint64 generation, const QString& query, const QList<FinderResult>& results)
{
    if (generation == generation_)
        emit finished(query, results);
}

#include "moc_finder_search_runner.cpp"
