// The window the model's undo commands run in, for tests: a small story project, the real planner
// refresh protocol with handlers that write what reaches the planner into a log, the Writer's card
// panel as a log entry, and an outliner tree: the real outliner's model where the test links it,
// else one built from the project the way the outliner builds it.
#pragma once

#include "model/command_host.h"
#include "model/outline_tree.h"
#include "support/story_builders.h"

#include <QStandardItemModel>

namespace outline_tree_detail {

inline OutlineObject object_of(const QStandardItem* item) { return item->data(Qt::UserRole).value<OutlineObject>(); }

inline QString mismatch_under(const QStandardItem* parent, const QList<OutlineObject>& objects, const QString& where)
{
    if (parent->rowCount() != objects.size())
        return QStringLiteral("%1: %2 rows for %3 objects").arg(where).arg(parent->rowCount()).arg(objects.size());
    for (int row = 0; row < parent->rowCount(); ++row) {
        const QStandardItem* child = parent->child(row);
        const OutlineObject& object = objects[row];
        if (!same_object(object_of(child), object) || child->text() != outline_name(object))
            return QStringLiteral("%1: row %2 is '%3', expected '%4'")
                .arg(where)
                .arg(row)
                .arg(child->text(), outline_name(object));
        if (QString inner = mismatch_under(child, outline_children(object), child->text()); !inner.isEmpty())
            return inner;
    }
    return {};
}

}  // namespace outline_tree_detail

// Where an outliner's item tree (each item's object in Qt::UserRole) and the project's lists first
// differ, objects by identity and texts by name; empty when the tree mirrors the project.
inline QString outline_tree_mismatch(const QStandardItemModel& model, const Project& project)
{
    QList<OutlineObject> books;
    for (const auto& book : project.books)
        books.append(book);
    return outline_tree_detail::mismatch_under(model.invisibleRootItem(), books, QStringLiteral("root"));
}

// For the model's own tests, which link no outliner: one item per story object, its name as
// text, the object in Qt::UserRole.
class FakeOutlineTree final : public OutlineTree {
public:
    explicit FakeOutlineTree(const Project& project) : project_(project)
    {
        _fill();
        // Records whether the project sync was held off while rows came and went.
        QObject::connect(&model, &QStandardItemModel::rowsInserted,
                         [this] { row_changes_suspended.append(suspended_); });
        QObject::connect(&model, &QStandardItemModel::rowsRemoved,
                         [this] { row_changes_suspended.append(suspended_); });
    }

    QStandardItemModel model;
    int builds = 0;
    QList<bool> row_changes_suspended;  // one entry per row insertion or removal
    QList<bool> renames_suspended;      // one entry per update_item_name

    QStandardItemModel& item_model() override { return model; }
    QStandardItem* _find_item_for_obj(const OutlineObject& object) override
    {
        return _find_under(model.invisibleRootItem(), object);
    }
    void build_tree() override
    {
        ++builds;
        _fill();
    }
    QStandardItem* make_item_tree(const OutlineObject& object) const override { return _item_for(object); }
    void update_item_name(const OutlineObject& object) override
    {
        renames_suspended.append(suspended_);
        if (QStandardItem* item = _find_item_for_obj(object))
            item->setText(outline_name(object));
    }
    bool sync_suspended() const override { return suspended_; }
    void set_sync_suspended(bool suspended) override { suspended_ = suspended; }

    QString mismatch() const { return outline_tree_mismatch(model, project_); }

private:
    // Holds the sync off like the outliner's own rebuild.
    void _fill()
    {
        const SuspendOutlineSync hold(*this);
        model.clear();
        for (const auto& book : project_.books)
            model.invisibleRootItem()->appendRow(_item_for(book));
    }

    static QStandardItem* _item_for(const OutlineObject& object)
    {
        auto* item = new QStandardItem(outline_name(object));
        item->setData(QVariant::fromValue(object), Qt::UserRole);
        for (const OutlineObject& child : outline_children(object))
            item->appendRow(_item_for(child));
        return item;
    }

    static QStandardItem* _find_under(QStandardItem* parent, const OutlineObject& object)
    {
        for (int row = 0; row < parent->rowCount(); ++row) {
            QStandardItem* child = parent->child(row);
            if (same_object(outline_tree_detail::object_of(child), object))
                return child;
            if (QStandardItem* found = _find_under(child, object))
                return found;
        }
        return nullptr;
    }

