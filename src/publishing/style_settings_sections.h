// The sections of the Styles Editor's settings panel, top to bottom: Page, both headings, the
// paragraph, the image, the table, both lists and the styled box. Each builder makes its section
// with every control bound to the style's keys.
#pragma once

#include <QList>

#include <functional>

class CollapsibleSection;
class SettingsPanel;

// A step of the panel's build: a new section of the panel, or none when the step adds to a
// section made before.
using StyleSectionBuilder = std::function<CollapsibleSection*(SettingsPanel&)>;

// In the panel's order; one deferred build step each.
const QList<StyleSectionBuilder>& style_section_builders();
