"""The mixer trainer's song: a 32-bar pop loop in D minor / F major at 100 BPM.

Holds the composition (chords, lead melody, drum groove, keys, bass and
guitar parts) and turns it into MIDI events, one list per stem. Plain
single-threaded module; every call returns new lists owned by the caller.
Humanisation uses a fixed seed, so the same events come out on every run.
"""

import random

import smf

TICKS_PER_QUARTER = 480
SIXTEENTH = TICKS_PER_QUARTER // 4
BAR = 16 * SIXTEENTH
BARS = 32
LOOP_TICKS = BARS * BAR
MICROSECONDS_PER_QUARTER = 600_000  # 100 BPM: 0.6 s a beat, 76.8 s a loop

VOCAL, PIANO, BASS, GUITAR, DRUMS = 0, 1, 2, 3, 9

# General MIDI programs (numbered from 0).
VOICE_OOHS = 53
ACOUSTIC_GRAND = 0
FINGERED_BASS = 33
CLEAN_GUITAR = 27

# Drum kit notes on channel 10.
ACOUSTIC_KICK, KICK, SNARE, CLAP = 35, 36, 38, 39
FLOOR_TOM, CLOSED_HAT, LOW_TOM, MID_TOM, HIGH_TOM = 41, 42, 45, 47, 50
OPEN_HAT, CRASH, TAMBOURINE = 46, 49, 54

# Bass root, piano voicing and guitar arpeggio tones of each chord.
CHORDS = {
    "Dm7": (38, (53, 57, 60, 62), (57, 62, 65, 72)),
    "Bbmaj7": (34, (53, 57, 58, 62), (58, 62, 65, 69)),
    "Bb": (34, (53, 58, 62, 65), (58, 62, 65, 70)),
    "F": (41, (53, 57, 60, 65), (57, 60, 65, 69)),
    "C": (36, (52, 55, 60, 64), (55, 60, 64, 67)),
    "Csus4": (36, (53, 55, 60, 65), (55, 60, 65, 67)),
    "Gm7": (43, (53, 58, 62, 67), (55, 62, 65, 70)),
    "Am7": (45, (55, 57, 60, 64), (57, 64, 67, 72)),
    "A7": (33, (55, 57, 61, 64), (57, 61, 64, 67)),
}

VERSE = ["Dm7", "Bbmaj7", "F", "C", "Dm7", "Bbmaj7", "Gm7", "C"]
CHORUS_ONE = ["Bb", "C", "Am7", "Dm7", "Bb", "C", "F", "F"]
# The last bar turns to A7 so the loop leads back into the verse's Dm7.
CHORUS_TWO = ["Bb", "C", "Am7", "Dm7", "Gm7", "Bb", ("Csus4", "C"), "A7"]
CHORD_BARS = VERSE + VERSE + CHORUS_ONE + CHORUS_TWO

VERSE_ONE, VERSE_TWO, CHORUS_ONE_SECTION, CHORUS_TWO_SECTION = range(4)

# Lead melody, one line per bar: pitch/length in sixteenths, "r" rests.
MELODY = """
r/4 A4/2 A4/2 C5/3 A4/3 G4/2
F4/6 G4/2 A4/8
r/4 A4/2 C5/2 D5/3 C5/3 A4/2
G4/6 E4/2 G4/4 r/4
r/4 A4/2 A4/2 C5/3 A4/3 D5/2
D5/4 C5/2 A4/2 F4/8
r/2 F4/2 G4/2 A4/2 Bb4/3 A4/3 G4/2
G4/10 r/6
r/4 A4/2 A4/2 C5/3 A4/3 G4/2
F4/6 G4/2 A4/4 Bb4/2 A4/2
r/4 A4/2 C5/2 F5/3 E5/3 C5/2
D5/6 C5/2 G4/4 r/4
r/4 D5/2 D5/2 E5/3 D5/3 C5/2
D5/4 C5/2 A4/2 F4/6 G4/2
A4/3 Bb4/3 A4/2 G4/3 F4/3 G4/2
G4/8 r/4 A4/2 C5/2
D5/6 C5/2 D5/4 F5/4
E5/6 D5/2 C5/8
r/2 C5/2 C5/2 D5/2 E5/4 C5/4
D5/10 r/2 A4/2 C5/2
D5/6 C5/2 D5/4 F5/4
E5/6 F5/2 G5/4 E5/4
F5/6 E5/2 C5/4 A4/4
C5/8 r/4 A4/2 C5/2
D5/6 C5/2 D5/4 F5/4
E5/6 D5/2 C5/8
r/2 C5/2 C5/2 D5/2 E5/4 G5/4
F5/6 E5/2 D5/8
r/4 D5/2 D5/2 F5/3 D5/3 C5/2
D5/6 C5/2 Bb4/4 A4/4
G4/6 A4/2 G4/4 E4/4
E4/8 r/8
"""

