"""Raw 32-bit float sample buffers: reading, writing and the level and loop
measurements the stem generator and checker report.

Plain single-threaded helpers; arrays they return belong to the caller.
"""

import math
from array import array


def read_f32(path):
    samples = array("f")
    with open(path, "rb") as f:
        samples.frombytes(f.read())
    return samples


def write_f32(path, samples):
    with open(path, "wb") as f:
        samples.tofile(f)


def decibels(linear):
    return 20.0 * math.log10(linear) if linear > 0 else float("-inf")


def peak(samples):
    return max(max(samples), -min(samples))


def rms(samples):
    return math.sqrt(math.fsum(x * x for x in samples) / len(samples))


def mix(buffers, gains):
    """Sample-wise sum of equally long buffers, each times its gain."""
    buffers = list(buffers)
    total = array("f", bytes(4 * len(buffers[0])))
    for samples, gain in zip(buffers, gains):
        for i, x in enumerate(samples):
            total[i] += x * gain
    return total


def largest_difference(a, b):
    return max(abs(x - y) for x, y in zip(a, b))


def join_roughness(samples, rate, window_ms=100):
    """How sharp the step from the last sample to the first is, against the
    sharpest steps nearby: the second difference across the join divided by
    the 99.9th percentile of second differences within window_ms either side.
    A value near or below 1 means the join is as smooth as the music around it.
    """
    width = int(rate * window_ms / 1000)
    around = list(samples[-width:]) + list(samples[:width])
    seconds = sorted(abs(around[i + 1] - 2 * around[i] + around[i - 1]) for i in range(1, len(around) - 1))
    typical = seconds[int(0.999 * (len(seconds) - 1))]
    at_join = max(abs(around[i + 1] - 2 * around[i] + around[i - 1]) for i in (width - 1, width))
    return at_join / typical if typical > 0 else float("inf")


def edge_levels_db(samples, rate, edge_ms=5):
    """RMS of the last and of the first edge_ms of a loop, in dBFS."""
    n = int(rate * edge_ms / 1000)
    return decibels(rms(samples[-n:])), decibels(rms(samples[:n]))
