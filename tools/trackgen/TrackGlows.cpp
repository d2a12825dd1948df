#include "tools/trackgen/TrackGlows.h"

#include <cmath>

#include "tools/glwwrite/GlwWriter.h"

namespace TrackGen {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Glow files of this version say a group's type outright.
const char* const kVersion = "1.03";

GlwWrite::SVector V(const NOX::GVector3& v) { return GlwWrite::SVector{v.x, v.y, v.z}; }

NOX::GVector3 Up(const NOX::GVector3& v, double height) { return v + NOX::GVector3(0.0f, static_cast<float>(height), 0.0f); }

// A static group of the track's picture.
GlwWrite::SGroup StaticGroup(const std::string& name, const std::string& picture, GlwWrite::SColor colour) {
    GlwWrite::SGroup g;
    g.name = name;
    g.texture = picture;
    g.type = 0;
    g.color = colour;
    g.alphaStrength = 200;
    return g;
}

// Lamps on posts beyond the outer wall of the main straight, every kLampSpacing from one
// end to the other, facing the road; seen from behind they fade.
GlwWrite::SGroup Lamps(const TrackLayout& layout, const std::string& picture) {
    const STrackSource& source = layout.Source();
    GlwWrite::SGroup g = StaticGroup("Lamps", picture, GlwWrite::SColor{255, 236, 190, 255});
    g.alphaMin = 0.2f;
    g.alphaMinAngle = 100.0f;
    const double lateral = 0.5 * source.width + 2.0;
    for (double d = -source.start + 0.5 * kLampSpacing; d < source.straight - source.start; d += kLampSpacing) {
        GlwWrite::SGlow lamp;
        lamp.width = lamp.height = 3.0f;
        lamp.position = V(Up(layout.Place(d, lateral), kLampHeight));
        lamp.normal = V(-layout.Side(d));
        g.glows.push_back(lamp);
    }
    return g;
}

// Two beacons either side of the start line, facing the cars that come to it, each
// dark for a random while between its flashes.
GlwWrite::SGroup Beacons(const TrackLayout& layout, const std::string& picture) {
    const STrackSource& source = layout.Source();
    GlwWrite::SGroup g = StaticGroup("Beacons", picture, GlwWrite::SColor{255, 160, 20, 255});
    g.animation = "RandomStep";
    g.timing = GlwWrite::STiming{0.4f, 0.3f, 0.05f, 0.1f, 0.5f, 1987};
    NOX::GVector3 centre, tangent;
    int segment = 0;
    layout.At(0.0, centre, tangent, segment);
    for (double side : {-1.0, 1.0}) {
        GlwWrite::SGlow beacon;
        beacon.width = beacon.height = 2.0f;
        beacon.position = V(Up(layout.Place(0.0, side * (0.5 * source.width + 1.0)), 4.0));
        beacon.normal = V(-tangent);
        beacon.timeOffset = side > 0.0 ? 0.5f : 0.0f;
        g.glows.push_back(beacon);
    }
    return g;
}

// Small lights along the first bend's outer wall: a curve of five nodes over the half
// circle (quarter-bend cubics as long as their arcs), the lights facing the bend's middle.
GlwWrite::SGroup BendLights(const TrackLayout& layout, const std::string& picture) {
    const STrackSource& source = layout.Source();
    GlwWrite::SGroup g = StaticGroup("BendLights", picture, GlwWrite::SColor{170, 200, 255, 255});
    g.spline = true;
    g.splineWidth = g.splineHeight = 0.8f;
    g.splineDensity = 0.4f;  // a light every 2 m
    g.curve.name = g.name;
    const double lateral = 0.5 * source.width + 1.5;
    const double quarter = 0.25 * kPi * source.radius;  // an eighth of the circle along the centre line
    const double tangent = 4.0 * (source.radius + lateral) * std::tan(kPi / 16.0);
    const double first = source.straight - source.start;
    for (int k = 0; k <= 4; ++k) {
        const double d = first + k * quarter;
        NOX::GVector3 centre, direction;
        int segment = 0;
        layout.At(d, centre, direction, segment);
        CQW_HermiteCurveGraphWriter::SNode node;
        node.position = Up(layout.Place(d, lateral), kBendLightHeight);
        node.tangent = direction * static_cast<float>(tangent);
        node.hasNormal = true;
        node.normal = -layout.Side(d);
        if (k < 4) node.adjacencies.push_back(k + 1);
        g.curve.nodes.push_back(node);
    }
    return g;
}

}  // namespace

std::string GlowPictureName(const STrackSource& source) { return source.name + "_glow.png"; }

bool BuildGlows(const TrackLayout& layout, std::string& text, std::string& error) {
    const std::string picture = GlowPictureName(layout.Source());
    GlwWrite::SFile file;
    file.version = kVersion;
    file.groups = {Lamps(layout, picture), Beacons(layout, picture), BendLights(layout, picture)};
    if (!GlwWrite::WriteGlw(file, text, error)) {
        error = "the glow file cannot be written: " + error;
        return false;
    }
    return true;
}

}  // namespace TrackGen