NOTE_STEPS = {"C": 0, "D": 2, "E": 4, "F": 5, "G": 7, "A": 9, "B": 11}


def section_of(bar):
    return bar // 8


def pitch_number(name):
    """'Bb4' -> 70, 'C#4' -> 61 (C4 is 60)."""
    step = NOTE_STEPS[name[0]]
    rest = name[1:]
    if rest.startswith("b"):
        step, rest = step - 1, rest[1:]
    elif rest.startswith("#"):
        step, rest = step + 1, rest[1:]
    return 12 * (int(rest) + 1) + step


def chord_at(bar, position):
    """Chord name at a sixteenth position of a bar (some bars split at beat 3)."""
    entry = CHORD_BARS[bar % BARS]
    if isinstance(entry, tuple):
        return entry[0] if position < 8 else entry[1]
    return entry


def melody_notes():
    """(start tick, length in ticks, pitch, phrase start) of the lead line."""
    lines = [line.split() for line in MELODY.strip().splitlines()]
    if len(lines) != BARS:
        raise ValueError(f"melody has {len(lines)} bars, expected {BARS}")
    notes = []
    for bar, tokens in enumerate(lines):
        position = 0
        for token in tokens:
            name, length = token.split("/")
            length = int(length)
            if name != "r":
                after_rest = not notes or notes[-1][0] + notes[-1][1] < bar * BAR + position * SIXTEENTH
                notes.append([bar * BAR + position * SIXTEENTH, length * SIXTEENTH,
                              pitch_number(name), after_rest])
            position += length
        if position != 16:
            raise ValueError(f"melody bar {bar + 1} has {position} sixteenths")
    return notes


def channel_setup(channel, program_number, volume, reverb, pan=64):
    return [smf.program(0, channel, program_number),
            smf.controller(0, channel, 7, volume),
            smf.controller(0, channel, 10, pan),
            smf.controller(0, channel, 91, reverb),
            smf.controller(0, channel, 93, 0)]


