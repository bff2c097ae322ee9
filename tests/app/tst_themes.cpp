// Objective: the application style sheet is composed in its fixed order for both themes and Qt
// accepts it; the program's custom colours all reach the generated sheet and leave text readable;
// the interface font roles fall back along their chains when files are missing and land on the
// shipped families when present; switching the theme restyles open widgets, the main window's
// tool palette included; a card keeps its colour theme and the status choice's list its status
// colours under both themes; combo box popups get the white frame; the compact card filter's
// lists fit its row and its 38-pixel colour list still shows the chosen colour; every label of the window's
// chrome reads at 4.5:1 or better on what it is drawn over and every icon at 3:1, under both themes,
// and so does text drawn weaker than the rest, placeholders included.
#include "app/interface_fonts.h"
#include "app/themes.h"
#include "app/tool_palette.h"
#include "widgets/tinted_tool_button.h"
#include "model/asset_folders.h"
#include "outline/outliner_model.h"
#include "planning/filter_widget.h"
#include "outline/outliner_tree_view.h"
#include "platform/qss_generator.h"
#include "support/core_keys.h"
#include "support/contrast.h"
#include "support/planner_fixture.h"
#include "support/staged_program.h"
#include "support/temp_program.h"
#include "support/test_main.h"
#include "support/widget_factory.h"
#include "support/window_fixture.h"
#include "writer/scene_editor.h"
#include "writer/scene_status.h"
#include "writer/writer_controller.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QFontDatabase>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QtTest>

// Qt Test runs the private slots in the order they are declared here, and a slot named like a test
// plus "_data" supplies its rows. The order matters because registered fonts and the application
// font belong to the whole process: one test's change is still there for the next unless something
// puts it back. Only the application style sheet is reset between rows.
class tst_Themes : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test calls this by its name after each data row, also after one that failed.
    void cleanup();
    void sheet_composed_in_order_data();
    void sheet_composed_in_order();
    void program_sheets_accepted_by_qt_data();
    void program_sheets_accepted_by_qt();
    void combo_size_rule_bounds_data();
    void combo_size_rule_bounds();
    void font_rules_name_the_chain();
    void every_custom_color_reaches_sheet_data();
    void every_custom_color_reaches_sheet();
    void text_readable_in_both_themes_data();
    void text_readable_in_both_themes();
    void muted_text_reads_data();
    void muted_text_reads();
    void placeholders_read_data();
    void placeholders_read();
    // The missing-files case runs before the shipped fonts resolve the roles for the rest of the run.
    void missing_serif_files_fall_back();
    void unknown_role_is_serif();
    void shipped_fonts_resolve_roles();
    void ui_font_reaches_popups();
    void theme_switch_restyles_open_widgets();
    void theme_switch_restyles_the_main_window();
    void card_colours_hold_under_both_themes_data();
    void card_colours_hold_under_both_themes();
    void status_colours_hold_in_the_popup_data();
    void status_colours_hold_in_the_popup();
    void popup_frames_turn_white_data();
    void popup_frames_turn_white();
    void tool_palette_icons_read_in_every_state_data();
    void tool_palette_icons_read_in_every_state();
    void window_chrome_reads_data();
    void window_chrome_reads();
    void compact_filter_lists_show_their_choice_data();
    void compact_filter_lists_show_their_choice();
};

namespace {

// Fills the single "theme" column for the tests that need nothing else. The capitalised names are
// the values of the theme setting; the colour generator's own keys are lower case, so the two
// spellings are not interchangeable.
void add_theme_rows()
{
    QTest::addColumn<QString>("theme");
    QTest::newRow("Light") << "Light";
    QTest::newRow("Dark") << "Dark";
}

// Written exactly as the log messages print the chain, with a comma and a space between names. A
// change to the serif fallbacks has to be made here and in the list that
// missing_serif_files_fall_back() compares.
const QString SERIF_FALLBACKS = "Georgia, Cambria, DejaVu Serif, Liberation Serif, Times New Roman, serif";

// Every "#rrggbb" colour in the declarations of `property` of the rules in `sheet` whose
// selector matches `selector` whole.
QStringList colours_of(const QString& sheet, const QString& selector, const QString& property)
{
    // Matches are added in sheet order and repeats are kept, so a caller that checks the size
    // counts occurrences, not distinct colours.
    QStringList colours;
    // Group 1 is everything since the previous brace and group 2 the text up to the next closing
    // brace. A sheet comment standing before a rule therefore becomes part of its selector, and
    // such a rule no longer matches a plain selector.
    static const QRegularExpression rule(R"(([^{}]*)\{([^}]*)\})");
    // Anchoring makes "QToolBar" match that rule alone and not "QToolBar QToolButton". A caller
    // that wants the longer selectors has to end its pattern in ".*", and the dot does not cross a
    // line break.
    const QRegularExpression wanted(QRegularExpression::anchoredPattern(selector));
    for (const QRegularExpressionMatch& match : rule.globalMatch(sheet)) {
        if (!wanted.match(match.captured(1).trimmed()).hasMatch())
            continue;
        // The name is the part before the first colon and must be equal, so "background" does not
        // pick up "background-color". Later colons do no harm: "background: qlineargradient(x1:0,
        // stop:0 #112233, stop:1 #445566)" is still named "background" and yields both stops.
        for (const QString& declaration : match.captured(2).split(';')) {
            if (declaration.section(':', 0, 0).trimmed() != property)
                continue;
            // The word boundary rejects eight-digit colours: in "#80112233" a further digit
            // follows the sixth, so nothing is taken rather than a wrong six-digit piece.
            static const QRegularExpression hex("#[0-9a-fA-F]{6}\\b");
            for (const QRegularExpressionMatch& colour : hex.globalMatch(declaration))
                colours.append(colour.captured());
        }
    }
    return colours;
}

}  // namespace

void tst_Themes::initTestCase() { configure_test_core_keys(); }

// A sheet left on the application would style the widgets of the next row as well. The application
// font is not touched here, so a test that needs the old one back has to restore it itself.
void tst_Themes::cleanup() { qApp->setStyleSheet(QString()); }

