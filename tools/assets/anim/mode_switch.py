"""The mode-switch animations "mode_switch/mode_switch": "H_classic2", the
splash played once when the challenge screen opens (about 1.6 s), and
"modern1", the icon on the button that switches back to classic (a 1 s
loop). The UI package's loaders show this skeleton at their centre.

Both show the classic mode's emblem: a small dark board of 3 x 3 cells,
most of them glossy blocks, inside two turning swap arrows. On the button
(about 85 units across, inside the 96-unit button) the blocks ripple
diagonally, the arrows make one quick turn and the glow breathes; the loop
ends in its starting pose. The splash grows the emblem to about 245 units
across (it sits on the UI's 300-unit plate, above its "Classic" label) with
a shock ring and twinkles, its blocks popping in one after another, then
shrinks it away to nothing.
"""

import kit
from kit import Region, Timeline, col, part

LOOP = 1.0
SPLASH = 1.6
ICON = 0.66       # the emblem on the 96-unit button (arrows about 85 across)
BIG = 1.9         # the emblem in the splash (arrows about 245 across)
PITCH = 24
# Which cells hold a block (row 0 at the top) and its colour.
CELLS = [
    (0, 0, "block2"), (0, 2, "block4"),
    (1, 0, "block3"), (1, 1, "block1"),
    (2, 0, "block5"), (2, 1, "block6"), (2, 2, "block1"),
]


def regions():
    board, edge = col("board"), col("board_edge")
    tile_defs = kit.linear("t", [(0, col("panel"), 1), (1, board, 1)]) + kit.blur("s", 3, margin=20)
    empties = "".join(
        f'<rect x="{(c - 1) * PITCH - 10}" y="{(r - 1) * PITCH - 10}" width="20" height="20" rx="4" '
        f'fill="{col("cell_empty")}"/>'
        for r in range(3) for c in range(3))
    tile = (f'<rect x="-40" y="-37" width="80" height="80" rx="14" fill="{col("shadow")}" opacity="0.5" filter="url(#s)"/>'
            f'<rect x="-40" y="-40" width="80" height="80" rx="14" fill="url(#t)" stroke="{edge}" stroke-width="3"/>'
            f'{empties}')
    cell = ('<rect x="-10" y="-10" width="20" height="20" rx="4.5" fill="url(#c)"/>'
            '<rect x="-7" y="-8" width="14" height="4" rx="2" fill="#FFFFFF" opacity="0.75"/>')
    cell_defs = kit.linear("c", [(0, "#FFFFFF", 1), (1, "#C9CCD6", 1)])

    gl, gd = col("gold_light"), col("gold_dark")
    def arrow(rot):
        # An arc of about 130 degrees at radius 50 ending in an arrowhead.
        a0, a1 = rot - 70, rot + 40
        x0, y0 = kit.polar(50, a0)
        x1, y1 = kit.polar(50, a1)
        hx, hy = kit.polar(50, a1 + 34)
        ox, oy = kit.polar(64, a1)
        ix, iy = kit.polar(36, a1)
        return (f'<path d="M{kit.f(x0)},{kit.f(y0)} A50,50 0 0,1 {kit.f(x1)},{kit.f(y1)}" fill="none" '
                f'stroke="url(#ar)" stroke-width="8" stroke-linecap="round"/>'
                f'<path d="M{kit.f(ox)},{kit.f(oy)} L{kit.f(hx)},{kit.f(hy)} L{kit.f(ix)},{kit.f(iy)} Z" '
                f'fill="{gl}" stroke="{gd}" stroke-width="2" stroke-linejoin="round"/>')
    arrows_defs = kit.linear("ar", [(0, "#FFFFFF", 1), (1, gl, 1)])
    arrows = arrow(0) + arrow(180)
    glow_defs = kit.radial("g", [(0, gl, 0.8), (0.45, col("gold"), 0.35), (1, col("gold"), 0)])
    ring_defs = kit.blur("b", 3, margin=30)
    spark_defs, spark_body = kit.sparkle(20, "#FFFFFF", glow=gl)
    return [
        Region("glow", 180, 180, '<circle r="88" fill="url(#g)"/>', glow_defs),
        Region("ring", 140, 140, f'<circle r="58" fill="none" stroke="{gl}" stroke-width="8" filter="url(#b)"/>'
               f'<circle r="58" fill="none" stroke="#FFFFFF" stroke-width="2.5"/>', ring_defs),
        Region("tile", 100, 104, tile, tile_defs),
        Region("cell", 24, 24, cell, cell_defs),
        Region("arrows", 132, 132, arrows, arrows_defs),
        Region("spark", 44, 44, spark_body, spark_defs),
    ]


