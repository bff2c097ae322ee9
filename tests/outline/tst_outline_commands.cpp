// Objective: the tree-item commands change the outliner's rows and, through the sync, the
// project, under either sync policy; undo and redo bring back the same objects and ids, batches
// are one step and one sync, inserts at a row out of range append, a policy of one sync holds the
// sync off while the rows change, and the commands stay right when the tree is rebuilt or its
// rows are reordered outside the undo stack between redo and undo.
#include "outline/outline_commands.h"
#include "support/fake_outliner_host.h"
#include "support/test_main.h"

#include <QtTest>

Q_DECLARE_METATYPE(OutlineSync)

class tst_OutlineCommands : public QObject {
    Q_OBJECT
private slots:
    void add_and_insert_data();
    void add_and_insert();
    void top_level_book_joins_the_project_at_once_data();
    void top_level_book_joins_the_project_at_once();
    void delete_keeps_the_subtree_data();
    void delete_keeps_the_subtree();
    void rename_data();
    void rename();
    void move_data();
    void move();
    void batch_insert_is_one_step_data();
    void batch_insert_is_one_step();
    void sync_waits_for_the_whole_change_data();
    void sync_waits_for_the_whole_change();
    void undo_after_a_rebuild_of_the_tree_data();
    void undo_after_a_rebuild_of_the_tree();
    void redo_undo_redo_data();
    void redo_undo_redo();
    void removals_follow_the_object_data();
    void removals_follow_the_object();
    void undo_of_an_add_takes_its_own_row_data();
    void undo_of_an_add_takes_its_own_row();
};

namespace {

struct Fixture {
    Project project;
    OutlinerModel model{nullptr};
    FakeOutlinerHost host{model};

    Fixture()
    {
        project.books[0]->acts[0]->chapters[0]->scenes.append(std::make_shared<Scene>("Scene 2"));
        project.books[0]->acts[0]->chapters.append(std::make_shared<Chapter>("Chapter 2"));
        model.project = &project;
        model.build_tree();
    }
    std::shared_ptr<Act> act() const { return project.books[0]->acts[0]; }
    QModelIndex index_of(const OutlineObject& object) { return model._find_index(object); }
    void push(QUndoCommand* command) { host.undo_stack().push(command); }
    QStringList chapter_names() const
    {
        QStringList names;
        for (const auto& chapter : act()->chapters)
            names.append(chapter->name);
        return names;
    }
    QStringList scene_names(int chapter) const
    {
        QStringList names;
        for (const auto& scene : act()->chapters[chapter]->scenes)
            names.append(scene->name);
        return names;
    }
};

// The story tree in pre-order, as the project or the outliner's rows hold it.
struct TreeState {
    QStringList shape;    // each object's level and name (its row's text in the tree), indented by depth
    QStringList objects;  // each object's id and address, in the same order
    bool operator==(const TreeState&) const = default;
};

void describe(TreeState& state, const OutlineObject& object, const QString& name, int depth)
{
    state.shape.append(QString(depth * 2, QLatin1Char(' ')) + outline_type_name(object) + ' ' + name);
    state.objects.append(outline_id(object) + " @" + QString::number(quintptr(identity(object)), 16));
}

TreeState project_state(const Project& project)
{
    TreeState state;
    const std::function<void(const OutlineObject&, int)> walk = [&](const OutlineObject& object, int depth) {
        describe(state, object, outline_name(object), depth);
        for (const OutlineObject& child : outline_children(object))
            walk(child, depth + 1);
    };
    for (const auto& book : project.books)
        walk(book, 0);
    return state;
}

TreeState tree_state(const OutlinerModel& model)
{
    TreeState state;
    const std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent, int depth) {
        for (int row = 0; row < model.rowCount(parent); ++row) {
            const QModelIndex index = model.index(row, 0, parent);
            describe(state, OutlinerModel::object_at(index), index.data().toString(), depth);
            walk(index, depth + 1);
        }
    };
    walk({}, 0);
    return state;
}

// Whether the deferred sync has brought the project in line with the tree.
bool synced(const Fixture& f)
{
    return QTest::qWaitFor([&f] { return project_state(f.project) == tree_state(f.model); });
}

