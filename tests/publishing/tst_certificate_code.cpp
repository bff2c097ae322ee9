// Objective: a certificate's code is the certificate page's address carrying the record sealed to
// the reader's public key (opened by the matching secret key only), drawn as a version-30, level-L
// QR code of 137 modules at 10 pixels each inside a 4-module quiet zone. A long book still gets a
// code: its sample holds fewer or shorter sentences, but at least one, each taken from the text.
// A head too long for the code, a tarnished project and a missing key are refused with the
// messages the writer sees.
#include "publish_fixture.h"

#include "publishing/certificate_code.h"
#include "publishing/certificate_dialog.h"
#include "support/core_keys.h"
#include "support/test_main.h"

#include <QUrl>
#include <QtTest>

#include <optional>

// Generates certificates from projects built in memory, then opens the sealed record again to
// compare it with the source text. initTestCase must run first, since it configures the keys and
// keeps them in keys_, which the tests use to open what was sealed. The helpers below build books
// of different lengths and take the address and the record apart. The size tests skip the record
// and encode plain strings, while the refusal tests compare the warning title and text. The last
// test takes the certificate key away and puts the keys back.
class tst_CertificateCode : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void sealed_record_opens_with_the_matching_key_only();
    void code_is_version_30_data();
    void code_is_version_30();
    void picture_has_quiet_zone_and_modules();
    void oversized_address_is_refused();
    void long_books_fit_the_code_data();
    void long_books_fit_the_code();
    void refusals_and_their_messages_data();
    void refusals_and_their_messages();
    void missing_key_is_reported();

private:
    // Must match the keys the library is configured with at the moment, or records sealed by a
    // test will not open.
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
    // Sealing comes before percent-encoding, so the escapes have to be undone before the record
    // can be opened.
    const QByteArray sealed = QByteArray::fromPercentEncoding(address.mid(query + QUERY.size()).toLatin1());
    return open_certificate(QString::fromLatin1(sealed), public_key, secret_key);
}

Project book_of(const QStringList& prose)
{
    Project project;
    // Relies on a default Project already holding a book with an act and a chapter; only that
    // chapter's scenes are replaced.
    project.books.first()->acts.first()->chapters.first()->scenes = {written_scene("Long", prose)};
    return project;
}

// A novel of about 100,000 words: 40 chapters of 25 scenes, each scene six sentences of eighteen
// words that differ from every other sentence of the book.
Project novel_project()
{
    Project project;
    QList<std::shared_ptr<Chapter>> chapters;
    for (int c = 1; c <= 40; ++c) {
        QList<std::shared_ptr<Scene>> scenes;
        for (int s = 1; s <= 25; ++s) {
            QStringList prose;
            // The chapter, scene and sentence numbers together make each sentence unique. 40 x 25
            // x 6 gives 6,000 sentences, which at 18 words each is 108,000 words.
            for (int n = 1; n <= 6; ++n)
                prose.append(QStringLiteral("In chapter %1 the keeper climbed to lamp %2 and counted %3 gulls over "
                                            "the grey water below.")
                                 .arg(c)
                                 .arg(s)
                                 .arg(n));
            scenes.append(written_scene(QStringLiteral("Scene %1").arg(s), prose));
        }
        chapters.append(written_chapter(QStringLiteral("Chapter %1").arg(c), scenes));
    }
    project.books.first()->acts = {story_act("Act One", chapters)};
    return project;
}

Project long_book(const QString& name)
{
    if (name == "novel")
        return novel_project();
    // 400 words of four letters, 399 spaces and the full stop make one sentence of 2,000
    // characters, more than the 1,732 a code can hold.
    if (name == "endless")
        return book_of({QStringList(400, QStringLiteral("word")).join(u' ') + u'.'});
    // Any other name ends up here: "accented" picks the French sentences, and the rest, such as
    // "sixty", the English ones. Accented letters take several bytes in UTF-8 and three characters
    // per byte once escaped, so they use up the room faster.
    QStringList prose;
    for (int i = 0; i < 60; ++i)
        prose.append(name == "accented"
                         ? QStringLiteral("Zoë et Renée ont traversé la baie glacée à l’aube numéro %1.").arg(i)
                         : QStringLiteral("Sentence %1 runs on long enough to fill the code quickly.").arg(i));
    return book_of(prose);
}

// The record's sample fields as (position, sentence), the sentence unescaped.
QList<std::pair<int, QString>> sample_of(const QString& record)
{
    QList<std::pair<int, QString>> sample;
    for (const QString& field : record.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = field.indexOf(u':');
        const QString key = field.left(colon);
        // Sample keys are an s followed by a position from 1 up. Usage fields such as "sl", "spw"
        // and "sdw" also start with s, but their remainder converts to 0 and they are skipped.
        // "s12:Two%20boats" gives (12, "Two boats").
        if (key.size() > 1 && key.startsWith(u's') && key.mid(1).toInt() > 0)
            sample.append({key.mid(1).toInt(),
                           QString::fromUtf8(QByteArray::fromPercentEncoding(field.mid(colon + 1).toUtf8()))});
    }
    return sample;
}

