// Objective: the Timeline tab's work sidebar, in the real window, shows exactly the project's work
// boxes and loose cards after every card command a writer gives there (Add Card, Delete Card,
// Delete Cards, Empty Cards, a drag between boxes, the Delete key) and after each is undone and
// redone; a card deleted before or while its Edit Card dialog is open is not "saved" into
// nothing; the sidebar's tag filter lists the project's tags, filters the sidebar's cards, and
// follows a tag added later.
#include "app/lazy_tabs.h"
#include "app/tool_palette.h"
#include "planning/card_dialog.h"
#include "planning/card_operations.h"
#include "planning/card_looks_panel.h"
#include "planning/plain_text_paste_edit.h"
#include "planning/planner_drag.h"
#include "timeline/timeline_widget.h"
#include "planning/work_area.h"
#include "planning/work_box_widget.h"
#include "support/core_keys.h"
#include "support/drag_events.h"
#include "support/menu_actions.h"
#include "support/planner_fixture.h"
#include "support/test_main.h"

#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

class tst_TimelineSidebar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sidebar_follows_card_commands_data();
    void sidebar_follows_card_commands();
    void deleted_card_is_not_edited_data();
    void deleted_card_is_not_edited();
    void tag_filter_follows_the_project();

private:
    PlannerFixture& p() const { return *planner_; }
    ScriptedPrompts& prompts() const { return planner_->fixture.prompts; }
    TimelineWidget& timeline() const { return *p().window->timeline_page(); }
    WorkArea& area() const { return *timeline().timeline_work_area(); }
    FilterWidget& filter() const { return *timeline().findChild<FilterWidget*>(); }
    // The sidebar's box for a work box's name, or the loose cards' box for "loose".
    WorkBoxWidget* box(const QString& name) const;
    CardWidget* sidebar_card(const QString& text) const;
    // Per shown box: its name (or "loose") and the texts of its shown cards.
    QStringList sidebar_board() const;
    // The same read from the project: every work box, then the loose cards.
    QStringList model_board() const;
    // The next card dialog gets `text` and `tags` and OK pressed.
    void answer_card_dialog(const QString& text, const QString& tags = {}) const;
    void choose_in_box_menu(const QString& box_name, const QString& entry) const;
    void choose_in_board_menu(const QString& entry) const;
    void perform(const QString& command) const;

    std::unique_ptr<PlannerFixture> planner_;
};

namespace {

QString board_line(const QString& name, const QList<std::shared_ptr<Card>>& cards)
{
    QStringList texts;
    for (const auto& card : cards)
        texts << card->text;
    return name + QStringLiteral(":") + (texts.isEmpty() ? QString() : QStringLiteral(" ") + texts.join(' '));
}

}  // namespace

void tst_TimelineSidebar::initTestCase() { configure_test_core_keys(); }

// The window shows the Timeline tab with its work sidebar open, on the planner's small story.
void tst_TimelineSidebar::init()
{
    planner_ = std::make_unique<PlannerFixture>();
    MainWindow& window = *p().window;
    window.tool_palette().workarea_btn->setChecked(true);
    qobject_cast<LazyTabPlaceholder*>(window.tab_page("timeline"))->materialize();
    QVERIFY(window.timeline_page());
    window.tabs()->setCurrentWidget(window.timeline_page());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PlannerFixture::settle();
    QVERIFY(timeline().is_work_sidebar_visible());
    QVERIFY(area().isVisible());
    QCOMPARE(sidebar_board(), (QStringList{"W1: p q", "loose: x y"}));
}

void tst_TimelineSidebar::cleanup() { planner_.reset(); }

WorkBoxWidget* tst_TimelineSidebar::box(const QString& name) const
{
    for (WorkBoxWidget* widget : area().boxes())
        if (widget->work_box ? widget->work_box->name == name : name == QLatin1String("loose"))
            return widget;
    return nullptr;
}

CardWidget* tst_TimelineSidebar::sidebar_card(const QString& text) const
{
    for (WorkBoxWidget* widget : area().boxes())
        for (CardWidget* card : widget->card_widgets())
            if (card->card->text == text)
                return card;
    return nullptr;
}

