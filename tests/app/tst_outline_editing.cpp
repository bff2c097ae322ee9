// Objective: the outliner's buttons, Add Items, the context menu and the Paratext scaffold change
// the story tree in the places a writer expects, each as one undo step, push nothing when there
// is nothing to do, and the expansion snapshot survives a rebuild of the tree. A moved row stays
// the outliner's choice and the Writer's scene, through undo and redo too, and a save handled in
// the same turn as an outliner edit writes the tree as edited.
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "model/project_container.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "support/core_keys.h"
#include "support/outliner_rows.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Each test starts from the same new project, with an empty undo stack and nothing chosen. Rows
// are named by a path such as Book 1, Act 1, Chapter 1, which row_at(), children_of() and select()
// turn into model indexes. Edits are made through the outline editor's methods, or by clicks and
// keys where focus and event order matter, and are then checked in the tree, on the undo stack and
// in the recorded prompts. The project takes over outliner edits a little later than the tree
// does, so checks on the project wait for the event loop.
class tst_OutlineEditing : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void plus_button_data();
    void plus_button();
    void moves_data();
    void moves();
    void moved_row_stays_chosen_data();
    void moved_row_stays_chosen();
    void edit_and_save_in_one_turn_data();
    void edit_and_save_in_one_turn();
    void add_items_data();
    void add_items();
    void add_items_without_selection_says_so();
    void paratext_is_one_undo_step();
    void context_menu_entries_data();
    void context_menu_entries();
    void expansion_survives_rebuild();
    void stats_toggle_shows_writer_statistics();

private:
    QModelIndex row_at(const QStringList& names) const;
    QStringList children_of(const QStringList& names) const;
    void select(const QStringList& names);
    QStringList context_menu_at(const QPoint& position);
    void show_window();
    // The outliner's "+", "-", "↑" or "↓" button.
    QPushButton* outliner_button(const QString& text) const;

    // Must outlive the window, hence its place before it; cleanup() keeps the same order.
    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_OutlineEditing::initTestCase() { configure_test_core_keys(); }

void tst_OutlineEditing::init()
{
    // Everything is rebuilt for each data row, so one row's edits cannot reach the next.
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    // Book 1 > Act 1 > Chapter 1 (Scene 1, Scene 2), Chapter 2 (Scene 1)
    window_->session().new_project();
    // From here on count() is the number of steps the test itself pushed.
    window_->session().undo_stack().clear();
    // In Qt the selection and the current index are separate, and clearing one leaves the other.
    // Tests that need nothing chosen rely on both being empty.
    window_->outliner()->clearSelection();
    window_->outliner()->setCurrentIndex({});
}

void tst_OutlineEditing::cleanup()
{
    window_.reset();
    fixture_.reset();
}

QModelIndex tst_OutlineEditing::row_at(const QStringList& names) const
{
    return outliner_row(window_->context().outliner_model(), names);
}

// An empty path stands for the top of the tree and gives the books, which the first plus button
// row uses.
QStringList tst_OutlineEditing::children_of(const QStringList& names) const
{
    return outliner_children(window_->context().outliner_model(), names);
}

// A path that does not exist is reported by its names joined with " > ". Only this helper returns
// early then, but the test is already marked as failed.
void tst_OutlineEditing::select(const QStringList& names)
{
    const QModelIndex index = row_at(names);
    QVERIFY2(index.isValid(), qPrintable(names.join(" > ")));
    window_->outliner()->setCurrentIndex(index);
}

