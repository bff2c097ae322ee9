// The designer's saved state: the whole scene as one flat list of item records (a group after
// its children), the contents with their layers and the layouts with their pages and frames,
// written to the project under the key `designer` and read back into a fresh scene. The reader is
// lenient: records it cannot build are logged and left out, and the rest of the design loads.
#pragma once

#include "platform/json.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <vector>

class BaseItem;
class ContentManager;
class LayoutManager;
class QGraphicsScene;
struct DesignerItemRecord;

// What the state is read into and written from.
struct DesignerParts {
    QGraphicsScene& scene;
    ContentManager& contents;
    LayoutManager& layouts;
};

// The item one record describes, not yet in a scene; none, logged, for an unknown type or a
// record the class cannot read.
std::unique_ptr<BaseItem> deserialize_item(const DesignerItemRecord& record);

// A state's items built ahead of its import, a few records at a time, so that no one turn of the
// event loop builds them all; the import then only places them. It shares the state it reads, so
// the state outlives any change of the record it came from.
class PrebuiltItems {
public:
    explicit PrebuiltItems(std::shared_ptr<const ordered_json> state);
    ~PrebuiltItems();

    const ordered_json& state() const { return *state_; }
    // Builds records until `budget_ms` has passed (at least one); true while some remain.
    bool build_for(double budget_ms);
    // The item of the record at `index`, once; none for a record that could not be built.
    std::unique_ptr<BaseItem> take(std::size_t index);

private:
    std::shared_ptr<const ordered_json> state_;
    std::vector<std::unique_ptr<BaseItem>> built_;
};

// The state of the scene, the managers (deep copies of their records) and the window's mode.
ordered_json export_state(const DesignerParts& parts, const QString& mode);

class StateWriter;

// The same state written a few items per call, so that a copy taken in the background holds no
// turn for long. The managers and the scene's rectangle are read at the end. An item destroyed
// meanwhile starts the writing over from the scene as it then is.
class StateExport {
public:
    StateExport(const DesignerParts& parts, QString mode);
    ~StateExport();

    // Writes items until `budget_ms` has passed (at least one), or the managers' records once the
    // items are done; true while something remains.
    bool write_for(double budget_ms);
    // The whole state, writing first whatever is left.
    ordered_json take_state();

private:
    void _start();
    ordered_json _managers_state() const;

    DesignerParts parts_;
    QString mode_;
    std::unique_ptr<StateWriter> writer_;
    QList<BaseItem*> items_;  // the scene's top-level design items when the writing (re)started
    qsizetype next_ = 0;
    std::optional<ordered_json> managers_;
    quint64 destroyed_at_start_ = 0;
};

// What an import built, for the steps the window runs after it.
struct ImportedDesign {
    QList<BaseItem*> items;  // in the order of the state's `items`
    QHash<QString, BaseItem*> by_id;
    QString mode;                // the state's mode, "designer" when it names none
    bool had_items = false;      // the state's `items` was not empty
    int missing_references = 0;  // content and layout references whose item was not loaded
};

// Rebuilds the design from a state: the scene's rectangle and items, the managers' records (read
// from the state, which stays the caller's), the groups, the content tags, the spreads, unique
// page and frame names and the layouts' managed items. The scene must already be empty. Mind maps
// and connectors are left for rebuild_connections, which needs every item in place. Items already
// built from the state's records are taken from `prebuilt`.
ImportedDesign import_state(const ordered_json& state, const DesignerParts& parts, PrebuiltItems* prebuilt = nullptr);

// Joins loaded mind-map nodes and connectors and registers connectors with the content manager.
void rebuild_connections(const ImportedDesign& design, ContentManager& contents);
