// Objective: a font file goes into the application's font database once: asking for it again gives
// the id of the first time (Qt itself would add a second copy under a new id), and a file the
// database rejects stays rejected.
#include "platform/application_fonts.h"
#include "support/test_main.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <QtTest>

class tst_ApplicationFonts : public QObject {
    Q_OBJECT
private slots:
    void a_file_is_added_once();
    void a_rejected_file_stays_rejected();
};

void tst_ApplicationFonts::a_file_is_added_once()
{
    const QString path = qEnvironmentVariable("TORVEL_PROGRAM_DIR") + QStringLiteral("/fonts/Lora/Lora-Medium.ttf");
    QVERIFY2(QFileInfo::exists(path), qPrintable(path));
    const std::optional<int> first = add_application_font_once(path);
    QVERIFY(first);
    QVERIFY(!QFontDatabase::applicationFontFamilies(*first).isEmpty());
    QCOMPARE(add_application_font_once(path), first);
}

void tst_ApplicationFonts::a_rejected_file_stays_rejected()
{
    QTemporaryDir folder;
    QFile not_a_font(folder.filePath(QStringLiteral("notes.ttf")));
    QVERIFY(not_a_font.open(QIODevice::WriteOnly));
    not_a_font.write("plain words, no font tables");
    not_a_font.close();
    QCOMPARE(add_application_font_once(not_a_font.fileName()), std::nullopt);
    QCOMPARE(add_application_font_once(not_a_font.fileName()), std::nullopt);
}

TORVEL_TEST_MAIN(tst_ApplicationFonts)
#include "tst_application_fonts.moc"
