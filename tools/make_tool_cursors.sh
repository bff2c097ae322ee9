#!/bin/sh
# Renders the drawing and layout tools' cursor pictures from their sources in
# resources/art/cursors (32 px, the tool's hotspot drawn as a crosshair centre or an arrow tip).
# Needs rsvg-convert (Debian package librsvg2-bin). Run from the repository root.
set -e
for n in poly draw shapes node page spread frame; do
    rsvg-convert -w 32 -h 32 "resources/art/cursors/$n.svg" -o "resources/cursors/$n.png"
done
