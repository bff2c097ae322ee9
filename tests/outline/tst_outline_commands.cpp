// Objective: the tree-item commands of both families change the outliner's rows and, through the
// sync, the project; undo and redo bring back the same objects and ids (the model family) or
// fresh ones (the outliner family's inserts), batches are one step and one sync, inserts at a row
// out of range append, and the commands stay right when the tree is rebuilt or its rows are
// reordered outside the undo stack between redo and undo.
#include "outline/outline_commands.h"
#include "support/fake_outliner_host.h"

#include <QtTest>

class tst_OutlineCommands : public QObject {
    Q_OBJECT
private slots:
    void model_family_add_and_insert();
    void model_family_delete_keeps_the_subtree();
    void model_family_rename();
    void model_family_move_data();
    void model_family_move();
    void outliner_family_move_of_a_book();
    void outliner_family_insert_makes_fresh_objects();
    void batch_insert_is_one_step_data();
    void batch_insert_is_one_step();
    void outliner_family_delete();
    void undo_after_a_rebuild_of_the_tree();
    void redo_undo_redo_data();
    void redo_undo_redo();
    void removals_follow_the_object_data();
    void removals_follow_the_object();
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
    QModelIndex index_of(const OutlineObject& object) const { return model._find_index(object); }
    void push(QUndoCommand* command) { host.undo_stack.push(command); }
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

// The command a row of redo_undo_redo names, on the fixture's story.
QUndoCommand* command_named(Fixture& f, const QString& name)
{
    const QModelIndex act = f.index_of(f.act());
    const auto chapter = f.act()->chapters[0];
    const QModelIndex first_chapter = f.index_of(chapter);
    QStandardItem& second_scene = *f.model.itemFromIndex(f.index_of(chapter->scenes[1]));
    if (name == "model add")
        return new model_commands::AddItemCommand(f.model, act, "Chapter", "Epilogue");
    if (name == "model insert")
        return new model_commands::InsertItemCommand(f.model, act, 1, "Chapter", "Interlude");
    if (name == "model delete")
        return new model_commands::DeleteItemCommand(f.model, first_chapter);
    if (name == "model rename")
        return new model_commands::RenameItemCommand(second_scene, "Storm");
    if (name == "model move")
        return new model_commands::MoveItemCommand(f.model, first_chapter, 0, f.index_of(f.act()->chapters[1]), 0);
    if (name == "outliner move")
        return new outliner_commands::MoveItemCommand(f.model, act, 0, act, 1);
    if (name == "outliner insert")
        return new outliner_commands::InsertItemCommand(f.model, act, 1, "Chapter", "Interlude");
    if (name == "outliner batch insert")
        return new outliner_commands::BatchInsertItemsCommand(f.model, act, 1, "Chapter", {"A", "B"});
    if (name == "outliner delete")
        return new outliner_commands::DeleteItemCommand(f.model, f.index_of(chapter->scenes[0]));
    if (name == "outliner rename")
        return new outliner_commands::RenameItemCommand(second_scene, "Storm");
    qFatal("No command is named %s", qPrintable(name));
}

}  // namespace

void tst_OutlineCommands::model_family_add_and_insert()
{
    Fixture f;
    auto* add = new model_commands::AddItemCommand(f.model, f.index_of(f.act()), "Chapter", "Epilogue");
    const QString id = outline_id(add->obj);  // known before the push
    QCOMPARE(add->text(), QStringLiteral("Add Chapter"));
    f.push(add);
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2", "Epilogue"}));
    f.host.undo_stack.undo();
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2"}));
    f.host.undo_stack.redo();
    QTRY_COMPARE(f.act()->chapters.size(), 3);
    QCOMPARE(f.act()->chapters[2]->id, id);  // the same object comes back

    auto* insert = new model_commands::InsertItemCommand(f.model, f.index_of(f.act()), 1, "Chapter", "Interlude");
    QCOMPARE(insert->text(), QStringLiteral("Insert Chapter"));
    f.push(insert);
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Interlude", "Chapter 2", "Epilogue"}));
}

