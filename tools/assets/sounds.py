"""Synthesises every sound effect with sox and encodes it to MP3 with lame.

Each sound is a few voices (tones and filtered noise), each with a soft
attack and a natural decay, mixed, given a little room, trimmed, faded out so
it never ends in a click, and peak-normalised to its own level. The levels
are set so a placement knock sits under a line clear and a button click
under everything. After encoding, every file is measured and checked.

Usage: sounds.py ASSETS_DIR
"""

import math
import re
import subprocess
import sys
import tempfile
from pathlib import Path

RATE = 44100


def hz(note):
    """'A4' -> 440.0; 'C#5', 'Bb3' also work; numbers pass through."""
    if isinstance(note, (int, float)):
        return float(note)
    m = re.fullmatch(r"([A-G])([#b]?)(-?\d)", note)
    if not m:
        raise ValueError(f"bad note {note!r}")
    semis = {"C": -9, "D": -7, "E": -5, "F": -4, "G": -2, "A": 0, "B": 2}[m.group(1)]
    semis += {"#": 1, "b": -1, "": 0}[m.group(2)]
    semis += 12 * (int(m.group(3)) - 4)
    return 440.0 * 2 ** (semis / 12)


def tone(freq, start, dur, wave="sine", gain=0.0, attack=0.005, decay_db=30.0, to=None):
    """A tone that starts at `start` s, rises over `attack` s and decays by
    `decay_db` over `dur` s, then tapers to silence. `to` makes it glide
    (exponentially) to that frequency over its length."""
    f = f"{hz(freq):.2f}" + (f":{hz(to):.2f}" if to is not None else "")
    return {"gen": [wave, f], "start": start, "dur": dur, "gain": gain, "attack": attack,
            "decay_db": decay_db, "filters": []}


def noise(colour, start, dur, gain=0.0, attack=0.003, decay_db=30.0, filters=()):
    """Filtered noise (`filters` are sox effects, e.g. ["bandpass", "2500", "1.2q"]).
    Full-scale noise would clip in the filters' ringing, so it is filtered 6 dB
    down and brought back up afterwards."""
    return {"gen": [colour + "noise"], "start": start, "dur": dur, "gain": gain + 6, "attack": attack,
            "decay_db": decay_db, "filters": ["gain", "-6", *filters]}


def swell(voice, rise):
    """Turns a voice into a swell: it grows over `rise` s instead of striking."""
    voice["attack"] = rise
    return voice


def chord(notes, start, dur, step=0.0, wave="sine", gain=0.0, decay_db=30.0, octave_gain=None):
    """Notes struck `step` s apart; `octave_gain` adds a quieter octave
    partial to each note below 2.5 kHz for a brighter tone (higher ones are
    bright enough)."""
    voices = []
    for i, n in enumerate(notes):
        voices.append(tone(n, start + i * step, dur, wave, gain, decay_db=decay_db))
        if octave_gain is not None and hz(n) < 2500:
            voices.append(tone(2 * hz(n), start + i * step, dur * 0.7, "sine", gain + octave_gain,
                               decay_db=decay_db))
    return voices


# --- The line clears: more lines, higher, brighter, longer, richer. --------
MAJOR = [0, 4, 7, 12, 16, 19, 24, 28]  # chord tones, in semitones above the root


def line_clear(n):
    root = hz("G4") * 2 ** (2 * (n - 1) / 12)  # a whole tone higher per line
    notes = [root * 2 ** (s / 12) for s in MAJOR[: n + 1]]
    step = 0.04
    ring = 0.25 + 0.036 * n
    voices = chord(notes, 0.0, ring, step=step, wave="sine", gain=-3,
                   octave_gain=-16 + 1.5 * n)  # the octave partial grows: brighter
    # The final chord rings out under the arpeggio; from three lines on a
    # triangle wave adds body.
    end = step * len(notes)
    voices += chord(notes[:3], end, ring + 0.1, wave="triangle" if n >= 3 else "sine",
                    gain=-10 + n * 0.6)
    if n >= 3:  # sparkle
        voices.append(noise("white", end, 0.25 + 0.03 * n, gain=-24 + n,
                            filters=["highpass", "6000"], decay_db=40))
    length = end + ring + 0.1  # 0.47 s for one line up to 0.92 s for seven
    # A touch louder with every line, too.
    return {"voices": voices, "length": length, "peak": -4.5 + 0.25 * n, "room": 25 + 5 * n}


