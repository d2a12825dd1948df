#!/usr/bin/env python3
"""Writes the sample disc's test car as a glTF 2.0 scene: its chassis, its collision
shape and its four wheels, the nodes named as the car graphics look them up
("<part>@TestCar").

    test_car.py OUTDIR

writes OUTDIR/TestCar.gltf and its buffer TestCar_data.bin, the same bytes on every
run. The world builder turns it into Data/Cars/TestCar/TestCar.bin.

It also writes the car's glow file OUTDIR/TestCar.glw (docs/formats/glw.md; the disc
keeps it as Data/Cars/TestCar/TestCar.glw, beside the archive the car graphics import it
for) and the glows' halo picture TestCar_glow.png, which the scene lists in a node's
extras so that the car's archive keeps it under that name: the group "Front_Lights" with
the headlights (kinds 1 and 2, left and right) and the high beams (17 and 18) on the
chassis's front face, and "Back_Lights" with the brake lights (5 and 6) on its rear face
and the central stop light (12) over the rear window; the car graphics switch them by
kind.

Units are metres, +Y up, the car faces +Z and its left side lies towards +X, so the
right-hand wheels stand at x = -0.8 and the left-hand ones at x = 0.8 (the same model:
a wheel looks the same from both sides; the launcher's race view draws all four). A wheel's rolling radius is half the height of its model's
box (0.35 here) and its mounting point is its node's translation: keep
tests/GameLib/Vehicle/TestCarDiscTest.cpp in step with these figures.
"""
import json
import math
import os
import sys

# The glTF buffer of the sample scene's generator serves here too (imported without
# leaving a byte-code cache in the source tree).
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
from sample_scene import Buffer, rgba_png  # noqa: E402

CAR = "TestCar"
WHEEL_RADIUS = 0.35
WHEEL_HALF_WIDTH = 0.125
WHEEL_SEGMENTS = 16
WHEEL_X = -0.8   # the right-hand side
WHEEL_Y = 0.35
WHEEL_Z = 1.3    # front at +z, rear at -z
CHASSIS = ((-0.9, 0.3, -2.2), (0.9, 1.1, 2.2))
CABIN = ((-0.8, 1.1, -1.2), (0.8, 1.6, 0.9))
COLLISION_SHAPE = ((-0.95, 0.2, -2.25), (0.95, 1.6, 2.25))

# The lamps, by the kind the car graphics switch them by: (kind, centre, width), a glow
# a centimetre off the chassis's face (the car's left is +x).
GLOW_PICTURE = CAR + "_glow.png"
GLOW_PICTURE_SIDE = 32
FRONT_LAMPS = [(1, (0.6, 0.75, 2.21), 0.9), (2, (-0.6, 0.75, 2.21), 0.9),
               (17, (0.3, 0.75, 2.21), 0.7), (18, (-0.3, 0.75, 2.21), 0.7)]
BACK_LAMPS = [(5, (0.65, 0.8, -2.21), 0.6), (6, (-0.65, 0.8, -2.21), 0.6),
              (12, (0.0, 1.5, -1.21), 0.5)]


def box(lo, hi):
    """An axis-aligned box: 24 vertices (a normal per face), counter-clockwise seen from outside."""
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    centre = [(lo[i] + hi[i]) * 0.5 for i in range(3)]
    half = [(hi[i] - lo[i]) * 0.5 for i in range(3)]
    positions, normals, indices = [], [], []
    for n, u, v in faces:
        base = len(positions)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            positions.append(tuple(centre[i] + half[i] * (n[i] + su * u[i] + sv * v[i]) for i in range(3)))
            normals.append(n)
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, indices


def merged(*parts):
    positions, normals, indices = [], [], []
    for p, n, i in parts:
        base = len(positions)
        positions += p
        normals += n
        indices += [base + k for k in i]
    return positions, normals, indices


def wheel():
    """A wheel centred on its node: a cylinder about the x axis, its tread and two caps."""
    positions, normals, indices = [], [], []
    ring = []
    for k in range(WHEEL_SEGMENTS):
        a = 2.0 * math.pi * k / WHEEL_SEGMENTS
        ring.append((math.cos(a), math.sin(a)))
    # The tread: two vertices a segment corner, normals outwards.
    for k, (c, s) in enumerate(ring):
        for x in (-WHEEL_HALF_WIDTH, WHEEL_HALF_WIDTH):
            positions.append((x, WHEEL_RADIUS * s, WHEEL_RADIUS * c))
            normals.append((0.0, s, c))
    for k in range(WHEEL_SEGMENTS):
        a, b = 2 * k, 2 * ((k + 1) % WHEEL_SEGMENTS)
        indices += [a, b, a + 1, a + 1, b, b + 1]
    # The caps: a centre and the ring on each side.
    for x, nx in ((-WHEEL_HALF_WIDTH, -1.0), (WHEEL_HALF_WIDTH, 1.0)):
        centre = len(positions)
        positions.append((x, 0.0, 0.0))
        normals.append((nx, 0.0, 0.0))
        for c, s in ring:
            positions.append((x, WHEEL_RADIUS * s, WHEEL_RADIUS * c))
            normals.append((nx, 0.0, 0.0))
        for k in range(WHEEL_SEGMENTS):
            a, b = centre + 1 + k, centre + 1 + (k + 1) % WHEEL_SEGMENTS
            indices += [centre, b, a] if nx > 0 else [centre, a, b]
    return positions, normals, indices


