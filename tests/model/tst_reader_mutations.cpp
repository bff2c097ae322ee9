// Objective: the readers of files from outside that the model holds (project files, JSON, font
// packs, Word documents, asset packs) survive damaged input: every seed of their folders of
// tests/fuzz_corpus and a fixed set of mutations of each is read, and each read returns or throws
// a runtime error within its time, never crashing (support/reader_mutations.h).
#include "model/asset_pack_import.h"
#include "model/font_packs.h"
#include "model/project_container.h"
#include "platform/docx_reader.h"
#include "platform/json_text.h"
#include "support/fixture_file.h"
#include "support/reader_mutations.h"
#include "support/test_main.h"

#include <QDir>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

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

using reader_mutations::Reader;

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

// Unpacks into a data folder of its own; a bad pack becomes the result's failure, never an
// exception, and nothing is written beside the asset folders or outside the data folder.
void read_asset_pack(const QByteArray& input, const QString& folder)
{
    const QString path = folder + "/mutant.tvla";
    write_fixture_file(path, input);
    const QDir data(folder + "/data");
    QVERIFY(data.mkpath("."));
    (void)AssetPackImporter(data.path()).import_pack(path);
    const auto names = [](const QDir& dir) {
        return dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    QCOMPARE(names(QDir(folder)), QStringList({"data", "mutant.tvla"}));
    for (const QString& name : names(data))
        QVERIFY2(asset_pack_folders().contains(name), qPrintable(name + " was written beside the asset folders"));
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
    reader_mutations::add_corpus_rows({{"container", read_project},
                                       {"json", read_json},
                                       {"font_pack", read_font_pack},
                                       {"docx", read_word_document},
                                       {"asset_pack", read_asset_pack}});
}

void tst_ReaderMutations::readers_survive_mutations()
{
    QFETCH(QString, seed);
    QFETCH(Reader, reader);
    reader_mutations::replay_with_mutations(seed, reader, dir_.filePath("work"));
}

TORVEL_TEST_GUILESS_MAIN(tst_ReaderMutations)
#include "tst_reader_mutations.moc"
