// The program's look: the custom colours handed to the style-sheet generator, the program's own
// rules added after the generated sheet, the tool palette's rules and the font and combo box rules,
// composed into the one application style sheet set before the main window exists.
#pragma once

#include <QColor>
#include <QMap>
#include <QString>

class QApplication;
class QToolBar;

// Per generator theme ("dark", "light"): colour role -> "#RRGGBB" or "#RRGGBBAA".
extern const QMap<QString, QMap<QString, QString>> CUSTOM_COLORS;
// The colour of `role` in the table of the theme setting ("Light", "Dark"); invalid when the table
// has none for the role.
QColor custom_colour(const QString& theme_setting, const QString& role);

// Rules appended after the generated sheet; widgets pick the program's own rules by their
// `class` property ("fixbg", "plannerbg", "scenecards", ...).
extern const QString ADDITIONAL_QSS;
extern const QString ADDITIONAL_DARK_QSS;

// The window's vertical tool palette (a QToolBar) and its buttons.
extern const QString TOOLBAR_LIGHT_QSS;
extern const QString TOOLBAR_DARK_QSS;

// Colours the program paints its own chrome with, where no style sheet reaches. Under its theme
// each reads at 3:1 or better on what it is drawn over.
struct ChromeColours {
    QColor tab_icon;           // an unselected tab's icon, on the tab's background
    QColor tab_icon_selected;  // the current tab's icon, on the active tab's background
    QColor compass_header;     // the Compass pane's icon and title, on the window's background
    QColor toolbar_icon;       // icons of the Writer's tool bars; invalid: the icons as drawn
};
ChromeColours chrome_colours(const QString& theme_setting);

// Gives a window's tool palette the palette rules of the theme, and marks it so that apply_theme
// restyles it with the palette rules of the theme it sets.
void style_tool_palette(QToolBar& palette, const QString& theme_setting);

// `font-family` rules for the role's family chain, for every widget and the pop-ups style
// sheets reach separately.
QString ui_font_qss_snippet(const QString& role);
// Combo boxes and their pop-up lists in one light look under both themes.
QString forced_combobox_qss(const QString& role = QStringLiteral("sans"));
QString forced_menu_qss();
// Combo boxes following the interface font size; empty outside 8..18 points.
QString _ui_font_size_combo_qss(int point_size);

// The whole application sheet: the dark generated sheet when `theme_setting` is "Dark", the light
// one otherwise, then the program's rules, fonts, combo boxes, menus and the combo box size.
QString application_style_sheet(const QString& theme_setting, const QString& font_role, int ui_font_size);

// Sets the application sheet on the running program (keeping placeholders readable under it) and
// the palette rules on the tool palettes
// styled by style_tool_palette, then lands the interface font of `font_role` at `ui_font_size` on
// the program and its pop-ups again; every open widget is restyled, which takes a while on a
// populated window.
void apply_theme(QApplication& app, const QString& theme_setting, const QString& font_role, int ui_font_size);
