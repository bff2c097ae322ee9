// SVG text in one colour: the list-marker icons are drawn in a list's colour by the styles and
// by the designer's lists alike.
#pragma once

#include <QString>

// Every fill and stroke, as an attribute (either quote) or as a property in style text, takes
// `colour`; "none" stays, so outlines and holes keep their shape.
QString recoloured_svg(QString svg, const QString& colour);
