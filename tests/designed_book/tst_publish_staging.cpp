// Objective: a Designed Book run stages the saved project without its unpublished scenes (and the
// chapters and acts they leave empty, never a book), names the copy so it never replaces the
// user's file, writes the run's user settings with the overrides of its kind, reports progress by
// the step weights, and cleans up only what the run wrote, never the project file.
#include "designed_book/publish_staging.h"
#include "designed_book/publish_worker.h"
#include "model/project_container.h"
#include "platform/json_text.h"
#include "publish_project.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened reads as empty, so callers cannot tell a missing file from an empty
// one.
QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the file, or truncates an existing one. It does not create parent folders, so a caller
// has to make them first.
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

// The outline of a project record as "act/chapter/scene" paths, for comparing what was kept.
QStringList outline_paths(const ordered_json& project)
{
    // Books and acts get an entry of their own, but a chapter appears only through its scenes.
    // Book b with act a, chapter c and scene s2 gives "b", "b/a", "a/c/s2"; scene paths start at
    // the act, not at the book.
    QStringList paths;
    for (const ordered_json& book : project["books"]) {
        paths.append(json_string(book, "id"));
        for (const ordered_json& act : json_array(book, "acts")) {
            paths.append(json_string(book, "id") + u'/' + json_string(act, "id"));
            for (const ordered_json& chapter : json_array(act, "chapters"))
                for (const ordered_json& scene : json_array(chapter, "scenes"))
                    paths.append(json_string(act, "id") + u'/' + json_string(chapter, "id") + u'/'
                                 + json_string(scene, "id"));
        }
    }
    return paths;
}

}  // namespace

// The tests share no state: those that touch the disk each build their own temporary folder, which
// is deleted when the test function returns.
class tst_PublishStaging : public QObject {
    Q_OBJECT
private slots:
    void strip_unpublished_scenes_data();
    void strip_unpublished_scenes();
    void staged_name_never_is_the_project_file_data();
    void staged_name_never_is_the_project_file();
    void staging_writes_the_filtered_copy_and_keeps_other_keys();
    void user_settings_carry_the_run_overrides_data();
    void user_settings_carry_the_run_overrides();
    void clean_up_in_the_project_folder_keeps_the_project();
    void save_name_gets_pdf_data();
    void save_name_gets_pdf();
    void progress_follows_the_step_weights_data();
    void progress_follows_the_step_weights();
    void step_three_progress_data();
    void step_three_progress();
};

void tst_PublishStaging::strip_unpublished_scenes_data()
{
    QTest::addColumn<QByteArray>("book");
    QTest::addColumn<QStringList>("kept");
    // Counts removed scenes only. Chapters and acts that disappear because they are empty are not
    // included.
    QTest::addColumn<int>("removed");
    QTest::newRow("publish false goes, true stays")
        << QByteArray(R"({"id":"b","acts":[{"id":"a","chapters":[{"id":"c","scenes":[
               {"id":"s1","publish":false},{"id":"s2","publish":true}]}]}]})")
        << QStringList{u"b"_s, u"b/a"_s, u"a/c/s2"_s} << 1;
    // Publishing is the default: a scene has to say false explicitly to be dropped.
    QTest::newRow("a scene without the key stays")
        << QByteArray(R"({"id":"b","acts":[{"id":"a","chapters":[{"id":"c","scenes":[{"id":"s1"}]}]}]})")
        << QStringList{u"b"_s, u"b/a"_s, u"a/c/s1"_s} << 0;
    // The number 0 is not the JSON value false, so a test for truthiness instead of for false
    // itself would wrongly drop this scene.
    QTest::newRow("only false itself counts, not 0")
        << QByteArray(R"({"id":"b","acts":[{"id":"a","chapters":[{"id":"c","scenes":[{"id":"s1","publish":0}]}]}]})")
        << QStringList{u"b"_s, u"b/a"_s, u"a/c/s1"_s} << 0;
    QTest::newRow("a chapter left empty goes, its act stays with the other")
        << QByteArray(R"({"id":"b","acts":[{"id":"a","chapters":[{"id":"c1","scenes":[{"id":"s1","publish":false}]},
               {"id":"c2","scenes":[{"id":"s2"}]}]}]})")
        << QStringList{u"b"_s, u"b/a"_s, u"a/c2/s2"_s} << 1;
    // Emptiness alone decides, whether or not the run caused it: c1 goes although no scene was
    // removed, hence the count of 0.
    QTest::newRow("a chapter that had no scenes goes too")
        << QByteArray(R"({"id":"b","acts":[{"id":"a","chapters":[{"id":"c1","scenes":[]},
               {"id":"c2","scenes":[{"id":"s2"}]}]}]})")
        << QStringList{u"b"_s, u"b/a"_s, u"a/c2/s2"_s} << 0;
    // The removal works upwards: dropping s1 empties c1, dropping c1 empties a1, and a1 goes too.
    // The count is still 1.
    QTest::newRow("an act left without chapters goes")
        << QByteArray(R"({"id":"b","acts":[{"id":"a1","chapters":[{"id":"c1","scenes":[{"id":"s1","publish":false}]}]},
               {"id":"a2","chapters":[{"id":"c2","scenes":[{"id":"s2"}]}]}]})")
        << QStringList{u"b"_s, u"b/a2"_s, u"a2/c2/s2"_s} << 1;
    // The upward removal stops at the book, which stays in the list with no acts, so the positions
    // of books do not shift.
    QTest::newRow("a book left without anything stays") << QByteArray(
        R"({"id":"b","acts":[{"id":"a","chapters":[{"id":"c","scenes":[{"id":"s1","publish":false}]}]}]})")
                                                        << QStringList{u"b"_s} << 1;
}

