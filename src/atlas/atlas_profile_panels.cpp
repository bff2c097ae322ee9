/*
 * Fills the scroll area with the panels asked of rebuild(), in the order fields, cards, mentions,
 * sources. Fields and a separate Cards panel are built at once; Mentions, Sources and the joined
 * Activity panel first put up a placeholder and take its place on a later turn through _replace().
 * For mentions a worker finds the excerpts and its answer builds the panel. Deferred work compares
 * the rebuild number before it touches the row, and the field inputs share the shown tag. An empty
 * scope means the whole story.
 */
#include "atlas/atlas_profile_panels.h"

#include "atlas/atlas_card_widget.h"
#include "atlas/atlas_fields_panel.h"
#include "atlas/atlas_host.h"
#include "atlas/atlas_log.h"
#include "atlas/atlas_mentions.h"
#include "atlas/atlas_scene_panel.h"
#include "atlas/atlas_sources_panel.h"
#include "atlas/mention_search.h"
#include "model/html_text.h"
#include "model/outline_object.h"
#include "model/project.h"
#include "model/story_walk.h"
#include "outline/outliner_model.h"
#include "platform/latest_only_worker.h"
#include "session/project_session.h"
#include "session/studio_context.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

namespace {

constexpr int PANEL_GAP = 10;

struct SceneInScope {
    std::shared_ptr<Chapter> chapter;
    std::shared_ptr<Scene> scene;
};

// The scenes in book order, only those of `scope` unless it is empty.
QList<SceneInScope> scenes_in_scope(const Project& project, const QSet<QString>& scope)
{
    QList<SceneInScope> found;
    // A scope holds ids of every level, but only scene ids are compared: for a chapter c with
    // scenes s1 and s2 it is c, s1, s2, and the two scenes pass. A scope that matches no scene
    // gives an empty list, not the whole story.
    for_each_chapter(project.books, [&](const auto&, const auto&, const std::shared_ptr<Chapter>& chapter) {
        for (const std::shared_ptr<Scene>& scene : chapter->scenes)
            if (scope.isEmpty() || scope.contains(scene->id))
                found.append({chapter, scene});
    });
    return found;
}

QList<std::shared_ptr<Card>> cards_tagged(const Scene& scene, const QString& tag)
{
    QList<std::shared_ptr<Card>> tagged;
    for (const std::shared_ptr<Card>& card : scene.cards)
        if (card->tags.contains(tag))
            tagged.append(card);
    return tagged;
}

// What the scenes hold for the item: their excerpts from `hits`, their cards carrying `tag` when
// asked; scenes with neither are left out.
QList<SceneFindings> findings_of(const QList<SceneInScope>& scenes, const QHash<QString, QStringList>& hits,
                                 const std::optional<QString>& tag)
{
    QList<SceneFindings> findings;
    for (const SceneInScope& place : scenes) {
        QStringList excerpts = hits.value(place.scene->id);
        QList<std::shared_ptr<Card>> cards = tag ? cards_tagged(*place.scene, *tag) : QList<std::shared_ptr<Card>>();
        if (!excerpts.isEmpty() || !cards.isEmpty())
            findings.append({plain_form(place.chapter->name).trimmed(), plain_form(place.scene->name).trimmed(),
                             std::move(excerpts), std::move(cards)});
    }
    return findings;
}

void collect_ids(const OutlineObject& object, QSet<QString>& ids)
{
    ids.insert(outline_id(object));
    for (const OutlineObject& child : outline_children(object))
        collect_ids(child, ids);
}

}  // namespace

AtlasProfilePanels::AtlasProfilePanels(StudioContext& context, AtlasHost& host, QScrollArea& area,
                                       std::function<bool()> on_screen, QObject* parent)
    : QObject(parent), context_(context), host_(host), area_(area), on_screen_(std::move(on_screen)),
      text_cache_(std::make_shared<MentionTextCache>()), mention_search_(new LatestOnlyWorker(this))
{
    auto* row = new QWidget;
    row_ = new QHBoxLayout(row);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(PANEL_GAP);
    // The layout is set before the widget goes to the scroll area, as Qt asks; the area owns the
    // row from then on.
    area_.setWidget(row);
}

