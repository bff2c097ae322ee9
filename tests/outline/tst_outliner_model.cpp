// Objective: the outliner's tree mirrors the project, folds many row changes into one project
// sync, refuses drops that would break the story's levels, moves rows where they were dropped
// as one undo step (also through a drag in the view, which never removes the moved row), and
// shows in stats mode a scene's words, a chapter's pages and an act's pages and words, numbers
// published scenes within their chapter and chapters across books (the paratext act uncounted),
// and tints the paratext act with its front and back matter. An imported book's undo step adds
// and takes out that book's rows alone, leaving the tree as a fresh build would make it; a book
// too large for one turn gets its rows over several turns, placed in one insertion; whatever
// looks a row up meanwhile places them first, and an undo meanwhile drops them unplaced.
#include "model/imported_book_command.h"
#include "outline/outliner_tree_view.h"
#include "platform/clock.h"
#include "support/command_test_host.h"
#include "support/fake_outliner_host.h"
#include "support/manual_clock.h"
#include "support/test_main.h"
#include "support/ticking_clock.h"

#include <QDrag>
#include <QMimeData>
#include <QScopeGuard>
#include <QtTest>

class tst_OutlinerModel : public QObject {
    Q_OBJECT
private slots:
    void tree_mirrors_the_project();
    void many_row_changes_give_one_sync();
    void drops_data();
    void drops();
    void non_move_drops_are_refused();
    void drags_in_the_view_data();
    void drags_in_the_view();
    void inline_rename_is_one_undo_step();
    void stats_suffixes_data();
    void stats_suffixes();
    void long_scene_counted_off_the_gui_thread();
    void scene_and_chapter_numbers();
    void paratext_rows();
    void lookups_and_child_edits();
    void children_of_the_wrong_kind_are_refused();
    void structure_labels();
    void rebuild_names_each_chapters_scenes();
    void imported_book_rows_data();
    void imported_book_rows();
    void large_imported_book_rows_come_in_turns_data();
    void large_imported_book_rows_come_in_turns();
};

namespace {

// Books B1, B2, B3; B1 has act A1 with chapters C1 (scenes S1, S2, S3) and C2 (scene S4).
Project three_books_project()
{
    Project project;
    project.books.clear();
    for (const char* name : {"B1", "B2", "B3"})
        project.books.append(std::make_shared<Book>(name));
    auto act = std::make_shared<Act>("A1");
    auto c1 = std::make_shared<Chapter>("C1");
    auto c2 = std::make_shared<Chapter>("C2");
    for (const char* name : {"S1", "S2", "S3"})
        c1->scenes.append(std::make_shared<Scene>(name));
    c2->scenes.append(std::make_shared<Scene>("S4"));
    act->chapters = {c1, c2};
    project.books[0]->acts.append(act);
    return project;
}

QStringList names(const QList<std::shared_ptr<Scene>>& scenes)
{
    QStringList list;
    for (const auto& scene : scenes)
        list.append(scene->name);
    return list;
}

QStringList book_names(const Project& project)
{
    QStringList list;
    for (const auto& book : project.books)
        list.append(book->name);
    return list;
}

bool project_holds(const Project& project, const OutlineObject& object)
{
    const std::function<bool(const OutlineObject&)> holds = [&](const OutlineObject& node) {
        const QList<OutlineObject> children = outline_children(node);
        return same_object(node, object) || std::any_of(children.cbegin(), children.cend(), holds);
    };
    return std::any_of(project.books.cbegin(), project.books.cend(), [&](const auto& book) { return holds(book); });
}

// The first row (pre-order) whose text is `name`.
QModelIndex index_named(const QAbstractItemModel& model, const QString& name, const QModelIndex& parent = {})
{
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        if (index.data().toString() == name)
            return index;
        if (const QModelIndex found = index_named(model, name, index); found.isValid())
            return found;
    }
    return {};
}

QStringList child_names(const QAbstractItemModel& model, const QModelIndex& parent)
{
    QStringList list;
    for (int row = 0; row < model.rowCount(parent); ++row)
        list.append(model.index(row, 0, parent).data().toString());
    return list;
}

