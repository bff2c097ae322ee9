// The row of panels under an Atlas item's profile: which panels the category's filters ask for
// and how wide each may be, the outliner scope they keep to, the Profile Details and Cards built
// at once and the rest after a first paint, the mentions searched on a worker. Every rebuild has
// its number; a deferred build or a search answer of an older rebuild is dropped.
#pragma once

#include "atlas/atlas_panel.h"
#include "model/atlas_record.h"

#include <QObject>
#include <QPointer>
#include <QSet>

#include <functional>
#include <memory>
#include <optional>

class AtlasHost;
class AtlasScenePanel;
class Project;
class LatestOnlyWorker;
class QHBoxLayout;
class QScrollArea;
class MentionTextCache;
class StudioContext;
struct Card;
struct SceneFindings;

class AtlasProfilePanels : public QObject {
    Q_OBJECT
public:
    // `area`: where the row goes; `on_screen`: whether the tab shows now, without which a
    // deferred build is dropped.
    AtlasProfilePanels(StudioContext& context, AtlasHost& host, QScrollArea& area, std::function<bool()> on_screen,
                       QObject* parent = nullptr);
    ~AtlasProfilePanels() override;

    // Rebuilds the row for the item of `tag` with the panels `filters` ask for; none, or a tag
    // without an item, empties and hides it.
    void rebuild(const std::optional<QString>& tag, const AtlasPanelFilters& filters);
    quint64 refresh_token() const { return token_; }
    // The shown item's tag was renamed: its fields go on storing into it under the new tag.
    void follow_tag_rename(const QString& old_tag, const QString& new_tag);

    // The panels in the row now, left to right, placeholders included.
    QList<AtlasPanel*> panels() const;
    // The outliner's current object and every act, chapter and scene below it; empty when nothing
    // is current.
    QSet<QString> outliner_scope() const;

    MentionTextCache& text_cache() const { return *text_cache_; }
    LatestOnlyWorker& mention_search() const { return *mention_search_; }

signals:
    // A card was edited or deleted on one of the tiles.
    void cards_changed();
    // A deferred panel took its placeholder's place.
    void panel_built(AtlasPanel* panel);

private:
    struct Wanted {
        bool fields = false;
        bool cards = false;
        bool mentions = false;
        bool sources = false;
        bool fused() const { return cards && mentions; }
    };

    Project& project() const;
    void _clear_row();
    void _add(AtlasPanel* panel, int minimum_width, int stretch);
    // Profile Details, unless the item's category has no labelled field.
    void _add_fields_panel(const Wanted& wanted);
    AtlasPanel* _cards_panel(const QString& tag, const QSet<QString>& scope);
    // A panel that shows as a placeholder until it is built; gone when a rebuild cleared the row.
    struct Placeholder {
        QPointer<AtlasPanel> panel;
        AtlasPanelKind kind;
        bool solo;
    };

    // A placeholder now, the panel on a later turn.
    void _defer(AtlasPanelKind kind, bool solo, const QString& tag, const QSet<QString>& scope);
    bool _still_wanted(quint64 token, const QPointer<AtlasPanel>& placeholder) const;
    void _build_sources(const Placeholder& placeholder, const QString& tag, const QSet<QString>& scope);
    // Mentions or Activity: the scenes' texts searched on a worker, the panel built from the answer.
    void _build_from_scenes(const Placeholder& placeholder, const QString& tag, const QSet<QString>& scope);
    AtlasScenePanel* _scene_panel(AtlasPanelKind kind, const QList<SceneFindings>& findings, bool scoped);
    // The built panel in the placeholder's place, with the same stretch and its kind's widths.
    void _replace(const Placeholder& placeholder, AtlasPanel* built);
    QWidget* _card_tile(const std::shared_ptr<Card>& card);

    StudioContext& context_;
    AtlasHost& host_;
    QScrollArea& area_;
    std::function<bool()> on_screen_;
    QHBoxLayout* row_ = nullptr;
    quint64 token_ = 0;
    // The tag of the item the row shows, shared with that row's field inputs: a rename moves
    // them along, while the inputs of an earlier row keep to the item they showed.
    std::shared_ptr<QString> shown_tag_;
    std::shared_ptr<MentionTextCache> text_cache_;
    LatestOnlyWorker* mention_search_ = nullptr;
};
