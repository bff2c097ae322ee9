// Objective: every page-size token turns into the CSS page size the renderer understands, a
// malformed or unknown token falls back to A4 with a warning that names it, and the paper list
// finds each sheet by its label.
#include "model/paper_sizes.h"
#include "publishing/pdf_engine.h"
#include "publishing/publisher_settings.h"
#include "support/test_main.h"

#include <QtTest>

// Qt Test runs the private slots in declaration order and calls each test once per row of the slot
// that shares its name plus "_data". The first two pairs feed tokens straight to page_size_to_css,
// one checking the CSS text and the other the warning as well. The paper list test reads the
// shared tables PAPER_SIZES and _PAPER_BY_LABEL, and the last pair checks the step before the CSS,
// where page settings become a token. No state passes between rows, so a row can be added or moved
// freely.
class tst_PageSizes : public QObject {
    Q_OBJECT
private slots:
    void token_to_css_data();
    void token_to_css();
    void fallback_warns_data();
    void fallback_warns();
    void paper_list();
    void publish_page_size_data();
    void publish_page_size();
};

void tst_PageSizes::token_to_css_data()
{
    // Column names and types must match the QFETCH calls in the test, which look them up by name
    // at run time.
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("css");
    // An empty token gives A4 here, although a render given an empty token keeps the document's
    // own page size.
    QTest::newRow("empty") << ""
                           << "A4";
    QTest::newRow("A4") << "A4"
                        << "A4";
    QTest::newRow("A5") << "A5"
                        << "A5";
    QTest::newRow("A3") << "A3"
                        << "A3";
    QTest::newRow("Letter") << "Letter"
                            << "Letter";
    QTest::newRow("Legal") << "Legal"
                           << "Legal";
    // CSS has no Tabloid keyword; its ledger is the same upright 11 x 17 inch sheet.
    QTest::newRow("Tabloid is the CSS Ledger") << "Tabloid"
                                               << "Ledger";
    // This named size is in inches; sizes in millimetres carry the "mm:" prefix.
    QTest::newRow("6x9 inches") << "6x9"
                                << "6in 9in";
    QTest::newRow("whole millimetres get a decimal") << "mm:148x210"
                                                     << "148.0mm 210.0mm";
    QTest::newRow("decimals kept") << "mm:129.0x198.0"
                                   << "129.0mm 198.0mm";
    // 228.65 must come back with both decimals, so rounding to one place would fail here.
    QTest::newRow("fractions kept shortest") << "mm:152.4x228.65"
                                             << "152.4mm 228.65mm";
    QTest::newRow("blanks around numbers") << "mm: 100 x 150 "
                                           << "100.0mm 150.0mm";
    // Shortest-form number formatting would write 0.00001 as 1e-05; the expected text needs plain
    // digits.
    QTest::newRow("tiny written out, not in exponent form") << "mm:0.00001x1"
                                                            << "0.00001mm 1.0mm";
}

void tst_PageSizes::token_to_css()
{
    QFETCH(QString, token);
    QFETCH(QString, css);
    QCOMPARE(page_size_to_css(token), css);
}

void tst_PageSizes::fallback_warns_data()
{
    QTest::addColumn<QString>("token");
    QTest::addColumn<QString>("warning");
    // The warning quotes the whole token, prefix included.
    QTest::newRow("no height") << "mm:148"
                               << "Malformed page size 'mm:148'; using A4";
    QTest::newRow("not numbers") << "mm:axb"
                                 << "Malformed page size 'mm:axb'; using A4";
    QTest::newRow("upper-case cross") << "mm:148X210"
                                      << "Malformed page size 'mm:148X210'; using A4";
    // The text after the prefix splits at the "x" into 0 and 210 and is not read as a hexadecimal
    // number; a side of zero is refused.
    QTest::newRow("zero width") << "mm:0x210"
                                << "Malformed page size 'mm:0x210'; using A4";
    QTest::newRow("negative height") << "mm:148x-210"
                                     << "Malformed page size 'mm:148x-210'; using A4";
    // Number parsers commonly accept "nan", and NaN compares false with everything, so a check for
    // "zero or less" alone would let it through.
    QTest::newRow("not a number") << "mm:nanx210"
                                  << "Malformed page size 'mm:nanx210'; using A4";
    QTest::newRow("infinite") << "mm:infx210"
                              << "Malformed page size 'mm:infx210'; using A4";
    // Without the "mm:" prefix the token counts as a name, so the message says "Unknown" instead
    // of "Malformed".
    QTest::newRow("unknown name") << "B5"
                                  << "Unknown page size 'B5'; using A4";
    QTest::newRow("names are case-sensitive") << "letter"
                                              << "Unknown page size 'letter'; using A4";
}

void tst_PageSizes::fallback_warns()
{
    QFETCH(QString, token);
    QFETCH(QString, warning);
    // The expected message has to be registered before the call; the test fails if this exact text
    // never arrives.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
    QCOMPARE(page_size_to_css(token), "A4");
}

