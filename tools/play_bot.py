#!/usr/bin/env python3
"""Plays the game from outside, turn by turn, through the automation script
on the game's standard input, and takes screenshots of what it meets.

It starts `puzzletessra --headless --script -`, sends one command a line,
reads each `dump` (one JSON line) to decide the next move, plays the three
tutorial lessons on a first launch, then places pieces (the first spot, from
random, seeded), opens a reward box when one is ready (and once one from the
pile, to look at the dialog), watches the
simulated video to revive, and plays again from the game-over screen.

    tools/play_bot.py --game build/release/puzzletessra --shots /tmp/shots

Screenshots (when --shots is given): tutorial.png, play.png, box.png,
revive.png, game_over.png. Exit status 0 when it reached a game over and a
new game, 1 otherwise.

A seeded run replays exactly: --record FILE writes the classic scene's part of
every dump the bot read (a JSON array, one dump a line), and --compare FILE
plays again and checks each dump against such a recording field by field
(exit status 1 and the first differing field when they differ).
"""
import argparse
import json
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
FOLLOW, LIFT = 1.456, 140  # the carried piece moves 1.456 x the finger, 140 above it


def rotate(angle, row, col):
    if angle == 90:
        return col, -row
    if angle == 180:
        return -row, -col
    if angle == 270:
        return -col, row
    return row, col


class Game:
    def __init__(self, args):
        data_dir = args.data_dir or tempfile.mkdtemp(prefix="pt-bot-")
        # No helped trays, so a game ends in a reasonable number of turns.
        config = os.path.join(data_dir, "bot-host.json")
        with open(config, "w") as f:
            json.dump({"mode_policy_end": 0, "mode_policy_revive_bonus": 0}, f)
        cmd = [args.game, "--headless", "--seed", str(args.seed), "--data-dir", data_dir,
               "--host-config", config, "--script", "-"]
        self.random = random.Random(args.seed)
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, text=True, bufsize=1)
        self.shots = args.shots
        with open(os.path.join(args.assets, "ModesRowCol.json")) as f:
            self.shapes = [[(s[3 + 2 * k], s[2 + 2 * k]) for k in range(s[1])] for s in json.load(f)]
        self.taken = set()
        self.dumps = []  # the classic part of every dump read, in order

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
        self.ui = d.get("ui")
        self.dumps.append(d.get("classic"))
        return d

    def visible(self, name):
        """Whether the UI object of that name is on screen (it and its parents visible)."""
        def find(node):
            if not node or not node.get("visible", True):
                return False
            if node.get("name") == name:
                return True
            return any(find(k) for k in node.get("children", []))
        return find(self.ui)

    def shot(self, name):
        if self.shots and name not in self.taken:
            self.taken.add(name)
            self.send("screenshot " + os.path.join(self.shots, name))

    def cells(self, piece):
        return [rotate(piece["rotation"], r, c) for r, c in self.shapes[piece["shape"]]]

    def fits(self, board, piece, R, C):
        for r, c in self.cells(piece):
            rr, cc = R + r, C + c
            if not (0 <= rr < 14 and 0 <= cc < 8) or board[rr][cc] == "#":
                return False
        return True

    def drag_line(self, game, piece, R, C):
        """The drag that lands the piece's first cell on board cell (R, C)."""
        import math
        shape = self.shapes[piece["shape"]]
        rows = [r for r, _ in shape] + [0]
        cols = [c for _, c in shape] + [0]
        col_shift = -(min(cols) + max(cols)) / 2
        row_centre = (min(rows) + max(rows)) / 2
        r0, c0 = shape[0]
        ox, oy = (c0 + col_shift) * 63, (r0 - row_centre) * 63
        a = math.radians(piece["rotation"])
        rx, ry = ox * math.cos(a) - oy * math.sin(a), ox * math.sin(a) + oy * math.cos(a)
        hx, hy = piece["x"], piece["y"]
        (bx, by), pitch = game["boardOrigin"], game["pitch"]
        tx, ty = bx + pitch * C, by + pitch * R
        ex, ey = hx + (tx - rx - hx) / FOLLOW, hy + (ty - ry - hy + LIFT) / FOLLOW
        return "drag %d %d %d %d 0.4" % (round(hx), round(hy), round(ex), round(ey))

    def move(self, game):
        board = game["board"]
        spots = [(piece, R, C) for piece in game["tray"] if piece
                 for R in range(14) for C in range(8) if self.fits(board, piece, R, C)]
        if not spots:
            return None
        piece, R, C = self.random.choice(spots)
        return self.drag_line(game, piece, R, C)