// The "+" button adds a row of the same kind right after the chosen one, or a book at the end when
// nothing is chosen. A null answer stands for a cancelled dialog and "   " for a blank name; both
// leave the children as they were.
void tst_OutlineEditing::plus_button_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("parent");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("default_name");

    QTest::newRow("nothing selected adds a book at the end")
        << QStringList() << QStringList{"Sequel"} << QStringList() << QStringList{"Book 1", "Sequel"} << "New Book";
    QTest::newRow("chapter gets a sibling right after it")
        << QStringList{"Book 1", "Act 1", "Chapter 1"} << QStringList{"Interlude"} << QStringList{"Book 1", "Act 1"}
        << QStringList{"Chapter 1", "Interlude", "Chapter 2"} << "New Chapter";
    QTest::newRow("first scene gets a sibling before the second")
        << QStringList{"Book 1", "Act 1", "Chapter 1", "Scene 1"} << QStringList{"Arrival"}
        << QStringList{"Book 1", "Act 1", "Chapter 1"} << QStringList{"Scene 1", "Arrival", "Scene 2"} << "New Scene";
    QTest::newRow("cancelled dialog adds nothing")
        << QStringList{"Book 1", "Act 1", "Chapter 1"} << QStringList{QString()} << QStringList{"Book 1", "Act 1"}
        << QStringList{"Chapter 1", "Chapter 2"} << "New Chapter";
    QTest::newRow("blank name adds nothing")
        << QStringList{"Book 1", "Act 1", "Chapter 1"} << QStringList{"   "} << QStringList{"Book 1", "Act 1"}
        << QStringList{"Chapter 1", "Chapter 2"} << "New Chapter";
}

void tst_OutlineEditing::plus_button()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, parent);
    QFETCH(QStringList, children);
    QFETCH(QString, default_name);

    if (!selected.isEmpty())
        select(selected);
    // The queue called file_names also answers text prompts, so the new row's name is taken from
    // it.
    fixture_->prompts.file_names.append(answers);
    // Despite its name this adds a sibling: with Chapter 1 chosen, the new chapter lands between
    // Chapter 1 and Chapter 2.
    window_->components().outline_editor.add_selected_child();

    QCOMPARE(children_of(parent), children);
    // Trimming makes the null answer and the blank one both empty, so either expects no undo step
    // at all.
    QCOMPARE(window_->session().undo_stack().count(), answers.first().trimmed().isEmpty() ? 0 : 1);
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    // mid(4) cuts off "New ", so "New Chapter" gives the title "Add Chapter". The full default
    // name appears in the prompt's text.
    QCOMPARE(fixture_->prompts.shown.first().title, "Add " + default_name.mid(4));
    QCOMPARE(fixture_->prompts.shown.first().text, "Name:\n" + default_name);
}

