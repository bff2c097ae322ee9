// Objective: the packs chosen at once are imported one after another on a worker and reported in
// one set of totals, good and bad packs alike; the progress rises to 100 % with each value once;
// and a job cancelled before it runs writes nothing and reports nothing.
#include "model/asset_pack_import_job.h"
#include "platform/zip_archive.h"
#include "support/test_main.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <memory>
#include <optional>

// Runs import jobs on real packs in a temporary folder and checks what they report and write. A
// test builds its packs with pack(), hooks the job up through listen() before starting it, then
// lets this thread's event loop deliver the reports into percents_ and totals_, which the checks
// read.
class tst_AssetPackImportJob : public QObject {
    Q_OBJECT
private slots:
    void init() { data_ = std::make_unique<QTemporaryDir>(); }
    void packs_reported_together();
    void cancelled_job_writes_and_reports_nothing();

private:
    QString pack(const QString& name, const QList<std::pair<std::string, QByteArray>>& entries);
    // Collects what the job reports as the window hears it: queued onto this thread.
    void listen(AssetPackImportJob& job);
    QStringList data_folder_listing() const
    {
        return QDir(data_->path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    std::unique_ptr<QTemporaryDir> data_;
    // Kept across tests, unlike data_. Both tests save a styles.tvla here, and the WriteOnly open
    // in pack() truncates the earlier one.
    QTemporaryDir packs_;
    std::unique_ptr<QObject> listener_;
    QList<int> percents_;
    // Empty until finished is heard, so a job that never reported differs from one that reported
    // zero counts.
    std::optional<AssetPackTotals> totals_;
};

void tst_AssetPackImportJob::listen(AssetPackImportJob& job)
{
    // Replacing the receiver drops the connections of a job from an earlier call, so its late
    // signals cannot land in the values cleared below.
    listener_ = std::make_unique<QObject>();
    percents_.clear();
    totals_.reset();
    connect(&job, &AssetPackImportJob::progressed, listener_.get(), [this](int percent) { percents_.append(percent); });
    connect(&job, &AssetPackImportJob::finished, listener_.get(),
            [this](const AssetPackTotals& totals) { totals_ = totals; });
}

QString tst_AssetPackImportJob::pack(const QString& name, const QList<std::pair<std::string, QByteArray>>& entries)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    ZipWriter writer(buffer);
    for (const auto& [entry, content] : entries)
        writer.add(entry, content);
    writer.close();
    QFile file(packs_.filePath(name));
    // A short write counts as a failure too. QVERIFY returns without a value, so it cannot be used
    // in a function returning a QString.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the pack");
    return file.fileName();
}

void tst_AssetPackImportJob::packs_reported_together()
{
    const QString styles = pack("styles.tvla", {{"styles/a.json", "{}"}, {"styles/b.json", "{}"}});
    QFile broken(packs_.filePath("broken.tvla"));
    QVERIFY(broken.open(QIODevice::WriteOnly));
    broken.write("not a pack");
    broken.close();
    const QString fonts = pack("fonts.tvla", {{"fonts/c.ttf", "font"}, {"icons/d.svg", "<svg/>"}});
    const auto job = AssetPackImportJob::create(data_->path(), {styles, broken.fileName(), fonts});
    listen(*job);
    job->start();
    // Runs the event loop while waiting, which the queued reports need to arrive.
    QTRY_VERIFY(totals_.has_value());

    QCOMPARE(totals_->imported, (QStringList{"styles.tvla", "fonts.tvla"}));
    QCOMPARE(totals_->failed.size(), 1);
    QCOMPARE(totals_->failed[0].first, QStringLiteral("broken.tvla"));
    // Two styles and one font; icons/d.svg is refused and not counted.
    QCOMPARE(totals_->files_added, 3);
    QCOMPARE(totals_->skipped_outside, QStringList{"icons/d.svg"});
    QVERIFY(QFile::exists(QDir(data_->path()).filePath("fonts/c.ttf")));
    QVERIFY(!percents_.isEmpty());
    // Strictly rising, so a repeat such as 40, 40 fails as well as a fall.
    for (qsizetype i = 1; i < percents_.size(); ++i)
        QVERIFY2(percents_[i] > percents_[i - 1],
                 qPrintable(QStringLiteral("%1 after %2").arg(percents_[i]).arg(percents_[i - 1])));
    QCOMPARE(percents_.last(), 100);
}

void tst_AssetPackImportJob::cancelled_job_writes_and_reports_nothing()
{
    const auto job = AssetPackImportJob::create(data_->path(), {pack("styles.tvla", {{"styles/a.json", "{}"}})});
    listen(*job);
    job->cancel();
    job->start();
    // Wait for the pool first, then deliver what was queued; otherwise a wrongly sent report could
    // go unnoticed by the checks below.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    QVERIFY(!totals_);
    QVERIFY(percents_.isEmpty());
    QVERIFY(data_folder_listing().isEmpty());
}

TORVEL_TEST_GUILESS_MAIN(tst_AssetPackImportJob)
#include "tst_asset_pack_import_job.moc"
