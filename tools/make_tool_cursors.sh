#!/bin/sh
# Renders the designer tools' pointers from their sources in resources/art/cursors (32 px, the
# tool's hotspot drawn as an arrow tip, a lens centre or a crosshair centre).
# Needs rsvg-convert (Debian package librsvg2-bin). Run from the repository root.
set -e
for n in select zoom eye text list dynamic image poly draw shapes node page spread frame; do
    rsvg-convert -w 32 -h 32 "resources/art/cursors/$n.svg" -o "resources/cursors/$n.png"
done
