#!/usr/bin/env python3
"""A monkey soak of the stagehand binary: seeded random taps, drags, pinches, long presses, the
back and arrow keys, taps on the labels of real buttons (so every screen is reached), an input
method's composition text (valid UTF-8 or not) and window sizes no screen has, run through the
script driver headless in runs of a few hundred events each, as many runs at once as there are
cores (each in a folder of its own; the events are drawn from the seed in order first, so a seed
gives the same runs however many cores run them).

A run fails on a crash or a sanitizer report (any exit but 0 or the scripted quit), on a hang (the
run is killed after a time bound) or on an "[error]" line in the log. The events of a failed run
are kept as a script beside the log, so it can be replayed with --script.

  tools/soak.py BINARY EVENTS SEED [--out DIR] [--per-run N]

Exit status 0 when every run passed, 1 otherwise.
"""

import argparse
import concurrent.futures
import os
import random
import subprocess
import sys
import tempfile

# The screen (the window's size at start; screens turn it for landscape and portrait).
WIDTH, HEIGHT = 540, 960

# Labels of buttons on the screens, so that a soak reaches every screen and every dialog. A tap
# on a label that is not shown is skipped by the driver's own check, as written below.
LABELS = [
    "Analyzer", "Mixer", "Sound Character", "Glossary", "Tips", "Soundcheck", "Repair Guide",
    "Cable Repair Guide", "Sanity Kit", "About", "Feedback", "Back", "OK", "Close", "Next",
    "Previous", "Yes", "No", "Reset", "All", "P", "G", "?", "Mixing Tips", "Play", "Pause", "Stop",
    "Style >", "< Style", "Low cut off", "Tips for Mixing", "Search", "Sound Level Meter",
    "Calibrate 94 dB", "Start log", "Stop log", "Self-test", "Meter", "C", "S", "Leq",
    "Spectrum Analyzer", "System Measurement", "Feedback Finder", "Remote Meters", "Trainer",
    "Start", "Mute", "Notch", "Export", "Show report", "Mic range", "Hold",
]
# The back key quits from the main menu and ends a run early, so it comes less often.
KEYS = ["back", "left", "right", "left", "right"]
# Window sizes no screen has; each is held a few frames, then the start size comes back.
ODD_SIZES = [(0, 0), (1, 1), (3000, 10)]
# Pieces of composition text: valid UTF-8, and bytes an input method should never send (a stray
# lead byte, a cut sequence, a surrogate, a code point past U+10FFFF, an overlong form).
COMPOSITION_PIECES = [b"ab", "\u00e9".encode(), "\u6f22".encode(), b"\xff", b"\xc3(", b"\xe2\x82",
                      b"\xed\xa0\x80", b"\xf4\x90\x80\x80", b"\xc0\xaf"]


def composition(rng):
    """Composition text as the script's \\xHH escapes, so any bytes fit in a text script."""
    text = b"".join(rng.choice(COMPOSITION_PIECES) for _ in range(rng.randint(0, 6)))
    return "".join(f"\\x{byte:02x}" for byte in text)


def event(rng):
    """One random event as a script line."""
    kind = rng.random()
    x, y = rng.randrange(WIDTH), rng.randrange(HEIGHT)
    if kind < 0.30:
        return f"tap {x} {y}"
    if kind < 0.50:
        return f'tap-if-shown "{rng.choice(LABELS)}"'
    if kind < 0.70:
        x2 = min(max(x + rng.randint(-300, 300), 0), WIDTH - 1)
        y2 = min(max(y + rng.randint(-300, 300), 0), HEIGHT - 1)
        return f"drag {x} {y} {x2} {y2} {rng.randint(2, 12)}"
    if kind < 0.78:
        start = rng.randint(40, 200)
        return f"pinch {x} {y} {start} {start + rng.randint(-30, 150)} {rng.randint(3, 10)}"
    if kind < 0.84:
        return f"hold {x} {y} {rng.choice(['0.2', '0.6', '1'])}"
    if kind < 0.90:
        return f"key {rng.choice(KEYS)}"
    if kind < 0.93:
        # Into the search field when a screen shows one, then through the scene dump's writer.
        return f'tap-if-shown "Search"\ncompose "{composition(rng)}"\nwait 2\ndump soak'
    if kind < 0.95:
        width, height = rng.choice(ODD_SIZES)
        return f"resize {width} {height}\nwait {rng.randint(1, 5)}\nresize {WIDTH} {HEIGHT}"
    return f"wait {rng.randint(1, 30)}"


def run(binary, lines, out, index):
    """Runs one script; returns a failure description or None."""
    script = os.path.join(out, f"soak-{index}.txt")
    with open(script, "w") as f:
        f.write("wait 0.5s\n")
        for line in lines:
            f.write(line + "\n")
            f.write("wait 2\n")  # a couple of frames for what the event started
    env = dict(os.environ, SDL_VIDEODRIVER="offscreen", SDL_AUDIODRIVER="dummy",
               XDG_RUNTIME_DIR=out, XDG_CONFIG_HOME=os.path.join(out, "config"),
               XDG_DATA_HOME=os.path.join(out, "data"))
    env.pop("DISPLAY", None)
    try:
        done = subprocess.run([binary, "--headless", "--out", out, "--mic", "sine:440:0.3",
                               "--script", script], env=env, capture_output=True, text=True,
                              timeout=300)
    except subprocess.TimeoutExpired:
        return f"run {index} hung (killed after 300 s); its script is {script}"
    log = done.stdout + done.stderr
    errors = [l for l in log.splitlines() if l.startswith("[error]")]
    sanitizer = [l for l in log.splitlines() if "Sanitizer" in l or "runtime error:" in l]
    if done.returncode not in (0,) or errors or sanitizer:
        with open(script + ".log", "w") as f:
            f.write(log)
        why = sanitizer[:1] or errors[:1] or [f"exit status {done.returncode}"]
        return f"run {index}: {why[0]} (script {script}, log {script}.log)"
    os.remove(script)
    return None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("binary")
    parser.add_argument("events", type=int)
    parser.add_argument("seed", type=int)
    parser.add_argument("--out", default=None)
    parser.add_argument("--per-run", type=int, default=100)
    args = parser.parse_args()
    out = args.out or tempfile.mkdtemp(prefix="stagehand-soak-")
    os.makedirs(out, exist_ok=True)
    rng = random.Random(args.seed)
    scripts = []
    left = args.events
    while left > 0:
        n = min(args.per_run, left)
        scripts.append([event(rng) for _ in range(n)])
        left -= n
    runs = len(scripts)

    def one(index):
        folder = os.path.join(out, f"run-{index}")
        os.makedirs(folder, exist_ok=True)
        return run(args.binary, scripts[index], folder, index)

    failures = []
    done = 0
    cores = len(os.sched_getaffinity(0))
    with concurrent.futures.ThreadPoolExecutor(max_workers=cores) as pool:
        for failure in pool.map(one, range(runs)):
            done += 1
            if failure:
                failures.append(failure)
                print("soak: " + failure, flush=True)
            print(f"soak: {min(done * args.per_run, args.events)} of {args.events} events",
                  flush=True)
    print(f"soak: {args.events} events in {runs} runs (seed {args.seed})")
    print(f"soak: {runs - len(failures)} passed, {len(failures)} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
