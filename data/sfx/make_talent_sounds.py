#!/usr/bin/env python3
"""Synthesises the talents' sounds as WAV files (32000 Hz mono), which the build turns into
the wave banks of the sample disc's packs with the project's bank writer (bankwrite):

  Sfx\\Tiger.xml    the rewind: a looping "reversed time" warble, a low tone whose pitch
                    wobbles a few times a second, and the short falling chirp that closes it
  Sfx\\Crash.xml    the crash talent: a looped 90 Hz drone pulsing ten times a second
  Sfx\\Stamina.xml  the stamina talent: a looped 110 Hz drone, a looped breath, softer
                    variants of both, and the two beats of the heartbeat (55 and 48 Hz
                    thumps)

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


# The crash and stamina loops: 0.1 s, whole periods of their tones and of the pulse.
SHORT_LOOP = 3200


def drone(hz, pulse_hz, depth, amplitude):
    """A tone with a few harmonics whose level pulses at pulse_hz."""
    return [amplitude * (1.0 - depth + depth * math.cos(2 * math.pi * pulse_hz * i / RATE)) *
            (math.sin(2 * math.pi * hz * i / RATE) + 0.4 * math.sin(4 * math.pi * hz * i / RATE))
            for i in range(SHORT_LOOP)]


def breath(amplitude):
    """A looped breath: a soft 440 Hz hum whose level swells once a loop."""
    return [amplitude * (0.5 - 0.5 * math.cos(2 * math.pi * i / SHORT_LOOP)) * math.sin(2 * math.pi * 440 * i / RATE)
            for i in range(SHORT_LOOP)]


def thump(hz, amplitude):
    """One heartbeat: 0.12 s of a low tone dying away."""
    n = int(0.12 * RATE)
    return [amplitude * math.exp(-i / (0.03 * RATE)) * math.sin(2 * math.pi * hz * i / RATE) for i in range(n)]


def main():
    folder = sys.argv[1]
    write_wav(folder + "/tiger_loop.wav", RATE, warble())
    write_wav(folder + "/tiger_close.wav", RATE, chirp())
    write_wav(folder + "/crash_loop.wav", RATE, drone(90.0, 10.0, 0.5, 9000.0))
    write_wav(folder + "/stamina_drone.wav", RATE, drone(110.0, 10.0, 0.2, 8000.0))
    write_wav(folder + "/stamina_breath.wav", RATE, breath(6000.0))
    write_wav(folder + "/stamina_drone_soft.wav", RATE, drone(110.0, 10.0, 0.2, 4000.0))
    write_wav(folder + "/stamina_breath_soft.wav", RATE, breath(3000.0))
    write_wav(folder + "/heart1.wav", RATE, thump(55.0, 16000.0))
    write_wav(folder + "/heart2.wav", RATE, thump(48.0, 11000.0))


if __name__ == "__main__":
    main()
