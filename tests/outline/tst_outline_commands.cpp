// Objective: the tree-item commands of both families change the outliner's rows and, through the
// sync, the project; undo and redo bring back the same objects and ids (the model family) or
// fresh ones (the outliner family's inserts), batches are one step and one sync, and the
// commands stay right when the tree is rebuilt between redo and undo.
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
};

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
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("text");
    QTest::newRow("two") << QStringList({"A", "B"}) << "Insert 2 Chapters";
    QTest::newRow("one") << QStringList({"A"}) << "Insert 1 Chapter";
}

void tst_OutlineCommands::batch_insert_is_one_step()
{
    QFETCH(QStringList, names);
    QFETCH(QString, text);
    Fixture f;
    f.act()->chapters.append(std::make_shared<Chapter>("Chapter 3"));
    f.model.build_tree();
    auto* batch = new outliner_commands::BatchInsertItemsCommand(f.model, f.index_of(f.act()), 3, "Chapter", names);
    QCOMPARE(batch->text(), text);
    f.push(batch);
    QCOMPARE(f.host.undo_stack.count(), 1);
    QTRY_COMPARE(f.host.syncs, 1);
    QTest::qWait(20);
    QCOMPARE(f.host.syncs, 1);  // one project sync for the whole batch
    QCOMPARE(f.chapter_names(), QStringList({"Chapter 1", "Chapter 2", "Chapter 3"}) + names);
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

QTEST_MAIN(tst_OutlineCommands)
#include "tst_outline_commands.moc"
