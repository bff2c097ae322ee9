// Objective: every colour of the card and timeline tables is a colour QColor reads (a mistyped hex
// string would paint black), the entries other parts look up by index hold their values, and the
// text of every card and strip reads at 4.5:1 on what it is written on.
#include "model/color_tables.h"
#include "support/contrast.h"
#include "support/test_main.h"

#include <QColor>
#include <QtTest>

class tst_ColorTables : public QObject {
    Q_OBJECT
private slots:
    void every_entry_is_a_colour_data();
    void every_entry_is_a_colour();
    void indexed_entries();
    void text_reads_on_its_ground_data();
    void text_reads_on_its_ground();
};

void tst_ColorTables::every_entry_is_a_colour_data()
{
    QTest::addColumn<QString>("value");
    for (std::size_t i = 0; i < themes.size(); ++i) {
        const CardTheme& t = themes[i];
        for (const char* value : {t.bg, t.text, t.border})
            QTest::addRow("card %zu %s", i, value) << QString::fromLatin1(value);
    }
    for (std::size_t i = 0; i < time_themes.size(); ++i) {
        const TimeTheme& t = time_themes[i];
        for (const char* value : {t.bg, t.grid_lines, t.text, t.swatch, t.header_bg})
            QTest::addRow("strip %zu %s", i, value) << QString::fromLatin1(value);
    }
}

void tst_ColorTables::every_entry_is_a_colour()
{
    QFETCH(QString, value);
    const QColor colour(value);
    QVERIFY(colour.isValid());
    QCOMPARE(colour.name(), value);
}

void tst_ColorTables::indexed_entries()
{
    QCOMPARE(QColor(themes[4].bg), QColor("#96bca7"));
    QCOMPARE(QColor(themes[4].text), QColor("#0c5022"));
    QCOMPARE(QColor(themes[4].border), QColor("#106a2d"));
    QCOMPARE(QColor(time_themes[0].header_bg), QColor("#e8e8e8"));
    QCOMPARE(QColor(time_themes[9].swatch), QColor("#bababa"));
}

void tst_ColorTables::text_reads_on_its_ground_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("ground");
    for (std::size_t i = 0; i < themes.size(); ++i)
        QTest::addRow("card %zu", i) << themes[i].text << themes[i].bg;
    for (std::size_t i = 0; i < time_themes.size(); ++i) {
        QTest::addRow("strip %zu lane", i) << time_themes[i].text << time_themes[i].bg;
        QTest::addRow("strip %zu header", i) << time_themes[i].text << time_themes[i].header_bg;
    }
}

void tst_ColorTables::text_reads_on_its_ground()
{
    QFETCH(QString, text);
    QFETCH(QString, ground);
    QVERIFY2(contrast(QColor(text), QColor(ground)) >= TEXT_CONTRAST,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(text, ground).arg(contrast(QColor(text), QColor(ground)))));
}

TORVEL_TEST_MAIN(tst_ColorTables)
#include "tst_color_tables.moc"
