"""What the programs that play the game from outside share (tools/play_bot.py,
tools/play_challenge_bot.py, tools/soak.py): starting `puzzletessra --headless
--script -` on a data folder and a host configuration of their own, sending
script lines, reading dumps, taking screenshots, the shape catalogue and the
geometry of a piece's first cell.
"""
import argparse
import json
import math
import os
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))


def rotate(angle, row, col):
    """A shape cell's offsets turned by the piece's rotation in degrees."""
    if angle == 90:
        return col, -row
    if angle == 180:
        return -row, -col
    if angle == 270:
        return -col, row
    return row, col


def challenge_landing(shape_cells, board, angle, col):
    """Where a challenge piece of these cells, turned by `angle` and entering
    with its first cell under column `col`, lands when shot up into `board`
    (rows of '#' and '.'): its cells, or None when it cannot enter there."""
    cells = [rotate(angle, r, c) for r, c in shape_cells]
    at = [(13 + r, col + c) for r, c in cells]
    up = max(r for r, _ in at) - 13
    at = [(r - up, c) for r, c in at]
    best = None
    while all(0 <= r < 14 and 0 <= c < 8 and board[r][c] != "#" for r, c in at):
        best = at
        at = [(r - 1, c) for r, c in at]
    return best


def load_shapes(assets):
    """The catalogue's shapes as lists of (row, col) offsets, by index."""
    with open(os.path.join(assets, "ModesRowCol.json")) as f:
        return [[(s[3 + 2 * k], s[2 + 2 * k]) for k in range(s[1])] for s in json.load(f)]


def first_cell_offset(cells, angle):
    """Where a piece of these cells has its first cell, from the piece's
    origin at full scale, turned by `angle` degrees (x right, y down)."""
    rows = [r for r, _ in cells]
    cols = [c for _, c in cells]
    col_shift = -(min(cols) + max(cols)) / 2
    row_centre = (min(rows) + max(rows)) / 2
    r0, c0 = cells[0]
    ox, oy = (c0 + col_shift) * 63, (r0 - row_centre) * 63
    a = math.radians(angle)
    return ox * math.cos(a) - oy * math.sin(a), ox * math.sin(a) + oy * math.cos(a)


def arguments(description, seed, turns):
    """The options every bot takes: the game, its assets, the data folder,
    the seed, the screenshot folder and the most turns to play."""
    p = argparse.ArgumentParser(description=description)
    p.add_argument("--game", default=os.path.join(HERE, "..", "build", "release", "puzzletessra"))
    p.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    p.add_argument("--data-dir", default="")
    p.add_argument("--seed", type=int, default=seed)
    p.add_argument("--shots", default="")
    p.add_argument("--turns", type=int, default=turns)
    return p


class ScriptedGame:
    """The game running headless on a script read from its standard input.

    host: the host configuration values (written to bot-host.json in the
    data folder); data_dir: a fresh temporary folder (named from prefix)
    when empty; extra: more options after --headless."""

    def __init__(self, game, assets, seed, host, data_dir="", prefix="pt-bot-", shots="", extra=(),
                 env=None, stderr=subprocess.DEVNULL):
        data_dir = data_dir or tempfile.mkdtemp(prefix=prefix)
        config = os.path.join(data_dir, "bot-host.json")
        with open(config, "w") as f:
            json.dump(host, f)
        cmd = [game, "--headless", *extra, "--seed", str(seed), "--data-dir", data_dir,
               "--host-config", config, "--script", "-"]
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=stderr, text=True, bufsize=1, env=env)
        self.shots = shots
        self.taken = set()  # the screenshots taken
        self.raw = ""       # the last dump's line, as the game wrote it
        # How the running mode's carried piece follows the finger, from the
        # last dump that had a mode running: {"lift": L, "follow": F}.
        self.carry = None
        self.shapes = load_shapes(assets)

    def send(self, *lines):
        for line in lines:
            self.proc.stdin.write(line + "\n")
        self.proc.stdin.flush()

    def dump(self):
        self.send("dump")
        line = self.proc.stdout.readline()
        if not line:
            raise SystemExit("the game ended unexpectedly")
        self.raw = line
        d = json.loads(line)
        self.carry = d.get("carry") or self.carry
        return d

    def shot(self, name):
        """A screenshot of that name in the shots folder, once per name."""
        if self.shots and name not in self.taken:
            self.taken.add(name)
            self.send("screenshot " + os.path.join(self.shots, name))

    def finish(self):
        self.send("quit")
        self.proc.wait(timeout=60)
