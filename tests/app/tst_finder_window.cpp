// Objective: the Finder as the writer meets it in the window: Ctrl+F and the tool palette open
// one Finder; a query typed into it lists what matches after the typing pause and says why it
// lists nothing; a double-click goes to the scene and marks the term; Replace and Replace All
// change the text the Writer shows, Replace All as one undo step that the project counts as a
// change, and in a chapter display the text of its scene blocks, as the saved file shows; closing
// the Finder takes its marks away; and no row outlives the project it was found in (Open clears
// the list, New starts a fresh Finder, a deleted scene's row leads nowhere).
#include "app/main_window.h"
#include "app/tool_palette.h"
#include "atlas/inventory_app.h"
#include "finder/finder_delegate.h"
#include "finder/finder_dialog.h"
#include "finder/finder_text.h"
#include "model/source_items.h"
#include "widgets/tag_links.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "support/core_keys.h"
#include "support/temp_program.h"
#include "support/test_main.h"
#include "support/window_display.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/persistent_font_text_edit.h"
#include "writer/scene_editor.h"
#include "writer/screenplay_edit.h"
#include "writer/writer_controller.h"

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class tst_FinderWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void ctrl_f_and_the_palette_open_one_finder();
    void typing_searches_after_the_pause_data();
    void typing_searches_after_the_pause();
    void double_click_goes_to_the_scene_and_marks_the_term();
    void replace_all_is_one_undo_step_data();
    void replace_all_is_one_undo_step();
    void replace_goes_match_by_match();
    void replace_in_a_chapter_display_changes_the_blocks_data();
    void replace_in_a_chapter_display_changes_the_blocks();
    void open_clears_the_results_and_new_starts_afresh();
    void a_deleted_scenes_row_leads_nowhere();
    void atlas_rows_show_the_tag_picture_after_a_synchronisation();

private:
    FinderDialog& open_finder();
    // Types the query into the search box and lets the typing pause pass until the search answers.
    void search_for(const QString& query);
    void select_scene(int flat_index);
    // The editor of the mode, focused, holding `text` typed by the writer.
    QTextEdit* type_into_editor(const QString& mode, const QString& text);
    std::shared_ptr<Scene> scene(int flat_index) const
    {
        return window_->session().project().get_flat_scenes().at(flat_index);
    }
    FinderDialog& finder() const { return *window_->finder(); }
    QString status() const { return finder().status_label->text(); }
    QStringList row_titles() const;

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_FinderWindow::initTestCase() { configure_test_core_keys(); }

void tst_FinderWindow::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    window_->session().new_project();
    window_->resize(1200, 800);
    window_->show();
    window_->tabs()->setCurrentWidget(window_->tab_page("writer"));
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    fixture_->let_time_pass(std::chrono::seconds(1));  // past the late steps of New
}

void tst_FinderWindow::cleanup()
{
    window_.reset();
    fixture_.reset();
}

FinderDialog& tst_FinderWindow::open_finder()
{
    window_->activateWindow();
    if (!QTest::qWaitForWindowActive(window_.get()))
        qWarning("The window did not become active");
    QTest::keyClick(window_.get(), Qt::Key_F, Qt::ControlModifier);
    if (!window_->finder())
        qFatal("Ctrl+F opened no Finder");
    return *window_->finder();
}

void tst_FinderWindow::search_for(const QString& query)
{
    FinderDialog& dialog = finder();
    dialog.search_box->clear();
    QTest::keyClicks(dialog.search_box, query);
    const QString before = status();
    fixture_->let_time_pass(std::chrono::milliseconds(FinderDialog::SEARCH_DELAY_MS));
    QTRY_VERIFY(status() != before || dialog.results_list->count() > 0);
}

void tst_FinderWindow::select_scene(int flat_index)
{
    const QModelIndex index = window_->context().outliner_model()._find_index(OutlineObject(scene(flat_index)));
    QVERIFY(index.isValid());
    window_->outliner()->setCurrentIndex(index);
    QCOMPARE(window_->components().writer.current_scene(), scene(flat_index));
}

QTextEdit* tst_FinderWindow::type_into_editor(const QString& mode, const QString& text)
{
    WriterPage& page = *window_->components().writer.page();
    page.mode_combo->setCurrentText(mode);
    QTextEdit* editor = mode == QLatin1String("Script") ? static_cast<QTextEdit*>(page.screenplay_editor)
                                                        : static_cast<QTextEdit*>(page.book_editor->editor);
    editor->activateWindow();
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor, text);
    return editor;
}

