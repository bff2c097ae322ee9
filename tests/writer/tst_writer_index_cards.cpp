// Objective: a book, act or chapter chosen in the outliner shows its index cards in the Writer's
// editor area; the shown view reloads its texts after changes made elsewhere (all of them, or
// only one card's), views no longer shown are left alone, and a title typed on a card is stored
// before anything saves or asks about unsaved work.
#include "model/project_container.h"
#include "outline/child_item_container.h"
#include "outline/child_item_widget.h"
#include "outline/index_card_view.h"
#include "outline/limited_text_edits.h"
#include "support/test_main.h"
#include "writer_fixture.h"

#include <QSplitter>
#include <QtTest>

class tst_WriterIndexCards : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refresh_reloads_texts_while_a_chapter_is_current_data();
    void refresh_reloads_texts_while_a_chapter_is_current();
    void sync_reloads_one_card_or_all();
    void typed_title_is_stored_before_saving();
    void hidden_views_are_left_alone();

private:
    std::shared_ptr<Chapter> chapter() const { return fixture_->project().books[0]->acts[0]->chapters[0]; }
    // The view as the Writer shows it: in the editor area, its object the outliner's current row.
    IndexCardView* show_cards(const OutlineObject& object);
    WriterController& writer() const { return fixture_->writer; }

    std::unique_ptr<WriterFixture> fixture_;
};

void tst_WriterIndexCards::init() { fixture_ = std::make_unique<WriterFixture>(); }

void tst_WriterIndexCards::cleanup() { fixture_.reset(); }

IndexCardView* tst_WriterIndexCards::show_cards(const OutlineObject& object)
{
    fixture_->select(object);
    return writer().shown_index_card_view();
}

void tst_WriterIndexCards::refresh_reloads_texts_while_a_chapter_is_current_data()
{
    QTest::addColumn<bool>("chapter_current");
    QTest::newRow("chapter current") << true;
    QTest::newRow("scene current") << false;
}

void tst_WriterIndexCards::refresh_reloads_texts_while_a_chapter_is_current()
{
    QFETCH(bool, chapter_current);
    IndexCardView* view = show_cards(chapter());
    QVERIFY(view);
    if (!chapter_current)
        fixture_->select(chapter()->scenes[0]);
    chapter()->summary = QStringLiteral("Changed elsewhere");
    chapter()->scenes[0]->name = QStringLiteral("Renamed elsewhere");
    writer().refresh_current_index_cards();
    QCOMPARE(view->summary->toPlainText() == QStringLiteral("Changed elsewhere"), chapter_current);
    QCOMPARE(view->items_container->item_widgets[0]->title->text() == QStringLiteral("Renamed elsewhere"),
             chapter_current);
}

void tst_WriterIndexCards::sync_reloads_one_card_or_all()
{
    IndexCardView* view = show_cards(chapter());
    QVERIFY(view);
    chapter()->scenes[0]->name = QStringLiteral("First");
    chapter()->scenes[1]->name = QStringLiteral("Second");
    chapter()->name = QStringLiteral("Chapter One");
    const QList<ChildItemWidget*>& cards = view->items_container->item_widgets;

    writer()._sync_index_cards_text(chapter()->scenes[0]);
    QCOMPARE(view->item_title->text(), QStringLiteral("Chapter One"));
    QCOMPARE(cards[0]->title->text(), QStringLiteral("First"));
    QCOMPARE(cards[1]->title->text(), QStringLiteral("Scene 2"));

    writer()._sync_index_cards_text();
    QCOMPARE(cards[1]->title->text(), QStringLiteral("Second"));
}

void tst_WriterIndexCards::typed_title_is_stored_before_saving()
{
    IndexCardView* view = show_cards(chapter());
    QVERIFY(view);
    LimitedLineEdit* title = view->items_container->item_widgets[0]->title;
    title->setFocus();
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("Arrival"));
    // Not yet the scene's name, but the words wait: the project counts as unsaved.
    QCOMPARE(chapter()->scenes[0]->name, QStringLiteral("Scene 1"));
    QVERIFY(fixture_->session._is_project_dirty());

    const QString path = fixture_->program.path("novel.tvl");
    fixture_->prompts.file_names.enqueue(path);
    QVERIFY(fixture_->session.save_project());
    QCOMPARE(chapter()->scenes[0]->name, QStringLiteral("Arrival"));
    QCOMPARE(fixture_->window.model._find_index(chapter()->scenes[0]).data().toString(), QStringLiteral("Arrival"));
    QCOMPARE(Project::from_dict(read_tvl_dict(path)).get_flat_scenes().first()->name, QStringLiteral("Arrival"));
}

void tst_WriterIndexCards::hidden_views_are_left_alone()
{
    IndexCardView* hidden = show_cards(chapter());
    QVERIFY(hidden);
    const QString hidden_summary = hidden->summary->toPlainText();
    hidden->hide();
    QVERIFY(!writer().shown_index_card_view());
    auto* shown = new IndexCardView(&fixture_->window, chapter());
    fixture_->page().editor_area->addWidget(shown);
    QCOMPARE(writer().shown_index_card_view(), shown);
    chapter()->summary = QStringLiteral("Only the shown view");
    writer().refresh_current_index_cards();
    QCOMPARE(shown->summary->toPlainText(), QStringLiteral("Only the shown view"));
    QCOMPARE(hidden->summary->toPlainText(), hidden_summary);
}

TORVEL_TEST_MAIN(tst_WriterIndexCards)
#include "tst_writer_index_cards.moc"