void tst_OutlineCommands::model_family_delete_keeps_the_subtree()
{
    Fixture f;
    const auto chapter = f.act()->chapters[0];
    const QStringList scene_ids{chapter->scenes[0]->id, chapter->scenes[1]->id};
    f.push(new model_commands::DeleteItemCommand(f.model, f.index_of(chapter)));
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 2"}));
    f.host.undo_stack.undo();
    QTRY_COMPARE(f.act()->chapters.size(), 2);
    QCOMPARE(f.act()->chapters[0], chapter);
    QCOMPARE(QStringList({chapter->scenes[0]->id, chapter->scenes[1]->id}), scene_ids);
    QCOMPARE(f.model.rowCount(f.index_of(chapter)), 2);
}

void tst_OutlineCommands::model_family_rename()
{
    Fixture f;
    const auto scene = f.project.get_flat_scenes()[1];
    auto* rename = new model_commands::RenameItemCommand(*f.model.itemFromIndex(f.index_of(scene)), "Storm");
    QCOMPARE(rename->text(), QStringLiteral("Rename Item"));
    f.push(rename);
    QCOMPARE(scene->name, QStringLiteral("Storm"));
    QCOMPARE(f.index_of(scene).data().toString(), QStringLiteral("Storm"));
    f.host.undo_stack.undo();
    QCOMPARE(scene->name, QStringLiteral("Scene 2"));
    QCOMPARE(f.index_of(scene).data().toString(), QStringLiteral("Scene 2"));
}

void tst_OutlineCommands::model_family_move_data()
{
    QTest::addColumn<int>("old_row");
    QTest::addColumn<int>("new_row");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("down one") << 0 << 1 << QStringList({"Chapter 2", "Chapter 1", "Chapter 3"});
    QTest::newRow("up one") << 2 << 1 << QStringList({"Chapter 1", "Chapter 3", "Chapter 2"});
    QTest::newRow("to the end") << 0 << 2 << QStringList({"Chapter 2", "Chapter 3", "Chapter 1"});
}

void tst_OutlineCommands::model_family_move()
{
    QFETCH(int, old_row);
    QFETCH(int, new_row);
    QFETCH(QStringList, after);
    Fixture f;
    f.act()->chapters.append(std::make_shared<Chapter>("Chapter 3"));
    f.model.build_tree();
    const QModelIndex act = f.index_of(f.act());
    f.push(new model_commands::MoveItemCommand(f.model, act, old_row, act, new_row));
    QTRY_COMPARE(f.chapter_names(), after);
    f.host.undo_stack.undo();
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2", "Chapter 3"}));
}

void tst_OutlineCommands::outliner_family_move_of_a_book()
{
    Fixture f;
    f.project.books.append(std::make_shared<Book>("Book 2"));
    f.model.build_tree();
    auto* move = new outliner_commands::MoveItemCommand(f.model, {}, 0, {}, 1);
    QCOMPARE(move->text(), QString());  // no text for a row of the top level
    f.push(move);
    QTRY_COMPARE(f.host.syncs, 1);  // announced once, for the whole move
    QCOMPARE(f.project.books[0]->name, QStringLiteral("Book 2"));
    QCOMPARE(f.host.view.currentIndex().data().toString(), QStringLiteral("Book 1"));
    f.host.undo_stack.undo();
    QTRY_COMPARE(f.project.books[0]->name, QStringLiteral("Book 1"));

    const QModelIndex act = f.index_of(f.act());
    auto* chapter_move = new outliner_commands::MoveItemCommand(f.model, act, 0, act, 1);
    QCOMPARE(chapter_move->text(), QStringLiteral("Move 'Chapter 1'"));
    delete chapter_move;
}

void tst_OutlineCommands::outliner_family_insert_makes_fresh_objects()
{
    Fixture f;
    auto* insert = new outliner_commands::InsertItemCommand(f.model, {}, 1, "Book", "Sequel");
    f.push(insert);
    QCOMPARE(f.project.books.size(), 2);  // a top-level book joins the project's books at once
    const QString first_id = f.project.books[1]->id;
    f.host.undo_stack.undo();
    QCOMPARE(f.project.books.size(), 1);
    QCOMPARE(f.model.rowCount(), 1);
    f.host.undo_stack.redo();
    QCOMPARE(f.project.books.size(), 2);
    QCOMPARE(f.project.books[1]->name, QStringLiteral("Sequel"));
    QVERIFY(f.project.books[1]->id != first_id);
}

