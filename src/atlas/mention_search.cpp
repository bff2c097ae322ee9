/*
 * Collects a pattern's excerpts from copies of scenes, using plain text that a mutex-guarded cache
 * keeps between searches. find_mentions walks the copies in order and asks plain_text for each,
 * which converts the HTML only when no entry matches.
 */
#include "atlas/mention_search.h"

#include "atlas/atlas_mentions.h"
#include "model/scene.h"

MentionScene MentionScene::of(const Scene& scene)
{
    return {scene.id, scene.current_version, scene.current_version_text(SceneTextKind::Book),
            scene.current_version_text(SceneTextKind::Screenplay)};
}

QString MentionTextCache::plain_text(const MentionScene& scene)
{
    const QString key = scene.id + QLatin1Char('#') + QString::number(scene.version);
    {
        const std::lock_guard lock(mutex_);
        const auto found = entries_.constFind(key);
        // Text edited within one version keeps its key, so both HTML strings must match as well.
        if (found != entries_.cend() && found->book_html == scene.book_html
            && found->screenplay_html == scene.screenplay_html)
            return found->plain;
    }
    // Read outside the lock: reading rich text is the slow part, and workers may share it.
    const QString plain = mention_plain_text(scene.book_html, scene.screenplay_html);
    const std::lock_guard lock(mutex_);
    // Replacing an entry adds none, so a full cache is emptied only for a new key.
    if (entries_.size() >= MAX_ENTRIES && !entries_.contains(key))
        entries_.clear();
    entries_.insert(key, {scene.book_html, scene.screenplay_html, plain});
    return plain;
}

int MentionTextCache::size() const
{
    const std::lock_guard lock(mutex_);
    return int(entries_.size());
}

void MentionTextCache::clear()
{
    const std::lock_guard lock(mutex_);
    entries_.clear();
}

QList<MentionHits> find_mentions(const QList<MentionScene>& scenes, const QRegularExpression& pattern,
                                 MentionTextCache& cache, const std::atomic_bool& cancelled)
{
    QList<MentionHits> hits;
    for (const MentionScene& scene : scenes) {
        // Checked between scenes: one already begun is finished and its hits are kept.
        if (cancelled.load())
            break;
        QStringList excerpts = mention_excerpts(cache.plain_text(scene), pattern);
        if (!excerpts.isEmpty())
            hits.append({scene.id, std::move(excerpts)});
    }
    return hits;
}