def tutorial(g):
    c = g.dump()["classic"]
    if c["teachStep"] > 3:
        return
    g.shot("tutorial.png")
    g.send(g.drag_line(c, c["tray"][1], 6, 3), "wait 0.6")
    c = g.dump()["classic"]
    g.send("tap @n20", "wait 0.2", "tap %d %d" % (c["tray"][1]["x"], c["tray"][1]["y"]), "wait 0.3")
    c = g.dump()["classic"]
    g.send(g.drag_line(c, c["tray"][1], 7, 4), "wait 0.6", "tap @n19", "wait 3")


def play(g, max_turns):
    games_over = 0
    for turn in range(max_turns):
        d = g.dump()
        c = d["classic"]
        dialogs = c["dialogs"]
        if "rate" in dialogs:
            g.send("tap @n11", "wait 0.3")
        elif "game_over" in dialogs:
            g.send("wait 1.5")
            g.shot("game_over.png")
            g.send("tap @n9", "wait 0.5")
            games_over += 1
            if games_over >= 1:
                return True
        elif "open_box" in dialogs:
            g.send("wait 0.6")
            g.shot("box.png")
            g.send("tap @close", "wait 0.6")
        elif '"host_video"' in g.raw:
            g.send("wait 6")  # the simulated video plays to its end (3 s)
        elif "continue" in dialogs:
            g.send("wait 0.5")
            g.shot("revive.png")
            g.send("tap @n4", "wait 0.5")
        elif c["busy"]:
            g.send("wait 0.5")
        elif any(b["state"] == 2 for b in c["boxes"]):
            box = "n33" if not c["progress"]["twoBoxes"] else ("n32" if c["boxes"][0]["state"] == 2 else "n34")
            g.send("tap @" + box, "wait 0.3")
        elif c["pile"] > 0 and "box.png" not in g.taken and g.shots and g.visible("n29"):
            g.send("tap @n29", "wait 0.3")  # a box from the pile
        else:
            line = g.move(c)
            pieces = [p for p in c["tray"] if p]
            if not line and c["props"]["rotateMode"] and pieces:
                # Only a turn helps (the game armed the rotate prop): turn a piece.
                piece = pieces[turn % len(pieces)]
                line = "tap %d %d" % (piece["x"], piece["y"])
            elif not line and c["props"]["hammer"] > 0:
                line = "tap @n19"  # the hammer makes room
            g.send(line or "wait 0.5", "wait 0.3")
            if turn == 12:
                g.shot("play.png")
    return False


def first_difference(want, got, path="$"):
    """The path of the first field where two JSON values differ, or None."""
    if type(want) is not type(got):
        return "%s: %r recorded, %r now" % (path, want, got)
    if isinstance(want, dict):
        for key in list(want) + [k for k in got if k not in want]:
            if key not in want or key not in got:
                return "%s.%s: only %s" % (path, key, "recorded" if key in want else "now")
            diff = first_difference(want[key], got[key], path + "." + key)
            if diff:
                return diff
        return None
    if isinstance(want, list):
        for i, (w, g) in enumerate(zip(want, got)):
            diff = first_difference(w, g, "%s[%d]" % (path, i))
            if diff:
                return diff
        if len(want) != len(got):
            return "%s: %d entries recorded, %d now" % (path, len(want), len(got))
        return None
    return None if want == got else "%s: %r recorded, %r now" % (path, want, got)


def write_dumps(path, dumps):
    with open(path, "w") as f:
        f.write("[\n" + ",\n".join(json.dumps(d, sort_keys=True) for d in dumps) + "\n]\n")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--game", default=os.path.join(HERE, "..", "build", "release", "puzzletessra"))
    p.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    p.add_argument("--data-dir", default="")
    p.add_argument("--seed", type=int, default=10)
    p.add_argument("--shots", default="")
    p.add_argument("--turns", type=int, default=600)
    p.add_argument("--record", default="", help="write the dumps read to this file")
    p.add_argument("--compare", default="", help="check the dumps read against this recording")
    args = p.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    g = Game(args)
    g.send("wait 3.6")
    tutorial(g)
    ok = play(g, args.turns)
    g.send("quit")
    g.proc.wait(timeout=60)
    print("reached a game over and played again" if ok else "no game over within the turns", file=sys.stderr)
    if args.record:
        write_dumps(args.record, g.dumps)
    if args.compare:
        with open(args.compare) as f:
            recorded = json.load(f)
        diff = first_difference(recorded, g.dumps)
        if diff:
            print("the replay differs from %s at %s" % (args.compare, diff), file=sys.stderr)
            return 1
        print("the replay matches %s (%d dumps)" % (args.compare, len(g.dumps)), file=sys.stderr)
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