void tst_OutlineEditing::show_window()
{
    window_->resize(1200, 800);
    window_->show();
    // Clicks and focus need a window that is really on screen, which show() alone does not
    // promise.
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

QPushButton* tst_OutlineEditing::outliner_button(const QString& text) const
{
    // The buttons sit beside the outliner and not inside it, so the search starts at its parent.
    // It returns null when no button carries the text.
    for (QPushButton* button : window_->outliner()->parentWidget()->findChildren<QPushButton*>())
        if (button->text() == text)
            return button;
    return nullptr;
}

// A step of -1 means up and 1 means down. The first two rows push against the ends of the chapter,
// where the order must stay the same.
void tst_OutlineEditing::moves_data()
{
    QTest::addColumn<QString>("scene");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("up at the first row") << "Scene 1" << -1 << QStringList{"Scene 1", "Scene 2"};
    QTest::newRow("down at the last row") << "Scene 2" << 1 << QStringList{"Scene 1", "Scene 2"};
    QTest::newRow("down from the first row") << "Scene 1" << 1 << QStringList{"Scene 2", "Scene 1"};
    QTest::newRow("up from the last row") << "Scene 2" << -1 << QStringList{"Scene 2", "Scene 1"};
}

void tst_OutlineEditing::moves()
{
    QFETCH(QString, scene);
    QFETCH(int, step);
    QFETCH(QStringList, order);

    const QStringList chapter{"Book 1", "Act 1", "Chapter 1"};
    select(chapter + QStringList{scene});
    if (step < 0)
        window_->components().outline_editor.move_selected_up();
    else
        window_->components().outline_editor.move_selected_down();

    QCOMPARE(children_of(chapter), order);
    // Worked out from the expected order: if Scene 1 still comes first, nothing moved and nothing
    // may have been pushed. An empty step would make the writer press Undo without any effect.
    const bool moved = order.first() != QLatin1String("Scene 1");
    QCOMPARE(window_->session().undo_stack().count(), moved ? 1 : 0);
    if (moved) {
        window_->session().undo_stack().undo();
        QCOMPARE(children_of(chapter), QStringList({"Scene 1", "Scene 2"}));
    }
}

// Each row names the parent, the row to move, the button, the keys pressed afterwards and the
// final order. With "undo" alone the order is the starting one again, and with "undo" and "redo"
// it is the moved one.
void tst_OutlineEditing::moved_row_stays_chosen_data()
{
    QTest::addColumn<QStringList>("parent");
    QTest::addColumn<QString>("moved");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("then");  // "undo" and "redo" keys pressed after the button
    QTest::addColumn<QStringList>("order");

    const QStringList chapter{"Book 1", "Act 1", "Chapter 1"};
    const QStringList undo{"undo"};
    const QStringList undo_redo{"undo", "redo"};
    QTest::newRow("scene ↑") << chapter << "Scene 2" << "↑" << QStringList()
                             << QStringList{"Scene 2", "Scene 1"};
    QTest::newRow("scene ↓") << chapter << "Scene 1" << "↓" << QStringList()
                             << QStringList{"Scene 2", "Scene 1"};
    QTest::newRow("scene ↑ undone") << chapter << "Scene 2" << "↑" << undo << QStringList{"Scene 1", "Scene 2"};
    QTest::newRow("scene ↓ undone and redone")
        << chapter << "Scene 1" << "↓" << undo_redo << QStringList{"Scene 2", "Scene 1"};
    QTest::newRow("chapter ↓") << QStringList{"Book 1", "Act 1"} << "Chapter 1" << "↓"
                               << QStringList() << QStringList{"Chapter 2", "Chapter 1"};
}

void tst_OutlineEditing::moved_row_stays_chosen()
{
    QFETCH(QStringList, parent);
    QFETCH(QString, moved);
    QFETCH(QString, button);
    QFETCH(QStringList, then);
    QFETCH(QStringList, order);

    show_window();
    // The row has to be chosen before the spy below exists, because choosing a scene may itself
    // turn the Writer to it.
    select(parent + QStringList{moved});
    window_->outliner()->setFocus();
    // The object is remembered instead of the index, since the move changes the row's index while
    // the object stays the same.
    const OutlineObject chosen = OutlinerModel::object_at(row_at(parent + QStringList{moved}));
    const std::shared_ptr<Scene> shown = window_->components().writer.current_scene();
    QSignalSpy writer_turned(&window_->components().writer, &WriterController::current_scene_changed);
    QPushButton* pressed = outliner_button(button);
    QVERIFY(pressed);
    // Clicks the real button, so whatever the click does to the focus and the current row is part
    // of the test.
    QTest::mouseClick(pressed, Qt::LeftButton);
    // Both keys go to the outliner, where they act on the story structure: Ctrl+Z takes the move
    // back and Ctrl+Shift+Z repeats it.
    for (const QString& step : then)  // Ctrl+Y is the Stats button's, whatever the platform's redo keys
        QTest::keyClick(window_->outliner(), Qt::Key_Z,
                        step == QLatin1String("undo") ? Qt::ControlModifier : Qt::ControlModifier | Qt::ShiftModifier);
    QCoreApplication::processEvents();  // the outliner's sync into the project

    QCOMPARE(children_of(parent), order);
    const QModelIndex current = window_->outliner()->currentIndex();
    // A comparison by position would pass if the choice had stayed on the old row and now meant
    // the neighbour.
    QCOMPARE(OutlinerModel::object_at(current), chosen);
    // The highlighted row and the current index are kept apart by Qt, so both have to follow the
    // moved row, and no second row may stay selected.
    QCOMPARE(window_->outliner()->selectionModel()->selectedRows(), QModelIndexList{current});
    QCOMPARE(window_->components().writer.current_scene(), shown);
    QCOMPARE(writer_turned.count(), 0);  // not even for a moment to the neighbour
}

void tst_OutlineEditing::edit_and_save_in_one_turn_data()
{
    // Scene 1 and Scene 2 are the starting children. Moving Scene 2 up swaps them, "-" on Scene 1
    // leaves only Scene 2, and "+" on Scene 1 puts Arrival between the two.
    QTest::addColumn<QString>("scene");   // none: the chapter itself is chosen
    QTest::addColumn<QString>("button");  // an outliner button, or a key pressed in the outliner
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("saved");

    QTest::newRow("↑") << "Scene 2" << "↑" << QStringList() << QStringList{"Scene 2", "Scene 1"};
    QTest::newRow("-") << "Scene 1" << "-" << QStringList() << QStringList{"Scene 2"};
    QTest::newRow("+") << "Scene 1" << "+" << QStringList{"Arrival"} << QStringList{"Scene 1", "Arrival", "Scene 2"};
    // Add Items holds the sync off while it inserts and queues it once: the save must still run it.
    QTest::newRow("Add Items") << QString() << "Ctrl+E" << QStringList{"Dawn\nDusk"}
                               << QStringList{"Scene 1", "Scene 2", "Dawn", "Dusk"};
}

void tst_OutlineEditing::edit_and_save_in_one_turn()
{
    QFETCH(QString, scene);
    QFETCH(QString, button);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, saved);

    show_window();
    // A new project has no file yet, so the first save asks for one. The answer lacks the suffix,
    // and the file is expected as novel.tvl.
    fixture_->prompts.file_names.enqueue(fixture_->program.path("novel"));
    QVERIFY(window_->session().save_project());
    const QString path = fixture_->program.path("novel.tvl");
    const QStringList chapter{"Book 1", "Act 1", "Chapter 1"};
    // Add Items puts new rows under a chosen chapter, so its row chooses the chapter itself and
    // the other rows a scene in it.
    select(scene.isEmpty() ? chapter : chapter + QStringList{scene});
    window_->outliner()->setFocus();
    // Queued only after the first save has used up its own answer; otherwise that save would take
    // the scene's name for a file name.
    fixture_->prompts.file_names.append(answers);
    // Created after the first save, so only the save under test is counted.
    QSignalSpy written(&window_->session(), &ProjectSession::project_saved);

    // A busy machine: the edit and Ctrl+S wait in the queue together and are handled in one
    // turn, before anything the edit itself queues.
    const auto post_key = [this](Qt::Key key) {
        // postEvent() only queues, where QTest::keyClick() would deliver at once and let the edit
        // finish before the save. The event queue owns the events and deletes them.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease})
            QCoreApplication::postEvent(window_->outliner(), new QKeyEvent(type, key, Qt::ControlModifier));
    };
    if (button == QLatin1String("Ctrl+E")) {
        post_key(Qt::Key_E);
    } else {
        QPushButton* pressed = outliner_button(button);
        QVERIFY(pressed);
        const QPoint centre = pressed->rect().center();
        // A release reports no pressed buttons any more, so its second value is empty while the
        // press carries the left button.
        for (const auto& [type, buttons] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                            std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons()}})
            QCoreApplication::postEvent(pressed, new QMouseEvent(type, centre, pressed->mapToGlobal(centre),
                                                                 Qt::LeftButton, buttons, Qt::NoModifier));
    }
    // Posted last, so the save is handled after the edit but ahead of anything the edit puts in
    // the queue.
    post_key(Qt::Key_S);
    // Nothing posted has been handled so far. This wait turns the event loop, which delivers the
    // edit and then the save.
    QVERIFY(written.wait());

    // The tree shows the edit in any case. The comparison that matters is with the file below,
    // which holds the new order only if the save first brought the project up to date.
    QCOMPARE(children_of(chapter), saved);
    const Project in_file = Project::from_dict(read_tvl_dict(path));
    QStringList saved_scenes;
    for (const auto& saved_scene : in_file.books[0]->acts[0]->chapters[0]->scenes)
        saved_scenes.append(saved_scene->name);
    QCOMPARE(saved_scenes, saved);
    // With the edit already in the file, the title must not show the project as unsaved again.
    QVERIFY(!window_->windowTitle().endsWith(" *"));
}

