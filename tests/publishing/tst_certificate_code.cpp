// Objective: a certificate's code is the certificate page's address carrying the record sealed to
// the reader's public key (opened by the matching secret key only), drawn as a version-30, level-L
// QR code of 137 modules at 10 pixels each inside a 4-module quiet zone; an address too long for
// that size, a tarnished project and a missing key are refused with the messages the writer sees.
#include "publish_fixture.h"

#include "publishing/certificate_code.h"
#include "publishing/certificate_dialog.h"
#include "support/core_keys.h"
#include "support/test_main.h"

#include <QUrl>
#include <QtTest>

#include <optional>

class tst_CertificateCode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sealed_record_opens_with_the_matching_key_only();
    void code_is_version_30_data();
    void code_is_version_30();
    void picture_has_quiet_zone_and_modules();
    void oversized_address_is_refused();
    void refusals_and_their_messages_data();
    void refusals_and_their_messages();
    void missing_key_is_reported();

private:
    TestCoreKeys keys_;
};

namespace {

const QString QUERY = QStringLiteral("certificate.php?proj=");

// The record sealed in `address`, opened with the key pair; none when it does not open.
std::optional<QString> opened_record(const QString& address, const QByteArray& public_key, const QByteArray& secret_key)
{
    const qsizetype query = address.indexOf(QUERY);
    if (query < 0)
        return std::nullopt;
    const QByteArray sealed = QByteArray::fromPercentEncoding(address.mid(query + QUERY.size()).toLatin1());
    return open_certificate(QString::fromLatin1(sealed), public_key, secret_key);
}

CertificateSource tarnished_source(const QString& reason)
{
    CertificateSource source = CertificateSource::from_project(lighthouse_project());
    source.tarnished = true;
    source.tarnish_reason = reason;
    return source;
}

}  // namespace

void tst_CertificateCode::initTestCase() { keys_ = configure_test_core_keys(); }

void tst_CertificateCode::sealed_record_opens_with_the_matching_key_only()
{
    const Project project = lighthouse_project();
    const CertificateSource source = CertificateSource::from_project(project);
    const QString head = certificate_head(true, QStringLiteral("Mara Lee"), QStringLiteral("The Lighthouse"));
    QRandomGenerator random(21);
    const CertificateCode code = generate_certificate_qr_image(head, &source, true, random);

    QVERIFY(code.address.startsWith(QStringLiteral("https://")));
    QVERIFY(code.address.contains(QUERY));
    for (const QChar c : code.address.mid(code.address.indexOf(QUERY) + QUERY.size()))
        QVERIFY2(c.isLetterOrNumber() || QStringLiteral("-._~/%").contains(c), qPrintable(QString(c)));
    const std::optional<QString> record =
        opened_record(code.address, keys_.certificate_public_key, keys_.certificate_secret_key);
    QVERIFY(record);
    QVERIFY2(record->startsWith(head + QStringLiteral("bpw:0;bdw:0;spw:0;sdw:0;rm:0;bw:0;sl:0;s")),
             qPrintable(*record));

    QByteArray other_public(crypto_box_PUBLICKEYBYTES, '\0');
    QByteArray other_secret(crypto_box_SECRETKEYBYTES, '\0');
    crypto_box_keypair(reinterpret_cast<unsigned char*>(other_public.data()),
                       reinterpret_cast<unsigned char*>(other_secret.data()));
    QVERIFY(!opened_record(code.address, other_public, other_secret));
}

void tst_CertificateCode::code_is_version_30_data()
{
    QTest::addColumn<int>("length");
    QTest::newRow("short address: the code does not shrink") << 40;
    QTest::newRow("near the limit of version 30 at level L") << 1732;
}

void tst_CertificateCode::code_is_version_30()
{
    QFETCH(int, length);
    const QrSymbol symbol = encode_certificate_symbol(QString(length, u'a'));
    QCOMPARE(symbol->version, CERTIFICATE_QR_VERSION);
    QCOMPARE(symbol->width, 137);
}