void tst_Themes::sheet_composed_in_order_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QString>("generator_theme");
    QTest::addColumn<QString>("additional");
    QTest::newRow("Dark") << "Dark"
                          << "dark" << ADDITIONAL_DARK_QSS;
    QTest::newRow("Light") << "Light"
                           << "light" << ADDITIONAL_QSS;
    // The setting is compared with its case: only "Dark" selects the dark sheet, although the
    // generator's key for the same theme is "dark". Other values, the empty one included, give the
    // light sheet.
    QTest::newRow("lower-case dark is light") << "dark"
                                              << "light" << ADDITIONAL_QSS;
    QTest::newRow("missing") << ""
                             << "light" << ADDITIONAL_QSS;
}

void tst_Themes::sheet_composed_in_order()
{
    QFETCH(QString, setting);
    QFETCH(QString, generator_theme);
    QFETCH(QString, additional);
    // The expected sheet is put together from the same public pieces, so this test pins their
    // order and the single line break after the generated part, not their contents. Size 12 lies
    // in the range for which size rules exist; with a size outside it the last piece would be
    // empty.
    const QString generated = generate_style_sheet(generator_theme, CUSTOM_COLORS.value(generator_theme));
    const QString sheet = application_style_sheet(setting, "serif", 12);
    QCOMPARE(sheet, generated + '\n' + additional + ui_font_qss_snippet("serif") + forced_combobox_qss()
                        + forced_menu_qss() + _ui_font_size_combo_qss(12));

    // The pieces in their places, the size rule last so combo boxes follow the user's size.
    const qsizetype additional_at = sheet.indexOf(additional, generated.size());
    // The markers are searched from the start of the sheet, so the comparison below also fails
    // when a marker turns up too early. A missing one gives -1, which breaks the rising order.
    const qsizetype fonts_at = sheet.indexOf("* { font-family: \"");
    const qsizetype combo_at = sheet.indexOf("QComboBox { font-family: ");
    const qsizetype menu_at = sheet.indexOf("QMenu::item:selected, QMenu::item:hover { color: #ffffff; }");
    const qsizetype size_at = sheet.indexOf("QComboBox, QFontComboBox { font-size: 12pt; }");
    // The search began at the end of the generated part, so text there that resembles the
    // additional sheet cannot count. One more than its size is the line break: with 5000 generated
    // characters the additional sheet starts at 5001.
    QCOMPARE(additional_at, generated.size() + 1);
    QVERIFY(additional_at < fonts_at && fonts_at < combo_at && combo_at < menu_at && menu_at < size_at);
    QVERIFY(sheet.trimmed().endsWith("QComboBox QAbstractItemView::item { font-size: 12pt; }"));
    // Size 30 is above the upper bound of the size rules, so the sheet is composed without them
    // instead of with a clamped size.
    QVERIFY(!application_style_sheet(setting, "serif", 30).contains("font-size: 30pt"));
}

void tst_Themes::program_sheets_accepted_by_qt_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::newRow("application, Dark") << application_style_sheet("Dark", "sans", 10);
    QTest::newRow("application, Light") << application_style_sheet("Light", "serif", 14);
    QTest::newRow("tool palette, light") << TOOLBAR_LIGHT_QSS;
    QTest::newRow("tool palette, dark") << TOOLBAR_DARK_QSS;
}

// Qt reports a sheet it cannot parse, and properties it does not know, when a widget is polished.
void tst_Themes::program_sheets_accepted_by_qt()
{
    QFETCH(QString, sheet);
    // This has to stand before the sheet is set, because a message that has already been printed
    // is not caught afterwards. It holds for the current test function only.
    QTest::failOnWarning(QRegularExpression("parse|Unknown property"));
    // The sheet goes on a tool bar with a button inside, so that rules for the bar itself and
    // rules for its descendants both meet a widget they can apply to.
    QToolBar toolbar;
    toolbar.setStyleSheet(sheet);
    auto* button = new QPushButton("OK", &toolbar);
    toolbar.addWidget(button);
    toolbar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&toolbar));
    // Polishing is where the sheet's rules are worked out for the button. Asking for it here makes
    // its warnings arrive while the test is still listening.
    button->ensurePolished();
}

void tst_Themes::combo_size_rule_bounds_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("has_rules");
    // The accepted range is 8 to 18 with both ends included; 7 and 19 are the first values outside
    // it. QFont::pointSize() returns -1 for a font sized in pixels, so that value gets no rules
    // either.
    QTest::newRow("7") << 7 << false;
    QTest::newRow("8") << 8 << true;
    QTest::newRow("13") << 13 << true;
    QTest::newRow("18") << 18 << true;
    QTest::newRow("19") << 19 << false;
    QTest::newRow("-1") << -1 << false;
}

void tst_Themes::combo_size_rule_bounds()
{
    QFETCH(int, size);
    QFETCH(bool, has_rules);
    const QString rules = _ui_font_size_combo_qss(size);
    if (!has_rules) {
        QVERIFY(rules.isEmpty());
        return;
    }
    const QString points = QStringLiteral("font-size: %1pt; }").arg(size);
    // The closing brace is part of the searched text, so a hit means the size is the last
    // declaration of its rule. For 13 that is "font-size: 13pt; }" three times: the box, its list,
    // and the list's items.
    QCOMPARE(rules.count(points), 3);
    QVERIFY(rules.contains("QComboBox, QFontComboBox { " + points));
    QVERIFY(rules.contains("QComboBox QAbstractItemView { " + points));
    QVERIFY(rules.contains("QComboBox QAbstractItemView::item { " + points));
    QVERIFY(rules.indexOf("/*") < rules.indexOf("QComboBox"));
}

void tst_Themes::font_rules_name_the_chain()
{
    // The join puts quotes and commas between the names and the outer quotes close the ends: Lora2
    // and Georgia become "Lora2", "Georgia". Both sides of the comparisons ask
    // families_for_role(), so they hold whether or not fonts have been registered yet.
    const QString chain = '"' + families_for_role("serif").join("\", \"") + '"';
    const QString snippet = ui_font_qss_snippet("serif");
    QVERIFY(snippet.startsWith('\n') && snippet.endsWith('\n'));
    const QStringList lines = snippet.trimmed().split('\n');
    // One rule per line, in this order. Popups and item views are named besides "*", so a selector
    // added to the snippet needs its entry here at the same place.
    const QStringList selectors{"*",       "QComboBox QAbstractItemView", "QAbstractItemView", "QMenu", "QMenu::item",
                                "QToolTip"};
    QCOMPARE(lines.size(), selectors.size());
    for (int i = 0; i < lines.size(); ++i)
        QCOMPARE(lines[i], selectors[i] + " { font-family: " + chain + "; }");

    const QString combo = forced_combobox_qss();
    // Called without a role, the combo box rules use the sans chain; the last check of this test
    // passes "serif" to show that the role is honoured.
    QVERIFY(combo.contains("QComboBox { font-family: \"" + families_for_role("sans").join("\", \"") + "\";"));
    QVERIFY(combo.contains("image: url(\"" + resolve_asset("down.svg") + "\")"));
    QVERIFY(forced_combobox_qss("serif").contains("font-family: " + chain + ";"));
}

