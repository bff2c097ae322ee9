// The project's book typography: one family, one body size the user picks, a size factor per
// family, the zoom, and fixed multipliers for the two heading levels. The scene editor, its
// normaliser and the content tools all size text through these functions.
#pragma once

#include <QString>
#include <QTextCharFormat>

#include <array>

class AppSettings;

// The body sizes the size chooser offers, in points.
inline constexpr std::array<int, 11> FONT_SIZES{7, 8, 9, 10, 11, 12, 13, 14, 18, 24, 36};

// Level-1 headings are larger but keep the normal weight; level-2 headings are bold.
inline constexpr double H1_MULTIPLIER = 1.3;
inline constexpr double H2_MULTIPLIER = 1.15;

// What one pass of the normaliser stamps on the document.
struct BookTypography {
    QString family;          // the Qt family, as the font database knows it
    double body_size = 0.0;  // points, zoom included
    double h1_size = 0.0;
    double h2_size = 0.0;
    QString border_color;  // table borders follow the writer's text colour
};

// The size factor of a book family (display name); families the table does not list use the
// default factor.
double book_font_factor(const QString& display_family);

// user size × family factor × zoom, to two decimals. A size or zoom of 0 or less (or not a
// number) counts as 12 points and 100 %.
double book_body_point_size(double user_font_size, const QString& display_family, double zoom_factor);

// Level 1 and 2 scale the body size by their multiplier, to two decimals; other levels are body.
double book_heading_point_size(double body_point_size, int level);

// "#000000" when the setting "writer_text_color" is "black" (any case), else "#555555".
QString _writer_text_color_hex(const AppSettings& settings);

// Stamps the book font on a character format: the family, the size alone in points (relative
// and pixel sizes removed, so no stale size wins), exact and quality font matching, and no
// foreground or background, so the editor's palette decides the colour.
void apply_book_font(QTextCharFormat& format, const QString& family, double point_size);

// The format of freshly typed body text.
QTextCharFormat book_body_char_format(const QString& family, double point_size, bool bold = false, bool italic = false);

// The Qt family of a curated book family by its display name. Its files go into Qt's font database
// the first time it is asked for, so only the families in use cost anything at start-up. Empty for
// a name the table does not hold or a family none of whose files could be used.
QString curated_book_qt_family(const QString& display_name);

// The display name of the curated family registered so far whose Qt family this is; empty for another.
QString curated_book_display_name(const QString& qt_family);
