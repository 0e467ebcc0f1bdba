"""Writes the game's UI package "tessra" (assets/ui/tessra/): the package
file, one component file per screen, dialog and widget, and the images they
show (copied from assets/ui-src/ and assets/res/, or rendered from the SVG
sources in tools/assets/ui/svg/ with rsvg-convert).

The layout lives here, in code, so that the screens stay coherent: the board
geometry, the tray thirds and the dialog panel are computed once and every
component is placed from them. The output is plain JSON in the package format
of assets/README.md ("UI package format"); it is committed, so the game never
runs this script.

Usage: make_tessra.py ASSETS_DIR
"""

import json
import shutil
import subprocess
import sys
import tempfile
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent))
import palette  # noqa: E402  (tools/assets/palette.py)

COLOURS = palette.load()
SCREEN_W, SCREEN_H = 720, 1280


def col(name, alpha=None):
    """A palette colour as "#rrggbb" (or "#rrggbbaa" with an alpha 0..1)."""
    c = COLOURS[name].lower()
    return c if alpha is None else c + f"{round(alpha * 255):02x}"


WHITE = "#ffffff"
GOLD = col("gold")
TEXT_DIM = col("text_dim")

# --- Board geometry ---------------------------------------------------------
# The board panel (ui-src/board.png, 524 x 902) holds 8 x 14 cells at a pitch
# of 63 inside a 10 unit margin. Cell (r, c) is centred at the origin object
# "n3" + (63 c, 63 r), so "n3" sits on the centre of cell (0, 0).
PITCH, ROWS, COLS = 63, 14, 8
BOARD_W, BOARD_H = 524, 902
BOARD_X, BOARD_Y = (SCREEN_W - BOARD_W) // 2, 136
BOARD_MARGIN = 10
CELL0 = (BOARD_X + BOARD_MARGIN + PITCH / 2, BOARD_Y + BOARD_MARGIN + PITCH / 2)

# --- The row under the board: progress bar, boxes, props ---------------------
BAR_W, BAR_H = 440, 32
BAR_X = (SCREEN_W - BAR_W) // 2
BAR_CY = BOARD_Y + BOARD_H + 48          # centre line of the bar
BOX = 88                                  # box button (a touch target of 88)
PROP = 96                                 # prop button

# --- The tray ---------------------------------------------------------------
# The game picks a touch's slot as int((x - n35.x) / (n35.width / 3 + 5)):
# with the area at x = 0 and 705 wide, each slot is 240 wide and the three
# slot centres are 120, 360 and 600 - symmetric about the screen's centre.
TRAY_Y = BAR_CY + 54
TRAY_W = 705
SLOT_W = TRAY_W / 3 + 5
TRAY_CY = (TRAY_Y + SCREEN_H) / 2
HOLDER_W, HOLDER_H = 216, 132

# --- Dialog panel (ui-src/dialog.png) -----------------------------------------
PANEL_W, PANEL_H = 620, 760
PANEL_SHORT_H = 660                       # the pause dialog's plate (ui-src/dialog_short.png)
PANEL_MEDIUM_H = 700                      # the game over's without its badge (ui-src/dialog_medium.png)
PANEL_FACE = (8, 8, 604, 736)             # the plate inside the image
PANEL_HEADER_H = 112                      # title band above the content well
PANEL_WELL = (36, 120, 548, 590)


# ----------------------------------------------------------------------------
# Little builders for children. Each returns a dict in the package format; the
# keys starting with "_" are the generator's own notes (dropped on writing).
# ----------------------------------------------------------------------------

def obj(name, pos, size, **kw):
    return {"kind": "object", "name": name, "position": list(pos), "size": list(size), **kw}


def graph(name, pos, size, fill, shape="rect", **kw):
    g = {"kind": "graph", "name": name, "shape": shape, "position": list(pos), "size": list(size),
         "fill": fill, "touchable": False}
    g.update(kw)
    return g


def image(name, item, pos, size=None, **kw):
    size = size or IMAGE_SIZES[item]
    return {"kind": "image", "name": name, "item": item, "position": list(pos), "size": list(size), **kw}


def text(name, pos, size, value, font_size, color=WHITE, align="center", valign="middle", bold=True, **kw):
    t = {"kind": "text", "name": name, "position": list(pos), "size": list(size), "text": value,
         "font": "bold" if bold else "regular", "fontSize": font_size, "color": color,
         "align": align, "valign": valign}
    t.update(kw)
    return t


def use(kind, name, component, pos, **kw):
    """An instance of one of our components (kind component, button or progressbar)."""
    c = {"kind": kind, "name": name, "component": component, "position": list(pos),
         "size": list(COMPONENT_SIZES[component])}
    c.update(kw)
    return c


def centred(size, centre):
    return (round(centre[0] - size[0] / 2, 2), round(centre[1] - size[1] / 2, 2))


def visible_on(controller, *pages):
    return {"controller": controller, "property": "visible", "pages": list(pages)}


def key(t, value, ease=None):
    k = {"time": round(t, 3), "value": value}
    if ease:
        k["ease"] = ease
    return k


def track(target, prop, *keys):
    return {"target": target, "property": prop, "keys": list(keys)}


def size_of(child):
    return child["size"]


