// Objective: a picture file is judged before it costs anything: a header declaring more pixels than
// the limits is refused before a byte of pixel data is decoded, a picture whose data stops short is
// refused as damaged in every format Qt reads (the decoders would fill the rest with grey), bytes
// after a picture's end are no damage, and whole pictures decode at the width asked for.
#include "platform/picture_files.h"
#include "support/fixture_file.h"
#include "support/picture_bytes.h"
#include "support/test_main.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

class tst_PictureFiles : public QObject {
    Q_OBJECT
private slots:
    void header_limits_data();
    void header_limits();
    void pictures_cut_short_data();
    void pictures_cut_short();
    void jpeg_ends_data();
    void jpeg_ends();
    void whole_pictures_decode_scaled_data();
    void whole_pictures_decode_scaled();
    void files_that_are_no_pictures();
    void decodes_qt_would_not_hold_are_refused_data();
    void decodes_qt_would_not_hold_are_refused();

private:
    QString write(const QString& name, const QByteArray& bytes);
    QTemporaryDir dir_;
};

namespace {

// What check_picture_data says about `bytes`; empty when it accepts them.
QString refusal_of(const QByteArray& bytes)
{
    try {
        check_picture_data(bytes);
        return {};
    } catch (const PictureFileError& error) {
        return QString::fromUtf8(error.what());
    }
}

// What read_picture_file says about `path`, or the size of the picture it decoded.
QString outcome_of_reading(const QString& path, int max_width = 0)
{
    try {
        const QImage picture = read_picture_file(path, max_width);
        return QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height());
    } catch (const PictureFileError& error) {
        return QString::fromUtf8(error.what());
    }
}

QByteArray picture_in(const QString& format, QSize size)
{
    return format == QLatin1String("gif") ? uncompressed_gif(size) : encoded_picture(size, qPrintable(format));
}

// An application segment (APP15, which decoders pass over unread) holding `payload`.
QByteArray jpeg_app_segment(const QByteArray& payload)
{
    const int length = int(payload.size()) + 2;
    return QByteArray("\xFF\xEF") + char(length >> 8) + char(length & 0xFF) + payload;
}

const QString INCOMPLETE = QStringLiteral("The picture is damaged: its data ends before the picture does");

}  // namespace

QString tst_PictureFiles::write(const QString& name, const QByteArray& bytes)
{
    const QString path = dir_.filePath(name);
    write_fixture_file(path, bytes);
    return path;
}

void tst_PictureFiles::header_limits_data()
{
    QTest::addColumn<QSize>("declared");
    QTest::addColumn<QString>("refusal");  // empty: within the limits
    QTest::newRow("sixty thousand square")
        << QSize(60000, 60000)
        << "The picture is 60000 x 60000 pixels, longer than the 30000 pixels a side may measure";
    QTest::newRow("one pixel too wide") << QSize(30001, 1)
                                        << "The picture is 30001 x 1 pixels, longer than the 30000 pixels a side may "
                                           "measure";
    QTest::newRow("one row past the pixels")
        << QSize(8000, 8001) << "The picture is 8000 x 8001 pixels, more than the 64 megapixels a picture may have";
    QTest::newRow("exactly the pixels") << QSize(8000, 8000) << "";
    QTest::newRow("longest side") << QSize(30000, 2133) << "";
}

void tst_PictureFiles::header_limits()
{
    QFETCH(QSize, declared);
    QFETCH(QString, refusal);
    const QByteArray png = png_declaring(declared);
    QCOMPARE(refusal_of(png), refusal);
    // The file holds no pixel data: a decoder that ran before the check would call it damaged.
    const QString read = outcome_of_reading(write(QStringLiteral("declared.png"), png), 800);
    if (refusal.isEmpty())
        QVERIFY2(read.startsWith(QStringLiteral("The picture is damaged or cannot be decoded")), qPrintable(read));
    else
        QCOMPARE(read, refusal);
}

void tst_PictureFiles::pictures_cut_short_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("cut");  // bytes taken off the end
    for (const char* format : {"jpg", "png", "bmp", "gif"}) {
        QTest::addRow("%s without its last byte", format) << QString::fromLatin1(format) << 1;
        QTest::addRow("%s cut in half", format) << QString::fromLatin1(format) << -2;
    }
}

void tst_PictureFiles::pictures_cut_short()
{
    QFETCH(QString, format);
    QFETCH(int, cut);
    const QByteArray whole = picture_in(format, QSize(120, 90));
    QCOMPARE(outcome_of_reading(write(QStringLiteral("whole.") + format, whole)), QStringLiteral("120 x 90"));

    const QByteArray short_of_the_end = whole.first(cut < 0 ? whole.size() / -cut : whole.size() - cut);
    QCOMPARE(refusal_of(short_of_the_end), INCOMPLETE);
    QCOMPARE(outcome_of_reading(write(QStringLiteral("cut.") + format, short_of_the_end)), INCOMPLETE);
}

