// The shipped font families and the two interface font roles, "sans" and "serif": registering the
// files with Qt's font database, the family chain of each role, and landing the interface font on
// widgets that style sheets do not reach.
#pragma once

#include "model/font_tables.h"

#include <QApplication>
#include <QFont>
#include <QString>
#include <QStringList>

#include <functional>

// The interface font size where the settings give no whole number.
#ifdef Q_OS_MACOS
inline constexpr int DEFAULT_UI_FONT_SIZE = 11;
#else
inline constexpr int DEFAULT_UI_FONT_SIZE = 10;
#endif

struct InterfaceFontRole {
    QString role;          // "sans" or "serif"
    QString family_label;  // the family's key in INTERFACE_FONTS; the role's family until a file loads
    QStringList fallbacks;
};

// The two roles; the files of each are those of its family in INTERFACE_FONTS.
extern const QList<InterfaceFontRole> INTERFACE_FONT_ROLES;

// Every shipped family with its four faces ("regular", "bold", "italic", "bold_italic"), paths
// relative to the asset tree: the book families, the two interface families and "Source".
extern const FontTable INTERFACE_FONTS;

// Registers the files of every family of INTERFACE_FONTS, or of the two interface families only;
// missing or rejected files are logged and skipped. Registering a file twice is harmless.
void register_bundled_fonts(bool ui_only = false);
// The same for every family, a few files at a time: each turn stops once it has taken
// `turn_budget_ms`, so the window keeps answering while they go in. Calls `done` after the last
// file; stops with `context`.
void register_bundled_fonts_in_turns(QObject* context, int turn_budget_ms, std::function<void()> done);
// How long one turn of font files registered after start-up may take: well inside a frame.
inline constexpr int FONT_TURN_BUDGET_MS = 8;

// The family the font database reported for the role's first loaded file, else its family label;
// "Serif" for any other role.
QString family_for_role(const QString& role);
// The role's family followed by its fallbacks; ["Serif"] for any other role.
QStringList families_for_role(const QString& role);

// Makes the role's font the application font and sets it on the pop-ups.
void apply_ui_font(const QString& role, int point_size = 10);
// Sets `font` directly on every combo box and its list, every menu and every item view, which
// follow neither the application font nor style sheet inheritance once they exist.
void force_font_on_popup_widgets(const QFont& font = QApplication::font());

// What the popup frame stripper sets on a combo box's popup frame.
inline const QString POPUP_FRAME_QSS =
    QStringLiteral("QFrame { background-color: #ffffff; border: none; margin: 0; padding: 0; }");

// Once per run, and only when the Qt application exists: gives every combo box popup frame the
// white sheet as it is shown, so no dark band shows above or below its list.
void install_popup_frame_stripper();
