#!/usr/bin/env python3
"""Writes the game's UI fonts, assets/font/DejaVuSans.ttf and
DejaVuSans-Bold.ttf, as subsets of Debian's DejaVu fonts holding only the
characters the game can show:

  - every text of the UI package (assets/ui/*/*.json, so run after the ui step),
  - printable ASCII: the digits, the scores and counts the game formats, and
    the messages of the game and its hosts (English, ASCII),
  - Latin-1 letters and signs, for the names of folders a message may quote,
  - every other character written in a string of the game's C++ sources.

Outlines are kept as they are; hinting (which our renderer does not use) is
dropped. The same sources give the same bytes (no time stamp is written).

Usage: subset_fonts.py ASSETS_DIR [SOURCE_FONT_DIR]
"""
import glob
import json
import logging
import os
import re
import sys

try:
    from fontTools import subset
    from fontTools.ttLib import TTFont
except ImportError:
    sys.exit("subset_fonts.py: fontTools is missing (Debian package python3-fonttools)")

logging.getLogger("fontTools.subset").setLevel(logging.ERROR)

FONTS = ["DejaVuSans.ttf", "DejaVuSans-Bold.ttf"]
# Folders of the game's own code whose strings may reach the screen.
SOURCE_DIRS = ["app", "classic", "challenge", "puzzle", "data", "host", "audio", "platform"]


def ui_texts(assets):
    """Every text of the UI package's components (the "text" and "title" fields)."""
    found = []

    def walk(node):
        if isinstance(node, dict):
            for key, value in node.items():
                if key in ("text", "title") and isinstance(value, str):
                    found.append(value)
                elif key == "values" and isinstance(value, dict):
                    # gears: a text gear switches the text by page
                    found.extend(v for v in value.values() if isinstance(v, str))
                else:
                    walk(value)
        elif isinstance(node, list):
            for item in node:
                walk(item)

    for path in sorted(glob.glob(os.path.join(assets, "ui", "*", "*.json"))):
        with open(path, encoding="utf-8") as f:
            walk(json.load(f))
    return found


def source_characters(root):
    """Characters outside ASCII written in string literals of the C++ sources."""
    chars = set()
    literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
    for d in SOURCE_DIRS:
        for path in sorted(glob.glob(os.path.join(root, d, "**", "*.[ch]*"), recursive=True)):
            if not path.endswith((".cpp", ".h")):
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for m in literal.finditer(f.read()):
                    chars.update(c for c in m.group(1) if ord(c) > 0x7E and c != "\ufffd")
    return chars


def characters(assets, root):
    chars = set(chr(c) for c in range(0x20, 0x7F))
    chars.update(chr(c) for c in range(0xA0, 0x100))
    for text in ui_texts(assets):
        chars.update(text)
    chars.update(source_characters(root))
    chars.discard("\n")
    return sorted(chars)


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    assets = os.path.abspath(sys.argv[1])
    root = os.path.dirname(assets)
    source_dir = sys.argv[2] if len(sys.argv) > 2 else "/usr/share/fonts/truetype/dejavu"
    chars = characters(assets, root)
    for name in FONTS:
        source = os.path.join(source_dir, name)
        if not os.path.isfile(source):
            sys.exit(f"subset_fonts.py: no {source} (Debian package fonts-dejavu-core)")
        options = subset.Options()
        options.hinting = False
        options.desubroutinize = True
        options.notdef_outline = True  # a character left out shows as a box, not as nothing
        options.recalc_timestamp = False
        options.name_IDs = ["*"]  # the copyright and licence notices stay in the file
        options.layout_features = ["kern", "liga"]
        font = TTFont(source, recalcTimestamp=False)
        subsetter = subset.Subsetter(options)
        subsetter.populate(unicodes=[ord(c) for c in chars])
        subsetter.subset(font)
        out = os.path.join(assets, "font", name)
        font.save(out)
        missing = [c for c in chars if ord(c) not in font.getBestCmap()]
        print(f"  {out}: {len(chars) - len(missing)} characters, {os.path.getsize(out)} bytes"
              + (f" (not in the font: {''.join(missing)!r})" if missing else ""))


if __name__ == "__main__":
    main()
