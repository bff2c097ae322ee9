// Objective: every font file the shipped tables name is in the staged resource folder after
// set-up, carries a licence beside it and loads in Qt's font database; the screenplay families
// keep the typewriter pitch of 0.6 em per character that page estimates rely on.
#include "model/font_tables.h"
#include "support/test_main.h"

#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QRawFont>
#include <QtTest>

// Two data-driven tests run over the paths in the built-in font tables, resolved against the
// folder named by TORVEL_PROGRAM_DIR. One checks the files on disk and loads them through Qt's
// font database; the other measures the screenplay faces glyph by glyph. Both take their rows from
// the same helper, so a face added to a table is tested without any change here.
class tst_FontFiles : public QObject {
    Q_OBJECT
private slots:
    void table_files_data();
    void table_files();
    void screenplay_pitch_data();
    void screenplay_pitch();
};

namespace {

QString program_dir() { return qEnvironmentVariable("TORVEL_PROGRAM_DIR"); }

void add_rows(const FontTable& table)
{
    // Each face becomes one row named by family and style, so a failure names the table entry to
    // look at.
    for (const FontFamilyEntry& entry : table.entries())
        for (auto face = entry.faces.cbegin(); face != entry.faces.cend(); ++face)
            QTest::newRow(qPrintable(entry.family + " " + face.key())) << face.value();
}

}  // namespace

void tst_FontFiles::table_files_data()
{
    QTest::addColumn<QString>("relative_path");
    const FontTables tables = builtin_font_tables();
    add_rows(tables.BOOK_FONTS);
    add_rows(tables.SCREENPLAY_FONTS);
}

void tst_FontFiles::table_files()
{
    QFETCH(QString, relative_path);
    const QString path = QDir(program_dir()).filePath(relative_path);
    QVERIFY2(QFileInfo::exists(path), qPrintable(path + " is missing; the set-up fetches it"));
    const QStringList licences =
        QFileInfo(path).dir().entryList({"OFL*", "LICENSE*", "COPYING*", "copyright", "GPL*"}, QDir::Files);
    QVERIFY2(!licences.isEmpty(), qPrintable("no licence beside " + path));
    const int id = QFontDatabase::addApplicationFont(path);
    QVERIFY2(id >= 0, qPrintable(path + " does not load"));
    QVERIFY(!QFontDatabase::applicationFontFamilies(id).isEmpty());
}

void tst_FontFiles::screenplay_pitch_data()
{
    QTest::addColumn<QString>("relative_path");
    // The temporary tables live until this whole statement ends, long enough for the helper to
    // copy each path into its row.
    add_rows(builtin_font_tables().SCREENPLAY_FONTS);
}

void tst_FontFiles::screenplay_pitch()
{
    QFETCH(QString, relative_path);
    // At a pixel size of 100 an advance of 0.6 em is 60 px, so the tolerance below accepts roughly
    // 0.595 to 0.605 em.
    const QRawFont font(QDir(program_dir()).filePath(relative_path), 100.0);
    QVERIFY(font.isValid());
    for (const QChar c : QStringLiteral("Mi. W")) {
        const QList<quint32> glyphs = font.glyphIndexesForString(QString(c));
        // A failed comparison leaves the test here, so first() below is not reached with an empty
        // list.
        QCOMPARE(glyphs.size(), 1);
        const qreal advance = font.advancesForGlyphIndexes(glyphs).first().x();
        QVERIFY2(qAbs(advance - 60.0) < 0.5,
                 qPrintable(QStringLiteral("'%1' advances %2 per 100 px").arg(c).arg(advance)));
    }
}

TORVEL_TEST_MAIN(tst_FontFiles)
#include "tst_font_files.moc"
