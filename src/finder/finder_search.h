// The Finder's search over a copy of the project: every text the writer can name, case-insensitive
// substring matches, one merged row per thing, grouped by filter in the filters' order.
#pragma once

#include "finder/finder_corpus.h"
#include "finder/finder_result.h"

#include <atomic>

class FinderSearch {
public:
    // `cancelled`, when given, is watched between objects: a search whose answer nobody wants any
    // more stops early and returns what it found so far.
    FinderSearch(const FinderCorpus& corpus, const QString& query, const std::atomic_bool* cancelled = nullptr);

    // The merged rows of the categories, in the order of the filters whatever the order given.
    QList<FinderResult> run(const QStringList& categories) const;

    // One category each, unmerged, in the order of the walk.
    QList<FinderResult> _search_writer() const;
    QList<FinderResult> _search_planner_timeline() const;
    QList<FinderResult> _search_atlas() const;
    QList<FinderResult> _search_sources() const;

private:
    bool matches(const QString& text) const { return text.contains(query_, Qt::CaseInsensitive); }
    // The plain text of stored rich text when it holds the query; empty otherwise.
    QString matching_plain_text(const QString& rich_text) const;
    bool cancelled() const { return cancelled_ && cancelled_->load(std::memory_order_relaxed); }
    FinderResult result(const QString& kind, const QString& category, const FinderTarget& target,
                        const QString& title, const QString& breadcrumb, const QString& label,
                        const QString& snippet = {}) const;

    void _search_scene(const FinderCorpus::Scene& scene, const QString& breadcrumb, QList<FinderResult>& out) const;
    void _check_card(const FinderCorpus::Card& card, const QString& breadcrumb, QList<FinderResult>& out) const;
    void _check_strip(const QString& timeline, int index, const FinderCorpus::Strip& strip,
                      QList<FinderResult>& out) const;
    void _check_atlas_item(const FinderCorpus::AtlasItem& item, QList<FinderResult>& out) const;
    void _check_source_item(const QString& folder, const FinderCorpus::SourceItem& item,
                            QList<FinderResult>& out) const;

    const FinderCorpus& corpus_;
    QString query_;
    bool query_has_space_;
    const std::atomic_bool* cancelled_;
};
