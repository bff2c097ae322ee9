// Objective: scene and chapter moves put the very same object at the gap the caller chose
// (clamped to the target list), carry the outliner row along with the project sync held off, fall
// back to a rebuild of the tree when an item is missing, and ask the planner for the refresh their
// level needs; renames change the object and its row and refresh nothing; an imported book comes
// and goes as one undo step, the same object each time, with its outliner row alone added or taken
// (the tree built again only when it no longer mirrored the project) and the planner told of that
// book, which inside a suspension scope becomes one full refresh.
#include "model/imported_book_command.h"
#include "model/structure_commands.h"
#include "support/command_test_host.h"
#include "support/test_main.h"

#include <QUndoStack>
#include <QtTest>

class tst_StructureCommands : public QObject {
    Q_OBJECT
private slots:
    void moves_data();
    void moves();
    void missing_items_rebuild_the_tree_data();
    void missing_items_rebuild_the_tree();
    void sync_switch_is_restored_data();
    void sync_switch_is_restored();
    void rename_data();
    void rename();
    void imported_book_is_one_undo_step();
    void book_refresh_falls_back_to_a_full_one();
};

namespace {

const QStringList TREE_LISTS{"A1", "A2", "C1", "C2", "C3", "C4"};
const QStringList TREE_AT_START{"A1=C1,C2", "A2=C3,C4", "C1=S1,S2,S3", "C2=T1", "C3=", "C4=U1"};

QStringList tree_lists(const CommandTestHost& host)
{
    QStringList lists;
    for (const QString& name : TREE_LISTS)
        lists << name + "=" + (name.startsWith('A') ? host.chapter_names(name) : host.scene_names(name)).join(',');
    return lists;
}

QStringList tree_lists_with(const QStringList& changes)
{
    QStringList lists = TREE_AT_START;
    for (const QString& change : changes)
        lists[TREE_LISTS.indexOf(change.section('=', 0, 0))] = change;
    return lists;
}

// Every object of the tree in order, for identity comparisons.
QList<const void*> story_objects(const CommandTestHost& host)
{
    QList<const void*> objects;
    for (const QString& name : TREE_LISTS) {
        if (name.startsWith('A'))
            for (const auto& chapter : host.act(name)->chapters)
                objects << chapter.get();
        else
            for (const auto& scene : host.chapter(name)->scenes)
                objects << scene.get();
    }
    return objects;
}

// "scene <name> <source chapter> <target chapter> <gap>" or "chapter <name> <source act> <target act> <gap>".
QUndoCommand* make_move(CommandTestHost& host, const QString& line)
{
    const QStringList words = line.split(' ');
    if (words[0] == "scene")
        return new MoveSceneCommand(host, host.scene(words[1]), host.chapter(words[2]), host.chapter(words[3]),
                                    words[4].toInt());
    return new MoveChapterCommand(host, host.chapter(words[1]), host.act(words[2]), host.act(words[3]),
                                  words[4].toInt());
}

OutlineObject story_object(const CommandTestHost& host, const QString& name)
{
    if (name == "B1")
        return host.project.books[0];
    if (auto act = host.act(name))
        return act;
    if (auto chapter = host.chapter(name))
        return chapter;
    return host.scene(name);
}

// Takes the object's row out of the tree, as if the outliner did not show it.
void remove_item(FakeOutlineTree& tree, const OutlineObject& object)
{
    QStandardItem* item = tree._find_item_for_obj(object);
    QVERIFY(item && item->parent());
    item->parent()->removeRow(item->row());
}

// The tree's rows depth first, indented by level.
QStringList tree_texts(const QStandardItem* parent, const QString& indent = {})
{
    QStringList texts;
    for (int row = 0; row < parent->rowCount(); ++row) {
        texts << indent + parent->child(row)->text();
        texts += tree_texts(parent->child(row), indent + "  ");
    }
    return texts;
}

}  // namespace