    const Project& project_;
    bool suspended_ = false;
};

// Book "B1": act "A1" with chapters "C1" (scenes S1, S2, S3) and "C2" (T1); act "A2" with
// chapters "C3" (no scenes) and "C4" (U1). Cards: S1 holds a, b, c; S2 holds d; work box "W1"
// holds p, q; work box "W2" is empty; the loose cards are x, y. A card's text is its name.
class CommandTestHost final : public CommandHost {
public:
    CommandTestHost()
    {
        auto book = std::make_shared<Book>(QStringLiteral("B1"));
        book->acts = {story_act("A1", {story_chapter("C1", {"S1", "S2", "S3"}), story_chapter("C2", {"T1"})}),
                      story_act("A2", {story_chapter("C3", {}), story_chapter("C4", {"U1"})})};
        project.books = {book};
        scene("S1")->cards = story_cards({"a", "b", "c"});
        scene("S2")->cards = story_cards({"d"});
        project.work_boxes = {std::make_shared<WorkBox>(QStringLiteral("W1")),
                              std::make_shared<WorkBox>(QStringLiteral("W2"))};
        box("W1")->cards = story_cards({"p", "q"});
        project.uncategorized_cards = story_cards({"x", "y"});

        refresh.set_handlers({
            .full = [this] { log << QStringLiteral("full"); },
            .containers =
                [this](const QList<CardContainer>& containers) {
                    QStringList names;
                    for (const CardContainer& container : containers)
                        names << container_name(container);
                    log << QStringLiteral("cards: ") + names.join(QStringLiteral(", "));
                },
            .chapters =
                [this](const QList<std::shared_ptr<Chapter>>& chapters) {
                    log << QStringLiteral("chapters: ") + names_of(chapters).join(QStringLiteral(", "));
                },
            .book = [this](const std::shared_ptr<Book>& book) { log << QStringLiteral("book: ") + book->name; },
            .tree = [this] { log << QStringLiteral("tree"); },
            .container_of = [this](const std::shared_ptr<Card>& card) { return find_card_container(project, card); },
        });
    }

    Project project;
    PlannerRefresh refresh;
    std::unique_ptr<FakeOutlineTree> tree;  // none until a test asks for one
    OutlineTree* outliner = nullptr;        // a real outliner a test owns; wins over `tree`
    std::shared_ptr<Scene> writer_scene;    // the scene open in the Writer
    QStringList log;                        // what reached the planner and the card panel, in order

    Project& command_project() override { return project; }
    PlannerRefresh& planner_refresh() override { return refresh; }
    OutlineTree* outline_tree() override { return outliner ? outliner : tree.get(); }
    void refresh_card_panel_for(const CardContainer& container) override
    {
        if (writer_scene && same_container(container, writer_scene))
            log << QStringLiteral("panel");
    }

    FakeOutlineTree& make_tree()
    {
        tree = std::make_unique<FakeOutlineTree>(project);
        return *tree;
    }

    std::shared_ptr<Act> act(const QString& name) const { return find_act(project, name); }
    std::shared_ptr<Chapter> chapter(const QString& name) const { return find_chapter(project, name); }
    std::shared_ptr<Scene> scene(const QString& name) const { return find_scene(project, name); }
    std::shared_ptr<WorkBox> box(const QString& name) const { return find_box(project, name); }
    // "loose", a scene's name or a work box's name.
    CardContainer container(const QString& name) const { return container_named(project, name); }
    QString container_name(const CardContainer& container) const
    {
        if (const auto* held = std::get_if<std::shared_ptr<Scene>>(&container); held && *held)
            return (*held)->name;
        if (const auto* held = std::get_if<std::shared_ptr<WorkBox>>(&container); held && *held)
            return (*held)->name;
        return QStringLiteral("loose");
    }
    // The card with this text, wherever it is.
    std::shared_ptr<Card> card(const QString& text) const { return card_with_text(project, text); }
    QStringList card_texts(const QString& container_name) const { return card_texts_in(project, container_name); }
    QStringList scene_names(const QString& chapter_name) const { return names_of(chapter(chapter_name)->scenes); }
    QStringList chapter_names(const QString& act_name) const { return names_of(act(act_name)->chapters); }
};
