// Objective: the planner refresh protocol runs each request at once outside a suspension scope,
// and inside nested scopes folds every request into exactly one refresh at the outermost end: a
// full one when a full, chapter or tree refresh was asked for, else one targeted refresh of the distinct
// containers in first-seen order. A scope left by an exception still refreshes and leaves nothing
// behind for the next scope.
#include "support/command_test_host.h"
#include "support/test_main.h"

#include <QtTest>

#include <stdexcept>

class tst_PlannerRefresh : public QObject {
    Q_OBJECT
private slots:
    void requests_fold_into_one_refresh_data();
    void requests_fold_into_one_refresh();
    void missing_handlers_data();
    void missing_handlers();
    void exception_in_scope_still_refreshes_data();
    void exception_in_scope_still_refreshes();
    void failing_refresh_at_scope_end_leaves_clean_state();
};

namespace {

// Runs the steps of a little script against the host's planner refresh. "open" and "close" enter
// and leave a suspension scope ("close" then logs "end"); "full", "cards:<names>",
// "chapters:<names>", "card:<text>" and "tree" make the five requests ("card:gone" names a card
// that is in no container).
void run_script(CommandTestHost& host, const QStringList& steps)
{
    std::vector<std::unique_ptr<PlannerRefresh::Scope>> scopes;
    for (const QString& step : steps) {
        const QString verb = step.section(':', 0, 0);
        const QStringList names = step.section(':', 1).split(',', Qt::SkipEmptyParts);
        if (verb == "open") {
            scopes.push_back(std::make_unique<PlannerRefresh::Scope>(host.refresh));
        } else if (verb == "close") {
            scopes.pop_back();
            host.log << "end";
        } else if (verb == "full") {
            host.refresh.refresh_planner();
        } else if (verb == "cards") {
            QList<CardContainer> containers;
            for (const QString& name : names)
                containers << host.container(name);
            host.refresh.refresh_planner_for_containers(containers);
        } else if (verb == "chapters") {
            QList<std::shared_ptr<Chapter>> chapters;
            for (const QString& name : names)
                chapters << host.chapter(name);
            host.refresh.refresh_planner_for_chapters(chapters);
        } else if (verb == "tree") {
            host.refresh.refresh_planner_for_tree();
        } else if (verb == "card") {
            const auto card = host.card(names.value(0));
            host.refresh.refresh_planner_for_card(card ? card : std::make_shared<Card>(names.value(0)));
        } else {
            QFAIL(qPrintable("unknown step " + step));
        }
    }
    QVERIFY2(scopes.empty(), "the script leaves a scope open");
}

}  // namespace

void tst_PlannerRefresh::requests_fold_into_one_refresh_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("outside a scope each request runs at once")
        << QStringList{"cards:S1", "chapters:C1", "full", "card:p"}
        << QStringList{"cards: S1", "chapters: C1", "full", "cards: W1"};
    QTest::newRow("outside a scope repeats are dropped, loose cards once")
        << QStringList{"cards:S1,loose,S1,loose", "chapters:C2,C1,C2"}
        << QStringList{"cards: S1, loose", "chapters: C2, C1"};
    QTest::newRow("nested scopes: one targeted refresh at the outer end, first-seen order")
        << QStringList{"open",   "cards:S1", "open",        "cards:W1", "cards:S1",
                       "card:x", "close",    "cards:loose", "card:d",   "close"}
        << QStringList{"end", "cards: S1, W1, loose, S2", "end"};
    QTest::newRow("a full request drops the recorded containers and later ones")
        << QStringList{"open", "cards:S1", "full", "cards:S2", "close"} << QStringList{"full", "end"};
    QTest::newRow("a full request in an inner scope waits for the outer end")
        << QStringList{"open", "open", "full", "close", "cards:S1", "close"} << QStringList{"end", "full", "end"};
    QTest::newRow("a chapter request becomes a full refresh")
        << QStringList{"open", "cards:S1", "chapters:C1,C2", "close"} << QStringList{"full", "end"};
    QTest::newRow("outside a scope a tree request runs at once") << QStringList{"tree"} << QStringList{"tree"};
    QTest::newRow("a tree request becomes a full refresh")
        << QStringList{"open", "tree", "cards:S1", "close"} << QStringList{"full", "end"};
    QTest::newRow("card requests refresh the card's container, nowhere is the loose cards")
        << QStringList{"open", "card:d", "card:q", "card:gone", "card:y", "card:d", "close"}
        << QStringList{"cards: S2, W1, loose", "end"};
    QTest::newRow("an empty scope refreshes nothing") << QStringList{"open", "close"} << QStringList{"end"};
    QTest::newRow("each scope starts with an empty record")
        << QStringList{"open", "full", "close", "open", "cards:S2", "close"}
        << QStringList{"full", "end", "cards: S2", "end"};
}

void tst_PlannerRefresh::requests_fold_into_one_refresh()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    CommandTestHost host;
    run_script(host, steps);
    QCOMPARE(host.log, log);
    QVERIFY(!host.refresh.is_suspended());
}

