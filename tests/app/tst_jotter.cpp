// Objective: the Jotter, opened from the window (Ctrl+J, the tool palette, the outliner's "Jot
// Outline"), adds a typed outline to the story as one undo step that one undo removes whole: each
// top-level line under the right ancestor of the outliner's current row, cards onto their scene
// after its own cards; and it refuses, with nothing added and the text kept, outlines it cannot
// read or place, saying why in the writer's own level labels.
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "outline/jotter_column_header.h"
#include "outline/jotter_dialog.h"
#include "outline/jotter_text_edit.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "session/studio_context.h"
#include "support/command_test_host.h"
#include "support/core_keys.h"
#include "support/jotted_outline.h"
#include "support/outliner_rows.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// What became of the Jotter the window opened.
struct JotterOutcome {
    // Tells a Jotter that never opened from one still open: closed_with is empty in both cases, so
    // the tests that care about opening read this flag.
    bool opened = false;
    // Filled from the dialog's finished signal, so an outline that is refused leaves it without a
    // value.
    std::optional<int> closed_with;  // the dialog's result; none while it stays open
    QString text_left;               // the editor's text after the button
};

namespace {

QStringList card_texts(const std::shared_ptr<Scene>& scene)
{
    QStringList texts;
    for (const auto& card : scene->cards)
        texts.append(card->text);
    return texts;
}

}  // namespace

class tst_Jotter : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void book_down_to_card_is_one_undo_step();
    void ways_to_open_data();
    void ways_to_open();
    void anchors_data();
    void anchors();
    void cards_go_after_the_scenes_own_cards();
    void refusals_data();
    void refusals();
    void empty_text_and_cancel_add_nothing_data();
    void empty_text_and_cancel_add_nothing();
    void dialog_shows_the_writers_levels();
    void enter_types_a_line_instead_of_adding();
    void five_hundred_lines();

private:
    // Names run from the top level down, as in {"Book 1", "Act 1"}.
    QModelIndex row_at(const QStringList& names) const;
    // An empty path asks for the top-level rows, the books.
    QStringList children_of(const QStringList& names) const;
    // Scripts the next Jotter: the writer types `text` and presses `button`.
    void answer_jotter(const QString& text, const QString& button = QStringLiteral("Add to Outliner"));
    // Each entry reads "title: text", the form the refusal rows spell out in full.
    QStringList warnings() const;
    QUndoStack& undo_stack() const { return window_->session().undo_stack(); }
    Project& project() const { return window_->session().project(); }

    // Declared before the window it makes, so that it is also destroyed after it.
    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
    JotterOutcome outcome_;
};

void tst_Jotter::initTestCase() { configure_test_core_keys(); }

// QtTest runs this before each test function and each of its data rows, so no row sees the books,
// undo steps or prompts of another.
void tst_Jotter::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    // Book 1 > Act 1 > Chapter 1 (Scene 1, Scene 2), Chapter 2 (Scene 1)
    window_->session().new_project();
    // The tests compare the stack's count with 0 or 1, so whatever the new project left there must
    // not be counted.
    undo_stack().clear();
    // Selection and current index are separate things in Qt, and the Jotter can take its place in
    // the story from either. Both are emptied, so a test that sets neither really has nothing
    // selected.
    window_->outliner()->clearSelection();
    window_->outliner()->setCurrentIndex({});
    outcome_ = {};
}

void tst_Jotter::cleanup()
{
    // The window goes first, while the fixture it was made from still exists.
    window_.reset();
    fixture_.reset();
}

QModelIndex tst_Jotter::row_at(const QStringList& names) const
{
    return outliner_row(window_->context().outliner_model(), names);
}

QStringList tst_Jotter::children_of(const QStringList& names) const
{
    return outliner_children(window_->context().outliner_model(), names);
}

