// Objective: Undo and Redo act on what the writer is working in (a text field's typing first, the
// story structure elsewhere), the window-wide keys reach their buttons also from the editors and
// never edit text, whether or not their feature has landed, the Module menu numbers the shown tabs
// with function keys, and Help > Documentation finds the online page, the local page or says why
// neither opens. An import window opened from the menu takes the keys, and Escape closes it.
#include "app/main_window.h"
#include "interchange/importer_window.h"
#include "app/tool_palette.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "platform/desktop.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"

#include <QComboBox>
#include <QDialog>
#include <QTabWidget>
#include <QTimer>

#include <QMenuBar>
#include <QPointer>
#include <QTcpServer>
#include <QTextEdit>
#include <QToolButton>
#include <QUndoStack>
#include <QtTest>

// Each test gets a fresh WindowFixture from init() but builds its window itself through
// make_window(), because the settings have to be on disk first. Keys go to the focused widget or
// to the window, and menu entries are looked up by their text and triggered. Answers to prompts
// are queued in the fixture before the action that asks, and the prompts that appeared are read
// from it afterwards. cleanup() takes down the window, the desktop opener and the fixture, in that
// order.
class tst_Menus : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void menu_bar_order();
    void undo_follows_focus();
    void window_keys_toggle_buttons_data();
    void window_keys_toggle_buttons();
    void window_keys_never_edit_text_data();
    void window_keys_never_edit_text();
    void module_menu_numbers_shown_tabs();
    void documentation_data();
    void documentation();
    void import_windows_close_on_escape_data();
    void import_windows_close_on_escape();

private:
    void make_window(const QByteArray& settings = "{}");
    QAction* menu_action(const QString& menu, const QString& entry) const;
    // Shows the Writer in `mode` ("Book" or "Script") and gives the focus to its editor.
    QTextEdit* focus_writer_editor(const QString& mode);

    // Declared before the window so that it is also destroyed after it: members go in reverse
    // order.
    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

// QtTest calls this once, ahead of the first init(), so what it configures is there before any
// window is built.
void tst_Menus::initTestCase() { configure_test_core_keys(); }

void tst_Menus::init() { fixture_ = std::make_unique<WindowFixture>(); }

void tst_Menus::cleanup()
{
    // The window came from the fixture and uses its program folder, so it goes first.
    window_.reset();
    // documentation() installs an opener that captures its local variables by reference. Replacing
    // it here keeps it from being called after they are gone.
    install_desktop_opener({});
    fixture_.reset();
}

