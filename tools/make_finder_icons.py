#!/usr/bin/env python3
"""Draws the Finder's row icons into resources/icons/finder/: a white line glyph on a rounded
tile whose colour tells the kind of thing found. Run again after changing a glyph or a colour;
needs rsvg-convert."""
import pathlib
import subprocess

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "resources" / "icons" / "finder"
SIZE = 72  # drawn at 36 logical pixels, sharp on screens of ratio 2

GLYPHS = {
    "book": '<path d="M6 3.5h11.5v15H6.5C5.4 18.5 4.5 19.4 4.5 20.5S5.4 22.5 6.5 22.5h11"/>'
            '<path d="M4.5 20.5V5.5C4.5 4.4 5.2 3.5 6 3.5"/><path d="M8.5 7.5h6M8.5 10.5h4"/>',
    "act": '<path d="M3.5 4.5h17M5.5 4.5v15M18.5 4.5v15M3.5 19.5h17"/>'
           '<path d="M5.5 4.5C5.5 9 8 11.5 10.5 12.5M18.5 4.5C18.5 9 16 11.5 13.5 12.5"/>',
    "chapter": '<path d="M6.5 3.5h11v17h-11z"/><path d="M13.5 3.5v7l2-1.5 2 1.5"/><path d="M9 14.5h6M9 17.5h4"/>',
    "scene": '<path d="M7 3.5h7.5l3.5 3.5v13.5H7z"/><path d="M14.5 3.5V7H18"/><path d="M9.5 11h6M9.5 14h6M9.5 17h4"/>',
    "script": '<path d="M7 3.5h7.5l3.5 3.5v13.5H7z"/><path d="M14.5 3.5V7H18"/>'
              '<path d="M9.5 10.5h6M11 13.5h3M10 16.5h5"/>',
    "card": '<rect x="3.5" y="6" width="17" height="12" rx="1.5"/><path d="M6.5 10h11M6.5 13.5h7"/>',
    "workbox": '<path d="M3.5 8.5l2-4h13l2 4v10h-17z"/><path d="M3.5 8.5h17M9.5 12h5"/>',
    "timeline": '<path d="M3.5 12h17"/><circle cx="7" cy="12" r="1.8"/><circle cx="13" cy="12" r="1.8"/>'
                '<path d="M7 5.5v4.7M13 14v4.5M18.5 6.5v5.5"/>',
    "strip": '<rect x="3.5" y="8.5" width="17" height="7" rx="1.5"/><path d="M7.5 12h3M13.5 12h3"/>',
    "atlas-category": '<path d="M3.5 6.5l5-2 7 2 5-2v13l-5 2-7-2-5 2z"/><path d="M8.5 4.5v13M15.5 6.5v13"/>',
    "atlas-tag": '<path d="M3.5 11.5v-7h7l10 10-7 7z"/><circle cx="7.5" cy="8.5" r="1.3"/>',
    "source-folder": '<path d="M3.5 6.5h6l2 2h9v10h-17z"/>',
    "source-note": '<path d="M5.5 3.5h13v13l-4 4h-9z"/><path d="M14.5 20.5v-4h4M8.5 8.5h7M8.5 12h5"/>',
    "source-table": '<rect x="3.5" y="5" width="17" height="14" rx="1.5"/><path d="M3.5 10h17M3.5 14.5h17M10 5v14"/>',
    "source-pdf": '<path d="M7 3.5h7.5l3.5 3.5v13.5H7z"/><path d="M14.5 3.5V7H18"/><path d="M9.5 15.5h5M9.5 12.5h5"/>',
    "source-image": '<rect x="3.5" y="5" width="17" height="14" rx="1.5"/><circle cx="9" cy="10" r="1.6"/>'
                    '<path d="M3.5 17l5-4.5 4 3.5 3-2.5 5 4"/>',
}

# Colours of the kinds: the Writer's green, the Planner's amber, the Atlas's blue, the Sources' plum.
ICONS = {
    "book": ("book", "#0c6751"), "act": ("act", "#0c6751"), "chapter": ("chapter", "#0c6751"),
    "scene": ("scene", "#2f7d65"), "scene-book": ("book", "#2f7d65"), "scene-script": ("script", "#2f7d65"),
    "card": ("card", "#b7791f"), "workbox": ("workbox", "#b7791f"),
    "timeline": ("timeline", "#9c5b14"), "strip": ("strip", "#9c5b14"),
    "atlas-category": ("atlas-category", "#2b6cb0"), "atlas-tag": ("atlas-tag", "#2b6cb0"),
    "source-folder": ("source-folder", "#7b4b94"), "source-note": ("source-note", "#7b4b94"),
    "source-table": ("source-table", "#7b4b94"), "source-pdf": ("source-pdf", "#7b4b94"),
    "source-image": ("source-image", "#7b4b94"),
}


def svg(glyph: str, colour: str) -> str:
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 36 36">'
            f'<rect x="1" y="1" width="34" height="34" rx="8" fill="{colour}"/>'
            f'<g transform="translate(6 6)" fill="none" stroke="#ffffff" stroke-width="1.75" '
            f'stroke-linecap="round" stroke-linejoin="round">{GLYPHS[glyph]}</g></svg>')


def main() -> None:
    OUT.mkdir(parents=True, exist_ok=True)
    for name, (glyph, colour) in ICONS.items():
        subprocess.run(["rsvg-convert", "-w", str(SIZE), "-h", str(SIZE), "-o", str(OUT / f"{name}.png")],
                       input=svg(glyph, colour).encode(), check=True)


if __name__ == "__main__":
    main()