// The paper box offers these sheets in this order; the preview draws them at 96 pixels per inch.
void tst_PageSizes::paper_list()
{
    QStringList labels;
    for (const PaperSize& size : PAPER_SIZES) {
        labels.append(size.label);
        QCOMPARE(_PAPER_BY_LABEL.value(size.label).token, size.token);
    }
    QCOMPARE(labels, (QStringList{"A4", "Letter (US)", "Legal (US)", "A5", "6x9 in (Trade)"}));
    // Equal sizes, with each label found above, rule out extra entries and labels that overwrite
    // one another.
    QCOMPARE(_PAPER_BY_LABEL.size(), PAPER_SIZES.size());
    const PaperSize trade = _PAPER_BY_LABEL.value("6x9 in (Trade)");
    // 6 in x 96 = 576 pixels, and 9 in x 96 = 864.
    QCOMPARE(trade.width_px, 576);
    QCOMPARE(trade.height_px, 864);
    // The sheet in millimetres is the preview page at 96 pixels per inch, to within a pixel.
    for (const PaperSize& size : PAPER_SIZES) {
        // A4 shows why a pixel of slack is needed: 210 / 25.4 * 96 is about 793.7, while the
        // stored width is whole.
        QVERIFY2(qAbs(size.width_mm / 25.4 * 96 - size.width_px) < 1, qPrintable(size.label));
        QVERIFY2(qAbs(size.height_mm / 25.4 * 96 - size.height_px) < 1, qPrintable(size.label));
    }
    // Legal is 14 inches high: 14 x 25.4 = 355.6 mm.
    QCOMPARE(_current_paper("Legal (US)").height_mm, 355.6);
    // A label outside the list yields the A4 sheet, not an empty one.
    QCOMPARE(_current_paper("B5").label, QStringLiteral("A4"));
}

// The token a Publisher document renders with: the chosen paper's, or for the Designed Book the
// master page's size in millimetres.
void tst_PageSizes::publish_page_size_data()
{
    QTest::addColumn<QString>("content_type");
    QTest::addColumn<QString>("paper");
    QTest::addColumn<QString>("master");  // master settings as JSON; empty for none loaded
    QTest::addColumn<QString>("token");
    QTest::newRow("Quick Publish") << "Quick Publish"
                                   << "Letter (US)"
                                   << ""
                                   << "Letter";
    QTest::newRow("Styled Book trade") << "Styled Book"
                                       << "6x9 in (Trade)"
                                       << ""
                                       << "6x9";
    // "Tabloid" is a valid token but not a label in the paper list, so the lookup ends at A4.
    QTest::newRow("unknown paper") << "Screenplay"
                                   << "Tabloid"
                                   << ""
                                   << "A4";
    // The chosen A5 is ignored for this content type even while no master is loaded.
    QTest::newRow("Designed Book before its master") << "Designed Book"
                                                     << "A5"
                                                     << ""
                                                     << "A4";
    QTest::newRow("master page") << "Designed Book"
                                 << "A5"
                                 << R"({"page": {"width_mm": 129, "height_mm": 198.5}})"
                                 << "mm:129.0x198.5";
    // Each missing side takes its A4 measure, 210 or 297, and the result stays a millimetre token.
    QTest::newRow("master page without sizes") << "Designed Book"
                                               << "A5"
                                               << R"({"page": {}})"
                                               << "mm:210.0x297.0";
    // Text is read as a number despite the leading blank, and the absent height becomes 297.
    QTest::newRow("sizes written as text") << "Designed Book"
                                           << "A5"
                                           << R"({"page": {"width_mm": " 152.4"}})"
                                           << "mm:152.4x297.0";
    // A side that is present but unreadable gives the plain A4 token, unlike an absent side, which
    // is filled in.
    QTest::newRow("a size that is no number") << "Designed Book"
                                              << "A5"
                                              << R"({"page": {"height_mm": ""}})"
                                              << "A4";
}

void tst_PageSizes::publish_page_size()
{
    QFETCH(QString, content_type);
    QFETCH(QString, paper);
    QFETCH(QString, master);
    QFETCH(QString, token);
    const PageSetup page =
        PageSetup::from_dict({{"content_type", content_type.toStdString()}, {"paper_size", paper.toStdString()}});
    // Parsing empty text would throw, so an empty column skips the parser. The value is a named
    // local because the call below takes its address; a null pointer stands for no master loaded.
    const ordered_json master_settings = master.isEmpty() ? ordered_json() : ordered_json::parse(master.toStdString());
    QCOMPARE(_publish_page_size(page, master.isEmpty() ? nullptr : &master_settings), token);
}

TORVEL_TEST_GUILESS_MAIN(tst_PageSizes)
#include "tst_page_sizes.moc"
