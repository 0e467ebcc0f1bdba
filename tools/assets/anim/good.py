"""The praise words "good/good_e": one animation per word, "good" (2 lines
cleared at once) up to "excellent" (8 or more), played at the board's
centre.

Each word is a region of its own: DejaVu Sans Bold in capitals, a white to
gold gradient with a dark brown outline and a soft shadow at half alpha,
fitted to at most 520 px wide so even "EXCELLENT!" with its overshoot stays
on the 720-wide screen. The one "word" part swaps to its word at the start
of each animation.

Every word pops in with an overshoot, holds, drifts up a little and fades
(about 1.2 s). The higher the word, the more goes on around it: a glow for
all, an expanding ring from "great", turning light rays from "amazing", more
twinkles, a bigger overshoot and a little tilt that settles from "perfect".
"""

import kit
from kit import Region, Timeline, col, part

WORDS = ["good", "great", "awesome", "amazing", "perfect", "brilliant", "excellent"]
MAX_WIDTH = 520
MARGIN = 26  # around the ink: outline, shadow and blur
SPARKS = [0, 2, 3, 4, 5, 6, 8]
FONT = 'font-family="DejaVu Sans" font-weight="bold"'


def label(word):
    return word.upper() + "!"


def measure(text, size, work):
    """The ink box of the text at `size`, relative to its anchor point
    (middle of the baseline): (dx, dy, w, h) with (dx, dy) the box centre."""
    w, h, bx, by = 1600, 400, 800, 260
    svg = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}">'
           f'<text x="{bx}" y="{by}" {FONT} font-size="{size}" text-anchor="middle">{text}</text></svg>')
    png = work / f"measure_{text.strip('!')}_{size}.png"
    kit.render(svg, png, work)
    x, y, iw, ih = kit.ink_box(png)
    return x + iw / 2 - bx, y + ih / 2 - by, iw, ih


def word_region(word, rank, work):
    text = label(word)
    want = 92 + 3 * rank
    _, _, w100, _ = measure(text, 100, work)
    size = min(want, int(100 * MAX_WIDTH / w100))
    dx, dy, iw, ih = measure(text, size, work)
    rw, rh = int(iw + 2 * MARGIN) // 2 * 2 + 2, int(ih + 2 * MARGIN) // 2 * 2 + 2
    gl, g, gd = col("gold_light"), col("gold"), col("gold_dark")
    defs = (kit.linear("fill", [(0, "#FFFFFF", 1), (0.35, gl, 1), (0.62, g, 1), (1, gd, 1)])
            + kit.blur("soft", 3, margin=10)
            + f'<clipPath id="top"><rect x="{-rw}" y="{-rh}" width="{2 * rw}" height="{rh - ih * 0.12:g}"/></clipPath>')
    t = f'x="{kit.f(-dx)}" y="{kit.f(-dy)}" {FONT} font-size="{size}" text-anchor="middle"'
    body = f"""
  <text {t} transform="translate(0,6)" fill="{col('shadow')}" stroke="{col('shadow')}" stroke-width="12"
        stroke-linejoin="round" opacity="0.5" filter="url(#soft)">{text}</text>
  <text {t} fill="#5A2800" stroke="#5A2800" stroke-width="13" stroke-linejoin="round">{text}</text>
  <text {t} fill="url(#fill)" stroke="{gd}" stroke-width="3" stroke-linejoin="round">{text}</text>
  <text {t} fill="#FFFFFF" opacity="0.35" clip-path="url(#top)">{text}</text>
"""
    return Region(f"word_{word}", rw, rh, body, defs), iw


def effect_regions():
    gl, g = col("gold_light"), col("gold")
    glow_defs = kit.radial("g", [(0, gl, 0.9), (0.4, g, 0.45), (1, g, 0)])
    rays = "".join(
        f'<path d="M0,0 L{kit.f(kit.polar(178, a - 6)[0])},{kit.f(kit.polar(178, a - 6)[1])} '
        f'L{kit.f(kit.polar(178, a + 6)[0])},{kit.f(kit.polar(178, a + 6)[1])} Z"/>'
        for a in range(0, 360, 30))
    rays_defs = (kit.radial("r", [(0, "#FFFFFF", 0.9), (0.3, gl, 0.6), (1, g, 0)])
                 + '<mask id="m"><circle r="178" fill="url(#r)"/></mask>')
    ring_defs = kit.blur("b", 3, margin=30)
    spark_defs, spark_body = kit.sparkle(22, "#FFFFFF", glow=gl)
    return [
        Region("glow", 340, 180, '<ellipse rx="168" ry="88" fill="url(#g)"/>', glow_defs),
        Region("rays", 360, 360, f'<g fill="#FFFFFF" mask="url(#m)">{rays}</g>', rays_defs),
        Region("ring", 140, 140, f'<circle r="58" fill="none" stroke="{gl}" stroke-width="8" '
               f'filter="url(#b)"/><circle r="58" fill="none" stroke="#FFFFFF" stroke-width="2.5"/>',
               ring_defs),
        Region("spark", 48, 48, spark_body, spark_defs),
    ]


