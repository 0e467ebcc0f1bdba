"""Shared pieces of the animation generator: regions (hand-written SVG
images), skeleton parts and timelines, colours from the palette, and small
SVG shapes used by several effects.

A Region is one image of an atlas page. Its SVG body is drawn in a
coordinate system centred on the image (x right, y down), so most shapes are
written around (0, 0); `corner=True` puts (0, 0) at the top-left instead.
Every region is rendered on its own by rsvg-convert at 1 px per design unit
and must leave its outermost pixels transparent (the page packs regions
with a gap, and a clipped glow shows as a hard edge).

A Skeleton is what one animation file pair holds: the regions, the parts in
drawing order, and named animations built with Timeline.
"""

import math
import random
import sys
from dataclasses import dataclass, field
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent.parent))
import palette  # noqa: E402  (tools/assets/palette.py)

COLOURS = palette.load()


def col(name):
    """A palette colour by name ("#RRGGBB"); an unknown name is an error."""
    return COLOURS[name]


@dataclass
class Region:
    name: str
    w: int
    h: int
    body: str
    defs: str = ""
    offset: tuple = (0, 0)  # shift of the drawn image from the part's origin, px, y down
    corner: bool = False

    def svg(self):
        origin = "" if self.corner else f' transform="translate({self.w / 2:g},{self.h / 2:g})"'
        return (f'<?xml version="1.0" encoding="UTF-8"?>\n'
                f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.w}" height="{self.h}" '
                f'viewBox="0 0 {self.w} {self.h}">\n'
                f'<defs>{self.defs}</defs>\n<g{origin}>\n{self.body}\n</g>\n</svg>\n')


def part(name, region=None, parent=None, **fields):
    """One part of the setup pose; fields are the format's own ("x", "y",
    "rotation", "scale", "alpha", "color", "visible", "blend")."""
    p = {"name": name}
    if parent is not None:
        p["parent"] = parent
    p["region"] = region
    p.update(fields)
    return p


class Timeline:
    """One named animation: keys per part and channel. A key is
    (time, value) or (time, value, curve)."""

    def __init__(self, duration):
        self.duration = duration
        self.parts = {}

    def key(self, part_name, channel, *keys):
        if not keys:
            raise ValueError(f"{part_name}.{channel}: no keys")
        times = [k[0] for k in keys]
        if times != sorted(times):
            raise ValueError(f"{part_name}.{channel}: keys out of time order {times}")
        if times[-1] > self.duration + 1e-9:
            raise ValueError(f"{part_name}.{channel}: key at {times[-1]} after the end {self.duration}")
        self.parts.setdefault(part_name, {})[channel] = [list(k) for k in keys]
        return self

    def to_json(self):
        return {"duration": self.duration, "parts": self.parts}


@dataclass
class Skeleton:
    path: str          # e.g. "xiaochu/xiaochu": the .json, .atlas and .png under assets/
    about: str         # one line for the file's header comment
    regions: list
    parts: list
    animations: dict   # name -> Timeline
    bounds: list = None
    skins: dict = field(default_factory=dict)

    def check(self):
        """Catches the mistakes the player would only log at run time."""
        names = [r.name for r in self.regions]
        if len(set(names)) != len(names):
            raise ValueError(f"{self.path}: duplicate region names")
        part_names = set()
        for p in self.parts:
            if p["name"] in part_names:
                raise ValueError(f"{self.path}: duplicate part {p['name']}")
            if p.get("parent") is not None and p["parent"] not in part_names:
                raise ValueError(f"{self.path}: part {p['name']} has parent {p['parent']} not listed before it")
            if p.get("region") is not None and p["region"] not in names:
                raise ValueError(f"{self.path}: part {p['name']} shows unknown region {p['region']}")
            part_names.add(p["name"])
        for anim_name, tl in self.animations.items():
            for part_name, channels in tl.parts.items():
                if part_name not in part_names:
                    raise ValueError(f"{self.path}: {anim_name} keys unknown part {part_name}")
                if "scale" in channels and ("scaleX" in channels or "scaleY" in channels):
                    raise ValueError(f"{self.path}: {anim_name} keys {part_name}'s scale and scaleX/scaleY")
                for k in channels.get("region", []):
                    if k[1] is not None and k[1] not in names:
                        raise ValueError(f"{self.path}: {anim_name} swaps {part_name} to unknown region {k[1]}")

    def document(self):
        doc = {"format": "pt-skeleton 1"}
        if self.bounds:
            doc["bounds"] = self.bounds
        doc["parts"] = self.parts
        if self.skins:
            doc["skins"] = self.skins
        doc["animations"] = {name: tl.to_json() for name, tl in self.animations.items()}
        return doc