def pop_in(children, centre, duration=0.32, start_scale=0.6, skip=()):
    """Tracks that pop a group of children in as one plate: every child scales
    about its own centre while its position follows the same scale about the
    group's centre, so the whole group grows as if it were one picture. The
    children get their pivot at their centre for this (the pivot is not used
    as the anchor, so their positions are still top-left corners)."""
    tracks = []
    for ch in children:
        if ch.get("name") in skip:
            continue
        ch["pivot"] = [0.5, 0.5]
        (x, y), (w, h) = ch["position"], ch["size"]
        cx, cy = x + w / 2, y + h / 2
        sx = centre[0] + (cx - centre[0]) * start_scale - w / 2
        sy = centre[1] + (cy - centre[1]) * start_scale - h / 2
        tracks.append(track(ch["name"], "scale", key(0, [start_scale, start_scale]),
                            key(duration, [1, 1], "backOut")))
        tracks.append(track(ch["name"], "position", key(0, [round(sx, 2), round(sy, 2)]),
                            key(duration, [x, y], "backOut")))
        tracks.append(track(ch["name"], "alpha", key(0, 0), key(duration * 0.5, 1, "quadOut")))
    return tracks


def fade_in(name, duration=0.2, to=1):
    return track(name, "alpha", key(0, 0), key(duration, to, "quadOut"))


# ----------------------------------------------------------------------------
# Images of the package: name -> (source, size). Sources are relative to the
# assets folder, or "svg:<file>" for our own SVG under tools/assets/ui/svg/.
# ----------------------------------------------------------------------------

IMAGES = {
    **{f"block_{n}": (f"ui-src/block_{n}.png", (60, 60)) for n in range(1, 8)},
    "bg": ("ui-src/bg.png", (720, 1280)),
    "dialog": ("ui-src/dialog.png", (620, 760)),
    "dialog_short": ("ui-src/dialog_short.png", (620, PANEL_SHORT_H)),
    "dialog_medium": ("ui-src/dialog_medium.png", (620, PANEL_MEDIUM_H)),
    "banner": ("ui-src/banner.png", (560, 124)),
    **{f"button_{c}": (f"ui-src/button_{c}.png", (240, 96))
       for c in ["green", "orange", "gray"]},
    **{f"icon_{i}": (f"ui-src/icon_{i}.png", (96, 96))
       for i in ["pause", "share", "sound_on", "sound_off"]},
    "glyph_video": ("ui-src/glyph_video.png", (64, 64)),
    "close": ("ui-src/close.png", (72, 72)),
    "prop_on": ("ui-src/prop_on.png", (96, 96)),
    "prop_off": ("ui-src/prop_off.png", (96, 96)),
    "badge": ("ui-src/badge.png", (40, 40)),
    "progress_track": ("ui-src/progress_track.png", (440, 32)),
    "box_locked": ("ui-src/box_locked.png", (76, 72)),
    "box_ready": ("ui-src/box_ready.png", (76, 72)),
    "star_empty": ("ui-src/star_empty.png", (80, 80)),
    "star_full": ("ui-src/star_full.png", (80, 80)),
    "hammer": ("res/hammer.png", (72, 72)),
    "rotate": ("res/rotate.png", (72, 72)),
    "bomb": ("res/bomb.png", (72, 72)),
    "ball": ("res/coloredBall.png", (72, 72)),
    "chest": ("res/chestOn.png", (96, 92)),
    "hand": ("res/hand.png", (124, 126)),
}
IMAGE_SIZES = {k: v[1] for k, v in IMAGES.items()}

COMPONENT_SIZES = {}
COMPONENTS = {}


def component(name, size, children, **top):
    COMPONENT_SIZES[name] = size
    COMPONENTS[name] = {"size": list(size), **top, "children": children}


# ----------------------------------------------------------------------------
# Widgets
# ----------------------------------------------------------------------------

BUTTON_STATE = {"name": "button", "pages": ["up", "down"]}


def pressed_tint(name):
    """Darkens a picture while its button is held down."""
    return {"controller": "button", "property": "color", "values": {"down": "#c4c8d8"}}