QStringList tst_TimelineSidebar::sidebar_board() const
{
    QStringList lines;
    for (const WorkBoxWidget* widget : area().boxes()) {
        QList<std::shared_ptr<Card>> cards;
        for (const CardWidget* card : widget->card_widgets())
            cards << card->card;
        lines << board_line(widget->work_box ? widget->work_box->name : QStringLiteral("loose"), cards);
    }
    return lines;
}

QStringList tst_TimelineSidebar::model_board() const
{
    QStringList lines;
    for (const auto& work_box : p().project().work_boxes)
        lines << board_line(work_box->name, work_box->cards);
    lines << board_line(QStringLiteral("loose"), p().project().uncategorized_cards);
    return lines;
}

void tst_TimelineSidebar::answer_card_dialog(const QString& text, const QString& tags) const
{
    prompts().dialog_answers.enqueue([text, tags](QDialog& dialog) {
        auto& card_dialog = dynamic_cast<CardDialog&>(dialog);
        QTest::keyClicks(card_dialog.editor(), text);
        card_dialog.looks()->tags_field()->setText(tags);
        card_dialog.accept();
    });
}

void tst_TimelineSidebar::choose_in_box_menu(const QString& box_name, const QString& entry) const
{
    QMenu menu;
    box(box_name)->fill_context_menu(menu);
    QVERIFY(trigger_action(menu, entry));
}

void tst_TimelineSidebar::choose_in_board_menu(const QString& entry) const
{
    QMenu menu;
    area().fill_context_menu(menu);
    QVERIFY(trigger_action(menu, entry));
}

// What a writer does in the sidebar for each command.
void tst_TimelineSidebar::perform(const QString& command) const
{
    if (command == QLatin1String("add card")) {
        answer_card_dialog(QStringLiteral("n"));
        choose_in_box_menu("W1", "Add Card");
    } else if (command == QLatin1String("delete card")) {
        sidebar_card("p")->delete_card();
    } else if (command == QLatin1String("delete cards")) {
        choose_in_box_menu("W1", "Delete Cards");
    } else if (command == QLatin1String("empty cards")) {
        choose_in_box_menu("W1", "Empty Cards");
    } else if (command == QLatin1String("drag between boxes")) {
        const std::unique_ptr<QMimeData> drag(card_drag_data(p().card("q")->id));
        WorkBoxWidget* loose = box("loose");
        QVERIFY(drop(loose, QPoint(loose->width() / 2, loose->height() - 2), *drag));
    } else if (command == QLatin1String("delete key")) {
        QTest::mouseClick(sidebar_card("x"), Qt::LeftButton);
        QTest::mouseClick(sidebar_card("q"), Qt::LeftButton, Qt::ControlModifier);
        QTest::keyClick(sidebar_card("q"), Qt::Key_Delete);
    }
}

void tst_TimelineSidebar::sidebar_follows_card_commands_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("after");  // the project's boxes once the command is done
    QTest::newRow("add card") << "add card" << QStringList{"W1: p q n", "loose: x y"};
    QTest::newRow("delete card") << "delete card" << QStringList{"W1: q", "loose: x y"};
    QTest::newRow("delete cards") << "delete cards" << QStringList{"W1:", "loose: x y"};
    QTest::newRow("empty cards") << "empty cards" << QStringList{"W1:", "loose: x y p q"};
    QTest::newRow("drag between boxes") << "drag between boxes" << QStringList{"W1: p", "loose: x y q"};
    QTest::newRow("delete key") << "delete key" << QStringList{"W1: p", "loose: y"};
}

// The sidebar shows the project's cards after the command, one undo step, after its undo and
// after its redo.
void tst_TimelineSidebar::sidebar_follows_card_commands()
{
    QFETCH(QString, command);
    QFETCH(QStringList, after);
    const QStringList before = model_board();
    perform(command);
    PlannerFixture::settle();
    QCOMPARE(p().stack().count(), 1);
    QCOMPARE(model_board(), after);
    QCOMPARE(sidebar_board(), after);

    p().stack().undo();
    PlannerFixture::settle();
    QCOMPARE(model_board(), before);
    QCOMPARE(sidebar_board(), before);

    p().stack().redo();
    PlannerFixture::settle();
    QCOMPARE(sidebar_board(), after);
}

void tst_TimelineSidebar::deleted_card_is_not_edited_data()
{
    QTest::addColumn<bool>("while_open");
    QTest::newRow("deleted before the dialog opens") << false;
    QTest::newRow("deleted while the dialog is open") << true;
}

