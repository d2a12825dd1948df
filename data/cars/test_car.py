#!/usr/bin/env python3
"""Writes the sample disc's test car as glTF 2.0 scenes, the nodes named as the car
graphics look them up ("<part>@TestCar", docs/formats/car-models.md):

    test_car.py OUTDIR

writes, the same bytes on every run:
  OUTDIR/TestCar.gltf (and its buffer TestCar_data.bin): the car, a hierarchy under its
      level-of-detail chassis (two levels); the world builder turns it, with --hierarchy,
      into Data/Cars/TestCar/TestCar.bin;
  OUTDIR/Shadow.gltf (Shadow_data.bin): the car's shadow, a strip of ten triangles over
      twelve positions, its thirty vertices kept unjoined and in order, fading towards its
      ends by its vertex colours; built into Data/Cars/TestCar/Shadow.bin;
  its pictures: the paintworks A and B of the chassis and its sides, the race numbers 0-9
      of both paintworks, the lamps lit and unlit, the windows whole and broken, and the
      glows' halo (those no material draws are kept by the chassis's extras);
  OUTDIR/Wave.gltf (Wave_data.bin): the water its wheels throw up on a wet track, the
      archive "Wave" the car graphics import beside the car's (Data/Cars/TestCar/Wave.bin):
      the dummy "dummy_Wave@Wave" (a hidden speck the car's root takes) holding the left and
      right waves "W_Wave_L@Wave" and "W_Wave_R@Wave", each a translucent sheet standing
      across the car's line behind the rear wheel, fanning out from under it, with its
      water picture; the car graphics scale them each frame;
  OUTDIR/TestCarDmg.xml: its damage parameters (docs/formats/car-damage.md), and
  OUTDIR/TestCar.glw: its glow file (docs/formats/glw.md; the disc keeps it as
      Data/Cars/TestCar/TestCar.glw, beside the archive the car graphics import it for): the
      group "Front_Lights" with the headlights (kinds 1 and 2, left and right) and the high
      beams (17 and 18) on the chassis's front face, and "Back_Lights" with the brake lights
      (5 and 6) on its rear face and the central stop light (12) over the rear window; the
      car graphics switch them by kind.

    test_car.py --menu OUTDIR

writes the menus' car instead (the car preview's, docs/formats/menu-backgrounds.md), built
into CarsMenu/TestCar/: the same car with every node, material and picture named
"<name>@TestCarMenu" (OUTDIR/TestCarMenu.gltf), and its shadow (OUTDIR/Shadow.gltf) with,
beside "chassis@Shadow", the race car's collision shape "collisionshape@TestCar", which the
preview hides.

Units are metres, +Y up, the car faces +Z and its left side lies towards +X, so the
right-hand wheels stand at x = -0.8. Only the right-hand wheels are in the model, each with
its blurred wheel below it and the blurred rim below that: the car graphics make the
left-hand ones (a wheel looks the same from both sides). A wheel's rolling radius is half
the height of its model's box (0.35 here) and its mounting point is its node's
translation, relative to the chassis: keep tests/GameLib/Vehicle/TestCarDiscTest.cpp in
step with these figures.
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
    """An axis-aligned box: 24 vertices (a normal and the whole picture per face),
    counter-clockwise seen from outside."""
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    centre = [(lo[i] + hi[i]) * 0.5 for i in range(3)]
    half = [(hi[i] - lo[i]) * 0.5 for i in range(3)]
    positions, normals, uvs, indices = [], [], [], []
    for n, u, v in faces:
        base = len(positions)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            positions.append(tuple(centre[i] + half[i] * (n[i] + su * u[i] + sv * v[i]) for i in range(3)))
            normals.append(n)
            uvs.append(((su + 1) * 0.5, (1 - sv) * 0.5))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, uvs, indices


def merged(*parts):
    positions, normals, uvs, indices = [], [], [], []
    for p, n, t, i in parts:
        base = len(positions)
        positions += p
        normals += n
        uvs += t
        indices += [base + k for k in i]
    return positions, normals, uvs, indices


def moved(geometry, offset):
    positions, normals, uvs, indices = geometry
    return [tuple(p[i] + offset[i] for i in range(3)) for p in positions], normals, uvs, indices


def wheel(radius=WHEEL_RADIUS):
    """A wheel centred on its node: a cylinder about the x axis, its tread and two caps."""
    positions, normals, indices = [], [], []
    ring = []
    for k in range(WHEEL_SEGMENTS):
        a = 2.0 * math.pi * k / WHEEL_SEGMENTS
        ring.append((math.cos(a), math.sin(a)))
    # The tread: two vertices a segment corner, normals outwards.
    for k, (c, s) in enumerate(ring):
        for x in (-WHEEL_HALF_WIDTH, WHEEL_HALF_WIDTH):
            positions.append((x, radius * s, radius * c))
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
            positions.append((x, radius * s, radius * c))
            normals.append((nx, 0.0, 0.0))
        for k in range(WHEEL_SEGMENTS):
            a, b = centre + 1 + k, centre + 1 + (k + 1) % WHEEL_SEGMENTS
            indices += [centre, b, a] if nx > 0 else [centre, a, b]
    uvs = [(p[1] / radius * 0.5 + 0.5, p[2] / radius * 0.5 + 0.5) for p in positions]
    return positions, normals, uvs, indices


# The chassis's four paint materials (the glossy ones reflect the environment) and the
# rest, each "<name>@TestCar", with the picture each draws at first.
MATERIALS = [
    ("NOX_mat", [0.8, 0.8, 0.8, 1], "ChassisA_00"),
    ("NOX_glossy", [1, 1, 1, 1], "ChassisA_00"),
    ("NOX_glossy_satin", [0.9, 0.9, 0.9, 1], "ChassisA_00"),
    ("NOX_side", [1, 1, 1, 1], "SideA_00"),
    ("trim", [0.15, 0.15, 0.17, 1], None),
    ("lamp", [1, 1, 1, 1], "LIGHT_OFF"),
    ("glass", [0.9, 0.9, 1, 1], "ALPHA_OFF"),
    ("number", [1, 1, 1, 1], "numberA_00"),
    ("pilot", [0.9, 0.6, 0.2, 1], None),
    ("shape", [1, 0, 1, 1], None),
    ("tyre", [0.1, 0.1, 0.1, 1], None),
    ("blur", [0.2, 0.2, 0.2, 0.5], None),
]
GLOSSY = ["NOX_glossy", "NOX_glossy_satin"]
LOD_DISTANCES = [40.0, 1000.0]

# The damageable parts under the chassis (the chassis is part 0), by their boxes: the
# right-hand ones at -x, the left-hand ones at +x.
FRONT, REAR = 2.2, -2.2
PARTS = [
    ("fbumper", "trim", (-0.9, 0.3, FRONT), (0.9, 0.55, FRONT + 0.15)),
    ("rbumper", "trim", (-0.9, 0.3, REAR - 0.15), (0.9, 0.55, REAR)),
    ("frLight", "lamp", (-0.8, 0.65, FRONT), (-0.45, 0.85, FRONT + 0.03)),
    ("flLight", "lamp", (0.45, 0.65, FRONT), (0.8, 0.85, FRONT + 0.03)),
    ("frGlass", "glass", (-0.8, 0.65, FRONT + 0.03), (-0.45, 0.85, FRONT + 0.05)),
    ("frGlassBrk", "glass", (-0.8, 0.65, FRONT + 0.03), (-0.45, 0.85, FRONT + 0.05)),
    ("flGlass", "glass", (0.45, 0.65, FRONT + 0.03), (0.8, 0.85, FRONT + 0.05)),
    ("flGlassBrk", "glass", (0.45, 0.65, FRONT + 0.03), (0.8, 0.85, FRONT + 0.05)),
    ("rrLight", "lamp", (-0.85, 0.7, REAR - 0.03), (-0.5, 0.9, REAR)),
    ("rrLight_01", "lamp", (-0.85, 0.6, REAR - 0.03), (-0.5, 0.7, REAR)),
    ("rrLightBrk", "glass", (-0.85, 0.6, REAR - 0.05), (-0.5, 0.9, REAR - 0.03)),
    ("rrLightLit", "lamp", (-0.45, 0.7, REAR - 0.03), (-0.3, 0.9, REAR)),
    ("rrLightStop", "lamp", (-0.45, 0.7, REAR - 0.03), (-0.3, 0.9, REAR)),
    ("rrLightRev", "lamp", (-0.25, 0.7, REAR - 0.03), (-0.15, 0.9, REAR)),
    ("rlLight", "lamp", (0.5, 0.7, REAR - 0.03), (0.85, 0.9, REAR)),
    ("rlLight_01", "lamp", (0.5, 0.6, REAR - 0.03), (0.85, 0.7, REAR)),
    ("rlLightBrk", "glass", (0.5, 0.6, REAR - 0.05), (0.85, 0.9, REAR - 0.03)),
    ("rlLightLit", "lamp", (0.3, 0.7, REAR - 0.03), (0.45, 0.9, REAR)),
    ("rlLightStop", "lamp", (0.3, 0.7, REAR - 0.03), (0.45, 0.9, REAR)),
    ("rlLightRev", "lamp", (0.15, 0.7, REAR - 0.03), (0.25, 0.9, REAR)),
    ("rStop", "lamp", (-0.2, 1.5, -1.25), (0.2, 1.55, -1.21)),
    ("fWindscreen", "glass", (-0.75, 1.15, 0.9), (0.75, 1.5, 0.92)),
    ("rWindScreen", "glass", (-0.75, 1.15, -1.22), (0.75, 1.45, -1.2)),
    ("rWindow", "glass", (-0.82, 1.15, -1.1), (-0.8, 1.5, 0.8)),
    ("lWindow", "glass", (0.8, 1.15, -1.1), (0.82, 1.5, 0.8)),
]
# The other parts the car graphics find: the driver, the number plate, the window top.
EXTRAS = [
    ("pilot", "pilot", (-0.55, 1.1, -0.4), (-0.15, 1.45, 0.0)),
    ("Number", "number", (-0.25, 0.58, REAR - 0.17), (0.25, 0.75, REAR - 0.16)),
    ("Windowtop", "trim", (-0.75, 1.5, 0.85), (0.75, 1.6, 0.93)),
]
# Places only: where the exhausts and the engine's smoke come out.
DUMMIES = [("DUMMY_EXHAUST0", (-0.5, 0.35, REAR - 0.1)), ("DUMMY_EXHAUST2", (0.5, 0.35, REAR - 0.1)),
           ("engineSmoke", (0.0, 1.1, 1.6))]

PICTURE_SIDE = 8
PAINT = {"A": (50, 115, 215), "B": (215, 60, 40)}
SIDE = {"A": (240, 240, 240), "B": (30, 30, 30)}


def solid_png(colour, alpha=255):
    return rgba_png(PICTURE_SIDE, PICTURE_SIDE, lambda x, y: colour + (alpha,))


def number_png(paint, n):
    """A plate: the paintwork's colour with n + 1 light columns of the eight, so that each
    number looks different."""
    base = PAINT[paint]
    return rgba_png(PICTURE_SIDE, PICTURE_SIDE, lambda x, y: (255, 255, 255, 255) if x <= n and y % 2 == 0 else base + (255,))


def pictures():
    """Every picture of the car: (file name, PNG bytes). A picture is named as the car
    graphics find its texture: "<name>@TestCar"."""
    out = [(GLOW_PICTURE, glow_png())]
    for paint in ("A", "B"):
        out.append(("Chassis%s_00@%s" % (paint, CAR), solid_png(PAINT[paint])))
        out.append(("Side%s_00@%s" % (paint, CAR), solid_png(SIDE[paint])))
        for n in range(10):
            out.append(("number%s_0%d@%s" % (paint, n, CAR), number_png(paint, n)))
    out += [("LIGHT_ON@" + CAR, solid_png((255, 250, 200))), ("LIGHT_OFF@" + CAR, solid_png((120, 110, 90))),
            ("ALPHA_ON@" + CAR, solid_png((200, 200, 220), 60)), ("ALPHA_OFF@" + CAR, solid_png((60, 70, 90)))]
    return out


DAMAGE_XML = """<?xml version="1.0" encoding="us-ascii"?>
<Damage>
  <fMaxImpulse value="1000"/>
  <fMaxDamage value="40"/>
  <fBrokenLimit value="10"/>
  <fDisplaceLimit value="20"/>
  <fBumperMass value="2"/>
  <fBumperStiffness value="30"/>
  <fBumperFriction value="1"/>
  <fBumperMaxElongY value="0.5"/>
