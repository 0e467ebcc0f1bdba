#!/usr/bin/env python3
"""Plays the challenge mode from outside, turn by turn, through the automation
script on the game's standard input, and takes screenshots of what it meets.

It starts `puzzletessra --headless --mode challenge --script -`, watches the
first visit's lesson, then shoots pieces up into the board (turning them with
the rotate button first when a turn lands better), opens ready boxes and pile
boxes, uses a coloured ball when the bottom rows fill up, revives once
through the simulated video, loses again, plays again from the game-over
screen, places a few pieces, goes over to the classic mode and back (through
the classic screen's mode switch, on by default) and
checks that the game is where it was.

    tools/play_challenge_bot.py --game build/release/puzzletessra --shots /tmp/shots

Screenshots (when --shots is given): teaching.png, play.png (a piece held
with its landing preview), box.png, revive.png, game_over.png. Exit status 0
when every step was reached, 1 otherwise (the message says which was not).
"""
import os
import sys

from bot_game import ScriptedGame, arguments, challenge_landing, first_cell_offset

# The classic screen's mode switch is on by default ("challenge_entry").
HOST = {"desktop_interstitial_available": False}


class Game(ScriptedGame):
    def __init__(self, game, assets, seed, data_dir="", shots=""):
        super().__init__(game, assets, seed, HOST, data_dir=data_dir, prefix="pt-challenge-bot-", shots=shots,
                         extra=("--mode", "challenge"))

    # --- the landing rules, as the game plays them ---
    def landing(self, board, shape, angle, col):
        return challenge_landing(self.shapes[shape], board, angle, col)

    def choose(self, board, shape, to_lose=False):
        """The (rating, turns, column) of the best landing: rows completed
        first, then cells laid into well-filled rows; or, to_lose, the one
        that completes and fills least (the bot plays to lose once it has
        seen what it came for, so a game ends in a reasonable number of turns)."""
        best = None
        for turns in range(4):
            for col in range(8):
                cells = self.landing(board, shape, turns * 90, col)
                if not cells:
                    continue
                rows = {}
                for r, _ in cells:
                    rows[r] = rows.get(r, 0) + 1
                full = sum(1 for r, n in rows.items() if board[r].count("#") + n == 8)
                fill = sum(board[r].count("#") * n for r, n in rows.items())
                rating = (full, fill, -turns) if not to_lose else (-full, -fill, -turns)
                if best is None or rating > best[0]:
                    best = (rating, turns, col)
        return best

    def first_cell_dx(self, shape, angle):
        """x of the piece's first cell from the piece's origin at full scale."""
        return first_cell_offset(self.shapes[shape], angle)[0]

    def drag_line(self, c, col, hold=False):
        hx, hy = c["currentHome"]
        shape, angle = c["current"]["shape"], c["current"]["rotation"]
        bx = c["boardOrigin"][0] + c["pitch"] * col
        # The carried piece follows the finger sideways `follow` times as far
        # (the dump's "carry").
        ex = hx + (bx - self.first_cell_dx(shape, angle) - hx) / self.carry["follow"]
        if hold:
            return ["down 0 %d %d" % (hx, hy), "move 0 %d %d" % (hx, hy - 60), "wait 0.1",
                    "move 0 %d %d" % (round(ex), hy - 60), "wait 0.2"]
        return ["drag %d %d %d %d 0.4" % (round(hx), round(hy), round(ex), round(hy - 60))]


def wait_until(g, test, seconds, step=0.25):
    t = 0.0
    while t < seconds:
        d = g.dump()
        if test(d):
            return d
        g.send("wait %g" % step)
        t += step
    return None


