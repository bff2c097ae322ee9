// Objective: the Designed Book's summary shows what the saved design gives in the page's own unit,
// reads the chosen settings as sentences, draws the drop-cap sample at its scale from the letters
// drawn at build time in the chosen colour, and without instructions shows the steps to get them.
#include "designed_book/designed_book_settings_form.h"
#include "designed_book/designed_book_summary.h"
#include "designed_book/designed_project.h"
#include "designed_book/drop_caps.h"
#include "designed_book/master_settings.h"
#include "support/staged_program.h"
#include "support/test_main.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Renders the summary to HTML without a window and looks for exact phrases in it. The instructions
// come from the sample project with its first designer item swapped for a page that carries the
// given keys; an empty object leaves that page as the fixture makes it. Most tests pair one input
// with one expected text in a data row. The drop-cap tests go further and decode the picture
// embedded in the HTML to check its colour, which needs the staged program folder to be set up
// first.
ordered_json instructions_with(const ordered_json& page_keys)
{
    ordered_json data = designed_project::project();
    data["designer"]["items"][0] = designed_project::page("Body", "Main Content", page_keys);
    return build_instructions(data);
}

}  // namespace

class tst_DesignedBookSummary : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lengths_in_the_page_unit_data();
    void lengths_in_the_page_unit();
    void inch_page_geometry();
    void settings_as_sentences_data();
    void settings_as_sentences();
    void drop_cap_sample_size_data();
    void drop_cap_sample_size();
    void drop_cap_letters_are_recoloured();
    void recolours_fills_and_strokes_data();
    void recolours_fills_and_strokes();
    void without_instructions_shows_the_steps();
    void interface_font_family_data();
    void interface_font_family();
    void step_weights_fill_the_bar();
};

// The length is a QVariant so that a row can also hold no number at all.
void tst_DesignedBookSummary::lengths_in_the_page_unit_data()
{
    QTest::addColumn<QVariant>("mm");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("shown");
    // 12.7 mm / 25.4 = 0.5 inch, shown with two decimals.
    QTest::newRow("inches") << QVariant(12.7) << "in"
                            << "0.50 in";
    QTest::newRow("inches spelt out") << QVariant(12.7) << "Inches"
                                      << "0.50 in";
    QTest::newRow("inch mark") << QVariant(25.4) << "\""
                               << "1.00 in";
    // One inch is 72 points, shown with one decimal; the same 25.4 mm makes 96 pixels, shown with
    // none.
    QTest::newRow("points") << QVariant(25.4) << "pt"
                            << "72.0 pt";
    QTest::newRow("pixels") << QVariant(25.4) << "px"
                            << "96 px";
    QTest::newRow("millimetres") << QVariant(12.7) << "mm"
                                 << "12.7 mm";
    // An empty unit falls back to millimetres.
    QTest::newRow("no unit") << QVariant(148.0) << ""
                             << "148.0 mm";
    // The invalid variant is passed on as JSON null, which must give a dash and not a length of
    // zero.
    QTest::newRow("not a number") << QVariant() << "in"
                                  << "—";
}

void tst_DesignedBookSummary::lengths_in_the_page_unit()
{
    QFETCH(QVariant, mm);
    QFETCH(QString, unit);
    QFETCH(QString, shown);
    QCOMPARE(summary_length(mm.isValid() ? ordered_json(mm.toDouble()) : ordered_json(), unit), shown);
}

void tst_DesignedBookSummary::inch_page_geometry()
{
    // The right margin alone differs, so the expected text also proves that it is printed last,
    // after top, bottom and left.
    const ordered_json master =
        instructions_with({{"unit", "in"},
                           {"logical_width", 6},
                           {"logical_height", 9},
                           {"logical_margins", {{"top", 0.5}, {"bottom", 0.5}, {"left", 0.5}, {"right", 0.75}}}});
    const QString html = _build_designed_book_summary_html(master, ordered_json::object(), "sans-serif");
    // The page is given in inches while summary_length takes millimetres, so 6 has to come back as
    // 6.00 without a rounding trace.
    QVERIFY(html.contains("6.00 in × 9.00 in"));
    QVERIFY(html.contains("0.50 in / 0.50 in / 0.50 in / 0.75 in"));
    // From here on the expected texts come from the sample project's book, content, frames and
    // layouts, not from the page keys above.
    QVERIFY(html.contains("Book b1"));
    QVERIFY(html.contains("Content type: <b>Book</b> · using master content item <b>Content c-master</b>"));
    QVERIFY(html.contains("Scene Start (1)"));
    QVERIFY(html.contains("Map — 2.00 in × 1.00 in, Alternate, ignore-blanks"));
    QVERIFY(html.contains("Layout F</b> — 1 frame"));
}

