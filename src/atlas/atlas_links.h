// The Atlas's answers to every other tab's tag pills: the once-per-project synchronisation, the
// tags' pictures (cached), their hover texts and the jump to a tag's item.
#pragma once

#include "widgets/tag_links.h"

#include <QHash>
#include <QSet>

class Project;

// What the links need of the window.
class AtlasLinksHost {
public:
    virtual ~AtlasLinksHost() = default;
    // The open project, or none.
    virtual Project* atlas_project() = 0;
    // Shows the Atlas tab with the tag's row selected; false when it cannot.
    virtual bool select_atlas_tag(const QString& tag) = 0;
};

class AtlasLinks final : public TagLinks {
public:
    static constexpr qsizetype _PIXMAP_CACHE_CAP = 500;

    explicit AtlasLinks(AtlasLinksHost& host) : host_(host) {}

    // Synchronises the open project's atlas the first time any lookup meets that project; a
    // failure is logged and the next lookup tries again.
    void _ensure_atlas_synced() override;
    bool tag_has_icon(const QString& tag) override;
    // None for an uncategorised item; a grey shape when the picture id names no usable image.
    QPixmap get_tag_pixmap(const QString& tag, int size) override;
    // The item's name (else the tag), its category unless uncategorised, then "tag: " and the tag.
    QString get_tag_tooltip(const QString& tag) override;
    bool navigate_to_tag(const QString& tag) override;
    void clear_pixmap_cache() override { _PIXMAP_CACHE.clear(); }

    qsizetype cached_pictures() const { return _PIXMAP_CACHE.size(); }

private:
    // The project after its one synchronisation, or none.
    Project* _synced_project();
    QPixmap _render(const Project& project, const QString& tag, int size, const QString& key);

    AtlasLinksHost& host_;
    QSet<quint64> _synced_project_ids;  // project serial numbers; never removed
    QHash<QString, QPixmap> _PIXMAP_CACHE;
};