void tst_PublishStaging::strip_unpublished_scenes()
{
    QFETCH(QByteArray, book);
    QFETCH(QStringList, kept);
    QFETCH(int, removed);
    // The title stands for the keys outside the books, which the call must leave alone while it
    // edits the project in place.
    ordered_json project{{"books", ordered_json::array({loads(book.toStdString())})}, {"title", "kept"}};
    QCOMPARE(_strip_unpublished_scenes(project), removed);
    QCOMPARE(outline_paths(project), kept);
    QCOMPARE(project["title"], ordered_json("kept"));
}

void tst_PublishStaging::staged_name_never_is_the_project_file_data()
{
    QTest::addColumn<QString>("compile_dir");  // relative to the temporary folder
    QTest::addColumn<QString>("expected");
    QTest::newRow("another folder: the project's own name") << u"compile"_s << u"compile/novel.tvl"_s;
    // Here a copy under the project's own name would overwrite the user's file, so ".staged" is
    // put before the extension.
    QTest::newRow("the project's folder: stem, .staged, extension") << u"."_s << u"./novel.staged.tvl"_s;
    // The path reads differently from the project's folder but leads to the same place, so
    // comparing path texts is not enough to notice the clash. The result still uses the link as
    // given and does not resolve it.
    QTest::newRow("a link to the project's folder") << u"link"_s << u"link/novel.staged.tvl"_s;
}

void tst_PublishStaging::staged_name_never_is_the_project_file()
{
    QFETCH(QString, compile_dir);
    QFETCH(QString, expected);
    QTemporaryDir folder;
    const QDir root(folder.path());
    const QString project = root.filePath(u"novel.tvl"_s);
    touch(project);
    root.mkdir(u"compile"_s);
    QVERIFY(QFile::link(folder.path(), root.filePath(u"link"_s)));
    // QDir::filePath joins without tidying, so for "." both sides contain "/./". The comparison is
    // of the exact text, which is why the expected column spells out "./novel.staged.tvl".
    QCOMPARE(staged_project_path(project, root.filePath(compile_dir)), root.filePath(expected));
}

void tst_PublishStaging::staging_writes_the_filtered_copy_and_keeps_other_keys()
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    const QString project = root.filePath(u"novel.tvl"_s);
    ordered_json saved = publish_project::record(2);
    // Unpublishes the scene of the second chapter, which empties that chapter; the outline
    // expected below therefore has only ch-1 with sc-1.
    saved["books"][0]["acts"][0]["chapters"][1]["scenes"][0]["publish"] = false;
    write_tvl_dict(project, saved, true);
    // The bytes are taken before staging so that the project file can be shown to be untouched,
    // even though the copy is written into the same folder.
    const QByteArray original = read_all(project);

    const QString staged = stage_project(project, folder.path());
    QCOMPARE(staged, root.filePath(u"novel.staged.tvl"_s));
    QCOMPARE(read_all(project), original);
    // Plain JSON, which every reader accepts as well as the container.
    QVERIFY(!is_container_file(staged));
    const ordered_json copy = read_tvl_dict(staged);
    QCOMPARE(outline_paths(copy), (QStringList{u"book-1"_s, u"book-1/act-1"_s, u"act-1/ch-1/sc-1"_s}));
    // Every other key is copied as the file reads.
    ordered_json as_read = read_tvl_dict(project);
    // The books differ on purpose, so they are taken out of both sides before the rest is
    // compared.
    as_read.erase("books");
    ordered_json copied = copy;
    copied.erase("books");
    QCOMPARE(copied, as_read);
}