def widgets():
    # Wide glossy buttons with a label, plain or with the video glyph.
    for c in ["green", "orange", "gray"]:
        component(f"btn_{c}", (240, 96), [
            image("bg", f"button_{c}", (0, 0), gears=[pressed_tint("bg")]),
            text("title", (12, 4), (216, 80), "", 34),
        ], extends="button", controllers=[BUTTON_STATE])
    for c in ["green", "orange"]:
        component(f"btn_{c}_video", (240, 96), [
            image("bg", f"button_{c}", (0, 0), gears=[pressed_tint("bg")]),
            image("glyph", "glyph_video", (18, 12), (56, 56)),
            text("title", (72, 4), (156, 80), "", 32),
        ], extends="button", controllers=[BUTTON_STATE])

    # A line of gold text on a dark band that can be pressed: the game-over
    # screen's invitation to the challenge. The band is 48 high; the button
    # around it is a full touch target.
    component("btn_invite", (PANEL_W - 220, 88), [
        graph("bg", (0, 20), (PANEL_W - 220, 48), col("shadow", 0.5), shape="roundrect", corner=24,
              gears=[{"controller": "button", "property": "color", "values": {"down": "#1a2a5c"}}]),
        text("title", (0, 20), (PANEL_W - 220, 48), "", 26, GOLD),
    ], extends="button", controllers=[BUTTON_STATE])

    # Round icon buttons (96 x 96, the whole circle is the touch target).
    for i in ["pause", "share"]:
        component(f"btn_{i}", (96, 96), [
            image("bg", f"icon_{i}", (0, 0), gears=[pressed_tint("bg")]),
        ], extends="button", controllers=[BUTTON_STATE])

    # The sound toggle: a check button, selected = sound off.
    component("btn_sound", (96, 96), [
        image("on", "icon_sound_on", (0, 0), gears=[visible_on("button", "up")]),
        image("off", "icon_sound_off", (0, 0), gears=[visible_on("button", "down", "selectedOver")]),
    ], extends="button", mode="check",
        controllers=[{"name": "button", "pages": ["up", "down", "selectedOver"]}])

    # The close button: a 72 unit red disc in a 96 unit touch target.
    component("btn_close", (96, 96), [
        image("bg", "close", (12, 12), gears=[pressed_tint("bg")]),
    ], extends="button", controllers=[BUTTON_STATE])

    # Prop buttons of both screens: the prop's icon on a blue plate with a
    # count badge while the player has some ("...On"), on a grey plate with a
    # video badge when a video would give one ("...Off").
    props = [("hammer", "hammer"), ("rotate", "rotate"), ("ball", "ball"), ("bomb", "bomb")]
    pages = [p + s for p, _ in props for s in ("On", "Off")]
    on_pages = [p + "On" for p, _ in props]
    off_pages = [p + "Off" for p, _ in props]
    component("prop_btn", (PROP, PROP), [
        image("plate_on", "prop_on", (0, 0), gears=[visible_on("bt_main_prop", *on_pages), pressed_tint("plate_on")]),
        image("plate_off", "prop_off", (0, 0), gears=[visible_on("bt_main_prop", *off_pages), pressed_tint("plate_off")]),
        {"kind": "loader", "name": "icon", "position": [12, 10], "size": [72, 72],
         "url": "hammer", "touchable": False,
         "gears": [{"controller": "bt_main_prop", "property": "icon",
                    "values": {p + s: f"ui://tessra/{icon}" for p, icon in props for s in ("On", "Off")}}]},
        image("count_bg", "badge", (62, -6), (42, 42), gears=[visible_on("bt_main_prop", *on_pages)]),
        text("n10", (62, -6), (42, 40), "0", 24, gears=[visible_on("bt_main_prop", *on_pages)]),
        graph("video_bg", (58, -8), (46, 46), col("green"), shape="ellipse", stroke=col("green_dark"),
              lineWidth=3, gears=[visible_on("bt_main_prop", *off_pages)]),
        image("video", "glyph_video", (63, -3), (36, 36), gears=[visible_on("bt_main_prop", *off_pages)]),
    ], extends="button",
        controllers=[BUTTON_STATE, {"name": "bt_main_prop", "pages": pages, "selected": "hammerOn"}])

    # A reward box on the progress bar: locked, or glowing and ready.
    component("bar_box", (BOX, BOX), [
        graph("glow", (2, 4), (84, 84), col("gold", 0.28), shape="ellipse",
              gears=[visible_on("bt_main_barBox", "barBox_on")]),
        image("locked", "box_locked", (6, 8), gears=[visible_on("bt_main_barBox", "barBox_off")]),
        image("ready", "box_ready", (6, 8), gears=[visible_on("bt_main_barBox", "barBox_on"), pressed_tint("ready")]),
    ], extends="button",
        controllers=[BUTTON_STATE, {"name": "bt_main_barBox", "pages": ["barBox_off", "barBox_on"]}])

    # The pile of saved boxes: a chest with its count.
    component("pile", (120, 120), [
        graph("glow", (6, 8), (108, 108), col("gold", 0.22), shape="ellipse"),
        image("chest", "chest", (12, 16), gears=[pressed_tint("chest")]),
        image("count_bg", "badge", (78, 4), (40, 40)),
        text("n5", (78, 4), (40, 38), "0", 24),
    ], extends="button", controllers=[BUTTON_STATE])

    # The progress bar: a groove with a gold fill the toolkit widens with the
    # value (a drawn shape, so it keeps its rounded ends at any width).
    component("progress", (BAR_W, BAR_H), [
        image("track", "progress_track", (0, 0)),
        graph("bar", (4, 4), (BAR_W - 8, BAR_H - 8), GOLD, shape="roundrect", corner=12,
              stroke=col("gold_light"), lineWidth=2),
    ], extends="progressbar", min=0, max=100, value=0)

    # A tray slot: nothing to see normally; a soft ring with a badge while a
    # prop is armed, so the player sees which pieces it applies to.
    rings = [("rotate", "green", "rotate"), ("bomb", "red", "bomb")]
    tray = [graph("floor", (18, 10), (HOLDER_W - 36, HOLDER_H - 20), col("shadow", 0.22),
                  shape="roundrect", corner=24)]
    for page, colour, icon in rings:
        tray += [
            graph(f"{page}_ring", (8, 2), (HOLDER_W - 16, HOLDER_H - 4), col(colour, 0.14),
                  shape="roundrect", corner=30, stroke=col(colour + "_light"), lineWidth=4,
                  gears=[visible_on("three_blocks", page)]),
            graph(f"{page}_badge_bg", (HOLDER_W - 52, -10), (48, 48), col(colour + "_dark"), shape="ellipse",
                  stroke=WHITE, lineWidth=3, gears=[visible_on("three_blocks", page)]),
            image(f"{page}_badge", icon, (HOLDER_W - 48, -6), (40, 40), gears=[visible_on("three_blocks", page)]),
        ]
    component("tray_slot", (HOLDER_W, HOLDER_H), tray, opaque=False,
              controllers=[{"name": "three_blocks", "pages": ["normal", "rotate", "bomb"]}])

    # A reward of the box dialog: a card with the prop's icon and its amount;
    # the chosen one of two is framed in gold.
    prop_pages = ["hammer", "rotate", "bomb", "ball"]
    component("reward", (200, 220), [
        graph("frame", (0, 0), (200, 220), col("gold", 0.18), shape="roundrect", corner=28,
              stroke=GOLD, lineWidth=6, gears=[visible_on("select", "yes")]),
        graph("card", (12, 12), (176, 196), col("board", 0.85), shape="roundrect", corner=20,
              stroke=col("board_edge"), lineWidth=3),
        {"kind": "loader", "name": "icon", "position": [36, 28], "size": [128, 128], "url": "hammer",
         "touchable": False,
         "gears": [{"controller": "prop", "property": "icon",
                    "values": {p: f"ui://tessra/{p}" for p in prop_pages}}]},
        text("n9", (12, 150), (176, 52), "x1", 40, GOLD),
    ], controllers=[{"name": "prop", "pages": prop_pages}, {"name": "select", "pages": ["yes", "no"]}])

    # A rating star.
    component("star", (100, 100), [
        image("empty", "star_empty", (10, 10), gears=[visible_on("star", "up")]),
        image("full", "star_full", (10, 10), gears=[visible_on("star", "down")]),
    ], extends="button",
        controllers=[BUTTON_STATE, {"name": "bt_popup_star", "pages": ["up", "down"]},
                     {"name": "star", "pages": ["up", "down"]}])

    # The drag hint of the challenge screen: an arrow and a word.
    component("drag_hint", (200, 60), [
        text("label", (0, 0), (200, 60), "\u25B2 drag up", 28, TEXT_DIM),
    ], opaque=False)


