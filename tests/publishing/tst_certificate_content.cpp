// Objective: the certificate record holds the head, the seven usage fields and a random sample of
// sentences, in that order: the usage counts only published scenes' current versions, the writing
// time falls back to the session's, sentences are long enough, distinct and never more than 35,
// screenplay headings and cues are skipped, and no value can end its field early or forge another
// field. The random source is seeded, so every draw is repeatable.
#include "publish_fixture.h"

#include "publishing/certificate_content.h"
#include "support/test_main.h"

#include <QSet>
#include <QtTest>

// Builds small projects in memory and compares the text that the certificate functions make from
// them. project_of wraps hand-made scenes in one book, CertificateSource::from_project takes from
// it what the sentence sampling needs, and fields_of splits a finished record back into keys and
// values. Qt Test feeds each test from the _data slot of the same name. The class has no fields
// and the drawing tests make their own generators, so no test depends on another having run.
class tst_CertificateContent : public QObject {
    Q_OBJECT
private slots:
    void record_without_sentences_ends_with_usage();
    void fifty_sentences_give_thirty_five_distinct();
    void short_pieces_are_no_sentences();
    void screenplay_headings_are_skipped();
    void same_seed_same_sample();
    void usage_counts_published_current_versions();
    void writing_time_data();
    void writing_time();
    void escaping_data();
    void escaping();
    void values_cannot_forge_fields();
};

namespace {

Project project_of(const QList<std::shared_ptr<Scene>>& scenes)
{
    Project project;
    auto book = std::make_shared<Book>(QStringLiteral("Book"));
    book->acts = {story_act("Act", {written_chapter("Chapter", scenes)})};
    project.books = {book};
    return project;
}

// The record's fields as written: key and value split at the first ":".
QList<std::pair<QString, QString>> fields_of(const QString& record)
{
    QList<std::pair<QString, QString>> fields;
    // The record closes each field with ";", so the split leaves an empty last part, which
    // SkipEmptyParts drops. Splitting this way holds only while values carry their own ";" as %3B.
    for (const QString& field : record.split(u';', Qt::SkipEmptyParts)) {
        // Without a ":" the index is -1, and left(-1) and mid(0) both give the whole field, so
        // such a field shows up as key and value alike.
        const qsizetype colon = field.indexOf(u':');
        fields.append({field.left(colon), field.mid(colon + 1)});
    }
    return fields;
}

QStringList numbered_sentences(int count)
{
    QStringList sentences;
    for (int i = 1; i <= count; ++i)
        sentences.append(QStringLiteral("This is sentence number %1 of the book.").arg(i));
    return sentences;
}

}  // namespace

void tst_CertificateContent::record_without_sentences_ends_with_usage()
{
    // Neither line has a mark that ends a sentence, so the book record gets no s field at all.
    Project project = project_of({written_scene("One", {"no marks at all in this scene", "nor in this line"})});
    project.user_usage = UserUsage{.book_words = 12, .scriptlines = 7};
    QRandomGenerator random(1);
    const QString record = certificate_content(certificate_head(true, QStringLiteral("Ann"), QStringLiteral("Tide")),
                                               CertificateSource::from_project(project), true, random);
    QCOMPARE(record, QStringLiteral("project:book;user:Ann;title:Tide;bpw:0;bdw:0;spw:0;sdw:0;rm:0;bw:12;sl:7;"));
}

void tst_CertificateContent::fifty_sentences_give_thirty_five_distinct()
{
    const Project project = project_of({written_scene("Long", numbered_sentences(50))});
    QRandomGenerator random(7);
    const auto fields = fields_of(extract_random_sentences(CertificateSource::from_project(project), true, random));
    QCOMPARE(fields.size(), MAX_CERTIFICATE_SENTENCES);
    QSet<int> positions;
    for (const auto& [key, value] : fields) {
        QVERIFY(key.startsWith(u's'));
        // toInt gives 0 for anything that is no number, so the lower bound of 1 also catches a
        // malformed key.
        const int position = key.mid(1).toInt();
        QVERIFY(position >= 1 && position <= 50);
        // The key is the sentence's place in the text, not in the sample, and the value comes
        // without its closing full stop.
        QCOMPARE(value, QStringLiteral("This is sentence number %1 of the book").arg(position));
        positions.insert(position);
    }
    // A set drops repeats, so it reaches the full size only if no sentence was drawn twice.
    QCOMPARE(positions.size(), MAX_CERTIFICATE_SENTENCES);
}

void tst_CertificateContent::short_pieces_are_no_sentences()
{
    // Two characters, then 28 ending in a full stop, then 9 ending in an exclamation mark.
    const Project project = project_of({written_scene("Three", {"Hi. The tide came in at dusk. Run away! after"})});
    QRandomGenerator random(3);
    QCOMPARE(extract_random_sentences(CertificateSource::from_project(project), true, random),
             QStringLiteral("s1:The tide came in at dusk;"));
}

void tst_CertificateContent::screenplay_headings_are_skipped()
{
    // The book text is empty and the script lines come third, so false below makes the sampling
    // read the script. "Waves hit rocks" counts without a closing mark, unlike a line of book
    // text, and is s1 because the heading and the cue take no number.
    auto scene = written_scene("Script", {}, {{"INT. LIGHTHOUSE - NIGHT", 0}, {"MARA", 211}, {"Waves hit rocks", 0}});
    const Project project = project_of({scene});
    QRandomGenerator random(5);
    QCOMPARE(extract_random_sentences(CertificateSource::from_project(project), false, random),
             QStringLiteral("s1:Waves hit rocks;"));
}