void tst_PublishStaging::user_settings_carry_the_run_overrides_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QByteArray>("overrides");
    // A whole book runs with the form exactly as the user filled it in.
    QTest::newRow("whole book: none") << int(RunKind::WholeBook) << QByteArray("{}");
    QTest::newRow("one chapter")
        << int(RunKind::Section)
        << QByteArray(R"({"Single Instance Pages":false,"Only Frames Pages":false,"Act Start Pages":false})");
    // The one-off run is close to the reverse of the chapter run: the two page kinds that the
    // chapter run switches off are switched on here, and the pages tied to the story are off. Act
    // Start Pages is off in both.
    QTest::newRow("one-off pages") << int(RunKind::OneOff)
                                   << QByteArray(R"({"Act Start Pages":false,"Chapter Start Pages":false,
                                       "Within Scene Pages":false,"Referenced Pages":false,
                                       "Single Instance Pages":true,"Only Frames Pages":true})");
}

void tst_PublishStaging::user_settings_carry_the_run_overrides()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, overrides);
    const ordered_json form{{"Page Count", "Master"}, {"Drop Caps Design", "Café"}};
    const ordered_json settings = run_user_settings(form, RunKind(kind));
    ordered_json expected = form;
    // The overrides win over the form, and new keys go after the form's own. ordered_json compares
    // members in order, so the rows must list the overrides in the order in which the run adds
    // them.
    expected.update(loads(overrides.toStdString()));
    QCOMPARE(settings, expected);

    QTemporaryDir folder;
    write_user_settings(settings, folder.path());
    const QByteArray text = read_all(QDir(folder.path()).filePath(USER_SETTINGS_FILE_NAME));
    // The user settings are indented by four spaces and keep the order of the form.
    QVERIFY2(text.startsWith("{\n    \"Page Count\": \"Master\",\n"), text.constData());
    // Non-ASCII letters are written as escapes here, unlike in master_settings.json, which keeps
    // them as they are. The raw string makes the backslash literal, so this looks for the six
    // characters of the escape.
    QVERIFY2(text.contains(R"("Caf\u00e9")"), text.constData());
    QCOMPARE(loads(text.toStdString()), settings);
}

void tst_PublishStaging::clean_up_in_the_project_folder_keeps_the_project()
{
    QTemporaryDir folder;
    const QDir root(folder.path());
    const QString project = root.filePath(u"novel.tvl"_s);
    publish_project::write(project, 1);
    touch(root.filePath(u"Novel - One - Old - L.pdf"_s));  // an earlier run's, unchanged by this one
    // All but the last of these belong to a run: the settings and plan files, the joined PDFs and
    // the two chapter PDFs. notes.txt is a stranger in the folder and has to survive.
    for (const QString& name :
         {u"user_settings.json"_s, u"master_settings.json"_s, u"frames.json"_s, u"book_plan.csv"_s, u"book.pdf"_s,
          u"section.pdf"_s, u"Novel - One - Chapter 1 - L.pdf"_s, u"Novel - One - Chapter 1 - R.pdf"_s, u"notes.txt"_s})
        touch(root.filePath(name));
    root.mkpath(u"publish_book_x1/row"_s);
    touch(root.filePath(u"publish_book_x1/row/row0000_base.pdf"_s));
    // The link has the name of a run's working folder but points to a folder of the user's.
    // Cleaning up may remove the link itself but must not follow it and empty the target. It can
    // be created before its target exists.
    QVERIFY(QFile::link(root.filePath(u"elsewhere"_s), root.filePath(u"publish_book_link"_s)));
    root.mkdir(u"elsewhere"_s);
    touch(root.filePath(u"elsewhere/keep.pdf"_s));
    const QString staged = stage_project(project, folder.path());
    // The chapter PDFs are removed by this list and not by a name pattern. "Novel - One - Old -
    // L.pdf" is named in the same style but is not listed, so it stays.
    const QStringList written{u"Novel - One - Chapter 1 - L.pdf"_s, u"Novel - One - Chapter 1 - R.pdf"_s};

    _clean_compile_dir(
        {.compile_dir = folder.path(), .staged_project = staged, .protected_path = project, .content_pdfs = written});
    // QDir::System makes the listing include links whose target is gone, so a leftover link could
    // not go unnoticed.
    QStringList left = root.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System);
    // Sorting is by character code, with capitals before small letters, so "Novel" comes ahead of
    // "elsewhere" in the expected list.
    left.sort();
    QCOMPARE(left, (QStringList{u"Novel - One - Old - L.pdf"_s, u"elsewhere"_s, u"notes.txt"_s, u"novel.tvl"_s}));
    QVERIFY(QFile::exists(root.filePath(u"elsewhere/keep.pdf"_s)));

    // A run that read the user's own file (staging failed) still never removes it.
    _clean_compile_dir({.compile_dir = folder.path(), .staged_project = project, .protected_path = project});
    QVERIFY(QFile::exists(project));
}

