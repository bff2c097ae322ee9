// The outliner's item model: one column mirroring the project's books, acts, chapters and
// scenes, each item holding its model object in Qt::UserRole. After a structural change of the
// tree the project's lists are rebuilt from it, once per turn of the event loop.
#pragma once

#include "model/outline_tree.h"
#include "model/project.h"
#include "model/text_figures.h"

#include <QHash>
#include <QSet>
#include <QIcon>
#include <QStandardItemModel>
#include <QTimer>

#include <optional>

class ItemTreeInTurns;
class QItemSelectionModel;

class OutlinerHost;

inline const QColor PARATEXT_ROW_COLOR{QStringLiteral("#e1dbe6")};
// Scene rows in stats mode by the status of the scene's current version; "Final" keeps the default.
inline const QHash<QString, QColor> OUTLINER_STATUS_ROW_COLORS{
    {QStringLiteral("Idea"), QColor(QStringLiteral("#e4f0f4"))},
    {QStringLiteral("Draft"), QColor(QStringLiteral("#fbe8cf"))},
    {QStringLiteral("Revision"), QColor(QStringLiteral("#dcedd3"))},
};
// Index cards by the status of the scene's current version; acts and chapters are white.
inline const QHash<QString, QColor> INDEX_CARD_STATUS_COLORS{
    {QStringLiteral("Idea"), QColor(QStringLiteral("#c2dee4"))},
    {QStringLiteral("Draft"), QColor(QStringLiteral("#f6d9af"))},
    {QStringLiteral("Revision"), QColor(QStringLiteral("#bed6b4"))},
    {QStringLiteral("Final"), QColor(QStringLiteral("#ffffff"))},
};
inline const QColor SCENE_NUMBER_COLOR{QStringLiteral("#c98e3f")};

// Icons of the outliner and the index cards are tinted grey.
inline const QColor OUTLINE_ICON_COLOR{QStringLiteral("#787878")};
// The level's icon ("Book", "Act", "Chapter", "Scene") in one colour; empty for any other type.
QIcon get_icon_for_type(const QString& type, const QColor& colour);

// The name of the child list an object of `type` lives in: "acts", "chapters" or "scenes"; empty
// for a book (the project's books are not a child list of the tree) and any other type.
QString get_child_list_name(const QString& type);

// Paratext: the act named "Paratext" and its "Front Matter" and "Back Matter" chapters.
bool _is_paratext_act(const OutlineObject& object);
bool _is_paratext_chapter(const OutlineObject& object, const OutlineObject& parent);

class OutlinerModel : public QStandardItemModel, public OutlineTree {
    Q_OBJECT
public:
    explicit OutlinerModel(Project* project, QObject* parent = nullptr);

    Project* project = nullptr;  // re-point it and call build_tree when the project is replaced
    OutlinerHost* main_window = nullptr;
    QString dragged_type;  // the class name of the object being dragged in the view
    QStandardItem* dragged_item = nullptr;
    QTimer refresh_timer;  // its timeout runs the window's full planner refresh

    static OutlineObject object_at(const QModelIndex& index);
    // The ids of the first selected row's object and its ancestors; none without a selected row.
    // Design items linked to one of them are the ones shown.
    static std::optional<QSet<QString>> selected_ids_with_ancestors(const QItemSelectionModel& selection);
    static OutlineObject object_of(const QStandardItem* item);

    void on_structure_changed();
    // Runs the sync a change of the tree queued, unless it already ran: a save taken before the
    // event loop came round must find the project's lists as the tree shows them.
    void run_pending_sync();
    void build_tree() override;
    QStandardItem* create_item(const OutlineObject& object) const;
    QStandardItem* make_item_tree(const OutlineObject& object) const override;
    // A tree of more rows than a turn should make is made over later turns and placed whole.
    void insert_item_tree(QStandardItem& parent, int row, const OutlineObject& object) override;
    void finish_pending_rows() override;
    bool drop_pending_rows(const OutlineObject& object) override;
    // The items of the row are deleted on a worker: for a book of a hundred thousand scenes that
    // takes longer than a turn may last.
    void remove_item_tree(QStandardItem& parent, int row) override;
    QStandardItem* _find_item_for_obj(const OutlineObject& object) override;
    // The first index (pre-order) under `parent` whose object is `object`, or an invalid index.
    // Rows still being made are placed first, so every object of the project is found.
    QModelIndex _find_index(const OutlineObject& object, const QModelIndex& parent = {});
    void rebuild_project_from_tree();
    void update_item_name(const OutlineObject& object) override;
    void add_child(const OutlineObject& parent, const OutlineObject& child);
    void remove_child(const OutlineObject& parent, const OutlineObject& child);
    void reorder_children(const OutlineObject& parent, const QList<OutlineObject>& new_order);
    static bool is_valid_drop(const QString& type, const OutlineObject& parent);

    // The tool palette's display modes: statistics in the rows, chapter and scene numbers.
    bool stats_mode() const { return stats_mode_; }
    bool numbers_mode() const { return numbers_mode_; }
    void set_stats_mode(bool on) { stats_mode_ = on; }
    void set_numbers_mode(bool on) { numbers_mode_ = on; }

    QStandardItemModel& item_model() override { return *this; }
    bool sync_suspended() const override { return _suspend_sync; }
    void set_sync_suspended(bool suspended) override { _suspend_sync = suspended; }

    // Chapter numbers run through every book, skipping the paratext act; none when not found.
    std::optional<int> _chapter_absolute_number(const OutlineObject& chapter) const;
    // A scene's number among the published scenes of its chapter; none for an unpublished scene.
    static std::optional<int> _scene_relative_number(const Scene& scene, const Chapter& chapter);
    QString _stats_suffix_for(const OutlineObject& object) const;
    // The words of the scene's current book text: counted once per text, a long one on a worker,
    // the rows painted again once it is counted.
    int _scene_word_count(const Scene& scene) const;
    static bool _in_paratext_subtree(const QStandardItem* item);

    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    void _populate_item_children(QStandardItem* item, const OutlineObject& object) const;
    void _rebuild_subtree_from_project(QStandardItem* parent_item, const OutlineObject& parent);
    QIcon _chapter_number_icon(int number) const;
    int _words_of(const OutlineObject& object) const;

    // Trees being made for insert_item_tree, in the order they were asked for.
    struct PendingTree {
        QPersistentModelIndex parent;  // invalid for the root
        bool at_root = true;
        int row = 0;
        OutlineObject object;
        ItemTreeInTurns* tree = nullptr;
    };
    void _place_built_tree(ItemTreeInTurns* tree);
    void _drop_pending_trees();

    QList<PendingTree> pending_trees_;
    bool stats_mode_ = false;
    bool numbers_mode_ = false;
    bool _suspend_sync = false;
    bool _sync_pending = false;
    mutable QHash<int, QIcon> badge_cache_;
    mutable TextFigures<int> scene_words_;  // by scene id
};