void tst_Themes::every_custom_color_reaches_sheet_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("key");
    // These checks run once, before any row exists. They keep the two themes on the same set of
    // keys, so a colour added to one needs a partner in the other and a new count below.
    QCOMPARE(CUSTOM_COLORS.keys(), QStringList({"dark", "light"}));
    QCOMPARE(CUSTOM_COLORS.value("dark").keys(), CUSTOM_COLORS.value("light").keys());
    QCOMPARE(CUSTOM_COLORS.value("dark").size(), 60);
    for (const QString theme : {"dark", "light"}) {
        // Two themes of 60 keys give 120 rows, and a colour that the sheet ignores is named by its
        // own row.
        for (const QString& key : CUSTOM_COLORS.value(theme).keys())
            QTest::addRow("%s %s", qPrintable(theme), qPrintable(key)) << theme << key;
    }
}

void tst_Themes::every_custom_color_reaches_sheet()
{
    QFETCH(QString, theme);
    QFETCH(QString, key);
    // A copy of the theme's table, so the replaced colour does not reach other rows.
    QMap<QString, QString> colours = CUSTOM_COLORS.value(theme);
    const QString before = generate_style_sheet(theme, colours);
    // Replaces one value and leaves the other 59 as they are. The two checks differ: unequal
    // sheets prove that the key is used at all, and finding the probe colour proves that its value
    // is written out unaltered.
    colours.insert(key, "#0a0b0c");
    const QString after = generate_style_sheet(theme, colours);
    QVERIFY2(before != after, qPrintable(key + " changes nothing"));
    QVERIFY(after.contains("#0a0b0c"));
}

void tst_Themes::text_readable_in_both_themes_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QPalette::ColorRole>("text_role");
    QTest::addColumn<QPalette::ColorRole>("background_role");
    for (const QString theme : {"Dark", "Light"}) {
        // The role number belongs in the row name because a widget can appear twice. The line edit
        // is tested once with Text (6) and once with HighlightedText (13), giving "Dark QLineEdit
        // 6" and "Dark QLineEdit 13".
        const auto row = [&](const char* widget, QPalette::ColorRole text, QPalette::ColorRole background) {
            QTest::addRow("%s %s %d", qPrintable(theme), widget, int(text)) << theme << widget << text << background;
        };
        row("QWidget", QPalette::WindowText, QPalette::Window);
        row("QLineEdit", QPalette::Text, QPalette::Base);
        row("QLineEdit", QPalette::HighlightedText, QPalette::Highlight);
        row("QTextEdit", QPalette::Text, QPalette::Base);
        row("QListWidget", QPalette::Text, QPalette::Base);
        row("QListWidget", QPalette::HighlightedText, QPalette::Highlight);
        row("QTableWidget", QPalette::Text, QPalette::Base);
        row("QPushButton", QPalette::ButtonText, QPalette::Button);
        row("QMenu", QPalette::WindowText, QPalette::Window);
        row("QComboBox", QPalette::ButtonText, QPalette::Button);
    }
}

// Translucent colours are judged as drawn: over the widget's window colour.
void tst_Themes::text_readable_in_both_themes()
{
    QFETCH(QString, theme);
    QFETCH(QString, widget);
    QFETCH(QPalette::ColorRole, text_role);
    QFETCH(QPalette::ColorRole, background_role);
    qApp->setStyleSheet(application_style_sheet(theme, "sans", 10));
    const std::unique_ptr<QWidget> subject = make_widget(widget);
    // The sheet's colours enter a widget's palette when it is polished. Without this call the
    // palette read next could still be the one from before the sheet.
    subject->ensurePolished();
    const QPalette palette = subject->palette();
    // Ordinary alpha blending per channel, result = colour * a + under * (1 - a). White at alpha
    // 0.6 over black gives 0.6 in each channel; an opaque colour comes back unchanged.
    const auto opaque = [&](QColor colour, const QColor& under) {
        const double a = colour.alphaF();
        return QColor::fromRgbF(colour.redF() * a + under.redF() * (1 - a),
                                colour.greenF() * a + under.greenF() * (1 - a),
                                colour.blueF() * a + under.blueF() * (1 - a));
    };
    const QColor window = palette.color(QPalette::Active, QPalette::Window);
    // The order follows the painting: the background is laid over the window first, and the text
    // is then laid over that result. Blending the text over the raw background colour would judge
    // it against something never seen.
    const QColor background = opaque(palette.color(QPalette::Active, background_role), window);
    const QColor text = opaque(palette.color(QPalette::Active, text_role), background);
    QVERIFY2(contrast(text, background) >= TEXT_CONTRAST,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), background.name())));
}

void tst_Themes::muted_text_reads_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("kind");
    // Two themes and five kinds give ten rows. The test reads the kind's words: the ending "label"
    // picks the widget and the beginning "disabled" its state, so a new kind has to keep to that
    // pattern.
    for (const char* theme : {"Light", "Dark"})
        for (const char* kind : {"hint label", "disabled label", "disabled field", "read-only field", "plain label"})
            QTest::addRow("%s, %s", theme, kind) << theme << kind;
}