void tst_StructureCommands::moves_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("outliner");
    QTest::addColumn<QStringList>("after");     // the lists that the redo changes
    QTest::addColumn<QStringList>("redo_log");  // what reaches the planner
    QTest::addColumn<QStringList>("undo_log");

    QTest::newRow("scene within a chapter, first to gap 2")
        << "scene S1 C1 C1 2" << true << QStringList{"C1=S2,S1,S3"} << QStringList{"chapters: C1"}
        << QStringList{"chapters: C1"};
    QTest::newRow("scene within a chapter, last to gap 0")
        << "scene S3 C1 C1 0" << true << QStringList{"C1=S3,S1,S2"} << QStringList{"chapters: C1"}
        << QStringList{"chapters: C1"};
    QTest::newRow("scene within a chapter, past the end goes last")
        << "scene S1 C1 C1 99" << true << QStringList{"C1=S2,S3,S1"} << QStringList{"chapters: C1"}
        << QStringList{"chapters: C1"};
    QTest::newRow("scene within a chapter, a negative gap goes first")
        << "scene S3 C1 C1 -4" << true << QStringList{"C1=S3,S1,S2"} << QStringList{"chapters: C1"}
        << QStringList{"chapters: C1"};
    QTest::newRow("scene to another chapter, front")
        << "scene S1 C1 C2 0" << true << QStringList{"C1=S2,S3", "C2=S1,T1"} << QStringList{"chapters: C1, C2"}
        << QStringList{"chapters: C2, C1"};
    QTest::newRow("scene to another chapter, past the end goes last")
        << "scene S2 C1 C2 7" << true << QStringList{"C1=S1,S3", "C2=T1,S2"} << QStringList{"chapters: C1, C2"}
        << QStringList{"chapters: C2, C1"};
    QTest::newRow("scene into an empty chapter of another act")
        << "scene T1 C2 C3 0" << true << QStringList{"C2=", "C3=T1"} << QStringList{"chapters: C2, C3"}
        << QStringList{"chapters: C3, C2"};
    QTest::newRow("scene moved without an outliner")
        << "scene S1 C1 C4 1" << false << QStringList{"C1=S2,S3", "C4=U1,S1"} << QStringList{"chapters: C1, C4"}
        << QStringList{"chapters: C4, C1"};
    QTest::newRow("chapter within an act, first to gap 2")
        << "chapter C1 A1 A1 2" << true << QStringList{"A1=C2,C1"} << QStringList{"full"} << QStringList{"full"};
    QTest::newRow("chapter within an act, past the end goes last")
        << "chapter C1 A1 A1 50" << true << QStringList{"A1=C2,C1"} << QStringList{"full"} << QStringList{"full"};
    QTest::newRow("chapter with its scenes to another act, middle")
        << "chapter C1 A1 A2 1" << true << QStringList{"A1=C2", "A2=C3,C1,C4"} << QStringList{"full"}
        << QStringList{"full"};
    QTest::newRow("chapter to another act, past the end goes last")
        << "chapter C2 A1 A2 5" << true << QStringList{"A1=C1", "A2=C3,C4,C2"} << QStringList{"full"}
        << QStringList{"full"};
    QTest::newRow("chapter moved without an outliner")
        << "chapter C4 A2 A1 0" << false << QStringList{"A1=C4,C1,C2", "A2=C3"} << QStringList{"full"}
        << QStringList{"full"};
}

// Objective: redo moves the object and its outliner row (no rebuild, sync held off), undo puts
// the same object back in its place, a second redo repeats the first; each step refreshes the
// planner as its level needs, chapters in move order and reversed on undo.
void tst_StructureCommands::moves()
{
    QFETCH(QString, command);
    QFETCH(bool, outliner);
    QFETCH(QStringList, after);
    QFETCH(QStringList, redo_log);
    QFETCH(QStringList, undo_log);
    CommandTestHost host;
    QCOMPARE(tree_lists(host), TREE_AT_START);
    FakeOutlineTree* tree = outliner ? &host.make_tree() : nullptr;
    const QList<const void*> objects_before = story_objects(host);
    const QString moved_id = outline_id(story_object(host, command.section(' ', 1, 1)));
    QUndoStack stack;

    stack.push(make_move(host, command));
    QCOMPARE(stack.undoText(), command.startsWith("scene") ? "Move Scene" : "Move Chapter");
    QCOMPARE(tree_lists(host), tree_lists_with(after));
    QCOMPARE(host.log, redo_log);
    const QList<const void*> objects_after = story_objects(host);

    host.log.clear();
    stack.undo();
    QCOMPARE(tree_lists(host), TREE_AT_START);
    QCOMPARE(story_objects(host), objects_before);
    QCOMPARE(host.log, undo_log);

    stack.redo();
    QCOMPARE(story_objects(host), objects_after);
    QCOMPARE(outline_id(story_object(host, command.section(' ', 1, 1))), moved_id);

    if (tree) {
        QCOMPARE(tree->mismatch(), QString());
        QCOMPARE(tree->builds, 0);
        QCOMPARE(tree->row_changes_suspended, QList<bool>(6, true));  // a take and an insert per step
        QVERIFY(!tree->sync_suspended());
    }
}

