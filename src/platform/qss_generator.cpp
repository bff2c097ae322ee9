/*
 * Turns a theme name and a set of colour overrides into one Qt style sheet. generate_style_sheet
 * starts from a built-in palette, applies the overrides for roles it knows and hands the result to
 * SheetWriter, which walks a fixed table of rules and fills each placeholder with a role's colour
 * or with a text colour worked out for the surfaces behind it. For the latter, translucent layers
 * are blended into opaque colours and compared by contrast. Table order is kept in the sheet, and
 * Qt's cascade depends on it. faded_ink shares the blending and contrast helpers but takes no part
 * in writing the sheet.
 */
#include "platform/qss_generator.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace {

// One colour role with its value in either theme. A role is a flat key: the ">" and "." are part
// of the name and carry no inheritance, so overriding "primary" leaves
// "primary>selection.background" at its base value. A role named in RULES needs a row here,
// because overrides cannot add roles and _role throws on a missing one.
struct PaletteRow {
    const char* role;
    // Both colour columns use "#rrggbb" or "#rrggbbaa" with the alpha last. "#3d8fd166" is thus
    // #3d8fd1 at alpha 0x66, which is 102 of 255 or 40 percent.
    const char* dark;
    const char* light;
};

// Neutral blue-grey palettes: what a caller gets for every role it does not override.
constexpr PaletteRow BASE_PALETTE[] = {
    {"background", "#25282c", "#f5f6f7"},
    {"border", "#3a3f44", "#d5d9dd"},
    {"foreground", "#dde1e5", "#2c3136"},
    {"primary", "#3d8fd1", "#2f78c4"},
    {"foreground>disabled", "#dde1e566", "#2c313666"},
    {"foreground>disabledSelectionBackground", "#dde1e533", "#2c31361f"},
    {"foreground>icon", "#e6e9ec", "#4a5158"},
    {"foreground>icon.unfocused", "#dde1e599", "#8a929a"},
    {"primary>selection.background", "#3d8fd166", "#2f78c44d"},
    {"button.background", "#31363c", "#ffffff"},
    {"foreground>defaultButton.disabledBackground", "#dde1e533", "#2c31361f"},
    {"primary>button.activeBackground", "#3d8fd14d", "#cfd6dd"},
    {"primary>button.hoverBackground", "#353b42", "#e3e8ed"},
    {"primary>defaultButton.activeBackground", "#3d8fd1", "#2f78c4"},
    {"primary>defaultButton.hoverBackground", "#57a0da", "#4a8bd0"},
    {"input.background", "#1d2024", "#ffffff"},
    {"inputButton.hoverBackground", "#ffffff1f", "#0000001a"},
    {"border>input", "#4a5058", "#c4cad0"},
    {"foreground>input.placeholder", "#dde1e580", "#2c313680"},
    {"linkVisited", "#b48ee8", "#7a3fb8"},
    {"list.alternateBackground", "#ffffff08", "#0000000a"},
    {"list.hoverBackground", "#ffffff12", "#00000010"},
    {"tree.inactiveIndentGuidesStroke", "#ffffff26", "#00000020"},
    {"tree.indentGuidesStroke", "#ffffff4d", "#00000040"},
    {"treeSectionHeader.background", "#2e3237", "#eceef0"},
    {"background>list", "#212428", "#ffffff"},
    {"primary>list.inactiveSelectionBackground", "#3d8fd133", "#2f78c426"},
    {"primary>list.selectionBackground", "#2f6ea3", "#cfe1f5"},
    {"menubar.selectionBackground", "#ffffff1f", "#0000001a"},
    {"background>panel", "#2e3237", "#eceef0"},
    {"popupItem.checkbox.background", "#ffffff1a", "#0000000f"},
    {"popupItem.selectionBackground", "#3d8fd1", "#2f78c4"},
    {"background>popup", "#2b2f34", "#ffffff"},
    {"foreground>progressBar.disabledBackground", "#dde1e533", "#2c31361f"},
    {"primary>progressBar.background", "#3d8fd1", "#2f78c4"},
    {"scrollbar.background", "#25282c", "#eceef0"},
    {"scrollbarSlider.activeBackground", "#6b747e", "#8a929a"},
    {"scrollbarSlider.background", "#4a5058", "#c4cad0"},
    {"scrollbarSlider.disabledBackground", "#33383d", "#e1e4e7"},
    {"scrollbarSlider.hoverBackground", "#5b636c", "#a8afb6"},
    {"foreground>slider.disabledBackground", "#dde1e533", "#2c31361f"},
    {"foreground>sliderTrack.inactiveBackground", "#dde1e526", "#2c313626"},
    {"primary>sliderHandle.activeBackground", "#57a0da", "#4a8bd0"},
    {"statusBar.background", "#1f2226", "#e6e9ec"},
    {"statusBarItem.activeBackground", "#ffffff2e", "#00000024"},
    {"statusBarItem.hoverBackground", "#ffffff1f", "#00000014"},
    {"table.alternateBackground", "#ffffff08", "#0000000a"},
    {"tableSectionHeader.background", "#2e3237", "#eceef0"},
    {"background>table", "#212428", "#ffffff"},
    {"primary>table.inactiveSelectionBackground", "#3d8fd133", "#2f78c426"},
    {"primary>table.selectionBackground", "#2f6ea3", "#cfe1f5"},
    {"tab.activeBackground", "#25282c", "#ffffff"},
    {"tab.hoverBackground", "#353b42", "#e3e8ed"},
    {"tabCloseButton.hoverBackground", "#ffffff26", "#0000001f"},
    {"textarea.inactiveSelectionBackground", "#ffffff1f", "#0000001a"},
    {"background>textarea", "#1d2024", "#ffffff"},
    {"primary>textarea.selectionBackground", "#2f6ea3", "#cfe1f5"},
    {"background>title", "#1b1d20", "#e3e8ed"},
    {"toolbar.activeBackground", "#3d8fd14d", "#cfd6dd"},
    {"toolbar.background", "#2b2f34", "#eceef0"},
    {"toolbar.hoverBackground", "#ffffff1a", "#e3e8ed"},
};