# ----------------------------------------------------------------------------
# Screens
# ----------------------------------------------------------------------------

def top_bar():
    """Score, best score and pause button, shared by both play screens."""
    return [
        use("button", "n17", "btn_pause", (20, 20)),
        text("n25", (160, 8), (400, 84), "0", 68),
        graph("best_bg", (250, 92), (220, 40), col("shadow", 0.45), shape="roundrect", corner=20),
        image("best_icon", "crown", (262, 96), (32, 32)),
        text("n24", (300, 92), (160, 40), "0", 28, GOLD, align="left"),
    ]


def board_children():
    n3_pivot = [round((PITCH / 2) / (COLS * PITCH), 6), round((PITCH / 2) / (ROWS * PITCH), 6)]
    return [
        image("n2", "board", (BOARD_X, BOARD_Y)),
        obj("n3", [CELL0[0], CELL0[1]], (COLS * PITCH, ROWS * PITCH), pivot=n3_pivot,
            pivotAsAnchor=True, touchable=False),
    ]


def bar_row(prefix_props):
    """Progress bar with its boxes; the boxes move with "progressbar_box"."""
    def box_at(frac):
        return centred((BOX, BOX), (BAR_X + BAR_W * frac, BAR_CY))

    def box(name, frac_by_page):
        pages = list(frac_by_page)
        b = use("button", name, "bar_box", box_at(frac_by_page[pages[0]]),
                pages={"bt_main_barBox": "barBox_off"},
                gears=[visible_on("progressbar_box", *pages)])
        return b

    return [
        use("progressbar", "n4", "progress", (BAR_X, BAR_CY - BAR_H / 2), max=500, value=0),
        box("n33", {"one_box": 0.5}),
        box("n32", {"two_box": 0.35}),
        box("n34", {"two_box": 0.65}),
    ]


def main_screen():
    prop_y = BAR_CY - PROP / 2
    holders = [
        use("component", f"n{44 + k}", "tray_slot", (round(SLOT_W * (k + 0.5), 2), TRAY_CY),
            pivot=[0.5, 0.5], pivotAsAnchor=True, touchable=False, pages={"three_blocks": "normal"})
        for k in range(3)
    ]
    children = [
        image("bg", "bg", (0, 0)),
        *board_children(),
        graph("bomb_effect", (BOARD_X + 6, BOARD_Y + 6), (BOARD_W - 12, BOARD_H - 12), col("red", 0.22),
              shape="roundrect", corner=20, stroke=col("red_light"), lineWidth=4, visible=False),
        *top_bar(),
        use("button", "n181", "btn_mode", (SCREEN_W - 20 - 96 - 130, 20)),
        use("button", "n29", "pile", (SCREEN_W - 20 - 120, 12)),
        *bar_row(True),
        use("button", "n19", "prop_btn", (10, prop_y), pages={"bt_main_prop": "hammerOff"}),
        use("button", "n20", "prop_btn", (SCREEN_W - 10 - PROP, prop_y), pages={"bt_main_prop": "rotateOff"}),
        *holders,
        obj("n35", (0, TRAY_Y), (TRAY_W, SCREEN_H - TRAY_Y)),
    ]
    component("main", (SCREEN_W, SCREEN_H), children,
              controllers=[{"name": "progressbar_box", "pages": ["one_box", "two_box"]}])


def main_new_screen():
    """The challenge screen: one piece at a time is shot up from the slot."""
    prop_y = BAR_CY - PROP / 2
    slot_c = (SCREEN_W / 2, TRAY_CY)
    next_c = (SCREEN_W / 2 + 190, TRAY_CY)
    hand_end = (SCREEN_W / 2 - 10, BOARD_Y + 620)
    hand_start = (SCREEN_W / 2 - 10, TRAY_CY - 20)
    children = [
        image("bg", "bg", (0, 0)),
        *board_children(),
        obj("n35", (0, BOARD_Y), (SCREEN_W, SCREEN_H - BOARD_Y)),
        *top_bar(),
        use("button", "n187", "btn_mode_anim", (SCREEN_W - 20 - 96 - 130, 20)),
        use("button", "n29", "pile", (SCREEN_W - 20 - 120, 12)),
        *bar_row(True),
        use("button", "n19", "prop_btn", (10, prop_y), pages={"bt_main_prop": "ballOff"}),
        use("button", "n20", "prop_btn", (SCREEN_W - 10 - PROP, prop_y), pages={"bt_main_prop": "bombOff"}),
        use("component", "n186", "tray_slot", slot_c, pivot=[0.5, 0.5], pivotAsAnchor=True,
            touchable=False, pages={"three_blocks": "normal"}),
        graph("next_bg", centred((120, 100), next_c), (120, 100), col("shadow", 0.4), shape="roundrect", corner=20),
        text("next_label", (next_c[0] - 60, next_c[1] - 76), (120, 28), "NEXT", 20, TEXT_DIM),
        obj("n185", next_c, (0, 0), touchable=False),
        obj("n191", (next_c[0] - 60, next_c[1]), (0, 0), touchable=False),
        use("button", "n184", "btn_rotate", centred((96, 96), (SCREEN_W / 2 - 190, TRAY_CY))),
        use("component", "n192", "drag_hint", centred((200, 60), (SCREEN_W / 2, TRAY_Y - 4)),
            touchable=False),
        image("teach_hand", "hand", hand_start, alpha=0, touchable=False),
    ]
    t3 = {"name": "t3", "labels": [{"name": "shoot", "time": 1.1}], "tracks": [
        track("teach_hand", "alpha", key(0, 0), key(0.2, 1), key(1.1, 1), key(1.4, 0)),
        track("teach_hand", "position", key(0, list(hand_start)), key(0.2, list(hand_start)),
              key(1.1, list(hand_end), "quadInOut")),
    ]}
    component("main_new", (SCREEN_W, SCREEN_H), children,
              controllers=[{"name": "progressbar_box", "pages": ["one_box", "two_box"]}],
              transitions=[t3])


