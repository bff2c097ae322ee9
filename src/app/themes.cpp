/*
 * Turns constant tables of colours and declarations into style sheet text, then sets that text on
 * the application and on marked tool bars. Sheets that depend on the theme alone are built once,
 * during static initialisation; font, combo box and menu rules are put together on each call.
 * application_style_sheet joins the pieces so that, at equal specificity, a later rule overrides
 * an earlier one, which makes their order part of the look. apply_theme sets the result, restyles
 * the tool bars marked by style_tool_palette and applies the interface font last.
 */
#include "app/themes.h"

#include "app/interface_fonts.h"
#include "app/placeholder_ink.h"
#include "model/asset_folders.h"
#include "platform/qss_generator.h"

#include <QApplication>
#include <QToolBar>

namespace {

// Dynamic property that links style_tool_palette, which sets it, with apply_theme, which looks for
// it. QToolBar declares no such property, so an unmarked tool bar returns an invalid QVariant,
// which reads as false, and is left alone.
const char* const TOOL_PALETTE_PROPERTY = "torvelToolPalette";

// The match is exact and case-sensitive: "Dark" is dark, while "dark", an empty setting or any
// other text falls to the light look. The lower-case names used as map keys must therefore not be
// passed in here.
bool is_dark(const QString& theme_setting) { return theme_setting == QLatin1String("Dark"); }

// Holds only pointers to string literals, so the table can be constexpr and is ready before any
// dynamic initialiser in the program runs.
struct ColorRow {
    const char* key;
    const char* dark;
    const char* light;
};

// Columns are key, dark, light. custom_colour looks roles up by the same keys, so a caller's role
// has to match one letter for letter, including any ">" or "." in it. Changing a key here also
// takes the colour away from callers that ask for it by the old spelling.
constexpr ColorRow CUSTOM_COLOR_ROWS[] = {
    {"background", "#282b2d", "#f8f6f2"},
    {"border", "#3f4042", "#f8f6f2"},
    {"foreground", "#d0d6d8", "#505050"},
    {"primary", "#87a480", "#5b7653"},
    {"foreground>disabled", "#e4e7ebbf", "#4e6f5d"},
    {"foreground>disabledSelectionBackground", "#e4e7eb33", "#1e4a40"},
    {"foreground>icon", "#e1e5e9", "#b3d5b6"},
    {"foreground>icon.unfocused", "#e4e7eb99", "#cee4d0"},
    {"primary>selection.background", "#5f9af466", "#a1cba5"},
    {"foreground>defaultButton.disabledBackground", "#e4e7eb33", "#525252"},
    {"primary>button.activeBackground", "#5796f43a", "#a1be9c"},
    {"primary>button.hoverBackground", "#2e3b46", "#a1be9c"},
    {"primary>defaultButton.activeBackground", "#5f9af4", "#96a671"},
    {"primary>defaultButton.hoverBackground", "#75a8f6", "#a0ad80"},
    {"input.background", "#424f5b", "#ffffff"},
    {"inputButton.hoverBackground", "#ffffff25", "#a1be9c"},
    {"border>input", "#537890", "#ede8de"},
    {"foreground>input.placeholder", "#e4e7ebbf", "#686868"},
    {"linkVisited", "#c58af8", "#783101"},
    {"list.alternateBackground", "#ffffff0c", "#4a8672"},
    {"list.hoverBackground", "#ffffff13", "#00000013"},
    {"tree.inactiveIndentGuidesStroke", "#ffffff35", "#00000030"},
    {"tree.indentGuidesStroke", "#ffffff60", "#00000050"},
    {"treeSectionHeader.background", "#222427", "#e9dcc6"},
    {"background>list", "#2b2b2b", "#ffffff"},
    {"primary>list.inactiveSelectionBackground", "#d2e3fc26", "#d1ddd2"},
    {"primary>list.selectionBackground", "#417591", "#cee4d0"},
    {"menubar.selectionBackground", "#ffffff25", "#00000020"},
    {"background>panel", "#424f5b", "#f8f6f2"},
    {"popupItem.checkbox.background", "#ffffff19", "#4a8672"},
    {"popupItem.selectionBackground", "#ffffff22", "#437967"},
    {"background>popup", "#2f3840", "#ffffff"},
    {"foreground>progressBar.disabledBackground", "#e4e7eb33", "#4c594b"},
    {"primary>progressBar.background", "#0f67eb", "#b5bd73"},
    {"scrollbar.background", "#263841", "#ede8de"},
    {"scrollbarSlider.activeBackground", "#457798ff", "#0c6751"},
    {"scrollbarSlider.background", "#457798ff", "#a1bdae"},
    {"scrollbarSlider.disabledBackground", "#2f4656", "#c1cbc5"},
    {"scrollbarSlider.hoverBackground", "#51809f", "#75ae93"},
    {"foreground>slider.disabledBackground", "#e4e7eb33", "#f4f1eb"},
    {"foreground>sliderTrack.inactiveBackground", "#e4e7eb19", "#f4f1eb"},
    {"primary>sliderHandle.activeBackground", "#6aa1f5", "#f4f1eb"},
    {"statusBar.background", "#203340", "#eee7db"},
    {"statusBarItem.activeBackground", "#ffffff34", "#00000024"},
    {"statusBarItem.hoverBackground", "#ffffff22", "#00000015"},
    {"table.alternateBackground", "#ffffff15", "#00000012"},
    {"tableSectionHeader.background", "#3f4042", "#dadce0"},
    {"background>table", "#101012", "#ffffff"},
    {"primary>table.inactiveSelectionBackground", "#d2e3fc2d", "#0d418516"},
    {"primary>table.selectionBackground", "#4288f28c", "#3282ea7f"},
    {"tab.activeBackground", "#e9dcc6", "#e9dcc6"},
    {"tab.hoverBackground", "#3f556a", "#a1bdae"},
    {"tabCloseButton.hoverBackground", "#ffffff25", "#00000020"},
    {"textarea.inactiveSelectionBackground", "#ffffff20", "#00000015"},
    {"background>textarea", "#dfe3e4", "#ffffff"},
    {"primary>textarea.selectionBackground", "#2e769b", "#cee4d0"},
    {"background>title", "#161719", "#a1be9c"},
    {"toolbar.activeBackground", "#3f556a", "#b0d0b9"},
    {"toolbar.background", "#424f5b", "#f1e9dc"},
    {"toolbar.hoverBackground", "#46739b", "#e9e2d5"},
};

// Splits the three-column table into one map per theme, so that a whole theme can be handed to the
// generator at once.
QMap<QString, QMap<QString, QString>> custom_colors_by_theme()
{
    QMap<QString, QString> dark, light;
    for (const ColorRow& row : CUSTOM_COLOR_ROWS) {
        // QMap::insert replaces an existing value, so a key listed twice would keep its lower row
        // without any warning.
        dark.insert(QLatin1String(row.key), QLatin1String(row.dark));
        light.insert(QLatin1String(row.key), QLatin1String(row.light));
    }
    // These lower-case keys are the ones application_style_sheet and custom_colour look up. A
    // misspelt key would not fail: QMap::value would return an empty map and the custom colours
    // would drop out.
    return {{QStringLiteral("dark"), dark}, {QStringLiteral("light"), light}};
}

// One selector, its declarations under each theme; an empty cell is a rule the theme lacks.
struct ThemedRule {
    const char* selector;
    // Light comes before dark here, the reverse of ColorRow. Both columns are plain strings, so
    // swapped cells would compile and show up only as wrong colours.
    const char* light;
    const char* dark;
};

// A rule that both themes share has to be written in both cells, as with the splitter handle's 2px
// width, because an empty cell drops the rule. Order matters between states: a button under a
// pressed mouse is both hovered and pressed, the two selectors weigh the same, and the :pressed
// row wins because it comes later. The position rows for QTabBar::tab give a width to the one edge
// that faces the pages, the bottom edge for :top.
constexpr ThemedRule ADDITIONAL_RULES[] = {
    {"QTextEdit", "", "color: #262c31;"},
    {"QFrame.indexcards", "background-color: #fcfcfc; border: 1px solid #cacaca;", ""},
    {"QWidget.fixbg", "background-color: #f8f6f2;", "background-color: #424f5b;"},
    {"QWidget.plannerbg", "background-color: #ffffff;", "background-color: #dfe3e4;"},
    {"QWidget.fixbg2", "background-color: #e9dcc6;", "background-color: #222427;"},
    {"QWidget.writepanel", "background-color: #f8f6f2; border-radius: 4px;",
     "background-color: #27323c; border-radius: 4px;"},
    {"QPushButton.fixcolor", "background-color: #ffffff; border: 1px solid #ede8de;",
     "background-color: #2c343c; border: 1px solid #637386; color: #91a7bb;"},
    {"QPushButton.fixcolor:hover", "background-color: #cee4d0; border: 1px solid #ede8de;",
     "background-color: #2e3b46; border: 2px solid #5789aa; color: #8eb3c2;"},
    {"QPushButton.fixcolor:pressed", "background-color: #e9dcc6; border: 1px solid #ede8de;",
     "background-color: #27323c; border: 2px solid #62a4be; color: #62a4be;"},
    {"QWidget.scenecards",
     "color: #5e7a56; background-color: #0c6751; border-radius: 4px; font-weight: bold; border: 1px solid #ede8de; "
     "padding: 8px;",
     "color: #dfe3e4; background-color: #424f5b; border-radius: 4px; font-weight: bold; border: 1px solid #537890; "
     "padding: 8px;"},
    {"QWidget.workbox",
     "color: #5e7a56; background-color: #a1bdae; border-radius: 4px; font-weight: bold; border: 2px solid #ede8de; "
     "padding: 5px;",
     "color: #bec6c8; background-color: #3f556a; border-radius: 4px; font-weight: bold; border: 2px solid #537890; "
     "padding: 5px;"},
    {"QWidget.wallet",
     "color: #5e7a56; background-color: transparent; border-radius: 0px; font-weight: bold; "
     "border: 0px solid #e9dcc6; padding: 3px;",
     "color: #5e7a56; background-color: #dfe3e4; border-radius: 4px; font-weight: bold; border: 1px solid #e9dcc6; "
     "padding: 6px;"},
    {"QWidget.wallet2",
     "color: #5e7a56; background-color: #f8f6f2; border-radius: 4px; font-weight: bold; border: 1px solid #ede8de; "
     "padding: 6px;",
     "color: #5e7a56; background-color: #424f5b; border-radius: 4px; font-weight: bold; border: 1px solid #537890; "
     "padding: 6px;"},
    {"QSplitter::handle", "background-color: #a1bdae; border: none; image: none;",
     "background-color: #222427; border: none; image: none;"},
    {"QSplitter::handle:horizontal", "width: 2px;", "width: 2px;"},
    {"QSplitter::handle:vertical", "height: 3px;", "height: 3px;"},
    {"QSplitter::handle:hover", "background-color: #e9dcc6;", "background-color: #263841;"},
    {"QTabWidget::pane", "border: 0px solid #f1e9dc; border-radius: 4px;",
     "border: 0px solid #424f5b; border-radius: 4px;"},
    {"QTabBar::tab", "padding: 10px; border-style: solid; background-color: #bfd9cc; color: #0c6751;",
     "padding: 8px; border-style: solid; background-color: #424f5b;"},
    {"QTabBar::tab:top",
     "border-bottom-width: 2px; margin: 3px 6px 0px 0px; border-top-left-radius: 4px; border-top-right-radius: 4px;",
     "border-bottom-width: 2px; margin: 3px 6px 0px 0px; border-top-left-radius: 4px; border-top-right-radius: 4px;"},
    {"QTabBar::tab:bottom",
     "border-top-width: 2px; margin: 0px 6px 3px 0px; border-bottom-left-radius: 4px; "
     "border-bottom-right-radius: 4px;",
     "border-top-width: 2px; margin: 0px 6px 3px 0px; border-bottom-left-radius: 4px; "
     "border-bottom-right-radius: 4px;"},
    {"QTabBar::tab:left",
     "border-right-width: 2px; margin: 0px 0px 6px 3px; border-top-left-radius: 4px; border-bottom-left-radius: 4px;",
     "border-right-width: 2px; margin: 0px 0px 6px 3px; border-top-left-radius: 4px; "
     "border-bottom-left-radius: 4px;"},
    {"QTabBar::tab:right",
     "border-left-width: 2px; margin: 0px 3px 6px 0px; border-top-right-radius: 4px; "
     "border-bottom-right-radius: 4px;",
     "border-left-width: 2px; margin: 0px 3px 6px 0px; border-top-right-radius: 4px; "
     "border-bottom-right-radius: 4px;"},
};

// Writes one line per rule of the chosen theme, in table order. The first row gives "QTextEdit {
// color: #262c31; }" for dark and nothing for light.
QString additional_qss(bool dark)
{
    QString sheet;
    for (const ThemedRule& rule : ADDITIONAL_RULES) {
        const char* declarations = dark ? rule.dark : rule.light;
        // Tests the first character, so an empty cell leaves out the selector too. The cell must
        // be an empty string, not a null pointer, since it is dereferenced here.
        if (*declarations)
            sheet += QLatin1String(rule.selector) + " { " + QLatin1String(declarations) + " }\n";
    }
    return sheet;
}

// A vertical gradient: two stops give top and bottom, three add a middle.
QString gradient(std::initializer_list<const char*> stops)
{
    // x1 equals x2 while y runs from 0 to 1, so the colours change from top to bottom only.
    QString text = QStringLiteral("qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1");
    // Spaces the stops evenly from 0 to 1. Three stops give a step of 1 / 2 = 0.5 and positions 0,
    // 0.5 and 1; two give 0 and 1. At least two stops are needed, since one would divide by zero
    // and leave no usable position.
    const double step = 1.0 / double(stops.size() - 1);
    int index = 0;
    for (const char* stop : stops)
        text += QStringLiteral(", stop: %1 %2").arg(index++ * step).arg(QLatin1String(stop));
    return text + ')';
}

// Filled by position, so the order of the fields must match the initialisers of the two tool bar
// sheets. The QString fields receive text built by gradient(); the others are literals, a bare
// colour in each case except button_border, which is a whole border value with width and style.
struct ToolbarLook {
    const char* palette_background;
    QString button_background;
    const char* button_border;
    QString hover;
    const char* hover_border;
    QString pressed;
    const char* pressed_border;
    const char* checked_border;
    QString checked_hover;
    const char* checked_hover_border;
};

// The order of the states decides which look wins. :checked follows :pressed at equal weight, so
// without the :checked:pressed rule a checked button would not change while held down. That rule
// in turn comes after :checked:hover, because a button held under the mouse matches both.
QString toolbar_qss(const ToolbarLook& look)
{
    // Markers are reused on purpose: a checked button takes the hover background %4 with a border
    // of its own, and %6 and %7 serve both pressed rules. The arguments go in through a single arg
    // call, which fills the markers in one pass and reads %10 as the tenth, not as %1 followed by
    // a zero.
    return QStringLiteral(
               "QToolBar { background-color: %1; border: none; spacing: 2px; margin: 0px; padding: 5px; }\n"
               "QToolBar::handle { background: transparent; }\n"
               "QToolBar QToolButton { background: %2; border: %3; border-radius: 4px; padding: 6px; margin: 1px; }\n"
               "QToolBar QToolButton:hover { background: %4; border: 1px solid %5; }\n"
               "QToolBar QToolButton:pressed { background: %6; border: 1px solid %7; }\n"
               "QToolBar QToolButton:checked { background: %4; border: 1px solid %8; }\n"
               "QToolBar QToolButton:checked:hover { background: %9; border: 1px solid %10; }\n"
               "QToolBar QToolButton:checked:pressed { background: %6; border: 1px solid %7; }\n")
        .arg(QLatin1String(look.palette_background), look.button_background, QLatin1String(look.button_border),
             look.hover, QLatin1String(look.hover_border), look.pressed, QLatin1String(look.pressed_border),
             QLatin1String(look.checked_border), look.checked_hover, QLatin1String(look.checked_hover_border));
}

// Quotes each family so that names with spaces stay whole, and keeps the order of
// families_for_role, in which a style sheet tries them.
QString family_chain(const QString& role)
{
    QStringList quoted;
    for (const QString& family : families_for_role(role))
        quoted.append('"' + family + '"');
    return quoted.join(QStringLiteral(", "));
}

}  // namespace