void tst_Jotter::answer_jotter(const QString& text, const QString& button)
{
    // Runs later, when the window shows its next dialog, so text and button are captured by value:
    // the arguments of this call are gone by then. The tests read outcome_ straight after the
    // Jotter has been opened, so the answer must be queued before that.
    fixture_->prompts.dialog_answers.enqueue([this, text, button](QDialog& dialog) {
        // A dialog of another kind leaves outcome_.opened false and is neither filled in nor
        // closed here.
        auto* jotter = qobject_cast<JotterDialog*>(&dialog);
        if (!jotter)
            return;
        outcome_.opened = true;
        // Connected before the button is clicked, because the click itself may finish the dialog
        // and the result would be missed.
        connect(jotter, &QDialog::finished, this, [this](int result) { outcome_.closed_with = result; });
        // Sets the text whole instead of typing keys, so tabs arrive as written and the editor's
        // own handling of Enter and Tab plays no part.
        jotter->editor()->setPlainText(text);
        // The button is found by its visible label. If none matches, nothing is clicked and
        // closed_with stays empty.
        for (QPushButton* candidate : jotter->findChildren<QPushButton*>())
            if (candidate->text() == button)
                candidate->click();
        // Read while the dialog object still exists, whether the click closed it or not.
        outcome_.text_left = jotter->editor()->toPlainText();
    });
}

QStringList tst_Jotter::warnings() const
{
    QStringList texts;
    for (const ShownPrompt& prompt : fixture_->prompts.shown)
        if (prompt.kind == QLatin1String("warning"))
            texts.append(prompt.title + ": " + prompt.text);
    return texts;
}

void tst_Jotter::book_down_to_card_is_one_undo_step()
{
    // The number of leading tabs gives the level: B with none is a book, A an act, C a chapter, S
    // a scene, and the line with four tabs a card. The card's text holds characters that are
    // special in HTML.
    answer_jotter("B\n\tA\n\t\tC\n\t\t\tS\n\t\t\t\tK & <Co>");
    window_->components().outline_editor.open_jotter();
    QCOMPARE(outcome_.closed_with, std::optional<int>(QDialog::Accepted));
    // Five objects were added, yet the stack holds one command.
    QCOMPARE(undo_stack().count(), 1);
    QCOMPARE(undo_stack().undoText(), QStringLiteral("Jot Outline"));

    // The rows are there at once, every one expanded; the project's lists follow at the sync.
    const QModelIndex scene_row = row_at({"B", "A", "C", "S"});
    QVERIFY(scene_row.isValid());
    for (const QStringList& path : {QStringList{"Book 1"}, {"Book 1", "Act 1"}, {"B"}, {"B", "A"}, {"B", "A", "C"}})
        QVERIFY2(window_->outliner()->isExpanded(row_at(path)), qPrintable(path.join(" > ")));
    // Waits for the sync, because project() still has one book right after the dialog closes.
    QTRY_COMPARE(project().books.size(), 2);
    // The shared pointers to the book, scene and card are kept through undo and redo, so that the
    // end of the test can compare identity and not just names.
    const std::shared_ptr<Book> book = project().books[1];
    QCOMPARE(book->name, QStringLiteral("B"));
    QCOMPARE(book->acts.size(), 1);
    QCOMPARE(book->acts[0]->name, QStringLiteral("A"));
    QCOMPARE(book->acts[0]->chapters.size(), 1);
    QCOMPARE(book->acts[0]->chapters[0]->name, QStringLiteral("C"));
    QCOMPARE(book->acts[0]->chapters[0]->scenes.size(), 1);
    const std::shared_ptr<Scene> scene = book->acts[0]->chapters[0]->scenes[0];
    QCOMPARE(scene->name, QStringLiteral("S"));
    QCOMPARE(scene->cards.size(), 1);
    const std::shared_ptr<Card> card = scene->cards[0];
    // A card stores its text escaped: "K & <Co>" becomes "K &amp; &lt;Co&gt;", so the markup
    // characters show as characters.
    QCOMPARE(card->text, QStringLiteral("K &amp; &lt;Co&gt;"));  // shown as typed
    QVERIFY(card->tags.isEmpty());
    QVERIFY(!card->icon);
    // The theme is checked as a range, 0 to 9, since the test does not rely on one particular
    // value.
    QVERIFY(card->theme >= 0 && card->theme <= 9);
    // Compares the whole outliner with the whole project, which catches a difference outside the
    // new branch too. It has to follow the wait above, as the two differ until the sync has run.
    QCOMPARE(outline_tree_mismatch(window_->context().outliner_model(), project()), QString());

    undo_stack().undo();
    QCOMPARE(children_of({}), QStringList{"Book 1"});
    QTRY_COMPARE(project().books.size(), 1);
    // The scene is out of the project but still held here, which shows that undo also takes the
    // card off the scene itself.
    QVERIFY(scene->cards.isEmpty());
    QCOMPARE(outline_tree_mismatch(window_->context().outliner_model(), project()), QString());

    undo_stack().redo();  // the very same objects come back
    QTRY_COMPARE(project().books.size(), 2);
    // Compares pointers: a redo that built an equal new book would fail here.
    QCOMPARE(project().books[1], book);
    QCOMPARE(project().books[1]->acts[0]->chapters[0]->scenes[0], scene);
    QCOMPARE(scene->cards, QList<std::shared_ptr<Card>>{card});
}

