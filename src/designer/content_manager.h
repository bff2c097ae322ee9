// Contents and layers of the page designer. A content is a named set of design items with its
// own ordered layers (a cover, a chapter opener, a running header); all contents share the one
// scene, one content is current at a time, and only its items on its visible layers are shown.
// Edits of contents and layers are direct, not undo steps.
#pragma once

#include "designer/content_records.h"
#include "designer/designer_commands.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

class LayoutManager;
class QGraphicsItem;
class QGraphicsScene;

// An item that could not be given a content and a layer; the creating tool's handler logs it.
class ContentRegistrationError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ContentManager : public QObject, public ContentRegister {
    Q_OBJECT
public:
    // Starts with the default content and its layer, both current. New contents are drawn on the
    // first of `layouts` (none without them).
    explicit ContentManager(QGraphicsScene& scene, const LayoutManager* layouts = nullptr, QObject* parent = nullptr);

    QList<ContentRecord> contents;  // in the user's order
    std::optional<QString> current_content_id;
    std::optional<QString> current_layer_id;
    QSet<QString> managed_items;  // ids of the items registered here
    // Set by the sidebar while it toggles a layer, so that the selection handles stay put.
    bool suppress_selection_update = false;

    // The outline link filter: the id of the object selected in the outliner and those of its
    // ancestors, or none when nothing is selected there (then nothing is filtered).
    using LinkCandidates = std::function<std::optional<QSet<QString>>()>;
    void set_link_candidates(LinkCandidates candidates) { link_candidates_ = std::move(candidates); }

    void add_default_content();
    // Appends a content named after `name` and a number, switches to it and returns its id.
    QString add_content(const QString& name = QStringLiteral("New Content"));
    // Hides the content's items (they stay in the scene) and drops it; a current content hands
    // over to the one before it. Unknown ids change nothing.
    void remove_content(const QString& content_id);
    void rename_content(const QString& content_id, const QString& new_name);
    ContentRecord* get_content_by_id(const QString& content_id);
    ContentRecord* current_content() { return current_content_id ? get_content_by_id(*current_content_id) : nullptr; }
    void switch_content(const std::optional<QString>& content_id);

    // Puts a design item, dynamic text or connector into the current content on `layer_id` (else
    // the current layer, else the first): stacking value, reference, tag and selectability. Throws
    // ContentRegistrationError when no layer of the content can be given.
    void add_managed_item(QGraphicsItem* item, const std::optional<QString>& layer_id = std::nullopt);
    void remove_managed_item(QGraphicsItem* item);
    // The undo commands' way in: the item joins the tag's content on its layer, or leaves its own.
    void register_item(QGraphicsItem& item, const ContentTag& tag) override;
    void unregister_item(QGraphicsItem& item) override;
    void update_or_add_item_ref(const QString& item_id, const QString& content_id, const QString& layer_id);
    // The stacking value the next new item will get; the counter stays.
    double peek_next_z() const;

    // Shows the current content's items on its visible layers, filtered by the outline link, and
    // lets locked layers' items be seen but not selected. Walks the scene once and decides each
    // item from its own tag, whatever path brought it into the scene.
    void _update_visibility();
    // The design item or connector of the scene with that id; the type is not looked at.
    QGraphicsItem* _find_item_by_ref(const QString& item_type, const QString& item_id) const;
    // Makes the current content's first layer current, for the sidebar to show.
    void initialize_ui();

signals:
    // The current layer changed: the sidebar selects its row without firing its own signals.
    void current_layer_changed();
    // A switch is done: the sidebar shows the content's book and layers, the canvas repaints.
    void content_switched();
    // The selection was cleared by a switch; not sent while suppress_selection_update is set.
    void selection_handles_stale();

private:
    ContentRecord& _registration_content();
    QString _registration_layer(ContentRecord& content, const std::optional<QString>& requested);
    void _assign_z(QGraphicsItem& item);
    double _highest_design_z() const;

    QGraphicsScene& scene_;
    const LayoutManager* layouts_;
    LinkCandidates link_candidates_;
    double z_counter_ = 1.0;
    int id_counter_ = 1;
    bool switching_ = false;
};

// `base` when it is not taken, else the first free one of "base (2)", "base (3)"…
QString first_free_name(const QString& base, const std::function<bool(const QString&)>& is_taken);

// A page or frame name no other page or frame of the scene has (`exclude` aside, and none of
// `also_taken`): the desired name itself ("item" for an empty one), else the first free one of
// the form "name (2)", "name (3)"…
QString unique_page_or_frame_name(const QGraphicsScene* scene, const QString& desired,
                                  const QGraphicsItem* exclude = nullptr, const QSet<QString>& also_taken = {});