AtlasProfilePanels::~AtlasProfilePanels() = default;

Project& AtlasProfilePanels::project() const { return context_.session().project(); }

QSet<QString> AtlasProfilePanels::outliner_scope() const
{
    QSet<QString> scope;
    const OutlineObject current = OutlinerModel::object_at(context_.outliner_selection().currentIndex());
    // With nothing current the scope stays empty, which the callers take as no limit: the filter
    // then lets every scene through.
    if (identity(current))
        collect_ids(current, scope);
    return scope;
}

QList<AtlasPanel*> AtlasProfilePanels::panels() const
{
    QList<AtlasPanel*> shown;
    for (int i = 0; i < row_->count(); ++i)
        if (auto* panel = qobject_cast<AtlasPanel*>(row_->itemAt(i)->widget()))
            shown.append(panel);
    return shown;
}

void AtlasProfilePanels::rebuild(const std::optional<QString>& tag, const AtlasPanelFilters& filters)
{
    // Raised before anything else, also when the row is only emptied, so builds and searches of
    // the former row no longer match and are dropped.
    ++token_;
    _clear_row();
    shown_tag_ = tag ? std::make_shared<QString>(*tag) : nullptr;
    const AtlasItem* item = tag ? project().atlas.items.find(*tag) : nullptr;
    if (!item) {
        area_.hide();
        return;
    }
    const Wanted wanted{filters.fields && item->category != UNCATEGORISED_TAGS, filters.cards, filters.mentions,
                        filters.sources};
    const QSet<QString> scope = filters.outliner ? outliner_scope() : QSet<QString>();
    if (wanted.fields)
        _add_fields_panel(wanted);
    // Cards and mentions asked for together become one Activity panel. With all four wanted the
    // row is made of fields, Activity and sources, none of them solo; with just cards and mentions
    // Activity stands alone and gets its solo width.
    if (wanted.fused()) {
        _defer(AtlasPanelKind::Activity, !wanted.fields && !wanted.sources, *tag, scope);
    } else {
        const bool alone = !wanted.fields && !wanted.sources;
        if (wanted.cards)
            _add(_cards_panel(*tag, scope), AtlasPanel::minimum_width(AtlasPanelKind::Cards, alone), 1);
        if (wanted.mentions)
            _defer(AtlasPanelKind::Mentions, alone, *tag, scope);
    }
    if (wanted.sources)
        _defer(AtlasPanelKind::Sources, !wanted.fields && !wanted.cards && !wanted.mentions, *tag, scope);
    area_.setVisible(row_->count() > 0);
}

// Writes into the shared string instead of making a new one: the field inputs hold the same
// pointer and would otherwise look up the old tag, find no item and drop the edit.
void AtlasProfilePanels::follow_tag_rename(const QString& old_tag, const QString& new_tag)
{
    if (shown_tag_ && *shown_tag_ == old_tag)
        *shown_tag_ = new_tag;
}

void AtlasProfilePanels::_clear_row()
{
    // Later, not now: a tile's own menu may have asked for this rebuild.
    while (QLayoutItem* entry = row_->takeAt(0)) {
        if (auto* panel = qobject_cast<AtlasPanel*>(entry->widget()))
            panel->discard();
        delete entry;
    }
}

void AtlasProfilePanels::_add(AtlasPanel* panel, int minimum_width, int stretch)
{
    panel->setMinimumWidth(minimum_width);
    row_->addWidget(panel, stretch);
    panel->show();
    panel->placed();
}