// The command a row names, on the fixture's story.
QUndoCommand* command_named(Fixture& f, const QString& name, OutlineSync sync)
{
    const QModelIndex act = f.index_of(f.act());
    const auto chapter = f.act()->chapters[0];
    const QModelIndex first_chapter = f.index_of(chapter);
    QStandardItem& second_scene = *f.model.itemFromIndex(f.index_of(chapter->scenes[1]));
    if (name == "add")
        return new AddItemCommand(f.model, act, "Chapter", "Epilogue", sync);
    if (name == "insert")
        return new InsertItemCommand(f.model, act, 1, "Chapter", "Interlude", sync);
    if (name == "batch insert")
        return new BatchInsertItemsCommand(f.model, act, 1, "Chapter", {"A", "B"}, sync);
    if (name == "delete")
        return new DeleteItemCommand(f.model, first_chapter, sync);
    if (name == "rename")
        return new RenameItemCommand(second_scene, "Storm", sync);
    if (name == "move")
        return new MoveItemCommand(f.model, first_chapter, 0, f.index_of(f.act()->chapters[1]), 0, sync);
    qFatal("No command is named %s", qPrintable(name));
}

const QStringList COMMAND_NAMES{"add", "insert", "batch insert", "delete", "rename", "move"};

// One row per policy.
void add_policy_rows()
{
    QTest::newRow("per row") << OutlineSync::PerRow;
    QTest::newRow("once") << OutlineSync::Once;
}

}  // namespace

void tst_OutlineCommands::add_and_insert_data()
{
    QTest::addColumn<OutlineSync>("sync");
    add_policy_rows();
}

void tst_OutlineCommands::add_and_insert()
{
    QFETCH(OutlineSync, sync);
    Fixture f;
    auto* add = new AddItemCommand(f.model, f.index_of(f.act()), "Chapter", "Epilogue", sync);
    const QString id = outline_id(add->obj);  // known before the push
    QCOMPARE(add->text(), QStringLiteral("Add Chapter"));
    f.push(add);
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2", "Epilogue"}));
    f.host.undo_stack().undo();
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2"}));
    f.host.undo_stack().redo();
    QTRY_COMPARE(f.act()->chapters.size(), 3);
    QCOMPARE(f.act()->chapters[2]->id, id);  // the same object comes back

    auto* insert = new InsertItemCommand(f.model, f.index_of(f.act()), 1, "Chapter", "Interlude", sync);
    QCOMPARE(insert->text(), QStringLiteral("Insert Chapter"));
    f.push(insert);
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Interlude", "Chapter 2", "Epilogue"}));
    QCOMPARE(f.act()->chapters[1], std::get<std::shared_ptr<Chapter>>(insert->obj));
}

// Objective: under a held sync a book inserted at the top level is in the project's books before
// the sync ran, and undo takes it out again; row by row it joins at the sync. Redo brings back the
// same book.
void tst_OutlineCommands::top_level_book_joins_the_project_at_once_data()
{
    QTest::addColumn<OutlineSync>("sync");
    QTest::addColumn<bool>("at_once");
    QTest::newRow("per row") << OutlineSync::PerRow << false;
    QTest::newRow("once") << OutlineSync::Once << true;
}

void tst_OutlineCommands::top_level_book_joins_the_project_at_once()
{
    QFETCH(OutlineSync, sync);
    QFETCH(bool, at_once);
    Fixture f;
    auto* insert = new InsertItemCommand(f.model, {}, 1, "Book", "Sequel", sync);
    f.push(insert);
    QCOMPARE(f.project.books.size(), at_once ? 2 : 1);
    QVERIFY(synced(f));
    const auto sequel = std::get<std::shared_ptr<Book>>(insert->obj);
    QCOMPARE(f.project.books[1], sequel);
    f.host.undo_stack().undo();
    QCOMPARE(f.model.rowCount(), 1);
    QCOMPARE(f.project.books.size(), at_once ? 1 : 2);
    QVERIFY(synced(f));
    f.host.undo_stack().redo();
    QVERIFY(synced(f));
    QCOMPARE(f.project.books[1], sequel);
}

void tst_OutlineCommands::delete_keeps_the_subtree_data()
{
    QTest::addColumn<OutlineSync>("sync");
    add_policy_rows();
}

void tst_OutlineCommands::delete_keeps_the_subtree()
{
    QFETCH(OutlineSync, sync);
    Fixture f;
    const auto chapter = f.act()->chapters[0];
    const QStringList scene_ids{chapter->scenes[0]->id, chapter->scenes[1]->id};
    f.push(new DeleteItemCommand(f.model, f.index_of(chapter), sync));
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 2"}));
    f.host.undo_stack().undo();
    QTRY_COMPARE(f.act()->chapters.size(), 2);
    QCOMPARE(f.act()->chapters[0], chapter);
    QCOMPARE(QStringList({chapter->scenes[0]->id, chapter->scenes[1]->id}), scene_ids);
    QCOMPARE(f.model.rowCount(f.index_of(chapter)), 2);
}

