// Objective: the screenplay readers (Final Draft and Fountain) survive damaged input: every seed
// of their folders of tests/fuzz_corpus and a fixed set of mutations of each is read and built
// into a book as an import builds it, within its time, never crashing; a Final Draft file that
// cannot be read throws a runtime error, and every Fountain file is read
// (support/reader_mutations.h).
#include "interchange/fdx_spine.h"
#include "interchange/fountain_file.h"
#include "interchange/parsed_fdx.h"
#include "interchange/spine_book.h"
#include "support/fixture_file.h"
#include "support/reader_mutations.h"
#include "support/test_main.h"

#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QtTest>

class tst_ScriptReaderMutations : public QObject {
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

const ScreenplayMetrics& import_metrics()
{
    static const ScreenplayMetrics metrics = resolve_screenplay_metrics();
    return metrics;
}

void read_final_draft(const QByteArray& input, const QString& folder)
{
    const QString path = folder + "/mutant.fdx";
    write_fixture_file(path, input);
    try {
        const Spine spine = build_spine(parse_fdx(path), "Mutant");
        (void)spine_summary(spine);
        (void)spine_book(spine, import_metrics(), true);
    } catch (const std::runtime_error&) {
    }
}

// With the import's own choices: three acts at their suggested pages, three scenes a sequence.
void read_fountain(const QByteArray& input, const QString& folder)
{
    const QString path = folder + "/mutant.fountain";
    write_fixture_file(path, input);
    const FountainFile file = read_fountain_file(path, [](const QString&) {});
    if (file.script.scenes.isEmpty())
        return;  // the import refuses a script without scenes
    const auto acts = fountain_acts(file.script, default_act_start_pages(file.script.pages(), 3));
    (void)spine_book(fountain_spine(file.title_page.title, acts, 3), import_metrics(), true);
}

}  // namespace

void tst_ScriptReaderMutations::initTestCase()
{
    QVERIFY(dir_.isValid());
    // Every damaged input is logged by its reader; thousands of lines would hide a failure.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false\n*.info=false\n*.warning=false\n*.critical=false"));
}

void tst_ScriptReaderMutations::readers_survive_mutations_data()
{
    reader_mutations::add_corpus_rows({{"fdx", read_final_draft}, {"fountain", read_fountain}});
}

void tst_ScriptReaderMutations::readers_survive_mutations()
{
    QFETCH(QString, seed);
    QFETCH(Reader, reader);
    reader_mutations::replay_with_mutations(seed, reader, dir_.filePath("work"));
}

TORVEL_TEST_MAIN(tst_ScriptReaderMutations)
#include "tst_script_reader_mutations.moc"