// Relies on rebuild() having found the item and set shown_tag_, since neither is checked again. A
// category that cannot be found counts as one without fields.
void AtlasProfilePanels::_add_fields_panel(const Wanted& wanted)
{
    AtlasItem* item = project().atlas.items.find(*shown_tag_);
    const AtlasCategory* category = project().atlas.category(item->category);
    const QList<AtlasField> fields =
        category ? AtlasFieldsPanel::labelled_fields(category->template_fields) : QList<AtlasField>();
    if (fields.isEmpty())
        return;
    // A rating holds what its stars show from the start; setting it so is no edit of the writer's.
    for (const AtlasField& field : fields)
        if (field.type == QLatin1String("rating")) {
            // A missing or non-numeric value becomes 0 stars, 3.8 is cut to 3, -2 is raised to 0
            // and anything above STARS is lowered to it. The project is not marked as changed for
            // this.
            const ordered_json* stored = json_find(item->custom_fields, field.label.toStdString());
            const int stars = stored && stored->is_number() ? int(stored->get<double>()) : 0;
            item->custom_fields[field.label.toStdString()] = std::clamp(stars, 0, StarRating::STARS);
        }
    const bool solo = !wanted.cards && !wanted.mentions && !wanted.sources;
    // Beside the mentions the fields keep to two cards a row and leave the width to the excerpts.
    const bool narrow = wanted.mentions;
    auto* panel = new AtlasFieldsPanel(fields, item->custom_fields,
                                       [this, tag = shown_tag_](const QString& label, const ordered_json& value) {
                                           // Looks the item up again by its tag at each edit
                                           // rather than keeping a pointer to it, so an edit that
                                           // comes after the item is gone is dropped.
                                           if (AtlasItem* edited = project().atlas.items.find(*tag)) {
                                               edited->custom_fields[label.toStdString()] = value;
                                               context_.session().mark_project_changed();
                                           }
                                       });
    if (narrow)
        panel->setMaximumWidth(NARROW_FIXED_PROFILE_W);
    _add(panel, AtlasPanel::minimum_width(AtlasPanelKind::Fields, solo), narrow ? 0 : 1);
}

AtlasPanel* AtlasProfilePanels::_cards_panel(const QString& tag, const QSet<QString>& scope)
{
    return _scene_panel(AtlasPanelKind::Cards, findings_of(scenes_in_scope(project(), scope), {}, tag),
                        !scope.isEmpty());
}

// The panel calls the tile function in its later steps, so this object has to stay alive while a
// panel is still being filled.
AtlasScenePanel* AtlasProfilePanels::_scene_panel(AtlasPanelKind kind, const QList<SceneFindings>& findings,
                                                  bool scoped)
{
    return new AtlasScenePanel(kind, findings, scoped,
                               [this](const std::shared_ptr<Card>& card) { return _card_tile(card); });
}

QWidget* AtlasProfilePanels::_card_tile(const std::shared_ptr<Card>& card)
{
    return new AtlasCardWidget(card, host_, project(), context_.undo_stack(), [this] { emit cards_changed(); });
}

// Holds the panel's place at once and builds it on a later turn of the event loop, so the row can
// paint first. Tag and scope are copied: the build keeps to the outliner selection as it was at
// the rebuild.
void AtlasProfilePanels::_defer(AtlasPanelKind kind, bool solo, const QString& tag, const QSet<QString>& scope)
{
    AtlasPanel* placeholder = AtlasPanel::placeholder(kind);
    _add(placeholder, solo ? AtlasPanel::minimum_width(kind, true) : AtlasPanel::PLACEHOLDER_MINIMUM_WIDTH, 1);
    const quint64 token = token_;
    QTimer::singleShot(0, this, [this, token, kind, solo, tag, scope, waiting = QPointer<AtlasPanel>(placeholder)] {
        if (!_still_wanted(token, waiting))
            return;
        const Placeholder placeholder{waiting, kind, solo};
        if (kind == AtlasPanelKind::Sources)
            _build_sources(placeholder, tag, scope);
        else
            _build_from_scenes(placeholder, tag, scope);
    });
}

// Checked before a deferred build and again before a search answer is shown. Nothing retries a
// dropped build: its placeholder stays until a rebuild clears the row.
bool AtlasProfilePanels::_still_wanted(quint64 token, const QPointer<AtlasPanel>& placeholder) const
{
    return token == token_ && placeholder && on_screen_();
}

