#!/usr/bin/env python3
"""Synthesises the test car's race sounds as WAV files (32000 Hz mono) for the project's
bank writer (bankwrite), which makes the wave banks of the sample disc's packs:

  Sfx\\TestCarEngine.xml  engine_low.wav, engine_mid.wav, engine_high.wav: looped engine
                         tones of fundamentals 100, 160 and 250 Hz (ten harmonics each,
                         whole periods in every loop); turn_off.wav: the engine dying
                         away; whine.wav: the gearbox whine, a looped 800 Hz tone
  Sfx\\TestCarKit.xml     exhaust1.wav, exhaust2.wav: looped exhaust rumbles;
                         gear_up.wav, gear_down.wav: the gear changes' clunks
  Sfx\\Damage.xml         part.wav (a body part coming loose), glass.wav, light.wav
  Sfx\\Nitro.xml          nitro_loop.wav (looped hiss over a 400 Hz tone), nitro_on.wav,
                         nitro_off.wav
  Sfx\\TestCarWheels.xml roll.wav (looped 1300 Hz rolling tone), wet_roll.wav (1700 Hz),
                         skid.wav (2100 Hz squeal)
  Sfx\\TestCarHits.xml   hit_light.wav, hit_medium.wav, hit_hard.wav: impacts struck at
                         520, 640 and 760 Hz; scrape.wav: a looped 3300 Hz scrape
  Sfx\\GameMenu.xml      win.wav: the race win's rising chime

    make_car_sounds.py <output folder>
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import write_wav  # noqa: E402

RATE = 32000
LOOP = 3200  # 0.1 s: whole periods of 100, 160, 250, 400 and 800 Hz


class Noise:
    """A repeatable white noise in -1..1 (a linear congruential sequence)."""

    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (1103515245 * self.state + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def engine_tone(hz):
    """Ten harmonics falling as 1/k, a little uneven like firing cylinders."""
    weights = [1.0 / k * (1.2 if k % 2 else 0.8) for k in range(1, 11)]
    scale = 12000.0 / sum(weights)
    return [scale * sum(w * math.sin(2 * math.pi * hz * k * i / RATE) for k, w in enumerate(weights, 1))
            for i in range(LOOP)]


def whine():
    return [6000.0 * math.sin(2 * math.pi * 800 * i / RATE) + 1500.0 * math.sin(2 * math.pi * 1600 * i / RATE)
            for i in range(LOOP)]


def turn_off():
    """0.6 s: the engine's pitch falls from 100 to 30 Hz as it dies away."""
    n = int(0.6 * RATE)
    out, phase = [], 0.0
    for i in range(n):
        t = i / n
        hz = 100.0 - 70.0 * t
        phase += 2 * math.pi * hz / RATE
        body = sum(math.sin(k * phase) / k for k in range(1, 6))
        out.append(9000.0 * (1.0 - t) ** 1.5 * body)
    return out


def rumble(seed, hz):
    """A looped exhaust rumble: smoothed noise over a low tone (the loop's edges meet)."""
    noise, smooth, out = Noise(seed), 0.0, []
    for i in range(LOOP):
        smooth += 0.08 * (noise.next() - smooth)
        out.append(7000.0 * smooth + 3000.0 * math.sin(2 * math.pi * hz * i / RATE))
    fade = 64
    for i in range(fade):  # cross the loop point smoothly
        a = i / fade
        out[i] = a * out[i] + (1 - a) * out[LOOP - fade + i]
    return out


def clunk(hz, seconds, seed):
    """A struck tone and a burst of noise, both decaying fast."""
    n, noise = int(seconds * RATE), Noise(seed)
    return [(9000.0 * math.sin(2 * math.pi * hz * i / RATE) + 5000.0 * noise.next()) * math.exp(-i / (0.03 * RATE))
            for i in range(n)]


def shatter(seed, tones, seconds):
    """Noise and bright tones decaying over the sound's length."""
    n, noise = int(seconds * RATE), Noise(seed)
    out = []
    for i in range(n):
        env = math.exp(-4.0 * i / n)
        ring = sum(math.sin(2 * math.pi * hz * i / RATE) for hz in tones) / len(tones)
        out.append(env * (6000.0 * noise.next() + 7000.0 * ring))
    return out


def nitro_loop():
    noise, out = Noise(7), []
    for i in range(LOOP):
        out.append(4000.0 * noise.next() + 5000.0 * math.sin(2 * math.pi * 400 * i / RATE))
    return out


def sweep(start, end, seconds, seed):
    """A tone sliding from start to end Hz under a hiss, in and out smoothly."""
    n, noise, phase, out = int(seconds * RATE), Noise(seed), 0.0, []
    for i in range(n):
        t = i / n
        phase += 2 * math.pi * (start + (end - start) * t) / RATE
        env = math.sin(math.pi * t)
        out.append(env * (8000.0 * math.sin(phase) + 3000.0 * noise.next()))
    return out


def tyre(hz, seed):
    """A looped tyre tone: a sine with a little noise (whole periods in the loop)."""
    noise = Noise(seed)
    return [7000.0 * math.sin(2 * math.pi * hz * i / RATE) + 800.0 * noise.next() for i in range(LOOP)]


def main():
    folder = sys.argv[1]
    sounds = {
        "engine_low": engine_tone(100.0),
        "engine_mid": engine_tone(160.0),
        "engine_high": engine_tone(250.0),
        "turn_off": turn_off(),
        "whine": whine(),
        "exhaust1": rumble(1, 50.0),
        "exhaust2": rumble(2, 70.0),
        "gear_up": clunk(300.0, 0.15, 3),
        "gear_down": clunk(180.0, 0.15, 4),
        "part": clunk(60.0, 0.3, 5),
        "glass": shatter(6, [3100.0, 4700.0, 6200.0], 0.5),
        "light": shatter(8, [2300.0, 3900.0], 0.25),
        "nitro_loop": nitro_loop(),
        "nitro_on": sweep(300.0, 900.0, 0.4, 9),
        "nitro_off": sweep(900.0, 200.0, 0.3, 10),
        "roll": tyre(1300.0, 11),
        "wet_roll": tyre(1700.0, 12),
        "skid": tyre(2100.0, 13),
        "hit_light": clunk(520.0, 0.25, 14),
        "hit_medium": clunk(640.0, 0.3, 15),
        "hit_hard": clunk(760.0, 0.35, 16),
        "scrape": tyre(3300.0, 17),
        "win": sweep(500.0, 1500.0, 0.8, 18),
    }
    for name, samples in sounds.items():
        write_wav(os.path.join(folder, name + ".wav"), RATE, samples)


if __name__ == "__main__":
    main()
