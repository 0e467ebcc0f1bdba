"""The revive countdown "daojishi/daojishipan", animation "daojishi"
(exactly 5 s: the game offers the revive for as long as it plays).

A round dark plate about 200 units across, centred on its origin, for the
revive dialog. A ring of 60 segments drains clockwise from twelve o'clock,
one segment every 1/12 s, with a bright spark riding the draining edge; the
ring turns from green through gold and orange to red. The big digit in the
middle counts 5, 4, 3, 2, 1, one per second, popping in at each second with
a flash of the rim; during the last two seconds a red glow pulses behind
the plate. At 5 s the ring is empty and the last digit has faded.
"""

import kit
from kit import Region, Timeline, col, part

DURATION = 5.0
SEGMENTS = 60
RING_R = 76          # centre line of the ring
RING_W = 14
FONT = 'font-family="DejaVu Sans" font-weight="bold"'


def segment_region():
    """One ring segment, drawn at twelve o'clock: the offset puts the
    region's centre RING_R above the part's origin, and the part turns it
    into place. White, so the part's colour tints it."""
    half = 360 / SEGMENTS / 2 - 0.7
    r0, r1 = RING_R - RING_W / 2, RING_R + RING_W / 2
    w, h = 20, 20
    cy = RING_R  # image centre sits RING_R above the origin

    def pt(r, deg):
        x, y = kit.polar(r, deg)
        return f"{kit.f(x)},{kit.f(y + cy)}"
    path = (f"M{pt(r1, -half)} A{r1},{r1} 0 0,1 {pt(r1, half)} L{pt(r0, half)} "
            f"A{r0},{r0} 0 0,0 {pt(r0, -half)} Z")
    defs = kit.linear("s", [(0, "#FFFFFF", 1), (1, "#D8DDE8", 1)])
    return Region("seg", w, h, f'<path d="{path}" fill="url(#s)"/>', defs, offset=(0, -RING_R))


def digit_region(n):
    defs = (kit.linear("fill", [(0, "#FFFFFF", 1), (0.55, "#FFFFFF", 1), (1, col("gold_light"), 1)])
            + kit.blur("soft", 2.5, margin=20))
    t = f'x="0" y="38" {FONT} font-size="108" text-anchor="middle"'
    ink = col("outline")
    body = (f'<text {t} transform="translate(0,5)" fill="{col("shadow")}" stroke="{col("shadow")}" '
            f'stroke-width="10" opacity="0.5" filter="url(#soft)">{n}</text>'
            f'<text {t} fill="{ink}" stroke="{ink}" stroke-width="10" stroke-linejoin="round">{n}</text>'
            f'<text {t} fill="url(#fill)">{n}</text>')
    return Region(f"num{n}", 100, 124, body, defs)


def regions():
    edge, board, track = col("board_edge"), col("board"), col("cell_empty")
    plate_defs = (kit.radial("p", [(0, col("panel"), 1), (0.75, board, 1), (1, board, 1)])
                  + kit.linear("rim", [(0, col("panel_light"), 1), (1, col("outline"), 1)])
                  + kit.blur("soft", 4, margin=20))
    plate = (f'<circle cy="5" r="96" fill="{col("shadow")}" opacity="0.5" filter="url(#soft)"/>'
             f'<circle r="96" fill="url(#rim)"/>'
             f'<circle r="89" fill="url(#p)" stroke="{edge}" stroke-width="2"/>'
             f'<circle r="{RING_R}" fill="none" stroke="{track}" stroke-width="{RING_W + 4}"/>'
             f'<path d="M-60,-58 A84,84 0 0,1 58,-60" fill="none" stroke="#FFFFFF" '
             f'stroke-width="3" stroke-linecap="round" opacity="0.18"/>')
    flash_defs = kit.blur("b", 4, margin=20)
    flash = (f'<circle r="{RING_R}" fill="none" stroke="#FFFFFF" stroke-width="{RING_W + 6}" '
             f'opacity="0.85" filter="url(#b)"/>')
    warn_defs = kit.radial("w", [(0, col("red"), 0), (0.55, col("red"), 0.0), (0.7, col("red"), 0.8),
                                 (1, col("red"), 0)])
    spark_defs, spark_body = kit.glow_disc(16, col("gold_light"), id_="g", hot=0.2)
    return [
        Region("warn", 260, 260, '<circle r="128" fill="url(#w)"/>', warn_defs),
        Region("plate", 236, 240, plate, plate_defs),
        segment_region(),
        Region("rim_flash", 200, 200, flash, flash_defs),
        Region("spark", 36, 36, spark_body, spark_defs),
        *[digit_region(n) for n in range(1, 6)],
    ]


# The ring's colour over time: green, then gold, orange, red.
RING_COLOURS = [(0, col("green")), (2.0, col("gold")), (3.4, col("orange")), (4.4, col("red"))]


def build(_work):
    parts = [
        part("warn", "warn", alpha=0, blend="additive"),
        part("plate", "plate"),
    ]
    tl = Timeline(DURATION)
    step = DURATION / SEGMENTS
    stops = RING_COLOURS
    for i in range(SEGMENTS):
        name = f"seg{i}"
        gone = round((i + 1) * step, 4)
        parts.append(part(name, "seg", rotation=round((i + 0.5) * 360 / SEGMENTS, 2), color=stops[0][1]))
        tl.key(name, "alpha", (round(gone - step, 4), 1), (gone, 0))
        keys = [(t, c) for t, c in stops if t < gone]
        if len(keys) > 1:
            tl.key(name, "color", *keys)

    # The spark rides the draining edge once round.
    parts += [
        part("sweep", None),
        part("spark", "spark", parent="sweep", y=RING_R, blend="additive"),
        part("rim_flash", "rim_flash", alpha=0, blend="additive"),
        part("digit", "num5"),
    ]
    tl.key("sweep", "rotation", (0, 0), (DURATION, 360))
    tl.key("spark", "alpha", (0, 0), (0.15, 1), (DURATION - 0.15, 1), (DURATION, 0))

    # One digit a second, popping in; the last fades out with the ring.
    region, scale, alpha, flash = [], [], [], []
    for s in range(5):
        t = float(s)
        region.append((t, f"num{5 - s}"))
        scale += [(t, 1.45, "BackOut"), (t + 0.3, 1.0, "step")]
        alpha += [(t, 1), (t + 0.82, 1, "QuadraticIn"), (t + 1, 0.25 if s < 4 else 0)]
        flash += [(t, 0.9, "QuadraticOut"), (t + 0.35, 0, "step")]
    tl.key("digit", "region", *region)
    tl.key("digit", "scale", *scale)
    tl.key("digit", "alpha", *alpha)
    tl.key("rim_flash", "alpha", *flash)
    tl.key("rim_flash", "scale", *[k for s in range(5) for k in ((s, 0.96), (s + 0.35, 1.12))])
    tl.key("rim_flash", "color", *[(s, c) for s, c in
                                  ((0, "#FFFFFF"), (3, col("orange_light")), (4, col("red_light")))])
    # Hurry: a red glow breathes behind the plate in the last two seconds.
    tl.key("warn", "alpha", (3, 0), (3.25, 0.9), (3.5, 0.3), (3.75, 0.95), (4, 0.3), (4.25, 1),
           (4.5, 0.35), (4.75, 1), (DURATION, 0))
    tl.key("warn", "scale", (3, 0.9), (DURATION, 1.05))

    return kit.Skeleton(
        path="daojishi/daojishipan",
        about="Revive countdown: animation \"daojishi\", 5 s, about 200 units across, centred.",
        regions=regions(), parts=parts, animations={"daojishi": tl})
