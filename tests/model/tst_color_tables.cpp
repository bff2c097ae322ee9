// Objective: every colour of the card and timeline tables is a colour QColor reads (a mistyped hex
// string would paint black), and the entries other parts look up by index hold their values.
#include "model/color_tables.h"
#include "support/test_main.h"

#include <QColor>
#include <QtTest>

class tst_ColorTables : public QObject {
    Q_OBJECT
private slots:
    void every_entry_is_a_colour_data();
    void every_entry_is_a_colour();
    void indexed_entries();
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
    QCOMPARE(QColor(themes[4].text), QColor("#106a2d"));
    QCOMPARE(QColor(themes[4].border), QColor("#106a2d"));
    QCOMPARE(QColor(time_themes[0].header_bg), QColor("#e8e8e8"));
    QCOMPARE(QColor(time_themes[9].swatch), QColor("#bababa"));
}

TORVEL_TEST_MAIN(tst_ColorTables)
#include "tst_color_tables.moc"