QStringList tst_FinderWindow::row_titles() const
{
    QStringList titles;
    for (int row = 0; row < finder().results_list->count(); ++row) {
        const auto result =
            finder().results_list->item(row)->data(FinderDelegate::RESULT_ROLE).value<FinderResult>();
        titles.append(result.title + " (" + result.match_label + ")");
    }
    return titles;
}

void tst_FinderWindow::ctrl_f_and_the_palette_open_one_finder()
{
    QVERIFY(window_->tool_palette().finder_btn->isEnabled());
    FinderDialog& dialog = open_finder();
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.isWindow());
    QVERIFY(!dialog.isModal());
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Finder — Search Project"));
    QCOMPARE(status(), QStringLiteral("Type to search"));
    QStringList filters;
    for (const FinderDialog::Filter& filter : FinderDialog::FILTERS)
        filters.append(dialog.filter_buttons.value(filter.key)->text());
    QCOMPARE(filters, (QStringList{"Writer", "Cards", "Atlas", "Sources"}));

    // Escape closes it wherever the focus is in it; it keeps its query for the next time.
    dialog.search_box->setText("kept");
    QTest::keyClick(dialog.search_box, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    window_->tool_palette().finder_btn->click();
    QVERIFY(dialog.isVisible());
    dialog.results_list->setFocus();
    QTest::keyClick(dialog.results_list, Qt::Key_Escape);
    QVERIFY(!dialog.isVisible());
    window_->tool_palette().finder_btn->click();
    QCOMPARE(window_->finder(), &dialog);
    QVERIFY(dialog.isVisible());
    QCOMPARE(dialog.search_box->text(), QStringLiteral("kept"));
}

void tst_FinderWindow::typing_searches_after_the_pause_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("filters_on");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QStringList>("rows");
    QTest::newRow("one character") << "l" << true << "Type at least 2 characters" << QStringList{};
    QTest::newRow("all filters off") << "lantern" << false << "All filters off — turn one on to see results"
                                     << QStringList{};
    QTest::newRow("blanks and case") << "  LANTERN " << true << "Found 1 results for “LANTERN”"
                                     << QStringList{"Night lantern (Scene name, Book content)"};
    QTest::newRow("nothing") << "zebra" << true << "No matches for “zebra”" << QStringList{};
}

void tst_FinderWindow::typing_searches_after_the_pause()
{
    QFETCH(QString, query);
    QFETCH(bool, filters_on);
    QFETCH(QString, status);
    QFETCH(QStringList, rows);
    scene(1)->name = "Night lantern";
    select_scene(1);
    type_into_editor("Book", "The lantern swings.");  // found before the editor stores it
    FinderDialog& dialog = open_finder();
    for (QPushButton* button : dialog.filter_buttons)
        button->setChecked(filters_on);
    QTest::keyClicks(dialog.search_box, query);
    fixture_->let_time_pass(std::chrono::milliseconds(FinderDialog::SEARCH_DELAY_MS - 20));
    QCOMPARE(this->status(), QStringLiteral("Type to search"));  // still typing
    fixture_->let_time_pass(std::chrono::milliseconds(20));
    QTRY_COMPARE(this->status(), status);
    QCOMPARE(row_titles(), rows);
}

