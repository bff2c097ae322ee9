// Objective: a publish run's progress bar runs for a believable time. The estimate scales the
// session's last run, or else the preview's render less its start-up time, to the book's words,
// corrects it by the median ratio of what past runs took to their raw estimates, and never goes
// past ten minutes; "progress.json" keeps the last twenty runs, is replaced whole, and a damaged
// or foreign file reads as empty and is written afresh.
#include "publishing/publish_estimate.h"
#include "support/manual_clock.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Ratios = QList<double>;

// Records whose actual time is `ratio` times their raw estimate of 10 s.
QList<PublishRecord> history_of(const Ratios& ratios)
{
    QList<PublishRecord> records;
    for (const double ratio : ratios)
        records.append({.word_count = 1000, .estimate_seconds = 10.0, .actual_seconds = 10.0 * ratio,
                        .raw_estimate_seconds = 10.0});
    return records;
}

PublishRecord record_of(qint64 words)
{
    return {.ts = QStringLiteral("2026-01-01T00:00:00+00:00"), .word_count = words, .estimate_seconds = 2.0,
            .actual_seconds = 3.0, .raw_estimate_seconds = 2.0, .source = QStringLiteral("preview (test)")};
}

}  // namespace

class tst_PublishEstimate : public QObject {
    Q_OBJECT
private slots:
    void estimate_data();
    void estimate();
    void learned_correction_data();
    void learned_correction();
    void history_keeps_the_last_twenty();
    void damaged_history_reads_empty_and_is_replaced_data();
    void damaged_history_reads_empty_and_is_replaced();
    void calibration_learns_from_a_finished_run();

private:
    QTemporaryDir temp_;
};

void tst_PublishEstimate::estimate_data()
{
    QTest::addColumn<double>("last_seconds");
    QTest::addColumn<qint64>("last_words");
    QTest::addColumn<double>("preview_seconds");
    QTest::addColumn<qint64>("preview_words");
    QTest::addColumn<qint64>("total_words");
    QTest::addColumn<Ratios>("history");
    QTest::addColumn<double>("raw");      // below 0: no estimate
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("source");

    QTest::newRow("previous publish scaled to the words now")
        << 20.0 << qint64(10000) << 1.15 << qint64(1000) << qint64(30000) << Ratios{} << 60.0 << 60.0
        << "prev-publish (10000→30000 words, last 20.0s)";
    QTest::newRow("preview sample less the start-up time")
        << 0.0 << qint64(0) << 1.15 << qint64(1000) << qint64(10000) << Ratios{} << 10.15 << 10.15
        << "preview (1000w in 1.15s → predict 10000w)";
    QTest::newRow("preview of the whole book")
        << 0.0 << qint64(0) << 2.0 << qint64(5000) << qint64(4000) << Ratios{} << 2.0 << 2.0
        << "preview (4000 words, full doc)";
    QTest::newRow("preview no longer than the start-up time")
        << 0.0 << qint64(0) << 0.15 << qint64(1000) << qint64(5000) << Ratios{} << -1.0 << -1.0 << "";
    QTest::newRow("nothing measured yet")
        << 0.0 << qint64(0) << 0.0 << qint64(0) << qint64(0) << Ratios{} << -1.0 << -1.0 << "";
    QTest::newRow("previous publish without words now falls back to the preview")
        << 20.0 << qint64(10000) << 0.0 << qint64(0) << qint64(0) << Ratios{} << -1.0 << -1.0 << "";
    QTest::newRow("learned correction multiplies the raw estimate")
        << 0.0 << qint64(0) << 1.15 << qint64(1000) << qint64(10000) << Ratios{1.2, 0.8, 1.0, 2.0} << 10.15
        << 10.15 * 1.1 << "preview (1000w in 1.15s → predict 10000w)";
    QTest::newRow("one past run teaches nothing")
        << 0.0 << qint64(0) << 1.15 << qint64(1000) << qint64(10000) << Ratios{3.0} << 10.15 << 10.15
        << "preview (1000w in 1.15s → predict 10000w)";
    QTest::newRow("capped at ten minutes")
        << 0.0 << qint64(0) << 1.15 << qint64(1000) << qint64(1000000) << Ratios{} << 1000.15 << 600.0
        << "preview (1000w in 1.15s → predict 1000000w)";
}

void tst_PublishEstimate::estimate()
{
    QFETCH(double, last_seconds);
    QFETCH(qint64, last_words);
    QFETCH(double, preview_seconds);
    QFETCH(qint64, preview_words);
    QFETCH(qint64, total_words);
    QFETCH(Ratios, history);
    QFETCH(double, raw);
    QFETCH(double, seconds);
    QFETCH(QString, source);

    const std::optional<PublishEstimate> estimate =
        _estimate_publish_seconds({.seconds = last_seconds, .words = last_words},
                                  {.render_seconds = preview_seconds, .preview_words = preview_words,
                                   .total_words = total_words},
                                  history_of(history));
    QCOMPARE(estimate.has_value(), raw >= 0);
    if (!estimate)
        return;
    QVERIFY2(qAbs(estimate->raw_seconds - raw) < 1e-9, qPrintable(QString::number(estimate->raw_seconds)));
    QVERIFY2(qAbs(estimate->seconds - seconds) < 1e-9, qPrintable(QString::number(estimate->seconds)));
    QCOMPARE(estimate->source, source);
}

