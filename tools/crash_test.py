#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it plays, in the
classic or the challenge mode, and checks every relaunch.

Each session starts the real program headless on one data folder (`--script
-`), checks what it restored, then plays: every completed turn is a save of
its own (there is no other save point in the session: no background, no back
key). At a random moment (up to --longest seconds after the launch) the
session is killed with SIGKILL. After each kill:

- the store passes `PRAGMA integrity_check`;
- the next launch shows the game of the last completed turn, or of the turn
  in flight when the kill came (its board, score and best as the move
  gives them), and nothing else: never an empty board with a kept score.
  A game that was lost comes back as a fresh one (empty board, score 0) with
  the best score kept.

    tools/crash_test.py --game build/test/puzzletessra --mode classic --kills 30 --seed 1

Exit status 0 when every relaunch passed, 1 on the first failure (the
message says which kill and what differed).
"""
import argparse
import json
import os
import random
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import play_bot  # noqa: E402  (the bot's aiming: where a drag lands a piece)
from bot_game import challenge_landing, load_shapes  # noqa: E402

SCHEMA = ("CREATE TABLE kv (key TEXT NOT NULL, type TEXT NOT NULL CHECK (type IN ('bool', 'int', 'text')),"
          " value, PRIMARY KEY (key, type)) WITHOUT ROWID")


class Killed(Exception):
    pass


def stored(data_dir):
    """The store's values as the next launch would read them: {(key, type): value}."""
    db = sqlite3.connect("file:%s?mode=ro" % os.path.join(data_dir, "store.db"), uri=True, timeout=5)
    try:
        return {(k, t): v for k, t, v in db.execute("SELECT key, type, value FROM kv")}
    finally:
        db.close()


def board_of_text(text):
    """The occupancy of a saved board text (rows ending "_", values ","), or None."""
    rows = [r for r in text.split("_") if r]
    if len(rows) < 14:
        return None
    return tuple(tuple(1 if v not in ("", "0") else 0 for v in [f for f in row.split(",") if f][:8]) for row in rows[:14])


def empty(board):
    return all(not v for row in board for v in row)


def occupancy(board):
    return tuple(tuple(1 if v else 0 for v in row) for row in board)


class Classic:
    """The classic mode: a drag places a tray piece; placing and clearing
    happen at the drop, the turn's save at the next frame."""
    name, args, settle = "classic", [], 0.4

    def part(self, d):
        return d.get("classic")

    def state(self, c):
        board = tuple(tuple(cell["colour"] if cell["state"] == "occupied" else 0 for cell in row)
                      for row in c["cells"])
        tray = tuple(p["shape"] if p else None for p in c["tray"])
        rest = (c["score"], c["bestScore"], c["props"]["hammer"], c["props"]["rotate"],
                c["progress"]["value"], c["progress"]["stage"], c["pile"],
                json.dumps(c["boxes"], sort_keys=True), json.dumps(c["pileBox"], sort_keys=True))
        return board, tray, rest

    def lost(self, c):
        return c["busy"] or bool(c["dialogs"])

    def saved(self, values, state):
        """Whether the store holds this game's board and score."""
        scores = dict(p.split("_") for p in str(values.get(("score", "text"), "")).split(",") if p.count("_") == 1)
        return board_of_text(str(values.get(("backup", "text"), ""))) == occupancy(state[0]) and \
            scores.get("1") == str(state[2][0]) and not values.get(("dead", "bool"), 0)

    def same(self, e, g):
        """A saved tray slot keeps its shape; an empty one gets a newly dealt piece."""
        return e[0] == g[0] and e[2] == g[2] and all(x is None or x == y for x, y in zip(e[1], g[1]))

    def move(self, bot, c):
        """The move's script line and what a save of its outcome holds: the
        board's occupancy after the drop and its clears, the score and best."""
        spots = [(k, p, R, C) for k, p in enumerate(c["tray"]) if p
                 for R in range(14) for C in range(8) if bot.fits(c["board"], p, R, C)]
        if not spots:
            return None, None
        k, piece, R, C = bot.random.choice(spots)
        occ = [[1 if ch == "#" else 0 for ch in row] for row in c["board"]]
        cells = bot.cells(piece)
        for r, col in cells:
            occ[R + r][C + col] = 1
        rows = [r for r in range(14) if all(occ[r])]
        cols = [x for x in range(8) if all(occ[r][x] for r in range(14))]
        for r in rows:
            occ[r] = [0] * 8
        for x in cols:
            for r in range(14):
                occ[r][x] = 0
        lines = len(rows) + len(cols)
        score = c["score"] + len(cells) + 5 * lines * (lines + 1)
        outcome = (tuple(tuple(row) for row in occ), score, max(c["bestScore"], score), k)
        return bot.drag_line(c, piece, R, C), outcome

    def successor(self, prev, outcome, g):
        # The tray is not checked: the used slot is empty in the save, and a
        # tray used up is dealt again.
        occ, score, best, _slot = outcome
        return (occupancy(g[0]), g[2][0], g[2][1]) == (occ, score, best)

    def best_after(self, prev, outcome):
        """The bests a game lost by the move in flight may have stored."""
        return lambda best: best in (prev[2][1], outcome[2])

    def dialog_step(self, c):
        return ["tap @n11", "wait 0.3"] if "rate" in c["dialogs"] else None

    def idle(self, c):
        return ["wait 0.3"]

    def as_stored(self, values, got):
        """The restored game as the store holds it: a tray slot saved empty
        was dealt anew and may be dealt differently next time."""
        saved = [f for f in str(values.get(("modes", "text"), "")).split(",") if f]
        tray = tuple(x if len(saved) == 3 and saved[k] not in ("-1", "") else None for k, x in enumerate(got[1]))
        return got[0], tray, got[2]

    def stored_lost(self, values):
        return bool(values.get(("dead", "bool"), 0))