SOUNDS = {f"sfx_{n}": line_clear(n) for n in range(1, 8)}

SOUNDS.update({
    # A soft knock as a piece lands: a low falling tone and a muffled tick.
    "sfx_drop": {
        "voices": [tone(210, 0, 0.14, gain=0, attack=0.002, decay_db=40, to=120),
                   tone(420, 0, 0.05, "triangle", gain=-14, attack=0.002, decay_db=40),
                   noise("brown", 0, 0.04, gain=-12, attack=0.001, filters=["lowpass", "1800"])],
        "length": 0.16, "peak": -6.0, "room": 0},
    # The hammer's thud: a deep falling boom, rumble and a short metal clank.
    "sfx_hammer": {
        "voices": [tone(120, 0, 0.5, gain=0, attack=0.002, decay_db=36, to=42),
                   noise("brown", 0, 0.35, gain=-6, attack=0.002, decay_db=40, filters=["lowpass", "350"]),
                   tone(520, 0, 0.09, "triangle", gain=-16, attack=0.001, decay_db=40),
                   tone(1310, 0, 0.06, "sine", gain=-22, attack=0.001, decay_db=40)],
        "length": 0.52, "peak": -2.0, "room": 10},
    # A quick swish of air and a small click as the piece turns.
    "sfx_rotate": {
        "voices": [swell(noise("pink", 0, 0.2, gain=0, decay_db=24,
                               filters=["bandpass", "2600", "0.9q", "highpass", "900"]), 0.09),
                   tone(1800, 0.17, 0.03, "sine", gain=-6, attack=0.001, decay_db=40),
                   tone(2700, 0.17, 0.02, "sine", gain=-14, attack=0.001, decay_db=40)],
        "length": 0.24, "peak": -5.0, "room": 0},
    # A box becomes ready: a bright rising fifth of bells.
    "sfx_chestOn": {
        "voices": chord(["G6", "D7"], 0, 0.45, step=0.09, gain=-2, octave_gain=-14, decay_db=32)
                  + [tone("G5", 0, 0.4, "triangle", gain=-14)],
        "length": 0.62, "peak": -5.0, "room": 40},
    # A box lands on the pile: a wooden knock and a little clink.
    "sfx_chestDrop": {
        "voices": [tone(300, 0, 0.16, gain=0, attack=0.002, decay_db=40, to=170),
                   noise("brown", 0, 0.05, gain=-12, attack=0.001, filters=["lowpass", "2500"]),
                   tone("E6", 0.03, 0.3, gain=-10, decay_db=34),
                   tone("B6", 0.03, 0.22, gain=-16, decay_db=34)],
        "length": 0.4, "peak": -5.0, "room": 20},
    # The chest opens: the latch clicks at once, a rising swoosh, then a
    # sparkling major chord.
    "sfx_openBox": {
        "voices": [tone(900, 0, 0.06, gain=-4, attack=0.002, decay_db=40, to=600),
                   swell(tone(300, 0, 0.36, gain=-6, decay_db=10, to=1200), 0.25),
                   swell(noise("pink", 0, 0.36, gain=-12, decay_db=10,
                               filters=["bandpass", "1500", "0.7q"]), 0.3),
                   *chord(["C6", "E6", "G6", "C7"], 0.34, 0.55, step=0.025, gain=-4, octave_gain=-14),
                   tone("C5", 0.34, 0.55, "triangle", gain=-10),
                   noise("white", 0.34, 0.45, gain=-22, decay_db=40, filters=["highpass", "7000"])],
        "length": 0.94, "peak": -3.0, "room": 45},
    # A prop icon reaches its button: a short bright blip (it comes in runs).
    "sfx_getprop": {
        "voices": [tone("A6", 0, 0.14, gain=0, attack=0.003, decay_db=36, to="E7"),
                   tone("A5", 0, 0.1, "triangle", gain=-14, attack=0.003, decay_db=36)],
        "length": 0.16, "peak": -8.0, "room": 15},
    # The props appear: a quick shimmering run up a pentatonic scale.
    "sfx_showProp": {
        "voices": chord(["C6", "D6", "E6", "G6", "A6", "C7", "D7", "E7"], 0, 0.3, step=0.04, gain=-3,
                        decay_db=34)
                  + chord(["C6", "E6", "G6"], 0.32, 0.3, gain=-12, wave="triangle"),
        "length": 0.66, "peak": -5.0, "room": 40},
    # A new game is ready: a warm rising fourth.
    "sfx_ready": {
        "voices": [tone("G5", 0, 0.22, "triangle", gain=-2, decay_db=24),
                   tone("C6", 0.14, 0.32, "triangle", gain=0, decay_db=26),
                   tone("C7", 0.14, 0.22, "sine", gain=-16, decay_db=30)],
        "length": 0.5, "peak": -5.0, "room": 30},
    # A game starts: a cheerful run up a major triad ending on a chord.
    "sfx_start": {
        "voices": chord(["C5", "E5", "G5"], 0, 0.2, step=0.09, wave="triangle", gain=-2, decay_db=24)
                  + chord(["C6", "E6", "G6"], 0.27, 0.45, wave="triangle", gain=-5, octave_gain=-18),
        "length": 0.82, "peak": -4.0, "room": 35},
    # The final score counts up: quick rising ticks, then a chime.
    "sfx_score": {
        "voices": [tone(hz("C6") * 2 ** (i / 12), i * 0.05, 0.05, "sine", gain=-4, attack=0.002,
                        decay_db=36) for i in range(14)]
                  + chord(["C7", "E7", "G7"], 0.7, 0.22, gain=-6, decay_db=34),
        "length": 0.94, "peak": -6.0, "room": 25},
    # A soft button click.
    "ui_click": {
        "voices": [tone(1400, 0, 0.05, gain=0, attack=0.0015, decay_db=40, to=900),
                   tone(700, 0, 0.04, "triangle", gain=-12, attack=0.0015, decay_db=40),
                   noise("pink", 0, 0.012, gain=-16, attack=0.0008, filters=["bandpass", "3000", "1q"])],
        "length": 0.1, "peak": -10.0, "room": 10},
})


