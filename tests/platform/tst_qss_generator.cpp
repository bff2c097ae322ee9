// Objective: the generated light and dark sheets are complete style sheets that Qt accepts; a
// custom colour replaces its role key by key and reaches the widgets the role names; eight-digit
// colours reach Qt with their alpha; every role of the palette shows in the sheet; text laid on a
// surface stays readable at 4.5:1 whatever colour the surface is given, through the one choice of
// ink that keeps the preferred colour where it reads and takes the better ink where it does not.
#include "platform/qss_generator.h"
#include "support/contrast.h"
#include "support/test_main.h"
#include "support/widget_factory.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QtTest>

// Runs the style sheet generator for the dark and light themes and judges the result by the text
// of the sheet and by the palette a polished widget ends up with. The widget tests share one path:
// generate a sheet with at most one custom colour, install it on the application, polish a widget,
// then read a palette role back. The remaining tests call the colour helpers directly and measure
// their results with the contrast functions. Qt Test runs each function whose name has a _data
// partner once per row that the partner adds. The application-wide sheet is the only state the
// tests share.
class tst_QssGenerator : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void themes_share_roles_and_differ();
    void sheet_accepted_by_qt_data();
    void sheet_accepted_by_qt();
    void custom_color_reaches_widget_data();
    void custom_color_reaches_widget();
    void qss_color_forms_data();
    void qss_color_forms();
    void alpha_reaches_widget_data();
    void alpha_reaches_widget();
    void every_role_shows_in_sheet_data();
    void every_role_shows_in_sheet();
    void unknown_custom_keys_ignored();
    void text_readable_on_overridden_surface_data();
    void text_readable_on_overridden_surface();
    void readable_ink_choice_data();
    void readable_ink_choice();
    void faded_ink_is_the_faintest_that_reads_data();
    void faded_ink_is_the_faintest_that_reads();
};

// Qt Test calls this after each test function and after each data row. The sheet belongs to the
// application, so without the reset a custom colour from one row would still style the widgets of
// the next.
void tst_QssGenerator::cleanup() { qApp->setStyleSheet(QString()); }

void tst_QssGenerator::themes_share_roles_and_differ()
{
    const QMap<QString, QString> dark = base_palette("dark");
    const QMap<QString, QString> light = base_palette("light");
    // QMap returns its keys sorted, so comparing the two lists compares the sets of roles,
    // whatever order they were inserted in.
    QCOMPARE(dark.keys(), light.keys());
    // Two empty palettes would pass the key comparison above; the size check rules that out.
    QVERIFY(dark.size() > 50);
    // A theme name that is not known yields the light palette rather than an empty one.
    QCOMPARE(base_palette("anything else"), light);
    QVERIFY(generate_style_sheet("dark", {}) != generate_style_sheet("light", {}));
}

void tst_QssGenerator::sheet_accepted_by_qt_data()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("dark") << "dark";
    QTest::newRow("light") << "light";
}

// Qt reports a sheet it cannot parse, and properties it does not know, once a widget is polished.
void tst_QssGenerator::sheet_accepted_by_qt()
{
    QFETCH(QString, theme);
    // Has to come before the sheet is installed, because a warning issued earlier would not be
    // counted. The pattern is unanchored, so either phrase fails the row wherever it stands in the
    // message.
    QTest::failOnWarning(QRegularExpression("parse|Unknown property"));
    const QString sheet = generate_style_sheet(theme, {});
    // Compares totals only: it notices a block left open or closed once too often, not braces in
    // the wrong order.
    QVERIFY(sheet.count('{') == sheet.count('}'));
    qApp->setStyleSheet(sheet);
    QWidget window;
    auto* edit = new QLineEdit(&window);
    window.ensurePolished();
    edit->ensurePolished();
    // Shows that the rules took effect and were not merely parsed without a warning: the window's
    // palette must carry the theme's own background.
    QCOMPARE(window.palette().color(QPalette::Window), QColor(base_palette(theme).value("background")));
}