void tst_PlannerRefresh::missing_handlers_data()
{
    QTest::addColumn<QStringList>("kept");  // the handlers the planner plugs in
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("no handlers: requests do nothing")
        << QStringList{} << QStringList{"full", "cards:S1", "chapters:C1", "card:a", "open", "cards:S1", "close"}
        << QStringList{"end"};
    QTest::newRow("no chapter handler: a chapter request refreshes everything")
        << QStringList{"full", "containers"} << QStringList{"chapters:C1,C2", "chapters:"} << QStringList{"full"};
    QTest::newRow("no tree handler: a tree request refreshes everything")
        << QStringList{"full"} << QStringList{"tree"} << QStringList{"full"};
    QTest::newRow("no container lookup: a card refreshes the loose cards")
        << QStringList{"containers"} << QStringList{"card:a"} << QStringList{"cards: loose"};
    QTest::newRow("no container handler: the scope's targeted refresh does nothing")
        << QStringList{"full", "chapters"} << QStringList{"open", "cards:S1", "close"} << QStringList{"end"};
}

void tst_PlannerRefresh::missing_handlers()
{
    QFETCH(QStringList, kept);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, log);
    CommandTestHost host;
    // Recording handlers like the host's, of which the planner plugs in only the kept ones.
    PlannerRefresh::Handlers handlers;
    handlers.full = [&] { host.log << "full"; };
    handlers.containers = [&](const QList<CardContainer>& containers) {
        QStringList names;
        for (const CardContainer& container : containers)
            names << host.container_name(container);
        host.log << "cards: " + names.join(", ");
    };
    handlers.chapters = [&](const QList<std::shared_ptr<Chapter>>&) { host.log << "chapters"; };
    handlers.container_of = [&](const std::shared_ptr<Card>& card) { return find_card_container(host.project, card); };
    if (!kept.contains("full"))
        handlers.full = nullptr;
    if (!kept.contains("containers"))
        handlers.containers = nullptr;
    if (!kept.contains("chapters"))
        handlers.chapters = nullptr;
    if (!kept.contains("container_of"))
        handlers.container_of = nullptr;
    host.refresh.set_handlers(std::move(handlers));

    run_script(host, steps);
    QCOMPARE(host.log, log);
}

void tst_PlannerRefresh::exception_in_scope_still_refreshes_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QStringList>("log");

    QTest::newRow("targeted, one scope") << 1 << "cards:S1,W1,S1" << QStringList{"cards: S1, W1"};
    QTest::newRow("full, one scope") << 1 << "full" << QStringList{"full"};
    QTest::newRow("targeted, through two scopes") << 2 << "card:p" << QStringList{"cards: W1"};
    QTest::newRow("chapter, through three scopes") << 3 << "chapters:C1" << QStringList{"full"};
}

void tst_PlannerRefresh::exception_in_scope_still_refreshes()
{
    QFETCH(int, depth);
    QFETCH(QString, request);
    QFETCH(QStringList, log);
    CommandTestHost host;

    bool caught = false;
    try {
        std::vector<std::unique_ptr<PlannerRefresh::Scope>> scopes;
        for (int i = 0; i < depth; ++i)
            scopes.push_back(std::make_unique<PlannerRefresh::Scope>(host.refresh));
        run_script(host, {request});
        QCOMPARE(host.log, QStringList{});  // nothing before the scopes end
        throw std::runtime_error("the bulk operation failed");
    } catch (const std::runtime_error&) {
        caught = true;
    }
    QVERIFY(caught);
    QCOMPARE(host.log, log);
    QVERIFY(!host.refresh.is_suspended());

    // The next scope starts from nothing: only what it asks for is refreshed, once.
    host.log.clear();
    run_script(host, {"open", "cards:S2", "close", "cards:W2"});
    QCOMPARE(host.log, (QStringList{"cards: S2", "end", "cards: W2"}));
}

// Objective: a refresh that fails when a scope ends is logged instead of ending the program (the
// scope may be ending because of another exception), and the protocol is ready for the next
// request.
void tst_PlannerRefresh::failing_refresh_at_scope_end_leaves_clean_state()
{
    CommandTestHost host;
    bool fail = true;
    host.refresh.set_handlers({
        .full =
            [&] {
                if (fail)
                    throw std::runtime_error("board gone");
                host.log << "full";
            },
        .containers = [&](const QList<CardContainer>&) { host.log << "cards"; },
    });

    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("suspension scope failed.*board gone"));
    run_script(host, {"open", "full", "close"});
    QVERIFY(!host.refresh.is_suspended());

    fail = false;
    run_script(host, {"open", "cards:S1", "close", "full"});
    QCOMPARE(host.log, (QStringList{"end", "cards", "end", "full"}));
}

TORVEL_TEST_GUILESS_MAIN(tst_PlannerRefresh)
#include "tst_planner_refresh.moc"