void tst_OutlineCommands::batch_insert_is_one_step_data()
{
    const QStringList chapters{"Chapter 1", "Chapter 2", "Chapter 3"};
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("start_row");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("after");
    QTest::newRow("two") << QStringList({"A", "B"}) << 3 << "Insert 2 Chapters" << chapters + QStringList({"A", "B"});
    QTest::newRow("one") << QStringList({"A"}) << 3 << "Insert 1 Chapter" << chapters + QStringList({"A"});
    QTest::newRow("at the top") << QStringList({"A", "B"}) << 0 << "Insert 2 Chapters"
                                << QStringList({"A", "B"}) + chapters;
    QTest::newRow("a negative row appends")
        << QStringList({"A", "B"}) << -1 << "Insert 2 Chapters" << chapters + QStringList({"A", "B"});
    QTest::newRow("a row past the end appends")
        << QStringList({"A", "B"}) << 99 << "Insert 2 Chapters" << chapters + QStringList({"A", "B"});
}

void tst_OutlineCommands::batch_insert_is_one_step()
{
    QFETCH(QStringList, names);
    QFETCH(int, start_row);
    QFETCH(QString, text);
    QFETCH(QStringList, after);
    Fixture f;
    f.act()->chapters.append(std::make_shared<Chapter>("Chapter 3"));
    f.model.build_tree();
    auto* batch =
        new outliner_commands::BatchInsertItemsCommand(f.model, f.index_of(f.act()), start_row, "Chapter", names);
    QCOMPARE(batch->text(), text);
    f.push(batch);
    QCOMPARE(f.host.undo_stack.count(), 1);
    QTRY_COMPARE(f.host.syncs, 1);
    QCoreApplication::processEvents();  // any further deferred sync would run here
    QCOMPARE(f.host.syncs, 1);  // one project sync for the whole batch
    QCOMPARE(f.chapter_names(), after);
    f.host.undo_stack.undo();
    QTRY_COMPARE(f.host.syncs, 2);
    QCOMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2", "Chapter 3"}));
}

void tst_OutlineCommands::outliner_family_delete()
{
    Fixture f;
    const auto scene = f.project.get_flat_scenes()[0];
    f.push(new outliner_commands::DeleteItemCommand(f.model, f.index_of(scene)));
    QTRY_COMPARE(f.project.get_flat_scenes().size(), 1);
    f.host.undo_stack.undo();
    QTRY_COMPARE(f.project.get_flat_scenes().size(), 2);
    QCOMPARE(f.project.get_flat_scenes().first(), scene);
}

void tst_OutlineCommands::undo_after_a_rebuild_of_the_tree()
{
    Fixture f;
    const QModelIndex act = f.index_of(f.act());
    f.push(new model_commands::MoveItemCommand(f.model, act, 0, act, 1));
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 2", "Chapter 1"}));
    f.model.build_tree();  // every item is new now
    f.host.undo_stack.undo();
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2"}));
    f.host.undo_stack.redo();
    QTRY_COMPARE(f.chapter_names(), QStringList({"Chapter 2", "Chapter 1"}));
}

// Objective: every tree command's redo, undo and redo leave the project and the tree in step; the
// undo restores the very objects and ids there were, and the second redo brings back the objects
// of the first, except for the outliner family's inserts, which make new, empty objects each time.
void tst_OutlineCommands::redo_undo_redo_data()
{
    QTest::addColumn<bool>("fresh_objects");
    for (const char* name : {"model add", "model insert", "model delete", "model rename", "model move", "outliner move",
                             "outliner delete", "outliner rename"})
        QTest::newRow(name) << false;
    for (const char* name : {"outliner insert", "outliner batch insert"})
        QTest::newRow(name) << true;
}

