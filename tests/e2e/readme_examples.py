#!/usr/bin/env python3
"""Runs the examples of README.md as written, on a fresh machine's state: a
new empty folder as the working directory and a new empty home (so the
player's data folder does not exist yet).

An example is a line of an indented code block in README.md that starts with
one of the game's commands (./play.sh, build/release/puzzletessra, sqlite3,
tools/play_bot.py) inside the "Command line and scripts" section. The script
they name, play.txt, is the code block after the line that introduces "The
script `play.txt`". They run, as the README says, from the repository root:
the fresh working folder holds the tree's assets/ (a link) and nothing else. ./play.sh installs, builds and then runs the built game
with its arguments, so here the built game runs with those arguments;
build/release/puzzletessra is the game given with --game.

Usage: readme_examples.py --readme README.md --game PROGRAM [--root SOURCE_TREE]
Exit status 0 when every example exits 0 (and its files appear), 1 otherwise.
"""
import argparse
import os
import shlex
import subprocess
import sys
import tempfile

COMMANDS = ("./play.sh", "build/release/puzzletessra", "sqlite3", "tools/play_bot.py")


def code_blocks(lines):
    """(index of the line before the block, [block lines]) for every indented block."""
    blocks, current, before = [], None, None
    for i, line in enumerate(lines):
        if line.startswith("    ") and (current is not None or (i > 0 and lines[i - 1].strip() == "")):
            if current is None:
                current, before = [], i - 2
            current.append(line[4:])
        elif current is not None and line.strip() == "" and i + 1 < len(lines) and lines[i + 1].startswith("    "):
            current.append("")
        else:
            if current is not None:
                blocks.append((before, current))
            current = None
    if current is not None:
        blocks.append((before, current))
    return blocks


def examples(readme):
    lines = open(readme, encoding="utf-8").read().split("\n")
    start = lines.index("## Command line and scripts")
    end = next(i for i in range(start + 1, len(lines)) if lines[i].startswith("## "))
    section = lines[start:end]
    commands, script = [], None
    for before, block in code_blocks(section):
        if before is not None and before >= 0 and "The script `play.txt`" in section[before]:
            script = "\n".join(block) + "\n"
            continue
        for line in block:
            if line.startswith(COMMANDS):
                commands.append(line.split("  #")[0].strip())
    return commands, script


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--readme", required=True)
    ap.add_argument("--game", required=True)
    ap.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
    a = ap.parse_args()
    a.game = os.path.abspath(a.game)
    commands, script = examples(a.readme)
    if not commands or script is None:
        print("readme_examples: found no examples or no play.txt in the README", file=sys.stderr)
        return 1
    failed = 0
    with tempfile.TemporaryDirectory() as work:
        home = os.path.join(work, "home")
        os.makedirs(home)
        env = dict(os.environ, HOME=home, TMPDIR=work)
        env.pop("XDG_DATA_HOME", None)
        run_dir = os.path.join(work, "run")
        os.makedirs(run_dir)
        with open(os.path.join(run_dir, "play.txt"), "w") as f:
            f.write(script)
        # The examples run from the repository root: its assets/ are there.
        os.symlink(os.path.join(a.root, "assets"), os.path.join(run_dir, "assets"))
        for command in commands:
            words = shlex.split(command)
            if words[0] in ("./play.sh", "build/release/puzzletessra"):
                words[0] = a.game
            elif words[0] == "tools/play_bot.py":
                words = [sys.executable, os.path.join(a.root, words[0])] + [
                    a.game if w == "build/release/puzzletessra" else w for w in words[1:]]
            r = subprocess.run(words, cwd=run_dir, env=env, capture_output=True, text=True, timeout=900)
            ok = r.returncode == 0
            print(f"{'ok  ' if ok else 'FAIL'} {command}")
            if not ok:
                failed += 1
                print(r.stdout[-2000:], r.stderr[-4000:], sep="\n", file=sys.stderr)
        # Files the examples promise.
        for made in ("out.png", "end.json", "tutorial.png", "quit.png", "mydata/store.db", "fw.png"):
            if not os.path.exists(os.path.join(run_dir, made)):
                print(f"FAIL the examples did not make {made}")
                failed += 1
        if os.path.exists(os.path.join(home, ".local", "share", "puzzletessra", "store.db")):
            print("FAIL an automated example wrote into the player's own data folder")
            failed += 1
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
