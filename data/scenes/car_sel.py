#!/usr/bin/env python3
"""Writes the showroom the menus' car preview turns its car in (docs/formats/menu-backgrounds.md):

    car_sel.py OUTDIR

writes, the same bytes on every run:
  OUTDIR/CarSel.gltf (and its buffer CarSel_data.bin): the static world, built by the world
      builder into Tracks/CarSel/CarSel.bin of the disc:
      - "floor": a square of FLOOR_SIZE metres at y = 0 round the turntable's centre, checked
        in the two colours of its picture "floor" (unlit, so they show as they are), a little
        translucent so that the car's reflection under it shows;
      - "Sky": a box round everything under the picture "sky", which the preview hides
        and whose picture it takes as the menu car's environment map;
      - "car_spec": a pale sheet over the turntable, which the preview hides too;
      - "SunLight@CarSel" and "SunLightD@CarSel": the showroom's and the cars' suns,
        directional lights of the settings' sun colours shining away from their
        directions (as a track's are), which the car-selection world takes;
  its pictures "floor" and "sky";
  OUTDIR/CarSel.xge: the scene settings (docs/formats/scene-settings.md): an ambient
      colour and a sun for the cars, no fog.

Units are metres, +Y up. The preview's cameras stand 15.617 m from the centre along -x,
3 m up, looking down by about 9 degrees with a vertical view of about 25 degrees: the
floor ends short of the horizon, so once "Sky" is hidden nothing of the world is drawn
above the floor's far edge and the menu picture under the preview shows there.
"""
import json
import math
import os
import sys

sys.dont_write_bytecode = True
from sample_scene import Buffer, cube, ground, rgba_png  # noqa: E402

FLOOR_SIZE = 60.0
FLOOR_CELLS = 12
# A little translucent: the car's reflection, drawn upside down under it, shows through.
FLOOR_COLOURS = ((70, 74, 82, 200), (112, 118, 128, 200))
SKY_SIZE = 400.0
SKY_COLOUR = (150, 185, 230, 255)


# The suns of the scene settings below: (name, colour, direction towards the sun).
SUNS = (("SunLight@CarSel", (255, 250, 240), (-0.5, 0.8, 0.3)),
        ("SunLightD@CarSel", (255, 248, 230), (-0.6, 0.7, 0.4)))


def rotation_onto_minus_z(d):
    """The quaternion (x, y, z, w) turning a light's -Z, the way it shines, onto d."""
    n = math.sqrt(sum(c * c for c in d))
    d = tuple(c / n for c in d)
    # -Z x d and 1 + (-Z . d); d is never +Z here.
    axis, w = (d[1], -d[0], 0.0), 1.0 - d[2]
    n = math.sqrt(sum(c * c for c in axis) + w * w)
    return [round(c / n, 7) + 0.0 for c in axis + (w,)]