class Challenge:
    """The challenge mode: a shot lands the current piece, clears rows and
    drops the bottom; the turn is saved once the next piece is in place."""
    name, args, settle = "challenge", ["--mode", "challenge"], 2.5

    def __init__(self, shapes):
        self.shapes = shapes

    def part(self, d):
        return d.get("challenge")

    def state(self, c):
        board = tuple(tuple(1 if ch == "#" else 0 for ch in row) for row in c["board"])
        pieces = (c["current"]["shape"] if c["current"] else None, c["next"]["shape"] if c["next"] else None)
        p = c["progress"]
        rest = (c["score"], c["best"], c["bombs"], c["balls"], p["value"], p["stage"], c["pile"],
                json.dumps([p["firstBox"], p["secondBox"]], sort_keys=True), json.dumps(c["pileBox"], sort_keys=True))
        return board, pieces, rest

    def lost(self, c):
        return c["dead"] or bool(c["dialogs"])

    def saved(self, values, state):
        return board_of_text(str(values.get(("challengeGameBoard", "text"), ""))) == state[0] and \
            values.get(("challengeScore", "int")) == state[2][0] and not values.get(("challengeDead", "bool"), 0)

    def same(self, e, g):
        return e == g

    def move(self, bot, c):
        cur = c["current"]
        if not cur or c["lifted"] or c["dragging"] or c["teaching"]:
            return None, None
        cols = [x for x in range(8)
                if challenge_landing(self.shapes[cur["shape"]], c["board"], cur["rotation"], x)]
        if not cols:
            return None, None
        return "shoot %d" % bot.random.choice(cols), None

    def successor(self, prev, outcome, g):
        # The shot's piece is on the board and the next piece has become the
        # current one; the score never falls.
        return g[1][0] == prev[1][1] and g[2][0] >= prev[2][0] and g[2][1] >= prev[2][1] and \
            not (empty(g[0]) and g[2][0] > 0 and g[2][0] == prev[2][0])

    def best_after(self, prev, outcome):
        return lambda best: best >= prev[2][1]

    def as_stored(self, values, got):
        return got

    def stored_lost(self, values):
        return bool(values.get(("challengeDead", "bool"), 0))

    def idle(self, c):
        """No column takes the piece as it is turned: turn it (the rotate
        button, free and not a saved turn); the game is over only when no
        turn fits either."""
        if c["current"] and not (c["lifted"] or c["dragging"] or c["teaching"]):
            return ["tap @n184", "wait 0.3"]
        return ["wait 0.3"]

    def dialog_step(self, c):
        return None


