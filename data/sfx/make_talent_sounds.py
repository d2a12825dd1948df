#!/usr/bin/env python3
"""Synthesises the rewind talent's sounds as WAV files (32000 Hz mono): a looping
"reversed time" warble, a low tone whose pitch wobbles a few times a second, and the short
falling chirp that closes the rewind. The build turns them into the wave bank of the wave
pack Sfx\\Tiger.xml with the project's bank writer (bankwrite).

    make_talent_sounds.py <output folder>
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import write_wav  # noqa: E402

RATE = 32000
# The loop: 0.5 s of a 220 Hz tone wobbling by +-15 Hz at 4 Hz (two whole wobbles, so the
# loop point does not click: the phase is accumulated and the last sample meets the first).
LOOP_SAMPLES = 16000
LOOP_HZ = 220.0
WOBBLE_HZ = 4.0
WOBBLE_DEPTH = 15.0
# The closing chirp: 0.25 s falling from 1200 Hz to 300 Hz with a fading envelope.
CLOSE_SAMPLES = 8000


def warble():
    samples = []
    phase = 0.0
    for i in range(LOOP_SAMPLES):
        hz = LOOP_HZ + WOBBLE_DEPTH * math.sin(2 * math.pi * WOBBLE_HZ * i / RATE)
        samples.append(10000.0 * math.sin(phase))
        phase += 2 * math.pi * hz / RATE
    return samples


def chirp():
    samples = []
    phase = 0.0
    for i in range(CLOSE_SAMPLES):
        t = i / CLOSE_SAMPLES
        hz = 1200.0 + (300.0 - 1200.0) * t
        envelope = min(1.0, i / 200.0) * (1.0 - t)
        samples.append(14000.0 * envelope * math.sin(phase))
        phase += 2 * math.pi * hz / RATE
    return samples


def main():
    folder = sys.argv[1]
    write_wav(folder + "/tiger_loop.wav", RATE, warble())
    write_wav(folder + "/tiger_close.wav", RATE, chirp())


if __name__ == "__main__":
    main()
