#!/usr/bin/env python3
"""Renders the mixer trainer's three stems (Vocals, Drums, Keys) from the
song in song.py and writes them as mono 48 kHz Ogg Vorbis loops.

For each stem: a MIDI file of three passes of the loop is rendered dry with
fluidsynth and a General MIDI sound font and given its room with sox; the
second pass, which already holds the ringing tails of the first, is cut out
sample-exactly, so the file loops without a seam. The three stems are then set to their training
levels (vocal a few dB under the band, drums loud and boomy) with one
common scale that keeps every stem and their sum below the peak ceiling.

Run from the command line; single-threaded. Owns a temporary work folder
that it removes unless --keep-work is given.
"""

import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile
from array import array

import pcm
import smf
import song

RATE = 48000
PASSES = 3
COMPARED_SECONDS = 4  # start of the third pass compared against the second
LOOP_FRAMES = RATE * song.LOOP_TICKS * song.MICROSECONDS_PER_QUARTER // (song.TICKS_PER_QUARTER * 1_000_000)
DEFAULT_SOUNDFONT = "/usr/share/sounds/sf2/FluidR3_GM.sf2"  # Debian package fluid-soundfont-gm
# Ceilings before encoding, leaving room for the codec's overshoot under -1 dBFS:
# each stem, and the three summed at unity gain (the mixer's starting point).
STEM_CEILING_DB = -2.0
SUM_CEILING_DB = -1.5

# Loudness of each stem against the others, as RMS in dBFS before the common
# scale: the lead sits 4 dB under the keys and the drums push 2 dB above them.
TARGET_RMS_DB = {"Vocals": -22.0, "Drums": -16.0, "Keys": -18.0}

# Room and colour added with sox after the dry render (sox's reverb does not
# drift, so every pass stays identical): the lead gets the most room, and the
# drums a heavy low end and low-mid boom that the trainee is meant to find and cut.
# reverb: reverberance %, HF damping %, room scale %, stereo depth %, pre-delay ms, wet gain dB.
SOX_EFFECTS = {
    # The sung patch is dull; a presence lift gives it words-like bite, still a little veiled.
    "Vocals": ["equalizer", "2800", "1.2q", "+6", "treble", "+4", "6000", "reverb", "45", "50", "70", "0", "20", "-3"],
    "Drums": ["bass", "+6", "70", "equalizer", "160", "1.2q", "+3", "reverb", "20", "60", "35", "0", "0", "-9"],
    "Keys": ["reverb", "30", "50", "60", "0", "5", "-7"],
}


def midi_for(events):
    """A MIDI file holding PASSES back-to-back copies of one stem's loop."""
    conductor = [smf.tempo(0, song.MICROSECONDS_PER_QUARTER), smf.time_signature(0, 4, 2)]
    repeated = [(tick + n * song.LOOP_TICKS, order, message)
                for n in range(PASSES) for tick, order, message in events]
    end = PASSES * song.LOOP_TICKS + 2 * song.BAR
    return smf.file_bytes([conductor, repeated], song.TICKS_PER_QUARTER, end)


def render(name, events, soundfont, work):
    """Mono float samples of the stem's second pass, plus the start of its third."""
    midi = work / f"{name}.mid"
    midi.write_bytes(midi_for(events))
    stereo = work / f"{name}.stereo.f32"
    # Gain 0.3 keeps the render under full scale, as sox clips in fixed point.
    # fluidsynth's own reverb and chorus drift between passes; room comes from sox.
    subprocess.run(["fluidsynth", "-ni", "-q", "-r", str(RATE), "-g", "0.3",
                    "-R", "0", "-C", "0", "-o", "synth.cpu-cores=1",
                    "-T", "raw", "-O", "float", "-F", str(stereo), soundfont, str(midi)],
                   check=True)
    mono = work / f"{name}.mono.f32"
    subprocess.run(["sox", "-R", "-t", "f32", "-r", str(RATE), "-c", "2", str(stereo),
                    "-t", "f32", str(mono), "remix", "1v0.5,2v0.5"] + SOX_EFFECTS[name],
                   check=True)
    samples = pcm.read_f32(mono)
    third = 2 * LOOP_FRAMES
    if len(samples) < third + COMPARED_SECONDS * RATE:
        sys.exit(f"{name}: render is {len(samples)} frames, too short")
    return samples[LOOP_FRAMES:third], samples[third:third + COMPARED_SECONDS * RATE]


def common_scale(loops, gains):
    """One factor for all stems so no stem and not their sum passes the ceiling."""
    loudest = max(pcm.peak(loop) * gains[name] for name, loop in loops.items())
    total = pcm.mix(loops.values(), gains.values())
    print(f"before the common scale: loudest stem {pcm.decibels(loudest):.1f} dBFS, "
          f"sum {pcm.decibels(pcm.peak(total)):.1f} dBFS")
    return min(1.0, 10 ** (STEM_CEILING_DB / 20) / loudest, 10 ** (SUM_CEILING_DB / 20) / pcm.peak(total))


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--soundfont", default=DEFAULT_SOUNDFONT)
    parser.add_argument("--out", type=pathlib.Path, default=here.parent.parent / "resources" / "audio" / "Mixer")
    parser.add_argument("--keep-work", type=pathlib.Path, help="keep MIDI and raw renders in this folder")
    args = parser.parse_args()
    for tool in ("fluidsynth", "sox"):
        if shutil.which(tool) is None:
            sys.exit(f"{tool} is not installed (see scripts/packages.txt)")
    if not pathlib.Path(args.soundfont).is_file():
        sys.exit(f"sound font not found: {args.soundfont}")

    work = args.keep_work or pathlib.Path(tempfile.mkdtemp(prefix="stems-"))
    work.mkdir(parents=True, exist_ok=True)
    try:
        loops = {}
        for name, events in song.stems().items():
            loop, next_pass = render(name, events, args.soundfont, work)
            drift = pcm.largest_difference(loop[:len(next_pass)], next_pass)
            if drift > 1e-4:
                sys.exit(f"{name}: passes differ by {drift:.2e}; the loop would not join cleanly")
            loops[name] = loop
            print(f"{name}: rendered peak {pcm.decibels(pcm.peak(loop)):.1f} dBFS, "
                  f"crest {pcm.decibels(pcm.peak(loop) / pcm.rms(loop)):.1f} dB")
        gains = {name: 10 ** (TARGET_RMS_DB[name] / 20) / pcm.rms(loop) for name, loop in loops.items()}
        scale = common_scale(loops, gains)
        args.out.mkdir(parents=True, exist_ok=True)
        for name, loop in loops.items():
            raw = work / f"{name}.loop.f32"
            pcm.write_f32(raw, array("f", (x * gains[name] * scale for x in loop)))
            subprocess.run(["sox", "-R", "-D", "-t", "f32", "-r", str(RATE), "-c", "1", str(raw),
                            "-C", "5", str(args.out / f"{name}.ogg")], check=True)
            print(f"{name}: {LOOP_FRAMES} frames, RMS {pcm.decibels(pcm.rms(loop) * gains[name] * scale):.1f} dBFS")
    finally:
        if args.keep_work is None:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
