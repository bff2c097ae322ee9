// Objective: records written by csv_record read back field for field through parse_csv, whatever
// commas, quotes and line breaks the fields hold; CR LF and LF both end records, and a byte-order
// mark in front is not part of the first field.
#include "platform/csv.h"
#include "support/test_main.h"

#include <QtTest>

class tst_Csv : public QObject {
    Q_OBJECT

private slots:
    void record_quotes_only_where_needed_data();
    void record_quotes_only_where_needed();
    void round_trip_data();
    void round_trip();
    void reading_data();
    void reading();
};

void tst_Csv::record_quotes_only_where_needed_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("record");
    QTest::newRow("plain") << QStringList{"1", "recto", ""} << "1,recto,";
    QTest::newRow("comma") << QStringList{"Novel - Act 1, Part 2 - L.pdf"} << "\"Novel - Act 1, Part 2 - L.pdf\"";
    QTest::newRow("quote") << QStringList{"say \"hi\""} << "\"say \"\"hi\"\"\"";
    QTest::newRow("line break") << QStringList{"a\r\nb", "c"} << "\"a\r\nb\",c";
    QTest::newRow("accents stay") << QStringList{"Café"} << "Café";
}

void tst_Csv::record_quotes_only_where_needed()
{
    QFETCH(QStringList, fields);
    QTEST(csv_record(fields), "record");
}

void tst_Csv::round_trip_data()
{
    QTest::addColumn<QList<QStringList>>("records");
    QTest::newRow("header and rows") << QList<QStringList>{{"a", "b"}, {"1", ""}, {"", "2"}};
    QTest::newRow("awkward fields") << QList<QStringList>{{"x,y", "\"q\"", "line\nbreak", "cr\r\nlf"}};
    QTest::newRow("one empty field") << QList<QStringList>{{"only"}, {""}};
}

void tst_Csv::round_trip()
{
    QFETCH(QList<QStringList>, records);
    QString text;
    for (const QStringList& record : records)
        text += csv_record(record) + "\r\n";
    QList<QStringList> expected = records;
    // A record of one empty field is a blank line, which gives no record.
    expected.removeIf([](const QStringList& record) { return record == QStringList{""}; });
    QCOMPARE(parse_csv(text), expected);
}

void tst_Csv::reading_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("records");
    QTest::newRow("LF") << "a,b\n1,2\n" << QList<QStringList>{{"a", "b"}, {"1", "2"}};
    QTest::newRow("CR LF, no final line end") << "a,b\r\n1,2" << QList<QStringList>{{"a", "b"}, {"1", "2"}};
    QTest::newRow("byte-order mark") << QString(QChar(0xFEFF)) + "page_number,x\r\n"
                                     << QList<QStringList>{{"page_number", "x"}};
    QTest::newRow("blank lines") << "a\r\n\r\nb\n" << QList<QStringList>{{"a"}, {"b"}};
    QTest::newRow("trailing empty field") << "a,\r\n" << QList<QStringList>{{"a", ""}};
}

void tst_Csv::reading()
{
    QFETCH(QString, text);
    QTEST(parse_csv(text), "records");
}

TORVEL_TEST_GUILESS_MAIN(tst_Csv)
#include "tst_csv.moc"
