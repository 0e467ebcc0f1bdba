"""Renders every image the game and the UI package use from the hand-written
SVG sources in svg/ with rsvg-convert, at 1 px per design unit.

svg/res/*.svg are plain SVG (the game's sprites). svg/ui/*.svg are templates
whose @name@ placeholders take colours from palette.svg; one template can give
several images (the six block colours, the button colours). Every output's
size is checked against the size it is meant to have.

Usage: images.py ASSETS_DIR
"""

import struct
import subprocess
import sys
import tempfile
from pathlib import Path

import palette

HERE = Path(__file__).resolve().parent
SVG = HERE / "svg"

def shades(name):
    """The light/base/dark trio of a palette colour family."""
    return {"light": f"{name}_light", "base": name, "dark": f"{name}_dark"}


def plate(height):
    """The heights of the dialog plate's layers for a plate `height` tall."""
    return {"h": str(height), "h_shadow": str(height - 30), "h_face": str(height - 24),
            "h_well": str(height - 170), "h_rim": str(height - 36)}


BUTTON_COLOURS = ["green", "blue", "orange", "red", "purple", "gray"]
ICONS = ["pause", "play", "replay", "home", "share", "sound_on", "sound_off", "video"]


def image(out, src, size, values=None, icon=None):
    """One output: `values` fill the template's own placeholders (a palette
    name gives its colour, anything else is used as written); `icon` names a
    fragment of svg/ui/icons/ put in place of @@icon@@. The SVG is rendered at
    `size`, scaling it when its own size differs."""
    return {"out": out, "src": src, "size": size, "values": values or {}, "icon": icon}


IMAGES = [
    # The game's sprites.
    image("res/hand.png", "res/hand.svg", (124, 126)),
    image("res/chestOn.png", "res/chestOn.svg", (96, 92)),
    image("res/hammer.png", "res/hammer.svg", (72, 72)),
    image("res/rotate.png", "res/rotate.svg", (72, 72)),
    image("res/bomb.png", "res/bomb.svg", (72, 72)),
    image("res/coloredBall.png", "res/coloredBall.svg", (72, 72)),
    # The game's icon: the window's and the desktop entry's; the browser
    # page's, for its manifest (an installed web app wants 192 and 512).
    image("icon/puzzletessra.png", "icon/icon.svg", (256, 256)),
    image("icon/puzzletessra-192.png", "icon/icon.svg", (192, 192)),
    image("icon/puzzletessra-512.png", "icon/icon.svg", (512, 512)),
    # Sources for the UI package: the cell frames 0..7 ...
    image("ui-src/block_0.png", "ui/block_empty.svg", (60, 60)),
    *[image(f"ui-src/block_{n}.png", "ui/block.svg", (60, 60),
            {"light": f"block{n}_light", "base": f"block{n}", "dark": f"block{n}_dark"})
      for n in range(1, 7)],
    image("ui-src/block_7.png", "ui/block_hint.svg", (60, 60)),
    # ... the screen, board and dialogs ...
    image("ui-src/bg.png", "ui/bg.svg", (720, 1280)),
    image("ui-src/board.png", "ui/board.svg", (524, 902)),
    image("ui-src/dialog.png", "ui/dialog.svg", (620, 760), plate(760)),
    image("ui-src/dialog_short.png", "ui/dialog.svg", (620, 660), plate(660)),
    image("ui-src/dialog_medium.png", "ui/dialog.svg", (620, 700), plate(700)),
    image("ui-src/banner.png", "ui/banner.svg", (560, 124)),
    # ... buttons ...
    *[image(f"ui-src/button_{c}.png", "ui/button.svg", (240, 96), shades(c)) for c in BUTTON_COLOURS],
    *[image(f"ui-src/icon_{i}.png", "ui/round_button.svg", (96, 96), shades("blue"), icon=i)
      for i in ICONS],
    image("ui-src/glyph_video.png", "ui/glyph.svg", (64, 64), icon="video"),
    image("ui-src/close.png", "ui/round_button.svg", (72, 72), shades("red"), icon="close"),
    image("ui-src/prop_on.png", "ui/prop_button.svg", (96, 96), shades("blue")),
    image("ui-src/prop_off.png", "ui/prop_button.svg", (96, 96), shades("gray")),
    image("ui-src/badge.png", "ui/badge.svg", (40, 40)),
    # ... the progress bar and its boxes, the rating stars.
    image("ui-src/progress_track.png", "ui/progress_track.svg", (440, 32)),
    image("ui-src/progress_fill.png", "ui/progress_fill.svg", (440, 32)),
    image("ui-src/box_locked.png", "ui/box_locked.svg", (76, 72)),
    image("ui-src/box_ready.png", "ui/box_ready.svg", (76, 72)),
    image("ui-src/star_full.png", "ui/star.svg", (80, 80),
          {"star_fill": "full", "star_edge": "gold_dark", "star_gloss": "0.7"}),
    image("ui-src/star_empty.png", "ui/star.svg", (80, 80),
          {"star_fill": "empty", "star_edge": "gold", "star_gloss": "0.35"}),
]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(f"{path}: not a PNG")
    return struct.unpack(">II", head[16:24])


def render(assets, colours, work):
    for img in IMAGES:
        out, src = img["out"], img["src"]
        text = (SVG / src).read_text()
        if img["icon"]:
            text = text.replace("@@icon@@", (SVG / "ui/icons" / (img["icon"] + ".frag")).read_text())
        elif "@@icon@@" in text:
            raise SystemExit(f"{out}: {src} needs an icon")
        local = dict(colours)
        local.update({k: colours.get(v, v) for k, v in img["values"].items()})
        text = palette.fill_template(text, local, src)
        tmp = work / (out.replace("/", "_") + ".svg")
        tmp.write_text(text)
        dest = assets / out
        dest.parent.mkdir(parents=True, exist_ok=True)
        w, h = img["size"]
        subprocess.run(["rsvg-convert", "--format", "png", "-w", str(w), "-h", str(h),
                        "-o", str(dest), str(tmp)], check=True)
        got = png_size(dest)
        if tuple(got) != (w, h):
            raise SystemExit(f"{out}: rendered {got[0]}x{got[1]} from {src}, expected {w}x{h}")
        print(f"  {out:30s} {w:4d}x{h:<4d} <- svg/{src}" + (f" + icons/{img['icon']}" if img["icon"] else ""))


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    assets = Path(sys.argv[1]).resolve()
    colours = palette.load()
    with tempfile.TemporaryDirectory() as work:
        render(assets, colours, Path(work))
    # The palette itself, for whoever lays out the UI.
    subprocess.run(["rsvg-convert", "-o", str(assets / "ui-src/palette.png"), str(palette.PALETTE)], check=True)
    print(f"  {'ui-src/palette.png':30s}           <- palette.svg")


if __name__ == "__main__":
    main()