void tst_CertificateContent::same_seed_same_sample()
{
    // The project is a temporary that is gone after this statement, so the source has to hold what
    // it needs itself.
    const CertificateSource source =
        CertificateSource::from_project(project_of({written_scene("Long", numbered_sentences(50))}));
    // Drawing moves a generator on, so repeating a sample takes a second generator with the same
    // seed, not a second call on the first.
    QRandomGenerator first(11);
    QRandomGenerator second(11);
    QRandomGenerator other(12);
    const QString sample = extract_random_sentences(source, true, first, 5);
    QCOMPARE(fields_of(sample).size(), 5);
    QCOMPARE(extract_random_sentences(source, true, second, 5), sample);
    QVERIFY(extract_random_sentences(source, true, other, 5) != sample);
}

void tst_CertificateContent::usage_counts_published_current_versions()
{
    auto published = written_scene("Published", {"Some text."});
    // Statistics are stored by version number, and version 2 is the current one. Adding version 1
    // as well would give bpw:105 instead of bpw:5.
    published->current_version = 2;
    published->version_stats.book[2]["pasted_words"] = 5;
    published->version_stats.book[2]["deleted_words"] = 3;
    published->version_stats.book[1]["pasted_words"] = 100;  // not the current version
    published->version_stats.screenplay[2]["pasted_words"] = 4;
    published->version_stats.screenplay[2]["deleted_words"] = 2;
    auto unpublished = written_scene("Hidden", {"The hidden scene still gives sentences."});
    // Unpublishing takes the scene out of the usage, where its 1000 words would show, but not out
    // of the sentences. The sentence below is s1 because "Some text." is too short to count.
    unpublished->publish = false;
    unpublished->version_stats.book[1]["pasted_words"] = 1000;
    const Project project = project_of({published, unpublished});
    QCOMPARE(get_shortened_usage(project), QStringLiteral("bpw:5;bdw:3;spw:4;sdw:2;rm:0;bw:0;sl:0;"));
    QRandomGenerator random(2);
    QCOMPARE(extract_random_sentences(CertificateSource::from_project(project), true, random),
             QStringLiteral("s1:The hidden scene still gives sentences;"));
}

void tst_CertificateContent::writing_time_data()
{
    QTest::addColumn<double>("runtime_minutes");
    QTest::addColumn<double>("session_minutes");
    QTest::addColumn<QString>("field");
    QTest::newRow("project time cut") << 17.9 << 42.0 << "rm:17;";
    QTest::newRow("none: the session's") << 0.0 << 42.0 << "rm:42;";
    // Half a minute would be cut to 0, so it counts as no time and the session's 42.7 is used, cut
    // to 42, not rounded.
    QTest::newRow("under a minute: the session's") << 0.5 << 42.7 << "rm:42;";
    QTest::newRow("neither") << 0.0 << 0.0 << "rm:0;";
}

void tst_CertificateContent::writing_time()
{
    QFETCH(double, runtime_minutes);
    QFETCH(double, session_minutes);
    QFETCH(QString, field);
    Project project = project_of({written_scene("One", {"Text."})});
    project.runtime_minutes = runtime_minutes;
    project.user_usage = UserUsage{.runtime_minutes = session_minutes};
    // The ";" on both sides pins the whole field, so rm:17 cannot match inside a longer key or
    // number.
    QVERIFY2(get_shortened_usage(project).contains(QStringLiteral(";") + field),
             qPrintable(get_shortened_usage(project)));
}

void tst_CertificateContent::escaping_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("escaped");
    QTest::newRow("plain") << "Ann Lee"
                           << "Ann Lee";
    QTest::newRow("forged field") << "A;bpw:0"
                                  << "A%3Bbpw%3A0";
    // The "%" has to be escaped before the other characters; done last, it would also hit the "%"
    // of a fresh %3B. Left alone, this value would decode to "50;".
    QTest::newRow("percent first") << "50%3B"
                                   << "50%253B";
    QTest::newRow("colon") << "Part 2: Return"
                           << "Part 2%3A Return";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("accents") << "Zoë; Renée"
                             << "Zoë%3B Renée";
}

void tst_CertificateContent::escaping()
{
    QFETCH(QString, value);
    QFETCH(QString, escaped);
    QCOMPARE(escape_certificate_value(value), escaped);
    QCOMPARE(QByteArray::fromPercentEncoding(escaped.toUtf8()), value.toUtf8());
}

void tst_CertificateContent::values_cannot_forge_fields()
{
    // The ";" and ":" inside the quotation do not end the sentence; they come out escaped, and
    // each double quote becomes two single ones.
    const Project project = project_of({written_scene("One", {"He said \"wait; here: now\" and left the room."})});
    QRandomGenerator random(9);
    const QString record = certificate_content(certificate_head(true, QStringLiteral("A;bpw:0"), QStringLiteral("T:x")),
                                               CertificateSource::from_project(project), true, random);
    const auto fields = fields_of(record);
    QStringList keys;
    for (const auto& field : fields)
        keys.append(field.first);
    // An unescaped name would put a second bpw between user and title.
    QCOMPARE(keys, QStringList({"project", "user", "title", "bpw", "bdw", "spw", "sdw", "rm", "bw", "sl", "s1"}));
    QCOMPARE(fields[1].second, QStringLiteral("A%3Bbpw%3A0"));
    QCOMPARE(fields.last().second, QStringLiteral("He said ''wait%3B here%3A now'' and left the room"));
}

TORVEL_TEST_GUILESS_MAIN(tst_CertificateContent)
#include "tst_certificate_content.moc"