void tst_Menus::make_window(const QByteArray& settings)
{
    // The file must exist before the window is made, because the window takes its settings from
    // it.
    fixture_->program.write("program/app_settings.json", settings);
    window_ = fixture_->make_window();
    window_->session().new_project();
    // Tests count undo steps from zero, so whatever creating the project left on the stack is
    // dropped.
    window_->session().undo_stack().clear();
    window_->resize(1200, 800);
    window_->show();
    // Keyboard focus and shortcuts work only in the active window, so being shown is not enough.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

// Compares the titles exactly, including an ellipsis, and looks only one level below the menu bar.
// Returns null when nothing matches, so an entry that has been renamed is not found under its old
// text.
QAction* tst_Menus::menu_action(const QString& menu, const QString& entry) const
{
    for (QAction* top : window_->menuBar()->actions())
        if (top->text() == menu)
            for (QAction* action : top->menu()->actions())
                if (action->text() == entry)
                    return action;
    return nullptr;
}

void tst_Menus::menu_bar_order()
{
    make_window();
    QStringList menus;
    for (const QAction* top : window_->menuBar()->actions())
        menus.append(top->text());
    QCOMPARE(menus, QStringList({"File", "Edit", "Writing", "Module", "Help"}));
    QVERIFY(menu_action("Help", "Documentation")->isEnabled());
    QAction* certificate = menu_action("Help", "Create Certificate");
    QVERIFY(certificate->isEnabled());
    QString shown;
    // The answer is queued before the trigger because the dialog is handled inside trigger(). It
    // only notes the title, which is compared straight afterwards.
    fixture_->prompts.dialog_answers.enqueue([&shown](QDialog& dialog) { shown = dialog.windowTitle(); });
    certificate->trigger();
    QCOMPARE(shown, QString("Create Certificate"));
}

// Leaves one structure move on the session's stack and one typed word in the editor, then undoes
// and redoes with the focus in each place. Every step checks that the other side has not moved.
void tst_Menus::undo_follows_focus()
{
    make_window();
    // Walks from the first book through its first act to the first chapter and reads its two
    // scenes. The indexes are fetched anew on each call, since a move can make old ones stale.
    const auto scene_names = [this] {
        const QModelIndex chapter = window_->context().outliner_model().index(
            0, 0, window_->context().outliner_model().index(0, 0, window_->context().outliner_model().index(0, 0)));
        return QStringList{chapter.model()->index(0, 0, chapter).data().toString(),
                           chapter.model()->index(1, 0, chapter).data().toString()};
    };
    window_->outliner()->expandAll();
    const QModelIndex act = window_->context().outliner_model().index(0, 0, window_->context().outliner_model().index(0, 0));
    window_->outliner()->setCurrentIndex(
        window_->context().outliner_model().index(0, 0, window_->context().outliner_model().index(0, 0, act)));
    // Scene 1 goes below Scene 2, which puts the session's stack at index 1.
    window_->components().outline_editor.move_selected_down();
    QCOMPARE(scene_names(), QStringList({"Scene 2", "Scene 1"}));

    QTextEdit* field = window_->components().writer.page()->book_editor->editor;
    window_->tabs()->setCurrentWidget(window_->tab_page("writer"));
    field->setFocus();
    // Undo is routed by focus, so nothing is typed until the editor really has it.
    QTRY_VERIFY(field->hasFocus());
    QTest::keyClicks(field, "Morning");
    QAction* undo = menu_action("Edit", "Undo");
    QAction* redo = menu_action("Edit", "Redo");
    // One press removes the whole word, because the text document joins characters typed in a row
    // into one undo step.
    QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(field->toPlainText(), QString());
    QCOMPARE(scene_names(), QStringList({"Scene 2", "Scene 1"}));
    // Still 1: the key undid the typing and did not reach the structure's stack.
    QCOMPARE(window_->session().undo_stack().index(), 1);
    redo->trigger();
    QCOMPARE(field->toPlainText(), QStringLiteral("Morning"));

    window_->outliner()->setFocus();
    QTRY_VERIFY(window_->outliner()->hasFocus());
    // The same key now undoes the scene move, because the outliner has the focus. The typed word
    // stays.
    QTest::keyClick(window_->outliner(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(scene_names(), QStringList({"Scene 1", "Scene 2"}));
    QCOMPARE(field->toPlainText(), QStringLiteral("Morning"));
    // The stack is already at index 0, so this undo finds nothing to take back and the order
    // stays. The redo after it moves from 0 to 1 and swaps the scenes again.
    undo->trigger();
    QCOMPARE(scene_names(), QStringList({"Scene 1", "Scene 2"}));
    redo->trigger();
    QCOMPARE(scene_names(), QStringList({"Scene 2", "Scene 1"}));
}

void tst_Menus::window_keys_toggle_buttons_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    QTest::addColumn<QString>("button");

    QTest::addColumn<QString>("focus");
    // Three places for the focus and four keys make twelve rows. "Book" and "Script" are also the
    // texts of the Writer's mode box, so they can be handed straight to focus_writer_editor().
    for (const char* focus : {"outliner", "Book", "Script"}) {
        QTest::addRow("Ctrl+Y stats, %s", focus) << (Qt::CTRL | Qt::Key_Y) << "stats" << focus;
        QTest::addRow("Ctrl+L numbers, %s", focus) << (Qt::CTRL | Qt::Key_L) << "numbers" << focus;
        QTest::addRow("Ctrl+W sidebar, %s", focus) << (Qt::CTRL | Qt::Key_W) << "sidebar" << focus;
        QTest::addRow("Ctrl+Q outliner, %s", focus) << (Qt::CTRL | Qt::Key_Q) << "outliner" << focus;
    }
}

void tst_Menus::window_keys_toggle_buttons()
{
    QFETCH(QKeyCombination, keys);
    QFETCH(QString, button);
    QFETCH(QString, focus);

    make_window();
    // Built after the window, as the buttons belong to it. The keys match the names used in the
    // data rows.
    const QHash<QString, QToolButton*> buttons{{"stats", window_->tool_palette().stats_btn},
                                               {"numbers", window_->tool_palette().numbers_btn},
                                               {"sidebar", window_->tool_palette().workarea_btn},
                                               {"outliner", window_->tool_palette().outliner_toggle_btn}};
    QToolButton* target = buttons.value(button);
    // The starting state is read, not assumed, because the sidebar and outliner buttons need not
    // start like the other two.
    const bool before = target->isChecked();
    QWidget* focused = window_->outliner();
    if (focus == QLatin1String("outliner")) {
        window_->outliner()->setFocus();
        QTRY_VERIFY(window_->outliner()->hasFocus());
    } else {
        focused = focus_writer_editor(focus);
    }
    QTest::keyClick(focused, keys.key(), keys.keyboardModifiers());
    QCOMPARE(target->isChecked(), !before);
    // A flipped button alone would not show that the outliner reacted, so the model's mode is
    // checked too. Expecting true relies on both modes being off in a new window.
    if (button == QLatin1String("stats"))
        QVERIFY(window_->context().outliner_model().stats_mode());
    if (button == QLatin1String("numbers"))
        QVERIFY(window_->context().outliner_model().numbers_mode());
}

QTextEdit* tst_Menus::focus_writer_editor(const QString& mode)
{
    window_->tabs()->setCurrentWidget(window_->tab_page("writer"));
    // The Writer tab is shown first, as a widget on a hidden page cannot take the focus. The mode
    // then decides which of the two editors is on view.
    window_->components().writer.page()->mode_combo->setCurrentText(mode);
    // The two editors have different classes, and both branches of the conditional need one common
    // type, hence the casts to QTextEdit.
    QTextEdit* editor = mode == QLatin1String("Script")
                            ? static_cast<QTextEdit*>(window_->components().writer.page()->screenplay_editor)
                            : static_cast<QTextEdit*>(window_->components().writer.page()->book_editor->editor);
    editor->setFocus();
    // QTRY_VERIFY returns without a value when it fails, which a function returning a pointer
    // cannot do. A timeout is therefore only logged, and the caller's own checks fail.
    if (!QTest::qWaitFor([&] { return editor->hasFocus(); }))
        qWarning("The editor did not take the focus");
    return editor;
}

void tst_Menus::window_keys_never_edit_text_data()
{
    QTest::addColumn<QKeyCombination>("keys");
    const QKeyCombination keys[] = {
        Qt::CTRL | Qt::Key_N, Qt::CTRL | Qt::Key_O, Qt::CTRL | Qt::Key_S,     Qt::CTRL | Qt::Key_Q,
        Qt::CTRL | Qt::Key_W, Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::Key_L,     Qt::CTRL | Qt::Key_E,
        Qt::CTRL | Qt::Key_G, Qt::CTRL | Qt::Key_T, Qt::CTRL | Qt::Key_Equal, Qt::CTRL | Qt::Key_Plus,
        Qt::CTRL | Qt::Key_Minus, Qt::CTRL | Qt::Key_0, Qt::CTRL | Qt::Key_F, Qt::CTRL | Qt::Key_K,
        Qt::CTRL | Qt::Key_P, Qt::CTRL | Qt::Key_D, Qt::CTRL | Qt::Key_J,     Qt::CTRL | Qt::Key_R,
        QKeyCombination(Qt::Key_F2),
    };
    // Each row is named after its key, such as "Ctrl+N", so a failure names the key at fault.
    for (const QKeyCombination key : keys)
        QTest::newRow(qPrintable(QKeySequence(key).toString())) << key;
}

// Objective: a key the window binds for itself never edits text, in either editor, with the caret
// inside a paragraph or at its start, also where the platform's text fields have a meaning for it
// (Ctrl+D deletes a character and Ctrl+K the rest of the line on Linux) and also while the key
// has no command yet.
void tst_Menus::window_keys_never_edit_text()
{
    QFETCH(QKeyCombination, keys);
    make_window();
    // Keys that open a dialog of their own find it closed again at once.
    const auto close_dialogs = [] {
        // The zero timer fires when an event loop next turns. If the key opens a modal dialog,
        // that is the dialog's own loop, and the dialog is rejected from inside; with no dialog
        // open it does nothing.
        QTimer::singleShot(0, [] {
            if (QWidget* modal = QApplication::activeModalWidget())
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
        });
    };
    const QString text = QStringLiteral("First paragraph of words.\nSecond paragraph of words.");
    for (const QString mode : {"Book", "Script"}) {
        // The first paragraph and its line break take 26 characters. The carets are therefore at
        // 33, after "Second ", and at 26, the very start of the second paragraph, where a key that
        // joins or removes paragraphs would show.
        for (const int caret : {int(QStringLiteral("First paragraph of words.\n").size()) + 7,
                                int(QStringLiteral("First paragraph of words.\n").size())}) {
            QTextEdit* editor = focus_writer_editor(mode);
            // Every pass starts from the same text. The modified flag is raised only after this
            // call, because setPlainText() resets it.
            editor->setPlainText(text);
            editor->document()->setModified(true);  // unsaved work, which New and Open ask about
            QTextCursor cursor(editor->document());
            cursor.setPosition(caret);
            editor->setTextCursor(cursor);
            // Armed before the key is sent, since keyClick() does not return while a modal dialog
            // is running.
            close_dialogs();
            // New and Open ask about the unsaved work, Save and Quick Publish where to write, Add
            // Items for a name, and the Jotter opens: the writer cancels.
            if (keys == QKeyCombination(Qt::CTRL | Qt::Key_N) || keys == QKeyCombination(Qt::CTRL | Qt::Key_O))
                fixture_->prompts.answers.enqueue(QMessageBox::Cancel);
            else if (keys == QKeyCombination(Qt::CTRL | Qt::Key_S) || keys == QKeyCombination(Qt::CTRL | Qt::Key_E)
                     || keys == QKeyCombination(Qt::CTRL | Qt::Key_P))
                fixture_->prompts.file_names.enqueue(QString());
            // Add Card, Add Stack, the Jotter and quick capture open their dialogs, which the writer
            // cancels.
            else if (keys == QKeyCombination(Qt::CTRL | Qt::Key_D) || keys == QKeyCombination(Qt::CTRL | Qt::Key_G)
                     || keys == QKeyCombination(Qt::CTRL | Qt::Key_J) || keys == QKeyCombination(Qt::CTRL | Qt::Key_K))
                fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) { dialog.reject(); });
            // By now one answer is waiting for each key that asks something. Every key is pressed
            // four times in all, in two editors at two carets, and each press uses up its own
            // answer.
            QTest::keyClick(editor, keys.key(), keys.keyboardModifiers());
            // The whole text is compared, so an inserted character and a deleted one both fail,
            // and the message gives the editor, the caret and the resulting text.
            QVERIFY2(editor->toPlainText() == text,
                     qPrintable(QStringLiteral("%1 at %2: %3").arg(mode).arg(caret).arg(editor->toPlainText())));
        }
    }
}