def play(g, max_turns):
    reached = {"lesson": False, "box": False, "revive": False, "second loss": False,
               "game over": False, "play again": False, "back from classic": False}
    revived = False
    opening = ""
    played_after_restart = 0
    saved = None
    for turn in range(max_turns):
        d = g.dump()
        if d.get("scene") and "classic" in d and "challenge" not in d:
            g.send("wait 1", "tap @n181", "wait 2.5")  # back into the challenge
            continue
        c = d.get("challenge")
        if not c:
            g.send("wait 0.5")
            continue
        dialogs = c["dialogs"]
        if '"host_video"' in g.raw:
            g.send("wait 3.5")  # the simulated video plays to its end (3 s)
        elif "game_over" in dialogs:
            reached["game over"] = True
            g.send("wait 1.5")
            g.shot("game_over.png")
            g.send("tap @n9", "wait 1")
            reached["play again"] = True
        elif "open_box" in dialogs:
            g.send("wait 0.6")
            g.shot("box.png")
            reached["box"] = True
            # The first-box offer takes with "n31", a pile box opens through a
            # video ("n32"), a bar box is taken free with "n27".
            take = "n31" if c["firstBoxGuide"] else ("n32" if opening == "pile" else "n27")
            g.send("tap @" + take, "wait 0.5")
        elif "continue" in dialogs:
            g.send("wait 0.5")
            g.shot("revive.png")
            if not revived:
                g.send("tap @n4", "wait 0.5")
                revived = True
                reached["revive"] = True
            else:
                reached["second loss"] = True
                g.send("tap @close", "wait 1")
        elif c["dead"] or c["teaching"] or not c["current"] or c["lifted"]:
            g.send("wait 0.3")
        elif reached["play again"] and played_after_restart >= 3 and not reached["back from classic"]:
            saved = (c["board"], c["current"]["shape"], c["next"]["shape"] if c["next"] else None, c["score"])
            g.send("tap @n187", "wait 2", "tap @n181", "wait 2.5")
            back = wait_until(g, lambda x: "challenge" in x and x["challenge"]["current"] and
                              not x["challenge"]["teaching"], 20)
            if not back:
                break
            b = back["challenge"]
            now = (b["board"], b["current"]["shape"], b["next"]["shape"] if b["next"] else None, b["score"])
            if now != saved:
                print("the game came back changed:", saved, now, file=sys.stderr)
                break
            reached["back from classic"] = True
            return reached
        elif any(box["state"] == 2 for box in (c["progress"]["firstBox"], c["progress"]["secondBox"])):
            p = c["progress"]
            name = "n33" if not p["twoBoxes"] else ("n32" if p["firstBox"]["state"] == 2 else "n34")
            opening = "bar"
            g.send("tap @" + name, "wait 0.4")
        elif c["pile"] > 0 and not c["firstBoxGuide"]:
            opening = "pile"
            g.send("tap @n29", "wait 0.4")
        else:
            board = c["board"]
            bottom = sum(row.count("#") for row in board[10:])
            if c["balls"] > 0 and bottom >= 16 and not c["ballRunning"] and not reached["box"]:
                g.send("tap @n19", "wait 1.5")
                continue
            # Good play until a box has been opened, then play to lose.
            best = g.choose(board, c["current"]["shape"], to_lose=reached["box"] and not reached["game over"])
            if best is None:
                g.send("wait 0.5")
                continue
            _, turns, col = best
            for _ in range(turns):
                g.send("tap @n184", "wait 0.15")
            c = g.dump()["challenge"]
            if turn >= 6 and "play.png" not in g.taken and g.shots:
                g.send(*g.drag_line(c, col, hold=True))
                g.shot("play.png")
                g.send("up 0 %d %d" % (c["currentHome"][0], c["currentHome"][1] - 60))
            else:
                g.send(*g.drag_line(c, col))
            g.send("wait 2")
            if reached["play again"]:
                played_after_restart += 1
    return reached


def main():
    p = arguments(__doc__.split("\n\n")[0], seed=7, turns=800)
    args = p.parse_args()
    if args.shots:
        os.makedirs(args.shots, exist_ok=True)
    g = Game(args.game, args.assets, args.seed, data_dir=args.data_dir, shots=args.shots)
    g.send("wait 3.6")  # the loading screen
    # The splash, then the first visit's lesson.
    lesson = wait_until(g, lambda d: "challenge" in d and d["challenge"]["teaching"] and
                        d["challenge"]["board"][0] == "####.###", 6)
    if lesson:
        g.send("wait 0.6")
        g.shot("teaching.png")
    done = wait_until(g, lambda d: "challenge" in d and not d["challenge"]["teaching"], 10)
    reached = play(g, args.turns)
    reached["lesson"] = bool(lesson and done)
    g.finish()
    missing = [k for k, v in reached.items() if not v]
    print("every step reached" if not missing else "not reached: " + ", ".join(missing), file=sys.stderr)
    return 0 if not missing else 1


if __name__ == "__main__":
    sys.exit(main())