def praise(word, rank, width, rng):
    d = round(1.2 + 0.04 * rank, 2)
    tl = Timeline(d)
    fade = d - 0.32
    peak = 1.22 + 0.04 * rank
    tl.key("word", "region", (0, f"word_{word}"))
    tl.key("word", "alpha", (0, 0), (0.06, 1), (fade, 1), (d, 0, "QuadraticIn"))
    tl.key("word", "scale", (0, 0.2), (0.15, peak, "QuadraticOut"), (0.3, 1, "SineInOut"),
           (fade, 1), (d, 1.12, "SineIn"))
    tl.key("word", "y", (0, -10), (0.3, 0, "QuadraticOut"), (d, 36, "SineIn"))
    if rank >= 4:
        tilt = 6 + 2 * (rank - 4)
        tl.key("word", "rotation", (0, -tilt), (0.45, 0, "ElasticOut"))

    tl.key("glow", "alpha", (0, 0), (0.12, 0.9), (0.6, 0.6), (d - 0.1, 0))
    tl.key("glow", "scale", (0, 0.4), (0.2, 1.0 + 0.08 * rank, "QuadraticOut"), (d, 1.15 + 0.08 * rank))
    if rank >= 1:
        tl.key("ring", "scale", (0, 0.3), (0.45, 2.2 + 0.2 * rank, "QuadraticOut"))
        tl.key("ring", "alpha", (0, 0), (0.04, 0.9), (0.45, 0, "QuadraticIn"))
    if rank >= 3:
        tl.key("rays", "alpha", (0, 0), (0.2, 0.45 + 0.08 * (rank - 3)), (d - 0.2, 0.3), (d - 0.05, 0))
        tl.key("rays", "rotation", (0, 0), (d, 40 + 8 * rank))
        tl.key("rays", "scale", (0, 0.3), (0.25, 1.0 + 0.1 * (rank - 3), "QuadraticOut"), (d, 1.2 + 0.1 * (rank - 3)))

    # Twinkles around the word, one after another.
    n = SPARKS[rank]
    for i in range(n):
        name = f"spark{i}"
        ang = (360 / n) * i + rng.uniform(-15, 15) + 20
        x, y = kit.polar(1, ang)
        x, y = round(x * (width / 2 + 10), 1), round(-y * 62, 1)
        t0 = round(0.1 + 0.05 * i + rng.uniform(0, 0.04), 3)
        tl.key(name, "x", (t0, x))
        tl.key(name, "y", (t0, y), (t0 + 0.4, y + 14))
        tl.key(name, "scale", (0, 0), (t0, 0), (t0 + 0.1, rng.uniform(0.8, 1.2), "QuadraticOut"),
               (t0 + 0.4, 0, "QuadraticIn"))
        tl.key(name, "rotation", (t0, 0), (t0 + 0.4, 120))
    return tl


def build(work):
    rng = kit.rnd(5)
    words, widths = [], {}
    for rank, w in enumerate(WORDS):
        region, width = word_region(w, rank, work)
        words.append(region)
        widths[w] = width
    parts = [
        part("rays", "rays", alpha=0, color=col("gold_light"), blend="additive"),
        part("glow", "glow", alpha=0, blend="additive"),
        part("ring", "ring", scale=0, blend="additive"),
        part("word", "word_good", alpha=0),
        *[part(f"spark{i}", "spark", scale=0, blend="additive") for i in range(max(SPARKS))],
    ]
    anims = {w: praise(w, rank, widths[w], rng) for rank, w in enumerate(WORDS)}
    return kit.Skeleton(
        path="good/good_e",
        about="Praise words: one animation per word, \"good\" to \"excellent\", about 1.2 s each.",
        regions=effect_regions() + words, parts=parts, animations=anims)