</Damage>
"""


def scene():
    buf = Buffer()
    meshes = []
    materials = []
    material_index = {}
    textures = []
    texture_index = {}

    def texture(name):
        if name not in texture_index:
            textures.append(name)
            texture_index[name] = len(textures) - 1
        return texture_index[name]

    for name, colour, picture in MATERIALS:
        m = {"name": name + "@" + CAR, "pbrMetallicRoughness": {"baseColorFactor": colour}}
        if picture:
            m["pbrMetallicRoughness"]["baseColorTexture"] = {"index": texture(picture + "@" + CAR)}
        if colour[3] < 1:
            m["alphaMode"] = "BLEND"
        materials.append(m)
        material_index[name] = len(materials) - 1

    def mesh(name, primitives):
        """primitives: (geometry, material name) pairs."""
        prims = []
        for (positions, normals, uvs, indices), material in primitives:
            attributes = {"POSITION": buf.floats(positions, "VEC3"), "NORMAL": buf.floats(normals, "VEC3"),
                          "TEXCOORD_0": buf.floats(uvs, "VEC2")}
            prims.append({"attributes": attributes, "indices": buf.indices(indices),
                          "material": material_index[material], "mode": 4})
        meshes.append({"name": name, "primitives": prims})
        return len(meshes) - 1

    nodes = []

    def node(name, **fields):
        nodes.append(dict(name=name + "@" + CAR, **fields))
        return len(nodes) - 1

    def part(name, material, lo, hi):
        return node(name, mesh=mesh(name, [(box(lo, hi), material)]))

    # The chassis: body, cabin, skirt and side panels near; body and cabin in one far.
    skirt = ((-0.91, 0.3, -2.1), (0.91, 0.45, 2.1))
    sides = merged(box((-0.92, 0.5, -1.8), (-0.9, 0.95, 1.8)), box((0.9, 0.5, -1.8), (0.92, 0.95, 1.8)))
    near = node("chassis_near", mesh=mesh("chassis_near", [(box(*CHASSIS), "NOX_glossy"), (box(*CABIN), "NOX_glossy_satin"),
                                                            (box(*skirt), "NOX_mat"), (sides, "NOX_side")]))
    # The far level stands for the whole car: the car graphics hide the parts and the wheels
    # of every car past the nearest few, however near it is, so it carries its own four
    # wheels and both bumpers (without them such a car floats over the road, bare).
    wheels = merged(*(moved(wheel(), (x, WHEEL_Y, z)) for x in (WHEEL_X, -WHEEL_X) for z in (WHEEL_Z, -WHEEL_Z)))
    bumpers = merged(*(box(lo, hi) for name, _, lo, hi in PARTS if name in ("fbumper", "rbumper")))
    far = node("chassis_far", mesh=mesh("chassis_far", [(merged(box(*CHASSIS), box(*CABIN)), "NOX_glossy"),
                                                         (box(*skirt), "NOX_mat"), (bumpers, "trim"),
                                                         (wheels, "tyre")]))
    children = [near, far]
    children += [part(name, material, lo, hi) for name, material, lo, hi in PARTS + EXTRAS]
    children.append(part("collisionshape", "shape", *COLLISION_SHAPE))
    children += [node(name, translation=list(at)) for name, at in DUMMIES]
    m_wheel = mesh("wheel", [(wheel(), "tyre")])
    m_blur = mesh("wheel_blur", [(wheel(WHEEL_RADIUS * 0.98), "blur")])
    m_rim = mesh("rim_blur", [(wheel(WHEEL_RADIUS * 0.6), "blur")])
    for axle, z in (("F", WHEEL_Z), ("R", -WHEEL_Z)):
        rim = node(axle + "RimBlur", mesh=m_rim)
        blur = node(axle + "WheelBlur", mesh=m_blur, children=[rim])
        children.append(node(axle + "Wheel", mesh=m_wheel, translation=[WHEEL_X, WHEEL_Y, z], children=[blur]))
    # The pictures no material draws at first, kept by name: the other paintwork, the
    # other numbers, the lit lamps, the broken windows, the glows' halo.
    drawn = set(textures)
    kept = [name for name, _ in pictures() if name not in drawn]
    chassis = node("chassis", children=children, extras={
        "lod": LOD_DISTANCES, "material": {m + "@" + CAR: "sphere-environment" for m in GLOSSY}, "textures": kept})
    document = {
        "asset": {"version": "2.0", "generator": "test_car.py"},
        "scene": 0,
        "scenes": [{"name": CAR, "nodes": [chassis]}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "textures": [{"source": i} for i in range(len(textures))],
        "images": [{"uri": name} for name in textures],
        "buffers": [{"uri": CAR + "_data.bin", "byteLength": len(buf.data)}],
        "bufferViews": buf.views,
        "accessors": buf.accessors,
    }
    return document, bytes(buf.data)


def shadow_scene():
    """The shadow: a strip under the car along its length, six cross-sections of two
    positions, ten triangles whose thirty vertices stay as stored; its vertex colours' alpha
    fades towards the ends."""
    buf = Buffer()
    sections = [(-2.4, 0.25), (-1.4, 0.6), (-0.5, 0.7), (0.5, 0.7), (1.4, 0.6), (2.4, 0.25)]
    points = []
    for z, alpha in sections:
        points += [((-1.0, 0.02, z), alpha), ((1.0, 0.02, z), alpha)]
    positions, colours = [], []
    for k in range(10):
        a, b, c = (k, k + 1, k + 2) if k % 2 == 0 else (k + 1, k, k + 2)
        for i in (a, c, b):  # counter-clockwise seen from above
            positions.append(points[i][0])
            colours.append((0.0, 0.0, 0.0, points[i][1]))
    normals = [(0.0, 1.0, 0.0)] * len(positions)
    attributes = {"POSITION": buf.floats(positions, "VEC3"), "NORMAL": buf.floats(normals, "VEC3"),
                  "COLOR_0": buf.floats(colours, "VEC4")}
    document = {
        "asset": {"version": "2.0", "generator": "test_car.py"},
        "scene": 0,
        "scenes": [{"name": "Shadow", "nodes": [0]}],
        "nodes": [{"name": "chassis@Shadow", "mesh": 0, "extras": {"unjoined": True}}],
        "meshes": [{"name": "shadow", "primitives": [{"attributes": attributes, "material": 0, "mode": 4}]}],
        "materials": [{"name": "shadow@" + CAR, "alphaMode": "BLEND", "doubleSided": True,
                       "pbrMetallicRoughness": {"baseColorFactor": [0, 0, 0, 0.99]},
                       "extensions": {"KHR_materials_unlit": {}}}],
        "extensionsUsed": ["KHR_materials_unlit"],
        "buffers": [{"uri": "Shadow_data.bin", "byteLength": len(buf.data)}],
        "bufferViews": buf.views,
        "accessors": buf.accessors,
    }
    return document, bytes(buf.data)


WAVE_PICTURE = "W_Water@Wave"
WAVE_PICTURE_SIDE = 16
WAVE_X = 0.95    # the sheets' inner edges, just outside the wheels
# The sheets stand one unit behind their nodes, which the car graphics scale by 0.5 at rest
# and by 0.8 to 1.1 at speed: the spray rises just behind the rear bumper (z = -2.2), behind
# the rear wheels, where the chase camera sees it beside the car's back.
WAVE_Z = -1.6


def wave_png():
    """Foam: white, thinning out upwards, in streaks that the texture's scroll runs across
    the sheet."""
    side = WAVE_PICTURE_SIDE

    def texel(x, y):
        streak = 0.75 + 0.25 * math.cos(2.0 * math.pi * x / side * 2.0)
        fade = (y + 0.5) / side
        return (235, 245, 255, int(round(200.0 * streak * fade)))
    return rgba_png(side, side, texel)


def wave_scene():
    """The dummy with the two wave sheets below it: each sheet stands upright one unit
    behind its node, facing the car's back, where a chase camera sees the water the wheels
    throw up whole (a sheet along the car would show it only its edge); it fans out from
    under the wheel's inner half (its +x away from the car): one and a half units wide on
    the ground, two and a half at its top, a unit high. The car graphics scale its node by
    the spray's size: the height with the spray, the width a little (0.25 to 0.8), and the
    distance back with it."""
    buf = Buffer()

    def sheet(out):
        positions = [(-0.5 * out, 0.0, -1.0), (out, 0.0, -1.0), (2.0 * out, 1.0, -1.0), (-0.5 * out, 1.0, -1.0)]
        normals = [(0.0, 0.0, -1.0)] * 4
        uvs = [(0.0, 1.0), (1.0, 1.0), (1.0, 0.0), (0.0, 0.0)]
        attributes = {"POSITION": buf.floats(positions, "VEC3"), "NORMAL": buf.floats(normals, "VEC3"),
                      "TEXCOORD_0": buf.floats(uvs, "VEC2")}
        return {"attributes": attributes, "indices": buf.indices([0, 1, 2, 0, 2, 3]), "material": 0, "mode": 4}
    speck = box((-0.01, 0.0, -0.01), (0.01, 0.02, 0.01))
    speck_attributes = {"POSITION": buf.floats(speck[0], "VEC3"), "NORMAL": buf.floats(speck[1], "VEC3"),
                        "TEXCOORD_0": buf.floats(speck[2], "VEC2")}
    meshes = [{"name": "wave_left", "primitives": [sheet(1.0)]},
              {"name": "wave_right", "primitives": [sheet(-1.0)]},
              {"name": "wave_dummy", "primitives": [{"attributes": speck_attributes, "indices": buf.indices(speck[3]),
                                                     "material": 1, "mode": 4}]}]
    nodes = [{"name": "dummy_Wave@Wave", "mesh": 2, "children": [1, 2]},
             # Drawn with the car by its pass, which blends: a race draws no alpha pass of
             # its cars outside replays.
             {"name": "W_Wave_L@Wave", "mesh": 0, "translation": [WAVE_X, 0.0, WAVE_Z],
              "extras": {"drawnInPlace": True}},
             {"name": "W_Wave_R@Wave", "mesh": 1, "translation": [-WAVE_X, 0.0, WAVE_Z],
              "extras": {"drawnInPlace": True}}]
    document = {
        "asset": {"version": "2.0", "generator": "test_car.py"},
        "scene": 0,
        "scenes": [{"name": "Wave", "nodes": [0]}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": [{"name": "water@Wave", "alphaMode": "BLEND", "doubleSided": True,
                       "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0}},
                       "extensions": {"KHR_materials_unlit": {}}},
                      # Opaque: the archive's first list holds the dummy, and the game finds
                      # the waves below it.
                      {"name": "dummy@Wave", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 0.5, 1]}}],
        "extensionsUsed": ["KHR_materials_unlit"],
        "textures": [{"source": 0}],
        "images": [{"uri": WAVE_PICTURE}],
        "buffers": [{"uri": "Wave_data.bin", "byteLength": len(buf.data)}],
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


def menu_shadow_scene():
    """The menu car's shadow: the race car's, with the race car's collision shape beside it
    (hidden by the preview)."""
    document, data = shadow_scene()
    buf = Buffer()
    buf.data = bytearray(data)
    buf.views = document["bufferViews"]
    buf.accessors = document["accessors"]
    positions, normals, _, indices = box(*COLLISION_SHAPE)
    attributes = {"POSITION": buf.floats(positions, "VEC3"), "NORMAL": buf.floats(normals, "VEC3")}
    # Opaque, so that it is listed among the cars' models the preview looks it up in.
    document["materials"].append({"name": "shape@TestCar", "pbrMetallicRoughness": {"baseColorFactor": [0.5, 0.5, 0.5, 1]}})
    document["meshes"].append({"name": "collisionshape", "primitives": [
        {"attributes": attributes, "indices": buf.indices(indices), "material": len(document["materials"]) - 1,
         "mode": 4}]})
    document["nodes"].append({"name": "collisionshape@TestCar", "mesh": len(document["meshes"]) - 1})
    document["scenes"][0]["nodes"].append(len(document["nodes"]) - 1)
    document["buffers"][0]["byteLength"] = len(buf.data)
    return document, bytes(buf.data)


def main():
    global CAR
    args = sys.argv[1:]
    menu = args[:1] == ["--menu"]
    if menu:
        args = args[1:]
    if len(args) != 1:
        sys.stderr.write("usage: test_car.py [--menu] OUTDIR\n")
        return 2
    out = args[0]
    os.makedirs(out, exist_ok=True)
    if menu:
        CAR = "TestCarMenu"
        for name, (document, data) in ((CAR, scene()), ("Shadow", menu_shadow_scene())):
            with open(os.path.join(out, name + "_data.bin"), "wb") as f:
                f.write(data)
            with open(os.path.join(out, name + ".gltf"), "w", encoding="utf-8") as f:
                json.dump(document, f, indent=1, sort_keys=True)
                f.write("\n")
        for name, picture in pictures():
            with open(os.path.join(out, name), "wb") as f:
                f.write(picture)
        return 0
    for name, (document, data) in ((CAR, scene()), ("Shadow", shadow_scene()), ("Wave", wave_scene())):
        with open(os.path.join(out, name + "_data.bin"), "wb") as f:
            f.write(data)
        with open(os.path.join(out, name + ".gltf"), "w", encoding="utf-8") as f:
            json.dump(document, f, indent=1, sort_keys=True)
            f.write("\n")
    for name, picture in pictures() + [(WAVE_PICTURE, wave_png())]:
        with open(os.path.join(out, name), "wb") as f:
            f.write(picture)
    with open(os.path.join(out, CAR + "Dmg.xml"), "w", encoding="ascii", newline="\n") as f:
        f.write(DAMAGE_XML)
    with open(os.path.join(out, CAR + ".glw"), "w", encoding="ascii", newline="") as f:
        f.write(glow_file())
    return 0


if __name__ == "__main__":
    sys.exit(main())