void tst_Jotter::ways_to_open_data()
{
    QTest::addColumn<QString>("way");
    QTest::newRow("Ctrl+J") << "Ctrl+J";
    QTest::newRow("tool palette") << "tool palette";
    QTest::newRow("outliner context menu") << "context menu";
}

void tst_Jotter::ways_to_open()
{
    QFETCH(QString, way);
    window_->resize(1200, 800);
    window_->show();
    window_->activateWindow();
    // Focus and keyboard shortcuts need an active window, so the test waits for it before it sends
    // Ctrl+J.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->outliner()->setFocus();
    QTRY_VERIFY(window_->outliner()->hasFocus());
    // The current row lies in Chapter 2, so the scene typed below, with three tabs, must land
    // there and not in Chapter 1. Its card, with four tabs, goes onto the new scene.
    window_->outliner()->setCurrentIndex(row_at({"Book 1", "Act 1", "Chapter 2", "Scene 1"}));
    answer_jotter("\t\t\tFinale\n\t\t\t\tLast words");

    if (way == QLatin1String("Ctrl+J")) {
        QTest::keyClick(window_->outliner(), Qt::Key_J, Qt::ControlModifier);
    } else if (way == QLatin1String("tool palette")) {
        QVERIFY(window_->tool_palette().jotter_btn->isEnabled());
        window_->tool_palette().jotter_btn->click();
    } else {
        // Queued before the menu is asked for, so that it fires once the menu is up and can find
        // it as the active popup.
        QTimer::singleShot(0, this, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // Without a menu the Jotter never opens, and the check of outcome_.opened after the
            // branches reports it.
            if (!menu)
                return;
            for (QAction* action : menu->actions())
                if (action->text() == QLatin1String("Jot Outline") && action->isEnabled())
                    action->trigger();
            // Closed even when no enabled "Jot Outline" was found, so the menu does not stay open
            // over the rest of the test.
            menu->close();
        });
        window_->components().outline_editor.show_context_menu(
            QPoint(10, window_->outliner()->viewport()->height() - 5));
    }
    QVERIFY(outcome_.opened);
    QCOMPARE(children_of({"Book 1", "Act 1", "Chapter 2"}), (QStringList{"Scene 1", "Finale"}));
    // The row's object is a variant over the story's levels. Taking a Scene out of it throws if
    // "Finale" was added at another level.
    const OutlineObject finale = OutlinerModel::object_at(row_at({"Book 1", "Act 1", "Chapter 2", "Finale"}));
    QCOMPARE(card_texts(std::get<std::shared_ptr<Scene>>(finale)), QStringList{"Last words"});
    QTRY_COMPARE(project().books[0]->acts[0]->chapters[1]->scenes.size(), 2);

    // Edit > Undo with the outliner focused takes the whole outline back in one step.
    window_->activateWindow();
    // The menu or the dialog may have taken activation from the window, and the undo below depends
    // on where the focus is.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->outliner()->setFocus();
    QTRY_VERIFY(window_->outliner()->hasFocus());
    window_->focus_aware_undo();
    QCOMPARE(children_of({"Book 1", "Act 1", "Chapter 2"}), QStringList{"Scene 1"});
    QTRY_COMPARE(project().books[0]->acts[0]->chapters[1]->scenes.size(), 1);
    // The stack was emptied in init(), so nothing left to undo means that scene and card went in
    // as a single command.
    QVERIFY(!undo_stack().canUndo());
}