// Objective: text drawn weaker than the rest (a hint, a disabled control, a field the user does
// not type in) still reads at 4.5:1 on what it is drawn over, translucent colours as laid over it.
void tst_Themes::muted_text_reads()
{
    QFETCH(QString, theme);
    QFETCH(QString, kind);
    qApp->setStyleSheet(application_style_sheet(theme, "sans", 10));
    std::unique_ptr<QWidget> subject;
    if (kind.endsWith("label")) {
        subject = std::make_unique<QLabel>("Hint text");
        // Set before the widget is polished, since a selector on a property is evaluated then; a
        // later change would need the widget to be polished again. The other two label kinds get
        // the value false.
        subject->setProperty(HINT_PROPERTY, kind == "hint label");
    } else {
        auto field = std::make_unique<QLineEdit>("Field text");
        field->setReadOnly(kind == "read-only field");
        subject = std::move(field);
    }
    const bool enabled = !kind.startsWith("disabled");
    subject->setEnabled(enabled);
    subject->ensurePolished();
    const QPalette palette = subject->palette();
    // A disabled widget is painted from the palette's Disabled group. Reading Active for it would
    // measure colours that are not on screen.
    const QPalette::ColorGroup group = enabled ? QPalette::Active : QPalette::Disabled;
    // A label draws no background of its own: what shows behind it is the window's colour.
    QWidget plain;
    // This widget only supplies the window colour that the current sheet gives, and it needs its
    // own polishing for that, as it is never shown.
    plain.ensurePolished();
    const QColor window = plain.palette().color(group, QPalette::Window);
    // The roles are asked of the widget instead of being fixed, so labels and fields go through
    // the same code. As in painting, the background is settled before the text is laid on it.
    const QColor background = over(palette.color(group, subject->backgroundRole()), window);
    const QColor text = over(palette.color(group, subject->foregroundRole()), background);
    QVERIFY2(contrast(text, background) >= TEXT_CONTRAST,
             qPrintable(QStringLiteral("%1 on %2").arg(text.name(), background.name())));
}

void tst_Themes::placeholders_read_data()
{
    // Four kinds with two starting themes give eight rows. Starting from either side matters
    // because a placeholder colour fixed when the field is made could suit one theme and fail
    // after the switch.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("first_theme");
    for (const char* kind : {"line edit", "disabled line edit", "text edit", "plain text edit"})
        for (const char* first : {"Light", "Dark"})
            QTest::addRow("%s, %s first", kind, first) << kind << first;
}

// Objective: a field's placeholder reads at 4.5:1 on the field and still differs from typed text,
// under the theme the field was made in and under the other one after a switch.
void tst_Themes::placeholders_read()
{
    QFETCH(QString, kind);
    QFETCH(QString, first_theme);
    // The theme is in place before the field exists, so the field is built under it. The loop
    // further down changes the theme on the open window.
    apply_theme(*qApp, first_theme, "sans", 10);
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    QWidget* field = nullptr;
    if (kind.endsWith("line edit")) {
        auto* edit = new QLineEdit(&window);
        edit->setPlaceholderText("Filter cards…");
        edit->setEnabled(!kind.startsWith("disabled"));
        field = edit;
    } else if (kind == "text edit") {
        auto* edit = new QTextEdit(&window);
        edit->setPlaceholderText("Summary");
        field = edit;
    } else {
        auto* edit = new QPlainTextEdit(&window);
        edit->setPlaceholderText("Summary");
        field = edit;
    }
    layout->addWidget(field);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The first pass applies the starting theme once more, now with the field shown, and the
    // second pass the opposite one. A row starting in Dark is thus measured under Dark and then
    // under Light.
    for (const QString& theme :
         {first_theme, first_theme == "Light" ? QStringLiteral("Dark") : QStringLiteral("Light")}) {
        apply_theme(*qApp, theme, "sans", 10);
        const QPalette palette = field->palette();
        const QPalette::ColorGroup group = field->isEnabled() ? QPalette::Active : QPalette::Disabled;
        // The field's base colour may be translucent, so it is laid over the window colour before
        // the placeholder and the typed text are laid over it.
        const QColor base = over(palette.color(group, QPalette::Base), palette.color(group, QPalette::Window));
        const QColor placeholder = over(palette.color(group, QPalette::PlaceholderText), base);
        const QColor text = over(palette.color(group, QPalette::Text), base);
        QVERIFY2(contrast(placeholder, base) >= TEXT_CONTRAST,
                 qPrintable(QStringLiteral("%1: %2 on %3").arg(theme, placeholder.name(), base.name())));
        // The difference is between contrast ratios, not colours: typed text at 12.0 and a
        // placeholder at 6.0 pass, while 5.0 and 4.7 differ by only 0.3 and fail. A disabled field
        // takes no typing, so there only the readability limit applies.
        if (field->isEnabled())
            QVERIFY2(
                contrast(text, base) - contrast(placeholder, base) > 0.5,
                qPrintable(QStringLiteral("%1: %2 looks typed beside %3").arg(theme, placeholder.name(), text.name())));
    }
}

void tst_Themes::missing_serif_files_fall_back()
{
    // Has to exist before the registration below, which is to look for its files in this folder.
    TempProgram program;  // a program folder without fonts
    // An expected message that does not arrive fails the test. This pattern checks the full
    // wording once and the loop below accepts seven more by their beginning, so eight missing
    // files are expected in all. Dropping an interface font file means lowering that count.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Bundled font file missing: .* \\(family='(Lora2|Nunito "
                                                          "Sans)', style='\\w+'\\)\\. Will fall back to system fonts "
                                                          "for this role\\.$"));
    for (int i = 0; i < 7; ++i)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Bundled font file missing: "));
    QTest::ignoreMessage(QtWarningMsg, "No sans font files loaded successfully — relying on fallback chain: Segoe UI, "
                                       "Helvetica Neue, Helvetica, DejaVu Sans, Arial, sans-serif");
    QTest::ignoreMessage(
        QtWarningMsg,
        qPrintable("No serif font files loaded successfully — relying on fallback chain: " + SERIF_FALLBACKS));
    register_bundled_fonts(true);
    // The role keeps its configured family name even though no file for it was loaded. The name
    // heads the chain and the system families follow, so text is drawn with the first one that is
    // installed.
    QCOMPARE(family_for_role("serif"), QString("Lora2"));
    QCOMPARE(families_for_role("serif"), QStringList({"Lora2", "Georgia", "Cambria", "DejaVu Serif", "Liberation Serif",
                                                      "Times New Roman", "serif"}));
    QCOMPARE(families_for_role("sans").first(), QString("Nunito Sans"));
}