def floor_png():
    size, checks = 64, 8

    def texel(x, y):
        return FLOOR_COLOURS[((x * checks // size) + (y * checks // size)) % 2]
    return rgba_png(size, size, texel)


def sky_png():
    size = 32

    def texel(x, y):
        # Lighter towards the top, as the car's paint would mirror a sky.
        k = y / (size - 1)
        return tuple(int(c * (1.0 - 0.3 * k)) for c in SKY_COLOUR[:3]) + (255,)
    return rgba_png(size, size, texel)


def scene():
    buf = Buffer()
    meshes = []

    def mesh(name, geometry, material):
        positions, normals, uvs, indices = geometry
        attributes = {"POSITION": buf.floats(positions, "VEC3"), "NORMAL": buf.floats(normals, "VEC3"),
                      "TEXCOORD_0": buf.floats(uvs, "VEC2")}
        meshes.append({"name": name, "primitives": [
            {"attributes": attributes, "indices": buf.indices(indices), "material": material, "mode": 4}]})
        return len(meshes) - 1

    unlit = {"KHR_materials_unlit": {}}
    materials = [
        {"name": "floor", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 0}},
         "alphaMode": "BLEND", "extensions": unlit},
        {"name": "sky", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1], "baseColorTexture": {"index": 1}},
         "extensions": unlit, "doubleSided": True},
        {"name": "car_spec", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 0.3]}, "alphaMode": "BLEND",
         "extensions": unlit},
    ]
    m_floor = mesh("floor", ground(FLOOR_SIZE, FLOOR_CELLS), 0)
    m_sky = mesh("Sky", cube(), 1)
    m_spec = mesh("car_spec", ground(6.0, 1), 2)
    nodes = [
        {"name": "floor", "mesh": m_floor},
        {"name": "Sky", "mesh": m_sky, "scale": [SKY_SIZE, SKY_SIZE, SKY_SIZE]},
        {"name": "car_spec", "mesh": m_spec, "translation": [0.0, 4.0, 0.0]},
    ]
    lights = []
    for name, colour, towards in SUNS:
        shine = tuple(-c for c in towards)
        nodes.append({"name": name, "rotation": rotation_onto_minus_z(shine),
                      "extensions": {"KHR_lights_punctual": {"light": len(lights)}}})
        lights.append({"name": name, "type": "directional", "color": [round(c / 255.0, 7) for c in colour],
                       "intensity": 1})
    document = {
        "asset": {"version": "2.0", "generator": "car_sel.py"},
        "extensionsUsed": ["KHR_lights_punctual", "KHR_materials_unlit"],
        "extensions": {"KHR_lights_punctual": {"lights": lights}},
        "scene": 0,
        "scenes": [{"name": "CarSel", "nodes": list(range(len(nodes)))}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "textures": [{"source": 0, "sampler": 0}, {"source": 1, "sampler": 0}],
        "samplers": [{"magFilter": 9728, "minFilter": 9728, "wrapS": 10497, "wrapT": 10497}],
        "images": [{"uri": "floor"}, {"uri": "sky"}],
        "buffers": [{"uri": "CarSel_data.bin", "byteLength": len(buf.data)}],
        "bufferViews": buf.views,
        "accessors": buf.accessors,
    }
    return document, bytes(buf.data)


SETTINGS = """<?xml version="1.0" encoding="UTF-8"?>
<Scene>
 <Plugins>
  <PLX2Plugin>
   <SceneParams>
    <Scene_Name>CarSel</Scene_Name>
    <Climate_Type>Sun</Climate_Type>
   </SceneParams>
   <EnvParams>
    <Camera>
     <Near_Plane>0.5</Near_Plane>
     <Far_Plane>500</Far_Plane>
    </Camera>
    <Fog_Settings>
     <Fog_Enable>false</Fog_Enable>
    </Fog_Settings>
    <Static_Obj_Settings>
     <Static_Sun_Color>255 250 240 255</Static_Sun_Color>
     <Static_Sun_Direction>-0.5 0.8 0.3</Static_Sun_Direction>
     <Static_Ambient_Color>110 110 120 255</Static_Ambient_Color>
    </Static_Obj_Settings>
    <Dynamic_Obj_Settings>
     <Dynamic_Sun_Color>255 248 230 255</Dynamic_Sun_Color>
     <Dynamic_Sun_Direction>-0.6 0.7 0.4</Dynamic_Sun_Direction>
     <Dynamic_Ambient_Color>96 96 110 255</Dynamic_Ambient_Color>
    </Dynamic_Obj_Settings>
   </EnvParams>
  </PLX2Plugin>
 </Plugins>
</Scene>
"""


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: car_sel.py OUTDIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    document, data = scene()
    with open(os.path.join(out, "CarSel_data.bin"), "wb") as f:
        f.write(data)
    with open(os.path.join(out, "CarSel.gltf"), "w", encoding="utf-8") as f:
        json.dump(document, f, indent=1, sort_keys=True)
        f.write("\n")
    for name, picture in (("floor", floor_png()), ("sky", sky_png())):
        with open(os.path.join(out, name), "wb") as f:
            f.write(picture)
    with open(os.path.join(out, "CarSel.xge"), "w", encoding="ascii", newline="\n") as f:
        f.write(SETTINGS)
    return 0


if __name__ == "__main__":
    sys.exit(main())
