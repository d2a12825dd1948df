#!/usr/bin/env python3
"""Writes the car effects of the sample disc: four particle system pairs and their pictures.

    car_effects.py <out dir>

writes <out dir>/<Effect>.pst and <Effect>.pt for Smoke, Sand, Water and Exhaust (INI
text, docs/formats/car-effects.md) and the pictures puff.png, grain.png, droplet.png and
flame.png (32 x 32 RGBA). The build copies the pairs to Gfx/CarEffects/ and the texture
writer turns each picture into Gfx/CarEffects/Pictures/<name>.tpl. All four systems fly
in world space; the pictures are white (or warm, for the flame) so that the pairs'
colours tint them.
"""
import math
import os
import sys

sys.dont_write_bytecode = True  # the build never writes into the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from disc_media import png  # noqa: E402

SIDE = 32

# (system keys, particle-type keys) of each effect. Emission directions are in the
# emitter's frame: x the wheel's side, y up, z forward.
EFFECTS = {
    "Smoke": (
        [("pTypeName", "Smoke"), ("maxEmitterParticle", "24"), ("worldSpaceSystem", "true"), ("rate", "24"),
         ("direction", "0 1 -0.6"), ("directionBias", "0.4 0.2 0.3"), ("velocity", "2.5"), ("velocityBias", "0.8"),
         ("positionBias", "0.15 0.05 0.15"), ("inheritVelocity", "0.3"), ("gravity", "0.8")],
        [("name", "TyreSmoke"), ("texture", "puff"), ("sizeStart", "0.6 0.6"), ("sizeStartBias", "0.2 0.2"),
         ("sizeEnd", "3.2 3.2"), ("ageLimit", "1.6"), ("colorStart", "0.86 0.86 0.84 0.55"),
         ("colorEnd", "0.8 0.8 0.8 0"), ("rotationSpeed", "40"), ("rotationSpeedBias", "30"),
         ("rotationStartBias", "180")]),
    "Sand": (
        [("pTypeName", "Sand"), ("maxEmitterParticle", "20"), ("worldSpaceSystem", "true"), ("rate", "40"),
         ("direction", "0 1 -1"), ("directionBias", "0.5 0.3 0.3"), ("velocity", "4"), ("velocityBias", "1.5"),
         ("positionBias", "0.1 0 0.1"), ("inheritVelocity", "0.4"), ("gravity", "-9.81")],
        [("name", "Sand"), ("texture", "grain"), ("sizeStart", "0.18 0.18"), ("sizeStartBias", "0.06 0.06"),
         ("sizeEnd", "0.35 0.35"), ("ageLimit", "0.8"), ("colorStart", "0.72 0.58 0.38 1"),
         ("colorEnd", "0.66 0.54 0.36 0"), ("rotationSpeed", "120"), ("rotationStartBias", "180")]),
    "Water": (
        [("pTypeName", "Water"), ("maxEmitterParticle", "20"), ("worldSpaceSystem", "true"), ("rate", "30"),
         ("direction", "0 0.7 -1"), ("directionBias", "0.5 0.2 0.2"), ("velocity", "5"), ("velocityBias", "1.5"),
         ("positionBias", "0.2 0 0.1"), ("inheritVelocity", "0.5"), ("gravity", "-9.81")],
        [("name", "Spray"), ("texture", "droplet"), ("sizeStart", "0.3 0.3"), ("sizeStartBias", "0.1 0.1"),
         ("sizeEnd", "1.4 1.4"), ("ageLimit", "0.7"), ("colorStart", "0.85 0.9 0.95 0.6"),
         ("colorEnd", "0.85 0.9 0.95 0"), ("rotationStartBias", "180")]),
    "Exhaust": (
        [("pTypeName", "Exhaust"), ("maxEmitterParticle", "4"), ("worldSpaceSystem", "true"), ("rate", "15"),
         ("velocity", "0"), ("gravity", "0")],
        [("name", "Flame"), ("texture", "flame"), ("sizeStart", "0.4 0.4"), ("sizeStartBias", "0.1 0.1"),
         ("sizeEnd", "0.15 0.15"), ("ageLimit", "0.2"), ("colorStart", "1 0.85 0.4 1"), ("colorEnd", "1 0.3 0.05 0"),
         ("rotationStartBias", "180")]),
}


def ini(section, items):
    return "".join(["[%s]\r\n" % section] + ["%s = %s\r\n" % kv for kv in items])


def smooth(t):
    t = min(1.0, max(0.0, t))
    return t * t * (3 - 2 * t)


def picture(shade):
    """RGBA rows of a SIDE x SIDE picture; shade(u, v) gives (r, g, b, a) for u, v in -1..1."""
    rgba = []
    for y in range(SIDE):
        for x in range(SIDE):
            u = (x + 0.5) / SIDE * 2 - 1
            v = (y + 0.5) / SIDE * 2 - 1
            rgba += [max(0, min(255, int(round(c)))) for c in shade(u, v)]
    return rgba


def puff(u, v):  # a soft round puff
    return (255, 255, 255, 255 * (1 - smooth(math.hypot(u, v))) ** 1.5)


def grain(u, v):  # a small hard grain
    return (255, 255, 255, 255 * (1 - smooth((math.hypot(u, v) - 0.45) / 0.2)))


def droplet(u, v):  # a drop, round below and pointed above
    r = math.hypot(u, (v - 0.2) * (1.0 if v > 0.2 else 0.6))
    return (255, 255, 255, 255 * (1 - smooth((r - 0.5) / 0.3)))


def flame(u, v):  # a warm tongue, hot at its foot
    heat = 1 - smooth(math.hypot(u * 1.6, (v - 0.3) * 0.8))
    return (255, 160 + 95 * heat, 60 + 140 * heat * heat, 255 * heat)


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, (system, particle) in EFFECTS.items():
        with open(os.path.join(out, name + ".pst"), "w", newline="") as f:
            f.write(ini("pSystem000", system))
        with open(os.path.join(out, name + ".pt"), "w", newline="") as f:
            f.write(ini("pType000", particle))
    for name, shade in (("puff", puff), ("grain", grain), ("droplet", droplet), ("flame", flame)):
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(png(SIDE, SIDE, picture(shade)))


if __name__ == "__main__":
    main()