void tst_QssGenerator::custom_color_reaches_widget_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("role");
    QTest::addColumn<QPalette::ColorRole>("palette_role");
    for (const QString theme : {"dark", "light"}) {
        // The theme is part of the row name because both passes of the loop add the same widget
        // and role pairs. A role such as "background>list" is passed on whole, as a single palette
        // key.
        const auto row = [&](const char* widget, const char* role, QPalette::ColorRole palette_role) {
            QTest::addRow("%s %s %s", qPrintable(theme), widget, role) << theme << widget << role << palette_role;
        };
        row("QWidget", "background", QPalette::Window);
        row("QWidget", "foreground", QPalette::WindowText);
        row("QLineEdit", "input.background", QPalette::Base);
        row("QLineEdit", "primary>selection.background", QPalette::Highlight);
        row("read-only QLineEdit", "foreground>input.placeholder", QPalette::Text);
        row("QTextEdit", "background>textarea", QPalette::Base);
        row("QTextEdit", "primary>textarea.selectionBackground", QPalette::Highlight);
        row("QListWidget", "background>list", QPalette::Base);
        row("QListWidget", "primary>list.selectionBackground", QPalette::Highlight);
        row("QTableWidget", "background>table", QPalette::Base);
        row("QTableWidget", "primary>table.selectionBackground", QPalette::Highlight);
        row("QPushButton", "button.background", QPalette::Button);
        row("QMenu", "background>popup", QPalette::Window);
    }
}

void tst_QssGenerator::custom_color_reaches_widget()
{
    QFETCH(QString, theme);
    QFETCH(QString, widget);
    QFETCH(QString, role);
    QFETCH(QPalette::ColorRole, palette_role);
    const QColor custom("#4d2e7a");
    // Guards the final comparison: if the theme already used this colour for the role, the test
    // would pass with the custom value ignored.
    QVERIFY(QColor(base_palette(theme).value(role)) != custom);
    qApp->setStyleSheet(generate_style_sheet(theme, {{role, custom.name()}}));
    const std::unique_ptr<QWidget> subject = make_widget(widget);
    // A widget that is never shown is not polished on its own, and until then its palette lacks
    // the colours from the sheet.
    subject->ensurePolished();
    // Names the Active group outright, since a widget in a window that is not active would
    // otherwise answer for the Inactive group.
    QCOMPARE(subject->palette().color(QPalette::Active, palette_role), custom);
}

void tst_QssGenerator::qss_color_forms_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("six digits") << "#5e7a56"
                                << "#5e7a56";
    // The input puts alpha last, while QColor reads eight digits with alpha first, so the value is
    // spelled out in decimal: 5f, 9a, f4 and 66 become 95, 154, 244 and 102.
    QTest::newRow("eight digits") << "#5f9af466"
                                  << "rgba(95, 154, 244, 102)";
    // Alpha ff is dropped, which leaves the plain six-digit form.
    QTest::newRow("opaque eight digits") << "#457798ff"
                                         << "#457798";
    QTest::newRow("transparent") << "#ffffff00"
                                 << "rgba(255, 255, 255, 0)";
    // Alpha 1 is the one byte that could be mistaken for the fraction 1, which means opaque. It is
    // therefore written as a fraction itself: 1/255 is about 0.004.
    QTest::newRow("alpha of one step") << "#ffffff01"
                                       << "rgba(255, 255, 255, 0.004)";
    QTest::newRow("upper case") << "#0D418516"
                                << "rgba(13, 65, 133, 22)";
    QTest::newRow("colour name") << "white"
                                 << "white";
    // Has the length of an eight-digit colour but no hex digits, so it comes back unchanged, as a
    // colour name does.
    QTest::newRow("not hexadecimal") << "#zzzzzzzz"
                                     << "#zzzzzzzz";
}

void tst_QssGenerator::qss_color_forms()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(qss_color(value), expected);
}

void tst_QssGenerator::alpha_reaches_widget_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("alpha");
    QTest::newRow("0x0c") << "#ffffff0c" << 0x0c;
    QTest::newRow("0x66") << "#e4e7eb66" << 0x66;
    QTest::newRow("0x01") << "#ffffff01" << 1;
    QTest::newRow("0x00") << "#12345600" << 0;
    // One step below opaque, so the alpha has to survive instead of being dropped as it is for ff.
    QTest::newRow("0xfe") << "#123456fe" << 0xfe;
}

// What Qt makes of the written colour: the alpha byte, not a value read as a fraction of 1.
void tst_QssGenerator::alpha_reaches_widget()
{
    QFETCH(QString, value);
    QFETCH(int, alpha);
    qApp->setStyleSheet(generate_style_sheet("dark", {{"list.alternateBackground", value}}));
    QListWidget list;
    list.ensurePolished();
    const QColor colour = list.palette().color(QPalette::Active, QPalette::AlternateBase);
    QCOMPARE(colour.alpha(), alpha);
    // The first seven characters are the hash and the six colour digits. QColor writes its name in
    // lower case, so the rows have to use lower case too. The 0x00 row shows that the colour
    // itself is kept even when fully transparent.
    QCOMPARE(colour.name(QColor::HexRgb), value.left(7));
}