// Initialised dynamically, as are the sheets below, in the order they stand here. A static
// initialiser in another source file must not read any of them, since the order between files is
// not fixed and it could find them still empty.
const QMap<QString, QMap<QString, QString>> CUSTOM_COLORS = custom_colors_by_theme();

// A role the table lacks comes back from QMap::value as an empty string, without adding an entry,
// and turns into an invalid QColor. Callers have to check isValid() before painting with it.
QColor custom_colour(const QString& theme_setting, const QString& role)
{
    const QString colour =
        CUSTOM_COLORS.value(is_dark(theme_setting) ? QStringLiteral("dark") : QStringLiteral("light")).value(role);
    return colour.isEmpty() ? QColor() : QColor(colour);
}

// Both variants are built up front, so switching themes only chooses between finished strings.
const QString ADDITIONAL_QSS = additional_qss(false);
const QString ADDITIONAL_DARK_QSS = additional_qss(true);

// The buttons' icons are white in every state, so every gradient a button takes (hovered,
// pressed, checked, checked and hovered) is deep enough for white to read at 3:1 on it.
const QString TOOLBAR_LIGHT_QSS = toolbar_qss({
    "#0c634f",
    gradient({"#0c634f", "#0c634f"}),
    "0px solid #5f856d",
    gradient({"#c0712f", "#a0522d", "#8b4513"}),
    "#cd853f",
    gradient({"#8b4513", "#a0522d", "#654321"}),
    "#8b4513",
    "#a0522d",
    gradient({"#a8813f", "#967236", "#80602c"}),
    "#cd853f",
});