def scene():
    buf = Buffer()
    meshes = []

    def mesh(name, geometry, material):
        positions, normals, indices = geometry
        attributes = {"POSITION": buf.floats(positions, "VEC3"), "NORMAL": buf.floats(normals, "VEC3")}
        meshes.append({"name": name, "primitives": [
            {"attributes": attributes, "indices": buf.indices(indices), "material": material, "mode": 4}]})
        return len(meshes) - 1

    materials = [
        {"name": "paint", "pbrMetallicRoughness": {"baseColorFactor": [0.2, 0.45, 0.85, 1]}},
        {"name": "shape", "pbrMetallicRoughness": {"baseColorFactor": [1, 0, 1, 1]}},
        {"name": "tyre", "pbrMetallicRoughness": {"baseColorFactor": [0.1, 0.1, 0.1, 1]}},
    ]
    m_chassis = mesh("chassis", merged(box(*CHASSIS), box(*CABIN)), 0)
    m_shape = mesh("collisionshape", box(*COLLISION_SHAPE), 1)
    m_wheel = mesh("wheel", wheel(), 2)
    nodes = [
        {"name": "chassis@" + CAR, "mesh": m_chassis},
        {"name": "collisionshape@" + CAR, "mesh": m_shape},
        {"name": "FWheel@" + CAR, "mesh": m_wheel, "translation": [WHEEL_X, WHEEL_Y, WHEEL_Z]},
        {"name": "RWheel@" + CAR, "mesh": m_wheel, "translation": [WHEEL_X, WHEEL_Y, -WHEEL_Z]},
        {"name": "FLWheel@" + CAR, "mesh": m_wheel, "translation": [-WHEEL_X, WHEEL_Y, WHEEL_Z]},
        {"name": "RLWheel@" + CAR, "mesh": m_wheel, "translation": [-WHEEL_X, WHEEL_Y, -WHEEL_Z]},
        # No mesh: the glows' picture, kept in the archive by name.
        {"name": "pictures@" + CAR, "extras": {"textures": [GLOW_PICTURE]}},
    ]
    document = {
        "asset": {"version": "2.0", "generator": "test_car.py"},
        "scene": 0,
        "scenes": [{"name": CAR, "nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "buffers": [{"uri": CAR + "_data.bin", "byteLength": len(buf.data)}],
        "bufferViews": buf.views,
        "accessors": buf.accessors,
    }
    return document, bytes(buf.data)


def glow_png():
    """A white halo: alpha from opaque at the centre to nothing at the rim."""
    half = GLOW_PICTURE_SIDE / 2.0

    def texel(x, y):
        left = max(0.0, 1.0 - math.hypot(x + 0.5 - half, y + 0.5 - half) / half)
        return (255, 255, 255, int(round(255.0 * left * left)))
    return rgba_png(GLOW_PICTURE_SIDE, GLOW_PICTURE_SIDE, texel)


def number(v):
    """A decimal the game's INI reader takes (no exponent for these figures)."""
    return repr(float(v))


def glow_file():
    """The car's glows: two parented groups (type 1) that follow the car's root."""
    lines = ["[GlowHeader]", "Version = 1.03", "LibraryPath = ", "GroupNumber = 2"]
    groups = [("Front_Lights", (255, 250, 225, 255), (0.0, 0.0, 1.0), FRONT_LAMPS),
              ("Back_Lights", (255, 30, 20, 255), (0.0, 0.0, -1.0), BACK_LAMPS)]
    for index, (name, colour, normal, lamps) in enumerate(groups):
        lines += ["[Group%d]" % index, "GroupName = " + name, "TextureName = " + GLOW_PICTURE,
                  "GroupParent = NULL", "GlowOrientation = 0", "GlowType = 1", "Flags = 1",
                  "Color = %d %d %d %d" % colour, "AlphaScale = 1.0", "AlphaMin = 0.0", "AlphaMinAngle = 100.0",
                  "SizeMin = 0.5", "SizeMinAngle = 100.0", "Spline = false", "GlowNumber = %d" % len(lamps)]
        for i, (kind, centre, width) in enumerate(lamps):
            lines += ["ID%d = %d" % (i, kind), "Width%d = %s" % (i, number(width)),
                      "Height%d = %s" % (i, number(width)), "TimeOffset%d = 0.0" % i,
                      "Color%d = %d %d %d %d" % ((i,) + colour),
                      "Position%d = %s" % (i, " ".join(number(c) for c in centre)),
                      "Normal%d = %s" % (i, " ".join(number(c) for c in normal)),
                      "Right%d = 1.0 0.0 0.0" % i]
        lines += ["AlphaStrength = 255", "ScaleDistance = 4.0", "CircleWidth1 = 1.0", "CircleHeight1 = 1.0",
                  "ScaleDistance1 = 10.0", "AlphaStrength1 = 255"]
    return "\r\n".join(lines) + "\r\n"


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: test_car.py OUTDIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    document, data = scene()
    with open(os.path.join(out, CAR + "_data.bin"), "wb") as f:
        f.write(data)
    with open(os.path.join(out, CAR + ".gltf"), "w", encoding="utf-8") as f:
        json.dump(document, f, indent=1, sort_keys=True)
        f.write("\n")
    with open(os.path.join(out, GLOW_PICTURE), "wb") as f:
        f.write(glow_png())
    with open(os.path.join(out, CAR + ".glw"), "w", encoding="ascii", newline="") as f:
        f.write(glow_file())
    return 0


if __name__ == "__main__":
    sys.exit(main())