void AtlasProfilePanels::_build_sources(const Placeholder& placeholder, const QString& tag, const QSet<QString>& scope)
{
    const QList<LinkedSource> sources = tagged_sources(project(), tag, scope);
    auto* panel = new AtlasSourcesPanel(sources, !scope.isEmpty(), project().gallery_albums.read(),
                                        host_.atlas_source_thumbnails(), [this](const LinkedSource& source) {
                                            // An exception must not escape into Qt's event
                                            // handling, so a source that cannot be shown is only
                                            // logged.
                                            try {
                                                host_.atlas_open_source(source.album, source.id);
                                            } catch (const std::exception& failure) {
                                                qCDebug(lcAtlas) << "Atlas: showing a source failed:" << failure.what();
                                            }
                                        });
    _replace(placeholder, panel);
}

void AtlasProfilePanels::_build_from_scenes(const Placeholder& placeholder, const QString& tag,
                                            const QSet<QString>& scope)
{
    const AtlasPanelKind kind = placeholder.kind;
    const AtlasItem* item = project().atlas.items.find(tag);
    if (!item)
        return;
    const std::optional<QRegularExpression> pattern = mention_pattern(mention_terms(item->name, item->nicknames));
    const QList<SceneInScope> scenes = scenes_in_scope(project(), scope);
    const std::optional<QString> cards_of = kind == AtlasPanelKind::Activity ? std::optional(tag) : std::nullopt;
    const bool scoped = !scope.isEmpty();
    // Without a name or other names there is nothing to search for: Mentions says so, while
    // Activity still shows the tagged cards.
    if (!pattern) {
        if (kind == AtlasPanelKind::Mentions) {
            auto* panel = new AtlasPanel(kind);
            panel->add_count_chip(0);
            panel->add_note(tr("Set a Name and/or Other Names to search for mentions."));
            _replace(placeholder, panel);
        } else {
            _replace(placeholder, _scene_panel(kind, findings_of(scenes, {}, cards_of), scoped));
        }
        return;
    }
    QList<MentionScene> texts;
    texts.reserve(scenes.size());
    // Made here on the calling thread, so that the worker searches these values rather than scene
    // objects the writer may be editing.
    for (const SceneInScope& place : scenes)
        texts.append(MentionScene::of(*place.scene));
    const quint64 token = token_;
    // Made here and only moved on the worker: the story's objects are let go on this thread.
    auto show = [=, this](const QList<MentionHits>& found) {
        if (!_still_wanted(token, placeholder.panel))
            return;
        QHash<QString, QStringList> hits;
        for (const MentionHits& scene : found)
            hits.insert(scene.scene_id, scene.excerpts);
        _replace(placeholder, _scene_panel(kind, findings_of(scenes, hits, cards_of), scoped));
    };
    // The shared pointer keeps the text cache alive for a search that is still running when this
    // object goes.
    mention_search_->start([texts = std::move(texts), cache = text_cache_, pattern = *pattern,
                            show = std::move(show)](const std::atomic_bool& cancelled) mutable {
        return LatestOnlyWorker::Answer(
            [show = std::move(show), found = find_mentions(texts, pattern, *cache, cancelled)] { show(found); });
    });
}

// Takes over `built` in either case: it goes into the row, or is deleted when the placeholder is
// gone or no longer in the row.
void AtlasProfilePanels::_replace(const Placeholder& placeholder, AtlasPanel* built)
{
    const int index = placeholder.panel ? row_->indexOf(placeholder.panel.data()) : -1;
    if (index < 0) {
        delete built;
        return;
    }
    built->setMinimumWidth(AtlasPanel::minimum_width(placeholder.kind, placeholder.solo));
    // The stretch is read before the insertion, while the index still means the placeholder: with
    // fields at 0 and the placeholder at 1, the built panel goes to 1 and pushes the placeholder
    // to 2, from where it is removed.
    row_->insertWidget(index, built, row_->stretch(index));
    built->show();
    built->placed();
    row_->removeWidget(placeholder.panel);
    placeholder.panel->discard();
    // Emitted last, so that a listener finds the row without the placeholder.
    emit panel_built(built);
}