// The values follow the field order of ToolbarLook. The resting button background is a translucent
// overlay, faint white at the top and darker at the bottom, so the palette's own #2c3e50 shows
// through it; a change to that colour also shifts the look of the buttons.
const QString TOOLBAR_DARK_QSS = toolbar_qss({
    "#2c3e50",
    gradient({"rgba(255, 255, 255, 0.05)", "rgba(0, 0, 0, 0.2)"}),
    "1px solid rgba(0, 0, 0, 0.3)",
    gradient({"#3d8cc4", "#2e7bb0", "#2a6a9a"}),
    "#5dade2",
    gradient({"#1e5a8a", "#21618c", "#1a4a7a"}),
    "#21618c",
    "#2980b9",
    gradient({"#4a8fc0", "#3a82b5", "#33719f"}),
    "#5dade2",
});

// The values follow the field order of ChromeColours, and QColor takes such a number as an opaque
// colour. The selected tab's icon is the same in both themes because the tab.activeBackground row
// is #e9dcc6 in both. Changing that row, or the QTabBar::tab backgrounds, means choosing the
// matching icon colour here again.
ChromeColours chrome_colours(const QString& theme_setting)
{
    if (is_dark(theme_setting))
        return {QColor(0xe9dcc6), QColor(0x416d41), QColor(0xe9dcc6), QColor(0xe1e5e9)};
    return {QColor(0x0c6751), QColor(0x416d41), QColor(0x8e6444), QColor()};
}