void tst_Jotter::anchors_data()
{
    QTest::addColumn<QStringList>("current");   // the outliner's current row
    QTest::addColumn<QStringList>("selected");  // selected without being current
    QTest::addColumn<QString>("text");
    // The row whose children are compared after adding; an empty path stands for the top level.
    QTest::addColumn<QStringList>("parent");
    QTest::addColumn<QStringList>("children");

    const QStringList act{"Book 1", "Act 1"};
    const QStringList chapter1{"Book 1", "Act 1", "Chapter 1"};
    const QStringList chapter2{"Book 1", "Act 1", "Chapter 2"};
    QTest::newRow("chapter appended to the current act")
        << act << QStringList() << "\t\tFinale" << act << QStringList{"Chapter 1", "Chapter 2", "Finale"};
    // The search climbs from the current row: Scene 2, Chapter 1, then Act 1, which is the level a
    // chapter needs. The chapter is appended after Chapter 2, not put next to the chapter it
    // started from.
    QTest::newRow("chapter from a scene inside the act")
        << QStringList{"Book 1", "Act 1", "Chapter 1", "Scene 2"} << QStringList() << "\t\tFinale\n\t\t\tEnd" << act
        << QStringList{"Chapter 1", "Chapter 2", "Finale"};
    // With no current row, the selected Chapter 2 is the starting point, and its parent Act 1
    // takes the new chapter.
    QTest::newRow("chapter from the first selected row when none is current")
        << QStringList() << chapter2 << "\t\tFinale" << act << QStringList{"Chapter 1", "Chapter 2", "Finale"};
    QTest::newRow("scene into the current scene's chapter")
        << QStringList{"Book 1", "Act 1", "Chapter 1", "Scene 1"} << QStringList() << "\t\t\tMidpoint" << chapter1
        << QStringList{"Scene 1", "Scene 2", "Midpoint"};
    // The second line is shallower than the first, so both are roots. Midpoint, a scene, goes to
    // Chapter 1 and Act 2 to Book 1; this row checks the children of Book 1.
    QTest::newRow("several roots, each under its own ancestor")
        << QStringList{"Book 1", "Act 1", "Chapter 1", "Scene 1"} << QStringList() << "\t\t\tMidpoint\n\tAct 2"
        << QStringList{"Book 1"} << QStringList{"Act 1", "Act 2"};
    // A book needs no ancestor, so the current scene has no say in where it goes.
    QTest::newRow("book at the top level whatever is current")
        << QStringList{"Book 1", "Act 1", "Chapter 1", "Scene 1"} << QStringList() << "Sequel" << QStringList()
        << QStringList{"Book 1", "Sequel"};
    // The line holding just two tabs counts as blank. It must not become a chapter without a name
    // between Finale and Coda.
    QTest::newRow("blank lines between items change nothing")
        << act << QStringList() << "\n\t\tFinale\n\n\t\t\n\t\tCoda\n"
        << act << QStringList{"Chapter 1", "Chapter 2", "Finale", "Coda"};
}