# --- Numbers -------------------------------------------------------------

def rnd(seed):
    """A private, seeded generator so every build places things the same."""
    return random.Random(seed)


def polar(r, deg):
    """A point at radius r, `deg` degrees clockwise from straight up, in SVG
    coordinates (y down)."""
    a = math.radians(deg)
    return r * math.sin(a), -r * math.cos(a)


# --- SVG shapes ----------------------------------------------------------

def f(v):
    """A number as SVG wants it: short, no trailing zeros."""
    return f"{v:.2f}".rstrip("0").rstrip(".")


def star_path(r_out, r_in, points=4, rot=0.0, cx=0.0, cy=0.0):
    """A star with `points` tips of radius r_out and valleys of radius r_in."""
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        x, y = polar(r, rot + i * 180.0 / points)
        pts.append(f"{f(cx + x)},{f(cy + y)}")
    return "M" + " L".join(pts) + " Z"


def radial(id_, stops, cx=0.5, cy=0.5, r=0.5):
    """A radial gradient; stops are (offset, colour, opacity)."""
    s = "".join(f'<stop offset="{o:g}" stop-color="{c}" stop-opacity="{a:g}"/>' for o, c, a in stops)
    return f'<radialGradient id="{id_}" cx="{cx:g}" cy="{cy:g}" r="{r:g}">{s}</radialGradient>'


def linear(id_, stops, x1=0, y1=0, x2=0, y2=1):
    s = "".join(f'<stop offset="{o:g}" stop-color="{c}" stop-opacity="{a:g}"/>' for o, c, a in stops)
    return (f'<linearGradient id="{id_}" x1="{x1:g}" y1="{y1:g}" x2="{x2:g}" y2="{y2:g}">'
            f'{s}</linearGradient>')


def blur(id_, sd, margin=100):
    """A Gaussian blur filter whose region grows by `margin` percent."""
    return (f'<filter id="{id_}" x="-{margin}%" y="-{margin}%" width="{100 + 2 * margin}%" '
            f'height="{100 + 2 * margin}%"><feGaussianBlur stdDeviation="{sd:g}"/></filter>')


def glow_disc(r, colour, core="#FFFFFF", id_="g", hot=0.15):
    """A soft round glow of radius r: white-hot centre fading to nothing."""
    defs = radial(id_, [(0, core, 1), (hot, core, 0.95), (0.45, colour, 0.55), (1, colour, 0)])
    return defs, f'<circle r="{r}" fill="url(#{id_})"/>'


def sparkle(r, colour="#FFFFFF", glow=None, id_="sp"):
    """A four-point twinkle with a small soft halo."""
    glow = glow or colour
    defs = radial(id_, [(0, glow, 0.8), (0.3, glow, 0.35), (1, glow, 0)])
    body = (f'<circle r="{f(r * 0.55)}" fill="url(#{id_})"/>'
            f'<path d="{star_path(r * 0.98, r * 0.16)}" fill="{colour}"/>'
            f'<path d="{star_path(r * 0.5, r * 0.1, rot=45)}" fill="{colour}" opacity="0.8"/>')
    return defs, body


# --- Rendering -----------------------------------------------------------

def render(svg_text, out_png, work_dir):
    """Renders SVG text to a PNG at its own size (1 px per unit)."""
    import subprocess
    src = Path(work_dir) / (Path(out_png).stem + ".svg")
    src.write_text(svg_text)
    subprocess.run(["rsvg-convert", "-f", "png", "-o", str(out_png), str(src)], check=True)


def ink_box(png):
    """The box (x, y, w, h) around the non-transparent pixels of a PNG, from
    ImageMagick; used to fit words to their images."""
    import subprocess
    out = subprocess.run(["identify", "-format", "%@", str(png)], check=True,
                         capture_output=True, text=True).stdout.strip()
    size, x, y = out.split("+")
    w, h = size.split("x")
    return int(x), int(y), int(w), int(h)
