#!/usr/bin/env python3
"""Writes the sample disc's first world as a glTF 2.0 scene: a ground grid under a
checker texture, three boxes, a vehicle-shaped block with its wheels, a sun and a lamp.

    sample_scene.py OUTDIR

writes OUTDIR/sample_scene.gltf, its buffer sample_scene_data.bin and checker.png.
Everything is computed here (no model comes from elsewhere) and the output is the same
bytes on every run, so the world built from it is too.

Units are metres, +Y is up (glTF's own convention). The world builder's tests read the
world built from it (tests/WorldBuild).
"""
import json
import os
import struct
import sys
import zlib

# ---- The checker texture: 64 x 64 texels, 8 x 8 checks of two greys --------------------

CHECKER_SIZE = 64
CHECKS = 8


def rgba_png(width, height, texel):
    """A PNG of 8-bit RGBA texels, texel(x, y) giving each (rows top first)."""
    rows = []
    for y in range(height):
        row = bytearray([0])  # filter: none
        for x in range(width):
            row += bytes(texel(x, y))
        rows.append(bytes(row))
    raw = b"".join(rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
            chunk(b"IEND", b""))


def checker_png():
    def texel(x, y):
        light = ((x * CHECKS // CHECKER_SIZE) + (y * CHECKS // CHECKER_SIZE)) % 2 == 0
        return (200, 200, 190, 255) if light else (90, 100, 110, 255)
    return rgba_png(CHECKER_SIZE, CHECKER_SIZE, texel)


# ---- Geometry ------------------------------------------------------------------------


class Buffer:
    """One binary buffer with a view and an accessor per array."""

    def __init__(self):
        self.data = bytearray()
        self.views = []
        self.accessors = []

    def _view(self, blob, target):
        while len(self.data) % 4:
            self.data.append(0)
        self.views.append({"buffer": 0, "byteOffset": len(self.data), "byteLength": len(blob), "target": target})
        self.data += blob
        return len(self.views) - 1

    def floats(self, rows, kind):
        blob = b"".join(struct.pack("<%df" % len(r), *r) for r in rows)
        accessor = {"bufferView": self._view(blob, 34962), "componentType": 5126, "count": len(rows), "type": kind}
        if kind == "VEC3":
            accessor["min"] = [min(r[i] for r in rows) for i in range(3)]
            accessor["max"] = [max(r[i] for r in rows) for i in range(3)]
        self.accessors.append(accessor)
        return len(self.accessors) - 1

    def indices(self, values):
        blob = struct.pack("<%dH" % len(values), *values)
        self.accessors.append({"bufferView": self._view(blob, 34963), "componentType": 5123,
                               "count": len(values), "type": "SCALAR"})
        return len(self.accessors) - 1


def cube():
    """A unit cube centred on the origin: 24 vertices (a normal and texture coordinates
    per face), 36 indices, counter-clockwise seen from outside."""
    faces = [((1, 0, 0), (0, 0, -1), (0, 1, 0)), ((-1, 0, 0), (0, 0, 1), (0, 1, 0)),
             ((0, 1, 0), (1, 0, 0), (0, 0, -1)), ((0, -1, 0), (1, 0, 0), (0, 0, 1)),
             ((0, 0, 1), (1, 0, 0), (0, 1, 0)), ((0, 0, -1), (-1, 0, 0), (0, 1, 0))]
    positions, normals, uvs, indices = [], [], [], []
    for n, u, v in faces:
        base = len(positions)
        for su, sv in ((-1, -1), (1, -1), (1, 1), (-1, 1)):
            positions.append(tuple(0.5 * (n[i] + su * u[i] + sv * v[i]) for i in range(3)))
            normals.append(n)
            uvs.append(((su + 1) * 0.5, (1 - sv) * 0.5))
        indices += [base, base + 1, base + 2, base, base + 2, base + 3]
    return positions, normals, uvs, indices


def ground(size, cells):
    """A square grid at y = 0, cells x cells quads, facing up, the texture once over it."""
    positions, normals, uvs, indices = [], [], [], []
    for j in range(cells + 1):
        for i in range(cells + 1):
            positions.append((size * (i / cells - 0.5), 0.0, size * (j / cells - 0.5)))
            normals.append((0.0, 1.0, 0.0))
            uvs.append((i / cells, j / cells))
    row = cells + 1
    for j in range(cells):
        for i in range(cells):
            a = j * row + i
            indices += [a, a + row, a + 1, a + 1, a + row, a + row + 1]
    return positions, normals, uvs, indices


def vehicle_body():
    """A body and a cabin on it, as one mesh: two boxes."""
    p, n, t, idx = [], [], [], []
    for centre, size in (((0.0, 0.75, 0.0), (4.0, 1.0, 2.0)), ((-0.3, 1.6, 0.0), (2.0, 0.7, 1.8))):
        cp, cn, ct, ci = cube()
        base = len(p)
        p += [tuple(centre[i] + size[i] * q[i] for i in range(3)) for q in cp]
        n += cn
        t += ct
        idx += [base + i for i in ci]
    return p, n, t, idx


def wheels():
    """Four flat blocks where the wheels go."""
    p, n, t, idx = [], [], [], []
    for x in (-1.3, 1.3):
        for z in (-1.05, 1.05):
            cp, cn, ct, ci = cube()
            base = len(p)
            p += [(x + 0.9 * q[0], 0.4 + 0.8 * q[1], z + 0.3 * q[2]) for q in cp]
            n += cn
            t += ct
            idx += [base + i for i in ci]
    return p, n, t, idx


def scene():
    buf = Buffer()
    meshes = []

    def mesh(name, geometry, material, with_uv=True):
        positions, normals, uvs, indices = geometry
        attributes = {"POSITION": buf.floats(positions, "VEC3"), "NORMAL": buf.floats(normals, "VEC3")}
        if with_uv:
            attributes["TEXCOORD_0"] = buf.floats(uvs, "VEC2")
        meshes.append({"name": name, "primitives": [
            {"attributes": attributes, "indices": buf.indices(indices), "material": material, "mode": 4}]})
        return len(meshes) - 1

    unlit = {"KHR_materials_unlit": {}}
    materials = [
        {"name": "ground", "pbrMetallicRoughness": {"baseColorFactor": [1, 1, 1, 1],
                                                    "baseColorTexture": {"index": 0}}},
        {"name": "red", "pbrMetallicRoughness": {"baseColorFactor": [0.9, 0.1, 0.1, 1]}, "extensions": unlit},
        {"name": "blue", "pbrMetallicRoughness": {"baseColorFactor": [0.1, 0.2, 0.9, 1]}, "extensions": unlit},
        {"name": "yellow", "pbrMetallicRoughness": {"baseColorFactor": [0.95, 0.85, 0.1, 1]}, "extensions": unlit},
        {"name": "body", "pbrMetallicRoughness": {"baseColorFactor": [1, 0.55, 0.2, 1],
                                                  "baseColorTexture": {"index": 0}}},
        {"name": "wheels", "pbrMetallicRoughness": {"baseColorFactor": [0.15, 0.15, 0.15, 1]}},
    ]
    m_ground = mesh("ground", ground(40.0, 8), 0)
    m_red = mesh("red_box", cube(), 1, with_uv=False)
    m_blue = mesh("blue_box", cube(), 2, with_uv=False)
    m_yellow = mesh("yellow_box", cube(), 3, with_uv=False)
    m_body = mesh("vehicle_body", vehicle_body(), 4)
    m_wheels = mesh("vehicle_wheels", wheels(), 5, with_uv=False)

    # The sun points down and across (its -Z), the lamp hangs over the vehicle.
    sun_rotation = [-0.3535534, 0.3535534, 0.1464466, 0.8535534]  # 45 degrees about -X then Y
    nodes = [
        {"name": "ground", "mesh": m_ground},
        # The nearer of the two overlapping boxes is listed first: only the depth test
        # keeps the farther one, drawn later, from covering it.
        {"name": "blue_box", "mesh": m_blue, "translation": [1.0, 1.0, 4.0], "scale": [2.0, 2.0, 2.0]},
        {"name": "yellow_box", "mesh": m_yellow, "translation": [2.5, 1.5, -2.0], "scale": [3.0, 3.0, 3.0]},
        {"name": "red_box", "mesh": m_red, "translation": [-6.0, 1.0, 1.0], "scale": [2.0, 2.0, 2.0]},
        {"name": "vehicle", "mesh": m_body, "translation": [6.0, 0.0, -7.0],
         "rotation": [0.0, 0.2588190, 0.0, 0.9659258], "children": [5]},
        {"name": "vehicle_wheels", "mesh": m_wheels},
        {"name": "sun", "rotation": sun_rotation, "extensions": {"KHR_lights_punctual": {"light": 0}}},
        {"name": "lamp", "translation": [6.0, 5.0, -7.0], "extensions": {"KHR_lights_punctual": {"light": 1}}},
    ]
    lights = [{"name": "sun", "type": "directional", "color": [1.0, 0.95, 0.85], "intensity": 0.6},
              {"name": "lamp", "type": "point", "color": [1.0, 0.8, 0.5], "intensity": 20.0, "range": 12.0}]

    document = {
        "asset": {"version": "2.0", "generator": "sample_scene.py"},
        "extensionsUsed": ["KHR_lights_punctual", "KHR_materials_unlit"],
        "extensions": {"KHR_lights_punctual": {"lights": lights}},
        "scene": 0,
        "scenes": [{"name": "sample", "nodes": [0, 1, 2, 3, 4, 6, 7]}],
        "nodes": nodes,
        "meshes": meshes,
        "materials": materials,
        "textures": [{"source": 0, "sampler": 0}],
        "samplers": [{"magFilter": 9728, "minFilter": 9728, "wrapS": 10497, "wrapT": 10497}],
        "images": [{"uri": "checker.png"}],
        "buffers": [{"uri": "sample_scene_data.bin", "byteLength": len(buf.data)}],
        "bufferViews": buf.views,
        "accessors": buf.accessors,
    }
    return document, bytes(buf.data)


def main():
    if len(sys.argv) != 2:
        sys.stderr.write("usage: sample_scene.py OUTDIR\n")
        return 2
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    document, data = scene()
    with open(os.path.join(out, "sample_scene_data.bin"), "wb") as f:
        f.write(data)
    with open(os.path.join(out, "checker.png"), "wb") as f:
        f.write(checker_png())
    with open(os.path.join(out, "sample_scene.gltf"), "w", encoding="utf-8") as f:
        json.dump(document, f, indent=1, sort_keys=True)
        f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