class Session:
    def __init__(self, args, mode, data_dir, seed):
        cmd = [args.game, "--headless", "--seed", str(seed), "--data-dir", data_dir,
               "--host-config", os.path.join(data_dir, "host.json"), "--window", "144x256", "--script", "-"]
        cmd += mode.args
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:abort_on_error=1")
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env)
        self.buffer = b""
        self.carry = None  # how the carried piece follows the finger: the last dump's "carry"
        self.deadline = None
        self.data_dir = data_dir

    def kill_at(self, when):
        self.deadline = when

    def check_deadline(self):
        if self.deadline is not None and time.monotonic() >= self.deadline:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()
            raise Killed()

    def send(self, *lines):
        self.check_deadline()
        try:
            self.proc.stdin.write(("\n".join(lines) + "\n").encode())
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise SystemExit("the game ended by itself (status %s)" % self.proc.wait())

    def dump(self):
        self.send("dump")
        fd = self.proc.stdout.fileno()
        while b"\n" not in self.buffer:
            timeout = 60.0 if self.deadline is None else max(0.0, self.deadline - time.monotonic())
            ready, _, _ = select.select([fd], [], [], timeout)
            if not ready:
                self.check_deadline()
                raise SystemExit("the game gave no dump within a minute")
            chunk = os.read(fd, 65536)
            if not chunk:
                raise SystemExit("the game ended by itself (status %s)" % self.proc.wait())
            self.buffer += chunk
        line, self.buffer = self.buffer.split(b"\n", 1)
        d = json.loads(line.decode())
        self.carry = d.get("carry") or self.carry
        return d


