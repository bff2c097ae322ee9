// Objective: the CSV reader of the Sources import survives damaged input: every seed of
// tests/fuzz_corpus/csv and a fixed set of mutations of each is imported within its time, never
// crashing, as a table that is a rectangle of at least one cell with a format for every cell, or
// refused with SourceImportError (support/reader_mutations.h).
#include "atlas/source_import.h"
#include "support/fixture_file.h"
#include "support/reader_mutations.h"
#include "support/test_main.h"

#include <QTemporaryDir>
#include <QtTest>

class tst_SourceReaderMutations : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void readers_survive_mutations_data();
    void readers_survive_mutations();

private:
    QTemporaryDir dir_;
};

namespace {

using reader_mutations::Reader;

void read_csv(const QByteArray& input, const QString& folder)
{
    const QString path = folder + "/mutant.csv";
    write_fixture_file(path, input);
    ordered_json table;
    try {
        table = import_source_file(path, SourceImportLimits{});
    } catch (const SourceImportError&) {
        return;
    }
    const ordered_json& rows = table.at("rows");
    const ordered_json& formats = table.at("cell_fmt");
    QVERIFY(!rows.empty());
    QCOMPARE(formats.size(), rows.size());
    const size_t width = rows.front().size();
    QVERIFY(width > 0);
    for (size_t row = 0; row < rows.size(); ++row) {
        QCOMPARE(rows[row].size(), width);
        QCOMPARE(formats[row].size(), width);
    }
}

}  // namespace

void tst_SourceReaderMutations::initTestCase() { QVERIFY(dir_.isValid()); }

void tst_SourceReaderMutations::readers_survive_mutations_data()
{
    reader_mutations::add_corpus_rows({{"csv", read_csv}});
}

void tst_SourceReaderMutations::readers_survive_mutations()
{
    QFETCH(QString, seed);
    QFETCH(Reader, reader);
    reader_mutations::replay_with_mutations(seed, reader, dir_.filePath("work"));
}

TORVEL_TEST_GUILESS_MAIN(tst_SourceReaderMutations)
#include "tst_source_reader_mutations.moc"
