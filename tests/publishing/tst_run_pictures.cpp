// Objective: a run's pictures reach the renderer as files of the document's own: each key or file
// is handed over once, under a numbered address of the run's scheme whose ending tells the
// picture's type, Base64 text as it is and a file's bytes as read; a file that cannot be read is
// refused with the writer's reason and adds nothing.
#include "publishing/run_pictures.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_RunPictures : public QObject {
    Q_OBJECT
private slots:
    void each_key_handed_over_once();
    void file_read_once_with_its_type();
    void unreadable_file_refused();
};

void tst_RunPictures::each_key_handed_over_once()
{
    RunPictures pictures;
    const QByteArray png = encoded_picture(QSize(5, 4), "png").toBase64();
    const QString first = pictures.address_of_base64("a|b64", png, "Harbour");
    QCOMPARE(first, QString("torvel-run:picture-1.png"));
    QCOMPARE(pictures.address_of_base64("a|b64", png, "Harbour"), first);
    QCOMPARE(pictures.address_of_base64("b|b64", encoded_picture(QSize(4, 5), "jpg").toBase64(), "Quay"),
             QString("torvel-run:picture-2.jpeg"));
    QCOMPARE(pictures.files().size(), 2);
    QCOMPARE(pictures.files().first().address, first);
    QCOMPARE(pictures.files().first().bytes, png);
    QVERIFY(pictures.files().first().base64);
    QCOMPARE(pictures.label(first), QString("the picture of the Sources item \"Harbour\""));
    QCOMPARE(pictures.label("https://example.invalid/a.png"), QString("https://example.invalid/a.png"));
}

void tst_RunPictures::file_read_once_with_its_type()
{
    QTemporaryDir elsewhere;
    const QString source = elsewhere.filePath("Photo of the quay.JPG");
    const QByteArray jpeg = encoded_picture(QSize(6, 6), "jpg");
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(jpeg);
    file.close();
    RunPictures pictures;
    const QString address = pictures.address_of_file(source);
    QCOMPARE(address, QString("torvel-run:picture-1.jpeg"));  // no name from outside in the address
    QVERIFY(QFile::remove(source));
    QCOMPARE(pictures.address_of_file(source), address);
    QCOMPARE(pictures.files().size(), 1);
    QCOMPARE(pictures.files().first().bytes, jpeg);
    QVERIFY(!pictures.files().first().base64);
    QCOMPARE(pictures.label(address), source);
}

void tst_RunPictures::unreadable_file_refused()
{
    QTemporaryDir elsewhere;
    const QString damaged = elsewhere.filePath("cut.png");
    QFile file(damaged);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(encoded_picture(QSize(40, 40), "png").left(60));
    file.close();
    RunPictures pictures;
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, pictures.address_of_file(damaged));
    try {
        pictures.address_of_file(elsewhere.filePath("gone.png"));
        QFAIL("a missing file was read");
    } catch (const std::runtime_error& e) {
        QCOMPARE(QString::fromUtf8(e.what()), QString("The file is not there any more."));
    }
    QVERIFY(pictures.files().isEmpty());
}

TORVEL_TEST_GUILESS_MAIN(tst_RunPictures)
#include "tst_run_pictures.moc"
