// The replay the reader-mutation tests share, a short, seeded stand-in for the fuzz targets: every
// seed of a folder of tests/fuzz_corpus (fixtures, and inputs that fuzzing once found crashing or
// hanging) and a fixed set of mutations of each go through the folder's reader, which must return
// or throw its runtime error within its time, never crashing.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <utility>

namespace reader_mutations {

inline constexpr int MUTATIONS_PER_SEED = 150;

// Reads `input` as a file of its kind; `folder` is an empty folder of the test's to work in. A
// reader may check what it read with Qt Test's macros.
using Reader = std::function<void(const QByteArray& input, const QString& folder)>;

// One of the usual mutations of a fuzzer: flip bits, overwrite, insert or delete bytes, cut the
// input, repeat a piece of it, or splice in bracket runs that test nesting.
inline QByteArray mutated(QByteArray input, QRandomGenerator& random)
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

// The columns "seed" and "reader", and a row "<folder>/<file>" for each file of each corpus
// folder with the folder's reader. A folder without seeds fails the test.
inline void add_corpus_rows(const QList<std::pair<QString, Reader>>& readers)
{
    QTest::addColumn<QString>("seed");
    QTest::addColumn<Reader>("reader");
    const QDir corpus(qEnvironmentVariable("TORVEL_SOURCE_DIR") + "/tests/fuzz_corpus");
    for (const auto& [folder, reader] : readers) {
        const QDir seeds(corpus.filePath(folder));
        const QStringList names = seeds.entryList(QDir::Files, QDir::Name);
        QVERIFY2(!names.isEmpty(), qPrintable("no seeds in " + seeds.path()));
        for (const QString& name : names)
            QTest::newRow(qPrintable(folder + "/" + name)) << seeds.filePath(name) << reader;
    }
}

// Reads the seed, then its mutations, each in a fresh `work_folder`; stops at the first the reader
// fails. A read that hangs is the test's time-out (the fuzz targets time their reads, see fuzz/).
inline void replay_with_mutations(const QString& seed, const Reader& reader, const QString& work_folder)
{
    QFile file(seed);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray original = file.readAll();
    // Seeded by the file's name: every run tries the same mutations, and a failure repeats.
    QRandomGenerator random(qHash(QFileInfo(seed).fileName()));
    for (int i = 0; i <= MUTATIONS_PER_SEED; ++i) {
        const QByteArray input = i == 0 ? original : mutated(original, random);
        QVERIFY(QDir(work_folder).removeRecursively() && QDir().mkpath(work_folder));
        reader(input, work_folder);
        if (QTest::currentTestFailed()) {
            qInfo("The reader's own check failed at mutation %d of %s", i, qPrintable(seed));
            return;
        }
    }
}

}  // namespace reader_mutations
