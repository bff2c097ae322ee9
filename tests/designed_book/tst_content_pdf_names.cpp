// Objective: every content PDF of a designed book is named by one rule, so the renderers and the
// book plan agree: unsafe characters fold to single spaces, empty parts fall back to a name, and
// unnamed acts and chapters are numbered from 1.
#include "designed_book/content_pdf_names.h"
#include "support/test_main.h"

#include <QtTest>

using namespace Qt::StringLiterals;

// Two table-driven checks: one for cleaning a single part of a name, one for the finished file
// names put together from such parts.
class tst_ContentPdfNames : public QObject {
    Q_OBJECT
private slots:
    void safe_part_data();
    void safe_part();
    void names_data();
    void names();
};

void tst_ContentPdfNames::safe_part_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("safe");
    // The accented letter is not turned into a plain e. It, the colon and the blank after it
    // become one space together.
    QTest::newRow("accent and colon") << u"Café: Part 1"_s << u"Caf Part 1"_s;
    QTest::newRow("kept punctuation") << u"Don't stop, ever! (1) [a] & b?"_s << u"Don't stop, ever! (1) [a] & b?"_s;
    QTest::newRow("slashes") << u"Ideas: Part/1"_s << u"Ideas Part 1"_s;
    // Tabs count as blanks, and blanks at either end are trimmed, not folded to one.
    QTest::newRow("tabs and blanks fold") << u"  A\t\tB  "_s << u"A B"_s;
    QTest::newRow("empty") << QString() << u"Untitled"_s;
    // Nothing is left after replacing and trimming, so the fallback applies to the cleaned text
    // and not just to empty input.
    QTest::newRow("nothing safe") << u"***"_s << u"Untitled"_s;
}

void tst_ContentPdfNames::safe_part()
{
    QFETCH(QString, text);
    // QTEST compares with the column of that name in the current row.
    QTEST(_designed_safe_filename_part(text), "safe");
}

void tst_ContentPdfNames::names_data()
{
    // The names are computed while the table is built, so the test slot only compares two strings,
    // and one table can cover four functions with different parameters.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("chapter") << _designed_pdf_filename(u"Novel"_s, u"Rise"_s, 0, u"Dawn"_s, 2, PageSide::Left)
                             << u"Novel - Rise - Dawn - L.pdf"_s;
    // Indexes count from 0 and names from 1: act index 1 gives Act 2, chapter index 4 gives Ch5.
    QTest::newRow("unnamed act and chapter")
        << _designed_pdf_filename(u"Novel"_s, QString(), 1, QString(), 4, PageSide::Right)
        << u"Novel - Act 2 - Ch5 - R.pdf"_s;
    // An empty book name becomes Book here, not the Untitled of a cleaned part.
    QTest::newRow("unnamed book") << _designed_flow_pdf_filename(QString(), PageSide::Left)
                                  << u"Book - FlowBody - L.pdf"_s;
    QTest::newRow("front matter") << _designed_paratext_pdf_filename(u"Novel"_s, MatterPosition::Front, PageSide::Right)
                                  << u"Novel - Paratext-Front - R.pdf"_s;
    QTest::newRow("back matter") << _designed_paratext_pdf_filename(u"Novel"_s, MatterPosition::Back, PageSide::Left)
                                 << u"Novel - Paratext-Back - L.pdf"_s;
    // This row and the next two walk the fallbacks in order: the name wins over the id, the id
    // stands in for an empty name, and OnlyFrames is used when both are empty.
    QTest::newRow("only frames by name") << _designed_only_frames_filename(u"Novel"_s, u"Map: North"_s, u"c1"_s,
                                                                           PageSide::Left)
                                         << u"Novel - Map North - L.pdf"_s;
    QTest::newRow("only frames by id") << _designed_only_frames_filename(u"Novel"_s, QString(), u"c1"_s, PageSide::Left)
                                       << u"Novel - c1 - L.pdf"_s;
    QTest::newRow("only frames unnamed") << _designed_only_frames_filename(u"Novel"_s, QString(), QString(),
                                                                           PageSide::Right)
                                         << u"Novel - OnlyFrames - R.pdf"_s;
}

void tst_ContentPdfNames::names()
{
    QFETCH(QString, name);
    QTEST(name, "expected");
}

TORVEL_TEST_GUILESS_MAIN(tst_ContentPdfNames)
#include "tst_content_pdf_names.moc"