void tst_StructureCommands::missing_items_rebuild_the_tree_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("missing");  // the object whose row the tree lacks
    QTest::addColumn<QStringList>("after");

    QTest::newRow("target chapter without an item") << "scene S1 C1 C2 1"
                                                    << "C2" << QStringList{"C1=S2,S3", "C2=T1,S1"};
    QTest::newRow("source chapter without an item") << "scene S1 C1 C2 0"
                                                    << "C1" << QStringList{"C1=S2,S3", "C2=S1,T1"};
    QTest::newRow("scene without a row under its chapter") << "scene S2 C1 C1 0"
                                                           << "S2" << QStringList{"C1=S2,S1,S3"};
    QTest::newRow("target act without an item") << "chapter C1 A1 A2 2"
                                                << "A2" << QStringList{"A1=C2", "A2=C3,C4,C1"};
}

// Objective: when the tree lacks an item the move needs, the tree is rebuilt from the project, so
// the object ends in the right place in both; the undo then finds every item and moves the row.
void tst_StructureCommands::missing_items_rebuild_the_tree()
{
    QFETCH(QString, command);
    QFETCH(QString, missing);
    QFETCH(QStringList, after);
    CommandTestHost host;
    FakeOutlineTree& tree = host.make_tree();
    remove_item(tree, story_object(host, missing));
    QUndoStack stack;

    stack.push(make_move(host, command));
    QCOMPARE(tree_lists(host), tree_lists_with(after));
    QCOMPARE(tree.builds, 1);
    QCOMPARE(tree.mismatch(), QString());

    stack.undo();
    QCOMPARE(tree_lists(host), TREE_AT_START);
    QCOMPARE(tree.builds, 1);
    QCOMPARE(tree.mismatch(), QString());
}

void tst_StructureCommands::sync_switch_is_restored_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("held_before");

    QTest::newRow("scene move, sync running") << "scene S1 C1 C2 0" << false;
    QTest::newRow("scene move, sync already held off") << "scene S1 C1 C2 0" << true;
    QTest::newRow("chapter move, sync already held off") << "chapter C1 A1 A2 0" << true;
    QTest::newRow("rename, sync running") << "rename S1" << false;
    QTest::newRow("rename, sync already held off") << "rename C2" << true;
}

// Objective: the tree's sync is held off exactly while rows change or a row is renamed, and
// afterwards is what it was before, so a caller that holds it off keeps it off.
void tst_StructureCommands::sync_switch_is_restored()
{
    QFETCH(QString, command);
    QFETCH(bool, held_before);
    CommandTestHost host;
    FakeOutlineTree& tree = host.make_tree();
    tree.set_sync_suspended(held_before);
    QUndoStack stack;

    if (command.startsWith("rename"))
        stack.push(new RenameModelObjCommand(host, story_object(host, command.section(' ', 1)), "New"));
    else
        stack.push(make_move(host, command));
    QCOMPARE(tree.sync_suspended(), held_before);
    stack.undo();
    QCOMPARE(tree.sync_suspended(), held_before);

    const QList<bool>& changes = command.startsWith("rename") ? tree.renames_suspended : tree.row_changes_suspended;
    QCOMPARE(changes, QList<bool>(command.startsWith("rename") ? 2 : 4, true));
}

void tst_StructureCommands::rename_data()
{
    QTest::addColumn<QString>("object");
    QTest::addColumn<QString>("tree");  // "full", "without the item" or "none"

    QTest::newRow("book") << "B1"
                          << "full";
    QTest::newRow("act") << "A2"
                         << "full";
    QTest::newRow("chapter") << "C3"
                             << "full";
    QTest::newRow("scene") << "S2"
                           << "full";
    QTest::newRow("scene without an item") << "S2"
                                           << "without the item";
    QTest::newRow("chapter without an item") << "C4"
                                             << "without the item";
    QTest::newRow("act without an outliner") << "A1"
                                             << "none";
}