void tst_Menus::module_menu_numbers_shown_tabs()
{
    // Two of the nine tabs are hidden, which leaves seven. The keys follow the position among the
    // shown tabs and are not tied to a tab, so Atlas gets F1 and Settings F7.
    make_window(R"({"tab_layout": [{"key": "writer", "visible": false}, {"key": "planner", "visible": false}]})");
    QAction* module = nullptr;
    for (QAction* top : window_->menuBar()->actions())
        if (top->text() == QLatin1String("Module"))
            module = top;
    QVERIFY(module);
    QStringList entries;
    // An entry with a shortcut is noted as "Atlas F1" and one without by its text alone. That
    // checks order, wording and keys in a single comparison.
    for (const QAction* action : module->menu()->actions())
        if (!action->isSeparator())
            entries.append(action->shortcut().isEmpty() ? action->text()
                                                        : action->text() + " " + action->shortcut().toString());
    QCOMPARE(entries, QStringList({"Atlas F1", "Timeline F2", "Bubbles F3", "Sources F4", "Designer F5", "Publisher F6",
                                   "Settings F7", "Hide Tabs", "Hide Tools", "Tab Editor…"}));

    // Sent to the window itself, with no particular widget chosen, as the key has to work wherever
    // the focus is.
    QTest::keyClick(window_.get(), Qt::Key_F7);
    QCOMPARE(window_->tabs()->tabText(window_->tabs()->currentIndex()), QStringLiteral("Settings"));
    menu_action("Module", "Hide Tabs")->trigger();
    QVERIFY(window_->tabs()->tabBar()->isHidden());
    // The entry changes its text with the state, so it is now found under "Show Tabs".
    QVERIFY(menu_action("Module", "Show Tabs"));
}

