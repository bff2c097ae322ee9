// Objective: the window serves the index-card view the Writer shows in its editor area: it finds
// outliner rows for the cards, shows children added with Add Items at once, and a card's edits
// make the project unsaved in the window's title.
#include "app/main_window.h"
#include "outline/child_item_container.h"
#include "outline/index_card_view.h"
#include "outline/limited_text_edits.h"
#include "outline/outline_editor.h"
#include "outline/outliner_model.h"
#include "outline/outliner_tree_view.h"
#include "support/core_keys.h"
#include "support/test_main.h"
#include "support/window_fixture.h"
#include "session/studio_context.h"
#include "writer/writer_controller.h"

#include <QSplitter>
#include <QtTest>

class tst_IndexCardHost : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void outliner_rows_of_objects();
    void add_items_shows_the_new_cards();
    void card_edits_mark_the_project_changed();

private:
    std::shared_ptr<Chapter> chapter() const { return window_->session().project().books[0]->acts[0]->chapters[0]; }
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
    window_->session().new_project();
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
    window_->outliner()->selectionModel()->setCurrentIndex(window_->context().outliner_model()._find_index(object),
                                                           QItemSelectionModel::ClearAndSelect);
}

// Choosing a book, act or chapter in the outliner shows its cards in the Writer.
IndexCardView* tst_IndexCardHost::show_cards(const OutlineObject& object)
{
    make_current(object);
    return window_->components().writer.shown_index_card_view();
}

void tst_IndexCardHost::outliner_rows_of_objects()
{
    const auto scene = chapter()->scenes[1];
    const QModelIndex row = window_->context().outliner_model()._find_index(scene);
    QVERIFY(row.isValid());
    QCOMPARE(row.column(), 0);
    QVERIFY(same_object(OutlinerModel::object_at(row), scene));
    QVERIFY(!window_->context().outliner_model()._find_index(std::make_shared<Scene>("elsewhere")).isValid());
}

void tst_IndexCardHost::add_items_shows_the_new_cards()
{
    IndexCardView* view = show_cards(chapter());
    fixture_->prompts.file_names.enqueue(QStringLiteral("Storm\nHarbour"));
    window_->components().outline_editor.add_items();
    QCoreApplication::processEvents();
    QStringList titles;
    for (const ChildItemWidget* card : view->items_container->item_widgets)
        titles << card->title->text();
    QCOMPARE(titles, QStringList({"Scene 1", "Scene 2", "Storm", "Harbour"}));
}

void tst_IndexCardHost::card_edits_mark_the_project_changed()
{
    IndexCardView* view = show_cards(chapter());
    QVERIFY(!window_->session()._is_project_dirty());
    QTest::keyClicks(view->items_container->item_widgets[1]->content, QStringLiteral("Rain"));
    QCOMPARE(chapter()->scenes[1]->summary, QStringLiteral("Rain"));
    QVERIFY(window_->session()._is_project_dirty());
    QVERIFY(window_->windowTitle().endsWith(QStringLiteral(" *")));

    window_->session()._mark_project_clean();
    view->items_container->add_item();
    QCOMPARE(chapter()->scenes.size(), 3);
    QVERIFY(window_->session()._is_project_dirty());
}

TORVEL_TEST_MAIN(tst_IndexCardHost)
#include "tst_index_card_host.moc"