void tst_PublishStaging::save_name_gets_pdf_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("no extension") << u"/books/proof"_s << u"/books/proof.pdf"_s;
    // A foreign extension is kept and .pdf is added after it, so a name that contains a dot loses
    // nothing.
    QTest::newRow("another extension") << u"/books/proof.txt"_s << u"/books/proof.txt.pdf"_s;
    // The check ignores case, so no second extension is added, and the user's spelling is left
    // alone.
    QTest::newRow("upper case stays") << u"/books/PROOF.PDF"_s << u"/books/PROOF.PDF"_s;
    QTest::newRow("lower case stays") << u"/books/proof.pdf"_s << u"/books/proof.pdf"_s;
}

void tst_PublishStaging::save_name_gets_pdf()
{
    QFETCH(QString, chosen);
    QFETCH(QString, saved);
    QCOMPARE(with_pdf_extension(chosen), saved);
}

void tst_PublishStaging::progress_follows_the_step_weights_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<int>("expected");
    QTest::newRow("start") << u"user_settings"_s << 0.0 << 0;
    QTest::newRow("settings written") << u"user_settings"_s << 1.0 << 2;
    QTest::newRow("master settings done") << u"master_settings"_s << 1.0 << 5;
    // The chapter step covers 5 to 50 percent, so half of it is 5 + 45 * 0.5 = 27.5, shown as 28.
    QTest::newRow("half the chapters") << u"publish_pdfs"_s << 0.5 << 28;
    // A fraction above 1 is cut to 1, so a step that reports too much cannot run into the range of
    // the next one.
    QTest::newRow("beyond the step is its end") << u"publish_pdfs"_s << 1.7 << 50;
    QTest::newRow("plan built") << u"book_plan"_s << 1.0 << 55;
}

void tst_PublishStaging::progress_follows_the_step_weights()
{
    QFETCH(QString, step);
    QFETCH(double, fraction);
    QFETCH(int, expected);
    QCOMPARE(run_progress(step.toStdString(), fraction), expected);
    // The assembly starts where the first four steps end, and 2 of 8 rows add a quarter of its share.
    QCOMPARE(assembly_progress(0, 8), 55);
    // The assembly covers the 45 points from 55 to 100: 55 + 45 * 2 / 8 = 66.25, shown as 66.
    QCOMPARE(assembly_progress(2, 8), 66);
    QCOMPARE(assembly_progress(8, 8), 100);
    // With no rows there is nothing to divide by, and the step counts as finished.
    QCOMPARE(assembly_progress(0, 0), 100);
}

void tst_PublishStaging::step_three_progress_data()
{
    QTest::addColumn<double>("current");
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<QString>("status");
    QTest::newRow("detail kept") << 1.0 << 4.0 << u"Rendering Chapter 1"_s << 0.25 << u"Rendering Chapter 1"_s;
    // The count may be fractional: 2.5 of 10 means two files done and the third under way, so the
    // fraction is 0.25 and the generated text names file 3.
    QTest::newRow("no detail: the next file") << 2.5 << 10.0 << QString() << 0.25 << u"Chapter PDF 3/10"_s;
    // A total of 0 gives the fraction 1.0 instead of a division by zero, and the detail passed in
    // is still shown.
    QTest::newRow("no total counts as done") << 0.0 << 0.0 << u"x"_s << 1.0 << u"x"_s;
    QTest::newRow("clamped") << 12.0 << 10.0 << u"x"_s << 1.0 << u"x"_s;
}

void tst_PublishStaging::step_three_progress()
{
    QFETCH(double, current);
    QFETCH(double, total);
    QFETCH(QString, detail);
    QFETCH(double, fraction);
    QFETCH(QString, status);
    // The leading :: is needed because this test method has the same name as the function it tests
    // and would hide it inside the class.
    const StepProgress progress = ::step_three_progress(current, total, detail);
    QCOMPARE(progress.fraction, fraction);
    QCOMPARE(progress.detail, status);
}

TORVEL_TEST_GUILESS_MAIN(tst_PublishStaging)
#include "tst_publish_staging.moc"
