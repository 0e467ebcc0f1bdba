"""The chest opening "baoxiang/tessra_box", animation "show1" (1.6 s).

Played at the centre of the screen over a light dimming layer, before the
won props fly to their buttons. The closed chest (the reward chest of the
game's sprites, drawn large: wood, gold bands, a lock plate) pops in, shakes
harder and harder, squashes, and its lid flies up and tilts back; light
pours out of it in a white flash, golden rays turn behind it and twinkles
rise from the opening; then it all fades, leaving the screen to the props.
"""

import kit
from kit import Region, Timeline, col, part

DURATION = 1.6
OPEN = 0.7          # the lid flies open
BODY_Y = -22        # body centre, skeleton units (y up)
HINGE_Y = 34        # top edge of the body, where the lid sits


def wood_defs():
    gl, g, gd = col("gold_light"), col("gold"), col("gold_dark")
    return (kit.linear("wood", [(0, "#E0813A", 1), (1, "#9C4A1C", 1)])
            + kit.linear("lidwood", [(0, "#F29A4E", 1), (1, "#C0602A", 1)])
            + kit.linear("gold", [(0, gl, 1), (0.5, g, 1), (1, gd, 1)]))


INK = 'stroke="#3A1A08" stroke-width="4" stroke-linejoin="round"'


def body_region():
    # 180 x 108 box centred; its top edge (y = -54) meets the lid.
    body = f"""
  <g {INK}>
    <rect x="-90" y="-54" width="180" height="108" rx="12" fill="url(#wood)"/>
    <rect x="-90" y="-40" width="180" height="14" rx="4" fill="url(#gold)"/>
    <rect x="-66" y="-54" width="22" height="108" rx="4" fill="url(#gold)"/>
    <rect x="44" y="-54" width="22" height="108" rx="4" fill="url(#gold)"/>
    <path d="M-20,-54 L20,-54 L20,-18 C20,-6 10,2 0,2 C-10,2 -20,-6 -20,-18 Z" fill="url(#gold)"/>
  </g>
  <circle cx="0" cy="-24" r="6" fill="#3A1A08"/>
  <rect x="-2.5" y="-24" width="5" height="14" fill="#3A1A08"/>
  <path d="M-80,40 L80,40" stroke="#5A2A0C" stroke-width="3" opacity="0.5"/>
  <path d="M-82,-4 L-74,-4 M74,-4 L82,-4" stroke="#FFFFFF" stroke-width="3" stroke-linecap="round" opacity="0.35"/>
"""
    return Region("body", 192, 120, body, wood_defs())


def lid_region():
    # A dome 190 wide, its bottom edge (the hinge line) 44 px below the
    # image's centre: the offset lifts the image so that edge is on the origin.
    dome = "M-95,44 C-95,-6 -66,-36 0,-36 C66,-36 95,-6 95,44 Z"
    defs = wood_defs() + f'<clipPath id="dome"><path d="{dome}"/></clipPath>'
    body = f"""
  <path d="{dome}" fill="url(#lidwood)"/>
  <g clip-path="url(#dome)" fill="url(#gold)" stroke="#3A1A08" stroke-width="3">
    <rect x="-66" y="-40" width="22" height="90"/>
    <rect x="44" y="-40" width="22" height="90"/>
  </g>
  <path d="{dome}" fill="none" {INK}/>
  <rect x="-97" y="28" width="194" height="18" rx="5" fill="url(#gold)" {INK}/>
  <path d="M-40,-22 C-20,-28 20,-28 40,-22" fill="none" stroke="#FFFFFF" stroke-width="6"
        stroke-linecap="round" opacity="0.55"/>
"""
    return Region("lid", 206, 104, body, defs, offset=(0, -40))


def regions():
    gl, g = col("gold_light"), col("gold")
    inner_defs = (kit.linear("in", [(0, "#FFFFFF", 0), (0.5, "#FFF6C0", 0.9), (1, "#FFFFFF", 1)])
                  + kit.blur("b", 5, margin=30))
    inner = '<path d="M-84,18 L84,18 L70,-18 L-70,-18 Z" fill="url(#in)" filter="url(#b)"/>'
    glow_defs = kit.radial("g", [(0, "#FFFFFF", 0.95), (0.25, gl, 0.75), (0.6, g, 0.3), (1, g, 0)])
    rays = "".join(
        f'<path d="M0,0 L{kit.f(kit.polar(250, a - 7)[0])},{kit.f(kit.polar(250, a - 7)[1])} '
        f'L{kit.f(kit.polar(250, a + 7)[0])},{kit.f(kit.polar(250, a + 7)[1])} Z"/>'
        for a in range(0, 360, 24))
    rays_defs = (kit.radial("r", [(0, "#FFFFFF", 1), (0.35, "#FFFFFF", 0.7), (1, "#FFFFFF", 0)])
                 + '<mask id="m"><circle r="250" fill="url(#r)"/></mask>')
    burst_defs = kit.radial("bu", [(0, "#FFFFFF", 1), (0.3, "#FFFFFF", 0.9), (0.6, gl, 0.45), (1, gl, 0)])
    shadow_defs = kit.blur("s", 6, margin=30)
    spark_defs, spark_body = kit.sparkle(24, "#FFFFFF", glow=gl)
    return [
        Region("glow", 400, 400, '<circle r="198" fill="url(#g)"/>', glow_defs),
        Region("rays", 504, 504, f'<g fill="#FFFFFF" mask="url(#m)">{rays}</g>', rays_defs),
        Region("shadow", 240, 50, f'<ellipse rx="100" ry="12" fill="{col("shadow")}" opacity="0.5" '
               f'filter="url(#s)"/>', shadow_defs),
        body_region(),
        Region("inner", 190, 60, inner, inner_defs),
        lid_region(),
        Region("burst", 260, 260, '<circle r="128" fill="url(#bu)"/>', burst_defs),
        Region("spark", 52, 52, spark_body, spark_defs),
    ]