def cell_name(r, c):
    return f"cell{r}{c}"


def icon_loop():
    tl = Timeline(LOOP)
    tl.key("emblem", "y", (0, 0, "SineInOut"), (0.5, 2, "SineInOut"), (LOOP, 0))
    tl.key("arrows", "rotation", (0, 0, "SineInOut"), (0.6, 360), (LOOP, 360))
    tl.key("glow", "alpha", (0, 0.35, "SineInOut"), (0.5, 0.7, "SineInOut"), (LOOP, 0.35))
    for r, c, _ in CELLS:
        d = round(0.1 * (r + c), 2)
        tl.key(cell_name(r, c), "scale", (0, 1), (d, 1), (d + 0.14, 1.22, "SineOut"),
               (d + 0.3, 1, "SineIn"), (LOOP, 1))
    return tl


def splash(rng):
    tl = Timeline(SPLASH)
    tl.key("emblem", "scale", (0, 0), (0.32, BIG * 1.05, "BackOut"), (1.25, BIG), (SPLASH, 0, "BackIn"))
    tl.key("emblem", "rotation", (0, -120), (0.32, 0, "BackOut"), (1.25, 0), (SPLASH, 40, "QuadraticIn"))
    tl.key("arrows", "rotation", (0, 0), (1.25, 540, "QuadraticOut"), (SPLASH, 600))
    tl.key("glow", "alpha", (0, 0), (0.3, 0.95), (1.2, 0.7), (SPLASH, 0))
    tl.key("glow", "scale", (0, 0.5), (0.35, 1.3, "QuadraticOut"), (SPLASH, 1.1))
    tl.key("ring", "scale", (0, 0, "step"), (0.22, 1), (0.7, 4.5, "QuadraticOut"))
    tl.key("ring", "alpha", (0, 0, "step"), (0.22, 1), (0.7, 0, "QuadraticIn"))
    for i, (r, c, _) in enumerate(CELLS):
        t0 = round(0.3 + 0.07 * i, 2)
        tl.key(cell_name(r, c), "scale", (0, 0), (t0, 0), (t0 + 0.12, 1.35, "QuadraticOut"),
               (t0 + 0.26, 1, "SineInOut"))
    for i in range(6):
        name = f"spark{i}"
        ang = 60 * i + rng.uniform(-15, 15)
        x0, y0 = kit.polar(90, ang)
        x1, y1 = kit.polar(rng.uniform(160, 200), ang)
        t0 = round(0.3 + 0.06 * i, 2)
        tl.key(name, "x", (t0, round(x0, 1)), (t0 + 0.5, round(x1, 1), "QuadraticOut"))
        tl.key(name, "y", (t0, round(-y0, 1)), (t0 + 0.5, round(-y1, 1), "QuadraticOut"))
        tl.key(name, "scale", (0, 0), (t0, 0), (t0 + 0.1, rng.uniform(0.9, 1.3), "QuadraticOut"),
               (t0 + 0.5, 0, "QuadraticIn"))
        tl.key(name, "rotation", (t0, 0), (t0 + 0.5, 120))
    return tl


def build(_work):
    rng = kit.rnd(13)
    parts = [
        part("ring", "ring", scale=0, blend="additive"),
        part("emblem", None, scale=ICON),
        part("glow", "glow", parent="emblem", alpha=0.35, blend="additive"),
        part("tile", "tile", parent="emblem"),
        *[part(cell_name(r, c), "cell", parent="emblem", x=(c - 1) * PITCH, y=(1 - r) * PITCH, color=col(name))
          for r, c, name in CELLS],
        part("arrows", "arrows", parent="emblem"),
        *[part(f"spark{i}", "spark", scale=0, blend="additive") for i in range(6)],
    ]
    return kit.Skeleton(
        path="mode_switch/mode_switch",
        about="Mode switch: \"H_classic2\" the splash (1.6 s), \"modern1\" the button icon (1 s loop).",
        regions=regions(), parts=parts,
        animations={"H_classic2": splash(rng), "modern1": icon_loop()})
