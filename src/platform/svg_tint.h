// Single-colour icons from SVG files or other icons: the drawing's shape filled with one colour,
// rendered sharp at the screen's device pixel ratio.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QSize>
#include <QString>

// The primary screen's device pixel ratio; 1.0 when there is no screen or no sensible value.
qreal primary_device_pixel_ratio();

// The SVG rendered into `logical_size` at the screen's ratio and filled with `colour` over its
// own shape; a transparent pixmap when the file does not render.
QPixmap tinted_svg_pixmap(const QString& svg_path, QSize logical_size, const QColor& colour);

// `icon` at `logical_size` and the screen's ratio, filled with `colour` over its own shape.
QIcon tinted_icon(const QIcon& icon, QSize logical_size, const QColor& colour);