// In "asked" the prompt's kind, title and text are joined with a bar. A null undo text means that
// nothing may be pushed.
void tst_OutlineEditing::add_items_data()
{
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QStringList>("parent");
    QTest::addColumn<QStringList>("children");
    QTest::addColumn<QString>("undo_text");
    QTest::addColumn<QString>("asked");

    const QStringList act{"Book 1", "Act 1"};
    const QStringList chapter{"Book 1", "Act 1", "Chapter 1"};
    // Shared by three rows, because the question depends on the kind of row chosen and not on the
    // answer given.
    const QString ask_chapters =
        "lines input|Add Chapters to Act|Enter one chapter name per line:\nChapter 1\nChapter 2\nChapter 3";
    // The answer splits into "One", an empty line, "  Two  " and an empty end. Trimming and
    // dropping the blanks leaves two names, hence "Insert 2 Chapters".
    QTest::newRow("lines trimmed, blanks dropped, after the existing children")
        << act << QStringList{"One\n\n  Two  \n"} << act << QStringList{"Chapter 1", "Chapter 2", "One", "Two"}
        << "Insert 2 Chapters" << ask_chapters;
    QTest::newRow("only blank lines") << act << QStringList{" \n\n\t"} << act << QStringList{"Chapter 1", "Chapter 2"}
                                      << QString() << ask_chapters;
    QTest::newRow("cancelled") << act << QStringList{QString()} << act << QStringList{"Chapter 1", "Chapter 2"}
                               << QString() << ask_chapters;
    QTest::newRow("scenes under a chapter")
        << chapter << QStringList{"Dawn\nDusk"} << chapter << QStringList{"Scene 1", "Scene 2", "Dawn", "Dusk"}
        << "Insert 2 Scenes"
        << "lines input|Add Scenes to Chapter|Enter one scene name per line:\nOpening scene\nMidpoint "
           "confrontation\nClosing beat";
    // With a single name the undo text uses the singular, "Insert 1 Act".
    QTest::newRow("acts under a book") << QStringList{"Book 1"} << QStringList{"Second"} << QStringList{"Book 1"}
                                       << QStringList{"Act 1", "Second"} << "Insert 1 Act"
                                       << "lines input|Add Acts to Book|Enter one act name per line:\nAct I\nAct "
                                          "II\nAct III";
    // A scene has no level below it, so Add Items asks for one name on a single line and puts the
    // new scene right after the chosen one.
    QTest::newRow("a scene gets one sibling, trimmed")
        << (chapter + QStringList{"Scene 1"}) << QStringList{"  Chase  "} << chapter
        << QStringList{"Scene 1", "Chase", "Scene 2"} << "Insert Scene"
        << "text input|Add Scene|Scene name:\nNew Scene";
    QTest::newRow("a scene with a blank name")
        << (chapter + QStringList{"Scene 1"}) << QStringList{"   "} << chapter << QStringList{"Scene 1", "Scene 2"}
        << QString() << "text input|Add Scene|Scene name:\nNew Scene";
}