// One rule of the sheet before its colours are known. Its place in the table is its place in the
// sheet, so moving a row can change which of two equally specific rules takes effect.
struct QssRule {
    // Copied into the sheet as it stands; placeholders are expanded in the declarations only.
    const char* selector;
    // Written without a final semicolon, which SheetWriter::write adds. Braces may appear here
    // only as placeholders, since _expand takes whatever stands between a pair of them for a role
    // or a text request.
    const char* declarations;
};

// "{role}" is the palette colour of a role. "{text:S1,S2,...}" is a text colour readable on every
// surface listed: the foreground when it is, otherwise a dark or light ink. A surface "A/B" is A
// laid over B (over the background when B is not given), for translucent surfaces.
// Equal specificity lets the later rule win, so states come after the rules they refine.
constexpr QssRule RULES[] = {
    // Every widget paints the window colour, so no part of the platform palette shows through.
    {"QWidget", "background-color: {background}; color: {foreground}; selection-background-color: "
                "{primary>selection.background}; selection-color: {text:primary>selection.background}"},
    {"QWidget:disabled", "color: {foreground>disabled}"},
    {"QMainWindow, QDialog", "background-color: {background}"},
    {"QMainWindow::separator", "background-color: {border}; width: 1px; height: 1px"},
    {"QLabel, QCheckBox, QRadioButton, QSlider", "background-color: transparent"},
    // A label or link button that stands for a link the user has already followed.
    {"QLabel[visited=\"true\"], QCommandLinkButton[visited=\"true\"]", "color: {linkVisited}"},
    {"QLabel[hint=\"true\"]", "color: {foreground>input.placeholder}"},
    {"QToolTip",
     "background-color: {background>popup}; color: {text:background>popup}; border: 1px solid {border>input}; "
     "padding: 4px 6px"},

    {"QPushButton",
     "background-color: {button.background}; color: {text:button.background}; border: 1px solid {border>input}; "
     "border-radius: 4px; padding: 5px 14px; min-height: 18px"},
    {"QPushButton:flat", "background-color: transparent; border-color: transparent"},
    {"QPushButton:hover", "background-color: {primary>button.hoverBackground}; "
                          "color: {text:primary>button.hoverBackground/button.background}"},
    {"QPushButton:pressed, QPushButton:checked", "background-color: {primary>button.activeBackground}; "
                                                 "color: {text:primary>button.activeBackground/button.background}"},
    {"QPushButton:focus", "border-color: {primary}"},
    {"QPushButton:default",
     "background-color: {primary>defaultButton.activeBackground}; "
     "color: {text:primary>defaultButton.activeBackground}; border-color: {primary>defaultButton.activeBackground}"},
    {"QPushButton:default:hover", "background-color: {primary>defaultButton.hoverBackground}; "
                                  "color: {text:primary>defaultButton.hoverBackground}"},
    {"QPushButton:default:pressed", "background-color: {primary}; color: {text:primary}"},
    {"QPushButton:disabled", "color: {foreground>disabled}; border-color: {border}"},
    {"QPushButton:default:disabled",
     "background-color: {foreground>defaultButton.disabledBackground}; color: {foreground>disabled}"},
    {"QPushButton::menu-indicator", "subcontrol-origin: padding; subcontrol-position: center right; right: 4px"},

    {"QToolButton",
     "background-color: transparent; color: {foreground}; border: 1px solid transparent; border-radius: 4px; "
     "padding: 3px"},
    {"QToolButton:hover",
     "background-color: {toolbar.hoverBackground}; color: {text:toolbar.hoverBackground/toolbar.background}"},
    {"QToolButton:pressed, QToolButton:checked",
     "background-color: {toolbar.activeBackground}; color: {text:toolbar.activeBackground/toolbar.background}"},

    {"QToolBar", "background-color: {toolbar.background}; border: none; spacing: 3px; padding: 2px"},
    {"QToolBar QToolButton", "color: {text:toolbar.background}"},
    {"QToolBar::separator", "background-color: {border>input}; width: 1px; height: 1px; margin: 4px"},
    {"QStatusBar", "background-color: {statusBar.background}; color: {text:statusBar.background}"},
    {"QStatusBar::item", "border: none"},
    {"QStatusBar QLabel", "color: {text:statusBar.background}"},
    {"QStatusBar QToolButton:hover", "background-color: {statusBarItem.hoverBackground}"},
    {"QStatusBar QToolButton:pressed, QStatusBar QToolButton:checked",
     "background-color: {statusBarItem.activeBackground}"},

    {"QLineEdit, QAbstractSpinBox",
     "background-color: {input.background}; color: {text:input.background}; border: 1px solid {border>input}; "
     "border-radius: 3px; padding: 3px 5px; selection-color: {text:primary>selection.background/input.background}"},
    {"QTextEdit, QPlainTextEdit",
     "background-color: {background>textarea}; color: {text:background>textarea}; border: 1px solid {border>input}; "
     "selection-background-color: {primary>textarea.selectionBackground}; "
     "selection-color: {text:primary>textarea.selectionBackground/background>textarea}"},
    {"QTextEdit:!active, QPlainTextEdit:!active",
     "selection-background-color: {textarea.inactiveSelectionBackground}; "
     "selection-color: {text:textarea.inactiveSelectionBackground/background>textarea}"},
    {"QLineEdit:focus, QAbstractSpinBox:focus, QTextEdit:focus, QPlainTextEdit:focus", "border-color: {primary}"},
    // Qt 6.4 sheets cannot colour placeholder text (it is the text colour at half strength); the
    // placeholder colour marks what the placeholder stands for, a field the user does not type in.
    {"QLineEdit:read-only, QAbstractSpinBox:read-only", "color: {foreground>input.placeholder}"},
    {"QAbstractSpinBox::up-button, QAbstractSpinBox::down-button",
     "subcontrol-origin: border; width: 16px; border: none; background-color: transparent"},
    {"QAbstractSpinBox::up-button", "subcontrol-position: top right"},
    {"QAbstractSpinBox::down-button", "subcontrol-position: bottom right"},
    {"QAbstractSpinBox::up-button:hover, QAbstractSpinBox::down-button:hover",
     "background-color: {inputButton.hoverBackground}"},

    {"QComboBox",
     "background-color: {input.background}; color: {text:input.background}; border: 1px solid {border>input}; "
     "border-radius: 3px; padding: 3px 8px"},
    {"QComboBox:hover, QComboBox:focus", "border-color: {primary}"},
    {"QComboBox::drop-down", "border: none; width: 20px"},
    {"QComboBox::drop-down:hover", "background-color: {inputButton.hoverBackground}"},
    {"QComboBox QAbstractItemView",
     "background-color: {background>popup}; color: {text:background>popup}; border: 1px solid {border>input}; "
     "selection-background-color: {popupItem.selectionBackground}; "
     "selection-color: {text:popupItem.selectionBackground/background>popup}"},

    {"QCheckBox, QRadioButton", "spacing: 6px"},
    {"QCheckBox::indicator, QRadioButton::indicator, QGroupBox::indicator, QAbstractItemView::indicator",
     "width: 10px; height: 10px; padding: 2px; border: 1px solid {foreground>icon.unfocused}; "
     "background-color: {input.background}"},
    {"QCheckBox::indicator, QGroupBox::indicator, QAbstractItemView::indicator", "border-radius: 3px"},
    {"QRadioButton::indicator", "border-radius: 8px"},
    {"QCheckBox::indicator:hover, QCheckBox::indicator:focus, QRadioButton::indicator:hover, "
     "QRadioButton::indicator:focus, QGroupBox::indicator:hover",
     "border-color: {foreground>icon}"},
    // Without a picture of a tick, a checked box shows an inner square set off by a ring of padding.
    {"QCheckBox::indicator:checked, QGroupBox::indicator:checked, QAbstractItemView::indicator:checked",
     "background-color: {primary}; background-clip: content; border-color: {primary}"},
    {"QCheckBox::indicator:indeterminate, QAbstractItemView::indicator:indeterminate",
     "background-color: {foreground>icon.unfocused}; background-clip: content"},
    {"QRadioButton::indicator:checked",
     "background-color: qradialgradient(cx: 0.5, cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 {primary}, "
     "stop: 0.5 {primary}, stop: 0.62 {input.background}, stop: 1 {input.background}); border-color: {primary}"},
    {"QCheckBox::indicator:disabled, QRadioButton::indicator:disabled, QGroupBox::indicator:disabled",
     "border-color: {foreground>disabled}"},
    {"QCheckBox::indicator:checked:disabled, QGroupBox::indicator:checked:disabled",
     "background-color: {foreground>disabled}"},

    {"QMenuBar", "background-color: {background}; color: {foreground}"},
    {"QMenuBar::item", "background-color: transparent; padding: 4px 10px; border-radius: 3px"},
    {"QMenuBar::item:selected, QMenuBar::item:pressed",
     "background-color: {menubar.selectionBackground}; color: {text:menubar.selectionBackground}"},
    {"QMenu", "background-color: {background>popup}; color: {text:background>popup}; border: 1px solid {border>input}; "
              "padding: 4px 0px"},
    {"QMenu::item", "background-color: transparent; padding: 5px 28px 5px 28px"},
    {"QMenu::item:selected", "background-color: {popupItem.selectionBackground}; "
                             "color: {text:popupItem.selectionBackground/background>popup}"},
    {"QMenu::item:disabled", "color: {foreground>disabled}"},
    {"QMenu::separator", "height: 1px; background-color: {border>input}; margin: 4px 8px"},
    {"QMenu::indicator",
     "width: 10px; height: 10px; left: 8px; border: 1px solid {foreground>icon.unfocused}; border-radius: 3px; "
     "background-color: {popupItem.checkbox.background}"},
    {"QMenu::indicator:exclusive", "border-radius: 6px"},
    {"QMenu::indicator:checked", "background-color: {primary}; border-color: {primary}"},

    {"QTabWidget::pane", "border: 1px solid {border}; background-color: {background}"},
    {"QTabBar::tab",
     "background-color: {background>panel}; color: {text:background>panel}; border: 0px solid transparent; "
     "padding: 6px 14px"},
    {"QTabBar::tab:selected",
     "background-color: {tab.activeBackground}; color: {text:tab.activeBackground}; border-color: {primary}"},
    {"QTabBar::tab:hover:!selected",
     "background-color: {tab.hoverBackground}; color: {text:tab.hoverBackground/background>panel}"},
    {"QTabBar::tab:disabled", "color: {foreground>disabled}"},
    // Qt's own close pictures: a close button styled without a picture would lose its cross.
    {"QTabBar::close-button", "image: url(:/qt-project.org/styles/commonstyle/images/standardbutton-closetab-16.png); "
                              "subcontrol-position: right; border-radius: 3px"},
    {"QTabBar::close-button:hover",
     "image: url(:/qt-project.org/styles/commonstyle/images/standardbutton-closetab-hover-16.png); "
     "background-color: {tabCloseButton.hoverBackground}"},
    {"QToolBox::tab",
     "background-color: {background>panel}; color: {text:background>panel}; border-radius: 3px; padding: 4px 8px"},
    {"QToolBox::tab:selected", "background-color: {tab.activeBackground}; color: {text:tab.activeBackground}"},

    {"QAbstractItemView",
     "background-color: {background>list}; color: {text:background>list,list.hoverBackground/background>list}; "
     "alternate-background-color: {list.alternateBackground}; "
     "selection-background-color: {primary>list.selectionBackground}; "
     "selection-color: {text:primary>list.selectionBackground/background>list}; border: 1px solid {border>input}; "
     "outline: 0"},
    {"QAbstractItemView[alternatingRowColors=\"true\"]",
     "color: {text:background>list,list.alternateBackground/background>list,list.hoverBackground/background>list}"},
    {"QAbstractItemView:!active", "selection-background-color: {primary>list.inactiveSelectionBackground}; "
                                  "selection-color: {text:primary>list.inactiveSelectionBackground/background>list}"},
    {"QAbstractItemView::item:hover", "background-color: {list.hoverBackground}"},
    {"QAbstractItemView::item:selected", "background-color: {primary>list.selectionBackground}; "
                                         "color: {text:primary>list.selectionBackground/background>list}"},
    {"QAbstractItemView::item:selected:!active",
     "background-color: {primary>list.inactiveSelectionBackground}; "
     "color: {text:primary>list.inactiveSelectionBackground/background>list}"},
    // Indent guides: only the pieces that carry no expand arrow, which the platform style keeps drawing.
    {"QTreeView::branch:has-siblings:!adjoins-item",
     "border-left: 1px solid {tree.indentGuidesStroke}; margin-left: 9px"},
    {"QTreeView::branch:has-siblings:!adjoins-item:!active", "border-left-color: {tree.inactiveIndentGuidesStroke}"},
    {"QTableView",
     "background-color: {background>table}; color: {text:background>table}; "
     "alternate-background-color: {table.alternateBackground}; "
     "selection-background-color: {primary>table.selectionBackground}; "
     "selection-color: {text:primary>table.selectionBackground/background>table}; gridline-color: {border>input}"},
    {"QTableView[alternatingRowColors=\"true\"]",
     "color: {text:background>table,table.alternateBackground/background>table}"},
    {"QTableView:!active", "selection-background-color: {primary>table.inactiveSelectionBackground}"},
    {"QTableView::item:selected", "background-color: {primary>table.selectionBackground}; "
                                  "color: {text:primary>table.selectionBackground/background>table}"},
    {"QTableView::item:selected:!active", "background-color: {primary>table.inactiveSelectionBackground}; "
                                          "color: {text:primary>table.inactiveSelectionBackground/background>table}"},
    {"QAbstractItemView:disabled",
     "color: {foreground>disabled}; selection-background-color: {foreground>disabledSelectionBackground}"},
    {"QHeaderView", "background-color: {treeSectionHeader.background}; border: none"},
    {"QHeaderView::section",
     "background-color: {treeSectionHeader.background}; color: {text:treeSectionHeader.background}; "
     "padding: 4px 6px; border: none; border-right: 1px solid {border}; border-bottom: 1px solid {border}"},
    {"QTableView QHeaderView, QTableView QHeaderView::section, QTableCornerButton::section",
     "background-color: {tableSectionHeader.background}; color: {text:tableSectionHeader.background}"},

    {"QScrollBar:vertical", "background-color: {scrollbar.background}; width: 12px; margin: 0px; border: none"},
    {"QScrollBar:horizontal", "background-color: {scrollbar.background}; height: 12px; margin: 0px; border: none"},
    {"QScrollBar::handle:vertical",
     "background-color: {scrollbarSlider.background}; min-height: 28px; margin: 2px; border-radius: 4px"},
    {"QScrollBar::handle:horizontal",
     "background-color: {scrollbarSlider.background}; min-width: 28px; margin: 2px; border-radius: 4px"},
    {"QScrollBar::handle:hover", "background-color: {scrollbarSlider.hoverBackground}"},
    {"QScrollBar::handle:pressed", "background-color: {scrollbarSlider.activeBackground}"},
    {"QScrollBar::handle:disabled", "background-color: {scrollbarSlider.disabledBackground}"},
    {"QScrollBar::add-line, QScrollBar::sub-line", "width: 0px; height: 0px; border: none; background: none"},
    {"QScrollBar::add-page, QScrollBar::sub-page", "background: none"},

    {"QSlider::groove:horizontal",
     "height: 4px; border-radius: 2px; background-color: {foreground>sliderTrack.inactiveBackground}"},
    {"QSlider::groove:vertical",
     "width: 4px; border-radius: 2px; background-color: {foreground>sliderTrack.inactiveBackground}"},
    {"QSlider::sub-page:horizontal, QSlider::add-page:vertical", "background-color: {primary}; border-radius: 2px"},
    {"QSlider::handle:horizontal",
     "width: 12px; margin: -5px 0px; border-radius: 7px; border: 1px solid {primary}; background-color: {primary}"},
    {"QSlider::handle:vertical",
     "height: 12px; margin: 0px -5px; border-radius: 7px; border: 1px solid {primary}; background-color: {primary}"},
    {"QSlider::handle:hover, QSlider::handle:pressed", "background-color: {primary>sliderHandle.activeBackground}"},
    {"QSlider::groove:disabled", "background-color: {foreground>slider.disabledBackground}"},
    {"QSlider::sub-page:disabled, QSlider::add-page:disabled, QSlider::handle:disabled",
     "background-color: {foreground>disabled}; border-color: {foreground>disabled}"},

    {"QProgressBar",
     "background-color: {input.background}; color: {text:input.background,primary>progressBar.background}; "
     "border: 1px solid {border>input}; border-radius: 3px; text-align: center"},
    {"QProgressBar::chunk", "background-color: {primary>progressBar.background}; border-radius: 2px"},
    {"QProgressBar::chunk:disabled", "background-color: {foreground>progressBar.disabledBackground}"},

    {"QSplitter::handle", "background-color: {border}"},
    {"QSplitter::handle:hover", "background-color: {primary}"},
    {"QGroupBox", "border: 1px solid {border>input}; border-radius: 4px; margin-top: 14px; padding: 10px 8px 8px 8px"},
    {"QGroupBox::title",
     "subcontrol-origin: margin; subcontrol-position: top left; left: 10px; padding: 0px 4px; color: {foreground}"},
    {"QDockWidget", "color: {text:background>title}"},
    {"QDockWidget::title", "background-color: {background>title}; padding: 4px 6px"},
};

