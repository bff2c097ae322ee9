// Objective: text from elsewhere is read in the encoding its byte-order mark names, else as UTF-8,
// and bytes that are no text in that encoding, or a NUL that no plain text holds, refuse it with
// the reason instead of becoming replacement characters.
#include "platform/text_decoding.h"
#include "support/test_main.h"

#include <QStringEncoder>
#include <QtTest>

// Rows pair input bytes with the text expected back and the refusal expected, and an empty refusal
// means the bytes must be accepted. One test function judges both outcomes: a returned text is
// compared with its cell, and a caught TextDecodingError has its message compared with the other.
// The damaged UTF-16 samples are cut from the same string that the accepted rows decode whole, so
// the cut is all that sets them apart.
class tst_TextDecoding : public QObject {
    Q_OBJECT
private slots:
    void decoded_or_refused_data();
    void decoded_or_refused();
};

namespace {

// In UTF-8 the é takes two bytes, the dash three and U+1F30A four; in UTF-16 the last needs a
// surrogate pair.
const QString TIDE_TEXT = QStringLiteral("Café \u2014 \U0001F30A tide");

QByteArray utf16(QStringConverter::Encoding encoding, const QString& text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

const QString NOT_UTF8 =
    QStringLiteral("The file is not UTF-8 text and has no byte-order mark naming another encoding; save it as "
                   "UTF-8 and try again");

}  // namespace

void tst_TextDecoding::decoded_or_refused_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("refusal");
    QTest::newRow("UTF-8") << TIDE_TEXT.toUtf8() << TIDE_TEXT << "";
    QTest::newRow("UTF-8 with its mark") << "\xEF\xBB\xBF" + TIDE_TEXT.toUtf8() << TIDE_TEXT << "";
    QTest::newRow("UTF-16 little-endian") << utf16(QStringConverter::Utf16LE, TIDE_TEXT) << TIDE_TEXT << "";
    QTest::newRow("UTF-16 big-endian") << utf16(QStringConverter::Utf16BE, TIDE_TEXT) << TIDE_TEXT << "";
    QTest::newRow("nothing") << QByteArray() << ""
                             << "";
    QTest::newRow("Latin-1") << QByteArray("Caf\xE9") << "" << NOT_UTF8;
    // The last three bytes begin the four-byte form of U+1F30A; the é before them is whole.
    QTest::newRow("UTF-8 cut inside a character") << QByteArray("Caf\xC3\xA9 \xF0\x9F\x8C") << "" << NOT_UTF8;
    // Without the two bytes of the mark, t 00 i 00 d 00 e 00 is still valid UTF-8, so the NULs
    // need a check of their own.
    QTest::newRow("UTF-16 without its mark") << utf16(QStringConverter::Utf16LE, "tide").sliced(2) << ""
                                             << "The file holds NUL characters, so it is no plain text (UTF-16 "
                                                "text needs a byte-order mark)";
    QTest::newRow("UTF-16 cut inside a unit") << utf16(QStringConverter::Utf16LE, TIDE_TEXT).chopped(1) << ""
                                              << "The file is marked as UTF-16LE text, but its text is damaged";
    // Mark (2 bytes), seven units up to the second space (14) and the high surrogate (2) make 18:
    // an even length with the low surrogate missing.
    QTest::newRow("UTF-16 with half a surrogate pair") << utf16(QStringConverter::Utf16BE, TIDE_TEXT).first(18) << ""
                                                       << "The file is marked as UTF-16BE text, but its text is "
                                                          "damaged";
    // The literal is split because C, a and f are hex digits and would be read as part of the \xBF
    // escape.
    QTest::newRow("UTF-8 marked, Latin-1 inside") << QByteArray("\xEF\xBB\xBF"
                                                                "Caf\xE9")
                                                  << ""
                                                  << "The file is marked as UTF-8 text, but its text is damaged";
}

void tst_TextDecoding::decoded_or_refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    try {
        QCOMPARE(decode_text(bytes), text);
        // Refusal rows expect empty text, so bytes wrongly accepted as empty pass the comparison
        // above and are caught here.
        QVERIFY2(refusal.isEmpty(), "accepted what should be refused");
    } catch (const TextDecodingError& error) {
        QCOMPARE(QString::fromUtf8(error.what()), refusal);
    }
}

TORVEL_TEST_GUILESS_MAIN(tst_TextDecoding)
#include "tst_text_decoding.moc"
