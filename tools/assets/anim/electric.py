"""The coloured ball "electric/electric": "electric4", the ball in flight
(a 1 s loop), and "electric5", its strike (0.6 s).

The ball is the coloured-ball prop drawn large: a sphere banded in the six
block colours, turning under a fixed gloss, wrapped in a pulsing blue-white
halo with lightning arcs crackling round it. The game moves the skeleton
from the prop button to its aim point and then plays the strike there.

The strike clears the four lowest occupied rows, whose middle lies half a
row below the aim cell and half a cell right of the skeleton's origin (the
game aims at the left part of column 4): the ball swells and bursts in a
white flash, a wide electric glow covers those rows and forked bolts crack
out to both sides of the board, flickering, while sparks fly.

"electric4" ends in exactly its starting pose, so it loops without a jump.
"""

import math

import kit
from kit import Region, Timeline, col, part

LOOP = 1.0
STRIKE = 0.6
BLAST_AT = (30, -16)   # the middle of the cleared rows, from the origin


def bolt_path(rng, length, amp, steps):
    """A jagged lightning line from (0, 0) to (length, 0), with forks."""
    pts = [(0.0, 0.0)]
    for i in range(1, steps):
        x = length * i / steps + rng.uniform(-4, 4)
        pts.append((x, rng.uniform(-amp, amp) * math.sin(math.pi * i / steps) ** 0.5))
    pts.append((length, rng.uniform(-amp / 3, amp / 3)))
    main = "M" + " L".join(f"{kit.f(x)},{kit.f(y)}" for x, y in pts)
    forks = []
    for i in (steps // 3, 2 * steps // 3):
        x, y = pts[i]
        fx, fy = x + rng.uniform(25, 45), y + rng.choice([-1, 1]) * rng.uniform(14, 24)
        forks.append(f"M{kit.f(x)},{kit.f(y)} L{kit.f((x + fx) / 2 + 3)},{kit.f((y + fy) / 2 - 4)} "
                     f"L{kit.f(fx)},{kit.f(fy)}")
    return main, forks


def bolt_region(name, seed, length=280):
    """A bolt pointing right from the part's origin (the offset shifts the
    image so its left end sits on the origin)."""
    rng = kit.rnd(seed)
    main, forks = bolt_path(rng, length - 20, 18, 11)
    light = col("block4_light")
    w, h = length + 40, 112
    defs = kit.blur("g", 4, margin=20)
    lines = [main] + forks
    body = (f'<g transform="translate({-w / 2 + 24:g},0)" fill="none" stroke-linejoin="round" stroke-linecap="round">'
            + "".join(f'<path d="{d}" stroke="{light}" stroke-width="9" opacity="0.7" filter="url(#g)"/>' for d in lines)
            + "".join(f'<path d="{d}" stroke="#FFFFFF" stroke-width="{3 if d is main else 2}"/>' for d in lines)
            + "</g>")
    return Region(name, w, h, body, defs, offset=(w / 2 - 24, 0))


def arc_region(name, seed):
    """Crackling arcs hugging the ball: short jagged strokes round a circle."""
    rng = kit.rnd(seed)
    light = col("block4_light")
    paths = []
    for k in range(3):
        start = k * 120 + rng.uniform(0, 60)
        span = rng.uniform(50, 80)
        pts = []
        for i in range(7):
            a = start + span * i / 6
            r = 46 + rng.uniform(-7, 9)
            x, y = kit.polar(r, a)
            pts.append(f"{kit.f(x)},{kit.f(y)}")
        paths.append("M" + " L".join(pts))
    defs = kit.blur("g", 3, margin=20)
    body = ('<g fill="none" stroke-linejoin="round" stroke-linecap="round">'
            + "".join(f'<path d="{d}" stroke="{light}" stroke-width="7" opacity="0.8" filter="url(#g)"/>' for d in paths)
            + "".join(f'<path d="{d}" stroke="#FFFFFF" stroke-width="2.5"/>' for d in paths)
            + "</g>")
    return Region(name, 152, 152, body, defs)


def regions():
    blocks = [col(f"block{n}") for n in (1, 2, 5, 4, 3, 6)]
    wedges = "".join(
        f'<path d="M0,0 L{kit.f(kit.polar(40, 60 * i)[0])},{kit.f(kit.polar(40, 60 * i)[1])} '
        f'L{kit.f(kit.polar(40, 60 * i + 60)[0])},{kit.f(kit.polar(40, 60 * i + 60)[1])} Z" fill="{c}"/>'
        for i, c in enumerate(blocks))
    ball_defs = '<clipPath id="ball"><circle r="30"/></clipPath>'
    shade_defs = kit.radial("sh", [(0, "#FFFFFF", 0.5), (0.5, "#FFFFFF", 0), (1, "#0B1233", 0.55)], 0.36, 0.3, 0.8)
    shade = (f'<circle r="30" fill="url(#sh)"/>'
             f'<circle r="30" fill="none" stroke="{col("outline")}" stroke-width="3"/>'
             f'<ellipse cx="-10" cy="-15" rx="11" ry="6" transform="rotate(-30 -10 -15)" fill="#FFFFFF" opacity="0.85"/>'
             f'<circle cx="11" cy="-19" r="2.4" fill="#FFFFFF" opacity="0.7"/>')
    light, blue = col("block4_light"), col("blue_light")
    halo_defs = kit.radial("h", [(0, "#FFFFFF", 0.9), (0.3, light, 0.75), (0.6, blue, 0.3), (1, blue, 0)])
    blast_defs = kit.radial("b", [(0, "#FFFFFF", 0.85), (0.35, light, 0.6), (0.7, blue, 0.22), (1, blue, 0)])
    flash_defs = kit.radial("f", [(0, "#FFFFFF", 1), (0.4, "#FFFFFF", 0.85), (1, light, 0)])
    spark_defs, spark_body = kit.glow_disc(9, light, id_="s", hot=0.3)
    return [
        Region("halo", 180, 180, '<circle r="88" fill="url(#h)"/>', halo_defs),
        Region("blast", 300, 160, '<ellipse rx="148" ry="78" fill="url(#b)"/>', blast_defs),
        Region("ball", 64, 64, f'<g clip-path="url(#ball)" transform="rotate(-20)">{wedges}</g>', ball_defs),
        Region("ball_shade", 70, 70, shade, shade_defs),
        arc_region("arc_a", 21), arc_region("arc_b", 22), arc_region("arc_c", 23),
        bolt_region("bolt_a", 31), bolt_region("bolt_b", 32), bolt_region("bolt_c", 33),
        Region("flash", 160, 160, '<circle r="78" fill="url(#f)"/>', flash_defs),
        Region("spark", 22, 22, spark_body, spark_defs),
    ]


# Bolts of the strike: (rotation, length scale); 0 points right.
BOLTS = [(-4, 1.0), (184, 1.0), (-28, 0.8), (208, 0.8), (22, 0.75), (158, 0.75)]


def ball_in_flight(parts_of_arcs):
    tl = Timeline(LOOP)
    tl.key("halo", "scale", (0, 1, "SineInOut"), (0.5, 1.14, "SineInOut"), (LOOP, 1))
    tl.key("halo", "alpha", (0, 0.85, "SineInOut"), (0.5, 1, "SineInOut"), (LOOP, 0.85))
    tl.key("ball", "rotation", (0, 0), (LOOP, 360))
    tl.key("ball", "scale", (0, 1), (0.25, 1.05, "SineInOut"), (0.5, 1, "SineInOut"), (0.75, 1.05, "SineInOut"), (LOOP, 1))
    regions = ["arc_a", "arc_b", "arc_c"]
    for j, name in enumerate(parts_of_arcs):
        keys_r, keys_rot = [], []
        for i in range(10):
            t = round(i * LOOP / 10, 3)
            keys_r.append((t, regions[(i + j) % 3]))
            keys_rot.append((t, (i * 97 + j * 60) % 360, "step"))
        # The loop ends in its starting pose.
        keys_r.append((LOOP, regions[j % 3]))
        keys_rot.append((LOOP, (j * 60) % 360))
        tl.key(name, "region", *keys_r)
        tl.key(name, "rotation", *keys_rot)
    return tl


def strike(rng):
    tl = Timeline(STRIKE)
    tl.key("ball", "scale", (0, 1), (0.06, 1.35, "QuadraticOut"), (0.16, 0, "QuadraticIn"))
    tl.key("ball", "rotation", (0, 0), (0.16, 120))
    tl.key("ball_shade", "scale", (0, 1), (0.06, 1.35, "QuadraticOut"), (0.16, 0, "QuadraticIn"))
    tl.key("halo", "scale", (0, 1), (0.3, 3.2, "QuadraticOut"))
    tl.key("halo", "alpha", (0, 1), (0.3, 0, "QuadraticIn"))
    for name in ("arc0", "arc1"):
        tl.key(name, "scale", (0, 1), (0.14, 2.4, "QuadraticOut"))
        tl.key(name, "alpha", (0, 1), (0.14, 0))
    tl.key("flash", "scale", (0, 0, "step"), (0.04, 0.5), (0.22, 2.6, "QuadraticOut"))
    tl.key("flash", "alpha", (0, 0, "step"), (0.04, 1), (0.22, 0, "QuadraticIn"))
    tl.key("blast", "alpha", (0, 0), (0.08, 0.95), (0.32, 0.65), (STRIKE, 0, "SineIn"))
    tl.key("blast", "scaleX", (0, 0.3), (0.16, 2.0, "QuadraticOut"), (STRIKE, 2.1))
    tl.key("blast", "scaleY", (0, 0.3), (0.16, 1.9, "QuadraticOut"), (STRIKE, 2.0))
    tl.key("blast", "x", (0, 0), (0.16, BLAST_AT[0], "QuadraticOut"))
    tl.key("blast", "y", (0, 0), (0.16, BLAST_AT[1], "QuadraticOut"))
    variants = ["bolt_a", "bolt_b", "bolt_c"]
    for i, (rot, length) in enumerate(BOLTS):
        name = f"bolt{i}"
        on, regions, alpha = 0.04 + 0.015 * i, [], []
        t, k = on, 0
        while t < 0.46:
            regions.append((round(t, 3), variants[(i + k) % 3]))
            alpha += [(round(t, 3), 1, "step"), (round(t + 0.06, 3), 0, "step")]
            t += 0.06 + rng.uniform(0.015, 0.035)
            k += 1
        tl.key(name, "region", *regions)
        tl.key(name, "alpha", (0, 0, "step"), *alpha)
        tl.key(name, "scaleX", (0, 0.3), (on + 0.08, length, "QuadraticOut"), (0.46, length * 1.05))
        tl.key(name, "rotation", (0, rot), (0.46, rot + rng.uniform(-6, 6)))
    for i in range(10):
        name = f"spark{i}"
        ang = rng.uniform(0, 360)
        dist = rng.uniform(120, 230)
        x, y = kit.polar(dist, ang)
        t0 = round(0.05 + rng.uniform(0, 0.08), 3)
        tl.key(name, "x", (t0, 0), (STRIKE - 0.05, round(x, 1), "QuadraticOut"))
        tl.key(name, "y", (t0, 0), (STRIKE - 0.05, round(-y * 0.7, 1), "QuadraticOut"))
        tl.key(name, "scale", (0, 0), (t0, 0), (t0 + 0.04, rng.uniform(0.8, 1.3)), (STRIKE - 0.05, 0, "QuadraticIn"))
    return tl


def build(_work):
    rng = kit.rnd(9)
    parts = [
        part("blast", "blast", alpha=0, blend="additive"),
        part("halo", "halo", blend="additive"),
        *[part(f"bolt{i}", "bolt_a", rotation=rot, alpha=0, blend="additive") for i, (rot, _) in enumerate(BOLTS)],
        part("ball", "ball"),
        part("ball_shade", "ball_shade"),
        part("arc0", "arc_a", blend="additive"),
        part("arc1", "arc_b", rotation=60, scale=0.85, blend="additive"),
        part("flash", "flash", alpha=0, blend="additive"),
        *[part(f"spark{i}", "spark", scale=0, blend="additive") for i in range(10)],
    ]
    return kit.Skeleton(
        path="electric/electric",
        about="Coloured ball: \"electric4\" the ball in flight (1 s loop), \"electric5\" its strike (0.6 s).",
        regions=regions(), parts=parts,
        animations={"electric4": ball_in_flight(["arc0", "arc1"]), "electric5": strike(rng)})