// Only hexadecimal forms are worked with, the alpha last; a colour name gives no value.
std::optional<QColor> parse_hex(const QString& value)
{
    if (!value.startsWith('#'))
        return std::nullopt;
    QString digits = value.mid(1);
    // The short form doubles each digit, so "#2af" is worked with as "22aaff". There is no short
    // form with an alpha: four digits are refused by the length check below.
    if (digits.size() == 3)
        digits = QString(digits[0]) + digits[0] + digits[1] + digits[1] + digits[2] + digits[2];
    if (digits.size() != 6 && digits.size() != 8)
        return std::nullopt;
    bool ok = false;
    // The digits are read by hand because QColor's own eight-digit form expects the alpha first,
    // while the palette puts it last. The flag catches characters that are not hexadecimal.
    const uint rgb = digits.left(6).toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // fromRgb takes no alpha from the number and gives an opaque colour, so a six-digit value ends
    // up with alpha 255.
    QColor colour = QColor::fromRgb(rgb);
    if (digits.size() == 8) {
        const uint alpha = digits.mid(6).toUInt(&ok, 16);
        if (!ok)
            return std::nullopt;
        colour.setAlpha(int(alpha));
    }
    return colour;
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The alpha is not read,
// so a translucent colour has to be laid over its surface before it is measured.
double luminance(const QColor& c)
{
    // Undoes the sRGB curve so that the channels can be added as amounts of light. A channel at
    // 0.5 gives about 0.214, not 0.5; the darkest values lie on the straight part of the curve.
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, which keeps the result within 0 and 1. Green counts most and blue
    // least, as the eye sees them.
    return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
}

// The two fallback inks of readable_ink. Both are opaque, so _readable_text can write them with
// name(), which leaves out any alpha.
const QColor DARK_INK(0x1f, 0x23, 0x26);
const QColor LIGHT_INK(0xf3, 0xf5, 0xf6);

// Fills the rule table from one finished palette. It keeps its own copy of the palette and its
// methods are const, so write gives the same sheet each time it is called.
class SheetWriter {
public:
    explicit SheetWriter(QMap<QString, QString> palette) : palette_(std::move(palette)) {}

    // Puts out one line per rule in table order. The braces around the declarations are added
    // after _expand has run, so its pattern cannot take them for a placeholder. An unknown role in
    // any rule throws, and no partial sheet is returned.
    QString write() const
    {
        QString sheet;
        for (const QssRule& rule : RULES)
            sheet += QLatin1String(rule.selector) + " { " + _expand(QLatin1String(rule.declarations)) + "; }\n";
        return sheet;
    }

private:
    // Copies the text between placeholders unchanged and puts a colour in the place of each
    // placeholder. With the dark palette, "background-color: {border}; width: 1px" is built from
    // "background-color: ", then "#3a3f44", then "; width: 1px". Inserted colours go to a separate
    // string and are not searched again.
    QString _expand(const QString& declarations) const
    {
        // Static, so the pattern is compiled once and not for every rule. Excluding both braces
        // from the captured part keeps a match within a single placeholder.
        static const QRegularExpression placeholder(QStringLiteral("\\{([^{}]+)\\}"));
        QString out;
        qsizetype last = 0;
        for (const QRegularExpressionMatch& match : placeholder.globalMatch(declarations)) {
            out += declarations.mid(last, match.capturedStart() - last);
            const QString token = match.captured(1);
            // The five characters of "text:" are cut off and the rest is split at commas. Nothing
            // is trimmed, so a space after a comma would become part of the role name and make
            // _role throw.
            out += token.startsWith(QLatin1String("text:")) ? _readable_text(token.mid(5).split(','))
                                                            : qss_color(_role(token));
            last = match.capturedEnd();
        }
        // The tail after the last placeholder; for declarations without placeholders this is the
        // whole text, as last is still 0.
        return out + declarations.mid(last);
    }

    // Looks up a role exactly as it is spelled, for plain placeholders and for the layers of a
    // surface alike. The value comes back in the form the palette holds, so a caller that writes
    // it into the sheet passes it through qss_color.
    QString _role(const QString& role) const
    {
        const auto found = palette_.constFind(role);
        // A missing role can only come from a name in this source, since the palette starts with
        // every base role and overrides remove none. That makes it a programming error, and
        // throwing shows it at once instead of leaving a broken declaration in the sheet.
        if (found == palette_.cend())
            throw std::logic_error("style rule names an unknown colour role: " + role.toStdString());
        return *found;
    }

    // A surface "A/B" as an opaque colour; none when a colour on the way is not hexadecimal.
    std::optional<QColor> _surface(const QString& spec) const
    {
        const QStringList layers = spec.split('/');
        // The window background lies at the bottom of every stack, even when a rule names an
        // opaque layer above it. If it is not hexadecimal, no surface can be worked out at all.
        std::optional<QColor> result = parse_hex(_role(QStringLiteral("background")));
        if (!result)
            return std::nullopt;
        // Nothing lies below the window background here, so any alpha it has is dropped.
        result->setAlpha(255);
        // Layers are written top first but have to be blended bottom first, hence the reverse
        // walk. For "list.hoverBackground/background>list" in the dark palette, opaque #212428
        // covers the background, then #ffffff12, about 7 percent white, lifts it to about #313337.
        for (auto layer = layers.crbegin(); layer != layers.crend(); ++layer) {
            const std::optional<QColor> colour = parse_hex(_role(*layer));
            if (!colour)
                return std::nullopt;
            result = laid_over(*colour, *result);
        }
        return result;
    }

    // Chooses one text colour for all the listed surfaces together, which suits a rule whose text
    // may stand on several of them, such as plain, alternate and hovered list rows. The foreground
    // is kept if readable_ink accepts it on each surface that could be worked out.
    QString _readable_text(const QStringList& surface_specs) const
    {
        const QString foreground = _role(QStringLiteral("foreground"));
        const std::optional<QColor> preferred = parse_hex(foreground);
        if (!preferred)
            return foreground;  // a colour name is taken as the theme gives it
        QList<QColor> surfaces;
        for (const QString& spec : surface_specs) {
            // A surface that cannot be worked out is left out of the comparison. If none remains,
            // readable_ink has nothing to hold against the foreground and the foreground stays.
            if (const std::optional<QColor> surface = _surface(spec))
                surfaces.append(*surface);
        }
        const QColor ink = readable_ink(*preferred, surfaces);
        // The kept foreground is written from its original string so that its alpha survives, as
        // name() would drop it. A replacement ink is opaque and needs only "#rrggbb".
        return ink == *preferred ? qss_color(foreground) : ink.name();
    }

    // Holds every base role, with overrides already applied; _role relies on this.
    QMap<QString, QString> palette_;
};

}  // namespace

