// What tag pills ask of the Atlas: whether a tag has a picture, the picture, the hover text and a
// jump to the tag's item. The window installs the Atlas's answers; until then (and in tests that
// need no Atlas) every tag is a plain text pill that leads nowhere.
#pragma once

#include <QPixmap>
#include <QString>

// The side at which a tag picture is made before it is scaled to the size asked for.
inline constexpr int PIXMAP_RENDER_SIZE = 60;

class TagLinks {
public:
    virtual ~TagLinks() = default;
    // Brings the open project's atlas in step with its tags, once per project.
    virtual void _ensure_atlas_synced() {}
    // True when the tag's item has a profile picture id, whether or not the picture can be drawn.
    virtual bool tag_has_icon(const QString&) { return false; }
    // The tag's picture at size x size through its category's shape; null when there is none.
    virtual QPixmap get_tag_pixmap(const QString&, int) { return {}; }
    virtual QString get_tag_tooltip(const QString& tag) { return QStringLiteral("tag: ") + tag; }
    // Shows the tag's item in the Atlas; false when it cannot.
    virtual bool navigate_to_tag(const QString&) { return false; }
    virtual void clear_pixmap_cache() {}
};

// The installed answers, or the plain ones. GUI thread only.
TagLinks& tag_links();
// Installs `links` (not owned; nullptr restores the plain answers).
void install_tag_links(TagLinks* links);
// Restores the plain answers when `links` is the installed one.
void uninstall_tag_links(const TagLinks* links);