void tst_Jotter::anchors()
{
    QFETCH(QStringList, current);
    QFETCH(QStringList, selected);
    QFETCH(QString, text);
    QFETCH(QStringList, parent);
    QFETCH(QStringList, children);
    if (!current.isEmpty())
        window_->outliner()->setCurrentIndex(row_at(current));
    // Selects through the selection model without touching the current index, which
    // setCurrentIndex would change along with the selection.
    if (!selected.isEmpty())
        window_->outliner()->selectionModel()->select(row_at(selected), QItemSelectionModel::ClearAndSelect);
    // Guards the setup: a row meant to run without a current index would otherwise prove nothing
    // about the fallback to the selection.
    QCOMPARE(window_->outliner()->currentIndex().isValid(), !current.isEmpty());

    answer_jotter(text);
    window_->components().outline_editor.open_jotter();
    QCOMPARE(warnings(), QStringList());
    QCOMPARE(children_of(parent), children);
    // Holds for the row with several roots too: they share one command although they go to
    // different parents.
    QCOMPARE(undo_stack().count(), 1);
    QTRY_COMPARE(outline_tree_mismatch(window_->context().outliner_model(), project()), QString());
}

void tst_Jotter::cards_go_after_the_scenes_own_cards()
{
    // The scene at index 1 is "Scene 2", the same one the outliner path below makes current.
    const std::shared_ptr<Scene> scene = project().books[0]->acts[0]->chapters[0]->scenes[1];
    // Put in directly, not through a command, so the undo stack stays empty and undoing the Jotter
    // must leave this card alone.
    scene->cards = {std::make_shared<Card>("Old")};
    window_->outliner()->setCurrentIndex(row_at({"Book 1", "Act 1", "Chapter 1", "Scene 2"}));

    // Both lines have four tabs, so each is a root that needs a scene, and the current row is that
    // scene itself.
    answer_jotter("\t\t\t\tFirst\n\t\t\t\tSecond");
    window_->components().outline_editor.open_jotter();
    // Compared without waiting: cards reach the scene as soon as the outline is added, unlike the
    // project's lists of books and scenes, which follow at the sync.
    QCOMPARE(card_texts(scene), (QStringList{"Old", "First", "Second"}));
    QCOMPARE(undo_stack().count(), 1);
    undo_stack().undo();
    QCOMPARE(card_texts(scene), QStringList{"Old"});
}

void tst_Jotter::refusals_data()
{
    QTest::addColumn<QStringList>("current");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");

    QTest::newRow("skipped level") << QStringList() << "B\n\tY\n\t\t\tX"
                                   << "Jotter: Line 3: 'X' is a Scene, but the previous item ('Y') is a Act.\n\n"
                                      "There needs to be at least one Chapter between them.\n\n"
                                      "Add a line at the Chapter indent level first.";
    // The tab before the space does not help: one space anywhere in the indentation of an item
    // refuses the outline.
    QTest::newRow("space indent") << QStringList() << "B\n\tA\n\t Z"
                                  << "Jotter: Line 3: indentation uses a space.\n\n"
                                     "Please use tabs only to indent \u2014 one tab per hierarchy level.";
    QTest::newRow("five tabs") << QStringList() << "B\n\tA\n\t\tC\n\t\t\tS\n\t\t\t\tK\n\t\t\t\t\tDeeper"
                               << "Jotter: Line 6: indented past the deepest level (Card).\n\n"
                                  "The Jotter supports 5 columns (4 tabs maximum).";
    QTest::newRow("chapter with nothing selected")
        << QStringList() << "\t\tFinale"
        << "Jotter: You wrote a Chapter at the top level of the Jotter, so it needs to be added to a Act.\n\n"
           "Nothing is currently selected in the outliner.\n\n"
           "Select a Act (or something inside one) and try again.";
    // Climbing from Chapter 1 meets an act and a book but no scene. Something is current, so the
    // message says the selection is not inside a Scene instead of saying that nothing is selected.
    QTest::newRow("card with a chapter current")
        << QStringList{"Book 1", "Act 1", "Chapter 1"} << "\t\t\t\tIdea"
        << "Jotter: You wrote a Card at the top level of the Jotter, so it needs to be added to a Scene.\n\n"
           "The current outliner selection isn't inside a Scene.\n\n"
           "Select a Scene (or an item within one) and try again.";
    QTest::newRow("act with nothing selected")
        << QStringList() << "\tPrologue"
        << "Jotter: You wrote a Act at the top level of the Jotter, so it needs to be added to a Book.\n\n"
           "Nothing is currently selected in the outliner.\n\n"
           "Select a Book (or something inside one) and try again.";
}

