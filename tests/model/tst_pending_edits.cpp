// Objective: the registry of words fields hold until later stores a field only while words wait
// in it, forgets a field the moment it is destroyed (its store is never called after), says when
// the unsaved state may have flipped, and goes on storing the others when one store fails.
#include "model/pending_edits.h"
#include "support/test_main.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>
#include <stdexcept>

class tst_PendingEdits : public QObject {
    Q_OBJECT
private slots:
    void a_field_is_stored_only_while_words_wait_data();
    void a_field_is_stored_only_while_words_wait();
    void a_destroyed_field_is_never_stored();
    void waiting_is_announced();
    void a_failing_store_leaves_the_others();
};

void tst_PendingEdits::a_field_is_stored_only_while_words_wait_data()
{
    QTest::addColumn<bool>("typed");
    QTest::addColumn<bool>("stored_its_own_way");
    QTest::addColumn<int>("stores");
    QTest::newRow("untouched") << false << false << 0;
    QTest::newRow("typed") << true << false << 1;
    QTest::newRow("typed, then left") << true << true << 0;
}

void tst_PendingEdits::a_field_is_stored_only_while_words_wait()
{
    QFETCH(bool, typed);
    QFETCH(bool, stored_its_own_way);
    QFETCH(int, stores);
    PendingEdits edits;
    QObject field;
    int stored = 0;
    auto* edit = new PendingEdit(edits, field, [&] { ++stored; });
    if (typed)
        edit->mark_waiting();
    if (stored_its_own_way)
        edit->forget();
    QCOMPARE(edits.any_waiting(), typed && !stored_its_own_way);

    edits.store_all();
    QCOMPARE(stored, stores);
    QVERIFY(!edits.any_waiting());
    edits.store_all();  // stored once: nothing waits any more
    QCOMPARE(stored, stores);
}

void tst_PendingEdits::a_destroyed_field_is_never_stored()
{
    PendingEdits edits;
    int stored = 0;
    auto field = std::make_unique<QObject>();
    (new PendingEdit(edits, *field, [&] { ++stored; }))->mark_waiting();
    QVERIFY(edits.any_waiting());
    field.reset();
    QVERIFY(!edits.any_waiting());
    edits.store_all();
    QCOMPARE(stored, 0);
}

void tst_PendingEdits::waiting_is_announced()
{
    PendingEdits edits;
    auto field = std::make_unique<QObject>();
    auto* edit = new PendingEdit(edits, *field, [] {});
    QSignalSpy announced(&edits, &PendingEdits::waiting_changed);
    edit->mark_waiting();
    edit->mark_waiting();  // still waiting: no news
    QCOMPARE(announced.count(), 1);
    edit->store_now();
    QCOMPARE(announced.count(), 2);
    edit->mark_waiting();
    QCOMPARE(announced.count(), 3);
    // A waiting field that goes announces it once control is back in the event loop.
    field.reset();
    QCOMPARE(announced.count(), 3);
    QVERIFY(announced.wait(1000));
    QVERIFY(!edits.any_waiting());
}

void tst_PendingEdits::a_failing_store_leaves_the_others()
{
    PendingEdits edits;
    QObject failing_field;
    QObject field;
    int stored = 0;
    int component_stores = 0;
    edits.add_store([] { throw std::runtime_error("disk on fire"); });
    edits.add_store([&] { ++component_stores; });
    (new PendingEdit(edits, failing_field, [] { throw std::runtime_error("no room"); }))->mark_waiting();
    (new PendingEdit(edits, field, [&] { ++stored; }))->mark_waiting();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Storing a pending edit failed: disk on fire"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Storing a field's pending edit failed: no room"));
    edits.store_all();
    QCOMPARE(component_stores, 1);
    QCOMPARE(stored, 1);
    QVERIFY(!edits.any_waiting());
}

TORVEL_TEST_MAIN(tst_PendingEdits)
#include "tst_pending_edits.moc"
