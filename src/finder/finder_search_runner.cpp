/*
 * Each start hands the worker a job that searches there and returns the closure emitting the
 * answer.
 */
#include "finder/finder_search_runner.h"

#include "finder/finder_search.h"

void FinderSearchRunner::start(std::shared_ptr<const FinderCorpus> corpus, const QString& query,
                               const QStringList& categories)
{
    // The captured shared pointer keeps the corpus alive while FinderSearch, which holds only a
    // reference, walks it.
    worker_.start([this, corpus, query, categories](const std::atomic_bool& cancelled) -> LatestOnlyWorker::Answer {
        const QList<FinderResult> results = FinderSearch(*corpus, query, &cancelled).run(categories);
        return [this, query, results] { emit finished(query, results); };
    });
}

#include "moc_finder_search_runner.cpp"