void tst_Themes::unknown_role_is_serif()
{
    // An unknown role is not an alias of the "serif" role: it yields the capitalised name "Serif"
    // alone, with no fallbacks behind it. The empty role is treated in the same way.
    QCOMPARE(family_for_role("mono"), QString("Serif"));
    QCOMPARE(families_for_role("mono"), QStringList{"Serif"});
    QCOMPARE(families_for_role(""), QStringList{"Serif"});
}

void tst_Themes::shipped_fonts_resolve_roles()
{
    // The temporary folder is deleted when this object goes out of scope, so it has to outlive all
    // font loading in the test.
    QTemporaryDir home;
    use_staged_program_folder(home.path());
    QCOMPARE(INTERFACE_FONTS.entries().size(), 22);
    // The same kinds of warning that the missing-files test waits for are failures here: a missing
    // file, a rejected font or a role left without fonts.
    QTest::failOnWarning(QRegularExpression("Bundled font file missing|rejected bundled font|No \\w+ font files"));
    // The resolved family is left open in the message because it comes from the font file; the
    // checks at the end of the test pin how it begins.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^UI font 'sans' resolved to family '.+' \\(fallbacks: Segoe "
                                                       "UI, Helvetica Neue, Helvetica, DejaVu Sans, Arial, "
                                                       "sans-serif\\)$"));
    // Escaping makes the fallback list match as literal text inside the pattern.
    QTest::ignoreMessage(QtInfoMsg, QRegularExpression("^UI font 'serif' resolved to family '.+' \\(fallbacks: "
                                                       + QRegularExpression::escape(SERIF_FALLBACKS) + "\\)$"));
    register_bundled_fonts(true);
    // Every shipped family, the interface ones a second time, one file a turn.
    QObject context;
    bool done = false;
    // The callback must not run inside this call, which the next check proves. It comes once the
    // event loop has been turning, and QTRY_VERIFY keeps that loop going until the flag is set or
    // its time runs out.
    register_bundled_fonts_in_turns(&context, 0, [&done] { done = true; });
    QVERIFY(!done);
    QTRY_VERIFY(done);

    // Read only after the loading in turns has finished, since a list taken earlier would lack
    // families loaded later.
    const QStringList database = QFontDatabase::families();
    for (const QString role : {"sans", "serif"}) {
        const QString family = family_for_role(role);
        QVERIFY2(database.contains(family), qPrintable(family));
        QFont font;
        font.setFamilies(families_for_role(role));
        // QFontInfo tells which family is really used for drawing. Equality with the role's family
        // shows that the head of the chain was picked, not one of the fallbacks.
        QCOMPARE(QFontInfo(font).family(), family);
    }
    QVERIFY(family_for_role("serif").startsWith("Lora"));
    QVERIFY(family_for_role("sans").startsWith("Nunito Sans"));
    // Neither role resolves to this family, so finding it shows that more than the interface fonts
    // was registered.
    QVERIFY(database.contains("Source Serif 4"));
    // Sets the asset folders afresh before the temporary folder disappears on return, as later
    // tests look up assets too.
    install_asset_folders({QString(), false, QString(), std::nullopt});
}

void tst_Themes::ui_font_reaches_popups()
{
    QComboBox combo;
    QMenu menu;
    QListWidget list;
    // The application font outlives the test and cleanup() does not reset it, so it is saved here
    // and put back at the end.
    const QFont before = QApplication::font();
    apply_ui_font("serif", 13);
    const QFont font = QApplication::font();
    QCOMPARE(font.families(), families_for_role("serif"));
    QCOMPARE(font.pointSize(), 13);
    QCOMPARE(font.styleStrategy(), QFont::PreferAntialias);
    // The widgets were made before the font was applied, so this covers open ones. WA_SetFont is
    // set when a widget receives a font of its own, which tells an explicit font from one merely
    // inherited from the application.
    for (const QWidget* widget : std::initializer_list<const QWidget*>{&combo, combo.view(), &menu, &list}) {
        QVERIFY(widget->testAttribute(Qt::WA_SetFont));
        QCOMPARE(widget->font(), font);
    }
    QApplication::setFont(before);
}

void tst_Themes::theme_switch_restyles_open_widgets()
{
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* button = new QPushButton("Save", &window);
    auto* edit = new QLineEdit(&window);
    layout->addWidget(button);
    layout->addWidget(edit);
    window.resize(300, 80);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    apply_theme(*qApp, "Light", "sans", 10);
    // Pixel (1, 1) lies in the layout's margin, outside the button and the field, so it shows the
    // bare window colour.
    QCOMPARE(window.grab().toImage().pixelColor(1, 1), QColor("#f8f6f2"));
    QCOMPARE(edit->palette().color(QPalette::Base), QColor("#ffffff"));
    // Taken in the middle of the width but only three pixels below the top edge, above the
    // caption. The button's exact colour is left free; the last check only asks that the dark
    // theme's is darker.
    const QColor light_button = button->grab().toImage().pixelColor(button->width() / 2, 3);

    apply_theme(*qApp, "Dark", "sans", 10);
    QCOMPARE(window.grab().toImage().pixelColor(1, 1), QColor("#282b2d"));
    QCOMPARE(edit->palette().color(QPalette::Base), QColor("#424f5b"));
    const QColor dark_button = button->grab().toImage().pixelColor(button->width() / 2, 3);
    QVERIFY(luminance(dark_button) < luminance(light_button));
}

// The palette carries its own sheet, which outranks the application sheet; a main window started
// in one theme follows a switch to the other and back. The interface font given lands on the
// program and on the item views, which carry a font of their own.
void tst_Themes::theme_switch_restyles_the_main_window()
{
    WindowFixture fixture;
    const std::unique_ptr<MainWindow> window = fixture.make_window();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QToolBar* palette = &window->tool_palette();
    // Grabs anew on each call, so it shows the palette as it is at that moment. The point is near
    // the lower left corner: for a height of 40 it is (2, 37).
    const auto background = [palette] { return palette->grab().toImage().pixelColor(2, palette->height() - 3); };

    apply_theme(*qApp, "Light", "sans", 13);
    QCOMPARE(palette->styleSheet(), TOOLBAR_LIGHT_QSS);
    QCOMPARE(background(), QColor("#0c634f"));
    QCOMPARE(QApplication::font().families(), families_for_role("sans"));
    QCOMPARE(QApplication::font().pointSize(), 13);
    // The view is asked separately because a widget with a font of its own does not follow
    // QApplication::setFont(). The size changes from 13 to 11 with the second theme, so a view
    // left behind would show.
    QCOMPARE(window->outliner()->font().pointSize(), 13);

    apply_theme(*qApp, "Dark", "serif", 11);
    QCOMPARE(palette->styleSheet(), TOOLBAR_DARK_QSS);
    QCOMPARE(background(), QColor("#2c3e50"));
    QCOMPARE(QApplication::font().families(), families_for_role("serif"));
    QCOMPARE(window->outliner()->font().pointSize(), 11);
    // Switching back shows that the first change can be undone, not just made once.
    apply_theme(*qApp, "Light", "sans", 10);
    QCOMPARE(background(), QColor("#0c634f"));
}