// Objective: a rename sets the object's name and its row's text, and undo sets both back; an
// object without a row only changes its name; nothing is rebuilt and the planner is not refreshed.
void tst_StructureCommands::rename()
{
    QFETCH(QString, object);
    QFETCH(QString, tree);
    CommandTestHost host;
    FakeOutlineTree* outline = tree == "none" ? nullptr : &host.make_tree();
    const OutlineObject obj = story_object(host, object);
    const QString id = outline_id(obj);
    if (tree == "without the item")
        remove_item(*outline, obj);
    const QStringList rows_before = outline ? tree_texts(outline->model.invisibleRootItem()) : QStringList{};
    QUndoStack stack;

    stack.push(new RenameModelObjCommand(host, obj, "Renamed"));
    QCOMPARE(stack.undoText(), "Rename to 'Renamed'");
    QCOMPARE(outline_name(obj), "Renamed");
    if (tree == "full") {
        QCOMPARE(outline->_find_item_for_obj(obj)->text(), "Renamed");
        QCOMPARE(outline->mismatch(), QString());
    } else if (outline) {
        QCOMPARE(tree_texts(outline->model.invisibleRootItem()), rows_before);
    }

    stack.undo();
    QCOMPARE(outline_name(obj), object);
    QCOMPARE(outline_id(obj), id);
    if (outline) {
        QCOMPARE(tree_texts(outline->model.invisibleRootItem()), rows_before);
        QCOMPARE(outline->builds, 0);
    }
    QCOMPARE(host.log, QStringList{});
}

void tst_StructureCommands::imported_book_is_one_undo_step()
{
    CommandTestHost host;
    FakeOutlineTree& tree = host.make_tree();
    auto imported = std::make_shared<Book>(QStringLiteral("Imported"));
    imported->acts = {story_act("Part One", {story_chapter("Arrival", {"Scene 1", "Scene 2"})})};
    const std::shared_ptr<Book> original = host.project.books.first();
    QUndoStack stack;
    stack.push(new AddImportedBookCommand(host, imported, QStringLiteral("Import Fountain Script")));
    QCOMPARE(stack.count(), 1);
    QCOMPARE(stack.undoText(), QString("Import Fountain Script"));
    QCOMPARE(host.project.books, (QList<std::shared_ptr<Book>>{original, imported}));
    QCOMPARE(tree.mismatch(), QString());
    QCOMPARE(host.log, QStringList{"book: Imported"});
    // The book's row alone came, with the project sync held off.
    QCOMPARE(tree.builds, 0);
    QCOMPARE(tree.row_changes_suspended, QList<bool>{true});

    stack.undo();
    QCOMPARE(host.project.books, QList<std::shared_ptr<Book>>{original});
    QCOMPARE(tree.mismatch(), QString());
    QCOMPARE(tree.builds, 0);
    QCOMPARE(tree.row_changes_suspended, (QList<bool>{true, true}));
    stack.redo();

    // Another book placed after it behind the tree's back: undo takes out the imported one, not
    // the last one, and builds the tree again, which no longer mirrored the project.
    auto later = std::make_shared<Book>(QStringLiteral("Later"));
    host.project.books.append(later);
    stack.undo();
    QCOMPARE(host.project.books, (QList<std::shared_ptr<Book>>{original, later}));
    QCOMPARE(tree.mismatch(), QString());
    QCOMPARE(host.log, (QStringList{"book: Imported", "book: Imported", "book: Imported", "book: Imported"}));
    QCOMPARE(tree.builds, 1);

    host.project.books.removeLast();
    stack.redo();
    QCOMPARE(host.project.books, (QList<std::shared_ptr<Book>>{original, imported}));
    QCOMPARE(host.project.books.last()->acts.first()->chapters.first()->scenes.size(), 2);
    QCOMPARE(tree.mismatch(), QString());
}

// Objective: a book refresh inside a suspension scope becomes the one full refresh at its end,
// and without a book handler the planner rebuilds everything.
void tst_StructureCommands::book_refresh_falls_back_to_a_full_one()
{
    CommandTestHost host;
    const std::shared_ptr<Book> book = host.project.books.first();
    {
        const PlannerRefresh::Scope scope(host.refresh);
        host.refresh.refresh_planner_for_book(book);
        host.refresh.refresh_planner_for_book(book);
        QCOMPARE(host.log, QStringList{});
    }
    QCOMPARE(host.log, QStringList{"full"});
    host.refresh.set_handlers({.full = [&] { host.log << QStringLiteral("full without book handler"); }});
    host.refresh.refresh_planner_for_book(book);
    QCOMPARE(host.log, (QStringList{"full", "full without book handler"}));
}

TORVEL_TEST_GUILESS_MAIN(tst_StructureCommands)
#include "tst_structure_commands.moc"
