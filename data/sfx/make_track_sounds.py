#!/usr/bin/env python3
"""Synthesises the oval's environment sounds and ambient songs as WAV files for the
project's writers:

  Sfx\\Oval.xml (bankwrite)  crowd.wav: the start-line grandstand's crowd, a looped murmur
                             over a 2900 Hz tone; wind.wav: a looped wind, hiss over a
                             5600 Hz tone (2D); announcer.wav: the announcer's chime,
                             6600 Hz then 7400 Hz, 0.6 s
  Music\\WII\\Ambience<n>.str  ambience0.wav, ambience1.wav: the ambient album's two songs
  (adpcmwrite --stream)      (4 s, looped by the stream): soft pulses of 3900 Hz and of
                             4700 Hz; the oval plays song 1

Every race sound has a tone of its own, apart from the car's (data/sfx/make_car_sounds.py),
the menu song's and the lamp's (data/music/make_sounds.py), so that a recording of a race
tells them apart.

    make_track_sounds.py <output folder>
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import write_wav  # noqa: E402

RATE = 32000
SONG_RATE = 32768
LOOP = 3200  # 0.1 s: whole periods of 2900 and 5600 Hz
CROWD_HZ = 2900.0
WIND_HZ = 5600.0
ANNOUNCER_HZ = (6600.0, 7400.0)
AMBIENCE_HZ = (3900.0, 4700.0)
SONG_SECONDS = 4.0


class Noise:
    """A repeatable white noise in -1..1 (a linear congruential sequence)."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (1103515245 * self.state + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def looped(hz, tone, hiss, seed):
    """A looped tone under smoothed noise; the loop's edges cross smoothly."""
    noise, smooth, out = Noise(seed), 0.0, []
    for i in range(LOOP):
        smooth += 0.3 * (noise.next() - smooth)
        out.append(tone * math.sin(2 * math.pi * hz * i / RATE) + hiss * smooth)
    fade = 64
    for i in range(fade):
        a = i / fade
        out[i] = a * out[i] + (1 - a) * out[LOOP - fade + i]
    return out


def announcer():
    n = int(0.6 * RATE)
    out = []
    for i in range(n):
        hz = ANNOUNCER_HZ[0] if i < n // 2 else ANNOUNCER_HZ[1]
        env = min(1.0, i / 200.0, (n - i) / 200.0)
        out.append(env * 10000.0 * math.sin(2 * math.pi * hz * i / RATE))
    return out


def ambience(hz):
    """Pulses of one tone, two a second, never silent (the song is heard from its first
    sample, wherever the stream enters it)."""
    n = int(SONG_SECONDS * SONG_RATE)
    return [(0.6 + 0.4 * math.cos(2 * math.pi * 2.0 * i / SONG_RATE)) * 9000.0 *
            math.sin(2 * math.pi * hz * i / SONG_RATE) for i in range(n)]


def main():
    folder = sys.argv[1]
    write_wav(os.path.join(folder, "crowd.wav"), RATE, looped(CROWD_HZ, 7000.0, 3000.0, 21))
    write_wav(os.path.join(folder, "wind.wav"), RATE, looped(WIND_HZ, 5000.0, 4000.0, 22))
    write_wav(os.path.join(folder, "announcer.wav"), RATE, announcer())
    for index, hz in enumerate(AMBIENCE_HZ):
        write_wav(os.path.join(folder, "ambience%d.wav" % index), SONG_RATE, ambience(hz))


if __name__ == "__main__":
    main()