void tst_Themes::card_colours_hold_under_both_themes_data() { add_theme_rows(); }

// A planner card of colour theme 4 keeps its face, border and text colours whatever the
// application sheet says about labels.
void tst_Themes::card_colours_hold_under_both_themes()
{
    QFETCH(QString, theme);
    PlannerFixture planner;
    // The theme is changed in the card's data, and the reload carries it to the widgets. The card
    // widget is looked up only afterwards, so it belongs to the reloaded state.
    planner.card("a")->theme = 4;
    planner.reload();
    apply_theme(*qApp, theme, "sans", 10);
    CardWidget* card = planner.card_widget("a");
    QVERIFY(card);
    QVERIFY(QTest::qWaitForWindowExposed(planner.window.get()));

    const QColor background("#96bca7");
    const QColor text("#0c5022");
    const QColor border("#106a2d");
    const auto* face = card->findChild<QLabel*>();
    QVERIFY(face);
    // The text colour is read from the palette, because the edges of drawn letters are blended
    // with the background and a single pixel would prove little.
    QCOMPARE(face->palette().color(QPalette::WindowText), text);
    const QImage picture = card->grab().toImage();
    // The label's geometry is used directly as coordinates in the card's picture. QRect::right()
    // is the last column inside, left + width - 1: a label at 0 with width 100 has its right
    // border at 99. The background samples stay 5 and 3 pixels inside the edges, clear of the
    // border.
    const QRect area = face->geometry();
    const int middle = area.center().y();
    QCOMPARE(picture.pixelColor(area.left(), middle), border);
    QCOMPARE(picture.pixelColor(area.right(), middle), border);
    QCOMPARE(picture.pixelColor(area.right() - 5, middle), background);
    QCOMPARE(picture.pixelColor(area.center().x(), area.bottom() - 3), background);
}

void tst_Themes::status_colours_hold_in_the_popup_data() { add_theme_rows(); }

// The status choice's list paints each status in its colours, the current one ("Final") in its
// hover colour, through the application sheet's combo box rules.
void tst_Themes::status_colours_hold_in_the_popup()
{
    QFETCH(QString, theme);
    WindowFixture fixture;
    const std::unique_ptr<MainWindow> window = fixture.make_window();
    // The writer page has to be the current tab, otherwise its combo box is not visible and cannot
    // open a list on screen.
    window->tabs()->setCurrentWidget(window->tab_page("writer"));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    apply_theme(*qApp, theme, "sans", 10);
    QComboBox* combo = window->components().writer.page()->status_combo;
    QCOMPARE(combo->currentText(), QString("Final"));

    combo->showPopup();
    QAbstractItemView* list = combo->view();
    QVERIFY(QTest::qWaitForWindowExposed(list->window()));
    // The viewport is grabbed, not the whole list, because visualRect() answers in viewport
    // coordinates and the two then agree without an offset.
    const QImage picture = list->viewport()->grab().toImage();
    for (int row = 0; row < combo->count(); ++row) {
        // Rows are matched to statuses by position, so the combo box must list them in the order
        // of scene_statuses(). The name check below reports a mismatch before colours are
        // compared.
        const SceneStatus& status = scene_statuses()[size_t(row)];
        QCOMPARE(combo->itemText(row), status.name);
        const QRect item = list->visualRect(combo->model()->index(row, 0));
        const QColor expected = row == combo->currentIndex() ? status.hover : status.background;
        // Three pixels from the right edge at half the row's height is past the status name, which
        // starts on the left, so the plain row colour is read.
        QCOMPARE(picture.pixelColor(item.right() - 3, item.center().y()), expected);
    }
    // Closes the popup while its combo box still exists; the window is destroyed on return.
    combo->hidePopup();
}

void tst_Themes::popup_frames_turn_white_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("white");
    QTest::newRow("combo box popup") << "combo" << true;
    QTest::newRow("plain frame window") << "frame" << false;
    QTest::newRow("tool tip") << "tooltip" << false;
    QTest::newRow("menu") << "menu" << false;
}

void tst_Themes::popup_frames_turn_white()
{
    QFETCH(QString, kind);
    QFETCH(bool, white);
    install_popup_frame_stripper();
    install_popup_frame_stripper();  // once per run: a second call installs nothing more

    QComboBox combo;
    combo.addItems({"Draft", "Revised", "Final"});
    QFrame frame;
    QMenu menu;
    menu.addAction("Open");
    // The box is shown for each kind, since the tool tip and the menu take their screen position
    // from it.
    combo.show();
    QVERIFY(QTest::qWaitForWindowExposed(&combo));

    QWidget* shown = nullptr;
    if (kind == "combo") {
        combo.showPopup();
        // The list sits inside a separate popup window, and that container is what carries the
        // frame, so the sheet is looked for there and not on the view.
        shown = combo.view()->window();
    } else if (kind == "frame") {
        frame.show();
        shown = &frame;
    } else if (kind == "tooltip") {
        QToolTip::showText(combo.mapToGlobal(QPoint(5, 5)), "A tip", &combo);
        // Qt gives no public access to its tool tip widget, so it is found among the top-level
        // windows by class name. If there is none, the pointer stays null and the visibility check
        // fails.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->inherits("QTipLabel"))
                shown = top;
        }
    } else {
        menu.popup(combo.mapToGlobal(QPoint(0, 0)));
        shown = &menu;
    }
    QVERIFY(shown && shown->isVisible());
    if (white) {
        // The sheet arrives only after the popup is shown, in a later turn of the event loop, so
        // the comparison is retried instead of made once.
        QTRY_COMPARE(shown->styleSheet(), POPUP_FRAME_QSS);
        combo.hidePopup();
    } else {
        QCoreApplication::processEvents();  // where the white frame would have been set
        QCOMPARE(shown->styleSheet(), QString());
    }
    // The tool tip is a window of Qt's own and not a child of this test's widgets, so it is hidden
    // explicitly.
    QToolTip::hideText();
}