void tst_OutlineCommands::redo_undo_redo()
{
    QFETCH(bool, fresh_objects);
    Fixture f;
    const TreeState before = project_state(f.project);
    f.push(command_named(f, QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(synced(f));
    const TreeState done = project_state(f.project);
    QVERIFY(done.shape != before.shape);

    f.host.undo_stack.undo();
    QVERIFY(synced(f));
    QCOMPARE(project_state(f.project).shape, before.shape);
    QCOMPARE(project_state(f.project).objects, before.objects);

    f.host.undo_stack.redo();
    QVERIFY(synced(f));
    const TreeState redone = project_state(f.project);
    QCOMPARE(redone.shape, done.shape);
    if (fresh_objects)
        QVERIFY(redone.objects != done.objects);
    else
        QCOMPARE(redone.objects, done.objects);
}

// Objective: a delete or a move takes the row of its own scene, never whatever sits at the row it
// remembered: the index cards reorder scenes outside the undo stack between an undo and a redo.
void tst_OutlineCommands::removals_follow_the_object_data()
{
    QTest::addColumn<QStringList>("second_chapter");  // Chapter 2's scenes after the redo
    QTest::newRow("model delete") << QStringList();
    QTest::newRow("outliner delete") << QStringList();
    QTest::newRow("model move") << QStringList({"Scene 1"});
    QTest::newRow("outliner move") << QStringList({"Scene 1"});
}

void tst_OutlineCommands::removals_follow_the_object()
{
    QFETCH(QStringList, second_chapter);
    Fixture f;
    const auto chapter = f.act()->chapters[0];
    const auto scene = chapter->scenes[0];
    const QModelIndex from = f.index_of(chapter);
    const QModelIndex to = f.index_of(f.act()->chapters[1]);
    const QString tag = QString::fromLatin1(QTest::currentDataTag());
    if (tag == "model delete")
        f.push(new model_commands::DeleteItemCommand(f.model, f.index_of(scene)));
    else if (tag == "outliner delete")
        f.push(new outliner_commands::DeleteItemCommand(f.model, f.index_of(scene)));
    else if (tag == "model move")
        f.push(new model_commands::MoveItemCommand(f.model, from, 0, to, 0));
    else
        f.push(new outliner_commands::MoveItemCommand(f.model, from, 0, to, 0));
    QVERIFY(synced(f));
    f.host.undo_stack.undo();
    QVERIFY(synced(f));
    QCOMPARE(f.scene_names(0), QStringList({"Scene 1", "Scene 2"}));

    f.model.reorder_children(chapter, {chapter->scenes[1], scene});  // not an undo step
    QCOMPARE(f.scene_names(0), QStringList({"Scene 2", "Scene 1"}));
    f.host.undo_stack.redo();
    QVERIFY(synced(f));
    QCOMPARE(f.scene_names(0), QStringList({"Scene 2"}));
    QCOMPARE(f.scene_names(1), second_chapter);

    f.host.undo_stack.undo();
    QVERIFY(synced(f));
    QCOMPARE(f.scene_names(0), QStringList({"Scene 1", "Scene 2"}));  // back at the row it had
    QCOMPARE(chapter->scenes[0], scene);
    QVERIFY(f.act()->chapters[1]->scenes.isEmpty());
}

// Objective: undoing an add removes the added row even when an index card has appended a row
// after it outside the undo stack.
void tst_OutlineCommands::undo_of_an_add_takes_its_own_row()
{
    Fixture f;
    const auto chapter = f.act()->chapters[0];
    f.push(new model_commands::AddItemCommand(f.model, f.index_of(chapter), "Scene", "Added"));
    QVERIFY(synced(f));
    f.model.add_child(chapter, std::make_shared<Scene>("From a card"));
    f.host.undo_stack.undo();
    QVERIFY(synced(f));
    QCOMPARE(f.scene_names(0), QStringList({"Scene 1", "Scene 2", "From a card"}));
}

QTEST_MAIN(tst_OutlineCommands)
#include "tst_outline_commands.moc"