// The outliner's view with the platform's drag loop replaced by a drop at one point of its
// viewport, where the user lets go (no drop for a null point: the drag was cancelled).
class DroppingView : public OutlinerTreeView {
public:
    using OutlinerTreeView::startDrag;
    QPoint drop_point;
    bool drop_accepted = false;

protected:
    void exec_drag(QDrag& drag) override
    {
        if (drop_point.isNull())
            return;
        // Offscreen no platform drag runs, so the events cannot name this view as their source,
        // and an internal-move view ignores drags from other sources; while the pointer enters,
        // moves and lets go the view takes drags from anywhere, which leaves its drop path as it is.
        setDragDropMode(QAbstractItemView::DragDrop);
        const QMimeData* data = drag.mimeData();
        QDragEnterEvent enter(drop_point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &enter);
        QDragMoveEvent move(drop_point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &move);
        QDropEvent drop(drop_point, Qt::MoveAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &drop);
        setDragDropMode(QAbstractItemView::InternalMove);
        drop_accepted = drop.isAccepted() && drop.dropAction() == Qt::MoveAction;
    }
};

// The window as the outliner sees it, with the dragging view as its outliner.
class DragHost : public FakeOutlinerHost {
public:
    DragHost(OutlinerModel& model, QTreeView& outliner) : FakeOutlinerHost(model), outliner_(outliner) {}
    QTreeView* outliner_view() override { return &outliner_; }

private:
    QTreeView& outliner_;
};

QString html_of_words(int words)
{
    QString html = "<p>";
    for (int i = 0; i < words; ++i)
        html += "word ";
    return html + "</p>";
}

// Each row, pre-order, as what the writer sees of it and the object it holds.
QStringList row_dump(const QStandardItemModel& model, const QModelIndex& parent = {}, int depth = 0)
{
    QStringList rows;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        const QModelIndex index = model.index(row, 0, parent);
        rows.append(QStringLiteral("%1%2 | %3 | icon %4 | flags %5")
                        .arg(QString(depth * 2, ' '), index.data().toString())
                        .arg(quintptr(identity(OutlinerModel::object_at(index))))
                        .arg(index.data(Qt::DecorationRole).value<QIcon>().cacheKey())
                        .arg(int(model.flags(index))));
        rows.append(row_dump(model, index, depth + 1));
    }
    return rows;
}

// A book of two acts as an import builds it.
std::shared_ptr<Book> imported_book(const QString& name)
{
    auto book = std::make_shared<Book>(name);
    book->acts = {story_act("Part One", {story_chapter("Arrival", {"Dock", "Inn"}), story_chapter("Night", {})}),
                  story_act("Part Two", {story_chapter("Storm", {"Cliff"})})};
    return book;
}

// A book of `chapters` chapters of `scenes` scenes each, in one act.
std::shared_ptr<Book> large_book(int chapters, int scenes)
{
    auto act = std::make_shared<Act>(QStringLiteral("Part"));
    for (int c = 1; c <= chapters; ++c) {
        auto chapter = std::make_shared<Chapter>(QStringLiteral("Chapter %1").arg(c));
        for (int s = 1; s <= scenes; ++s)
            chapter->scenes.append(std::make_shared<Scene>(QStringLiteral("Scene %1.%2").arg(c).arg(s)));
        act->chapters.append(chapter);
    }
    auto book = std::make_shared<Book>(QStringLiteral("Saga"));
    book->acts = {act};
    return book;
}

}  // namespace