void tst_Themes::tool_palette_icons_read_in_every_state_data() { add_theme_rows(); }

// Objective: the tool palette's white icons read at 3:1 on the palette and on every gradient a
// button takes (hovered, pressed, checked, checked and hovered), and a disabled button's faded
// icon still does on the palette.
void tst_Themes::tool_palette_icons_read_in_every_state()
{
    QFETCH(QString, theme);
    const QString sheet = theme == "Dark" ? TOOLBAR_DARK_QSS : TOOLBAR_LIGHT_QSS;
    const QStringList palette = colours_of(sheet, "QToolBar", "background-color");
    // Exactly one colour is required, because the checks below use only the first as the palette's
    // background.
    QCOMPARE(palette.size(), 1);
    const QColor faded(255, 255, 255, TintedToolButton::DISABLED_ICON_ALPHA);
    // The faded icon is translucent white, so it is first blended with the palette colour, and the
    // result is then compared with that same colour.
    QVERIFY2(contrast(over(faded, QColor(palette.first())), QColor(palette.first())) >= ICON_CONTRAST,
             qPrintable("faded icon on " + palette.first()));
    const QStringList buttons = colours_of(sheet, "QToolBar QToolButton.*", "background");
    // Without this lower limit a renamed selector would leave the list empty, and the loop would
    // pass after testing the palette colour alone.
    QVERIFY(buttons.size() >= 10);
    // Testing the stops is enough for a whole gradient: a blend of two stops is no lighter than
    // the lighter of them, so white reads on it at least as well as on that stop.
    for (const QString& colour : palette + buttons)
        QVERIFY2(contrast(Qt::white, QColor(colour)) >= ICON_CONTRAST,
                 qPrintable(QStringLiteral("white on %1: %2").arg(colour).arg(contrast(Qt::white, QColor(colour)))));
}

void tst_Themes::window_chrome_reads_data()
{
    QTest::addColumn<QString>("theme");
    QTest::addColumn<QString>("mode");
    for (const char* theme : {"Light", "Dark"})
        for (const char* mode : {"Book", "Script"})
            QTest::addRow("%s, %s", theme, mode) << theme << mode;
}