void tst_QssGenerator::every_role_shows_in_sheet_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("role");
    for (const QString theme : {"dark", "light"}) {
        // Rows come from the palette itself, so a newly added role is tested without a change
        // here. keys() returns its own list, which the loop keeps alive after the temporary map is
        // gone.
        for (const QString& role : base_palette(theme).keys())
            QTest::addRow("%s %s", qPrintable(theme), qPrintable(role)) << theme << role;
    }
}

void tst_QssGenerator::every_role_shows_in_sheet()
{
    QFETCH(QString, theme);
    QFETCH(QString, role);
    const QString sentinel = "#0a0b0c";
    const QString sheet = generate_style_sheet(theme, {{role, sentinel}});
    // The sentinel must be absent from the plain sheet; otherwise finding it below would not show
    // that the role put it there.
    QVERIFY(!generate_style_sheet(theme, {}).contains(sentinel));
    QVERIFY2(sheet.contains(sentinel), qPrintable(role + " is not used by any rule"));
}

void tst_QssGenerator::unknown_custom_keys_ignored()
{
    // The key matches no role, and the two sheets must be equal character for character, so a
    // mistyped key leaves no trace in the output.
    QCOMPARE(generate_style_sheet("light", {{"timelinenum", "#0a0b0c"}}), generate_style_sheet("light", {}));
}

void tst_QssGenerator::text_readable_on_overridden_surface_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QString>("surface_role");
    QTest::addColumn<QString>("surface");
    QTest::addColumn<QPalette::ColorRole>("text_role");
    QTest::addColumn<QPalette::ColorRole>("background_role");
    // Only the surface is overridden, never the text, so the generator has to adapt the ink
    // itself. On #f0f0f0, with a luminance of about 0.87, an ink reaches 4.5:1 only at a luminance
    // of about 0.15 or less.
    QTest::newRow("dark theme, light input") << "dark"
                                             << "QLineEdit"
                                             << "input.background"
                                             << "#f0f0f0" << QPalette::Text << QPalette::Base;
    QTest::newRow("light theme, dark input") << "light"
                                             << "QLineEdit"
                                             << "input.background"
                                             << "#202020" << QPalette::Text << QPalette::Base;
    QTest::newRow("dark theme, light text area") << "dark"
                                                 << "QTextEdit"
                                                 << "background>textarea"
                                                 << "#dfe3e4" << QPalette::Text << QPalette::Base;
    QTest::newRow("light theme, dark button") << "light"
                                              << "QPushButton"
                                              << "button.background"
                                              << "#2a2a2a" << QPalette::ButtonText << QPalette::Button;
    QTest::newRow("dark theme, light list") << "dark"
                                            << "QListWidget"
                                            << "background>list"
                                            << "#ffffff" << QPalette::Text << QPalette::Base;
    // Checks the other pair of roles: the text of a selected row against the selection colour, not
    // against the list's background.
    QTest::newRow("light theme, dark selection") << "light"
                                                 << "QListWidget"
                                                 << "primary>list.selectionBackground"
                                                 << "#102030" << QPalette::HighlightedText << QPalette::Highlight;
}

void tst_QssGenerator::text_readable_on_overridden_surface()
{
    QFETCH(QString, theme);
    QFETCH(QString, widget);
    QFETCH(QString, surface_role);
    QFETCH(QString, surface);
    QFETCH(QPalette::ColorRole, text_role);
    QFETCH(QPalette::ColorRole, background_role);
    qApp->setStyleSheet(generate_style_sheet(theme, {{surface_role, surface}}));
    const std::unique_ptr<QWidget> subject = make_widget(widget);
    subject->ensurePolished();
    const QColor text = subject->palette().color(QPalette::Active, text_role);
    const QColor background = subject->palette().color(QPalette::Active, background_role);
    // Confirms that the override arrived. Without this, text that reads on the theme's original
    // surface could pass the contrast check.
    QCOMPARE(background, QColor(surface));
    QVERIFY2(contrast(text, background) >= TEXT_CONTRAST,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), background.name())));
}