def extra_buttons():
    # The mode switch: a round plate with a small block motif; in the
    # challenge screen it also holds the looping icon animation "n8".
    motif = []
    for i, (dx, dy, n) in enumerate([(0, 0, 1), (1, 0, 4), (0, 1, 3), (1, 1, 2)]):
        motif.append(image(f"cell{i}", f"block_{n}", (20 + dx * 29, 20 + dy * 29), (27, 27)))
    component("btn_mode", (96, 96), [
        image("bg", "prop_on", (0, 0), gears=[pressed_tint("bg")]),
        *motif,
    ], extends="button", controllers=[BUTTON_STATE])
    component("btn_mode_anim", (96, 96), [
        image("bg", "prop_on", (0, 0), gears=[pressed_tint("bg")]),
        {"kind": "loader", "name": "n8", "position": [0, 0], "size": [96, 96], "url": "mode_switch_anim",
         "touchable": False},
    ], extends="button", controllers=[BUTTON_STATE])
    component("btn_rotate", (96, 96), [
        image("bg", "prop_on", (0, 0), gears=[pressed_tint("bg")]),
        image("icon", "rotate", (12, 12)),
    ], extends="button", controllers=[BUTTON_STATE])


def loading_screen():
    # The logo is the game in one picture: pieces locked together with the
    # last gaps shown as hint cells.
    rows = ["A.BBC",
            "ADDBC",
            "AAD.C"]
    frames = {"A": 1, "B": 4, "C": 3, "D": 5, ".": 7}
    logo = []
    left = SCREEN_W / 2 - 2.5 * PITCH
    for r, line in enumerate(rows):
        for c, k in enumerate(line):
            logo.append(image(f"logo{r}{c}", f"block_{frames[k]}",
                              (left + c * PITCH + 1.5, 330 + r * PITCH + 1.5)))
    component("loading", (SCREEN_W, SCREEN_H), [
        image("bg", "bg", (0, 0)),
        *logo,
        text("title", (0, 580), (SCREEN_W, 110), "TESSRA", 96, WHITE),
        text("subtitle", (0, 690), (SCREEN_W, 50), "block puzzle", 36, TEXT_DIM, bold=False),
        use("progressbar", "n3", "progress", (BAR_X, 980), max=1, value=0),
        text("hint", (0, 1030), (SCREEN_W, 44), "Loading\u2026", 28, TEXT_DIM, bold=False),
    ])


def panel(title, y=None, short=False):
    """The dialog plate centred on the screen, with its title; returns the
    children and the plate's top-left corner. A short plate suits a dialog
    with less to hold, so no empty well is left under its content."""
    x = (SCREEN_W - PANEL_W) // 2
    h = PANEL_SHORT_H if short else PANEL_H
    y = (SCREEN_H - h) // 2 if y is None else y
    kids = [
        graph("dim", (0, 0), (SCREEN_W, SCREEN_H), col("shadow", 0.72)),
        image("panel", "dialog_short" if short else "dialog", (x, y)),
        text("title", (x + 40, y + 16), (PANEL_W - 80, PANEL_HEADER_H - 16), title, 48),
    ]
    return kids, (x, y)


def dialog(name, kids, origin, extra_transitions=(), controllers=None, appear=True, height=PANEL_H):
    centre = (origin[0] + PANEL_W / 2, origin[1] + height / 2)
    transitions = list(extra_transitions)
    if appear:
        tracks = [fade_in("dim", 0.2)] + pop_in([k for k in kids if k["name"] != "dim"], centre)
        transitions.insert(0, {"name": "appear", "tracks": tracks})
    top = {"transitions": transitions}
    if controllers:
        top["controllers"] = controllers
    component(name, (SCREEN_W, SCREEN_H), kids, **top)


def close_button(origin):
    return use("button", "close", "btn_close", (origin[0] + PANEL_W - 84, origin[1] - 18))


def continue_dialog():
    kids, (x, y) = panel("Continue?")
    ring_c = (SCREEN_W / 2, y + 330)
    kids += [
        graph("ring_bg", centred((236, 236), ring_c), (236, 236), col("board", 0.7), shape="ellipse",
              stroke=col("board_edge"), lineWidth=4),
        obj("n10", ring_c, (0, 0), touchable=False),
        text("hint", (x + 40, y + 470), (PANEL_W - 80, 44), "Watch a video to keep playing", 28, TEXT_DIM,
             bold=False),
        use("button", "n4", "btn_green_video", centred((240, 96), (SCREEN_W / 2, y + 590)), title="Revive"),
        close_button((x, y)),
    ]
    dialog("continue", kids, (x, y))