CertificateSource tarnished_source(const QString& reason)
{
    // Starts from a good source and changes just the two tarnish fields, so a refusal can be put
    // down to them.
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
    // A fixed seed makes the choice of sentences the same on every run.
    QRandomGenerator random(21);
    const CertificateCode code = generate_certificate_qr_image(head, &source, true, random);

    QVERIFY(code.address.startsWith(QStringLiteral("https://")));
    QVERIFY(code.address.contains(QUERY));
    // Characters after the query must be letters, digits or one of the listed signs, so the sealed
    // text cannot break the address apart with a raw "&", "#" or space.
    for (const QChar c : code.address.mid(code.address.indexOf(QUERY) + QUERY.size()))
        QVERIFY2(c.isLetterOrNumber() || QStringLiteral("-._~/%").contains(c), qPrintable(QString(c)));
    const std::optional<QString> record =
        opened_record(code.address, keys_.certificate_public_key, keys_.certificate_secret_key);
    QVERIFY(record);
    // The fixture has no recorded usage, so the counters after the head are all zero; the closing
    // "s" is the start of the first sample field.
    QVERIFY2(record->startsWith(head + QStringLiteral("bpw:0;bdw:0;spw:0;sdw:0;rm:0;bw:0;sl:0;s")),
             qPrintable(*record));

    // The buffers need their full size beforehand, because crypto_box_keypair writes straight into
    // them.
    QByteArray other_public(crypto_box_PUBLICKEYBYTES, '\0');
    QByteArray other_secret(crypto_box_SECRETKEYBYTES, '\0');
    crypto_box_keypair(reinterpret_cast<unsigned char*>(other_public.data()),
                       reinterpret_cast<unsigned char*>(other_secret.data()));
    QVERIFY(!opened_record(code.address, other_public, other_secret));
}

void tst_CertificateCode::code_is_version_30_data()
{
    QTest::addColumn<int>("length");
    // 40 characters would fit a far smaller symbol, so this row shows that the version is held at
    // 30.
    QTest::newRow("short address: the code does not shrink") << 40;
    QTest::newRow("near the limit of version 30 at level L") << 1732;
}

void tst_CertificateCode::code_is_version_30()
{
    QFETCH(int, length);
    // Lower-case letters are outside the QR alphanumeric set, so they take a byte each and the
    // length equals the bytes used.
    const QrSymbol symbol = encode_certificate_symbol(QString(length, u'a'));
    QCOMPARE(symbol->version, CERTIFICATE_QR_VERSION);
    // A QR symbol is 17 + 4 x version modules wide: 17 + 4 x 30 = 137.
    QCOMPARE(symbol->width, 137);
}

void tst_CertificateCode::picture_has_quiet_zone_and_modules()
{
    const QrSymbol symbol = encode_certificate_symbol(QStringLiteral("https://example.org/certificate.php?proj=abc"));
    const QImage image = certificate_qr_image(*symbol);
    // 137 modules and two margins of 4 make 145, at 10 pixels each 1,450.
    QCOMPARE(image.size(), QSize(1450, 1450));
    // The quiet zone is white; each module is a 10-pixel square of its symbol's colour.
    QCOMPARE(image.pixelColor(39, 39), QColor(Qt::white));
    // The symbol covers pixels 40 to 1409, so 1410 is the first one beyond it, as 39 is the last
    // one before it.
    QCOMPARE(image.pixelColor(1410, 1410), QColor(Qt::white));
    // Coprime-looking strides sample the grid without testing all 18,769 modules; rows run 0, 17
    // and so on up to 136, the last row.
    for (int row = 0; row < symbol->width; row += 17) {
        for (int column = 0; column < symbol->width; column += 13) {
            // Modules are stored row by row, and the lowest bit of each byte tells dark from
            // light; the other bits must be masked off.
            const bool dark = symbol->data[row * symbol->width + column] & 1;
            const QColor expected = dark ? QColor(Qt::black) : QColor(Qt::white);
            QCOMPARE(image.pixelColor(40 + column * 10, 40 + row * 10), expected);
            // Together with the check above, this tests the first and last pixel of the module, so
            // a wrong scale or offset shows.
            QCOMPARE(image.pixelColor(49 + column * 10, 49 + row * 10), expected);
        }
    }
    QCOMPARE(image.pixelColor(40, 40), QColor(Qt::black));  // the finder pattern's corner
}

void tst_CertificateCode::oversized_address_is_refused()
{
    // One character more than the longest length accepted in code_is_version_30.
    QVERIFY_THROWS_EXCEPTION(CertificateTooLong, encode_certificate_symbol(QString(1733, u'a')));
    QVERIFY_THROWS_EXCEPTION(CertificateTooLong, encode_certificate_symbol(QString(5000, u'a')));
}

void tst_CertificateCode::long_books_fit_the_code_data()
{
    QTest::addColumn<QString>("book");
    QTest::addColumn<bool>("whole_sentences");
    QTest::newRow("sixty long sentences") << "sixty" << true;
    QTest::newRow("a novel of 100,000 words") << "novel" << true;
    QTest::newRow("text beyond ASCII") << "accented" << true;
    // Only a part of a sentence longer than the whole code can be carried.
    QTest::newRow("one sentence longer than the code") << "endless" << false;
}