// Edit Card on a card the project no longer holds opens nothing or stores nothing: no undo step
// edits a card that is nowhere.
void tst_TimelineSidebar::deleted_card_is_not_edited()
{
    QFETCH(bool, while_open);
    const std::shared_ptr<Card> card = p().card("p");
    CardWidget* widget = sidebar_card("p");
    if (!while_open) {
        widget->delete_card();
        PlannerFixture::settle();
        QVERIFY(!sidebar_card("p"));
        p().window->components().card_operations.edit_card(card);
    } else {
        prompts().dialog_answers.enqueue([this](QDialog& dialog) {
            auto& card_dialog = dynamic_cast<CardDialog&>(dialog);
            card_dialog.editor()->selectAll();
            QTest::keyClicks(card_dialog.editor(), QStringLiteral("changed"));
            sidebar_card("p")->delete_card();
            card_dialog.accept();
        });
        QTest::mouseDClick(widget, Qt::LeftButton);
        PlannerFixture::settle();
        QCOMPARE(prompts().titles(), QStringList{"Edit Card"});
    }
    PlannerFixture::settle();
    QCOMPARE(p().stack().count(), 1);
    QCOMPARE(p().stack().text(0), QStringLiteral("Delete Card"));
    QCOMPARE(card->text, QStringLiteral("p"));
    QCOMPARE(sidebar_board(), (QStringList{"W1: q", "loose: x y"}));
    p().stack().undo();
    PlannerFixture::settle();
    QCOMPARE(sidebar_board(), (QStringList{"W1: p q", "loose: x y"}));
}

// The tag list offers the tags of every card of the project, scenes' cards included; a tag chosen
// and applied shows only the cards with it; a tag a new card brings joins the list at once.
void tst_TimelineSidebar::tag_filter_follows_the_project()
{
    p().card("p")->tags = {"storm"};
    p().card("x")->tags = {"harbour"};
    p().card("a")->tags = {"night", "storm"};
    p().commands().planner_refresh().refresh_planner();
    PlannerFixture::settle();
    const auto listed = [this] {
        QStringList tags;
        for (int row = 1; row < filter().tag_list()->count(); ++row)
            tags << filter().tag_list()->itemText(row);
        return tags;
    };
    QCOMPARE(listed(), (QStringList{"harbour", "night", "storm"}));

    filter().tag_list()->setCurrentIndex(filter().tag_list()->findData(QStringLiteral("storm")));
    QTest::mouseClick(filter().filter_button(), Qt::LeftButton);
    PlannerFixture::settle();
    QCOMPARE(sidebar_board(), QStringList{"W1: p"});

    answer_card_dialog(QStringLiteral("n"), QStringLiteral("fog, storm"));
    choose_in_box_menu("W1", "Add Card");
    PlannerFixture::settle();
    QCOMPARE(listed(), (QStringList{"fog", "harbour", "night", "storm"}));
    QCOMPARE(sidebar_board(), QStringList{"W1: p n"});
    // A loose card without the tag stays out of sight; one with it brings the loose cards' box.
    answer_card_dialog(QStringLiteral("m"));
    choose_in_board_menu("Add Card");
    PlannerFixture::settle();
    QCOMPARE(sidebar_board(), QStringList{"W1: p n"});
    answer_card_dialog(QStringLiteral("o"), QStringLiteral("storm"));
    choose_in_board_menu("Add Card");
    PlannerFixture::settle();
    QCOMPARE(p().card_texts("loose"), (QStringList{"x", "y", "m", "o"}));
    QCOMPARE(sidebar_board(), (QStringList{"W1: p n", "loose: o"}));
    p().stack().undo();
    PlannerFixture::settle();
    QCOMPARE(sidebar_board(), QStringList{"W1: p n"});

    filter().tag_list()->setCurrentIndex(filter().tag_list()->findData(QStringLiteral("fog")));
    QTest::mouseClick(filter().filter_button(), Qt::LeftButton);
    PlannerFixture::settle();
    QCOMPARE(sidebar_board(), QStringList{"W1: n"});
}

TORVEL_TEST_MAIN(tst_TimelineSidebar)
#include "tst_timeline_sidebar.moc"