void tst_OutlinerModel::tree_mirrors_the_project()
{
    Project project = three_books_project();
    OutlinerModel model(&project);
    QCOMPARE(model.rowCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Outliner"));
    const QModelIndex chapter = model._find_index(project.books[0]->acts[0]->chapters[0]);
    QCOMPARE(chapter.data().toString(), QStringLiteral("C1"));
    QCOMPARE(model.rowCount(chapter), 3);
    QVERIFY(same_object(OutlinerModel::object_at(model.index(2, 0, chapter)),
                        project.books[0]->acts[0]->chapters[0]->scenes[2]));
    QVERIFY(!model._find_index(std::make_shared<Scene>("elsewhere")).isValid());
    QVERIFY(model.flags(model.index(0, 0, chapter)).testFlag(Qt::ItemIsDragEnabled));
    QVERIFY(!model.flags(model.index(0, 0, chapter)).testFlag(Qt::ItemIsDropEnabled));
    QVERIFY(model.flags(chapter).testFlag(Qt::ItemIsDropEnabled));
}

void tst_OutlinerModel::many_row_changes_give_one_sync()
{
    Project project = three_books_project();
    OutlinerModel model(&project);
    FakeOutlinerHost host(model);
    QStandardItem* chapter = model._find_item_for_obj(project.books[0]->acts[0]->chapters[0]);
    chapter->appendRow(chapter->takeRow(0));  // S1 to the end
    chapter->appendRow(chapter->takeRow(0));  // S2 to the end
    QCOMPARE(host.syncs, 0);                  // deferred to the event loop
    QTRY_COMPARE(host.syncs, 1);
    QCoreApplication::processEvents();  // a second sync, had one been queued, would run now
    QCOMPARE(host.syncs, 1);
    QCOMPARE(names(project.books[0]->acts[0]->chapters[0]->scenes), QStringList({"S3", "S1", "S2"}));
}

void tst_OutlinerModel::drops_data()
{
    QTest::addColumn<QString>("dragged");  // name of the dragged row
    QTest::addColumn<QString>("target");   // name of the drop parent, empty for the top level
    QTest::addColumn<int>("row");          // the drop gap, -1 for a drop onto the target
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("result");  // the target's children afterwards, or the books

    QTest::newRow("book to the gap after the second") << "B1"
                                                      << "" << 2 << true << "B2,B1,B3";
    QTest::newRow("scene onto its own chapter") << "S1"
                                                << "C1" << -1 << true << "S2,S3,S1";
    QTest::newRow("scene onto another chapter") << "S1"
                                                << "C2" << -1 << true << "S4,S1";
    QTest::newRow("scene between scenes") << "S3"
                                          << "C1" << 1 << true << "S1,S3,S2";
    QTest::newRow("chapter onto a book") << "C2"
                                         << "B2" << -1 << false << "";
    QTest::newRow("scene at the top level") << "S1"
                                            << "" << 0 << false << "B1,B2,B3";
    QTest::newRow("act among chapters") << "A1"
                                        << "A1" << 0 << false << "C1,C2";
}

void tst_OutlinerModel::drops()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(int, row);
    QFETCH(bool, accepted);
    QFETCH(QString, result);
    Project project = three_books_project();
    OutlinerModel model(&project);
    FakeOutlinerHost host(model);
    const QModelIndex dragged_index = index_named(model, dragged);
    model.dragged_item = model.itemFromIndex(dragged_index);
    model.dragged_type = outline_type_name(OutlinerModel::object_at(dragged_index));
    const QModelIndex parent = target.isEmpty() ? QModelIndex() : index_named(model, target);
    QMimeData data;
    data.setData(QStringLiteral("application/x-qstandarditemmodeldatalist"), {});
    const bool dropped = model.canDropMimeData(&data, Qt::MoveAction, row, 0, parent)
                         && model.dropMimeData(&data, Qt::MoveAction, row, 0, parent);
    QCOMPARE(dropped, accepted);
    QCOMPARE(host.undo_stack().count(), accepted ? 1 : 0);
    QTRY_COMPARE(host.syncs, accepted ? 1 : 0);
    if (result.isEmpty())
        return;
    QCOMPARE(child_names(model, parent).join(','), result);
    if (accepted && target.isEmpty())
        QCOMPARE(book_names(project).join(','), result);
    if (accepted) {
        host.undo_stack().undo();
        QTRY_COMPARE(host.syncs, 2);
        QCOMPARE(book_names(project), QStringList({"B1", "B2", "B3"}));
        QCOMPARE(names(project.books[0]->acts[0]->chapters[0]->scenes), QStringList({"S1", "S2", "S3"}));
    }
}