QString ui_font_qss_snippet(const QString& role)
{
    // Only the family chain is filled in here; %1 stays open for the selector. arg returns a new
    // string, so the same pattern serves each selector in the loop.
    const QString rule = QStringLiteral("%1 { font-family: ") + family_chain(role) + QStringLiteral("; }\n");
    QString snippet = QStringLiteral("\n");
    // "*" has the lowest specificity, so a rule that names a widget type beats it. Naming the
    // views, menus and tool tips gives their font rule more weight than the general one.
    for (const char* selector :
         {"*", "QComboBox QAbstractItemView", "QAbstractItemView", "QMenu", "QMenu::item", "QToolTip"})
        snippet += rule.arg(QLatin1String(selector));
    return snippet;
}

// Its QComboBox rules outweigh the "*" font rule, so the family given here is the one combo boxes
// show. The 10pt size is a starting value that _ui_font_size_combo_qss can replace.
QString forced_combobox_qss(const QString& role)
{
    // The path is put inside quotes in url(), so a folder name with spaces still works. It is
    // filled in by the same arg call as the fonts, so a percent sign in it is not taken for a
    // marker.
    const QString arrow = resolve_asset(QStringLiteral("down.svg"));
    // Item rules set no background, so colours painted by item delegates (scene statuses) show.
    return QStringLiteral(
               "\nQComboBox { font-family: %1; font-size: 10pt; background-color: #ffffff; color: #616161; "
               "border: 1px solid #dadcc1; border-radius: 3px; padding: 4px 8px; min-height: 22px; "
               "selection-background-color: #e9dcc6; selection-color: #246c5d; }\n"
               "QComboBox:hover, QComboBox:focus, QComboBox:on, QComboBox:editable { background-color: #ffffff; "
               "color: #616161; border: 1px solid #b6d3c2; outline: none; }\n"
               "QComboBox:disabled { background-color: #f5f5f5; color: #6f6f6f; border: 1px solid #cccccc; }\n"
               "QComboBox QLineEdit { background: transparent; color: #616161; border: none; padding: 0px; "
               "margin: 0px; selection-background-color: #e9dcc6; selection-color: #246c5d; }\n"
               "QComboBox::drop-down { subcontrol-origin: padding; subcontrol-position: center right; width: 22px; "
               "border: none; background: transparent; }\n"
               "QComboBox::down-arrow, QComboBox::down-arrow:on { image: url(\"%2\"); width: 10px; height: 6px; "
               "margin-right: 6px; }\n"
               "QComboBox QAbstractItemView { font-family: %1; font-size: 10pt; background-color: #ffffff; "
               "color: #616161; border: 1px solid #b6d3c2; selection-background-color: #e9dcc6; "
               "selection-color: #31917d; show-decoration-selected: 1; }\n"
               "QComboBox QAbstractItemView::item { color: #616161; padding: 6px 10px; min-height: 20px; }\n"
               "QComboBox QAbstractItemView::item:selected, QComboBox QAbstractItemView::item:hover, "
               "QComboBox QAbstractItemView::item:focus, QComboBox::item:selected, QComboBox::item:hover, "
               "QComboBox::item:focus { background-color: #e9dcc6; color: #616161; }\n"
               "QComboBox QAbstractItemView::item:disabled, QComboBox::item:disabled { color: #6f6f6f; }\n")
        .arg(family_chain(role), arrow);
}

