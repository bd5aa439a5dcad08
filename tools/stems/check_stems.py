#!/usr/bin/env python3
"""Checks the committed mixer stems: equal lengths of whole bars, peaks under
-1 dBFS (each stem and their unity-gain sum), and a seamless loop join.
Prints each stem's length, RMS and peak; exits non-zero on a failed check.

Run from the command line; single-threaded. Decodes into a temporary folder
that it removes.
"""

import argparse
import pathlib
import subprocess
import sys
import tempfile

import pcm
import song
from make_stems import LOOP_FRAMES, RATE

STEMS = ("Vocals", "Drums", "Keys")
PEAK_LIMIT_DB = -1.0
# Second difference across the join may be at most this many times the
# sharpest steps of the music around it.
JOIN_ROUGHNESS_LIMIT = 1.0


def decode(path, work):
    raw = work / (path.stem + ".f32")
    info = subprocess.run(["soxi", str(path)], capture_output=True, text=True, check=True).stdout
    subprocess.run(["sox", str(path), "-t", "f32", str(raw)], check=True)
    return info, pcm.read_f32(raw)


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--dir", type=pathlib.Path, default=here.parent.parent / "resources" / "audio" / "Mixer")
    args = parser.parse_args()
    failures = []
    with tempfile.TemporaryDirectory(prefix="stems-check-") as folder:
        decoded = {}
        for name in STEMS:
            info, samples = decode(args.dir / f"{name}.ogg", pathlib.Path(folder))
            if "Channels       : 1" not in info or f"Sample Rate    : {RATE}" not in info:
                failures.append(f"{name}: not mono {RATE} Hz")
            decoded[name] = samples
    seconds_per_bar = song.BAR * song.MICROSECONDS_PER_QUARTER / song.TICKS_PER_QUARTER / 1e6
    for name, samples in decoded.items():
        peak_db = pcm.decibels(pcm.peak(samples))
        roughness = pcm.join_roughness(samples, RATE)
        last_db, first_db = pcm.edge_levels_db(samples, RATE)
        print(f"{name}: {len(samples)} frames ({len(samples) / RATE:.3f} s, "
              f"{len(samples) / RATE / seconds_per_bar:g} bars), RMS {pcm.decibels(pcm.rms(samples)):.1f} dBFS, "
              f"peak {peak_db:.2f} dBFS, join roughness {roughness:.2f}, "
              f"last/first 5 ms RMS {last_db:.1f}/{first_db:.1f} dBFS")
        if len(samples) != LOOP_FRAMES:
            failures.append(f"{name}: {len(samples)} frames, expected {LOOP_FRAMES}")
        if peak_db >= PEAK_LIMIT_DB:
            failures.append(f"{name}: peak {peak_db:.2f} dBFS")
        if roughness > JOIN_ROUGHNESS_LIMIT:
            failures.append(f"{name}: loop join is rougher than the music around it ({roughness:.2f})")
    if len({len(s) for s in decoded.values()}) == 1:
        total = pcm.mix(decoded.values(), [1.0] * len(decoded))
        sum_db = pcm.decibels(pcm.peak(total))
        print(f"Sum at unity gain: RMS {pcm.decibels(pcm.rms(total)):.1f} dBFS, peak {sum_db:.2f} dBFS")
        if sum_db >= PEAK_LIMIT_DB:
            failures.append(f"sum: peak {sum_db:.2f} dBFS")
    for failure in failures:
        print("FAIL", failure)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