// Gives the full set of roles for a theme. The result is a new map that the caller may change
// freely.
QMap<QString, QString> base_palette(const QString& theme)
{
    // Only the exact, lower-case "dark" selects the dark column; any other name, the empty one
    // included, gets the light one.
    const bool dark = theme == QLatin1String("dark");
    QMap<QString, QString> palette;
    for (const PaletteRow& row : BASE_PALETTE)
        palette.insert(QLatin1String(row.role), QLatin1String(dark ? row.dark : row.light));
    return palette;
}

// The WCAG contrast ratio, from 1 for equal luminance to 21 for black on white. The order of the
// arguments does not matter. Alphas are ignored, so both colours should be opaque as seen.
double contrast_ratio(const QColor& a, const QColor& b)
{
    const double la = luminance(a), lb = luminance(b);
    // Adding 0.05 keeps the divisor above zero for pure black and sets the upper limit: white on
    // black gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Blends top onto below by top's alpha and returns an opaque colour. The alpha of below is not
// read, so a stack of translucent layers has to be blended from the bottom up, as _surface does.
QColor laid_over(const QColor& top, const QColor& below)
{
    const double a = top.alphaF();
    // A weighted mean of each channel: alpha 0 gives below unchanged and alpha 1 gives top. White
    // at alpha 0.2 over a channel of 0.5 gives 0.2 + 0.4 = 0.6.
    const auto mix = [a](double t, double b) { return t * a + b * (1.0 - a); };
    return QColor::fromRgbF(float(mix(top.redF(), below.redF())), float(mix(top.greenF(), below.greenF())),
                            float(mix(top.blueF(), below.blueF())));
}

// Returns preferred, alpha included, if its contrast reaches least on every surface, and otherwise
// the better of the two fixed inks. An ink is judged by its weakest surface, because the same text
// has to be read on all of them. The surfaces are expected to be opaque.
QColor readable_ink(const QColor& preferred, const QList<QColor>& surfaces, double least)
{
    const auto worst_contrast = [&](const QColor& ink) {
        // 21 is the highest ratio possible, so the first surface can only lower it. With an empty
        // list it stays at 21 and preferred is returned for any least up to that value.
        double worst = 21.0;
        // The ink is first laid over the surface, since a translucent ink shows less contrast than
        // its bare colour would suggest.
        for (const QColor& surface : surfaces)
            worst = std::min(worst, contrast_ratio(laid_over(ink, surface), surface));
        return worst;
    };
    if (worst_contrast(preferred) >= least)
        return preferred;
    // The better ink is returned even if it stays below least, and a tie goes to the dark one.
    // Take foreground #2c3136 on #2f78c4 with a least of 4.5: the foreground reaches about 2.9,
    // the dark ink 3.5 and the light ink 4.2, so the light ink is chosen.
    return worst_contrast(DARK_INK) >= worst_contrast(LIGHT_INK) ? DARK_INK : LIGHT_INK;
}

// Fades ink toward base as far as it can go while its contrast with base stays at least at the
// given limit, and returns an opaque colour. It only ever weakens an ink: one that starts at or
// below the limit is not made stronger.
QColor faded_ink(const QColor& ink, const QColor& base, double least)
{
    // Flattened first, so that a translucent ink is measured and faded from the colour it really
    // shows on the base.
    const QColor opaque = laid_over(ink, base);
    // Judged in the eight bits per channel it is drawn with, so rounding cannot take it below.
    const auto mixed = [&](double toward_base) {
        QColor mix = base;
        // The share of base becomes its alpha for the blend: 0 leaves the ink as it is and 1 gives
        // the base itself. Any alpha base came with is overwritten here.
        mix.setAlphaF(float(toward_base));
        return QColor(laid_over(mix, opaque).rgb());
    };
    // Contrast falls as the mix nears the base: halve the interval that still reads.
    double readable = 0.0, unreadable = 1.0;
    // There is no room to fade, so the ink is returned merely flattened. Past this point the ink
    // is known to lie above the limit, which is what the search needs at its readable end.
    if (contrast_ratio(opaque, base) <= least)
        return opaque;
    // Each round tests the middle and moves the end it belongs to, so readable stays on the side
    // that passes. If 0.5 still reads, 0.75 is tried next. Sixteen halvings narrow the interval to
    // 1/65536, much finer than one step of an eight-bit channel.
    for (int step = 0; step < 16; ++step) {
        const double middle = (readable + unreadable) / 2;
        (contrast_ratio(mixed(middle), base) >= least ? readable : unreadable) = middle;
    }
    // Uses the readable end and not the middle, because the middle of the last interval has not
    // been tested and might fall below the limit.
    return mixed(readable);
}

// Rewrites a palette colour for use in a style sheet. Eight-digit values are changed because Qt
// reads that form with the alpha first: "#dde1e566" becomes "rgba(221, 225, 229, 102)". Colour
// names, shorter hexadecimal forms and text that cannot be parsed come back unchanged.
QString qss_color(const QString& value)
{
    // Nine characters are the "#" and eight digits, the only form with an alpha. parse_hex has
    // then checked every digit group, which is why the conversions below do not look at ok again.
    if (value.size() != 9 || !parse_hex(value))
        return value;
    bool ok = false;
    const uint alpha = value.mid(7, 2).toUInt(&ok, 16);
    // Fully opaque needs no alpha, so "#dde1e5ff" is shortened to "#dde1e5".
    if (alpha == 255)
        return value.left(7);
    const uint rgb = value.mid(1, 6).toUInt(&ok, 16);
    // Qt reads an alpha of at most 1 as a fraction of 1, so the smallest step is written as one.
    const QString alpha_text = alpha == 1 ? QStringLiteral("0.004") : QString::number(alpha);
    // The number holds red, green and blue from the highest byte down, so shifts of 16, 8 and 0
    // pick them out.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg((rgb >> 16) & 0xff)
        .arg((rgb >> 8) & 0xff)
        .arg(rgb & 0xff)
        .arg(alpha_text);
}

// Builds the complete sheet for a theme. Overrides replace single roles, and the text colours are
// worked out afterwards, so a changed surface or foreground also changes which ink is chosen on
// it.
QString generate_style_sheet(const QString& theme, const QMap<QString, QString>& custom_colors)
{
    QMap<QString, QString> palette = base_palette(theme);
    for (auto it = custom_colors.cbegin(); it != custom_colors.cend(); ++it) {
        // Roles the base palette does not have are passed over silently, so they cause no error.
        // Values are not checked here: one that is not hexadecimal reaches the sheet as given, and
        // surfaces that use it are left out of the contrast comparison.
        if (palette.contains(it.key()))
            palette.insert(it.key(), it.value());
    }
    return SheetWriter(std::move(palette)).write();
}
