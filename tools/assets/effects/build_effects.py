"""Builds the sample effects: their textures (textures.py) and, for each
description NAME.json here, the effect file assets/effects/NAME/ParticleEx.bin
written by the make_effect tool (which reads each file back to check it).

Usage: build_effects.py ASSETS_DIR MAKE_EFFECT
"""

import subprocess
import sys
from pathlib import Path

import textures

HERE = Path(__file__).resolve().parent


def main():
    assets, tool = Path(sys.argv[1]), sys.argv[2]
    sys.argv = [sys.argv[0], str(assets)]
    textures.main()
    for desc in sorted(HERE.glob("*.json")):
        out = assets / "effects" / desc.stem / "ParticleEx.bin"
        out.parent.mkdir(parents=True, exist_ok=True)
        subprocess.run([tool, str(desc), str(out)], check=True)


if __name__ == "__main__":
    main()
