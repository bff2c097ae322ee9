// The complete sections of a publishing style with every font field set to one family: the
// template that style files are completed from, and that the built-in "default" of the style
// lookup is cut from, so each value is written down once.
#pragma once

#include "model/style_lookup.h"

#include <QString>

// A new style named "Untitled" with the template's sections; `font` fills every font field.
Style style_template_for_font(const QString& font);
