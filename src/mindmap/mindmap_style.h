// The mind map's fixed palette and sizes. The Bubbles tab keeps these colours under the light and
// the dark interface theme alike: the map is a sheet of paper of its own.
#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace mindmap_theme {
inline const QColor bg{0xf8, 0xf6, 0xf2};
inline const QColor bg_toolbar{0xf1, 0xe9, 0xdc};
inline const QColor bg_panel{0xE8, 0xED, 0xE7};
inline const QColor bg_panel_alt{0xDD, 0xE4, 0xDC};
inline const QColor accent{0x2F, 0x5D, 0x50};
inline const QColor accent_soft{0xA8, 0xC0, 0xB4};
inline const QColor accent_mid{0x6B, 0x8E, 0x7F};
inline const QColor text{0x2C, 0x3E, 0x2D};
inline const QColor border{0xC8, 0xD2, 0xC5};
inline const QColor edge{0x8F, 0xA5, 0x93};
inline const QColor highlight{0xD4, 0xA5, 0x74};
}  // namespace mindmap_theme

inline constexpr double CARD_W = 200;
inline constexpr double CARD_H_MIN = 55;
inline constexpr double CARD_PADDING_V = 22;
inline constexpr double CARD_PADDING_H = 24;

// Stacking of the canvas items: connectors under the nodes, an open inline editor above them.
inline constexpr double EDGE_Z = 0;
inline constexpr double NODE_Z = 2;
inline constexpr double EDITOR_Z = 20;

// A bubble's gradient, from its bottom colour to its top colour, and the ink of its labels.
struct BubbleLook {
    QColor bottom;
    QColor top;
    QColor label;
};

// The look of a structural level, in the paratext act's colours when `paratext`; a scene outside
// it takes the colours of its status when the status has some.
BubbleLook bubble_look(const QString& level, bool paratext, const QString& scene_status = {});
// Bubble radius in canvas units; 0 for cards and unknown levels.
double level_radius(const QString& level);
// The usual distance from a parent of this level to its children.
double level_child_distance(const QString& level);

// A font of the application's family at `point_size`, so the map follows the interface font.
QFont _app_font(double point_size, QFont::Weight weight = QFont::Normal);