void tst_OutlinerModel::non_move_drops_are_refused()
{
    Project project = three_books_project();
    OutlinerModel model(&project);
    FakeOutlinerHost host(model);
    const QModelIndex chapter = model._find_index(project.books[0]->acts[0]->chapters[0]);
    QMimeData* data = model.mimeData({model.index(0, 0, chapter)});
    // A copy, or a move the view did not start, would add rows without their story objects.
    QVERIFY(!model.dropMimeData(data, Qt::CopyAction, 0, 0, chapter));
    QVERIFY(!model.dropMimeData(data, Qt::MoveAction, 0, 0, chapter));
    QCOMPARE(model.rowCount(chapter), 3);
    delete data;
}

// Objective: a drag started in the view and dropped on it moves the real row once, as one undo
// step: the moved row, which the move makes current, survives the end of the drag, and so does
// its object in the project. A refused or cancelled drag changes nothing. Either way the model
// forgets the drag.
void tst_OutlinerModel::drags_in_the_view_data()
{
    QTest::addColumn<QString>("dragged");
    QTest::addColumn<QString>("target");  // the row dropped on
    QTest::addColumn<QString>("where");   // "on", "above" or "below" the target, or "nowhere"
    QTest::addColumn<QString>("parent");  // the row whose children to check, empty for the books
    QTest::addColumn<QString>("after");   // those children after the drag
    QTest::addColumn<bool>("moved");
    QTest::newRow("scene onto another chapter") << "S1"
                                                << "C2"
                                                << "on"
                                                << "C2"
                                                << "S4,S1" << true;
    QTest::newRow("scene above a scene") << "S3"
                                         << "S1"
                                         << "above"
                                         << "C1"
                                         << "S3,S1,S2" << true;
    QTest::newRow("book below the last book") << "B1"
                                              << "B3"
                                              << "below"
                                              << ""
                                              << "B2,B3,B1" << true;
    QTest::newRow("chapter onto a book is refused") << "C2"
                                                    << "B2"
                                                    << "on"
                                                    << "A1"
                                                    << "C1,C2" << false;
    QTest::newRow("cancelled drag") << "S1"
                                    << "S2"
                                    << "nowhere"
                                    << "C1"
                                    << "S1,S2,S3" << false;
}

void tst_OutlinerModel::drags_in_the_view()
{
    QFETCH(QString, dragged);
    QFETCH(QString, target);
    QFETCH(QString, where);
    QFETCH(QString, parent);
    QFETCH(QString, after);
    QFETCH(bool, moved);
    Project project = three_books_project();
    OutlinerModel model(&project);
    DroppingView view;
    DragHost host(model, view);
    view.setModel(&model);
    view.resize(300, 500);
    view.expandAll();
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    const QModelIndex dragged_index = index_named(model, dragged);
    const OutlineObject object = OutlinerModel::object_at(dragged_index);
    const QRect target_rect = view.visualRect(index_named(model, target));
    view.drop_point = where == "on"      ? target_rect.center()
                      : where == "above" ? QPoint(target_rect.center().x(), target_rect.top() + 1)
                      : where == "below" ? QPoint(target_rect.center().x(), target_rect.bottom() - 1)
                                         : QPoint();
    view.setCurrentIndex(dragged_index);
    view.startDrag(Qt::MoveAction);

    QCOMPARE(view.drop_accepted, moved);
    QCOMPARE(host.undo_stack().count(), moved ? 1 : 0);
    QVERIFY(model.dragged_type.isEmpty());
    QVERIFY(!model.dragged_item);
    const QModelIndex parent_index = parent.isEmpty() ? QModelIndex() : index_named(model, parent);
    QCOMPARE(child_names(model, parent_index).join(','), after);
    QTRY_COMPARE(host.syncs, moved ? 1 : 0);
    QVERIFY(project_holds(project, object));
    if (!moved)
        return;
    QCOMPARE(view.currentIndex(), model._find_index(object));  // the row Qt's own drag would remove
    QCOMPARE(child_names(model, parent_index).join(','), after);

    host.undo_stack().undo();
    QTRY_COMPARE(host.syncs, 2);
    QCOMPARE(book_names(project), QStringList({"B1", "B2", "B3"}));
    QCOMPARE(names(project.books[0]->acts[0]->chapters[0]->scenes), QStringList({"S1", "S2", "S3"}));
}