// A highlighted entry gets white text. A disabled one matches a selector with two states, which
// outweighs the single-state rule, so it turns #dddddd and can still be told apart.
QString forced_menu_qss()
{
    return QStringLiteral("\nQMenu::item:selected, QMenu::item:hover { color: #ffffff; }\n"
                          "QMenu::item:selected:disabled { color: #dddddd; }\n");
}

QString _ui_font_size_combo_qss(int point_size)
{
    // Both ends count: 8 and 18 give rules, 7 and 19 give an empty string. With an empty result
    // the 10pt of forced_combobox_qss stays in force.
    if (point_size < 8 || point_size > 18)
        return {};
    return QStringLiteral("\n/* combo boxes follow the interface font size */\n"
                          "QComboBox, QFontComboBox { font-size: %1pt; }\n"
                          "QComboBox QAbstractItemView { font-size: %1pt; }\n"
                          "QComboBox QAbstractItemView::item { font-size: %1pt; }\n")
        .arg(point_size);
}

// The order is a requirement. The program's own rules follow the generated sheet so that they can
// override it, and the combo box size comes after forced_combobox_qss because both use the
// selector QComboBox: at 12 points, the later 12pt replaces the earlier 10pt. Moved ahead of it,
// the size rules would have no effect on that selector.
QString application_style_sheet(const QString& theme_setting, const QString& font_role, int ui_font_size)
{
    const bool dark = is_dark(theme_setting);
    const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
    return generate_style_sheet(theme, CUSTOM_COLORS.value(theme)) + '\n'
           + (dark ? ADDITIONAL_DARK_QSS : ADDITIONAL_QSS) + ui_font_qss_snippet(font_role) + forced_combobox_qss()
           + forced_menu_qss() + _ui_font_size_combo_qss(ui_font_size);
}