def integrity(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return db.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        db.close()


def prepare(data_dir):
    """A store past both modes' lessons and the one-time import, and a host
    that neither helps nor offers videos, so games end and boards vary."""
    db = sqlite3.connect(os.path.join(data_dir, "store.db"))
    db.execute(SCHEMA)
    db.execute("PRAGMA user_version=1")
    db.executemany("INSERT INTO kv VALUES (?, ?, ?)",
                   [("teachIndex", "int", 10), ("challengeTeachIndex", "int", 1), ("bestScoreRest", "bool", 1)])
    db.commit()
    db.close()
    with open(os.path.join(data_dir, "host.json"), "w") as f:
        json.dump({"mode_policy_end": 0, "mode_policy_revive_bonus": 0, "desktop_video_available": False,
                   "desktop_interstitial_available": False}, f)


def describe(state):
    board, pieces, rest = state
    rows = ["".join("#" if v else "." for v in row) for row in board]
    return "board %s pieces %s score/best/props/progress/stage/pile %s" % ("/".join(rows), pieces, rest[:7])


class Expected:
    """What the store may hold at a moment: saved states, the outcome of the
    move in flight, or a fresh game (a lost game comes back as one)."""

    def __init__(self, mode, states=(), flight=None, fresh=()):
        self.mode, self.states, self.flight, self.fresh = mode, list(states), flight, set(fresh)

    def accepts(self, got):
        if any(self.mode.same(e, got) for e in self.states):
            return True
        fresh = empty(got[0]) and got[2][0] == 0
        if self.flight and self.mode.successor(self.flight[0], self.flight[1], got):
            return True
        # The move in flight may have lost the game, and its loss been saved.
        if self.flight and fresh and self.mode.best_after(*self.flight)(got[2][1]):
            return True
        return bool(self.fresh) and fresh and got[2][1] in self.fresh

    def text(self):
        lines = ["  saved    %s" % describe(e) for e in self.states]
        if self.flight:
            lines.append("  or the move in flight (or the loss it saved) from %s" % describe(self.flight[0]))
        if self.fresh:
            lines.append("  or a fresh game with best %s" % sorted(self.fresh))
        return "\n".join(lines)


def session(mode, bot, s, data_dir, expected, kill_no, stats):
    """Plays one session until killed; `expected[0]` always says what the
    store may hold at this moment."""
    s.send("wait 3.6")
    c = mode.part(s.dump())
    if c is None:
        raise SystemExit("kill %d: the relaunch is not in the %s scene" % (kill_no, mode.name))
    got = mode.state(c)
    if expected[0] is not None:
        if not expected[0].accepts(got):
            why = "an empty board with a kept score" if empty(got[0]) and got[2][0] > 0 else "a game never saved"
            raise SystemExit("kill %d: the relaunch shows %s:\n  got      %s\n%s" % (
                kill_no, why, describe(got), expected[0].text()))
        stats["checked"] += 1
        stats["restored boards"] += not empty(got[0])
        # From here the store holds the game just restored (a lost one: a
        # fresh game again), until this session's first save.
        values = stored(s.data_dir)
        if mode.stored_lost(values):
            expected[0] = Expected(mode, fresh={got[2][1]})
        else:
            expected[0] = Expected(mode, [mode.as_stored(values, got)])
        # A restored game with no move left is lost at once, and the loss
        # may be saved before this session plays.
        if mode.lost(c):
            expected[0].fresh.add(got[2][1])
    elif stats["saves"] > 0:
        expected[0] = Expected(mode, [got])
    while True:
        c = mode.part(s.dump())
        if mode.lost(c):
            # A lost game (a restored one may be lost at once) comes back as
            # a fresh one once a save took the loss or a new game; the game
            # over may store a new best first.
            if expected[0] is not None:
                expected[0].fresh.update({mode.state(c)[2][1]})
            s.send(*(mode.dialog_step(c) or ["wait 0.5"]))
            continue
        prev = mode.state(c)
        bot.carry = s.carry  # the bot aims with the running game's drag
        line, outcome = mode.move(bot, c)
        if not line:
            s.send(*mode.idle(c))
            continue
        before = expected[0]
        flight = Expected(mode, before.states if before else [prev], (prev, outcome), before.fresh if before else ())
        if before is not None:
            expected[0] = flight
        s.send(line, "wait %g" % mode.settle)
        after = mode.part(s.dump())
        # The turn is over once the store holds it: each completed turn is a
        # save of its own.
        for _ in range(40):
            if mode.lost(after) or mode.saved(stored(data_dir), mode.state(after)):
                break
            s.send("wait 0.25")
            after = mode.part(s.dump())
        else:
            raise SystemExit("kill %d: a turn was never saved: %s" % (kill_no, describe(mode.state(after))))
        stats["saves"] += 1
        state = mode.state(after)
        if mode.lost(after):
            # Saved as lost: a fresh game next time, unless the kill beat the save.
            expected[0] = Expected(mode, [prev], (prev, outcome),
                                   {prev[2][1], after["bestScore" if mode.name == "classic" else "best"]})
        else:
            expected[0] = Expected(mode, [state])


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--game", default=os.path.join(HERE, "..", "build", "test", "puzzletessra"))
    p.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    p.add_argument("--mode", choices=["classic", "challenge"], default="classic")
    p.add_argument("--kills", type=int, default=30)
    p.add_argument("--seed", type=int, default=1)
    p.add_argument("--data-dir", default="")
    p.add_argument("--longest", type=float, default=8.0, help="latest kill, in seconds after a launch")
    args = p.parse_args()
    rng = random.Random(args.seed)
    data_dir = args.data_dir or tempfile.mkdtemp(prefix="pt-crash-")
    keep = bool(args.data_dir)
    os.makedirs(data_dir, exist_ok=True)
    prepare(data_dir)
    shapes = load_shapes(args.assets)
    mode = Classic() if args.mode == "classic" else Challenge(shapes)
    bot = play_bot.Game.__new__(play_bot.Game)  # only its aiming, not its process
    bot.shapes = shapes
    bot.random = random.Random(args.seed)

    # None: the first launches on a fresh store may show any new game.
    expected = [None]
    stats = {"checked": 0, "saves": 0, "restored boards": 0}
    started = time.monotonic()
    for kill in range(1, args.kills + 1):
        s = Session(args, mode, data_dir, rng.randrange(1 << 30))
        s.kill_at(time.monotonic() + rng.uniform(0.05, args.longest))
        try:
            session(mode, bot, s, data_dir, expected, kill, stats)
        except Killed:
            pass
        verdict = integrity(os.path.join(data_dir, "store.db"))
        if verdict != "ok":
            raise SystemExit("kill %d: PRAGMA integrity_check says %s" % (kill, verdict))
    print("crash test (%s): %d kills, %d relaunches checked (%d with a restored board), %d turns played; the "
          "store passed its integrity check after every kill (%.0f s)" % (
              mode.name, args.kills, stats["checked"], stats["restored boards"], stats["saves"],
              time.monotonic() - started))
    if not keep:
        shutil.rmtree(data_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