void tst_OutlinerModel::inline_rename_is_one_undo_step()
{
    Project project = three_books_project();
    OutlinerModel model(&project);
    const QModelIndex book = model.index(0, 0);
    QVERIFY(!model.setData(book, QStringLiteral("No window"), Qt::EditRole));  // a failed rename says so
    FakeOutlinerHost host(model);
    QVERIFY(model.setData(book, QStringLiteral("Saga"), Qt::EditRole));
    QCOMPARE(host.undo_stack().count(), 1);
    QCOMPARE(host.undo_stack().text(0), QStringLiteral("Rename to 'Saga'"));
    QCOMPARE(project.books[0]->name, QStringLiteral("Saga"));
    QCOMPARE(host.planner_refreshes, 1);
    // The same name again is no rename.
    QVERIFY(model.setData(book, QStringLiteral("Saga"), Qt::EditRole));
    QCOMPARE(host.undo_stack().count(), 1);
    host.undo_stack().undo();
    QCOMPARE(project.books[0]->name, QStringLiteral("B1"));
    QCOMPARE(model.index(0, 0).data().toString(), QStringLiteral("B1"));
}

void tst_OutlinerModel::stats_suffixes_data()
{
    QTest::addColumn<int>("per_page");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("chapter");
    QTest::addColumn<QString>("act");
    QTest::newRow("250 words a page") << 250 << "S1 (300)"
                                      << "C1 (2p)"
                                      << "A1 (2p, 600w)";
    QTest::newRow("zero counts as 250") << 0 << "S1 (300)"
                                        << "C1 (2p)"
                                        << "A1 (2p, 600w)";
    QTest::newRow("100 words a page") << 100 << "S1 (300)"
                                      << "C1 (6p)"
                                      << "A1 (6p, 600w)";
}

void tst_OutlinerModel::stats_suffixes()
{
    QFETCH(int, per_page);
    QFETCH(QString, scene);
    QFETCH(QString, chapter);
    QFETCH(QString, act);
    Project project = three_books_project();
    auto& scenes = project.books[0]->acts[0]->chapters[0]->scenes;
    scenes[0]->book_versions[1] = html_of_words(300);
    scenes[1]->book_versions[1] = html_of_words(300);
    scenes[1]->current_version = 2;  // never written: it reads as version 1
    scenes[2]->version_statuses[1] = "Draft";
    OutlinerModel model(&project);
    FakeOutlinerHost host(model);
    host.per_page = per_page;
    const QModelIndex chapter_index = model._find_index(project.books[0]->acts[0]->chapters[0]);
    QCOMPARE(model.index(0, 0, chapter_index).data().toString(), QStringLiteral("S1"));  // stats off
    model.set_stats_mode(true);
    QCOMPARE(model.index(0, 0, chapter_index).data().toString(), scene);
    QCOMPARE(chapter_index.data().toString(), chapter);
    QCOMPARE(chapter_index.parent().data().toString(), act);
    QCOMPARE(model.index(2, 0, chapter_index).data(Qt::BackgroundRole).value<QColor>(), QColor("#fbe8cf"));
    QVERIFY(!model.index(0, 0, chapter_index).data(Qt::BackgroundRole).isValid());  // "Final" keeps the default
}