def cant_move():
    band_y = 560
    kids = [
        graph("band", (0, band_y), (SCREEN_W, 160), col("shadow", 0.55)),
        image("ribbon", "banner", ((SCREEN_W - 560) / 2, band_y + 14)),
        text("label", ((SCREEN_W - 440) / 2, band_y + 26), (440, 80), "No more space!", 42),
    ]
    rx, lx = kids[1]["position"][0], kids[2]["position"][0]
    t0 = {"name": "t0", "tracks": [
        track("band", "alpha", key(0, 0), key(0.2, 1), key(1.3, 1), key(1.7, 0)),
        track("ribbon", "position", key(0, [rx - 760, band_y + 14]), key(0.4, [rx, band_y + 14], "backOut"),
              key(1.3, [rx, band_y + 14]), key(1.7, [rx + 60, band_y + 14], "quadIn")),
        track("label", "position", key(0, [lx - 760, band_y + 26]), key(0.4, [lx, band_y + 26], "backOut"),
              key(1.3, [lx, band_y + 26]), key(1.7, [lx + 60, band_y + 26], "quadIn")),
        track("ribbon", "alpha", key(0, 1), key(1.3, 1), key(1.7, 0, "quadIn")),
        track("label", "alpha", key(0, 1), key(1.3, 1), key(1.7, 0, "quadIn")),
    ]}
    component("Cant_move", (SCREEN_W, SCREEN_H), kids, opaque=False, transitions=[t0])


def score_lines(x, y, score_name, best_name):
    """"Score" with its number and "Best" with the crown, inside the well."""
    return [
        text("score_label", (x + 40, y + 140), (PANEL_W - 80, 44), "SCORE", 30, TEXT_DIM),
        text(score_name, (x + 40, y + 184), (PANEL_W - 80, 100), "0", 88),
        graph("best_bg", (x + 150, y + 306), (PANEL_W - 300, 60), col("shadow", 0.5), shape="roundrect", corner=30),
        image("best_icon", "crown", (x + 172, y + 316), (40, 40)),
        text("best_label", (x + 220, y + 306), (100, 60), "BEST", 28, TEXT_DIM, align="left"),
        text(best_name, (x + 310, y + 306), (150, 60), "0", 34, GOLD, align="right"),
    ]


def game_over():
    kids, (x, y) = panel("Game Over")
    kids += score_lines(x, y, "n11", "n12")
    # Play again right under the best score. Page "default" (today's challenge
    # not done yet) adds a line inviting the player to it at the foot of the
    # well on the full plate; page "normal" (the challenge done, and every game
    # over of the challenge itself) is the plain game over on the shorter
    # plate, so no empty band is left.
    kids[1]["gears"] = [visible_on("gameover", "default")]
    kids.insert(2, image("panel_fit", "dialog_medium", (x, y), gears=[visible_on("gameover", "normal")]))
    kids += [
        use("button", "n9", "btn_green", centred((240, 96), (SCREEN_W / 2, y + 445)), title="Play again"),
        use("button", "n4", "btn_share", centred((96, 96), (SCREEN_W / 2 - 90, y + 560))),
        use("button", "n7", "btn_sound", centred((96, 96), (SCREEN_W / 2 + 90, y + 560))),
        text("share_label", (SCREEN_W / 2 - 160, y + 610), (140, 34), "Share", 22, TEXT_DIM, bold=False),
        text("sound_label", (SCREEN_W / 2 + 20, y + 610), (140, 34), "Sound", 22, TEXT_DIM, bold=False),
        use("button", "daily", "btn_invite", (x + 110, y + 632), title="Today's challenge is waiting",
            gears=[visible_on("gameover", "default")]),
    ]
    dialog("game_over", kids, (x, y), controllers=[{"name": "gameover", "pages": ["default", "normal"]}])


def pause():
    kids, (x, y) = panel("Paused", short=True)
    kids += [
        use("button", "n8", "btn_green", centred((240, 96), (SCREEN_W / 2, y + 215)), title="Resume"),
        use("button", "n13", "btn_orange", centred((240, 96), (SCREEN_W / 2, y + 335)), title="Restart"),
        use("button", "n2", "btn_share", centred((96, 96), (SCREEN_W / 2 - 90, y + 460))),
        use("button", "n4", "btn_sound", centred((96, 96), (SCREEN_W / 2 + 90, y + 460))),
        text("share_label", (SCREEN_W / 2 - 160, y + 512), (140, 36), "Share", 24, TEXT_DIM, bold=False),
        text("sound_label", (SCREEN_W / 2 + 20, y + 512), (140, 36), "Sound", 24, TEXT_DIM, bold=False),
        # The keyboard, for players without a mouse: the mode's own keys
        # (controller "keys": the challenge scene selects its page).
        text("keys", (x + 40, y + 556), (PANEL_W - 80, 40),
             "Keys: 1 2 3 pick \u00b7 arrows move \u00b7 Enter drops \u00b7 H R P", 20, TEXT_DIM, bold=False,
             gears=[visible_on("keys", "classic")]),
        text("keys_challenge", (x + 40, y + 556), (PANEL_W - 80, 40),
             "Keys: \u2190 \u2192 aim \u00b7 Enter shoots \u00b7 R turn \u00b7 B bomb \u00b7 C ball", 20, TEXT_DIM,
             bold=False, gears=[visible_on("keys", "challenge")]),
    ]
    dialog("pause", kids, (x, y), height=PANEL_SHORT_H,
           controllers=[{"name": "keys", "pages": ["classic", "challenge"]}])


