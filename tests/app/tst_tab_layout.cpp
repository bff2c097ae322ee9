// Objective: the Tab Editor reorders and hides tabs for every project, never hides the last one,
// keeps a shown tab current, and the function keys follow what it leaves shown; the tab bar's and
// the tool palette's context menus hide and show both and lead to the editor; on a laptop's
// 1366 by 768 screen the first window shows every tab even when nothing maximises it.
#include "app/main_window.h"
#include "app/tab_editor_dialog.h"
#include "app/themes.h"
#include "app/tool_palette.h"
#include "platform/json_text.h"
#include "support/core_keys.h"
#include "support/menu_actions.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QFile>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QtTest>

class tst_TabLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init();
    void cleanup();
    void tab_editor_reorders_and_hides();
    void hiding_the_current_tab_shows_the_first();
    void last_visible_tab_cannot_be_hidden();
    void context_menus_hide_and_show_data();
    void context_menus_hide_and_show();
    void first_window_shows_every_tab();

private:
    QStringList tab_titles() const;
    QMenu* module_menu() const;
    // Opens the Tab Editor from the Module menu and lets `edit` work on it as the writer would.
    void edit_tabs(const std::function<void(TabEditorDialog&)>& edit);

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_TabLayout::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    window_->resize(1200, 800);
    window_->show();
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
}

void tst_TabLayout::cleanup()
{
    window_.reset();
    fixture_.reset();
}

QStringList tst_TabLayout::tab_titles() const
{
    QStringList titles;
    for (int i = 0; i < window_->tabs()->count(); ++i)
        titles.append(window_->tabs()->tabText(i));
    return titles;
}

QMenu* tst_TabLayout::module_menu() const
{
    for (QAction* top : window_->menuBar()->actions())
        if (top->text() == QLatin1String("Module"))
            return top->menu();
    return nullptr;
}

void tst_TabLayout::edit_tabs(const std::function<void(TabEditorDialog&)>& edit)
{
    fixture_->prompts.dialog_answers.enqueue([&edit](QDialog& dialog) {
        auto* editor = qobject_cast<TabEditorDialog*>(&dialog);
        QVERIFY(editor);
        edit(*editor);
    });
    QVERIFY(trigger_action(*module_menu(), "Tab Editor…"));
    QVERIFY(fixture_->prompts.dialog_answers.isEmpty());
}

void tst_TabLayout::tab_editor_reorders_and_hides()
{
    edit_tabs([](TabEditorDialog& editor) {
        QCOMPARE(editor.selected_row(), 0);
        QVERIFY(!editor.move_up_button->isEnabled());
        QVERIFY(editor.move_down_button->isEnabled());
        // Sources to the top, Writer and Planner hidden.
        editor.select_row(5);
        for (int step = 0; step < 5; ++step)
            editor.move_up_button->click();
        QCOMPARE(editor.selected_row(), 0);
        editor.row_check(1)->click();
        editor.row_check(2)->click();
        editor.select_row(8);
        QVERIFY(!editor.move_down_button->isEnabled());
        editor.accept();
    });
    QCOMPARE(tab_titles(), QStringList({"Sources", "Atlas", "Timeline", "Bubbles", "Designer", "Publisher", "Settings"}));

    // Stored for every project.
    QFile file(window_->settings().file_path());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const ordered_json stored = loads(file.readAll().toStdString())["tab_layout"];
    QCOMPARE(int(stored.size()), 9);
    QVERIFY(stored[0] == ordered_json({{"key", "sources"}, {"visible", true}}));
    QVERIFY(stored[1] == ordered_json({{"key", "writer"}, {"visible", false}}));

    // The function keys number the shown tabs in canonical order, whatever the display order.
    QTest::keyClick(window_.get(), Qt::Key_F1);
    QCOMPARE(window_->tabs()->tabText(window_->tabs()->currentIndex()), QStringLiteral("Atlas"));
    QTest::keyClick(window_.get(), Qt::Key_F4);
    QCOMPARE(window_->tabs()->tabText(window_->tabs()->currentIndex()), QStringLiteral("Sources"));
    QTest::keyClick(window_.get(), Qt::Key_F7);
    QCOMPARE(window_->tabs()->tabText(window_->tabs()->currentIndex()), QStringLiteral("Settings"));
}