void tst_DesignedBookSummary::settings_as_sentences_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QString>("sentence");
    // An offset of 1 needs the singular "page" in both places; the row for 3 checks the plural.
    QTest::newRow("offset 1") << QByteArray(R"({"Page Count Offset": 1})")
                              << "+1 · numbering starts 1 page later (skip the first 1 page)";
    QTest::newRow("offset 3") << QByteArray(R"({"Page Count Offset": 3})")
                              << "+3 · numbering starts 3 pages later (skip the first 3 pages)";
    QTest::newRow("offset -2") << QByteArray(R"({"Page Count Offset": -2})") << "-2 · numbering starts 2 pages earlier";
    // With no key at all the offset reads as 0.
    QTest::newRow("no offset") << QByteArray("{}") << "0 · numbering starts exactly where the count begins";
    QTest::newRow("breaks off") << QByteArray(R"({"Chapter Breaks": false})")
                                << "Off · chapters flow continuously into each other";
    QTest::newRow("recto") << QByteArray(R"({"Chapter Force Side": "Recto"})")
                           << "Recto · every chapter begins on a right-hand page (blanks inserted as needed)";
    // "BOOK" is matched whatever its case and shown as "Book".
    QTest::newRow("book count") << QByteArray(R"({"Page Count": "BOOK"})")
                                << "Book · every page in the PDF is numbered, including front matter";
    // The percentage is ten times the scale: 1.5 gives 15% of the content width.
    QTest::newRow("drop caps") << QByteArray(R"({"Drop Caps Enabled": true, "Drop Caps Design": "Sans",
                                                "Drop Caps Scale": 1.5, "Drop Caps Color": "#aa0000"})")
                               << "On · Sans · scale 1.5 (15% of content width) · color #aa0000";
    QTest::newRow("black page") << QByteArray(R"({"Page Color": "black"})") << "black · black background";
    QTest::newRow("white page") << QByteArray(R"({"Page Color": "#ffffff"})") << "#ffffff · paper-white background";
}

void tst_DesignedBookSummary::settings_as_sentences()
{
    QFETCH(QByteArray, settings);
    QFETCH(QString, sentence);
    // Each row names only the settings it is about, so the rest of the summary is built from
    // defaults.
    const QString html = _build_designed_book_summary_html(instructions_with(ordered_json::object()),
                                                           ordered_json::parse(settings.toStdString()), "sans-serif");
    // The phrase is escaped as the HTML is, so one containing an ampersand or angle bracket could
    // still be found. The failure message shows it unescaped.
    QVERIFY2(html.contains(sentence.toHtmlEscaped()), qPrintable(sentence));
}

// The sample is 42 pixels per unit of scale: 3.0 gives 126 and 0.5 gives 21. A scale of 6.0 is
// held at 5, hence 210 and not 252, and text that is no number counts as 1.5, hence 63.
void tst_DesignedBookSummary::drop_cap_sample_size_data()
{
    QTest::addColumn<QVariant>("scale");
    QTest::addColumn<int>("pixels");
    QTest::newRow("3.0") << QVariant(3.0) << 126;
    QTest::newRow("0.5") << QVariant(0.5) << 21;
    QTest::newRow("above the largest") << QVariant(6.0) << 210;
    QTest::newRow("not a number") << QVariant("big") << 63;
}

void tst_DesignedBookSummary::drop_cap_sample_size()
{
    QFETCH(QVariant, scale);
    QFETCH(int, pixels);
    ordered_json settings{{"Drop Caps Enabled", true}, {"Drop Caps Design", "Serif"}, {"Drop Caps Color", "#336699"}};
    // Only a double goes in as a JSON number; "big" goes in as a JSON string, as a damaged record
    // might hold it.
    settings["Drop Caps Scale"] =
        scale.typeId() == QMetaType::Double ? ordered_json(scale.toDouble()) : ordered_json(scale.toString());
    const QString html =
        _build_designed_book_summary_html(instructions_with(ordered_json::object()), settings, "serif");
    QVERIFY(html.contains("Drop caps preview"));
    // The sample shows these four letters, and each must match what the letter builder returns for
    // the same design, size and colour.
    for (const QChar letter : QStringLiteral("ABYZ"))
        QVERIFY(html.contains(_build_drop_cap_svg_html(letter, "Serif", pixels, "#336699")));
    // Checks the size on its own, since the comparison above would also hold if the builder
    // ignored it. QString::arg fills both places marked %1 with the one number.
    QVERIFY(html.contains(QStringLiteral("width='%1' height='%1'").arg(pixels)));
}