void tst_OutlineEditing::add_items()
{
    QFETCH(QStringList, selected);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, parent);
    QFETCH(QStringList, children);
    QFETCH(QString, undo_text);
    QFETCH(QString, asked);

    select(selected);
    // Taken before the edit, to compare with what the undo leaves.
    const QStringList before = children_of(parent);
    fixture_->prompts.file_names.append(answers);
    window_->components().outline_editor.add_items();

    QCOMPARE(children_of(parent), children);
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    const ShownPrompt& prompt = fixture_->prompts.shown.first();
    QCOMPARE(QStringList({prompt.kind, prompt.title, prompt.text}).join('|'), asked);
    if (undo_text.isEmpty()) {
        QCOMPARE(window_->session().undo_stack().count(), 0);
        return;
    }
    QCOMPARE(window_->session().undo_stack().count(), 1);
    QCOMPARE(window_->session().undo_stack().undoText(), undo_text);
    // One undo has to remove all the lines together, however many names were entered.
    window_->session().undo_stack().undo();
    QCOMPARE(children_of(parent), before);
}

void tst_OutlineEditing::add_items_without_selection_says_so()
{
    // init() left nothing chosen, so this must end in a notice, with no request for a name and no
    // undo step.
    window_->components().outline_editor.add_items();
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown.first().kind, QStringLiteral("information"));
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Add Items"));
    QCOMPARE(fixture_->prompts.shown.first().text, QStringLiteral("Please select an item in the outliner first."));
    QCOMPARE(window_->session().undo_stack().count(), 0);
}

