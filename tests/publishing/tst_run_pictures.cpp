// Objective: a run's pictures reach the renderer as files in a folder of the run's own: each key or
// file is written once, under a numbered name whose ending tells the picture's type, and named by
// its file address; Base64 is checked before it is decoded; a picture that cannot be read or is no
// picture is left out with the writer's reason; the folder goes with the run.
#include "publishing/run_pictures.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

class tst_RunPictures : public QObject {
    Q_OBJECT
private slots:
    void each_key_written_once();
    void file_read_once_with_its_type();
    void unreadable_picture_left_out_data();
    void unreadable_picture_left_out();
    void own_folder_goes_with_the_run();
    void file_not_written_is_told();
};

namespace {

QByteArray file_bytes(const QString& address)
{
    QFile file(QUrl(address).toLocalFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

}  // namespace

void tst_RunPictures::each_key_written_once()
{
    QTemporaryDir folder;
    RunPictures pictures(folder.path());
    const QByteArray png = encoded_picture(QSize(5, 4), "png");
    const QString first = pictures.address_of_base64("a", "\n" + png.toBase64() + "\n", "Harbour");
    QCOMPARE(first, QUrl::fromLocalFile(folder.filePath("picture-1.png")).toString());
    QCOMPARE(pictures.address_of_base64("a", png.toBase64(), "Harbour"), first);
    const QByteArray jpeg = encoded_picture(QSize(4, 5), "jpg");
    const QString second = pictures.address_of_base64("b", jpeg.toBase64(), "Quay");
    QCOMPARE(second, QUrl::fromLocalFile(folder.filePath("picture-2.jpeg")).toString());
    QVERIFY(pictures.problems().isEmpty());  // every file complete from here on
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);
    QCOMPARE(file_bytes(first), png);
    QCOMPARE(file_bytes(second), jpeg);
    QCOMPARE(pictures.folders(), QStringList{folder.path()});
    QCOMPARE(pictures.label(first), QString("the picture of the Sources item \"Harbour\""));
    QCOMPARE(pictures.label("https://example.invalid/a.png"), QString("https://example.invalid/a.png"));
    QVERIFY(pictures.problems().isEmpty());
}

void tst_RunPictures::file_read_once_with_its_type()
{
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath("Photo of the 'quay'.JPG");
    const QByteArray jpeg = encoded_picture(QSize(6, 6), "jpg");
    write_file(source, jpeg);
    RunPictures pictures;
    QVERIFY(pictures.folders().isEmpty());  // no folder for a run without pictures
    const QString address = pictures.address_of_file(source);
    QCOMPARE(QFileInfo(QUrl(address).toLocalFile()).fileName(), QString("picture-1.jpeg"));  // no outside name
    QCOMPARE(pictures.folders(), QStringList{QFileInfo(QUrl(address).toLocalFile()).path()});
    QVERIFY(QFile::remove(source));
    QCOMPARE(pictures.address_of_file(source), address);
    QVERIFY(pictures.problems().isEmpty());
    QCOMPARE(file_bytes(address), jpeg);
    QCOMPARE(pictures.label(address), source);
    // The document naming the run's own picture again keeps it as it is.
    QCOMPARE(pictures.address_of_file(QUrl(address).toLocalFile()), address);
    QCOMPARE(QDir(pictures.folders().first()).entryList(QDir::Files).size(), 1);
}

void tst_RunPictures::unreadable_picture_left_out_data()
{
    QTest::addColumn<QByteArray>("bytes");  // empty: the file is not there
    QTest::addColumn<QString>("reason");
    QTest::newRow("gone") << QByteArray() << "The file is not there any more.";
    QTest::newRow("cut short") << encoded_picture(QSize(90, 120), "jpg").chopped(200)
                               << "The picture is damaged: its data ends before the picture does";
    QTest::newRow("no picture") << QByteArray("plain words, no picture") << "";
}

void tst_RunPictures::unreadable_picture_left_out()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    QTemporaryDir elsewhere;
    const QString path = elsewhere.filePath("harbour.png");
    if (!bytes.isEmpty())
        write_file(path, bytes);
    RunPictures pictures;
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Picture left out"));
    QCOMPARE(pictures.address_of_file(path), QString());
    QCOMPARE(pictures.address_of_file(path), QString());  // tried once, told once
    QCOMPARE(pictures.problems().size(), 1);
    QVERIFY2(pictures.problems().first().startsWith("A picture could not be read, so it is missing from the PDF:\n"
                                                    + path + "\n" + reason),
             qPrintable(pictures.problems().first()));
    QVERIFY(pictures.folders().isEmpty() || QDir(pictures.folders().first()).isEmpty());
}

void tst_RunPictures::own_folder_goes_with_the_run()
{
    QString folder;
    {
        RunPictures pictures;
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Picture left out"));
        QCOMPARE(pictures.address_of_base64("bad", "not*base64", "A gull"), QString());
        QCOMPARE(pictures.problems(), QStringList{"A picture could not be read, so it is missing from the PDF:\n"
                                                  "the picture of the Sources item \"A gull\"\nIts data is damaged."});
        QVERIFY(
            !pictures.address_of_base64("good", encoded_picture(QSize(3, 3), "png").toBase64(), "A tern").isEmpty());
        folder = pictures.folders().value(0);
        QVERIFY(QDir(folder).exists());
    }
    QVERIFY(!QDir(folder).exists());
}

void tst_RunPictures::file_not_written_is_told()
{
    QTemporaryDir parent;
    RunPictures pictures(QDir(parent.path()).filePath("gone"));  // not there: no file can be written
    const QByteArray png = encoded_picture(QSize(3, 3), "png");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Picture left out"));
    QVERIFY(!pictures.address_of_base64("a", png.toBase64(), "Harbour").isEmpty());
    const QStringList problems = pictures.problems();
    QCOMPARE(problems.size(), 1);
    QVERIFY2(problems.first().startsWith("A picture could not be read, so it is missing from the PDF:\n"
                                         "the picture of the Sources item \"Harbour\"\n"),
             qPrintable(problems.first()));
    QCOMPARE(pictures.problems().size(), 1);  // told once
}

TORVEL_TEST_GUILESS_MAIN(tst_RunPictures)
#include "tst_run_pictures.moc"