void tst_OutlineCommands::rename_data()
{
    QTest::addColumn<OutlineSync>("sync");
    add_policy_rows();
}

void tst_OutlineCommands::rename()
{
    QFETCH(OutlineSync, sync);
    Fixture f;
    const auto scene = f.project.get_flat_scenes()[1];
    auto* rename = new RenameItemCommand(*f.model.itemFromIndex(f.index_of(scene)), "Storm", sync);
    QCOMPARE(rename->text(), QStringLiteral("Rename to 'Storm'"));
    f.push(rename);
    QCOMPARE(scene->name, QStringLiteral("Storm"));
    QCOMPARE(f.index_of(scene).data().toString(), QStringLiteral("Storm"));
    f.host.undo_stack().undo();
    QCOMPARE(scene->name, QStringLiteral("Scene 2"));
    QCOMPARE(f.index_of(scene).data().toString(), QStringLiteral("Scene 2"));
}

// Objective: a move puts the row where asked and makes it the outliner's current row; undo puts
// it back. A book at the top level moves as a chapter does.
void tst_OutlineCommands::move_data()
{
    QTest::addColumn<OutlineSync>("sync");
    QTest::addColumn<bool>("books");  // move books at the top level instead of chapters
    QTest::addColumn<int>("old_row");
    QTest::addColumn<int>("new_row");
    QTest::addColumn<QStringList>("after");
    for (const auto& [tag, sync] : {std::pair{"per row", OutlineSync::PerRow}, std::pair{"once", OutlineSync::Once}}) {
        const QString suffix = QStringLiteral(", ") + tag;
        QTest::newRow(qPrintable("down one" + suffix))
            << sync << false << 0 << 1 << QStringList({"Chapter 2", "Chapter 1", "Chapter 3"});
        QTest::newRow(qPrintable("up one" + suffix))
            << sync << false << 2 << 1 << QStringList({"Chapter 1", "Chapter 3", "Chapter 2"});
        QTest::newRow(qPrintable("to the end" + suffix))
            << sync << false << 0 << 2 << QStringList({"Chapter 2", "Chapter 3", "Chapter 1"});
        QTest::newRow(qPrintable("a book" + suffix)) << sync << true << 0 << 1 << QStringList({"Book 2", "Book 1"});
    }
}

void tst_OutlineCommands::move()
{
    QFETCH(OutlineSync, sync);
    QFETCH(bool, books);
    QFETCH(int, old_row);
    QFETCH(int, new_row);
    QFETCH(QStringList, after);
    Fixture f;
    f.act()->chapters.append(std::make_shared<Chapter>("Chapter 3"));
    f.project.books.append(std::make_shared<Book>("Book 2"));
    f.model.build_tree();
    const auto names = [&f, books] {
        if (!books)
            return f.chapter_names();
        QStringList names;
        for (const auto& book : f.project.books)
            names.append(book->name);
        return names;
    };
    const QStringList before = names();
    const QModelIndex parent = books ? QModelIndex() : f.index_of(f.act());
    const QString moved = f.model.index(old_row, 0, parent).data().toString();
    auto* move = new MoveItemCommand(f.model, parent, old_row, parent, new_row, sync);
    QCOMPARE(move->text(), QStringLiteral("Move '%1'").arg(moved));
    f.push(move);
    QTRY_COMPARE(names(), after);
    QCOMPARE(f.host.view.currentIndex().data().toString(), moved);
    f.host.undo_stack().undo();
    QTRY_COMPARE(names(), before);
}