void tst_CertificateCode::picture_has_quiet_zone_and_modules()
{
    const QrSymbol symbol = encode_certificate_symbol(QStringLiteral("https://example.org/certificate.php?proj=abc"));
    const QImage image = certificate_qr_image(*symbol);
    QCOMPARE(image.size(), QSize(1450, 1450));
    // The quiet zone is white; each module is a 10-pixel square of its symbol's colour.
    QCOMPARE(image.pixelColor(39, 39), QColor(Qt::white));
    QCOMPARE(image.pixelColor(1410, 1410), QColor(Qt::white));
    for (int row = 0; row < symbol->width; row += 17) {
        for (int column = 0; column < symbol->width; column += 13) {
            const bool dark = symbol->data[row * symbol->width + column] & 1;
            const QColor expected = dark ? QColor(Qt::black) : QColor(Qt::white);
            QCOMPARE(image.pixelColor(40 + column * 10, 40 + row * 10), expected);
            QCOMPARE(image.pixelColor(49 + column * 10, 49 + row * 10), expected);
        }
    }
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::black));  // the finder pattern's corner
}

void tst_CertificateCode::oversized_address_is_refused()
{
    QVERIFY_THROWS_EXCEPTION(CertificateTooLong, encode_certificate_symbol(QString(1733, u'a')));
    QVERIFY_THROWS_EXCEPTION(CertificateTooLong, encode_certificate_symbol(QString(5000, u'a')));
}

void tst_CertificateCode::refusals_and_their_messages_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("diagnostic");
    QTest::newRow("reason given") << "seal does not open"
                                  << "seal does not open";
    QTest::newRow("no reason") << ""
                               << "integrity check failed";
}

void tst_CertificateCode::refusals_and_their_messages()
{
    QFETCH(QString, reason);
    QFETCH(QString, diagnostic);
    const CertificateSource source = tarnished_source(reason);
    QRandomGenerator random(1);
    const CertificateAttempt attempt = generate_certificate_qr(QStringLiteral("project:book;"), &source, true, random);
    QVERIFY(!attempt.code);
    QCOMPARE(attempt.warning_title, QStringLiteral("Certificate Unavailable"));
    QCOMPARE(attempt.warning_text,
             QStringLiteral("This TVL file appears to have been edited in an application that isn't Torvel, so a "
                            "certificate cannot be generated. To produce a certificate you'll need to start a new "
                            "project from scratch within Torvel.\n\n(Diagnostic: %1)")
                 .arg(diagnostic));

    // Fifty long sentences sealed and encoded need far more than a version-30 code holds.
    QStringList sentences;
    for (int i = 0; i < 50; ++i)
        sentences.append(QStringLiteral("Sentence %1 runs on long enough to fill the code quickly.").arg(i));
    Project long_project;
    long_project.books.first()->acts.first()->chapters.first()->scenes = {written_scene("Long", sentences)};
    const CertificateSource long_source = CertificateSource::from_project(long_project);
    const CertificateAttempt too_long =
        generate_certificate_qr(QStringLiteral("project:book;"), &long_source, true, random);
    QVERIFY(!too_long.code);
    QCOMPARE(too_long.warning_title, QStringLiteral("Error"));
    QCOMPARE(too_long.warning_text, QStringLiteral("QR data too long—try a shorter project."));
}

void tst_CertificateCode::missing_key_is_reported()
{
    torvel_core::configure_from_settings(QString::fromLatin1(keys_.integrity_key.toBase64()), QString());
    QRandomGenerator random(1);
    const CertificateAttempt attempt = generate_certificate_qr(QStringLiteral("project:book;"), nullptr, true, random);
    keys_ = configure_test_core_keys();
    QVERIFY(!attempt.code);
    QCOMPARE(attempt.warning_title, QStringLiteral("Error"));
    QVERIFY2(attempt.warning_text.startsWith(QStringLiteral("Failed to generate QR: "))
                 && attempt.warning_text.contains(QStringLiteral("certificate_public_key")),
             qPrintable(attempt.warning_text));
}

TORVEL_TEST_GUILESS_MAIN(tst_CertificateCode)
#include "tst_certificate_code.moc"
