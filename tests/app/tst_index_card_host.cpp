// Objective: the window serves the index-card view shown in the Writer's editor area: it finds
// outliner rows for the cards, reloads the view's texts after changes made elsewhere, shows
// children added with Add Items at once, and stores typed titles and summaries so that saving
// and the unsaved-changes question see them.
#include "app/main_window.h"
#include "outline/child_item_container.h"
#include "outline/index_card_view.h"
#include "outline/limited_text_edits.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "support/core_keys.h"
#include "support/window_fixture.h"

#include <QSplitter>
#include <QtTest>

class tst_IndexCardHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void outliner_rows_of_objects();
    void refresh_reloads_texts_while_a_chapter_is_current_data();
    void refresh_reloads_texts_while_a_chapter_is_current();
    void sync_reloads_one_card_or_all();
    void add_items_shows_the_new_cards();
    void card_edits_mark_the_project_changed();
    void typed_title_is_stored_before_saving();
    void hidden_views_are_left_alone();

private:
    std::shared_ptr<Chapter> chapter() const { return window_->project->books[0]->acts[0]->chapters[0]; }
    // The view as the Writer shows it: in the editor area, its object the outliner's current row.
    IndexCardView* show_cards(const OutlineObject& object);
    void make_current(const OutlineObject& object);

    std::unique_ptr<WindowFixture> fixture_;
    std::unique_ptr<MainWindow> window_;
};

void tst_IndexCardHost::initTestCase() { configure_test_core_keys(); }

void tst_IndexCardHost::init()
{
    fixture_ = std::make_unique<WindowFixture>();
    window_ = fixture_->make_window();
    // Book 1 > Act 1 > Chapter 1 (Scene 1, Scene 2), Chapter 2 (Scene 1)
    window_->new_project();
    window_->resize(1400, 900);
    window_->show();
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
}

void tst_IndexCardHost::cleanup()
{
    window_.reset();
    fixture_.reset();
}

void tst_IndexCardHost::make_current(const OutlineObject& object)
{
    window_->outliner->selectionModel()->setCurrentIndex(window_->_outliner_index_for_obj(object),
                                                         QItemSelectionModel::ClearAndSelect);
}

// Choosing a book, act or chapter in the outliner shows its cards in the Writer.
IndexCardView* tst_IndexCardHost::show_cards(const OutlineObject& object)
{
    make_current(object);
    return window_->_shown_index_card_view();
}

void tst_IndexCardHost::outliner_rows_of_objects()
{
    const auto scene = chapter()->scenes[1];
    const QModelIndex row = window_->_outliner_index_for_obj(scene);
    QVERIFY(row.isValid());
    QCOMPARE(row.column(), 0);
    QVERIFY(same_object(OutlinerModel::object_at(row), scene));
    QVERIFY(!window_->_outliner_index_for_obj(std::make_shared<Scene>("elsewhere")).isValid());
}

void tst_IndexCardHost::refresh_reloads_texts_while_a_chapter_is_current_data()
{
    QTest::addColumn<bool>("chapter_current");
    QTest::newRow("chapter current") << true;
    QTest::newRow("scene current") << false;
}

void tst_IndexCardHost::refresh_reloads_texts_while_a_chapter_is_current()
{
    QFETCH(bool, chapter_current);
    IndexCardView* view = show_cards(chapter());
    if (!chapter_current)
        make_current(chapter()->scenes[0]);
    chapter()->summary = QStringLiteral("Changed elsewhere");
    chapter()->scenes[0]->name = QStringLiteral("Renamed elsewhere");
    window_->refresh_current_index_cards();
    QCOMPARE(view->summary->toPlainText() == QStringLiteral("Changed elsewhere"), chapter_current);
    QCOMPARE(view->items_container->item_widgets[0]->title->text() == QStringLiteral("Renamed elsewhere"),
             chapter_current);
}

void tst_IndexCardHost::sync_reloads_one_card_or_all()
{
    IndexCardView* view = show_cards(chapter());
    chapter()->scenes[0]->name = QStringLiteral("First");
    chapter()->scenes[1]->name = QStringLiteral("Second");
    chapter()->name = QStringLiteral("Chapter One");
    const QList<ChildItemWidget*>& cards = view->items_container->item_widgets;

    window_->_sync_index_cards_text(chapter()->scenes[0]);
    QCOMPARE(view->item_title->text(), QStringLiteral("Chapter One"));
    QCOMPARE(cards[0]->title->text(), QStringLiteral("First"));
    QCOMPARE(cards[1]->title->text(), QStringLiteral("Scene 2"));

    window_->_sync_index_cards_text();
    QCOMPARE(cards[1]->title->text(), QStringLiteral("Second"));
}

void tst_IndexCardHost::add_items_shows_the_new_cards()
{
    IndexCardView* view = show_cards(chapter());
    fixture_->prompts.file_names.enqueue(QStringLiteral("Storm\nHarbour"));
    window_->on_add_items_clicked();
    QCoreApplication::processEvents();
    QStringList titles;
    for (const ChildItemWidget* card : view->items_container->item_widgets)
        titles << card->title->text();
    QCOMPARE(titles, QStringList({"Scene 1", "Scene 2", "Storm", "Harbour"}));
}

void tst_IndexCardHost::card_edits_mark_the_project_changed()
{
    IndexCardView* view = show_cards(chapter());
    QVERIFY(!window_->_is_project_dirty());
    QTest::keyClicks(view->items_container->item_widgets[1]->content, QStringLiteral("Rain"));
    QCOMPARE(chapter()->scenes[1]->summary, QStringLiteral("Rain"));
    QVERIFY(window_->_is_project_dirty());
    QVERIFY(window_->windowTitle().endsWith(QStringLiteral(" *")));

    window_->_mark_project_clean();
    view->items_container->add_item();
    QCOMPARE(chapter()->scenes.size(), 3);
    QVERIFY(window_->_is_project_dirty());
}

void tst_IndexCardHost::typed_title_is_stored_before_saving()
{
    IndexCardView* view = show_cards(chapter());
    LimitedLineEdit* title = view->items_container->item_widgets[0]->title;
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Arrival"));
    QVERIFY(!window_->_is_project_dirty());
    window_->commit_pending_edits();
    QCOMPARE(chapter()->scenes[0]->name, QStringLiteral("Arrival"));
    QCOMPARE(window_->_outliner_index_for_obj(chapter()->scenes[0]).data().toString(), QStringLiteral("Arrival"));
    QVERIFY(window_->_is_project_dirty());
}

void tst_IndexCardHost::hidden_views_are_left_alone()
{
    IndexCardView* hidden = show_cards(chapter());
    const QString hidden_summary = hidden->summary->toPlainText();
    hidden->hide();
    QVERIFY(!window_->_shown_index_card_view());
    auto* shown = new IndexCardView(window_.get(), chapter());
    window_->editor_area->addWidget(shown);
    QCOMPARE(window_->_shown_index_card_view(), shown);
    chapter()->summary = QStringLiteral("Only the shown view");
    window_->refresh_current_index_cards();
    QCOMPARE(shown->summary->toPlainText(), QStringLiteral("Only the shown view"));
    QCOMPARE(hidden->summary->toPlainText(), hidden_summary);
}

QTEST_MAIN(tst_IndexCardHost)
#include "tst_index_card_host.moc"