def rate():
    kids, (x, y) = panel("Enjoying it?")
    star_y = y + 390
    stars = []
    for n in range(1, 6):
        cx = SCREEN_W / 2 + (n - 3) * 106
        stars.append(use("button", f"Star_{n}", "star", centred((100, 100), (cx, star_y)),
                         pivot=[0.5, 0.5], pages={"star": "up"}))
    kids += [
        text("ask", (x + 40, y + 190), (PANEL_W - 80, 100), "Tap a star to rate the game.\nThank you!", 30,
             TEXT_DIM, bold=False, lineSpacing=8),
        *stars,
        use("button", "n11", "btn_gray", centred((240, 96), (SCREEN_W / 2, y + 600)), title="Not now"),
    ]
    t0 = {"name": "t0", "labels": [{"name": "reset", "time": 0.0}], "tracks": [
        tr for n in range(1, 6) for tr in (
            track(f"Star_{n}", "scale", key(0, [0, 0]), key(0.1 * n, [0, 0]), key(0.1 * n + 0.3, [1, 1], "backOut")),
        )
    ]}
    dialog("rate", kids, (x, y), extra_transitions=[t0])


def open_box():
    kids, (x, y) = panel("Reward!", y=240)
    pages = ["up_gold_single", "up_silver", "down", "up_gold_double"]
    well_cy = y + 330
    single = centred((200, 220), (SCREEN_W / 2, well_cy))
    left = centred((200, 220), (SCREEN_W / 2 - 125, well_cy))
    right = centred((200, 220), (SCREEN_W / 2 + 125, well_cy))
    row_y = y + 600
    two_l = centred((240, 96), (SCREEN_W / 2 - 132, row_y))
    two_r = centred((240, 96), (SCREEN_W / 2 + 132, row_y))
    mid = centred((240, 96), (SCREEN_W / 2, row_y))

    def shown(*on):
        return [visible_on("prop_button", *on)]

    kids += [
        text("note", (x + 40, y + 130), (PANEL_W - 80, 44), "You found a reward", 28, TEXT_DIM, bold=False,
             gears=[{"controller": "prop_button", "property": "text",
                     "values": {"up_gold_double": "Choose one \u2014 or take both"}}]),
        use("component", "n14", "reward", single, pages={"prop": "hammer", "select": "yes"},
            gears=[visible_on("prop", "prop_1")]),
        use("component", "n15", "reward", left, pages={"prop": "hammer", "select": "yes"},
            gears=[visible_on("prop", "prop_2")]),
        use("component", "n16", "reward", right, pages={"prop": "rotate", "select": "no"},
            gears=[visible_on("prop", "prop_2")]),
        use("button", "n27", "btn_green", two_l, title="Take", gears=shown("up_gold_single", "up_gold_double")),
        use("button", "n28", "btn_orange_video", two_r, title="Get x4", gears=shown("up_gold_single")),
        use("button", "n31", "btn_green", mid, title="Take", gears=shown("up_silver")),
        use("button", "n32", "btn_orange_video", mid, title="Open", gears=shown("down")),
        use("button", "n30", "btn_orange_video", two_r, title="Both", gears=shown("up_gold_double")),
        close_button((x, y)),
    ]
    dialog("open_box", kids, (x, y), controllers=[
        {"name": "prop", "pages": ["prop_1", "prop_2"]},
        {"name": "prop_button", "pages": pages},
    ])


def mode_switch():
    # Made full screen and then placed at (W/2 - 35, H/2 - 20) by the game, so
    # the splash is drawn around the point (35, 20) of the component.
    c = (35, 20)
    kids = [
        graph("plate", centred((300, 300), c), (300, 300), col("shadow", 0.6), shape="ellipse"),
        {"kind": "loader", "name": "n0", "position": list(centred((240, 240), c)), "size": [240, 240],
         "url": "mode_switch_anim", "touchable": False},
        text("label", (c[0] - 200, c[1] + 160), (400, 56), "Classic", 40,
             gears=[{"controller": "c1", "property": "text",
                     "values": {"toClassic": "Classic", "toModern": "Challenge"}}]),
    ]
    component("mode_switch", (SCREEN_W, SCREEN_H), kids, opaque=False,
              controllers=[{"name": "c1", "pages": ["toModern", "toClassic"]}])


# ----------------------------------------------------------------------------
# Our own SVG images (tools/assets/ui/svg/), rendered here.
# ----------------------------------------------------------------------------

OWN_SVG = {
    "crown": ("crown.svg", (64, 64)),
}


def rasterise(svg_text, size, out):
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False) as f:
        f.write(svg_text)
        tmp = f.name
    try:
        subprocess.run(["rsvg-convert", "-w", str(size[0]), "-h", str(size[1]), "-o", str(out), tmp], check=True)
    finally:
        Path(tmp).unlink()


def svg_body(text):
    """The inside of a template's outer <svg> element."""
    start = text.index(">", text.index("<svg")) + 1
    return text[start:text.rindex("</svg>")]


def board_with_cells():
    """The board panel with its 8 x 14 empty cells pressed in. The game's
    empty cell (frame 0 of "block") is see-through: every board cell has an
    overlay cell above it (the clearing effects run on those), and an empty
    overlay cell must not hide the block under it. So the empty look belongs
    to the board panel, drawn here from the assets' own board and empty-cell
    templates, each cell exactly where the game centres it."""
    src = HERE.parent / "svg" / "ui"
    board = palette.fill_template((src / "board.svg").read_text(), COLOURS, "board.svg")
    cell = palette.fill_template((src / "block_empty.svg").read_text(), COLOURS, "block_empty.svg")
    uses = "\n".join(
        f'  <use href="#cell" x="{BOARD_MARGIN + PITCH / 2 - 30 + PITCH * c}" '
        f'y="{BOARD_MARGIN + PITCH / 2 - 30 + PITCH * r}" width="60" height="60"/>'
        for r in range(ROWS) for c in range(COLS))
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{BOARD_W}" height="{BOARD_H}" '
            f'viewBox="0 0 {BOARD_W} {BOARD_H}">\n'
            f'{svg_body(board)}\n'
            f'<defs><symbol id="cell" viewBox="0 0 60 60">{svg_body(cell)}</symbol></defs>\n'
            f'{uses}\n</svg>\n')