void tst_PictureFiles::jpeg_ends_data()
{
    const QByteArray photo = encoded_picture(QSize(160, 120), "jpg");
    const QByteArray thumbnail = encoded_picture(QSize(16, 12), "jpg");
    const QByteArray with_thumbnail = photo.first(2) + jpeg_app_segment(thumbnail) + photo.sliced(2);
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("complete");
    QTest::newRow("a clip appended after the end") << photo + QByteArray("\xFF\xD8 ftypmp42 clip", 16) << true;
    QTest::newRow("stuffing bytes before the end") << photo.first(photo.size() - 2) + "\xFF\xFF\xFF\xD9" << true;
    QTest::newRow("a thumbnail with its own end, whole") << with_thumbnail << true;
    // The thumbnail's end marker lies inside a segment: it must not pass for the photo's.
    QTest::newRow("a thumbnail with its own end, cut")
        << with_thumbnail.first(with_thumbnail.size() - photo.size() / 2) << false;
}

void tst_PictureFiles::jpeg_ends()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, complete);
    QCOMPARE(refusal_of(bytes), complete ? QString() : INCOMPLETE);
    if (complete)
        QCOMPARE(outcome_of_reading(write(QStringLiteral("photo.jpg"), bytes)), QStringLiteral("160 x 120"));
}

void tst_PictureFiles::whole_pictures_decode_scaled_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("max_width");
    QTest::addColumn<QString>("decoded");
    QTest::newRow("wider than asked") << "png" << 100 << "100 x 37";
    QTest::newRow("narrower than asked") << "jpg" << 800 << "300 x 113";
    QTest::newRow("no width asked") << "gif" << 0 << "300 x 113";
    QTest::newRow("scaled after decoding") << "bmp" << 100 << "100 x 37";
}

void tst_PictureFiles::whole_pictures_decode_scaled()
{
    QFETCH(QString, format);
    QFETCH(int, max_width);
    QFETCH(QString, decoded);
    const QString path = write(QStringLiteral("picture.") + format, picture_in(format, QSize(300, 113)));
    QCOMPARE(outcome_of_reading(path, max_width), decoded);
}

void tst_PictureFiles::files_that_are_no_pictures()
{
    QCOMPARE(refusal_of("plain words, no picture"),
             QStringLiteral("The file is no picture that can be read (Unsupported image format)"));
    QVERIFY(outcome_of_reading(dir_.filePath(QStringLiteral("missing.png"))).startsWith(QStringLiteral("Cannot read")));

    // The size a file claims is judged before it is read: this one is sparse and costs no disk.
    QFile huge(dir_.filePath(QStringLiteral("huge.bmp")));
    QVERIFY(huge.open(QIODevice::WriteOnly) && huge.resize(MAX_PICTURE_FILE_BYTES + 1));
    huge.close();
    QCOMPARE(outcome_of_reading(huge.fileName()),
             QStringLiteral("The picture file is 200000001 bytes, more than the 200000000 bytes it may take"));
}

void tst_PictureFiles::decodes_qt_would_not_hold_are_refused_data()
{
    QByteArray bmp = encoded_picture(QSize(10, 10), "bmp");  // its header then says 10000 x 5000
    qToLittleEndian(qint32(10000), bmp.data() + 18);
    qToLittleEndian(qint32(5000), bmp.data() + 22);
    const QString refusal = QStringLiteral("The picture is 10000 x 5000 pixels; opened whole it would take 200 MB of "
                                           "memory, more than the 134 MB a picture may take");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("max_width");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("at full size") << png_declaring(QSize(10000, 5000)) << "png" << 0 << refusal;
    // PNG is scaled row by row as it is decoded: only the small picture is held, and the decoder
    // goes on to find this one has no rows.
    QTest::newRow("scaled while decoded")
        << png_declaring(QSize(10000, 5000)) << "png" << 800 << "The picture is damaged or cannot be decoded";
    QTest::newRow("scaled after decoding") << bmp << "bmp" << 800 << refusal;
}

// Objective: a picture within the pixel limits whose decoding Qt would refuse for its memory is
// refused with that reason before decoding, not called damaged after.
void tst_PictureFiles::decodes_qt_would_not_hold_are_refused()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, format);
    QFETCH(int, max_width);
    QFETCH(QString, outcome);
    QCOMPARE(QImageReader::allocationLimit(), 128);  // Qt's own, which the program keeps
    const QString read = outcome_of_reading(write(QStringLiteral("large.") + format, bytes), max_width);
    QVERIFY2(read.startsWith(outcome), qPrintable(read));
}

TORVEL_TEST_GUILESS_MAIN(tst_PictureFiles)
#include "tst_picture_files.moc"