void tst_OutlineEditing::paratext_is_one_undo_step()
{
    const QModelIndex book = row_at({"Book 1"});
    // This asks the project, while children_of() asks the outliner's model. The two agree only
    // after the outliner has been synced into the project.
    QVERIFY(!OutlineEditor::book_has_paratext(window_->session().project().books.first()));
    window_->components().outline_editor.add_paratext_to_book(book);

    // Five rows are added: Paratext, Front Matter and Back Matter, and under these Introduction
    // and Index. One step for all of them means that one undo clears the scaffold.
    QCOMPARE(window_->session().undo_stack().count(), 1);
    QCOMPARE(window_->session().undo_stack().undoText(), QStringLiteral("Add Paratext"));
    QCOMPARE(children_of({"Book 1"}), QStringList({"Act 1", "Paratext"}));
    QCOMPARE(children_of({"Book 1", "Paratext"}), QStringList({"Front Matter", "Back Matter"}));
    QCOMPARE(children_of({"Book 1", "Paratext", "Front Matter"}), QStringList({"Introduction"}));
    QCOMPARE(children_of({"Book 1", "Paratext", "Back Matter"}), QStringList({"Index"}));
    QCOMPARE(window_->outliner()->currentIndex(), row_at({"Book 1", "Paratext"}));
    QVERIFY(window_->outliner()->isExpanded(row_at({"Book 1", "Paratext", "Back Matter"})));
    // Polled because the tree changes at once but the project only when the queued sync runs.
    QTRY_VERIFY(OutlineEditor::book_has_paratext(window_->session().project().books.first()));

    // The undo has to reach the project as well, and that takes the same sync, so the last check
    // waits too.
    window_->session().undo_stack().undo();
    QCOMPARE(children_of({"Book 1"}), QStringList({"Act 1"}));
    QTRY_VERIFY(!OutlineEditor::book_has_paratext(window_->session().project().books.first()));
}

// Opens the menu at a position in the outliner's viewport and returns its entries without
// separators. A disabled entry is put in brackets, as in "(Delete)", so that it differs from an
// enabled one.
QStringList tst_OutlineEditing::context_menu_at(const QPoint& position)
{
    QStringList entries;
    // Armed before the menu opens, because show_context_menu() does not return until the menu is
    // closed. The timer runs in the menu's own event loop, which is also why capturing the local
    // list by reference works.
    QTimer::singleShot(0, this, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // If no menu is open the list stays empty, and the caller's comparison fails instead of
        // hanging.
        if (!menu)
            return;
        for (const QAction* action : menu->actions())
            if (!action->isSeparator())
                entries.append(action->isEnabled() ? action->text() : "(" + action->text() + ")");
        // Ends the menu's loop without choosing anything, so reading the entries changes nothing
        // in the project.
        menu->close();
    });
    window_->components().outline_editor.show_context_menu(position);
    return entries;
}

void tst_OutlineEditing::context_menu_entries_data()
{
    QTest::addColumn<QStringList>("row");
    QTest::addColumn<bool>("with_paratext");
    QTest::addColumn<QStringList>("entries");

    // On empty space only a new book and the outline jotter are offered, as there is no row to
    // rename, move or delete.
    QTest::newRow("empty space") << QStringList() << false << QStringList{"Add Book", "Jot Outline"};
    QTest::newRow("book") << QStringList{"Book 1"} << false
                          << QStringList{"Edit Name", "Add Book",  "Add Paratext", "Add Act",
                                         "Move Up",   "Move Down", "Delete"};
    // "Add Paratext" is left out once the book has one, which is the only difference from the row
    // before.
    QTest::newRow("book with paratext") << QStringList{
        "Book 1"} << true << QStringList{"Edit Name", "Add Book", "Add Act", "Move Up", "Move Down", "Delete"};
    QTest::newRow("chapter") << QStringList{"Book 1", "Act 1", "Chapter 2"} << false
                             << QStringList{"Edit Name", "Add Chapter", "Add Scene", "Move Up", "Move Down", "Delete"};
    QTest::newRow("scene") << QStringList{"Book 1", "Act 1", "Chapter 1", "Scene 2"} << false
                           << QStringList{"Edit Name", "Add Scene", "Move Up", "Move Down", "Delete"};
}