void tst_PublishEstimate::learned_correction_data()
{
    QTest::addColumn<QList<PublishRecord>>("records");
    QTest::addColumn<double>("factor");  // below 0: none

    QTest::newRow("median of an even count") << history_of({1.2, 0.8, 1.0, 2.0}) << 1.1;
    QTest::newRow("median of an odd count") << history_of({3.0, 1.0, 2.0}) << 2.0;
    QTest::newRow("too few records") << history_of({1.5}) << -1.0;
    QList<PublishRecord> older = history_of({1.5, 2.5});
    older[0].raw_estimate_seconds = 0.0;  // written before raw estimates were kept
    QTest::newRow("records without a raw estimate are skipped") << older << -1.0;
    older.append(history_of({3.5}));
    QTest::newRow("two usable among three") << older << 3.0;
}

void tst_PublishEstimate::learned_correction()
{
    QFETCH(QList<PublishRecord>, records);
    QFETCH(double, factor);
    const std::optional<double> learned = _learned_correction_factor(records);
    QCOMPARE(learned.has_value(), factor >= 0);
    if (learned)
        QVERIFY2(qAbs(*learned - factor) < 1e-9, qPrintable(QString::number(*learned)));
}

// Twenty-one runs keep the last twenty; the file is whole JSON of version 1 with nothing beside it.
void tst_PublishEstimate::history_keeps_the_last_twenty()
{
    const QString folder = temp_.filePath("twenty");
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath("progress.json");
    for (int run = 1; run <= PUBLISH_HISTORY_CAP + 1; ++run)
        _save_publish_record(record_of(run), path);

    const QList<PublishRecord> records = _load_publish_history(path);
    QCOMPARE(records.size(), PUBLISH_HISTORY_CAP);
    QCOMPARE(records.first().word_count, 2);  // the first run dropped
    QCOMPARE(records.last().word_count, PUBLISH_HISTORY_CAP + 1);
    QCOMPARE(records.last().source, QString("preview (test)"));
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{"progress.json"});
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY2(text.startsWith("{\n  \"version\": 1,\n  \"records\": ["), text.left(60).constData());

    // A record without time or words is no calibration and is not kept.
    PublishRecord empty = record_of(0);
    _save_publish_record(empty, path);
    QCOMPARE(_load_publish_history(path).last().word_count, PUBLISH_HISTORY_CAP + 1);
}

void tst_PublishEstimate::damaged_history_reads_empty_and_is_replaced_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("not JSON") << QByteArray("{\"version\": 1, \"records\": [");
    QTest::newRow("not an object") << QByteArray("[1, 2]");
    QTest::newRow("another version")
        << QByteArray(R"({"version": 2, "records": [{"estimate_seconds": 1, "actual_seconds": 1}]})");
    QTest::newRow("records not a list") << QByteArray(R"({"version": 1, "records": {"a": 1}})");
    QTest::newRow("records without times")
        << QByteArray(R"({"version": 1, "records": [{"estimate_seconds": "5"}, 3, {"actual_seconds": 0}]})");
}

void tst_PublishEstimate::damaged_history_reads_empty_and_is_replaced()
{
    QFETCH(QByteArray, content);
    const QString path = temp_.filePath(QStringLiteral("damaged_%1.json").arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();

    QVERIFY(_load_publish_history(path).isEmpty());
    _save_publish_record(record_of(42), path);
    const QList<PublishRecord> records = _load_publish_history(path);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().word_count, 42);
}

// A finished run becomes the next run's measure and a record with the raw estimate beside the one
// the bar used; once two runs are recorded, their ratio corrects the next estimate.
void tst_PublishEstimate::calibration_learns_from_a_finished_run()
{
    const QString path = temp_.filePath("calibration.json");
    const PreviewSample preview{.render_seconds = 1.15, .preview_words = 1000, .total_words = 10000};
    ManualClock& clock = ManualClock::install();
    const auto restore = qScopeGuard([] { install_clock(nullptr); });
    PublishCalibration calibration(path);
    QCOMPARE(calibration.begin(preview), 10.15);
    clock.advance(std::chrono::milliseconds(20300));
    calibration.complete();
    QCOMPARE(calibration.last_publish().words, 10000);
    QCOMPARE(calibration.last_publish().seconds, 20.3);
    const QList<PublishRecord> records = _load_publish_history(path);
    QCOMPARE(records.size(), 1);
    QCOMPARE(records.first().raw_estimate_seconds, 10.15);
    QCOMPARE(records.first().estimate_seconds, 10.15);
    QCOMPARE(records.first().actual_seconds, 20.3);
    QVERIFY(records.first().source.startsWith("preview ("));
    QVERIFY(QDateTime::fromString(records.first().ts, Qt::ISODate).isValid());
    QVERIFY(records.first().ts.endsWith("+00:00"));

    // The next run scales the last one: 20.3 s for the same words.
    QCOMPARE(calibration.begin(preview), 20.3);
    clock.advance(std::chrono::milliseconds(1000));
    calibration.complete();
    // Two records now, ratios 2.0 (20.3 ÷ 10.15) and 1 ÷ 20.3: the median corrects the next estimate.
    const double learned = (2.0 + 1.0 / 20.3) / 2.0;
    QVERIFY(qAbs(calibration.begin(preview) - 1.0 * learned) < 1e-9);

    // Without a preview, the first run's bar runs for the default time and teaches nothing.
    PublishCalibration fresh(temp_.filePath("fresh.json"));
    QCOMPARE(fresh.begin({}), DEFAULT_PUBLISH_ESTIMATE_SECONDS);
    clock.advance(std::chrono::milliseconds(4000));
    fresh.complete();
    QVERIFY(_load_publish_history(temp_.filePath("fresh.json")).isEmpty());
}

TORVEL_TEST_GUILESS_MAIN(tst_PublishEstimate)
#include "tst_publish_estimate.moc"