// Can be called again on the same tool bar: the mark is simply set once more and the new sheet
// replaces the old one.
void style_tool_palette(QToolBar& palette, const QString& theme_setting)
{
    palette.setProperty(TOOL_PALETTE_PROPERTY, true);
    // A widget's own sheet takes precedence over the application's, so the palette keeps this look
    // whatever the application sheet says about tool bars.
    palette.setStyleSheet(is_dark(theme_setting) ? TOOLBAR_DARK_QSS : TOOLBAR_LIGHT_QSS);
}

// Settings go in as arguments and nothing is remembered here, so a caller that changes just one of
// them must pass the current values of the others too.
void apply_theme(QApplication& app, const QString& theme_setting, const QString& font_role, int ui_font_size)
{
    keep_placeholders_readable();
    // Replaces the whole application sheet but leaves sheets set on single widgets as they were,
    // which is why the loop below is needed.
    app.setStyleSheet(application_style_sheet(theme_setting, font_role, ui_font_size));
    // A tool palette carries the rules of the theme it was styled for in a sheet of its own.
    for (QWidget* widget : QApplication::allWidgets()) {
        // allWidgets also returns hidden widgets and those of other windows, so a palette that is
        // not on screen is restyled as well. The cast gives null for anything that is not a tool
        // bar.
        auto* palette = qobject_cast<QToolBar*>(widget);
        if (palette && palette->property(TOOL_PALETTE_PROPERTY).toBool())
            style_tool_palette(*palette, theme_setting);
    }
    // Restyling gave the pop-ups the sheet's fonts over the ones set on them directly.
    apply_ui_font(font_role, ui_font_size);
}
