#include "tools/trackgen/TrackScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "tools/trackgen/TrackGlows.h"
#include "tools/trackgen/TrackPictures.h"

namespace TrackGen {

const char* const kSkyModel = "Sky";
const char* const kSkyEnvModel = "SkyEnv";
const char* const kDynSpecModel = "DynSpec";

namespace {

using NOX::GVector3;

// Primitives of at most this many stretches of road: a mesh keeps 4096 triangles.
constexpr int kStretchesPerPrimitive = 1024;

struct SPrimitive {
    std::vector<float> positions;
    std::vector<uint32_t> indices;
    int material = 0;
    void Vertex(const GVector3& p) { positions.insert(positions.end(), {p.x, p.y, p.z}); }
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) { indices.insert(indices.end(), {a, b, c, a, c, d}); }
};

std::string Number(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
    return text;
}

// The buffer, its views and accessors, in the order primitives are added.
class CBuffer {
public:
    // "attributes" and "indices" of a primitive, as JSON members.
    std::string Add(const SPrimitive& p) {
        float lo[3] = {p.positions[0], p.positions[1], p.positions[2]}, hi[3] = {lo[0], lo[1], lo[2]};
        for (size_t k = 0; k < p.positions.size(); ++k) {
            lo[k % 3] = p.positions[k] < lo[k % 3] ? p.positions[k] : lo[k % 3];
            hi[k % 3] = p.positions[k] > hi[k % 3] ? p.positions[k] : hi[k % 3];
        }
        const int positions = View(p.positions.data(), p.positions.size() * 4, 34962);
        accessors += std::string(accessors.empty() ? "" : ",\n    ") + "{\"bufferView\": " +
                       std::to_string(positions) + ", \"componentType\": 5126, \"count\": " +
                       std::to_string(p.positions.size() / 3) + ", \"type\": \"VEC3\", \"min\": [" + Number(lo[0]) +
                       ", " + Number(lo[1]) + ", " + Number(lo[2]) + "], \"max\": [" + Number(hi[0]) + ", " +
                       Number(hi[1]) + ", " + Number(hi[2]) + "]}";
        const int indices = View(p.indices.data(), p.indices.size() * 4, 34963);
        accessors += ",\n    {\"bufferView\": " + std::to_string(indices) +
                       ", \"componentType\": 5125, \"count\": " + std::to_string(p.indices.size()) +
                       ", \"type\": \"SCALAR\"}";
        m_iAccessors += 2;
        return "{\"attributes\": {\"POSITION\": " + std::to_string(m_iAccessors - 2) +
               "}, \"indices\": " + std::to_string(m_iAccessors - 1) + ", \"material\": " +
               std::to_string(p.material) + ", \"mode\": 4}";
    }
    std::vector<uint8_t> data;
    std::string views, accessors;

private:
    int View(const void* bytes, size_t size, int target) {
        const size_t offset = data.size();
        // Floats and 32-bit indices: little-endian, as the host and the format agree.
        data.resize(offset + size);
        std::memcpy(data.data() + offset, bytes, size);
        views += std::string(views.empty() ? "" : ",\n    ") + "{\"buffer\": 0, \"byteOffset\": " +
                   std::to_string(offset) + ", \"byteLength\": " + std::to_string(size) +
                   ", \"target\": " + std::to_string(target) + "}";
        return m_iViews++;
    }
    int m_iViews = 0;
    int m_iAccessors = 0;
};

// The twelve triangles of a box of eight corners, corner k having bit 0 for the second
// lateral, bit 1 for the top and bit 2 for the second distance.
const std::vector<uint32_t> kBoxTriangles = {0, 1, 3, 0, 3, 2, 4, 6, 7, 4, 7, 5, 0, 4, 5, 0, 5, 1,
                                             2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};

// A box over a straight piece of the lap: distances d0..d1, laterals l0..l1, heights y0..y1.
void AddBox(SPrimitive& p, const TrackLayout& layout, double d0, double d1, double l0, double l1, float y0, float y1) {
    const uint32_t first = static_cast<uint32_t>(p.positions.size() / 3);
    for (int k = 0; k < 8; ++k) {
        const GVector3 at = layout.Place(k & 4 ? d1 : d0, k & 1 ? l1 : l0);
        p.Vertex(at + GVector3(0.0f, k & 2 ? y1 : y0, 0.0f));
    }
    for (uint32_t i : kBoxTriangles) p.indices.push_back(first + i);
}

// Bands of a unit sphere round the origin from latitude lo to hi (radians, -pi/2 to
// pi/2), of rings x 16 quads.
void AddSphereBand(SPrimitive& p, double lo, double hi, int rings) {
    constexpr int kSegments = 16;
    const uint32_t first = static_cast<uint32_t>(p.positions.size() / 3);
    for (int r = 0; r <= rings; ++r) {
        const double lat = lo + (hi - lo) * r / rings;
        for (int s = 0; s <= kSegments; ++s) {
            const double lon = 2.0 * M_PI * s / kSegments;
            p.Vertex(GVector3(static_cast<float>(std::cos(lat) * std::cos(lon)), static_cast<float>(std::sin(lat)),
                              static_cast<float>(std::cos(lat) * std::sin(lon))));
        }
    }
    for (int r = 0; r < rings; ++r) {
        for (int s = 0; s < kSegments; ++s) {
            const uint32_t a = first + static_cast<uint32_t>(r * (kSegments + 1) + s), b = a + kSegments + 1;
            p.Quad(a, a + 1, b + 1, b);
        }
    }
}

// The rotation (x, y, z, w) that turns -z onto the unit direction d: a glTF light shines
// down its node's -z.
std::string RotationOntoMinusZ(GVector3 d) {
    const GVector3 from(0.0f, 0.0f, -1.0f);
    GVector3 axis = from.Cross(d);
    float w = 1.0f + from.Dot(d);
    if (w < 1e-6f) {  // d is +z: half a turn about y
        axis = GVector3(0.0f, 1.0f, 0.0f);
        w = 0.0f;
    }
    const float n = std::sqrt(axis.Length2() + w * w);
    // + 0: no component is written as -0.
    return "[" + Number(axis.x / n + 0.0f) + ", " + Number(axis.y / n + 0.0f) + ", " + Number(axis.z / n + 0.0f) + ", " +
           Number(w / n + 0.0f) + "]";
}

std::string Material(const char* name, float r, float g, float b, float a = 1.0f) {
    // Unlit and seen from either side: the generator does not care which way its quads wind.
    return std::string("{\"name\": \"") + name + "\", \"pbrMetallicRoughness\": {\"baseColorFactor\": [" + Number(r) +
           ", " + Number(g) + ", " + Number(b) + ", " + Number(a) + "]}, \"doubleSided\": true, " +
           "\"extensions\": {\"KHR_materials_unlit\": {}}}";
}

}  // namespace

