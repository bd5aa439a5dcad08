"""Standard MIDI File writer (format 1) for the stem generator.

Builds the bytes of a .mid file from lists of timed events. Plain
single-threaded helper; the caller owns the file it asks to be written.
"""

import struct

# Sort order of events that share a tick: note-offs first, then set-up
# messages (program, controllers, bends), then note-ons.
ORDER_OFF = 0
ORDER_SETUP = 1
ORDER_ON = 2


def variable_length(value):
    """Encode a non-negative integer as a MIDI variable-length quantity."""
    if value < 0:
        raise ValueError("negative delta time")
    groups = [value & 0x7F]
    value >>= 7
    while value:
        groups.append((value & 0x7F) | 0x80)
        value >>= 7
    return bytes(reversed(groups))


def note_on(tick, channel, note, velocity):
    return (tick, ORDER_ON, bytes([0x90 | channel, note, velocity]))


def note_off(tick, channel, note):
    return (tick, ORDER_OFF, bytes([0x80 | channel, note, 0]))


def note(start, length, channel, pitch, velocity):
    """A note as its on and off events."""
    return [note_on(start, channel, pitch, velocity),
            note_off(start + length, channel, pitch)]


def program(tick, channel, number):
    return (tick, ORDER_SETUP, bytes([0xC0 | channel, number]))


def controller(tick, channel, number, value):
    return (tick, ORDER_SETUP, bytes([0xB0 | channel, number, value]))


def pitch_bend(tick, channel, value):
    """value is 0..16383 with 8192 as the centre."""
    return (tick, ORDER_SETUP, bytes([0xE0 | channel, value & 0x7F, (value >> 7) & 0x7F]))


def tempo(tick, microseconds_per_quarter):
    return (tick, ORDER_SETUP, b"\xff\x51\x03" + microseconds_per_quarter.to_bytes(3, "big"))


def time_signature(tick, numerator, denominator_power):
    return (tick, ORDER_SETUP, bytes([0xFF, 0x58, 0x04, numerator, denominator_power, 24, 8]))


def track_name(tick, name):
    text = name.encode("ascii")
    return (tick, ORDER_SETUP, b"\xff\x03" + variable_length(len(text)) + text)


def track_chunk(events, end_tick):
    """One MTrk chunk; events are (tick, order, message bytes)."""
    body = bytearray()
    now = 0
    for tick, _, message in sorted(events, key=lambda e: (e[0], e[1])):
        body += variable_length(tick - now) + message
        now = tick
    body += variable_length(max(0, end_tick - now)) + b"\xff\x2f\x00"
    return b"MTrk" + struct.pack(">I", len(body)) + bytes(body)


def file_bytes(tracks, ticks_per_quarter, end_tick):
    """A format 1 file; every track ends at end_tick so players render that long."""
    header = b"MThd" + struct.pack(">IHHH", 6, 1, len(tracks), ticks_per_quarter)
    return header + b"".join(track_chunk(t, end_tick) for t in tracks)