void tst_FinderWindow::double_click_goes_to_the_scene_and_marks_the_term()
{
    select_scene(2);
    type_into_editor("Book", "A lantern, then another lantern.");
    select_scene(0);
    FinderDialog& dialog = open_finder();
    search_for("lantern");
    QCOMPARE(dialog.results_list->count(), 1);

    QListWidget* list = dialog.results_list;
    QTRY_VERIFY(list->visualItemRect(list->item(0)).height() >= FinderDelegate::MIN_ROW_HEIGHT);  // laid out
    const QRect row = list->visualItemRect(list->item(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QCOMPARE(window_->components().writer.current_scene(), scene(2));
    QCOMPARE(window_->outliner()->currentIndex(), window_->context().outliner_model()._find_index(OutlineObject(scene(2))));
    QCOMPARE(window_->tabs()->currentWidget(), window_->tab_page("writer"));
    PersistentFontTextEdit* editor = window_->components().writer.page()->book_editor->editor;
    fixture_->let_time_pass(std::chrono::milliseconds(FinderNavigator::HIGHLIGHT_DELAY_MS));
    QCOMPARE(editor->extraSelections().size(), 2);
    QCOMPARE(editor->textCursor().position(), 2);  // at the first match

    dialog.close();
    QVERIFY(editor->extraSelections().isEmpty());
}

void tst_FinderWindow::replace_all_is_one_undo_step_data()
{
    QTest::addColumn<QString>("mode");
    QTest::newRow("book") << "Book";
    QTest::newRow("script") << "Script";
}

void tst_FinderWindow::replace_all_is_one_undo_step()
{
    QFETCH(QString, mode);
    select_scene(0);
    QTextEdit* editor = type_into_editor(mode, "cat cat");
    fixture_->prompts.file_names.enqueue(fixture_->program.path("cats.tvl"));
    QVERIFY(window_->session().save_project());
    QVERIFY(!window_->session()._is_project_dirty());

    FinderDialog& dialog = open_finder();
    search_for("cat");
    dialog.replace_box->setText("cats");
    dialog.replace_all_btn->click();
    QCOMPARE(status(), QStringLiteral("Replaced 2 matches"));
    QCOMPARE(editor->toPlainText().toLower(), QStringLiteral("cats cats"));
    const QString stored = mode == QLatin1String("Book") ? scene(0)->book_versions[1] : scene(0)->screenplay_versions[1];
    QCOMPARE(_finder_plain_text(stored).toLower(), QStringLiteral("cats cats"));
    QVERIFY(window_->session()._is_project_dirty());
    // The list follows the new text, and the status still says what the replace did.
    QTRY_COMPARE(row_titles(), (QStringList{"Scene 1 (" + mode + " content)",
                                             "Uncategorised Tags (Category name)"}));
    QCOMPARE(status(), QStringLiteral("Replaced 2 matches"));

    editor->activateWindow();
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    window_->focus_aware_undo();
    QCOMPARE(editor->toPlainText().toLower(), QStringLiteral("cat cat"));
}

void tst_FinderWindow::replace_goes_match_by_match()
{
    select_scene(0);
    QTextEdit* editor = type_into_editor("Book", "cat and cat");
    editor->moveCursor(QTextCursor::Start);
    FinderDialog& dialog = open_finder();
    dialog.search_box->setText("cat");
    dialog.replace_box->setText("dog");
    QTest::keyClick(dialog.replace_box, Qt::Key_Return);
    QCOMPARE(status(), QStringLiteral("Replaced 1 match"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("dog and cat"));
    QCOMPARE(editor->textCursor().position(), 3);  // after the replacement
    dialog.replace_btn->click();
    QCOMPARE(editor->toPlainText(), QStringLiteral("dog and dog"));
    dialog.replace_btn->click();
    QCOMPARE(status(), QStringLiteral("No more matches for “cat”"));

    dialog.search_box->setText("c");
    dialog.replace_btn->click();
    QCOMPARE(status(), QStringLiteral("Type at least 2 characters to replace"));
}

void tst_FinderWindow::replace_in_a_chapter_display_changes_the_blocks_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<int>("marked");
    // The caret ends the first block, past its last match: Replace goes on into the next block.
    QTest::newRow("Replace") << "Replace" << "Replaced 1 match" << "The cat sat. A cat ran."
                             << "Another dog slept." << 2;
    QTest::newRow("Replace All") << "Replace All" << "Replaced 3 matches" << "The dog sat. A dog ran."
                                 << "Another dog slept." << 0;
}

// Objective: in a chapter display, Replace and Replace All change the text the writer sees in the
// scene blocks, with the words just typed there, mark what is left to replace in the blocks, and
// the saved file holds the replaced text.
void tst_FinderWindow::replace_in_a_chapter_display_changes_the_blocks()
{
    QFETCH(QString, button);
    QFETCH(QString, status);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(int, marked);
    scene(0)->book_versions[1] = QStringLiteral("<p>The cat sat.</p>");
    scene(1)->book_versions[1] = QStringLiteral("<p>Another cat slept.</p>");
    const QList<SceneBlockWidget*> blocks = show_display_scope(*window_, QStringLiteral("Chapter"));
    QCOMPARE(blocks.size(), 2);
    type_into_block(*window_, *blocks.at(0), QStringLiteral(" A cat ran."));

    FinderDialog& dialog = open_finder();
    search_for("cat");
    dialog.replace_box->setText("dog");
    (button == QLatin1String("Replace") ? dialog.replace_btn : dialog.replace_all_btn)->click();
    QCOMPARE(this->status(), status);
    QCOMPARE(blocks.at(0)->inner()->toPlainText(), first);
    QCOMPARE(blocks.at(1)->inner()->toPlainText(), second);
    int marks = 0;
    for (const SceneBlockWidget* block : blocks)
        marks += int(block->inner()->extraSelections().size());
    QCOMPARE(marks, marked);

    dialog.close();
    const QString path = fixture_->program.path("replaced.tvl");
    fixture_->prompts.file_names.enqueue(path);
    const QList<std::shared_ptr<Scene>> saved = save_with_ctrl_s(*window_, *blocks.at(0)->inner(), path);
    QVERIFY(saved.size() > 1);
    QCOMPARE(plain_text_of(saved.at(0)->book_versions[1]), first);
    QCOMPARE(plain_text_of(saved.at(1)->book_versions[1]), second);
}

void tst_FinderWindow::open_clears_the_results_and_new_starts_afresh()
{
    select_scene(0);
    type_into_editor("Book", "harbour lights");
    const QString path = fixture_->program.path("harbour.tvl");
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(window_->session().save_project());

    FinderDialog& dialog = open_finder();
    search_for("harbour");
    QCOMPARE(dialog.results_list->count(), 1);
    window_->session().open_project_with_path(path);
    QCOMPARE(dialog.results_list->count(), 0);
    QCOMPARE(status(), QStringLiteral("Type to search"));
    // A search still under way when the project went answers no more.
    search_for("harbour");
    QSignalSpy shown_rows(dialog.results_list->model(), &QAbstractItemModel::rowsInserted);
    window_->session().open_project_with_path(path);
    // Searches run one at a time: this one's answer comes after the one that was under way.
    search_for("no such word");
    QCOMPARE(shown_rows.count(), 0);
    QCOMPARE(dialog.results_list->count(), 0);
    QCOMPARE(status(), QStringLiteral("No matches for “no such word”"));

    const QPointer<FinderDialog> old = &dialog;
    window_->session().new_project();
    QTRY_VERIFY(!old);
    QCOMPARE(window_->finder(), nullptr);
    QCOMPARE(open_finder().search_box->text(), QString());
}

void tst_FinderWindow::a_deleted_scenes_row_leads_nowhere()
{
    select_scene(1);
    type_into_editor("Book", "a lost letter");
    select_scene(0);
    FinderDialog& dialog = open_finder();
    search_for("letter");
    QCOMPARE(dialog.results_list->count(), 1);

    window_->components().outline_editor.delete_item(window_->context().outliner_model()._find_index(OutlineObject(scene(1))));
    const std::shared_ptr<Scene> shown = window_->components().writer.current_scene();
    dialog._go_to_result(dialog.results_list->item(0));
    QCOMPARE(window_->components().writer.current_scene(), shown);
    QVERIFY(dialog.isVisible());
}

// Objective: the Finder brings the atlas in step with the project's tags before it searches (an
// uncategorised item nothing uses is not found), and an item's row shows its picture through its
// category's shape instead of the tag icon, and leads to the item on the Atlas tab.
void tst_FinderWindow::atlas_rows_show_the_tag_picture_after_a_synchronisation()
{
    copy_tree(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/resources/masks", fixture_->program.path("program/masks"));
    QImage red(40, 40, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    Project& project = window_->session().project();
    ordered_json picture = new_source_item(QString::fromLatin1(SOURCE_IMAGE), "portrait");
    picture["b64"] = png.toBase64().toStdString();
    project.gallery_albums.edit()["Characters"] = ordered_json::array({picture});
    AtlasItem& mara = project.add_or_get_tag("mara", "Character", QStringLiteral("Mara the marauder"));
    mara.profile_pic_id = json_string(picture, "id");
    mara.placement.scale = 3.5;
    project.add_or_get_tag("marauders", UNCATEGORISED_TAGS, QStringLiteral("Nobody's tag"));

    open_finder();
    search_for("marau");
    QCOMPARE(row_titles(), QStringList{"Mara the marauder (Character) (Name)"});
    const QPixmap icon = finder().results_list->item(0)->data(FinderDelegate::ICON_ROLE).value<QPixmap>();
    QCOMPARE(icon.size(), QSize(PIXMAP_RENDER_SIZE, PIXMAP_RENDER_SIZE));
    QCOMPARE(icon.toImage().pixelColor(30, 30).rgb(), QColor(Qt::red).rgb());
    QCOMPARE(icon.toImage().pixelColor(0, 0).alpha(), 0);

    // The row leads to the item on the Atlas tab, which the first jump finds still to be built.
    finder()._go_to_result(finder().results_list->item(0));
    QCOMPARE(window_->tabs()->currentWidget(), window_->tab_page("atlas"));
    QTRY_VERIFY(window_->atlas_page());
    finder()._go_to_result(finder().results_list->item(0));
    QCOMPARE(window_->tabs()->currentWidget(), window_->atlas_page());
    QCOMPARE(window_->atlas_page()->current_tag(), QString("mara"));
}

TORVEL_TEST_MAIN(tst_FinderWindow)
#include "tst_finder_window.moc"
