#!/usr/bin/env python3
"""Plays N bot games in a row in one headless run of the game and checks the
board and counters after every turn and every game.

The game runs with `--script -` (frames of 1/60 s, as fast as they draw; no
real-time waits), normally the test build with AddressSanitizer and UBSan, so
a memory fault, a leak at exit or undefined behaviour stops the soak. The bot
is tools/play_bot.py's: it plays the tutorial, places pieces, turns them or
uses the hammer when only that helps, revives through the simulated video
and starts the next game from the game-over screen. It leaves ready reward
boxes to fill the pile.

Checked after each turn (when no dialog is open): every cell is empty,
placed or a hint; the score never drops within a game; props, the box pile
and the progress are never negative and the progress stays within its bar.
After each game: the best score is at least the game's score, the games
played went up by one, and the next game starts on an empty board at 0.

    tools/soak.py --game build/test/puzzletessra --games 100
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import play_bot  # noqa: E402


def fail(game_no, message, c):
    brief = {k: c[k] for k in ("board", "tray", "score", "bestScore", "props", "pile", "busy", "dialogs")}
    raise SystemExit("soak: game %d: %s\n%s" % (game_no, message, json.dumps(brief)))


def check_turn(game_no, c, last_score):
    for r, row in enumerate(c["cells"]):
        for col, cell in enumerate(row):
            if cell["state"] not in ("empty", "occupied", "hint"):
                fail(game_no, "cell (%d, %d) is %s between turns" % (r, col, cell["state"]), c)
            if (cell["state"] == "occupied") != (cell["colour"] not in (0, 7)):
                fail(game_no, "cell (%d, %d) is %s with colour %d" % (r, col, cell["state"], cell["colour"]), c)
    if last_score is not None and c["score"] < last_score:
        fail(game_no, "the score dropped from %d to %d" % (last_score, c["score"]), c)
    for name in ("hammer", "rotate", "bomb"):
        if c["props"][name] < 0:
            fail(game_no, "%s count %d" % (name, c["props"][name]), c)
    p = c["progress"]
    if c["pile"] < 0 or p["value"] < 0 or p["stage"] < 1 or p["value"] > p["max"]:
        fail(game_no, "pile %d, progress %d of %d at stage %d" % (c["pile"], p["value"], p["max"], p["stage"]), c)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--game", default=os.path.join(HERE, "..", "build", "test", "puzzletessra"))
    ap.add_argument("--assets", default=os.path.join(HERE, "..", "assets"))
    ap.add_argument("--games", type=int, default=100)
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--turns", type=int, default=2000, help="most turns a game may take")
    args = ap.parse_args()

    data_dir = tempfile.mkdtemp(prefix="pt-soak-")
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    g = play_bot.Game(args.game, args.assets, args.seed, data_dir=data_dir, extra=("--window", "144x256"),
                      env=env, stderr=subprocess.PIPE)

    class Forget(list):
        def append(self, _):  # the bot's recording of every dump would grow for ever
            pass

    g.dumps = Forget()

    started = time.monotonic()
    turns_total = 0
    try:
        g.send("wait 3.6")
        play_bot.tutorial(g)
        rounds = None
        for game_no in range(1, args.games + 1):
            last_score = None
            for turn in range(args.turns):
                c = g.dump()["classic"]
                dialogs = c["dialogs"]
                if "game_over" in dialogs:
                    break
                if not dialogs and not c["busy"]:
                    check_turn(game_no, c, last_score)
                    last_score = c["score"]
                if "rate" in dialogs:
                    g.send("tap @n11", "wait 0.3")
                elif "open_box" in dialogs:
                    g.send("wait 0.6", "tap @close", "wait 0.6")
                elif '"host_watch"' in g.raw:
                    g.send("tap @host_watch", "wait 6")
                elif "continue" in dialogs:
                    g.send("wait 0.5", "tap @n4", "wait 0.5")
                elif c["busy"]:
                    g.send("wait 0.5")
                else:
                    g.play_turn(c, turn)
                turns_total += 1
                if os.environ.get("PT_SOAK_TRACE"):
                    print(game_no, turn, c["score"], c["busy"], dialogs, file=sys.stderr)
            else:
                fail(game_no, "no game over within %d turns" % args.turns, c)
            final = c
            if final["bestScore"] < final["score"]:
                fail(game_no, "best score %d below the score %d" % (final["bestScore"], final["score"]), final)
            if rounds is not None and final["roundsPlayed"] != rounds + 1:
                fail(game_no, "games played went from %d to %d" % (rounds, final["roundsPlayed"]), final)
            rounds = final["roundsPlayed"]
            g.send("wait 1.5")
            tapped = False
            for _ in range(20):  # the rating prompt may come over the game-over screen
                c = g.dump()["classic"]
                if "rate" in c["dialogs"]:
                    g.send("tap @n11", "wait 0.3")
                elif "game_over" in c["dialogs"]:
                    # One tap on "play again"; then the screen closes.
                    g.send("wait 0.5" if tapped else "tap @n9", "wait 0.5")
                    tapped = True
                else:
                    break
            if c["score"] != 0 or any(ch != "." for row in c["board"] for ch in row.replace("+", ".")):
                fail(game_no, "the next game does not start on an empty board at 0", c)
            if game_no % 10 == 0 or game_no == args.games:
                spent = time.monotonic() - started
                print("soak: %d games, %d turns, %.0f s (%.1f s a game)" % (game_no, turns_total, spent,
                                                                            spent / game_no), flush=True)
        g.send("quit")
        g.proc.stdin.close()
        status = g.proc.wait(timeout=120)
    except SystemExit as e:
        g.proc.kill()
        g.proc.wait()
        err = g.proc.stderr.read()
        print("\n".join(line for line in err.splitlines() if not line.startswith("[")), file=sys.stderr)
        raise e
    err = g.proc.stderr.read()
    if status != 0 or "Sanitizer" in err or "runtime error" in err:
        print("\n".join(line for line in err.splitlines() if not line.startswith("[")), file=sys.stderr)
        raise SystemExit("soak: the game ended with status %d" % status)
    spent = time.monotonic() - started
    print("soak: %d games passed every check, %d turns in %.0f s: %.1f s a game, %.0f games an hour" % (
        args.games, turns_total, spent, spent / args.games, 3600 * args.games / spent))
    return 0


if __name__ == "__main__":
    sys.exit(main())
