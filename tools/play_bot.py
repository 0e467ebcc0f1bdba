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
import json
import os
import random
import sys

from bot_game import ScriptedGame, arguments, first_cell_offset, rotate

# No helped trays, so a game ends in a reasonable number of turns.
HOST = {"mode_policy_end": 0, "mode_policy_revive_bonus": 0}


class Game(ScriptedGame):
    def __init__(self, game, assets, seed, data_dir="", shots="", **start):
        super().__init__(game, assets, seed, HOST, data_dir=data_dir, prefix="pt-bot-", shots=shots, **start)
        self.random = random.Random(seed)
        self.ui = None
        self.dumps = []  # the classic part of every dump read, in order

    def dump(self):
        d = super().dump()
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

    def cells(self, piece):
        return [rotate(piece["rotation"], r, c) for r, c in self.shapes[piece["shape"]]]

    def fits(self, board, piece, R, C):
        for r, c in self.cells(piece):
            rr, cc = R + r, C + c
            if not (0 <= rr < 14 and 0 <= cc < 8) or board[rr][cc] == "#":
                return False
        return True

    def drag_line(self, game, piece, R, C):
        """The drag that lands the piece's first cell on board cell (R, C):
        the piece floats `lift` above its slot and moves `follow` times as
        far as the finger (the dump's "carry")."""
        lift, follow = self.carry["lift"], self.carry["follow"]
        rx, ry = first_cell_offset(self.shapes[piece["shape"]], piece["rotation"])
        hx, hy = piece["x"], piece["y"]
        (bx, by), pitch = game["boardOrigin"], game["pitch"]
        tx, ty = bx + pitch * C, by + pitch * R
        ex, ey = hx + (tx - rx - hx) / follow, hy + (ty - ry - hy + lift) / follow
        return "drag %d %d %d %d 0.4" % (round(hx), round(hy), round(ex), round(ey))

    def move(self, game):
        board = game["board"]
        spots = [(piece, R, C) for piece in game["tray"] if piece
                 for R in range(14) for C in range(8) if self.fits(board, piece, R, C)]
        if not spots:
            return None
        piece, R, C = self.random.choice(spots)
        return self.drag_line(game, piece, R, C)

    def play_turn(self, game, turn):
        """One turn of play: a placement, else a turn of a piece when only a
        turn helps, else the hammer, else a wait."""
        line = self.move(game)
        pieces = [p for p in game["tray"] if p]
        if not line and game["props"]["rotateMode"] and pieces:
            # Only a turn helps (the game armed the rotate prop): turn a piece.
            piece = pieces[turn % len(pieces)]
            line = "tap %d %d" % (piece["x"], piece["y"])
        elif not line and game["props"]["hammer"] > 0:
            line = "tap @n19"  # the hammer makes room
        self.send(line or "wait 0.5", "wait 0.3")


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
            g.play_turn(c, turn)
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
    p = arguments(__doc__.split("\n\n")[0], seed=10, turns=600)
    p.add_argument("--record", default="", help="write the dumps read to this file")
    p.add_argument("--compare", default="", help="check the dumps read against this recording")
    args = p.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    g = Game(args.game, args.assets, args.seed, data_dir=args.data_dir, shots=args.shots)
    g.send("wait 3.6")
    tutorial(g)
    ok = play(g, args.turns)
    g.finish()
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