void tst_Jotter::refusals()
{
    QFETCH(QStringList, current);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    if (!current.isEmpty())
        window_->outliner()->setCurrentIndex(row_at(current));

    answer_jotter(text);
    window_->components().outline_editor.open_jotter();
    QCOMPARE(warnings(), QStringList{warning});
    QVERIFY(!outcome_.closed_with);      // the dialog stays open
    QCOMPARE(outcome_.text_left, text);  // with the text to correct
    // Several of these outlines begin with lines that could be added, such as "B" and "A". An
    // empty stack and unchanged rows show that the text is checked whole before anything goes in.
    QCOMPARE(undo_stack().count(), 0);
    QCOMPARE(children_of({}), QStringList{"Book 1"});
    QCOMPARE(children_of({"Book 1", "Act 1"}), (QStringList{"Chapter 1", "Chapter 2"}));
}

void tst_Jotter::empty_text_and_cancel_add_nothing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("button");
    QTest::newRow("empty text") << ""
                                << "Add to Outliner";
    // The line of three spaces is blank, not an item indented with spaces, so it brings no
    // warning.
    QTest::newRow("only blank and tab lines") << "\n\t\t\n   \n"
                                              << "Add to Outliner";
    // This outline could be added as it stands, so it is the button alone that keeps it out.
    QTest::newRow("cancel") << "Sequel\n\tAct"
                            << "Cancel";
}

void tst_Jotter::empty_text_and_cancel_add_nothing()
{
    QFETCH(QString, text);
    QFETCH(QString, button);
    answer_jotter(text, button);
    window_->components().outline_editor.open_jotter();
    // Adding with nothing to add closes the dialog with the same result as Cancel, so the caller
    // cannot tell the two apart by it.
    QCOMPARE(outcome_.closed_with, std::optional<int>(QDialog::Rejected));
    QCOMPARE(warnings(), QStringList());
    QCOMPARE(undo_stack().count(), 0);
    QCOMPARE(children_of({}), QStringList{"Book 1"});
}