void tst_QssGenerator::readable_ink_choice_data()
{
    QTest::addColumn<QColor>("preferred");
    QTest::addColumn<QList<QColor>>("surfaces");
    QTest::addColumn<double>("least");
    QTest::addColumn<QString>("expected");  // "preferred", "dark" or "light"
    // Sits between the two limits used below: on white it reaches about 4.4:1, too little for 4.5
    // but enough for 3.0.
    const QColor grey("#787878");
    QTest::newRow("reads on white") << QColor("#595959") << QList<QColor>{Qt::white} << 4.5 << "preferred";
    QTest::newRow("just short on white") << grey << QList<QColor>{Qt::white} << 4.5 << "dark";
    QTest::newRow("enough for a mark") << grey << QList<QColor>{Qt::white} << 3.0 << "preferred";
    QTest::newRow("light text on peach") << QColor("#d0d6d8") << QList<QColor>{QColor("#fbe8cf")} << 4.5 << "dark";
    // The preferred green reaches only about 1.4:1 here, and even pure black would stop at about
    // 2.5:1, so a light ink is the only way to 3.0.
    QTest::newRow("dark text on dark") << QColor("#376c3f") << QList<QColor>{QColor("#424f5b")} << 3.0 << "light";
    // The grey has about 6.7:1 on white but only about 4.3:1 on the green, and one failing surface
    // is enough to replace it.
    QTest::newRow("must read on every surface")
        << QColor("#5c5c5c") << QList<QColor>{Qt::white, QColor("#bed6b4")} << 4.5 << "dark";
    // An opaque #222222 would read easily on white. At alpha 0x40 it is about a quarter ink, which
    // gives a light grey near #c8c8c8 with about 1.7:1, so it is replaced.
    QTest::newRow("translucent, judged as laid over")
        << QColor::fromRgb(0x22, 0x22, 0x22, 0x40) << QList<QColor>{Qt::white} << 4.5 << "dark";
    // With no surface there is nothing to fail against, so the preferred colour is kept.
    QTest::newRow("no surface") << grey << QList<QColor>{} << 4.5 << "preferred";
}

// The kept colour reads on every surface; a replacing ink is a near-black or a near-white that
// reads better than the other on all of them.
void tst_QssGenerator::readable_ink_choice()
{
    QFETCH(QColor, preferred);
    QFETCH(QList<QColor>, surfaces);
    QFETCH(double, least);
    QFETCH(QString, expected);
    const QColor ink = readable_ink(preferred, surfaces, least);
    if (expected == "preferred") {
        QCOMPARE(ink, preferred);
        return;
    }
    QVERIFY(ink != preferred);
    // Each line compares two truth values, so both inks are covered: for "dark" the first pair is
    // true and the second false. An ink of middling luminance, say 0.4, fails whichever was
    // expected.
    QCOMPARE(luminance(ink) < 0.05, expected == "dark");
    QCOMPARE(luminance(ink) > 0.85, expected == "light");
    for (const QColor& surface : surfaces)
        QVERIFY2(contrast(ink, surface) >= least, qPrintable(ink.name() + " on " + surface.name()));
}

void tst_QssGenerator::faded_ink_is_the_faintest_that_reads_data()
{
    QTest::addColumn<QColor>("ink");
    QTest::addColumn<QColor>("base");
    QTest::newRow("grey on white") << QColor("#505050") << QColor(Qt::white);
    QTest::newRow("light on slate") << QColor("#d0d6d8") << QColor("#424f5b");
    QTest::newRow("near-black on grey page") << QColor("#1f2326") << QColor("#dfe3e4");
    QTest::newRow("translucent light on dark") << QColor::fromRgb(0xe4, 0xe7, 0xeb, 0xbf) << QColor("#282b2d");
    // About 2.8:1 on white, already below the limit, so this row takes the early return in the
    // test.
    QTest::newRow("already too faint") << QColor("#9a9a9a") << QColor(Qt::white);
}

// Objective: the faded ink still reads at 4.5:1, but only just: one shade fainter would not; an
// ink that reads no better than that stays as it is.
void tst_QssGenerator::faded_ink_is_the_faintest_that_reads()
{
    QFETCH(QColor, ink);
    QFETCH(QColor, base);
    const QColor faded = faded_ink(ink, base);
    // The result is opaque even for a translucent ink, so it can be measured against the base
    // directly, while the original ink has to be laid over the base first.
    QCOMPARE(faded.alpha(), 255);
    const double before = contrast(over(ink, base), base);
    const double after = contrast(faded, base);
    if (before <= TEXT_CONTRAST) {
        // Compares names because they round to eight bits a channel, while QColor stores sixteen
        // and could differ in digits that never show.
        QCOMPARE(faded.name(), over(ink, base).name());
        return;
    }
    QVERIFY2(after >= TEXT_CONTRAST, qPrintable(QStringLiteral("%1: %2").arg(faded.name()).arg(after)));
    // The margin bounds how much further the ink could have faded. On white, #767676 (about 4.54)
    // and #757575 (about 4.61) fit, #747474 (about 4.68) is too strong, and #777777 (about 4.48)
    // already fails the line above.
    QVERIFY2(after < TEXT_CONTRAST + 0.15, qPrintable(QStringLiteral("%1: %2").arg(faded.name()).arg(after)));
    QVERIFY(after < before);
}

// The class is defined in this source file, so the moc output for its Q_OBJECT has to be included
// after it.
TORVEL_TEST_MAIN(tst_QssGenerator)
#include "tst_qss_generator.moc"
