// Objective: a fault set on a path refuses every open of that file, or of any file under that
// folder, for reading and for writing whole (QSaveFile), and only while it lives; files beside it
// are opened as usual, even one whose name starts with the faulted folder's name; faults may
// overlap, a moved fault still counts once, and a file stays refused until its last fault goes.
#include "platform/file_faults.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace {

// Creates `relative` (and its folders) under `root` with a line in it; returns its full path.
QString make_file(const QTemporaryDir& root, const QString& relative)
{
    const QString path = root.filePath(relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write("words\n");
    return path;
}

bool opens_for_reading(const QString& path)
{
    QFile file(path);
    const bool opened = open_file(file, QIODevice::ReadOnly);
    return opened && file.isOpen() && file.readAll() == "words\n";
}

bool opens_for_writing(const QString& path)
{
    QSaveFile file(path);
    const bool opened = open_file(file, QIODevice::WriteOnly);
    if (opened)
        file.cancelWriting();
    return opened && file.isOpen();
}

}  // namespace

class tst_FileFaults : public QObject {
    Q_OBJECT
private slots:
    void fault_covers_its_file_and_folder_data();
    void fault_covers_its_file_and_folder();
    void overlapping_faults_hold_until_the_last_goes();
};

void tst_FileFaults::fault_covers_its_file_and_folder_data()
{
    QTest::addColumn<QString>("faulted");
    QTest::addColumn<QString>("opened");
    QTest::addColumn<bool>("refused");
    QTest::newRow("the file itself") << "a/novel.tvl"
                                     << "a/novel.tvl" << true;
    QTest::newRow("a file in the folder") << "a"
                                          << "a/novel.tvl" << true;
    QTest::newRow("a file deeper down") << "a"
                                        << "a/b/notes.txt" << true;
    QTest::newRow("a path spelled with dots") << "a"
                                              << "a/../a/./novel.tvl" << true;
    QTest::newRow("a folder spelled with a trailing slash") << "a/"
                                                            << "a/novel.tvl" << true;
    QTest::newRow("a file beside it") << "a/novel.tvl"
                                      << "a/other.tvl" << false;
    QTest::newRow("a folder sharing its name's start") << "a"
                                                       << "ab/novel.tvl" << false;
    QTest::newRow("the folder above") << "a/b"
                                      << "a/novel.tvl" << false;
}

void tst_FileFaults::fault_covers_its_file_and_folder()
{
    QFETCH(QString, faulted);
    QFETCH(QString, opened);
    QFETCH(bool, refused);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    QDir().mkpath(root.filePath("a/b"));
    const QString path = make_file(root, opened);
    QVERIFY(opens_for_reading(path));
    QVERIFY(opens_for_writing(path));
    {
        const FileFault fault = fail_opens_under(root.filePath(faulted));
        QCOMPARE(opens_for_reading(path), !refused);
        QCOMPARE(opens_for_writing(path), !refused);
    }
    QVERIFY(opens_for_reading(path));
    QVERIFY(opens_for_writing(path));
}

void tst_FileFaults::overlapping_faults_hold_until_the_last_goes()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString path = make_file(root, "a/novel.tvl");
    std::optional<FileFault> on_folder;
    on_folder.emplace(fail_opens_under(root.filePath("a")));  // moved into place: still one fault
    QVERIFY(!opens_for_reading(path));
    {
        const FileFault on_file = fail_opens_under(path);
        on_folder.reset();
        QVERIFY(!opens_for_reading(path));
        QVERIFY(opens_for_reading(make_file(root, "a/other.tvl")));
    }
    QVERIFY(opens_for_reading(path));
}

TORVEL_TEST_MAIN(tst_FileFaults)
#include "tst_file_faults.moc"
