// Objective: Base64 picture data is decoded only when it is Base64 through and through: white
// space is ignored, padding only ends the text, and anything else (a character Base64 does not
// use, text after the padding, a lone character that makes no byte) gives nothing; what is
// decoded is what Qt's own encoder put in, for every length.
#include "publishing/picture_data_uri.h"
#include "support/test_main.h"

#include <QRandomGenerator>
#include <QtTest>

class tst_PictureBase64 : public QObject {
    Q_OBJECT
private slots:
    void decoded_data();
    void decoded();
    void round_trip();
};

void tst_PictureBase64::decoded_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("bytes");  // empty: refused
    QTest::newRow("plain") << QByteArray("SGFyYm91cg==") << QByteArray("Harbour");
    QTest::newRow("no padding") << QByteArray("SGFyYm91cg") << QByteArray("Harbour");
    QTest::newRow("white space") << QByteArray(" SGFy\r\nYm91\tcg==\n") << QByteArray("Harbour");
    QTest::newRow("one padding") << QByteArray("UXVheQ=") << QByteArray();
    QTest::newRow("foreign character") << QByteArray("SGFy*m91cg==") << QByteArray();
    QTest::newRow("after the padding") << QByteArray("SGFyYm91cg==QQ") << QByteArray();
    QTest::newRow("three padding") << QByteArray("SGFyYm91c===") << QByteArray();
    QTest::newRow("a lone character") << QByteArray("SGFyY") << QByteArray();
    QTest::newRow("padding alone") << QByteArray("==") << QByteArray();
    QTest::newRow("nothing") << QByteArray() << QByteArray();
    QTest::newRow("markup") << QByteArray("x' onerror='y") << QByteArray();
}

void tst_PictureBase64::decoded()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(decoded_base64(text), bytes);
}

void tst_PictureBase64::round_trip()
{
    QRandomGenerator random(67);
    for (int size = 1; size < 64; ++size) {
        QByteArray bytes(size, Qt::Uninitialized);
        for (char& c : bytes)
            c = char(random.bounded(256));
        QCOMPARE(decoded_base64(bytes.toBase64()), bytes);
        QCOMPARE(decoded_base64(bytes.toBase64(QByteArray::OmitTrailingEquals)), bytes);
    }
}

TORVEL_TEST_GUILESS_MAIN(tst_PictureBase64)
#include "tst_picture_base64.moc"