void tst_Jotter::dialog_shows_the_writers_levels()
{
    // Set before the dialog is built. The first label renames the top level and the second the
    // scene level; Act, Chapter and Card keep their names.
    window_->settings().values["project_type_label"] = "Volume";
    window_->settings().values["writing_unit_label"] = "Beat";
    // Built here and shown without open_jotter(), so no queued answer handles it and it can be
    // looked at while it is open.
    JotterDialog dialog(window_->context(), window_->components().outline_editor.jotter_host(), window_.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Jotter"));
    QVERIFY(dialog.isModal());
    QCOMPARE(dialog.size(), QSize(360, 700));
    // Focus arrives through the event loop after the dialog is shown, so this waits for it.
    QTRY_VERIFY(dialog.editor()->hasFocus());
    QVERIFY(dialog.add_button()->isDefault());
    QCOMPARE(dialog.editor()->tabStopDistance(), qreal(JOTTER_TAB_PX));
    QCOMPARE(dialog.editor()->font().pointSize(), 11);
    QVERIFY(dialog.editor()->font().fixedPitch());
    // Reads the family asked for, not the one the system found, so it also holds on a machine
    // without Menlo.
    QCOMPARE(dialog.editor()->font().families().first(), QStringLiteral("Menlo"));
    QStringList tips;
    for (const QLabel* mark : dialog.column_header()->column_marks())
        tips.append(mark->toolTip());
    QCOMPARE(tips, (QStringList{"Volume", "Act", "Chapter", "Beat", "Card"}));

    // The messages use the same words.
    fixture_->prompts.shown.clear();
    // A card needs a scene above it and init() left no current row, so this is refused. The
    // message must name the scene level "Beat".
    dialog.editor()->setPlainText("\t\t\t\tIdea");
    dialog.add_button()->click();
    QVERIFY(dialog.isVisible());
    QCOMPARE(warnings().size(), 1);
    QVERIFY2(warnings().first().contains("added to a Beat."), qPrintable(warnings().first()));
}

// Objective: in the shown dialog, Enter and Tab belong to the editor, not to the default button
// or the focus chain.
void tst_Jotter::enter_types_a_line_instead_of_adding()
{
    JotterDialog dialog(window_->context(), window_->components().outline_editor.jotter_host(), window_.get());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowActive(&dialog));
    QTRY_VERIFY(dialog.editor()->hasFocus());
    // Remembered so that the end of the test can show Tab did not move the focus elsewhere.
    QWidget* editor = QApplication::focusWidget();
    QTest::keyClicks(editor, "Saga");
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab, Qt::Key_Enter, Qt::Key_Tab})
        QTest::keyClick(QApplication::focusWidget(), key);
    QTest::keyClicks(QApplication::focusWidget(), "Call");
    QVERIFY(dialog.isVisible());
    QCOMPARE(QApplication::focusWidget(), editor);
    QCOMPARE(dialog.editor()->toPlainText(), QStringLiteral("Saga\n\t\n\t\tCall"));
    QCOMPARE(undo_stack().count(), 0);
}

void tst_Jotter::five_hundred_lines()
{
    constexpr int LINES = 500;
    const QString text = jotted_outline(LINES);
    // Checks the generated text itself, as the counts below mean little if it is shorter than the
    // log line claims.
    QCOMPARE(text.count('\n') + 1, LINES);
    answer_jotter(text);
    QElapsedTimer timer;
    timer.start();
    window_->components().outline_editor.open_jotter();
    // Covers the whole call: opening the dialog, setting the text and clicking the button as well
    // as parsing and adding. The times are logged, not held to a limit.
    const qint64 add_ms = timer.elapsed();
    QCOMPARE(outcome_.closed_with, std::optional<int>(QDialog::Accepted));
    // The outliner's sync brings the new rows into the project's lists on the next turn of the loop.
    timer.restart();
    // A single pass must be enough for the sync, since the checks that follow do not wait.
    QCoreApplication::processEvents();
    const qint64 sync_ms = timer.elapsed();
    QCOMPARE(project().books.size(), 2);
    qInfo("Jotting %d lines: parsed and added in %lld ms, the project sync that follows took %lld ms", LINES, add_ms,
          sync_ms);

    // Every line arrived, each level as often as it was typed.
    QList<int> typed(JOTTER_LEVELS.size());
    // The line's column serves as the index of its level, with counts starting at zero: a line
    // with three tabs adds to typed[3], the scenes.
    for (const QString& line : text.split('\n'))
        ++typed[jotter_column(line)];
    int acts = 0, chapters = 0, scenes = 0, cards = 0;
    // Walks the new book at index 1, so the acts, chapters and scenes the project started with are
    // not counted.
    for (const auto& act : project().books[1]->acts) {
        ++acts;
        for (const auto& chapter : act->chapters) {
            ++chapters;
            for (const auto& scene : chapter->scenes) {
                ++scenes;
                cards += int(scene->cards.size());
            }
        }
    }
    // The leading 1 is the new book, the project having gone from one book to two. Comparing level
    // by level also catches a line that arrived at the wrong depth, which a plain total of 500
    // would miss.
    QCOMPARE((QList<int>{1, acts, chapters, scenes, cards}), typed);
    QCOMPARE(undo_stack().count(), 1);
}

TORVEL_TEST_MAIN(tst_Jotter)
#include "tst_jotter.moc"