// "local" stands for the local page's path, which is unknown here because the program folder
// belongs to a fixture made later. For the same reason a message ending in ": " gets that path
// added in the test.
void tst_Menus::documentation_data()
{
    QTest::addColumn<bool>("online");
    QTest::addColumn<bool>("local_file");
    QTest::addColumn<bool>("opener_works");
    QTest::addColumn<QStringList>("opened");
    QTest::addColumn<QString>("message");

    QTest::newRow("online") << true << true << true << QStringList{"https://docs.example/"} << QString();
    // The opener refuses everything in this row, so both pages are requested, in this order,
    // before the warning appears.
    QTest::newRow("browser refuses the online page, local page tried")
        << true << true << false << QStringList{"https://docs.example/", "local"}
        << "Could not open the documentation in your browser.";
    QTest::newRow("offline with the local page") << false << true << true << QStringList{"local"} << QString();
    QTest::newRow("offline without the local page")
        << false << false << true << QStringList()
        << "You appear to be offline and the local documentation file is missing.\n\nExpected at: ";
}

void tst_Menus::documentation()
{
    QFETCH(bool, online);
    QFETCH(bool, local_file);
    QFETCH(bool, opener_works);
    QFETCH(QStringList, opened);
    QFETCH(QString, message);

    // The probe connects by host name to a server of our own; a closed port stands in for being offline.
    QTcpServer server;
    // No port is given, so the system picks a free one. Listening is enough for the probe to
    // connect, and nothing has to accept it in code.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    // The port was free a moment ago and now has no listener, so a connection to it is refused.
    if (!online)
        server.close();
    // The window is built only now because the settings need the port number that the server was
    // given.
    make_window(QStringLiteral(R"({"documentation_url": "https://docs.example/", "documentation_host": "localhost",
                                   "documentation_port": %1})")
                    .arg(port)
                    .toUtf8());
    const QString local_page = fixture_->program.path("program/help/docs.html");
    if (local_file)
        fixture_->program.write("program/help/docs.html", "<html><body>Help</body></html>");
    QStringList requested;
    // Stands in for the desktop, so no browser opens. A local file other than the expected page is
    // recorded by its full path, which makes a wrong path visible in the failure.
    install_desktop_opener([&](const QUrl& url) {
        requested.append(url.isLocalFile() ? (url.toLocalFile() == local_page ? "local" : url.toLocalFile())
                                           : url.toString());
        return opener_works;
    });

    QVERIFY(menu_action("Help", "Documentation"));
    menu_action("Help", "Documentation")->trigger();

    // Checked right after the trigger without waiting, so the probe and the attempts to open have
    // to be finished when trigger() returns.
    QCOMPARE(requested, opened);
    if (message.isEmpty()) {
        QVERIFY(fixture_->prompts.shown.isEmpty());
        return;
    }
    QCOMPARE(fixture_->prompts.shown.size(), 1);
    QCOMPARE(fixture_->prompts.shown.first().kind, QStringLiteral("warning"));
    QCOMPARE(fixture_->prompts.shown.first().title, QStringLiteral("Documentation"));
    QCOMPARE(fixture_->prompts.shown.first().text, message.endsWith(": ") ? message + local_page : message);
}

