"""The hammer strike "hammer/hammer", animation "zhongli" (0.8 s).

Played at the board's centre. The game plays the thud 0.6 s in and drops
every block at 0.8 s with a screen shake, so the swing is timed to them:
the hammer pops up raised (0 - 0.12 s), draws back to upright (to 0.42 s;
no further, so its head stays on the screen), swings down fast and lands
at exactly 0.6 s with a white-gold flash, a shock ring, dust along the
floor and chips of block colour flying off; it bounces once and fades out
by 0.8 s, when the blocks fall.

The hammer turns about its grip, which sits to the right of the origin at
the height that puts the lower face of the head on the origin when the
handle lies flat (rotation -90, pointing left).
"""

import math

import kit
from kit import Region, Timeline, col, part

DURATION = 0.8
IMPACT = 0.6
SIZE = 1.1               # the hammer image is drawn at this scale
GRIP_TO_HEAD = 200       # image pixels from the grip to the head's centre along the handle
HEAD_HALF = 78           # image pixels from the head's centre to a striking face
PIVOT = (GRIP_TO_HEAD * SIZE, HEAD_HALF * SIZE)   # skeleton units, y up


def hammer_region():
    defs = (kit.linear("wood", [(0, "#F2A65A", 1), (0.55, "#D9822E", 1), (1, "#A85A18", 1)], 0, 0, 1, 0)
            + kit.linear("steel", [(0, "#F4F7FF", 1), (0.45, "#B8C4DE", 1), (1, "#6F7DA3", 1)])
            + kit.linear("face", [(0, "#A6B2D2", 1), (1, "#5E6B90", 1)])
            + kit.linear("band", [(0, col("red_light"), 1), (1, col("red_dark"), 1)])
            + kit.blur("soft", 3, margin=30))
    ink = col("outline")
    # Grip at (0, 110), head centre at (0, -90): 200 apart.
    body = f"""
  <g transform="translate(5,6)" opacity="0.5" filter="url(#soft)" fill="{col('shadow')}">
    <rect x="-13" y="-66" width="26" height="186" rx="12"/>
    <rect x="-70" y="-118" width="140" height="56" rx="12"/>
  </g>
  <g stroke="{ink}" stroke-width="4" stroke-linejoin="round">
    <rect x="-13" y="-66" width="26" height="186" rx="12" fill="url(#wood)"/>
    <rect x="-15" y="64" width="30" height="34" rx="6" fill="url(#band)"/>
    <rect x="-70" y="-118" width="140" height="56" rx="12" fill="url(#steel)"/>
    <rect x="-80" y="-114" width="14" height="48" rx="5" fill="url(#face)"/>
    <rect x="66" y="-114" width="14" height="48" rx="5" fill="url(#face)"/>
    <rect x="-17" y="-124" width="34" height="68" rx="8" fill="url(#steel)"/>
  </g>
  <rect x="-58" y="-112" width="96" height="9" rx="4.5" fill="#FFFFFF" opacity="0.85"/>
  <rect x="-6" y="-50" width="5" height="110" rx="2.5" fill="#FFE2C0" opacity="0.75"/>
  <rect x="-9" y="70" width="5" height="22" rx="2.5" fill="#FFFFFF" opacity="0.5"/>
"""
    return Region("hammer", 184, 284, body, defs, offset=(0, -110))


def swoosh_region():
    """The smear of the fast swing: an arc about the grip, brightest where
    the head is about to land. Drawn in a box whose bottom-right corner is
    the grip; the offset puts that corner on the part's origin."""
    size = 250
    px = py = size
    def pt(r, deg):
        x, y = kit.polar(r, deg)
        return f"{kit.f(px + x)},{kit.f(py + y)}"
    r0, r1, a0, a1 = 172, 234, -24, -86
    path = (f"M{pt(r1, a0)} A{r1},{r1} 0 0,0 {pt(r1, a1)} L{pt(r0, a1)} "
            f"A{r0},{r0} 0 0,1 {pt(r0, a0)} Z")
    defs = (kit.linear("sw", [(0, "#FFFFFF", 0), (0.7, "#FFFFFF", 0.4), (1, "#FFFFFF", 0.75)], 1, 0, 0, 1)
            + kit.blur("b", 4, margin=10))
    body = f'<path d="{path}" fill="url(#sw)" filter="url(#b)"/>'
    return Region("swoosh", size, size, body, defs, offset=(-size / 2, -size / 2), corner=True)