void tst_OutlineCommands::batch_insert_is_one_step_data()
{
    const QStringList chapters{"Chapter 1", "Chapter 2", "Chapter 3"};
    QTest::addColumn<OutlineSync>("sync");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("start_row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");
    for (const auto& [tag, sync] : {std::pair{"per row", OutlineSync::PerRow}, std::pair{"once", OutlineSync::Once}}) {
        const QString suffix = QStringLiteral(", ") + tag;
        QTest::newRow(qPrintable("two" + suffix))
            << sync << QStringList({"A", "B"}) << 3 << "Insert 2 Chapters" << chapters + QStringList({"A", "B"});
        QTest::newRow(qPrintable("one" + suffix))
            << sync << QStringList({"A"}) << 3 << "Insert 1 Chapter" << chapters + QStringList({"A"});
        QTest::newRow(qPrintable("at the top" + suffix))
            << sync << QStringList({"A", "B"}) << 0 << "Insert 2 Chapters" << QStringList({"A", "B"}) + chapters;
        QTest::newRow(qPrintable("a negative row appends" + suffix))
            << sync << QStringList({"A", "B"}) << -1 << "Insert 2 Chapters" << chapters + QStringList({"A", "B"});
        QTest::newRow(qPrintable("a row past the end appends" + suffix))
            << sync << QStringList({"A", "B"}) << 99 << "Insert 2 Chapters" << chapters + QStringList({"A", "B"});
    }
}

void tst_OutlineCommands::batch_insert_is_one_step()
{
    QFETCH(OutlineSync, sync);
    QFETCH(QStringList, names);
    QFETCH(int, start_row);
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    Fixture f;
    f.act()->chapters.append(std::make_shared<Chapter>("Chapter 3"));
    f.model.build_tree();
    auto* batch = new BatchInsertItemsCommand(f.model, f.index_of(f.act()), start_row, "Chapter", names, sync);
    QCOMPARE(batch->text(), text);
    f.push(batch);
    QCOMPARE(f.host.undo_stack().count(), 1);
    QTRY_COMPARE(f.host.syncs, 1);
    QCoreApplication::processEvents();  // any further deferred sync would run here
    QCOMPARE(f.host.syncs, 1);  // one project sync for the whole batch
    QCOMPARE(f.chapter_names(), after);
    f.host.undo_stack().undo();
    QTRY_COMPARE(f.host.syncs, 2);
    QCOMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2", "Chapter 3"}));
}

// Objective: a sync asked for while a command is still changing rows (a commit of pending edits
// from a nested event loop, say) runs at once under the per-row policy and finds nothing pending
// under the policy of one sync, which queues its single sync once all rows changed; either way
// the project ends in step with the tree.
void tst_OutlineCommands::sync_waits_for_the_whole_change_data()
{
    QTest::addColumn<OutlineSync>("sync");
    QTest::addColumn<QString>("command");
    for (const QString& name : COMMAND_NAMES) {
        QTest::newRow(qPrintable(name + ", per row")) << OutlineSync::PerRow << name;
        QTest::newRow(qPrintable(name + ", once")) << OutlineSync::Once << name;
    }
}

void tst_OutlineCommands::sync_waits_for_the_whole_change()
{
    QFETCH(OutlineSync, sync);
    QFETCH(QString, command);
    Fixture f;
    int syncs_inside = 0;
    bool inside = false;
    const auto sync_now = [&] {
        const int before = f.host.syncs;
        f.model.run_pending_sync();
        if (inside)
            syncs_inside += f.host.syncs - before;
    };
    connect(&f.model, &QAbstractItemModel::rowsInserted, &f.model, sync_now);
    connect(&f.model, &QAbstractItemModel::rowsRemoved, &f.model, sync_now);
    connect(&f.model, &QAbstractItemModel::dataChanged, &f.model, sync_now);
    QUndoCommand* pushed = command_named(f, command, sync);
    inside = true;
    f.push(pushed);
    inside = false;
    if (sync == OutlineSync::PerRow)
        QVERIFY(syncs_inside > 0);
    else
        QCOMPARE(syncs_inside, 0);
    QVERIFY(synced(f));
}

void tst_OutlineCommands::undo_after_a_rebuild_of_the_tree_data()
{
    QTest::addColumn<OutlineSync>("sync");
    add_policy_rows();
}

void tst_OutlineCommands::undo_after_a_rebuild_of_the_tree()
{
    QFETCH(OutlineSync, sync);
    Fixture f;
    const QModelIndex act = f.index_of(f.act());
    f.push(new MoveItemCommand(f.model, act, 0, act, 1, sync));
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 2", "Chapter 1"}));
    f.model.build_tree();  // every item is new now
    f.host.undo_stack().undo();
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2"}));
    f.host.undo_stack().redo();
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 2", "Chapter 1"}));
}

// Objective: every tree command's redo, undo and redo leave the project and the tree in step; the
// undo restores the very objects and ids there were, and the second redo brings back the objects
// of the first.
void tst_OutlineCommands::redo_undo_redo_data()
{
    QTest::addColumn<OutlineSync>("sync");
    QTest::addColumn<QString>("command");
    for (const QString& name : COMMAND_NAMES) {
        QTest::newRow(qPrintable(name + ", per row")) << OutlineSync::PerRow << name;
        QTest::newRow(qPrintable(name + ", once")) << OutlineSync::Once << name;
    }
}

