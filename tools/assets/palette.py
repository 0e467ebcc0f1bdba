"""Reads the game's colours from palette.svg: every <rect> with an id and a
fill is one named colour. Other asset scripts fill @name@ placeholders in
their SVG templates from it."""

import re
import xml.etree.ElementTree as ET
from pathlib import Path

PALETTE = Path(__file__).with_name("palette.svg")
_SVG = "{http://www.w3.org/2000/svg}"


def load(path=PALETTE):
    colours = {}
    for rect in ET.parse(path).getroot().iter(_SVG + "rect"):
        name, fill = rect.get("id"), rect.get("fill")
        if name and fill:
            if not re.fullmatch(r"#[0-9A-Fa-f]{6}", fill):
                raise ValueError(f"{path}: colour {name} has fill {fill!r}, expected #RRGGBB")
            colours[name] = fill.upper()
    return colours


def fill_template(text, colours, source="template"):
    """Replaces every @name@ with its colour; an unknown name is an error so a
    typo never renders as black."""
    def sub(m):
        name = m.group(1)
        if name not in colours:
            raise KeyError(f"{source}: unknown colour @{name}@")
        return colours[name]
    return re.sub(r"@([A-Za-z0-9_]+)@", sub, text)