void tst_OutlineEditing::context_menu_entries()
{
    QFETCH(QStringList, row);
    QFETCH(bool, with_paratext);
    QFETCH(QStringList, entries);

    // Row positions come from the view's layout, so the window needs a real size and must be on
    // screen before any are asked for.
    window_->resize(1200, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    if (with_paratext) {
        window_->components().outline_editor.add_paratext_to_book(row_at({"Book 1"}));
        // Waits until the project knows about the paratext and not just the tree, so that the menu
        // finds both in agreement.
        QTRY_VERIFY(OutlineEditor::book_has_paratext(window_->session().project().books.first()));
    }
    // A row under a collapsed parent has no rectangle, and the chapter and scene rows need one.
    window_->outliner()->expandAll();
    QPoint position(10, window_->outliner()->viewport()->height() - 5);  // below the last row
    if (!row.isEmpty()) {
        const QModelIndex index = row_at(row);
        // Scrolling comes first, because visualRect() is given in viewport coordinates and these
        // shift when the view scrolls.
        window_->outliner()->scrollTo(index);
        position = window_->outliner()->visualRect(index).center();
    }
    // Guards the setup: the point must hit a row exactly when one is named. Should the tree ever
    // fill the viewport, the empty space row fails here and not with a puzzling menu.
    QCOMPARE(window_->outliner()->indexAt(position).isValid(), !row.isEmpty());
    QCOMPARE(context_menu_at(position), entries);
}

void tst_OutlineEditing::expansion_survives_rebuild()
{
    window_->resize(1200, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // Starting from a collapsed tree makes the three rows expanded below the only ones in the
    // snapshot.
    window_->outliner()->collapseAll();
    for (const QStringList& path :
         {QStringList{"Book 1"}, QStringList{"Book 1", "Act 1"}, QStringList{"Book 1", "Act 1", "Chapter 2"}})
        window_->outliner()->expand(row_at(path));
    // Chapter 1 also has a Scene 1, so restoring the choice by name alone could land on the wrong
    // row. The parent is checked at the end for that reason.
    select({"Book 1", "Act 1", "Chapter 2", "Scene 1"});
    const OutlinerExpansion snapshot = window_->components().outline_editor.snapshot_expansion();
    QCOMPARE(snapshot.expanded_ids.size(), 3);

    // Rebuilding replaces the rows, so indexes from before are of no use. The snapshot holds ids,
    // and every index below is looked up again.
    window_->context().outliner_model().build_tree();
    // Collapsed once more, so that a row found expanded afterwards can only have been opened by
    // the restore.
    window_->outliner()->collapseAll();
    QVERIFY(!window_->outliner()->isExpanded(row_at({"Book 1", "Act 1"})));
    window_->components().outline_editor.restore_expansion(snapshot);

    QVERIFY(window_->outliner()->isExpanded(row_at({"Book 1", "Act 1"})));
    QVERIFY(window_->outliner()->isExpanded(row_at({"Book 1", "Act 1", "Chapter 2"})));
    // Chapter 1 was never expanded, so the restore must leave it closed and not simply open
    // everything.
    QVERIFY(!window_->outliner()->isExpanded(row_at({"Book 1", "Act 1", "Chapter 1"})));
    const QModelIndex current = window_->outliner()->currentIndex();
    QCOMPARE(current.data().toString(), QStringLiteral("Scene 1"));
    QCOMPARE(current.parent().data().toString(), QStringLiteral("Chapter 2"));
    // Exactly one index is selected, and it is the current one: the restore must not add to an
    // older selection.
    QCOMPARE(window_->outliner()->selectionModel()->selectedIndexes(), QModelIndexList{current});
}

void tst_OutlineEditing::stats_toggle_shows_writer_statistics()
{
    window_->resize(1200, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    // toggle() changes the button as a click would and lets the connected parts react. The second
    // toggle shows that both the tree and the Writer's statistics go back.
    window_->tool_palette().stats_btn->toggle();
    QVERIFY(window_->context().outliner_model().stats_mode());
    // isHidden() tells the group's own state whether or not the page around it is on view, so the
    // Writer tab need not be the current one.
    QVERIFY(!window_->components().writer.page()->stats_right_group->isHidden());
    window_->tool_palette().stats_btn->toggle();
    QVERIFY(!window_->context().outliner_model().stats_mode());
    QVERIFY(window_->components().writer.page()->stats_right_group->isHidden());

    window_->tool_palette().numbers_btn->toggle();
    QVERIFY(window_->context().outliner_model().numbers_mode());
    QVERIFY(window_->context().outliner_model().numbers_mode());
}

TORVEL_TEST_MAIN(tst_OutlineEditing)
#include "tst_outline_editing.moc"