SSceneFiles BuildScene(const TrackLayout& layout, bool wet) {
    const STrackSource& source = layout.Source();
    enum { kRoad, kWall, kCone, kBox, kVerge, kGantry, kSky, kSkyEnv, kUpper, kLower };
    // Under rain the sky and the sky half the cars reflect take the rain's haze, so that the
    // far track fades into the sky's own grey (a neutral grey without a rain haze).
    float skyColour[3] = {0.55f, 0.7f, 0.95f}, upperColour[3] = {0.6f, 0.75f, 1.0f};
    if (wet) {
        const SceneSettings::SColor haze = source.rainScene.fogColor.value_or(SceneSettings::SColor{120, 124, 132, 255});
        const float grey[3] = {haze.red / 255.0f, haze.green / 255.0f, haze.blue / 255.0f};
        for (int c = 0; c < 3; ++c) skyColour[c] = upperColour[c] = grey[c];
    }
    // Under rain the road is a specular object whose alpha, the share of the water mirror
    // that the race world draws over it, marks it wet: the walls and the rest stay dry.
    // The gantry's alpha is its specular mask in the sun; under rain the same alpha would
    // be the mirror's share, and the mirror (the sky above turned upside down, black where
    // it has no row) covered the whole gantry: it stood black over the line. Under rain
    // its alpha is 0: it stays dry.
    const std::string materials =
        Material("Road", 0.35f, 0.35f, 0.38f, wet ? kWetRoadMirror : 1.0f) + ",\n    " + Material("Wall", 0.85f, 0.2f, 0.15f) + ",\n    " +
        Material("Cone", 1.0f, 0.5f, 0.0f) + ",\n    " + Material("Box", 0.6f, 0.45f, 0.25f) + ",\n    " +
        Material("Verge", 0.25f, 0.5f, 0.2f) + ",\n    " + Material("Gantry", 0.75f, 0.75f, 0.8f, wet ? 0.0f : 1.0f) + ",\n    " +
        // The sky; the highlight the specular sphere adds where the gantry's mask is; the
        // two halves the cars reflect: sky above, ground below.
        Material("Sky", skyColour[0], skyColour[1], skyColour[2]) + ",\n    " + Material("SkyEnv", 0.5f, 0.5f, 0.45f) + ",\n    " +
        Material("Upper", upperColour[0], upperColour[1], upperColour[2]) + ",\n    " + Material("Lower", 0.3f, 0.35f, 0.25f);
    CBuffer buffer;
    const int n = layout.SampleCount();
    const double half = 0.5 * source.width;
    auto at = [&](int i, double lateral) { return layout.Place(layout.SampleStep() * (i % n), lateral); };
    std::string verge, track, road;
    for (int first = 0; first < n; first += kStretchesPerPrimitive) {
        const int last = first + kStretchesPerPrimitive < n ? first + kStretchesPerPrimitive : n;
        SPrimitive grass;
        grass.material = kVerge;
        for (int i = first; i <= last; ++i) {
            grass.Vertex(at(i, half + kVergeWidth));
            grass.Vertex(at(i, half));
            grass.Vertex(at(i, -half));
            grass.Vertex(at(i, -half - kVergeWidth));
        }
        for (uint32_t k = 0; k < static_cast<uint32_t>(last - first); ++k) {
            grass.Quad(4 * k, 4 * k + 1, 4 * k + 5, 4 * k + 4);
            grass.Quad(4 * k + 2, 4 * k + 3, 4 * k + 7, 4 * k + 6);
        }
        verge += std::string(verge.empty() ? "" : ", ") + buffer.Add(grass);
    }
    // Two posts beyond the walls and a beam across, over the start line.
    SPrimitive gantry;
    gantry.material = kGantry;
    const double post = half + 0.5;
    for (double side : {-1.0, 1.0}) AddBox(gantry, layout, -0.2, 0.2, side * post - 0.2, side * post + 0.2, 0.0f, kGantryHeight + 0.6f);
    AddBox(gantry, layout, -0.3, 0.3, -post, post, kGantryHeight, kGantryHeight + 0.6f);
    const std::string gantryMesh = buffer.Add(gantry);
    for (int first = 0; first < n; first += kStretchesPerPrimitive) {
        const int last = first + kStretchesPerPrimitive < n ? first + kStretchesPerPrimitive : n;
        SPrimitive surface, walls;
        surface.material = kRoad;
        walls.material = kWall;
        const GVector3 up(0.0f, kWallHeight, 0.0f);
        for (int i = first; i <= last; ++i) {
            surface.Vertex(at(i, half));
            surface.Vertex(at(i, -half));
            walls.Vertex(at(i, half));
            walls.Vertex(at(i, half) + up);
            walls.Vertex(at(i, -half));
            walls.Vertex(at(i, -half) + up);
        }
        for (uint32_t k = 0; k < static_cast<uint32_t>(last - first); ++k) {
            surface.Quad(2 * k, 2 * k + 1, 2 * k + 3, 2 * k + 2);
            walls.Quad(4 * k, 4 * k + 4, 4 * k + 5, 4 * k + 1);
            walls.Quad(4 * k + 2, 4 * k + 3, 4 * k + 7, 4 * k + 6);
        }
        if (wet) {
            road += std::string(road.empty() ? "" : ", ") + buffer.Add(surface);
            track += std::string(track.empty() ? "" : ", ") + buffer.Add(walls);
        } else {
            track += std::string(track.empty() ? "" : ", ") + buffer.Add(surface) + ", " + buffer.Add(walls);
        }
    }
    // A square pyramid for the cones, a cube for the boxes; both stand on their origin.
    SPrimitive cone;
    cone.material = kCone;
    const float c = 0.5f * kConeBase;
    for (const GVector3& p : {GVector3(-c, 0, -c), GVector3(c, 0, -c), GVector3(c, 0, c), GVector3(-c, 0, c),
                              GVector3(0, kConeHeight, 0)}) {
        cone.Vertex(p);
    }
    cone.indices = {0, 4, 1, 1, 4, 2, 2, 4, 3, 3, 4, 0, 0, 1, 2, 0, 2, 3};
    SPrimitive box;
    box.material = kBox;
    const float b = 0.5f * kBoxSide;
    for (int k = 0; k < 8; ++k) box.Vertex(GVector3(k & 1 ? b : -b, k & 2 ? kBoxSide : 0.0f, k & 4 ? b : -b));
    box.indices = kBoxTriangles;
    SPrimitive sky, skyEnv, upper, lower;
    sky.material = kSky;
    skyEnv.material = kSkyEnv;
    upper.material = kUpper;
    lower.material = kLower;
    AddSphereBand(sky, -0.5 * M_PI, 0.5 * M_PI, 8);
    AddSphereBand(skyEnv, -0.5 * M_PI, 0.5 * M_PI, 8);
    AddSphereBand(upper, 0.0, 0.5 * M_PI, 4);
    AddSphereBand(lower, -0.5 * M_PI, 0.0, 4);
    // Meshes 0 to 7.
    const std::string meshes = "{\"name\": \"Track\", \"primitives\": [" + track + "]},\n    " +
                               "{\"name\": \"Cone\", \"primitives\": [" + buffer.Add(cone) + "]},\n    " +
                               "{\"name\": \"Box\", \"primitives\": [" + buffer.Add(box) + "]},\n    " +
                               "{\"name\": \"Verge\", \"primitives\": [" + verge + "]},\n    " +
                               "{\"name\": \"Gantry\", \"primitives\": [" + gantryMesh + "]},\n    " +
                               "{\"name\": \"Sky\", \"primitives\": [" + buffer.Add(sky) + "]},\n    " +
                               "{\"name\": \"SkyEnv\", \"primitives\": [" + buffer.Add(skyEnv) + "]},\n    " +
                               "{\"name\": \"DynSpec\", \"primitives\": [" + buffer.Add(upper) + ", " +
                               buffer.Add(lower) + "]}" +
                               // Under rain the road on its own, mesh 8 (its walls stay in mesh 0).
                               (wet ? ",\n    {\"name\": \"Road\", \"primitives\": [" + road + "]}" : std::string());

    // In the order the race world sorts by: the verges, the one specular object, the rest.
    std::string nodes = "{\"name\": \"Verge\", \"mesh\": 3},\n    "
                        "{\"name\": \"Gantry\", \"mesh\": 4, \"extras\": {\"material\": \"alpha-specular\"}},\n    ";
    if (wet) nodes += "{\"name\": \"Road\", \"mesh\": 8, \"extras\": {\"material\": \"alpha-specular\"}},\n    ";
    nodes += "{\"name\": \"Track\", \"mesh\": 0}";
    std::string list = wet ? "0, 1, 2, 3" : "0, 1, 2";
    int cones = 0, boxes = 0, index = wet ? 4 : 3;
    for (const SObject& o : source.objects) {
        char name[24];  // room for any int after the prefix
        const bool isCone = o.kind == SObject::eCone;
        std::snprintf(name, sizeof name, "%s%02d", isCone ? "MO_Cone" : "MO_Box", isCone ? cones++ : boxes++);
        const GVector3 p = layout.Place(o.distance, o.lateral);
        nodes += std::string(",\n    {\"name\": \"") + name + "\", \"mesh\": " + (isCone ? "1" : "2") +
                 ", \"translation\": [" + Number(p.x) + ", " + Number(p.y) + ", " + Number(p.z) + "]}";
        list += ", " + std::to_string(index++);
    }
    const char* special[3] = {kSkyModel, kSkyEnvModel, kDynSpecModel};
    for (int k = 0; k < 3; ++k) {
        nodes += std::string(",\n    {\"name\": \"") + special[k] + "\", \"mesh\": " + std::to_string(5 + k) +
                 ", \"translation\": [0, " + Number(kParkingDepth) + ", 0]}";
        list += ", " + std::to_string(index++);
    }
    // The sun lights shine away from the sun.
    std::string lights, extensions = "\"KHR_materials_unlit\"";
    const SceneSettings::SSceneSettings& settings = source.scene;
    if (settings.staticSunDirection && settings.staticSunColor) {
        extensions += ", \"KHR_lights_punctual\"";
        const SceneSettings::SDirection& d = *settings.staticSunDirection;
        GVector3 shine(-d.x, -d.y, -d.z);
        shine *= 1.0f / shine.Length();
        const SceneSettings::SColor& c = *settings.staticSunColor;
        const std::string colour =
            "[" + Number(c.red / 255.0f) + ", " + Number(c.green / 255.0f) + ", " + Number(c.blue / 255.0f) + "]";
        const std::string names[2] = {"SunLight@" + source.name, "SunLightD@" + source.name};
        for (int k = 0; k < 2; ++k) {
            lights += std::string(k ? ", " : "") + "{\"name\": \"" + names[k] +
                      "\", \"type\": \"directional\", \"color\": " + colour + ", \"intensity\": 1}";
            nodes += ",\n    {\"name\": \"" + names[k] + "\", \"rotation\": " + RotationOntoMinusZ(shine) +
                     ", \"extensions\": {\"KHR_lights_punctual\": {\"light\": " + std::to_string(k) + "}}}";
            list += ", " + std::to_string(index++);
        }
    }
    // The glows' halo (TrackGlows.h) and the cars' skid marks (TrackPictures.h), drawn by no
    // mesh: listed so that the world keeps them.
    nodes += ",\n    {\"name\": \"Pictures\", \"extras\": {\"textures\": [\"" + GlowPictureName(source) + "\", \"" +
             kSkidPictureName + "\"]}}";
    list += ", " + std::to_string(index++);

    SSceneFiles files;
    files.bufferName = source.name + (wet ? "_Rain_scene.bin" : "_scene.bin");
    files.data = std::move(buffer.data);
    files.document = "{\n  \"asset\": {\"version\": \"2.0\", \"generator\": \"trackgen\"},\n"
                     "  \"extensionsUsed\": [" + extensions + "],\n" +
                     (lights.empty() ? std::string() : "  \"extensions\": {\"KHR_lights_punctual\": {\"lights\": [" + lights + "]}},\n") +
                     "  \"scene\": 0,\n  \"scenes\": [{\"name\": \"" + source.name + "\", \"nodes\": [" + list + "]}],\n"
                     "  \"nodes\": [\n    " + nodes + "\n  ],\n"
                     "  \"meshes\": [\n    " + meshes + "\n  ],\n"
                     "  \"materials\": [\n    " + materials + "\n  ],\n"
                     "  \"buffers\": [{\"uri\": \"" + files.bufferName + "\", \"byteLength\": " +
                     std::to_string(files.data.size()) + "}],\n"
                     "  \"bufferViews\": [\n    " + buffer.views + "\n  ],\n"
                     "  \"accessors\": [\n    " + buffer.accessors + "\n  ]\n}\n";
    return files;
}

}  // namespace TrackGen
