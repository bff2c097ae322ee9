// Objective: the readers of files from outside (project files, JSON, font packs, Word documents)
// survive damaged input: every seed of tests/fuzz_corpus (fixtures, and inputs that fuzzing once
// found crashing or hanging) and a fixed set of mutations of each is read, and each read returns
// or throws a runtime error within its time, never crashing. A short, seeded stand-in for the fuzz targets.
#include "model/font_packs.h"
#include "model/project_container.h"
#include "platform/docx_reader.h"
#include "platform/json_text.h"
#include "support/fixture_file.h"
#include "support/test_main.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

class tst_ReaderMutations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readers_survive_mutations_data();
    void readers_survive_mutations();

private:
    QTemporaryDir dir_;
};

namespace {

constexpr int MUTATIONS_PER_SEED = 150;
// A read of a small input that takes longer than this is as bad as a crash: a hang.
constexpr qint64 SLOWEST_READ_MS = 2000;

using Reader = std::function<void(const QByteArray& input, const QString& folder)>;

void read_project(const QByteArray& input, const QString& folder)
{
    const QString path = folder + "/mutant.tvl";
    write_fixture_file(path, input);
    try {
        const ProjectRead read = read_project_file(path);
        (void)write_bytes(read.record.is_object() ? read.record : ordered_json::object(), path);
    } catch (const std::runtime_error&) {
    }
}

void read_json(const QByteArray& input, const QString&)
{
    try {
        const ordered_json value = loads(input.toStdString());
        (void)dumps(ordered_json(value), {.indent = 2, .sort_keys = true});
    } catch (const JsonError&) {
    }
}

void read_font_pack(const QByteArray& input, const QString& folder)
{
    QDir(folder).mkpath("fonts");
    write_fixture_file(folder + "/fonts/fonts_mutant.txt", input);
    (void)discover_font_packs(folder);
}

void read_word_document(const QByteArray& input, const QString& folder)
{
    const QString path = folder + "/mutant.docx";
    write_fixture_file(path, input);
    try {
        (void)read_docx_paragraphs(path);
    } catch (const DocxError&) {
    }
}

// One of the usual mutations of a fuzzer: flip bits, overwrite, insert or delete bytes, cut the
// input, repeat a piece of it, or splice in bracket runs that test nesting.
QByteArray mutated(QByteArray input, QRandomGenerator& random)
{
    const auto at = [&] { return qsizetype(random.bounded(quint32(std::max<qsizetype>(input.size(), 1)))); };
    const int rounds = 1 + int(random.bounded(4u));
    for (int round = 0; round < rounds; ++round) {
        switch (random.bounded(7u)) {
        case 0:
            if (!input.isEmpty())
                input[at()] = char(input[at()] ^ (1 << random.bounded(8u)));
            break;
        case 1:
            if (!input.isEmpty())
                input[at()] = char(random.bounded(256u));
            break;
        case 2:
            input.insert(at(), QByteArray(1 + int(random.bounded(8u)), char(random.bounded(256u))));
            break;
        case 3:
            input.remove(at(), 1 + qsizetype(random.bounded(16u)));
            break;
        case 4:
            input.truncate(at());
            break;
        case 5: {
            const qsizetype from = at();
            input.insert(at(), input.mid(from, 1 + qsizetype(random.bounded(64u))));
            break;
        }
        default:
            input.insert(at(), QByteArray(1 + int(random.bounded(2000u)), "[{("[random.bounded(3u)]));
            break;
        }
    }
    return input;
}

}  // namespace

void tst_ReaderMutations::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Every damaged input is logged by its reader; thousands of lines would hide a failure.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
}

void tst_ReaderMutations::readers_survive_mutations_data()
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<Reader>("reader");
    const QDir corpus(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/tests/fuzz_corpus");
    const QList<std::pair<QString, Reader>> readers{
        {"container", read_project}, {"json", read_json}, {"font_pack", read_font_pack}, {"docx", read_word_document}};
    for (const auto& [folder, reader] : readers) {
        const QDir seeds(corpus.filePath(folder));
        const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!names.isEmpty(), qPrintable("no seeds in " + seeds.path()));
        for (const QString& name : names)
            QTest::newRow(qPrintable(folder + "/" + name)) << seeds.filePath(name) << reader;
    }
}

void tst_ReaderMutations::readers_survive_mutations()
{
    QFETCH(QString, seed);
    QFETCH(Reader, reader);
    QFile file(seed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    // Seeded by the file's name: every run tries the same mutations, and a failure repeats.
    QRandomGenerator random(qHash(QFileInfo(seed).fileName()));
    for (int i = 0; i <= MUTATIONS_PER_SEED; ++i) {
        const QByteArray input = i == 0 ? original : mutated(original, random);
        QElapsedTimer timer;
        timer.start();
        reader(input, dir_.path());
        QVERIFY2(timer.elapsed() < SLOWEST_READ_MS,
                 qPrintable(QStringLiteral("mutation %1 of %2 took %3 ms").arg(i).arg(seed).arg(timer.elapsed())));
    }
}

TORVEL_TEST_GUILESS_MAIN(tst_ReaderMutations)
#include "tst_reader_mutations.moc"
