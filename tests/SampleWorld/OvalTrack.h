// The sample oval (data/tracks/oval/Oval.track) as the race picture tests compute it for
// themselves: where its road and walls are, what a pixel's line of sight meets of them and
// at what depth, the road's colour in the track's haze, the test car's outline on screen,
// and the ground a car's wheels ran over.
#pragma once
#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/RaceLog.h"

namespace OvalTrack {

using FramedView::Camera;
using FramedView::Point;
using FramedView::Vec;

// The main straight runs along x = 60 from z = 0 to 300, raced towards +z from the start at
// z = 150; the first bend turns about (0, 300) with the centre line's radius 60 and the
// road 14 m wide between its 1 m walls.
constexpr double kBendZ = 300.0, kCentreRadius = 60.0, kHalfRoad = 7.0;
constexpr double kInnerWall = kCentreRadius - kHalfRoad, kOuterWall = kCentreRadius + kHalfRoad, kWallHeight = 1.0;

// The distance from the oval's middle line: the straights run along x = -60 and 60 from
// z = 0 to 300, the bends turn about (0, 0) and (0, 300).
inline double Across(double x, double z) {
    if (z > kBendZ) return std::hypot(x, z - kBendZ);
    if (z < 0.0) return std::hypot(x, z);
    return std::abs(x);
}

// The oval's haze ("fog 150 900 170 190 210"): the race world draws it with the
// exponential curve, by distance along the view axis from the start on.
constexpr double kFogStart = 150.0, kFogEnd = 900.0;
constexpr int kFogColour[3] = {170, 190, 210};
// The road's unlit colour (0.35, 0.35, 0.38 in the track's scene).
constexpr int kRoadColour[3] = {89, 89, 97};

// A colour of the track at eye depth d, as shown: the fog's share in 256ths from the curve
// 1 - 2^(-8 t) over the fog's range, blended over the colour.
inline std::vector<u8> Fogged(const int colour[3], double depth) {
    const double t = std::min(std::max((depth - kFogStart) / (kFogEnd - kFogStart), 0.0), 1.0);
    const int f = std::min(256, static_cast<int>((1.0 - std::exp2(-8.0 * t)) * 256.0 + 0.5));
    u8 c[3];
    for (int k = 0; k < 3; ++k) c[k] = static_cast<u8>((colour[k] * (256 - f) + kFogColour[k] * f + 128) >> 8);
    return FramedView::Shown(c[0], c[1], c[2]);
}

// What a ray from the eye along dir (of unit depth) meets first of the road and walls,
// and at what depth: 1 the road (1.5 m inside its walls, clear of the cones and boxes at
// its edges), 2 a wall's face (clear of its top and bottom), 0 anything else (the verges,
// the sky, the walls' edges).
inline int TrackHit(Vec e, Vec dir, double& depth) {
    double first = dir.y < 0.0 ? -e.y / dir.y : 1e9;  // the ground
    int kind = 0;
    const auto wallAt = [&](double u) {
        if (u <= 0.0 || u >= first) return;
        const double h = e.y + u * dir.y;
        if (h < 0.0 || h > kWallHeight) return;
        first = u;
        kind = h > 0.1 && h < kWallHeight - 0.1 ? 2 : 3;
    };
    for (double radius : {kInnerWall, kOuterWall}) {
        for (double side : {-radius, radius}) {
            if (std::abs(dir.x) < 1e-12) continue;
            const double u = (side - e.x) / dir.x;
            const double z = e.z + u * dir.z;
            if (z >= 0.0 && z <= kBendZ) wallAt(u);
        }
        for (double cz : {0.0, kBendZ}) {
            const double ox = e.x, oz = e.z - cz;
            const double a = dir.x * dir.x + dir.z * dir.z, b = 2.0 * (ox * dir.x + oz * dir.z),
                         c = ox * ox + oz * oz - radius * radius;
            const double disc = b * b - 4.0 * a * c;
            if (disc < 0.0 || a < 1e-12) continue;
            for (double sign : {-1.0, 1.0}) {
                const double u = (-b + sign * std::sqrt(disc)) / (2.0 * a);
                const double z = e.z + u * dir.z;
                if (cz == 0.0 ? z < 0.0 : z > kBendZ) wallAt(u);
            }
        }
    }
    depth = first;
    if (kind == 2) return 2;
    if (kind == 3 || first >= 1e9) return 0;
    const double r = Across(e.x + first * dir.x, e.z + first * dir.z);
    return r > kInnerWall + 1.5 && r < kOuterWall - 1.5 ? 1 : 0;
}

// The line of sight through a point of the picture (of unit depth along the view axis).
inline Vec SightThrough(const Camera& camera, double sx, double sy) {
    const double a = (FramedView::kWidth / 2.0 - sx) / camera.focal, b = (FramedView::kHeight / 2.0 - sy) / camera.focal;
    return {camera.zAxis.x + a * camera.xAxis.x + b * camera.yAxis.x,
            camera.zAxis.y + a * camera.xAxis.y + b * camera.yAxis.y,
            camera.zAxis.z + a * camera.xAxis.z + b * camera.yAxis.z};
}

// The test car (data/cars/test_car.py), the whole model with the wheels and the cabin.
const Vec kModelLo{-0.925, 0.0, -2.2}, kModelHi{0.925, 1.6, 2.2};

// A box of a car's model on screen, placed by the car's matrix.
inline std::vector<Point> CarOutline(const Camera& camera, const double body[16], Vec lo = kModelLo,
                                     Vec hi = kModelHi) {
    std::vector<Vec> corners;
    for (const Vec& c : FramedView::BoxCorners({(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2},
                                               {(hi.x - lo.x) / 2, (hi.y - lo.y) / 2, (hi.z - lo.z) / 2}))
        corners.push_back(RaceLog::Placed(body, c));
    return FramedView::Outline(camera, corners);
}

// The ground the cars' wheels have run over, in cells of a quarter metre.
class WheelPaths {
public:
    void Add(Vec a, Vec b) {
        const double length = std::hypot(b.x - a.x, b.z - a.z);
        const int steps = static_cast<int>(length / 0.1) + 1;
        for (int s = 0; s <= steps; ++s) {
            const double t = static_cast<double>(s) / steps;
            m_Cells.insert(Key(Cell(a.x + t * (b.x - a.x)), Cell(a.z + t * (b.z - a.z))));
        }
    }
    // Whether a wheel ran within about reach metres of (x, z).
    bool Near(double x, double z, double reach) const {
        const long cx = Cell(x), cz = Cell(z), r = static_cast<long>(std::ceil(reach / kCell));
        for (long i = -r; i <= r; ++i)
            for (long j = -r; j <= r; ++j)
                if (m_Cells.count(Key(cx + i, cz + j))) return true;
        return false;
    }

private:
    static constexpr double kCell = 0.25;
    static long Cell(double v) { return static_cast<long>(std::floor(v / kCell)); }
    static u64 Key(long x, long z) { return static_cast<u64>(static_cast<u32>(x)) << 32 | static_cast<u32>(z); }
    std::unordered_set<u64> m_Cells;
};

}  // namespace OvalTrack
