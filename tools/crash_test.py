#!/usr/bin/env python3
"""Kills the game with SIGKILL at random moments while it plays and saves,
and checks every relaunch.

Each session starts the real program headless on one data folder (`--script
-`), checks what it restored, then plays pieces and saves often (the app goes
to the background and comes back; the dump that follows confirms the save).
At a random moment (up to --longest seconds after the launch) the session is killed with SIGKILL. After each kill:

- the store passes `PRAGMA integrity_check`;
- the next launch restores exactly the last confirmed save or the save in
  flight when the kill came (board, tray, score, best score, props, progress
  and reward boxes), and nothing in between. Restoring consumes the saved
  board and tray, so a session killed before its first save of its own leaves
  the restored game with an empty board.

    tools/crash_test.py --game build/test/puzzletessra --kills 30 --seed 1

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

SCHEMA = ("CREATE TABLE kv (key TEXT NOT NULL, type TEXT NOT NULL CHECK (type IN ('bool', 'int', 'text')),"
          " value, PRIMARY KEY (key, type)) WITHOUT ROWID")


class Killed(Exception):
    pass


SAVES = [0]  # saves confirmed, over all sessions


def saved_state(c):
    """What a save keeps of the dumped classic game, as a comparable value."""
    board = tuple(tuple(cell["colour"] if cell["state"] == "occupied" else 0 for cell in row)
                  for row in c["cells"])
    tray = tuple(p["shape"] if p else None for p in c["tray"])
    rest = (c["score"], c["bestScore"], c["props"]["hammer"], c["props"]["rotate"],
            c["progress"]["value"], c["progress"]["stage"], c["pile"],
            json.dumps(c["boxes"], sort_keys=True), json.dumps(c["pileBox"], sort_keys=True))
    return board, tray, rest


def consumed(state):
    """The same game after a restore emptied the saved board and tray."""
    board, _, rest = state
    return tuple(tuple(0 for _ in row) for row in board), (None, None, None), rest


def with_best_score(state, best):
    """The same saved game with the best score the game over stored."""
    board, tray, rest = state
    return board, tray, rest[:1] + (max(rest[1], best),) + rest[2:]


def restores(expected, got):
    """True when `got` (a fresh launch) is what restoring `expected` gives: the
    same board and values; a saved tray slot keeps its shape, an empty one
    gets a newly dealt piece. The reward boxes are written by a save only, so
    until the first save has reached the store every launch deals new ones."""
    eb, et, er = expected
    gb, gt, gr = got
    if SAVES[0] == 0:
        er, gr = er[:7], gr[:7]
    return eb == gb and er == gr and all(e is None or e == g for e, g in zip(et, gt))


def describe(state):
    board, tray, rest = state
    rows = ["".join("#" if v else "." for v in row) for row in board]
    return "board %s tray %s score/best/hammer/rotate/progress/stage/pile %s" % (
        "/".join(rows), tray, rest[:7])


class Session:
    def __init__(self, args, data_dir, seed):
        cmd = [args.game, "--headless", "--seed", str(seed), "--data-dir", data_dir,
               "--host-config", os.path.join(data_dir, "host.json"), "--window", "144x256", "--script", "-"]
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0:abort_on_error=1")
        self.proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, env=env)
        self.buffer = b""
        self.deadline = None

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
        self.raw = line.decode()
        return json.loads(self.raw)


def integrity(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    try:
        return db.execute("PRAGMA integrity_check").fetchone()[0]
    finally:
        db.close()


def prepare(data_dir):
    """A store past the tutorial and the one-time import, and a host that does
    not help, so games end and boards vary."""
    db = sqlite3.connect(os.path.join(data_dir, "store.db"))
    db.execute(SCHEMA)
    db.execute("PRAGMA user_version=1")
    db.executemany("INSERT INTO kv VALUES (?, ?, ?)",
                   [("teachIndex", "int", 10), ("bestScoreRest", "bool", 1)])
    db.commit()
    db.close()
    with open(os.path.join(data_dir, "host.json"), "w") as f:
        json.dump({"mode_policy_end": 0, "mode_policy_revive_bonus": 0, "desktop_video_available": False}, f)


def play_until_killed(args, s, bot, rng, candidates, kill_no):
    """Plays one session; returns the states the store may hold after the kill."""
    s.send("wait 3.6")
    first = s.dump()
    if first.get("scene") != "GameScene" or "classic" not in first:
        raise SystemExit("kill %d: the relaunch is not in the classic scene: %s" % (kill_no, first.get("scene")))
    got = saved_state(first["classic"])
    if candidates is not None and not any(restores(e, got) for e in candidates):
        raise SystemExit("kill %d: the relaunch restored a game that was never saved:\n  got      %s\n%s" % (
            kill_no, describe(got), "\n".join("  expected %s" % describe(e) for e in candidates)))
    # From here the store holds the restored game with its board consumed,
    # until a save of this session.
    return [consumed(got)]


def save_loop(s, bot, candidates, kill_no):
    """Plays and saves until the kill; `candidates` always holds the states
    the store may hold at this moment."""
    while True:
        c = s.dump()["classic"]
        if "rate" in c["dialogs"]:
            s.send("tap @n11", "wait 0.3")
            continue
        if c["busy"] or c["dialogs"]:
            # A lost game is not saved here; the last save stays on disk, but
            # the game over stores a new best score at once.
            with_best = [with_best_score(e, c["bestScore"]) for e in candidates]
            candidates[:] = candidates + [e for e in with_best if e not in candidates]
            s.send("wait 0.5")
            continue
        line = bot.move(c)
        s.send(line or "wait 0.3", "wait 0.4")
        after = s.dump()["classic"]
        if after["busy"] or after["dialogs"]:
            continue
        state = saved_state(after)
        candidates[:] = [candidates[-1], state]  # the save is in flight
        s.send("background")
        confirmed = saved_state(s.dump()["classic"])
        if confirmed != state:
            raise SystemExit("kill %d: the game changed while saving" % kill_no)
        candidates[:] = [state]
        SAVES[0] += 1
        s.send("foreground")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    p.add_argument("--game", default=os.path.join(HERE, "..", "build", "test", "puzzletessra"))
    p.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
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
    bot = play_bot.Game.__new__(play_bot.Game)  # only its aiming, not its process
    with open(os.path.join(args.assets, "ModesRowCol.json")) as f:
        bot.shapes = [[(s[3 + 2 * k], s[2 + 2 * k]) for k in range(s[1])] for s in json.load(f)]
    bot.random = random.Random(args.seed)

    # None: the first launch on a fresh store may show any new game.
    candidates = None
    checked = 0
    started = time.monotonic()
    for kill in range(1, args.kills + 1):
        s = Session(args, data_dir, rng.randrange(1 << 30))
        s.kill_at(time.monotonic() + rng.uniform(0.05, args.longest))
        # Until the first dump the restore may or may not have run: the store
        # holds a candidate or the same with its board consumed.
        before = candidates
        if candidates is not None:
            candidates = candidates + [consumed(e) for e in candidates]
        try:
            now = play_until_killed(args, s, bot, rng, before, kill)
            checked += before is not None
            candidates = now
            save_loop(s, bot, candidates, kill)
        except Killed:
            pass
        verdict = integrity(os.path.join(data_dir, "store.db"))
        if verdict != "ok":
            raise SystemExit("kill %d: PRAGMA integrity_check says %s" % (kill, verdict))
    print("crash test: %d kills, %d relaunches checked, %d saves confirmed; the store passed its integrity "
          "check after every kill (%.0f s)" % (args.kills, checked, SAVES[0], time.monotonic() - started))
    if not keep:
        shutil.rmtree(data_dir, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