void tst_TabLayout::hiding_the_current_tab_shows_the_first()
{
    window_->tabs()->setCurrentWidget(window_->tab_page("planner"));
    edit_tabs([](TabEditorDialog& editor) {
        editor.row_check(1)->click();  // Planner
        editor.accept();
    });
    QCOMPARE(window_->tabs()->indexOf(window_->tab_page("planner")), -1);
    QCOMPARE(window_->tabs()->currentIndex(), 0);
    QCOMPARE(window_->tabs()->currentWidget(), window_->tab_page("writer"));

    // Cancel changes nothing.
    edit_tabs([](TabEditorDialog& editor) {
        editor.row_check(0)->click();
        editor.reject();
    });
    QCOMPARE(window_->tabs()->tabText(0), QStringLiteral("Writer"));
}

void tst_TabLayout::last_visible_tab_cannot_be_hidden()
{
    const QStringList before = tab_titles();
    edit_tabs([this](TabEditorDialog& editor) {
        for (int row = 0; row < editor.entries().size(); ++row)
            editor.row_check(row)->click();
        editor.accept();
        QCOMPARE(editor.result(), int(QDialog::Rejected));
        QCOMPARE(fixture_->prompts.shown.last().title, QStringLiteral("Tab Editor"));
        QCOMPARE(fixture_->prompts.shown.last().text, QStringLiteral("At least one tab must remain visible."));
        // Still open for the writer to tick a tab again.
        editor.row_check(3)->click();
        editor.accept();
        QCOMPARE(editor.result(), int(QDialog::Accepted));
    });
    QCOMPARE(tab_titles(), QStringList({"Timeline"}));
    QVERIFY(before != tab_titles());
}

void tst_TabLayout::context_menus_hide_and_show_data()
{
    QTest::addColumn<bool>("from_tab_bar");
    QTest::addColumn<QStringList>("entries");
    QTest::newRow("tab bar") << true << QStringList({"Hide Tabs", "Hide Tools", "Tab Editor…"});
    QTest::newRow("tool palette") << false << QStringList({"Hide Tools", "Hide Tabs", "Tab Editor…"});
}

void tst_TabLayout::context_menus_hide_and_show()
{
    QFETCH(bool, from_tab_bar);
    QFETCH(QStringList, entries);
    const auto menu = [&] { return from_tab_bar ? window_->tab_bar_context_menu() : window_->toolbar_context_menu(); };
    std::unique_ptr<QMenu> first(menu());
    QCOMPARE(action_texts(*first), entries);

    QVERIFY(trigger_action(*first, "Hide Tabs"));
    QVERIFY(window_->tabs()->tabBar()->isHidden());
    QVERIFY(action_named(*module_menu(), "Show Tabs"));
    QVERIFY(trigger_action(*first, "Hide Tools"));
    QVERIFY(window_->tool_palette().isHidden());
    QVERIFY(action_named(*module_menu(), "Show Tools"));

    // The palette's menu is out of reach while the palette is hidden; the Module menu brings it back.
    QVERIFY(trigger_action(*module_menu(), "Show Tools"));
    std::unique_ptr<QMenu> second(window_->toolbar_context_menu());
    QVERIFY(trigger_action(*second, "Show Tabs"));
    QVERIFY(!window_->tabs()->tabBar()->isHidden());
    QVERIFY(action_named(*module_menu(), "Hide Tabs"));

    // Its last entry opens the editor.
    fixture_->prompts.dialog_answers.enqueue([](QDialog& dialog) { QVERIFY(qobject_cast<TabEditorDialog*>(&dialog)); });
    QVERIFY(trigger_action(*second, "Tab Editor…"));
    QVERIFY(fixture_->prompts.dialog_answers.isEmpty());
}

// Without a window manager no one maximises the window: it keeps the size it first takes, where
// the last tab of the row must be in sight, not behind the scroll buttons.
void tst_TabLayout::first_window_shows_every_tab()
{
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(1366, 768));
    // The tabs as the writer sees them, with the theme's padding and the serif interface font.
    apply_theme(*qApp, QStringLiteral("Light"), QStringLiteral("serif"), 10);
    const auto plain = qScopeGuard([] { qApp->setStyleSheet(QString()); });
    window_.reset();
    window_ = fixture_->make_window();
    const QRect first = window_->normalGeometry();
    QVERIFY(first.width() <= 1366 && first.height() <= 768);
    window_->setWindowState(Qt::WindowNoState);
    window_->setGeometry(first);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    QTRY_COMPARE(window_->width(), first.width());
    const QTabBar* bar = window_->tabs()->tabBar();
    QCoreApplication::processEvents();
    const QRect last = bar->tabRect(bar->count() - 1);
    QVERIFY2(last.right() < bar->width(),
             qPrintable(QStringLiteral("the last tab ends at %1 of %2").arg(last.right()).arg(bar->width())));
}

TORVEL_TEST_MAIN(tst_TabLayout)
#include "tst_tab_layout.moc"