def render_own_svg(out_dir):
    for name, (src, size) in OWN_SVG.items():
        rasterise(palette.fill_template((HERE / "svg" / src).read_text(), COLOURS, src), size,
                  out_dir / f"{name}.png")
        IMAGE_SIZES[name] = size
    rasterise(board_with_cells(), (BOARD_W, BOARD_H), out_dir / "board.png")
    IMAGE_SIZES["board"] = (BOARD_W, BOARD_H)
    # Frame 0 of the cell clip: nothing at all (see board_with_cells).
    rasterise('<svg xmlns="http://www.w3.org/2000/svg" width="60" height="60"/>\n', (60, 60),
              out_dir / "block_0.png")
    IMAGE_SIZES["block_0"] = (60, 60)


# ----------------------------------------------------------------------------

def strip(value):
    if isinstance(value, dict):
        return {k: strip(v) for k, v in value.items() if not k.startswith("_")}
    if isinstance(value, list):
        return [strip(v) for v in value]
    if isinstance(value, float) and value.is_integer():
        return int(value)
    if isinstance(value, float):
        return round(value, 6)
    return value


def compact(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write_json(path, data):
    """One top-level field per line and one child, controller, transition
    track or item per line: readable in a diff, still plain JSON."""
    data = strip(data)
    lines = []
    for k, v in data.items():
        if isinstance(v, list) and v and isinstance(v[0], dict):
            if k == "transitions":
                inner = []
                for t in v:
                    head = {a: b for a, b in t.items() if a != "tracks"}
                    body = ",\n".join("     " + compact(tr) for tr in t.get("tracks", []))
                    inner.append("  " + compact(head)[:-1] + ', "tracks": [\n' + body + "\n  ]}")
                lines.append(f'  "{k}": [\n' + ",\n".join(inner) + "\n  ]")
            else:
                lines.append(f'  "{k}": [\n' + ",\n".join("    " + compact(e) for e in v) + "\n  ]")
        else:
            lines.append(f'  "{k}": ' + compact(v))
    text = "{\n" + ",\n".join(lines) + "\n}\n"
    json.loads(text)  # the layout above must still be valid JSON
    path.write_text(text)


# The words of the lessons, one caption per step, on a plate above the board:
# the classic lessons point at the board, the tray and the prop buttons,
# never at the score and pause band, and the challenge lesson's piece flies
# up the middle of the board. The game selects the page of controller
# "lesson" for the step it shows.
LESSON_CAPTIONS = {
    "place": "Drag the piece into the gap",
    "rotate": "Tap the rotate button,\nthen the piece",
    "hammer": "Tap the hammer, then a block:\nthe blocks above fall",
    "shoot": "Slide the piece under a column\nand let go",
}


def lesson_caption():
    plate = (SCREEN_W - 40, BOARD_Y - 24)
    kids = [
        graph("plate", (20, 12), plate, col("shadow", 0.82), shape="roundrect", corner=22,
              stroke=col("board_edge"), lineWidth=3),
        text("caption", (36, 12), (plate[0] - 32, plate[1]), LESSON_CAPTIONS["place"], 28, lineSpacing=6,
             gears=[{"controller": "lesson", "property": "text", "values": LESSON_CAPTIONS}]),
    ]
    component("lesson_caption", (SCREEN_W, SCREEN_H), kids, opaque=False,
              controllers=[{"name": "lesson", "pages": list(LESSON_CAPTIONS)}])


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        sys.exit(2)
    assets = Path(sys.argv[1]).resolve()
    out = assets / "ui" / "tessra"
    img = out / "img"
    if out.exists():
        shutil.rmtree(out)
    img.mkdir(parents=True)

    for name, (src, _) in IMAGES.items():
        shutil.copyfile(assets / src, img / f"{name}.png")
    render_own_svg(img)

    widgets()
    extra_buttons()
    main_screen()
    main_new_screen()
    loading_screen()
    continue_dialog()
    cant_move()
    game_over()
    pause()
    rate()
    open_box()
    mode_switch()
    lesson_caption()

    items = [{"name": n, "type": "component", "file": f"{n}.json"} for n in COMPONENTS]
    items += [{"name": n, "type": "image", "file": f"img/{n}.png"} for n in sorted(IMAGE_SIZES)]
    items += [
        {"name": "block", "type": "movieclip", "frames": [f"img/block_{n}.png" for n in range(8)],
         "interval": 0.1},
        {"name": "click", "type": "sound", "file": "../../sound/ui_click.mp3"},
        {"name": "bold", "type": "font", "file": "../../font/DejaVuSans-Bold.ttf"},
        {"name": "regular", "type": "font", "file": "../../font/DejaVuSans.ttf"},
        {"name": "mode_switch_anim", "type": "animation", "file": "../../mode_switch/mode_switch.json",
         "atlas": "../../mode_switch/mode_switch.atlas"},
    ]
    write_json(out / "package.json", {"name": "tessra", "clickSound": "click", "items": items})
    for name, data in COMPONENTS.items():
        write_json(out / f"{name}.json", data)
    print(f"tessra: {len(COMPONENTS)} components, {len(IMAGE_SIZES)} images -> {out}")


if __name__ == "__main__":
    main()