def sox(*args):
    """Runs sox; any clipping on the way is an error, not a warning."""
    r = subprocess.run(["sox", "-R", "-V2", *map(str, args)], capture_output=True, text=True)
    if r.returncode != 0 or "clipped" in r.stderr:
        raise SystemExit(f"sox {' '.join(map(str, args))}\n{r.stderr}")


def render_voice(v, path):
    """One voice: `dur` s of sound (a glide runs over exactly that), padded
    with silence so that a linear-in-dB fade over the longer length falls by
    `decay_db` at the end of the note, cut back and tapered to zero there."""
    dur = v["dur"]
    long = dur * 100.0 / v["decay_db"]
    sox("-n", "-r", RATE, "-c", 1, "-b", 16, path,
        "synth", f"{dur:.4f}", *v["gen"], *v["filters"],
        "pad", 0, f"{long - dur:.4f}",
        "fade", "l", 0, f"{long:.4f}", f"{long:.4f}",
        "trim", 0, f"{dur:.4f}",
        "fade", "q", f"{v['attack']:.4f}", f"{dur:.4f}", f"{min(0.03, dur / 3):.4f}",
        "gain", f"{v['gain']:.2f}",
        "pad", f"{v['start']:.4f}")


def render(name, recipe, work, out_mp3):
    voices = []
    for i, v in enumerate(recipe["voices"]):
        p = work / f"{name}_{i}.wav"
        render_voice(v, p)
        voices.append(p)
    wav = work / f"{name}.wav"
    length = recipe["length"]
    # Voices are summed at 1/n so the mix cannot clip; the final gain sets the level.
    mix = []
    for p in voices:
        mix += ["-v", f"{1 / len(voices):.4f}", p]
    room = ["reverb", recipe["room"], 50, 60] if recipe["room"] else []
    if len(mix) > 3:
        head = ["-m", *mix]
    else:
        head = mix[2:]
    sox(*head, "-r", RATE, "-c", 1, "-b", 16, wav,
        # A second of silence gives the reverb room for its tail; the trim
        # then cuts the sound at its length and the fade closes it.
        "highpass", 35, "pad", 0, 1, *room, "channels", 1,
        "trim", 0, f"{length:.4f}",
        "fade", "q", 0.002, f"{length:.4f}", f"{min(0.05, length / 4):.4f}",
        "gain", "-n", recipe["peak"])
    subprocess.run(["lame", "--quiet", "--noreplaygain", "-b", "96", "-m", "m", str(wav), str(out_mp3)],
                   check=True)
    return wav