// Objective: on the window as it shows on a laptop screen, every label of the chrome (the tabs,
// the outliner's header, the Writer's bar, the Compass header, the menu and status bars) reads at
// 4.5:1 or better on its background, and every icon (the tool palette, the tabs, the outliner's
// arrows, the Writer's tool bars) at 3:1.
void tst_Themes::window_chrome_reads()
{
    QFETCH(QString, theme);
    QFETCH(QString, mode);
    WindowFixture fixture;
    const QString program = fixture.program.path("program");
    QVERIFY(copy_staged_assets(program, {"icons", "tabs", "writer", "down.svg"}));
    // The studio runs in its resource folder, where the icons are found by their relative paths.
    const QString start_folder = QDir::currentPath();
    // QVERIFY returns from the function when it fails, so the folder is restored by a guard and
    // not by a last line. The guard is declared after the fixture and runs before it is destroyed,
    // so the process has left the temporary folder by then.
    const auto leave = qScopeGuard([&] { QDir::setCurrent(start_folder); });
    QDir::setCurrent(program);
    // Written before the window is made, because the settings are to be read at its start. The
    // check of the writer mode further down shows that they were.
    fixture.program.write("program/app_settings.json",
                          QStringLiteral(R"({"theme": "%1", "default_writer_mode": "%2"})").arg(theme, mode).toUtf8());
    qApp->setStyleSheet(application_style_sheet(theme, "sans", 10));
    const std::unique_ptr<MainWindow> window = fixture.make_window();
    window->session().new_project();
    window->resize(1366, 768);
    window->show();
    window->tabs()->setCurrentWidget(window->tab_page("writer"));
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->components().writer.current_writer_mode(), mode);
    fixture.let_time_pass(std::chrono::milliseconds(50));
    // One picture serves all measurements below, so nothing after this line may change the window:
    // positions are asked of the live widgets and must still fit the picture.
    const QImage shown = window->grab().toImage();
    // Moves a rectangle from a widget's coordinates to the window's, which are those of the
    // picture; without a part the whole widget is taken. A part (0, 0, 120, 20) of a widget at
    // (200, 40) in the window becomes (200, 40, 120, 20).
    const auto part_of = [&](const QWidget* widget, QRect part = {}) {
        if (part.isNull())
            part = widget->rect();
        return part.translated(widget->mapTo(window.get(), QPoint(0, 0)));
    };
    // Failures are collected and reported together at the end, so one run lists each unreadable
    // place with its ratio instead of stopping at the first.
    QStringList unreadable;
    const auto check = [&](const QString& what, double measured, double least = ICON_CONTRAST) {
        if (measured < least)
            unreadable.append(QStringLiteral("%1 %2").arg(what).arg(measured, 0, 'f', 2));
    };
    // For icons whose colour is known: that colour may be translucent, so it is laid over the
    // background before the two are compared.
    const auto check_icon = [&](const QString& what, const QColor& colour, const QColor& background) {
        check(what + QStringLiteral(" (%1 on %2)").arg(colour.name(QColor::HexArgb), background.name()),
              contrast(over(colour, background), background));
    };

    // Text drawn on one background.
    const QList<QLabel*> compass = window->components().writer.page()->cards_pane->findChildren<QLabel*>();
    // An empty search result would make the loop below pass without testing anything.
    QVERIFY(compass.size() >= 2);
    // A label without text is taken for an icon and needs only the icon limit; the others have to
    // meet the text limit.
    for (const QLabel* label : compass)
        check("Compass header " + (label->text().isEmpty() ? QStringLiteral("icon") : label->text()),
              drawn_contrast(shown, part_of(label)), label->text().isEmpty() ? ICON_CONTRAST : TEXT_CONTRAST);
    check("scene title", drawn_contrast(shown, part_of(window->components().writer.page()->scene_title_label)),
          TEXT_CONTRAST);
    check("Publish", drawn_contrast(shown, part_of(window->components().writer.page()->publish_check)), TEXT_CONTRAST);
    check("outliner header", drawn_contrast(shown, part_of(window->outliner()->header())), TEXT_CONTRAST);
    check("menu bar", drawn_contrast(shown, part_of(window->menuBar())), TEXT_CONTRAST);
    // Only the leftmost 120 pixels are measured, so whatever stands further right in the bar does
    // not affect the result.
    check("status bar",
          drawn_contrast(shown, part_of(window->statusBar(), QRect(0, 0, 120, window->statusBar()->height()))),
          TEXT_CONTRAST);

    // Each tab's title, and its icon in the colour it is drawn in.
    QTabBar* bar = window->tabs()->tabBar();
    for (int i = 0; i < bar->count(); ++i) {
        const QRect tab = part_of(bar, bar->tabRect(i));
        // A tab that is only partly inside the picture is skipped too, as its pixels would be
        // incomplete.
        if (!shown.rect().contains(tab))
            continue;  // scrolled out of sight
        const bool current = i == bar->currentIndex();
        check("tab " + bar->tabText(i), drawn_contrast(shown, tab), TEXT_CONTRAST);
        // The icon is judged by its own colour, because the tab's picture holds title and icon
        // together. QTabBar draws the current tab's icon in the On state and the others in Off, so
        // the state has to follow the tab.
        check_icon("tab icon " + bar->tabText(i),
                   icon_colour(bar->tabIcon(i), bar->iconSize(), QIcon::Normal, current ? QIcon::On : QIcon::Off),
                   background_of(shown, tab));
    }

    // The expand arrows of the outliner, on the row of the first book.
    const QModelIndex book = window->context().outliner_model().index(0, 0);
    const QRect row = window->outliner()->visualRect(book);
    // visualRect() of a tree item starts after the indentation, and the arrow is drawn in the
    // strip to its left. With a row starting at 20 and an indentation of 20, the strip covers the
    // columns 0 to 19.
    const QRect arrow(row.left() - window->outliner()->indentation(), row.top(), window->outliner()->indentation(),
                      row.height());
    check("outliner arrow", drawn_contrast(shown, part_of(window->outliner()->viewport(), arrow)));

    // The icons of the tool palette, the Writer's bar and the shown tool bar.
    QList<QToolButton*> buttons = window->tool_palette().findChildren<QToolButton*>();
    buttons +=
        {window->components().writer.page()->spell_toggle, window->components().writer.page()->typewriter_toggle};
    // Only the tool bar of the current mode is on screen, so the choice must agree with the mode
    // set at the start; the other one's buttons would all be skipped as invisible.
    QToolBar* tools = mode == "Script" ? window->components().writer.page()->screenplay_toolbar
                                       : window->components().writer.page()->book_editor->format_toolbar;
    buttons += tools->findChildren<QToolButton*>();
    int icons = 0;
    for (const QToolButton* button : std::as_const(buttons)) {
        // Buttons without an icon, hidden ones and slivers narrower than 10 pixels show no icon
        // that could be measured.
        if (button->icon().isNull() || !button->isVisible() || button->width() < 10)
            continue;
        ++icons;
        // An icon can have different pictures for disabled and checked buttons, so its colour is
        // fetched for the state the button is in.
        const QIcon::Mode icon_mode = button->isEnabled() ? QIcon::Normal : QIcon::Disabled;
        const QColor colour =
            icon_colour(button->icon(), button->iconSize(), icon_mode, button->isChecked() ? QIcon::On : QIcon::Off);
        // Inside the button's frame, where a gradient may differ from row to row: its lightest row
        // for a light icon, its darkest for a dark one.
        const QRect inside = part_of(button, button->rect().adjusted(3, 3, -3, -3));
        // Contrast ratios end at 21, so 100 is above any real value and the first row replaces it.
        double least = 100;
        // Goes down the left inner edge row by row and keeps the worst ratio. A button 28 pixels
        // high is measured on its rows 3 to 24, which makes 22 samples.
        for (int y = inside.top(); y <= inside.bottom(); ++y) {
            const QColor background = shown.pixelColor(inside.left(), y);
            least = std::min(least, contrast(over(colour, background), background));
        }
        check(QStringLiteral("icon of %1 (%2)").arg(button->toolTip().isEmpty() ? button->text() : button->toolTip(),
                                                    colour.name(QColor::HexArgb)),
              least);
    }
    // Keeps the loop from passing because nearly all buttons were skipped, for instance when the
    // icon files are not found.
    QVERIFY(icons >= 15);
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join("\n")));
}

void tst_Themes::compact_filter_lists_show_their_choice_data() { add_theme_rows(); }

void tst_Themes::compact_filter_lists_show_their_choice()
{
    QFETCH(QString, theme);
    PlannerFixture planner;
    apply_theme(*qApp, theme, "sans", 10);
    FilterWidget row(planner.host());
    // The row gets the greatest height it may have, so the lists are tested against the room they
    // have at best.
    row.resize(600, FilterWidget::ROW_MAX_HEIGHT);
    row.show();
    QVERIFY(QTest::qWaitForWindowExposed(&row));
    for (const QComboBox* list : {row.tag_list(), row.icon_list(), row.colour_list()}) {
        QVERIFY(list->isVisible());
        // A list whose preferred height exceeds its real one would have its contents cut off.
        QVERIFY2(list->sizeHint().height() <= list->height(),
                 qPrintable(QStringLiteral("%1 > %2").arg(list->sizeHint().height()).arg(list->height())));
    }
    QCOMPARE(row.colour_list()->width(), 38);
    const QImage picture = row.colour_list()->grab().toImage();
    int grey = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            grey += picture.pixelColor(x, y) == QColor(QStringLiteral("#888888")) ? 1 : 0;
    // Only pixels of exactly this grey are counted, so blended edges do not help. 12 * 12 = 144 of
    // them are required, the area of a swatch 12 pixels on each side, which would fail if the
    // arrow or the padding pushed the colour out of the narrow box.
    QVERIFY2(grey >= 12 * 12, qPrintable(QString::number(grey)));
}

TORVEL_TEST_MAIN(tst_Themes)
#include "tst_themes.moc"
