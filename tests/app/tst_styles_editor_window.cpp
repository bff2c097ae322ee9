// Objective: the Styles Editor lives in the window as the Publisher's Style Editor page. Switching
// to it before the background preparation builds it on the spot, its sections following turn by
// turn; the preparation five seconds after the first show readies the fonts, the icons, the
// protected style and the editor without showing it; a style created, edited and saved there is
// there again after a restart; the project's preview page goes into the project file and comes
// back with it; a style created there or imported from an asset pack is a choice of the Styled
// Book at once; and closing the window with style edits unsaved asks first.
#include "app/styles_editor_host.h"
#include "model/project_container.h"
#include "model/style_files.h"
#include "publishing/mode_panel.h"
#include "publishing/publisher_widget.h"
#include "publishing/style_packs.h"
#include "outline/outliner_tree_view.h"
#include "publishing/style_settings_panel.h"
#include "publishing/styles_editor.h"
#include "session/project_session.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QMenuBar>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QUndoStack>
#include <QtTest>

class tst_StylesEditorWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { configure_test_core_keys(); }
    void init();
    void cleanup();
    void switch_before_the_preparation_builds_on_the_spot();
    void preparation_after_the_first_show();
    void created_edited_saved_style_survives_a_restart();
    void preview_page_is_kept_with_the_project();
    void new_and_imported_styles_are_choosable_at_once();
    void closing_with_unsaved_style_edits_asks_data();
    void closing_with_unsaved_style_edits_asks();

private:
    std::unique_ptr<MainWindow> shown_window();
    // The Publisher shows its Style Editor page, the editor's sections all built.
    StylesEditor* show_styles_page(MainWindow& window);

    std::unique_ptr<WindowFixture> fixture_;
};

namespace {

// The preview is not what these tests are about; the temporary program has no renderer anyway.
void quiet_preview(StylesEditor& editor)
{
    editor.set_preview_render([](const QString&) -> QByteArray { throw std::runtime_error("no renderer here"); });
}

QStringList items_of(const QComboBox& box)
{
    QStringList items;
    for (int i = 0; i < box.count(); ++i)
        items.append(box.itemText(i));
    return items;
}

void write_style(const QString& name, const ordered_json& style)
{
    write_style_file(QDir(_styles_dir()).filePath(name + ".json"), style);
}

}  // namespace

void tst_StylesEditorWindow::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    write_style("Alpha", {{"h1", {{"font_size", 30}}}});
}

void tst_StylesEditorWindow::cleanup() { fixture_.reset(); }

std::unique_ptr<MainWindow> tst_StylesEditorWindow::shown_window()
{
    auto window = fixture_->make_window();
    window->session().new_project();
    window->session().undo_stack().clear();
    window->resize(1366, 768);
    window->show();
    return window;
}

StylesEditor* tst_StylesEditorWindow::show_styles_page(MainWindow& window)
{
    enter_tab(window, QStringLiteral("publisher"));
    PublisherWidget* publisher = window.publisher_page();
    publisher->set_mode(QStringLiteral("styles"));
    StylesEditor* editor = window.styles_editor_host().editor();
    if (!editor)
        return nullptr;
    quiet_preview(*editor);
    // One section a turn.
    for (int turn = 0; turn < 20 && editor->settings()->build_pending(); ++turn)
        fixture_->let_time_pass(std::chrono::milliseconds(0));
    return editor;
}

void tst_StylesEditorWindow::switch_before_the_preparation_builds_on_the_spot()
{
    auto window = shown_window();
    QVERIFY(!window->styles_editor_host().editor());
    QVERIFY(window->outliner()->isVisible());

    StylesEditor* editor = show_styles_page(*window);

    QVERIFY(editor);
    QVERIFY(!editor->settings()->build_pending());
    PublisherWidget* publisher = window->publisher_page();
    QCOMPARE(publisher->current_mode(), QStringLiteral("styles"));
    QVERIFY(publisher->isAncestorOf(editor));
    QVERIFY(editor->isVisible());
    QCOMPARE(window->tabs()->currentWidget(), publisher);
    QCOMPARE(editor->style_list()->count(), 1);
    QCOMPARE(editor->settings()->findChild<QSpinBox*>("h1.font_size")->value(), 30);
    // The page takes the outliner's room; the protected style was readied first.
    QVERIFY(!window->outliner()->isVisible());
    QVERIFY(QFileInfo::exists(QDir(_styles_dir()).filePath(DEFAULT_STYLE_FILE)));
    // The window's Sidebar button shows and hides the editor's settings.
    window->toggle_workarea(false);
    QVERIFY(!editor->settings()->isVisible());
    window->toggle_workarea(true);
    QVERIFY(editor->settings()->isVisible());
    // Back and forth: the same editor.
    publisher->set_mode(QStringLiteral("preview"));
    publisher->set_mode(QStringLiteral("styles"));
    QCOMPARE(window->styles_editor_host().editor(), editor);
}