def measure(path):
    """(seconds, peak dBFS, RMS dBFS) of a decoded file."""
    info = subprocess.run(["sox", str(path), "-n", "stats"], capture_output=True, text=True, check=True)
    peak = float(re.search(r"Pk lev dB\s+(-?[\d.]+)", info.stderr).group(1))
    rms = float(re.search(r"RMS lev dB\s+(-?[\d.]+)", info.stderr).group(1))
    length = float(subprocess.run(["soxi", "-D", str(path)], capture_output=True, text=True,
                                  check=True).stdout)
    return length, peak, rms


def edges(path):
    """The first sample and the largest in the last 2 ms: a sound that starts
    or stops away from zero clicks."""
    out = subprocess.run(["sox", str(path), "-t", "dat", "-"], capture_output=True, text=True,
                         check=True).stdout.split("\n")
    samples = [abs(float(l.split()[1])) for l in out if l and not l.startswith(";")]
    k = int(RATE * 0.002)
    return samples[0], max(samples[-k:])


def onset(path, threshold=0.01):
    """Seconds until the first sample above `threshold` of full scale. The
    MP3s keep lame's note of its encoder delay, which the game's decoder
    honours, so the WAV's onset is the one the player hears."""
    out = subprocess.run(["sox", str(path), "-t", "dat", "-"], capture_output=True, text=True,
                         check=True).stdout.split("\n")
    for l in out:
        if l and not l.startswith(";"):
            t, v = l.split()[:2]
            if abs(float(v)) > threshold:
                return float(t)
    return 0.0


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    out_dir = Path(sys.argv[1]).resolve() / "sound"
    out_dir.mkdir(parents=True, exist_ok=True)
    problems = []
    with tempfile.TemporaryDirectory() as tmp:
        work = Path(tmp)
        for name, recipe in SOUNDS.items():
            mp3 = out_dir / f"{name}.mp3"
            wav = render(name, recipe, work, mp3)
            length, peak, rms = measure(wav)
            first, last = edges(wav)
            mp3_length, mp3_peak, _ = measure(mp3)
            print(f"  sound/{name + '.mp3':20s} {length:4.2f} s  peak {peak:5.1f} dBFS  RMS {rms:5.1f} dBFS"
                  f"  (mp3: {mp3_length:4.2f} s, peak {mp3_peak:5.1f}, {mp3.stat().st_size} bytes)")
            # The encoder adds about 0.05 s, so the sound itself stays under 0.95 s.
            if not 0.1 <= length <= 0.95:
                problems.append(f"{name}: {length:.2f} s is outside 0.1..0.95 s")
            if abs(peak - recipe["peak"]) > 0.5:
                problems.append(f"{name}: peak {peak:.1f} dBFS, meant {recipe['peak']:.1f}")
            start = onset(wav)
            if start > 0.005:
                problems.append(f"{name}: {start * 1000:.1f} ms before the sound is heard (it would lag)")
            if first > 0.001 or last > 0.002:
                problems.append(f"{name}: starts at {first:.3f} / ends at {last:.4f} of full scale (click)")
    if problems:
        raise SystemExit("sounds.py: " + "; ".join(problems))


if __name__ == "__main__":
    main()
