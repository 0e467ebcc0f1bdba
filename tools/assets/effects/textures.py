"""The sample effects' textures, drawn pixel by pixel and written as PNG
(pure Python: zlib and struct only), so the output is the same on every
machine. White or lightly tinted shapes on transparency: the effects tint
them through their colour time lines.

Usage: textures.py ASSETS_DIR
"""

import math
import struct
import sys
import zlib
from pathlib import Path


def write_png(path, w, h, pixel):
    """pixel(x, y) -> (r, g, b, a) floats 0..1, sampled at pixel centres."""
    rows = bytearray()
    for y in range(h):
        rows.append(0)
        for x in range(w):
            r, g, b, a = pixel(x + 0.5, y + 0.5)
            rows += bytes(max(0, min(255, round(c * 255))) for c in (r, g, b, a))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)
    print(f"  {path} {w}x{h}")


def smooth(e0, e1, x):
    t = max(0.0, min(1.0, (x - e0) / (e1 - e0)))
    return t * t * (3 - 2 * t)


def glow(size, core=0.18, tint=(1, 1, 1)):
    """A round glow: a hot core fading out with a long soft falloff."""
    def px(x, y):
        d = math.hypot(x - size / 2, y - size / 2) / (size / 2)
        a = (1 - smooth(0, 1, d)) ** 2 + 0.8 * (1 - smooth(0, core, d))
        w = 1 - smooth(0, core * 1.5, d)  # the centre whitens
        return (tint[0] + (1 - tint[0]) * w, tint[1] + (1 - tint[1]) * w, tint[2] + (1 - tint[2]) * w, min(1, a))
    return px


def streak(w, h):
    """A spark: a thin bright line with a soft edge, brightest at its head."""
    def px(x, y):
        u = x / w  # 0 tail .. 1 head
        v = abs(y - h / 2) / (h / 2)
        body = (1 - smooth(0.2, 1, v)) * smooth(0, 0.55, u) * (1 - smooth(0.92, 1, u))
        return (1, 1, 1, body)
    return px


def star(size, points=4, sharp=0.25):
    """A twinkle: a star of thin rays around a small glow."""
    def px(x, y):
        dx, dy = x - size / 2, y - size / 2
        d = math.hypot(dx, dy) / (size / 2)
        ang = math.atan2(dy, dx)
        ray = abs(math.cos(ang * points / 2)) ** (1 / sharp * 4)
        a = ray * (1 - smooth(0, 1, d)) + (1 - smooth(0, 0.35, d))
        return (1, 1, 1, min(1, a))
    return px


def grid(cells, cols, size):
    """Several pictures side by side in one image, each size x size."""
    rows = (len(cells) + cols - 1) // cols
    def px(x, y):
        c, r = int(x // size), int(y // size)
        i = r * cols + c
        if i >= len(cells):
            return (0, 0, 0, 0)
        return cells[i](x - c * size, y - r * size)
    return cols * size, rows * size, px


def ember(phase):
    """One frame of a flickering ember: a glow that shrinks and cools."""
    s = 32
    core = 0.30 - 0.06 * phase
    tint = (1, 0.85 - 0.2 * phase, 0.55 - 0.3 * phase)
    g = glow(s, core, tint)
    def px(x, y):
        r, gg, b, a = g(x, y)
        return (r, gg, b, a * (1 - 0.15 * phase))
    return px


def main():
    assets = Path(sys.argv[1])
    fx = assets / "effects"
    # sparks: the streak and the flash behind it.
    write_png(fx / "sparks" / "spark.png", 64, 16, streak(64, 16))
    write_png(fx / "sparks" / "flash.png", 128, 128, glow(128, 0.12))
    # glow: a soft orb and four twinkles in a 2 x 2 clip.
    write_png(fx / "glow" / "orb.png", 64, 64, glow(64, 0.22))
    w, h, px = grid([star(32, 4), star(32, 6, 0.3), star(32, 8, 0.35), glow(32, 0.3)], 2, 32)
    write_png(fx / "glow" / "twinkles.png", w, h, px)
    # firework: one packed sheet (a 16 x 16 head glow, a 48 x 16 trail streak) and the ember flipbook.
    head, trail = glow(16, 0.3), streak(48, 16)
    write_png(fx / "firework" / "sheet.png", 64, 16, lambda x, y: head(x, y) if x < 16 else trail(x - 16, y))
    w, h, px = grid([ember(i / 3) for i in range(4)], 4, 32)
    write_png(fx / "firework" / "embers.png", w, h, px)


if __name__ == "__main__":
    main()
