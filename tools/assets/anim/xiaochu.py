"""The line-clear sweep "xiaochu/xiaochu", animation "bomb" (0.6 s).

Drawn vertical and centred on its origin: the game plays it unrotated on a
cleared column and turned by 90 degrees on a cleared row. The cleared cells
flash white, a soft blue beam with a white-hot core opens along the line,
two bright flares race from the middle to both ends with twinkles bursting
in their wake, and small motes drift off sideways as the beam fades.

The beam is about 1300 units long: a column's effect is centred on the
bottom edge of row 4, well above the board's middle, so the beam must reach
9.5 rows down to light the whole column; on a row it simply runs past the
board to the screen's edges. The long images are drawn 512 px tall and
stretched 2.6 times along the line (their profile across the line is
never stretched).
"""

import math

import kit
from kit import Region, Timeline, col, part

DURATION = 0.6
STRETCH = 2.6            # scale of the beam images along the line
REACH = 590              # how far the flares travel from the middle
FLARE_TIME = 0.42        # the flares reach the ends


def regions():
    light = col("block4_light")
    glow_defs = kit.blur("b", 18, margin=60)
    core_defs = kit.blur("b", 3.5, margin=200)
    flash_defs = kit.blur("b", 2, margin=20)
    hint = col("hint")
    flash_fade = kit.linear("fade", [(0, hint, 0), (0.14, hint, 1), (0.86, hint, 1), (1, hint, 0)])
    flare_defs = kit.radial("fl", [(0, "#FFFFFF", 1), (0.18, "#FFFFFF", 0.9),
                                   (0.5, light, 0.45), (1, light, 0)])
    spark_defs, spark_body = kit.sparkle(28, "#FFFFFF", glow=light)
    dot_defs, dot_body = kit.glow_disc(11, col("gold"), core=col("gold_light"), id_="d", hot=0.3)
    return [
        Region("glow", 180, 512, f'<rect x="-28" y="-200" width="56" height="400" rx="28" '
               f'fill="{light}" opacity="0.9" filter="url(#b)"/>', glow_defs),
        Region("core", 40, 512, '<rect x="-6" y="-214" width="12" height="428" rx="6" '
               'fill="#FFFFFF" filter="url(#b)"/>', core_defs),
        Region("flash", 80, 512, '<rect x="-31.5" y="-248" width="63" height="496" rx="8" '
               'fill="url(#fade)" filter="url(#b)"/>', flash_defs + flash_fade),
        Region("flare", 96, 220, '<ellipse rx="44" ry="106" fill="url(#fl)"/>'
               '<ellipse rx="9" ry="26" fill="#FFFFFF"/>', flare_defs),
        Region("spark", 60, 60, spark_body, spark_defs),
        Region("mote", 24, 24, dot_body, dot_defs),
    ]


def flare_reaches(y):
    """When the flares (y = REACH * QuadraticOut(t / FLARE_TIME)) pass |y|."""
    u = 1 - math.sqrt(max(0.0, 1 - min(abs(y), REACH) / REACH))
    return FLARE_TIME * u


def build(_work):
    r = kit.rnd(7)
    parts = [
        part("flash", "flash", scale=[1, STRETCH], alpha=0, blend="additive"),
        part("glow", "glow", scale=[1, STRETCH], alpha=0, blend="additive"),
        part("core", "core", scale=[1, STRETCH], alpha=0, blend="additive"),
        part("flare_up", "flare", alpha=0, blend="additive"),
        part("flare_down", "flare", rotation=180, alpha=0, blend="additive"),
    ]
    tl = Timeline(DURATION)
    tl.key("flash", "alpha", (0, 0.8), (0.16, 0, "QuadraticOut"))
    tl.key("flash", "scaleX", (0, 1), (0.16, 1.2))
    tl.key("glow", "alpha", (0, 0.3), (0.06, 1), (0.3, 0.85), (DURATION, 0, "SineIn"))
    tl.key("glow", "scaleX", (0, 0.35), (0.1, 1.2, "QuadraticOut"), (DURATION, 0.45))
    tl.key("core", "alpha", (0, 1), (0.32, 1), (0.56, 0, "SineIn"))
    tl.key("core", "scaleX", (0, 0.5), (0.05, 1.5, "QuadraticOut"), (0.56, 0.15))
    for name, sign in (("flare_up", 1), ("flare_down", -1)):
        tl.key(name, "y", (0, 0), (FLARE_TIME, sign * REACH, "QuadraticOut"))
        tl.key(name, "alpha", (0, 0), (0.03, 1), (0.3, 1), (FLARE_TIME, 0))
        tl.key(name, "scale", (0, 0.5), (0.08, 1.1), (FLARE_TIME, 0.8))

    # Twinkles burst where the flares pass, alternating sides of the line.
    ys = [50, 140, 230, 320, 410, 500]
    n = 0
    for y in ys:
        for sign in (1, -1):
            name = f"spark{n}"
            x = (1 if n % 2 else -1) * r.uniform(24, 40)
            yy = sign * (y + r.uniform(-25, 25))
            t0 = round(flare_reaches(yy), 3)
            size = r.uniform(0.75, 1.15)
            parts.append(part(name, "spark", x=round(x, 1), y=round(yy, 1), scale=0, blend="additive"))
            tl.key(name, "scale", (t0, 0), (t0 + 0.07, size, "QuadraticOut"), (t0 + 0.24, 0, "QuadraticIn"))
            tl.key(name, "rotation", (t0, 0), (t0 + 0.24, 90 * (1 if n % 2 else -1)))
            tl.key(name, "x", (t0, x), (t0 + 0.24, x * 1.8))
            n += 1

    # Golden motes drift off to both sides as the beam fades.
    for i in range(10):
        name = f"mote{i}"
        side = 1 if i % 2 else -1
        y = r.uniform(-480, 480)
        t0 = round(flare_reaches(y) + 0.04, 3)
        x0, x1 = side * r.uniform(18, 30), side * r.uniform(60, 100)
        parts.append(part(name, "mote", x=round(x0, 1), y=round(y, 1), scale=0, blend="additive"))
        tl.key(name, "scale", (t0, 0), (t0 + 0.06, r.uniform(0.8, 1.2)), (DURATION, 0.2))
        tl.key(name, "x", (t0, round(x0, 1)), (DURATION, round(x1, 1), "SineOut"))
        tl.key(name, "alpha", (t0, 1), (DURATION - 0.1, 0.8), (DURATION, 0))

    return kit.Skeleton(
        path="xiaochu/xiaochu",
        about="Line-clear sweep: animation \"bomb\", 0.6 s, drawn vertical around its origin.",
        regions=regions(), parts=parts, animations={"bomb": tl})