void tst_StylesEditorWindow::preparation_after_the_first_show()
{
    auto window = shown_window();
    fixture_->let_time_pass(std::chrono::milliseconds(4999));
    QVERIFY(!window->styles_editor_host().editor());
    QVERIFY(!QFileInfo::exists(QDir(_styles_dir()).filePath(DEFAULT_STYLE_FILE)));

    fixture_->let_time_pass(std::chrono::milliseconds(1));
    // The fonts go in a few a turn, then the editor's shell is built.
    QTRY_VERIFY(window->styles_editor_host().editor());
    StylesEditor* editor = window->styles_editor_host().editor();
    quiet_preview(*editor);
    QVERIFY(QFileInfo::exists(QDir(_styles_dir()).filePath(DEFAULT_STYLE_FILE)));
    QVERIFY(editor->settings()->build_pending());
    QVERIFY(!editor->isVisible());
    // The styles are read a turn later, the sections follow 30 ms apart.
    fixture_->let_time_pass(std::chrono::milliseconds(0));
    QCOMPARE(editor->style_list()->count(), 1);
    fixture_->let_time_pass(std::chrono::milliseconds(30 * 21));
    QVERIFY(!editor->settings()->build_pending());
    QVERIFY(!editor->preview_pending());  // nothing renders while it is not seen

    // The Publisher shows the editor prepared.
    QCOMPARE(show_styles_page(*window), editor);
    QVERIFY(window->publisher_page()->isAncestorOf(editor));
}

void tst_StylesEditorWindow::created_edited_saved_style_survives_a_restart()
{
    {
        auto window = shown_window();
        StylesEditor* editor = show_styles_page(*window);
        QVERIFY(editor);
        fixture_->prompts.file_names.enqueue(QStringLiteral("Harbour: Night"));
        editor->_new_style();
        QSpinBox* size = editor->settings()->findChild<QSpinBox*>("h1.font_size");
        size->selectAll();
        QTest::keyClicks(size, QStringLiteral("41"));
        QVERIFY(editor->has_unsaved_changes());
        editor->findChild<QPushButton*>(QStringLiteral("save_style_button"))->click();
        QVERIFY(!editor->has_unsaved_changes());
        QVERIFY(window->close());
        QCOMPARE(fixture_->prompts.titles(), QStringList{"New style"});
    }
    auto window = shown_window();
    StylesEditor* editor = show_styles_page(*window);
    QVERIFY(editor);
    QListWidget* list = editor->style_list();
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Harbour Night"));
    list->setCurrentRow(1);
    QCOMPARE(editor->settings()->findChild<QSpinBox*>("h1.font_size")->value(), 41);
}