void tst_CertificateCode::long_books_fit_the_code()
{
    QFETCH(QString, book);
    QFETCH(bool, whole_sentences);
    const Project project = long_book(book);
    const CertificateSource source = CertificateSource::from_project(project);
    // Positions in the record are looked up in this list, so it must come from the same source and
    // flag as the certificate below.
    const QStringList sentences = certificate_sentences(source, true);
    const QString head = certificate_head(true, QStringLiteral("Mara Lee"), QStringLiteral("The Lighthouse"));
    QRandomGenerator random(17);
    const CertificateAttempt attempt = generate_certificate_qr(head, &source, true, random);
    // Checked before the code is read, and the warning text tells why none was made.
    QVERIFY2(attempt.code, qPrintable(attempt.warning_text));
    QVERIFY(attempt.code->address.toUtf8().size() <= CERTIFICATE_QR_CAPACITY_BYTES);
    QCOMPARE(attempt.code->image.size(), QSize(1450, 1450));

    const std::optional<QString> record =
        opened_record(attempt.code->address, keys_.certificate_public_key, keys_.certificate_secret_key);
    QVERIFY(record);
    QVERIFY(record->startsWith(head + source.usage));
    const auto sample = sample_of(*record);
    qInfo().noquote() << QStringLiteral("%1 of %2 sentences sampled; address %3 bytes")
                             .arg(sample.size())
                             .arg(sentences.size())
                             .arg(attempt.code->address.toUtf8().size());
    QVERIFY2(!sample.isEmpty(), qPrintable(*record));
    QVERIFY(sample.size() <= MAX_CERTIFICATE_SENTENCES);
    for (const auto& [position, sentence] : sample) {
        QVERIFY(position <= sentences.size());
        // Positions count from 1, the list from 0. sample_of has already dropped positions below
        // 1, and the check above covers the upper end.
        const QString& original = sentences.at(position - 1);
        if (whole_sentences)
            QCOMPARE(sentence, original);
        else
            QVERIFY2(!sentence.isEmpty() && original.startsWith(sentence), qPrintable(sentence));
    }
}

void tst_CertificateCode::refusals_and_their_messages_data()
{
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("diagnostic");
    QTest::newRow("reason given") << "seal does not open"
                                  << "seal does not open";
    // An empty reason must still leave a diagnostic in the message, so a general text takes its
    // place.
    QTest::newRow("no reason") << ""
                               << "integrity check failed";
}

void tst_CertificateCode::refusals_and_their_messages()
{
    QFETCH(QString, reason);
    QFETCH(QString, diagnostic);
    const CertificateSource source = tarnished_source(reason);
    QRandomGenerator random(1);
    // The head is short, so the refusal comes from the tarnished source and not from the size.
    const CertificateAttempt attempt = generate_certificate_qr(QStringLiteral("project:book;"), &source, true, random);
    QVERIFY(!attempt.code);
    QCOMPARE(attempt.warning_title, QStringLiteral("Certificate Unavailable"));
    QCOMPARE(attempt.warning_text,
             QStringLiteral("This TVL file appears to have been edited in an application that isn't Torvel, so a "
                            "certificate cannot be generated. To produce a certificate you'll need to start a new "
                            "project from scratch within Torvel.\n\n(Diagnostic: %1)")
                 .arg(diagnostic));

    // A title that alone fills more than the code holds leaves no room to shrink the sample into.
    const CertificateSource long_source = CertificateSource::from_project(lighthouse_project());
    // The 1,500 letters are themselves under 1,732; what sealing and address encoding add takes
    // them past the limit.
    const CertificateAttempt too_long = generate_certificate_qr(
        certificate_head(true, QStringLiteral("Mara"), QString(1500, u't')), &long_source, true, random);
    QVERIFY(!too_long.code);
    QCOMPARE(too_long.warning_title, QStringLiteral("Error"));
    QCOMPARE(too_long.warning_text, QStringLiteral("QR data too long—try a shorter project."));
}

void tst_CertificateCode::missing_key_is_reported()
{
    // Keeps the integrity key and leaves only the certificate key empty, so the error must name
    // that one.
    torvel_core::configure_from_settings(QString::fromLatin1(keys_.integrity_key.toBase64()), QString());
    QRandomGenerator random(1);
    const CertificateAttempt attempt = generate_certificate_qr(QStringLiteral("project:book;"), nullptr, true, random);
    // Restored before the checks, since a failed check leaves the function at once and would leave
    // the library without its key.
    keys_ = configure_test_core_keys();
    QVERIFY(!attempt.code);
    QCOMPARE(attempt.warning_title, QStringLiteral("Error"));
    QVERIFY2(attempt.warning_text.startsWith(QStringLiteral("Failed to generate QR: "))
                 && attempt.warning_text.contains(QStringLiteral("certificate_public_key")),
             qPrintable(attempt.warning_text));
}

TORVEL_TEST_GUILESS_MAIN(tst_CertificateCode)
#include "tst_certificate_code.moc"
