#!/usr/bin/env python3
"""Synthesises the sample disc's sounds as WAV files: the menu song (a looping four-bar
phrase of soft square-ish notes over a bass, 32768 Hz mono) and the lamp's hum (a looped
pure tone). The build turns them into a disc stream and a wave bank with the project's
writers (adpcmwrite --stream --loop, bankwrite).

    make_sounds.py <output folder>
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import write_wav  # noqa: E402

RATE = 32768
# The song: eight notes of 0.5 s (Hz), the bass one octave under the first note of each bar.
NOTES = [392.0, 494.0, 587.0, 494.0, 440.0, 523.0, 659.0, 523.0]
NOTE_SECONDS = 0.5
# The lamp: a looped tone of whole periods.
LAMP_HZ = 1000.0
LAMP_RATE = 32000
LAMP_SAMPLES = 3200  # 0.1 s, 100 periods


def song():
    samples = []
    per_note = int(NOTE_SECONDS * RATE)
    for index, hz in enumerate(NOTES):
        bass = NOTES[index - index % 4] / 2.0
        for i in range(per_note):
            t = i / RATE
            # A short attack and release keep the note edges from clicking.
            envelope = min(1.0, i / 400.0, (per_note - i) / 400.0)
            lead = math.sin(2 * math.pi * hz * t) + 0.25 * math.sin(2 * math.pi * 3 * hz * t)
            low = math.sin(2 * math.pi * bass * t)
            samples.append(envelope * (9000.0 * lead + 5000.0 * low))
    return samples


def lamp():
    return [12000.0 * math.sin(2 * math.pi * LAMP_HZ * i / LAMP_RATE) for i in range(LAMP_SAMPLES)]


def main():
    folder = sys.argv[1]
    write_wav(folder + "/menu_song.wav", RATE, song())
    write_wav(folder + "/lamp_hum.wav", LAMP_RATE, lamp())


if __name__ == "__main__":
    main()