def regions():
    gold, gl = col("gold"), col("gold_light")
    flash_defs = kit.radial("g", [(0, "#FFFFFF", 1), (0.2, "#FFFFFF", 0.95), (0.5, gl, 0.6), (1, gold, 0)])
    flash = (f'<circle r="88" fill="url(#g)"/>'
             f'<path d="{kit.star_path(86, 18, points=8, rot=22.5)}" fill="#FFFFFF" opacity="0.9"/>'
             f'<path d="{kit.star_path(56, 12, points=8)}" fill="{gl}"/>')
    ring_defs = kit.blur("b", 3, margin=30)
    ring = f'<circle r="58" fill="none" stroke="{gl}" stroke-width="9" filter="url(#b)"/>' \
           f'<circle r="58" fill="none" stroke="#FFFFFF" stroke-width="3"/>'
    dust_defs = kit.radial("d", [(0, "#E8EEFF", 0.85), (0.55, "#C4D0F0", 0.5), (1, "#C4D0F0", 0)])
    chip = '<rect x="-8" y="-8" width="16" height="16" rx="4" fill="#FFFFFF"/>' \
           '<rect x="-5" y="-6" width="10" height="3" rx="1.5" fill="#FFFFFF" opacity="0.6"/>'
    return [
        hammer_region(),
        swoosh_region(),
        Region("flash", 180, 180, flash, flash_defs),
        Region("ring", 140, 140, ring, ring_defs),
        Region("dust", 96, 60, '<ellipse rx="46" ry="28" fill="url(#d)"/>', dust_defs),
        Region("chip", 20, 20, chip),
    ]


def build(_work):
    r = kit.rnd(11)
    px, py = PIVOT
    parts = [
        part("swoosh", "swoosh", x=px, y=py, scale=SIZE, alpha=0, blend="additive"),
        part("swing", None, x=px, y=py, rotation=-32, scale=SIZE),
        part("hammer", "hammer", parent="swing", alpha=0),
        part("dust_left", "dust", x=-20, y=4, scale=0),
        part("dust_right", "dust", x=20, y=4, scale=0),
        part("ring", "ring", scale=0, blend="additive"),
        part("flash", "flash", scale=0, blend="additive"),
    ]
    tl = Timeline(DURATION)
    # Pop in raised, draw back, swing down to land at IMPACT, bounce once.
    tl.key("swing", "scale", (0, 0.7 * SIZE), (0.12, SIZE, "BackOut"))
    tl.key("swing", "rotation", (0, -32), (0.12, -20, "QuadraticOut"), (0.42, 5, "SineInOut"),
           (IMPACT, -90, "QuadraticIn"), (0.66, -80, "QuadraticOut"), (0.72, -90, "QuadraticIn"),
           (DURATION, -87))
    tl.key("hammer", "alpha", (0, 0), (0.07, 1), (0.68, 1), (DURATION, 0))
    tl.key("swoosh", "alpha", (0.5, 0), (0.57, 0.75), (IMPACT, 0.6), (0.68, 0))
    tl.key("flash", "scale", (0, 0, "step"), (IMPACT, 0.35), (0.66, 1.15, "QuadraticOut"), (0.76, 1.3))
    tl.key("flash", "alpha", (0, 0, "step"), (IMPACT, 1), (0.64, 1), (0.76, 0, "QuadraticIn"))
    tl.key("flash", "rotation", (IMPACT, 0), (0.76, 25))
    tl.key("ring", "scale", (0, 0, "step"), (IMPACT, 0.3), (DURATION, 2.4, "QuadraticOut"))
    tl.key("ring", "alpha", (0, 0, "step"), (IMPACT, 1), (DURATION, 0, "QuadraticIn"))
    for name, side in (("dust_left", -1), ("dust_right", 1)):
        tl.key(name, "x", (IMPACT, side * 20), (DURATION, side * 120, "QuadraticOut"))
        tl.key(name, "scale", (0, 0, "step"), (IMPACT, 0.3), (DURATION, 1.3, "QuadraticOut"))
        tl.key(name, "alpha", (0, 0, "step"), (IMPACT, 1), (0.68, 0.9), (DURATION, 0))

    # Chips of block colour fly up and out from the point of impact.
    colours = [col(f"block{n}") for n in range(1, 7)]
    for i in range(8):
        name = f"chip{i}"
        ang = -70 + 140 * (i + r.uniform(0.15, 0.85)) / 8      # spread upwards, degrees from up
        dist = r.uniform(90, 150)
        x1 = round(dist * math.sin(math.radians(ang)), 1)
        top = round(dist * math.cos(math.radians(ang)) * 0.9 + 20, 1)
        parts.append(part(name, "chip", scale=0, color=colours[i % 6]))
        tl.key(name, "scale", (0, 0), (IMPACT, 0), (IMPACT + 0.02, r.uniform(0.8, 1.2)), (DURATION, 0.6))
        tl.key(name, "x", (IMPACT, 0), (DURATION, x1))
        tl.key(name, "y", (IMPACT, 6), (0.7, top, "QuadraticOut"), (DURATION, top - 30, "QuadraticIn"))
        tl.key(name, "rotation", (IMPACT, 0), (DURATION, r.choice([-1, 1]) * r.uniform(200, 400)))
        tl.key(name, "alpha", (IMPACT, 1), (0.72, 1), (DURATION, 0))

    return kit.Skeleton(
        path="hammer/hammer",
        about="Hammer strike: animation \"zhongli\", 0.8 s, landing on the origin at 0.6 s.",
        regions=regions(), parts=parts, animations={"zhongli": tl})