def vocal_events(rng):
    """The lead: a sung line with scoops into phrases, swells and late vibrato."""
    base_velocity = {VERSE_ONE: 80, VERSE_TWO: 86, CHORUS_ONE_SECTION: 98, CHORUS_TWO_SECTION: 104}
    events = channel_setup(VOCAL, VOICE_OOHS, 110, 50)
    # Every pass starts from the same controller state so repeats sound alike.
    events += [smf.controller(0, VOCAL, 11, 100), smf.controller(0, VOCAL, 1, 0),
               smf.pitch_bend(0, VOCAL, 8192)]
    for start, length, pitch, phrase_start in melody_notes():
        velocity = base_velocity[section_of(start // BAR)] + rng.randint(-6, 6)
        if length >= 6 * SIXTEENTH:
            velocity += 6
        velocity = max(40, min(124, velocity))
        events += smf.note(start, length - 12, VOCAL, pitch, velocity)
        events.append(smf.controller(start, VOCAL, 1, 0))
        if phrase_start:
            # Slide up from a semitone below, as a singer lands on the note.
            for step in range(7):
                bend = 8192 - 4096 + step * 4096 // 6
                events.append(smf.pitch_bend(start + step * 12, VOCAL, min(bend, 8192)))
        if length >= 6 * SIXTEENTH:
            for step in range(0, length - 30, 30):
                swell = 92 + min(20, 20 * step // max(1, length // 2))
                events.append(smf.controller(start + step, VOCAL, 11, swell))
                if step >= 2 * SIXTEENTH:
                    events.append(smf.controller(start + step, VOCAL, 1, min(48, (step - 2 * SIXTEENTH) // 8)))
        else:
            events.append(smf.controller(start, VOCAL, 11, 100))
    return events


def piano_pattern(section):
    """(position, length) chord hits of one bar, in sixteenths."""
    if section == VERSE_ONE:
        return [(0, 6), (6, 6), (12, 4)]
    if section == VERSE_TWO:
        return [(0, 6), (6, 4), (10, 2), (12, 4)]
    return [(p, 2) for p in range(0, 16, 2)]


def piano_events(rng):
    events = channel_setup(PIANO, ACOUSTIC_GRAND, 100, 35, pan=58)
    for bar in range(BARS):
        section = section_of(bar)
        for position, length in piano_pattern(section):
            _, voicing, _ = CHORDS[chord_at(bar, position)]
            accent = 14 if position in (0, 6, 12) else 0
            base = 64 if section < CHORUS_ONE_SECTION else 70
            start = bar * BAR + position * SIXTEENTH
            for offset, pitch in enumerate(voicing):
                velocity = base + accent + rng.randint(-5, 5)
                events += smf.note(start + offset * 3 + rng.randint(0, 4),
                                   length * SIXTEENTH - 20, PIANO, pitch, velocity)
    return events


def bass_pattern(section):
    """(position, interval from the root, length) of one bar; None marks the approach note."""
    if section < CHORUS_ONE_SECTION:
        return [(0, 0, 5), (6, 0, 2), (8, 0, 4), (12, 7, 2), (14, None, 2)]
    return [(0, 0, 2), (2, 0, 2), (4, 12, 2), (6, 0, 2), (8, 0, 2), (10, 0, 2), (12, 12, 2), (14, None, 2)]


def bass_events(rng):
    events = channel_setup(BASS, FINGERED_BASS, 108, 0)
    for bar in range(BARS):
        for position, interval, length in bass_pattern(section_of(bar)):
            root = CHORDS[chord_at(bar, position)][0]
            if interval is None:
                # Lead into the next bar's root from a semitone below, or jump the octave.
                next_root = CHORDS[chord_at(bar + 1, 0)][0]
                pitch = next_root - 1 if next_root != root else root + 12
            else:
                pitch = root + interval
            velocity = (100 if position % 4 == 0 else 88) + rng.randint(-6, 6)
            events += smf.note(bar * BAR + position * SIXTEENTH + rng.randint(0, 5),
                               length * SIXTEENTH - 15, BASS, pitch, velocity)
    return events


def guitar_events(rng):
    """Clean eighth-note arpeggios under the choruses."""
    order = [0, 1, 2, 3, 2, 1, 2, 3]
    events = channel_setup(GUITAR, CLEAN_GUITAR, 88, 45, pan=76)
    for bar in range(16, BARS):
        for eighth, index in enumerate(order):
            tones = CHORDS[chord_at(bar, eighth * 2)][2]
            velocity = (78 if eighth % 2 == 0 else 66) + rng.randint(-5, 5)
            events += smf.note(bar * BAR + eighth * 2 * SIXTEENTH + rng.randint(0, 6),
                               3 * SIXTEENTH, GUITAR, tones[index], velocity)
    return events


def drum_hit(rng, bar, position, pitch, velocity, spread=4, length=SIXTEENTH):
    start = max(0, bar * BAR + position * SIXTEENTH + rng.randint(-spread, spread))
    velocity = max(1, min(127, velocity + rng.randint(-6, 6)))
    return smf.note(start, length, DRUMS, pitch, velocity)


def kick(rng, bar, position, velocity=118):
    # Two kick drums at once give the heavy, boomy low end the lesson needs.
    return drum_hit(rng, bar, position, KICK, velocity, 2) + drum_hit(rng, bar, position, ACOUSTIC_KICK, velocity - 8, 2)


def groove_bar(rng, bar, upto=16):
    """One bar of the section's groove, stopping before position `upto` (where a fill starts)."""
    section = section_of(bar)
    chorus = section >= CHORUS_ONE_SECTION
    events = []
    kicks = [0, 6, 8, 14] if chorus else ([0, 6, 8] if bar % 2 == 0 else [0, 6, 8, 11])
    for p in kicks:
        if p < upto:
            events += kick(rng, bar, p)
    for p in (4, 12):
        if p < upto:
            events += drum_hit(rng, bar, p, SNARE, 112, 3)
            if chorus:
                events += drum_hit(rng, bar, p, CLAP, 84, 3)
    if section != VERSE_ONE:
        for p in (7, 10, 15):
            if p < upto and rng.random() < 0.45:
                events += drum_hit(rng, bar, p, SNARE, 34, 6)
    step = 2 if section == VERSE_ONE else 1
    for p in range(0, upto, step):
        if chorus and p == 15:
            continue  # let the open hat ring into the next bar
        open_hat = chorus and p == 14
        velocity = 96 if p % 4 == 0 else (78 if p % 2 == 0 else 54)
        events += drum_hit(rng, bar, p, OPEN_HAT if open_hat else CLOSED_HAT, velocity, 6)
    if chorus:
        for p in range(2, upto, 4):
            events += drum_hit(rng, bar, p, TAMBOURINE, 58, 6)
    return events


FILLS = {
    7: [(12, SNARE, 70), (14, SNARE, 88), (15, SNARE, 100)],
    15: [(8, SNARE, 56), (9, SNARE, 62), (10, SNARE, 70), (11, SNARE, 78),
         (12, SNARE, 88), (13, SNARE, 96), (14, SNARE, 108), (15, SNARE, 118),
         (8, KICK, 110), (12, KICK, 112)],
    23: [(12, HIGH_TOM, 100), (13, HIGH_TOM, 92), (14, MID_TOM, 104), (15, LOW_TOM, 110)],
    31: [(8, SNARE, 96), (9, SNARE, 84), (10, HIGH_TOM, 104), (11, HIGH_TOM, 96),
         (12, MID_TOM, 108), (13, MID_TOM, 100), (14, LOW_TOM, 112), (15, FLOOR_TOM, 120),
         (8, KICK, 112), (14, KICK, 116)],
}


def drum_events(rng):
    events = [smf.controller(0, DRUMS, 7, 110), smf.controller(0, DRUMS, 91, 22),
              smf.controller(0, DRUMS, 93, 0), smf.program(0, DRUMS, 0)]
    for bar in range(BARS):
        fill = FILLS.get(bar, [])
        start_of_fill = min((p for p, _, _ in fill), default=16)
        events += groove_bar(rng, bar, start_of_fill)
        for position, pitch, velocity in fill:
            events += drum_hit(rng, bar, position, pitch, velocity, 3, 4 * SIXTEENTH)
        if bar % 8 == 0 and bar != 8:
            events += drum_hit(rng, bar, 0, CRASH, 110, 2, 8 * SIXTEENTH)
    return events


def stems():
    """Stem name -> events of one pass of the loop (ticks 0 .. LOOP_TICKS)."""
    return {
        "Vocals": vocal_events(random.Random(11)),
        "Drums": drum_events(random.Random(23)),
        "Keys": piano_events(random.Random(37)) + bass_events(random.Random(41)) + guitar_events(random.Random(53)),
    }