void tst_OutlineCommands::redo_undo_redo()
{
    QFETCH(OutlineSync, sync);
    QFETCH(QString, command);
    Fixture f;
    const TreeState before = project_state(f.project);
    f.push(command_named(f, command, sync));
    QVERIFY(synced(f));
    const TreeState done = project_state(f.project);
    QVERIFY(done.shape != before.shape);

    f.host.undo_stack().undo();
    QVERIFY(synced(f));
    QCOMPARE(project_state(f.project).shape, before.shape);
    QCOMPARE(project_state(f.project).objects, before.objects);

    f.host.undo_stack().redo();
    QVERIFY(synced(f));
    const TreeState redone = project_state(f.project);
    QCOMPARE(redone.shape, done.shape);
    QCOMPARE(redone.objects, done.objects);
}

// Objective: a delete or a move takes the row of its own scene, never whatever sits at the row it
// remembered: the index cards reorder scenes outside the undo stack between an undo and a redo.
void tst_OutlineCommands::removals_follow_the_object_data()
{
    QTest::addColumn<OutlineSync>("sync");
    QTest::addColumn<bool>("move");
    QTest::addColumn<QStringList>("second_chapter");  // Chapter 2's scenes after the redo
    for (const auto& [tag, sync] : {std::pair{"per row", OutlineSync::PerRow}, std::pair{"once", OutlineSync::Once}}) {
        QTest::newRow(qPrintable(QStringLiteral("delete, ") + tag)) << sync << false << QStringList();
        QTest::newRow(qPrintable(QStringLiteral("move, ") + tag)) << sync << true << QStringList({"Scene 1"});
    }
}

void tst_OutlineCommands::removals_follow_the_object()
{
    QFETCH(OutlineSync, sync);
    QFETCH(bool, move);
    QFETCH(QStringList, second_chapter);
    Fixture f;
    const auto chapter = f.act()->chapters[0];
    const auto scene = chapter->scenes[0];
    const QModelIndex from = f.index_of(chapter);
    const QModelIndex to = f.index_of(f.act()->chapters[1]);
    if (move)
        f.push(new MoveItemCommand(f.model, from, 0, to, 0, sync));
    else
        f.push(new DeleteItemCommand(f.model, f.index_of(scene), sync));
    QVERIFY(synced(f));
    f.host.undo_stack().undo();
    QVERIFY(synced(f));
    QCOMPARE(f.scene_names(0), QStringList({"Scene 1", "Scene 2"}));

    f.model.reorder_children(chapter, {chapter->scenes[1], scene});  // not an undo step
    QCOMPARE(f.scene_names(0), QStringList({"Scene 2", "Scene 1"}));
    f.host.undo_stack().redo();
    QVERIFY(synced(f));
    QCOMPARE(f.scene_names(0), QStringList({"Scene 2"}));
    QCOMPARE(f.scene_names(1), second_chapter);

    f.host.undo_stack().undo();
    QVERIFY(synced(f));
    QCOMPARE(f.scene_names(0), QStringList({"Scene 1", "Scene 2"}));  // back at the row it had
    QCOMPARE(chapter->scenes[0], scene);
    QVERIFY(f.act()->chapters[1]->scenes.isEmpty());
}

// Objective: undoing an add removes the added row even when an index card has appended a row
// after it outside the undo stack.
void tst_OutlineCommands::undo_of_an_add_takes_its_own_row_data()
{
    QTest::addColumn<OutlineSync>("sync");
    add_policy_rows();
}

void tst_OutlineCommands::undo_of_an_add_takes_its_own_row()
{
    QFETCH(OutlineSync, sync);
    Fixture f;
    const auto chapter = f.act()->chapters[0];
    f.push(new AddItemCommand(f.model, f.index_of(chapter), "Scene", "Added", sync));
    QVERIFY(synced(f));
    f.model.add_child(chapter, std::make_shared<Scene>("From a card"));
    f.host.undo_stack().undo();
    QVERIFY(synced(f));
    QCOMPARE(f.scene_names(0), QStringList({"Scene 1", "Scene 2", "From a card"}));
}

TORVEL_TEST_MAIN(tst_OutlineCommands)
#include "tst_outline_commands.moc"