def build(_work):
    r = kit.rnd(3)
    parts = [
        part("glow", "glow", alpha=0, blend="additive"),
        part("rays", "rays", alpha=0, color=col("gold_light"), blend="additive"),
        part("shadow", "shadow", y=BODY_Y - 58, alpha=0),
        part("chest", None, scale=0.3),
        part("body", "body", parent="chest", y=BODY_Y, alpha=0),
        part("inner", "inner", parent="chest", y=HINGE_Y + 6, alpha=0, blend="additive"),
        part("lid", "lid", parent="chest", y=HINGE_Y, alpha=0),
        part("burst", "burst", y=HINGE_Y, scale=0, blend="additive"),
    ]
    tl = Timeline(DURATION)
    # Pop in (the scale keys below), then shake harder and harder.
    wobble = [(0.24, 0)]
    for i, t in enumerate((0.3, 0.36, 0.42, 0.48, 0.54, 0.6)):
        wobble.append((t, (3 + i) * (1 if i % 2 else -1), "SineInOut"))
    wobble.append((0.66, 0))
    tl.key("chest", "rotation", *wobble)
    # Squash as it bursts open, then spring back.
    tl.key("chest", "scaleY", (0, 0.3), (0.2, 1, "BackOut"), (0.64, 1), (OPEN - 0.02, 0.86, "QuadraticOut"),
           (OPEN + 0.08, 1.08, "QuadraticOut"), (OPEN + 0.2, 1, "SineInOut"), (1.3, 1), (DURATION, 0.85))
    tl.key("chest", "scaleX", (0, 0.3), (0.2, 1, "BackOut"), (0.64, 1), (OPEN - 0.02, 1.1, "QuadraticOut"),
           (OPEN + 0.08, 0.95, "QuadraticOut"), (OPEN + 0.2, 1, "SineInOut"), (1.3, 1), (DURATION, 0.85))
    for name in ("body", "lid"):
        tl.key(name, "alpha", (0, 0), (0.08, 1), (1.3, 1), (DURATION, 0))
    tl.key("shadow", "alpha", (0, 0), (0.15, 1), (1.3, 1), (DURATION, 0))
    # The lid flies up, tilts back and settles open.
    tl.key("lid", "y", (OPEN - 0.02, HINGE_Y), (OPEN + 0.12, HINGE_Y + 52, "BackOut"), (DURATION, HINGE_Y + 46))
    tl.key("lid", "rotation", (OPEN - 0.02, 0), (OPEN + 0.12, -16, "BackOut"), (DURATION, -12))
    tl.key("lid", "scaleY", (OPEN - 0.02, 1), (OPEN + 0.12, 0.62, "QuadraticOut"))
    tl.key("lid", "x", (OPEN - 0.02, 0), (OPEN + 0.12, -10, "QuadraticOut"))
    tl.key("inner", "alpha", (0, 0, "step"), (OPEN, 0), (OPEN + 0.06, 1), (1.3, 1), (DURATION, 0))
    tl.key("inner", "scaleY", (OPEN, 0.3), (OPEN + 0.12, 1.3, "QuadraticOut"), (1.0, 1))
    # Light pours out.
    tl.key("burst", "scale", (0, 0, "step"), (OPEN, 0.3), (OPEN + 0.3, 2.0, "QuadraticOut"))
    tl.key("burst", "alpha", (OPEN, 1), (OPEN + 0.1, 1), (OPEN + 0.35, 0, "QuadraticIn"))
    tl.key("glow", "alpha", (0, 0, "step"), (OPEN, 0), (OPEN + 0.12, 0.9), (1.25, 0.7), (DURATION, 0))
    tl.key("glow", "scale", (OPEN, 0.4), (OPEN + 0.25, 1.1, "QuadraticOut"), (DURATION, 1.25))
    tl.key("rays", "alpha", (0, 0, "step"), (OPEN, 0), (OPEN + 0.2, 0.8), (1.3, 0.6), (DURATION, 0))
    tl.key("rays", "rotation", (OPEN, 0), (DURATION, 45))
    tl.key("rays", "scale", (OPEN, 0.5), (OPEN + 0.3, 1.05, "QuadraticOut"), (DURATION, 1.15))

    # Twinkles rise from the opening and spread.
    for i in range(10):
        name = f"spark{i}"
        t0 = round(OPEN + 0.04 + 0.04 * i + r.uniform(0, 0.03), 3)
        x0 = round(r.uniform(-60, 60), 1)
        x1 = round(x0 * 2.2 + r.uniform(-30, 30), 1)
        y1 = round(HINGE_Y + r.uniform(110, 210), 1)
        life = round(r.uniform(0.45, 0.6), 3)
        parts.append(part(name, "spark", x=x0, y=HINGE_Y, scale=0, blend="additive"))
        tl.key(name, "scale", (0, 0), (t0, 0), (t0 + 0.1, r.uniform(0.7, 1.2), "QuadraticOut"),
               (min(t0 + life, DURATION), 0, "QuadraticIn"))
        tl.key(name, "x", (t0, x0), (min(t0 + life, DURATION), x1, "QuadraticOut"))
        tl.key(name, "y", (t0, HINGE_Y), (min(t0 + life, DURATION), y1, "QuadraticOut"))
        tl.key(name, "rotation", (t0, 0), (min(t0 + life, DURATION), r.choice([-1, 1]) * 150))

    return kit.Skeleton(
        path="baoxiang/tessra_box",
        about="Chest opening: animation \"show1\", 1.6 s, centred on its origin.",
        regions=regions(), parts=parts, animations={"show1": tl})