// Objective: in stats mode a scene too long to count within a frame shows no words until its
// count, made on a worker, lands; it is not counted again while its text stays.
void tst_OutlinerModel::long_scene_counted_off_the_gui_thread()
{
    Project project = three_books_project();
    auto& scenes = project.books[0]->acts[0]->chapters[0]->scenes;
    scenes[0]->book_versions[1] = html_of_words(30'000);
    scenes[1]->book_versions[1] = html_of_words(300);
    OutlinerModel model(&project);
    FakeOutlinerHost host(model);
    model.set_stats_mode(true);
    const QModelIndex chapter_index = model._find_index(project.books[0]->acts[0]->chapters[0]);
    QCOMPARE(model.index(0, 0, chapter_index).data().toString(), QStringLiteral("S1 (0)"));
    QCOMPARE(model.index(1, 0, chapter_index).data().toString(), QStringLiteral("S2 (300)"));
    QTRY_COMPARE(model.index(0, 0, chapter_index).data().toString(), QStringLiteral("S1 (30000)"));
    QCOMPARE(chapter_index.parent().data().toString(), QStringLiteral("A1 (121p, 30300w)"));
}

void tst_OutlinerModel::scene_and_chapter_numbers()
{
    Project project = three_books_project();
    project.books[0]->acts[0]->chapters[0]->scenes[1]->publish = false;
    auto second_book_act = std::make_shared<Act>("A2");
    second_book_act->chapters.append(std::make_shared<Chapter>("C3"));
    project.books[1]->acts.append(second_book_act);
    auto paratext = std::make_shared<Act>(" PARATEXT ");
    paratext->chapters.append(std::make_shared<Chapter>("Front Matter"));
    project.books[1]->acts.prepend(paratext);

    OutlinerModel model(&project);
    const auto& c1 = *project.books[0]->acts[0]->chapters[0];
    QCOMPARE(OutlinerModel::_scene_relative_number(*c1.scenes[0], c1), std::optional<int>(1));
    QCOMPARE(OutlinerModel::_scene_relative_number(*c1.scenes[1], c1), std::nullopt);
    QCOMPARE(OutlinerModel::_scene_relative_number(*c1.scenes[2], c1), std::optional<int>(2));
    QCOMPARE(model._chapter_absolute_number(project.books[0]->acts[0]->chapters[1]), std::optional<int>(2));
    QCOMPARE(model._chapter_absolute_number(second_book_act->chapters[0]), std::optional<int>(3));
    QCOMPARE(model._chapter_absolute_number(paratext->chapters[0]), std::nullopt);

    FakeOutlinerHost host(model);
    model.set_numbers_mode(true);
    const QModelIndex c3 = model._find_index(second_book_act->chapters[0]);
    QVERIFY(!c3.data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(model._find_index(paratext->chapters[0]).data(Qt::DecorationRole).value<QIcon>().cacheKey()
            != c3.data(Qt::DecorationRole).value<QIcon>().cacheKey());
}

void tst_OutlinerModel::paratext_rows()
{
    Project project = three_books_project();
    auto paratext = std::make_shared<Act>("  PARATEXT ");
    for (const char* name : {"Front Matter", "Notes", "back matter"})
        paratext->chapters.append(std::make_shared<Chapter>(name));
    project.books[0]->acts.append(paratext);
    OutlinerModel model(&project);
    const QModelIndex act = model._find_index(paratext);
    QCOMPARE(act.data(Qt::BackgroundRole).value<QColor>(), PARATEXT_ROW_COLOR);
    QCOMPARE(model.index(0, 0, act).data(Qt::BackgroundRole).value<QColor>(), PARATEXT_ROW_COLOR);
    QVERIFY(!model.index(1, 0, act).data(Qt::BackgroundRole).isValid());
    QCOMPARE(model.index(2, 0, act).data(Qt::BackgroundRole).value<QColor>(), PARATEXT_ROW_COLOR);
    QVERIFY(OutlinerModel::_in_paratext_subtree(model.itemFromIndex(model.index(1, 0, act))));
    QVERIFY(!_is_paratext_chapter(paratext->chapters[0], project.books[0]->acts[0]));
}

void tst_OutlinerModel::lookups_and_child_edits()
{
    Project project = three_books_project();
    OutlinerModel model(&project);
    FakeOutlinerHost host(model);
    const auto chapter = project.books[0]->acts[0]->chapters[1];

    auto added = std::make_shared<Scene>("S5");
    model.add_child(chapter, added);
    QCOMPARE(names(chapter->scenes), QStringList({"S4", "S5"}));
    QCOMPARE(model.rowCount(model._find_index(chapter)), 2);

    added->name = "Renamed";
    model.update_item_name(added);
    QCOMPARE(model._find_index(added).data().toString(), QStringLiteral("Renamed"));

    model.reorder_children(chapter, {added, chapter->scenes[0]});
    QCOMPARE(names(chapter->scenes), QStringList({"Renamed", "S4"}));
    QCOMPARE(model.index(0, 0, model._find_index(chapter)).data().toString(), QStringLiteral("Renamed"));

    model.remove_child(chapter, added);
    QCOMPARE(names(chapter->scenes), QStringList({"S4"}));
    QVERIFY(!model._find_index(added).isValid());

    QTest::ignoreMessage(QtCriticalMsg, "Invalid parent for reorder_children");
    model.reorder_children(OutlineObject{}, {});
    QCOMPARE(book_names(project), QStringList({"B1", "B2", "B3"}));
    QVERIFY(host.planner_dirty_marks >= 3);
    QCOMPARE(host.undo_stack().count(), 0);  // none of these is an undo step
}

// Objective: each level's child list is named after its children's level, and add_child and
// reorder_children refuse children that do not belong in the parent's list, leaving both the
// list and the rows as they were.
void tst_OutlinerModel::children_of_the_wrong_kind_are_refused()
{
    QCOMPARE(get_child_list_name("Act"), QStringLiteral("acts"));
    QCOMPARE(get_child_list_name("Chapter"), QStringLiteral("chapters"));
    QCOMPARE(get_child_list_name("Scene"), QStringLiteral("scenes"));
    QVERIFY(get_child_list_name("Book").isEmpty());
    QVERIFY(get_child_list_name("Card").isEmpty());

    Project project = three_books_project();
    OutlinerModel model(&project);
    FakeOutlinerHost host(model);
    const auto book = project.books[0];
    QTest::ignoreMessage(QtCriticalMsg, "Invalid child for add_child: Book 'B1' cannot hold a Scene");
    model.add_child(book, std::make_shared<Scene>("Stray"));
    QTest::ignoreMessage(QtCriticalMsg, "Invalid order for reorder_children: Book 'B1' cannot hold a Chapter");
    model.reorder_children(book, {book->acts[0]->chapters[0]});
    QCOMPARE(book->acts.size(), 1);
    QCOMPARE(model.rowCount(model._find_index(book)), 1);
    QCOMPARE(names(book->acts[0]->chapters[0]->scenes), QStringList({"S1", "S2", "S3"}));
    QCOMPARE(host.planner_dirty_marks, 0);
}

// Objective: the outline asks the window for the user's level labels; without a window every
// name comes back as it is.
void tst_OutlinerModel::structure_labels()
{
    Project project = three_books_project();
    OutlinerModel model(&project);
    for (const char* name : {"Project", "Book", "Act", "Chapter", "Scene", "Card"})
        QCOMPARE(get_structure_label(model.main_window, name), QString::fromLatin1(name));
    FakeOutlinerHost host(model);
    host.labels = {{"Book", "Screenplay"}, {"Chapter", "Sequence"}};
    QCOMPARE(get_structure_label(model.main_window, "Chapter"), QStringLiteral("Sequence"));
    QCOMPARE(get_structure_label(model.main_window, "Scene"), QStringLiteral("Scene"));
}

// Objective: rebuilding the project from the tree writes one debug line per chapter naming its
// scenes in order.
void tst_OutlinerModel::rebuild_names_each_chapters_scenes()
{
    Project project = three_books_project();
    OutlinerModel model(&project);
    QLoggingCategory::setFilterRules(QStringLiteral("outline.model.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, "Chapter 'C1' scenes: S1, S2, S3");
    QTest::ignoreMessage(QtDebugMsg, "Chapter 'C2' scenes: S4");
    model.rebuild_project_from_tree();
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(names(project.books[0]->acts[0]->chapters[0]->scenes), QStringList({"S1", "S2", "S3"}));
}

void tst_OutlinerModel::imported_book_rows_data()
{
    // Steps: "import NAME", "undo" or "redo" on one undo stack.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("books");
    QTest::newRow("import") << QStringList{"import I1"} << QStringList{"B1", "I1"};
    QTest::newRow("import, undo") << QStringList{"import I1", "undo"} << QStringList{"B1"};
    QTest::newRow("import, undo, redo") << QStringList{"import I1", "undo", "redo"} << QStringList{"B1", "I1"};
    QTest::newRow("two imports, both undone, one redone")
        << QStringList{"import I1", "import I2", "undo", "undo", "redo"} << QStringList{"B1", "I1"};
    QTest::newRow("two imports, the second undone and redone")
        << QStringList{"import I1", "import I2", "undo", "redo"} << QStringList{"B1", "I1", "I2"};
}

void tst_OutlinerModel::imported_book_rows()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, books);
    // A small book's rows fit the first turn's budget on any machine only when no time passes.
    ManualClock::install();
    const auto restore_clock = qScopeGuard([] { install_clock(nullptr); });
    CommandTestHost commands;
    OutlinerModel model(&commands.project);
    commands.outliner = &model;
    FakeOutlinerHost window(model);
    const QModelIndex act = model._find_index(commands.act("A1"));
    window.view.expand(act.parent());
    window.view.expand(act);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QUndoStack stack;

    for (const QString& step : std::as_const(steps)) {
        if (step.startsWith(QLatin1String("import ")))
            stack.push(new AddImportedBookCommand(commands, imported_book(step.mid(7)), QStringLiteral("Import")));
        else if (step == QLatin1String("undo"))
            stack.undo();
        else
            stack.redo();
        OutlinerModel fresh(&commands.project);
        QCOMPARE(row_dump(model), row_dump(fresh));
    }
    QCOMPARE(book_names(commands.project), books);
    // Only the imported book's rows came and went: nothing was rebuilt, the rows the writer had
    // opened stay open, and the project's lists were not synced back from the tree.
    QCOMPARE(resets.count(), 0);
    QVERIFY(window.view.isExpanded(model._find_index(commands.act("A1"))));
    QCoreApplication::processEvents();
    QCOMPARE(window.syncs, 0);
}

void tst_OutlinerModel::large_imported_book_rows_come_in_turns_data()
{
    // What happens while the rows are being made: nothing, a lookup of the book's last scene, or
    // an undo of the import, which drops the rows unplaced.
    QTest::addColumn<QString>("meanwhile");
    QTest::addColumn<QStringList>("books");
    QTest::addColumn<int>("insertions");
    QTest::newRow("the turns run") << "" << QStringList{"B1", "Saga"} << 1;
    QTest::newRow("a lookup") << "look up" << QStringList{"B1", "Saga"} << 1;
    QTest::newRow("an undo") << "undo" << QStringList{"B1"} << 0;
}

void tst_OutlinerModel::large_imported_book_rows_come_in_turns()
{
    QFETCH(QString, meanwhile);
    QFETCH(QStringList, books);
    QFETCH(int, insertions);
    install_clock(std::make_unique<TickingClock>());
    const auto restore_clock = qScopeGuard([] { install_clock(nullptr); });
    CommandTestHost commands;
    OutlinerModel model(&commands.project);
    commands.outliner = &model;
    FakeOutlinerHost window(model);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QUndoStack stack;
    const std::shared_ptr<Book> book = large_book(60, 20);
    const std::shared_ptr<Scene> last_scene = book->acts[0]->chapters.last()->scenes.last();

    stack.push(new AddImportedBookCommand(commands, book, QStringLiteral("Import")));
    // The project holds the whole book at once; the tree gets it once its rows are made.
    QCOMPARE(book_names(commands.project), (QStringList{"B1", "Saga"}));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(inserted.count(), 0);
    if (meanwhile == QLatin1String("look up")) {
        const QModelIndex found = model._find_index(last_scene);
        QVERIFY(found.isValid());
        QCOMPARE(found.data().toString(), QString("Scene 60.20"));
    } else if (meanwhile == QLatin1String("undo")) {
        stack.undo();
    } else {
        QTRY_COMPARE(model.rowCount(), 2);
    }

    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    QCOMPARE(book_names(commands.project), books);
    // No sync from a tree without them cut the book's lists short.
    QCOMPARE(book->acts[0]->chapters.size(), 60);
    QCOMPARE(book->acts[0]->chapters.last()->scenes.size(), 20);
    OutlinerModel fresh(&commands.project);
    QCOMPARE(row_dump(model), row_dump(fresh));
    // The rows came in one insertion, and the project's lists were never synced back from a tree
    // that lacked them.
    QCOMPARE(inserted.count(), insertions);
    QCOMPARE(window.syncs, 0);
}

TORVEL_TEST_MAIN(tst_OutlinerModel)
#include "tst_outliner_model.moc"