// The writer's path: the Styled Book's Style box, a style created on the Style Editor page, back
// to the preview; then File > Import > Torvel Assets with a pack of one style.
void tst_StylesEditorWindow::new_and_imported_styles_are_choosable_at_once()
{
    auto window = shown_window();
    enter_tab(*window, QStringLiteral("publisher"));
    PublisherWidget* publisher = window->publisher_page();
    publisher->choose_content_type(QStringLiteral("Styled Book"));
    auto* style_box = qobject_cast<QComboBox*>(publisher->mode_panel()->field(QStringLiteral("style_name")));
    QVERIFY(style_box);
    QVERIFY(items_of(*style_box).contains("Alpha"));
    QVERIFY(!items_of(*style_box).contains("Harbour"));
    style_box->setCurrentText(QStringLiteral("Alpha"));

    StylesEditor* editor = show_styles_page(*window);
    QVERIFY(editor);
    fixture_->prompts.file_names.enqueue(QStringLiteral("Harbour"));
    QPushButton* create = nullptr;
    for (QPushButton* button : editor->findChildren<QPushButton*>())
        if (button->text() == QStringLiteral("Create"))
            create = button;
    QVERIFY(create);
    create->click();
    publisher->findChild<QPushButton*>(QStringLiteral("preview_mode_button"))->click();
    QVERIFY(items_of(*style_box).contains("Harbour"));
    QCOMPARE(style_box->currentText(), QStringLiteral("Alpha"));

    const QString tide_style = fixture_->program.write("Tide.json", R"({"h1": {"font_size": 22}})");
    const QString pack = fixture_->program.path("tide.tvla");
    QCOMPARE(_build_tvla_for_styles(pack, {tide_style}), 1);
    fixture_->prompts.proceeds.enqueue(true);
    fixture_->prompts.file_lists.enqueue({pack});
    QAction* import = nullptr;
    for (QAction* action : window->menuBar()->findChildren<QAction*>())
        if (action->text() == QStringLiteral("Torvel Assets…"))
            import = action;
    QVERIFY(import);
    import->trigger();
    QTRY_VERIFY(items_of(*style_box).contains("Tide"));
    QVERIFY(editor->findChild<QListWidget*>()->findItems(QStringLiteral("Tide"), Qt::MatchExactly).size() == 1);
    QCOMPARE(style_box->currentText(), QStringLiteral("Alpha"));
}

void tst_StylesEditorWindow::preview_page_is_kept_with_the_project()
{
    auto window = shown_window();
    const QString path = fixture_->program.path("harbour.tvl");
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(window->session().save_as_project());
    StylesEditor* editor = show_styles_page(*window);
    QVERIFY(editor);

    editor->settings()->findChild<QCheckBox*>("page.custom_page")->setChecked(true);
    editor->settings()->findChild<QSpinBox*>("page.custom_width")->setValue(148);
    // A change of the writer's to the project: the project is unsaved until it is saved.
    QVERIFY(window->session()._is_project_dirty());
    QVERIFY(window->session().save_project());

    const ordered_json record = json_object(json_object(read_tvl_dict(path), "publisher_settings"), "styles_editor");
    QCOMPARE(json_truthy(record, "custom_page_enabled"), true);
    QCOMPARE(json_int(json_object(record, "custom_page_size_mm"), "width"), 148);

    // Another project brings its own page; reopening this one brings this one back.
    window->session().new_project();
    QVERIFY(!editor->custom_page_enabled());
    window->session().open_project_with_path(path);
    QVERIFY(editor->custom_page_enabled());
    QCOMPARE(editor->preview_page_size(), (PageSizeMm{148, 297}));
    QCOMPARE(editor->settings()->findChild<QSpinBox*>("page.custom_width")->value(), 148);
}

void tst_StylesEditorWindow::closing_with_unsaved_style_edits_asks_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::newRow("keep the edits") << int(QMessageBox::No) << false;
    QTest::newRow("let them go") << int(QMessageBox::Yes) << true;
}

void tst_StylesEditorWindow::closing_with_unsaved_style_edits_asks()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    auto window = shown_window();
    StylesEditor* editor = show_styles_page(*window);
    QVERIFY(editor);
    editor->settings()->findChild<QSpinBox*>("h1.font_size")->setValue(44);
    // The window's own changes are not the question here.
    window->tabs()->setCurrentWidget(window->tab_page("writer"));
    window->session()._mark_project_clean();
    fixture_->prompts.answers.enqueue(QMessageBox::StandardButton(answer));

    QCOMPARE(window->close(), closed);

    QCOMPARE(fixture_->prompts.titles(), QStringList{"Unsaved changes"});
    QCOMPARE(fixture_->prompts.shown[0].text,
             QStringLiteral("The style 'Alpha' has unsaved changes in the Styles Editor. Discard them?"));
    if (!closed) {
        QVERIFY(editor->has_unsaved_changes());
        QCOMPARE(json_int(json_object(editor->settings()->style(), "h1"), "font_size"), 44);
    }
}

TORVEL_TEST_MAIN(tst_StylesEditorWindow)
#include "tst_styles_editor_window.moc"