void tst_Menus::import_windows_close_on_escape_data()
{
    QTest::addColumn<QString>("entry");
    QTest::newRow("Word") << "Word Document…";
    QTest::newRow("Fountain") << "Fountain Script…";
    QTest::newRow("Final Draft") << "Final Draft Script…";
}

void tst_Menus::import_windows_close_on_escape()
{
    QFETCH(QString, entry);
    make_window();
    // Import is an entry of the File menu that carries a submenu, so its entries are out of reach
    // for menu_action() and are searched here.
    QMenu* import = menu_action("File", "Import")->menu();
    QVERIFY(import);
    const QList<QAction*> entries = import->actions();
    const auto action = std::find_if(entries.begin(), entries.end(), [&](QAction* a) { return a->text() == entry; });
    QVERIFY(action != entries.end());
    (*action)->trigger();
    // A QPointer, because closing may delete the window. The last check accepts a deleted importer
    // as well as a hidden one.
    QPointer<ImporterWindow> importer = window_->findChild<ImporterWindow*>();
    QVERIFY(importer);
    // Escape goes to the active window, so the importer must have become active without any help
    // from the test.
    QTRY_COMPARE(QApplication::activeWindow(), importer.data());
    QWidget* focused = QApplication::focusWidget();
    // The key goes to the widget that has the focus, as a real press would, and to the window
    // itself when none has it.
    QTest::keyClick(focused ? focused : importer.data(), Qt::Key_Escape);
    QTRY_VERIFY(!importer || !importer->isVisible());
}

TORVEL_TEST_MAIN(tst_Menus)
#include "tst_menus.moc"
