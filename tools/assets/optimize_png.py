#!/usr/bin/env python3
"""Makes the PNGs the asset build wrote smaller, in place.

Each picture is first tried with a palette (pngquant, at most 256 colours
with dithering): the palette is kept only when pngquant reaches its quality
mark of QUALITY (a picture that looks the same beside the original: no
banding in glows and gradients; anything that would need more colours keeps
all of them) and the file shrinks by at least a quarter. Then zopflipng packs
the result losslessly (better deflate, best filters, no ancillary chunks).
Both tools give the same bytes for the same picture, so the build stays
repeatable, and a picture optimised before comes out unchanged.

Usage: optimize_png.py FILE_OR_FOLDER...   (folders: every *.png below them)
"""
import os
import shutil
import subprocess
import sys
import tempfile

QUALITY = "90-100"
MIN_SAVING = 0.25


def need(tool, package):
    if shutil.which(tool) is None:
        sys.exit(f"optimize_png.py: {tool} is missing (Debian package {package})")


def lossless(src, dst):
    subprocess.run(["zopflipng", "-y", src, dst], check=True, stdout=subprocess.DEVNULL)


def optimise(path, work):
    before = os.path.getsize(path)
    plain = os.path.join(work, "plain.png")
    lossless(path, plain)
    best = plain
    quant = os.path.join(work, "quant.png")
    r = subprocess.run(["pngquant", "--quality", QUALITY, "--speed", "1", "--strip", "--force",
                        "--output", quant, path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    palette = False
    if r.returncode == 0:
        packed = os.path.join(work, "packed.png")
        lossless(quant, packed)
        if os.path.getsize(packed) <= (1 - MIN_SAVING) * os.path.getsize(plain):
            best, palette = packed, True
    if os.path.getsize(best) < before:
        shutil.copyfile(best, path)
    return before, os.path.getsize(path), palette


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    need("zopflipng", "zopfli")
    need("pngquant", "pngquant")
    files = []
    for arg in sys.argv[1:]:
        if os.path.isdir(arg):
            for d, _, names in os.walk(arg):
                files += [os.path.join(d, n) for n in names if n.endswith(".png")]
        elif arg.endswith(".png") and os.path.isfile(arg):
            files.append(arg)
    total_before = total_after = 0
    with tempfile.TemporaryDirectory() as work:
        for path in sorted(files):
            before, after, palette = optimise(path, work)
            total_before += before
            total_after += after
            if before != after:
                print(f"  {os.path.relpath(path)}: {before} -> {after} bytes" + (" (palette)" if palette else ""))
    print(f"  {len(files)} pictures: {total_before} -> {total_after} bytes")


if __name__ == "__main__":
    main()
