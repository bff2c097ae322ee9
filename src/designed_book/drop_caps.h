// Drop-cap designs: folders of one SVG picture per capital letter under "fonts/caps" in the
// resource folder ("<slug>/<LETTER>.svg"), the built-in twelve followed by those of installed
// drop-cap packs. A picture is recoloured to the writer's colour before it is drawn.
#pragma once

#include <QList>
#include <QString>

struct DropCapDesign {
    QString label;  // what the writer chooses
    QString slug;   // the folder under "fonts/caps"
};

// The built-in designs, in the order the picker lists them.
extern const QList<DropCapDesign> DROP_CAP_DESIGN_TO_SLUG;

// The built-in designs followed by the packs' designs in the order found; a pack design whose
// label is a built-in one is skipped, and a failing discovery leaves the built-in list alone.
QList<DropCapDesign> drop_cap_designs();
// The folder of a design label among `designs`; empty for an unlisted label.
QString drop_cap_slug(const QList<DropCapDesign>& designs, const QString& label);
// The picture of a letter (upper-cased) of a design folder, found among the asset roots; empty
// when there is none.
QString drop_cap_picture_path(const QString& slug, QChar letter);

// Every `fill` and `stroke` attribute that is not "none", and every hexadecimal `fill:` and
// `stroke:` style value, set to `colour`.
QString recolour_drop_cap_svg(const QString& svg, const QString& colour);