void tst_DesignedBookSummary::drop_cap_letters_are_recoloured()
{
    // A design in the table without a letter picture would fail here by its slug. The lower-case
    // letter must find its picture too.
    for (const DropCapDesign& design : DROP_CAP_DESIGN_TO_SLUG)
        QVERIFY2(!drop_cap_picture_path(design.slug, 'q').isEmpty(), qPrintable(design.slug));
    const QString html = _build_drop_cap_svg_html('g', "Geometric", 80, "#123456");
    // The plus sign is escaped because it is a regular expression operator. The group captures the
    // base64 text up to the closing quote.
    const QRegularExpression image("src='data:image/svg\\+xml;base64,([^']+)' width='80' height='80'");
    const QRegularExpressionMatch match = image.match(html);
    QVERIFY2(match.hasMatch(), qPrintable(html));
    const QString svg = QString::fromUtf8(QByteArray::fromBase64(match.captured(1).toLatin1()));
    QVERIFY(svg.startsWith("<svg"));
    QVERIFY(svg.contains("fill=\"#123456\""));
    // Finding the new colour is not enough, since a second shape could have kept its black.
    QVERIFY(!svg.contains("#000000"));

    // An unknown design has no picture, so the letter is set as text instead: upper-cased, and at
    // 34pt for 40 pixels, a factor of 0.85.
    const QString fallback = _build_drop_cap_svg_html('a', "No Such Design", 40, "#123456");
    QVERIFY(!fallback.contains("<img"));
    QVERIFY(fallback.contains("font-size:34pt"));
    QVERIFY(fallback.contains(">A</span>"));
}

void tst_DesignedBookSummary::recolours_fills_and_strokes_data()
{
    QTest::addColumn<QString>("svg");
    QTest::addColumn<QString>("recoloured");
    // Attribute values are replaced whether they are short hex or colour names, and the kind of
    // quote around them is kept.
    QTest::newRow("attributes") << R"(<path fill="#000" stroke='red'/>)"
                                << R"(<path fill="#c0ffee" stroke='#c0ffee'/>)";
    // "none" has to stay, or an outline would turn into a filled shape.
    QTest::newRow("none stays") << R"(<path fill="none" stroke="#111111"/>)"
                                << R"(<path fill="none" stroke="#c0ffee"/>)";
    // Hex colours of three and of six digits are replaced inside a style, while fill-opacity is
    // left alone although its name begins with "fill".
    QTest::newRow("style values") << R"(<path style="fill:#abc;stroke:#123456;fill-opacity:1"/>)"
                                  << R"(<path style="fill:#c0ffee;stroke:#c0ffee;fill-opacity:1"/>)";
    // Within a style only hex values are replaced, so "red" stays here although the same word is
    // replaced as an attribute.
    QTest::newRow("named style colour stays") << R"(<path style="fill:red"/>)"
                                              << R"(<path style="fill:red"/>)";
}

void tst_DesignedBookSummary::recolours_fills_and_strokes()
{
    QFETCH(QString, svg);
    QFETCH(QString, recoloured);
    QCOMPARE(recolour_drop_cap_svg(svg, "#c0ffee"), recoloured);
}

void tst_DesignedBookSummary::without_instructions_shows_the_steps()
{
    const QString html = _build_designed_book_summary_html(ordered_json::object(), ordered_json::object(), "serif");
    QVERIFY(html.contains("Designed Book Publishing"));
    QVERIFY(html.contains("Switch to <b>Designed Book</b> mode here."));
    QVERIFY(!html.contains("Master page geometry"));
}

void tst_DesignedBookSummary::interface_font_family_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("css");
    // With no family the result is the bare generic name, without an empty pair of quotes before
    // it.
    QTest::newRow("none") << ""
                          << "sans-serif";
    QTest::newRow("serif") << "EB Garamond"
                           << "'EB Garamond', serif";
    QTest::newRow("sans") << "Fira Sans"
                          << "'Fira Sans', sans-serif";
    // The name holds both words, and "Sans" has to win over "Serif".
    QTest::newRow("sans serif") << "Noto Sans Serif"
                                << "'Noto Sans Serif', sans-serif";
}

void tst_DesignedBookSummary::interface_font_family()
{
    QFETCH(QString, family);
    QFETCH(QString, css);
    QCOMPARE(_designed_book_ui_font_family(family), css);
}

void tst_DesignedBookSummary::step_weights_fill_the_bar()
{
    int total = 0;
    for (const StepWeight& step : STEP_WEIGHTS)
        total += step.weight;
    // Whoever raises one weight or adds a step has to take the same amount from the others.
    QCOMPARE(total, 100);
    // Pins the third entry, so the order of the table counts as well as its sum.
    QCOMPARE(QString(STEP_WEIGHTS[2].step), QString("publish_pdfs"));
}

// The shipped styles and the drop-cap letters drawn at build time.
void tst_DesignedBookSummary::initTestCase() { use_staged_program_folder(); }

TORVEL_TEST_GUILESS_MAIN(tst_DesignedBookSummary)
#include "tst_designed_book_summary.moc"
