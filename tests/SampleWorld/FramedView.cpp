/*
 * Predicts where world points land in a picture kWidth by kHeight pixels and what its pixels
 * should hold. A Camera turns points into pixel positions, Outline wraps projected points in a
 * convex hull, and Inside and Area measure that hull. Shown and Is work on colours instead, as
 * three bytes a pixel.
 */
#include "tests/SampleWorld/FramedView.h"

#include <algorithm>
#include <cmath>

#include "Platform/Host/XfbFormat.h"

namespace FramedView {

namespace {
constexpr double kPi = 3.14159265358979323846;
}  // namespace

Vec Sub(Vec a, Vec b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec a, Vec b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec Cross(Vec a, Vec b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec Unit(Vec a) {
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}

Camera::Camera(Vec from, Vec target, Vec up, double fovDeg) {
    // The axes build on each other: zAxis looks at the target, xAxis points to the picture's left,
    // yAxis up. An up parallel to the line of sight leaves xAxis without a length to divide by.
    eye = from;
    zAxis = Unit(Sub(target, eye));
    xAxis = Unit(Cross(up, zAxis));
    yAxis = Cross(zAxis, xAxis);
    distance = std::sqrt(Dot(Sub(target, eye), Sub(target, eye)));
    // In pixels, from the vertical angle: at 90 degrees the tangent is 1 and focal is half the
    // height.
    focal = (kHeight / 2.0) / std::tan(fovDeg / 2.0 * kPi / 180.0);
}

// Only meaningful for points ahead of the eye: a negative depth mirrors the point through the
// centre. The minus signs suit pixel rows counting downwards.
Point Camera::Project(Vec p) const {
    const Vec d = Sub(p, eye);
    const double depth = Dot(d, zAxis);
    return {kWidth / 2.0 - focal * Dot(d, xAxis) / depth, kHeight / 2.0 - focal * Dot(d, yAxis) / depth};
}

std::vector<Vec> BoxCorners(Vec c, Vec h) {
    std::vector<Vec> corners;
    // The bits of i choose the signs: i = 5 gives +x, -y, +z.
    for (int i = 0; i < 8; ++i) corners.push_back({c.x + (i & 1 ? h.x : -h.x), c.y + (i & 2 ? h.y : -h.y), c.z + (i & 4 ? h.z : -h.z)});
    return corners;
}

std::vector<Point> Outline(const Camera& camera, const std::vector<Vec>& points) {
    std::vector<Point> p;
    for (const Vec& v : points) p.push_back(camera.Project(v));
    std::sort(p.begin(), p.end(), [](Point a, Point b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    // Positive when b lies on the interior side of the line from o to a; points in line are
    // dropped.
    auto turn = [](Point o, Point a, Point b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Point> hull(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // Walks back for the other half; t keeps the first half from being popped.
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && turn(hull[k - 2], hull[k - 1], p[i]) <= 0) --k;
        hull[k++] = p[i];
    }
    // The walk ends on its starting point, which is dropped here.
    hull.resize(k - 1);
    return hull;
}

// Relies on Outline's winding. Margin is in pixels from each edge's line: -2 also accepts centres
// up to 2 pixels outside.
bool Inside(const std::vector<Point>& hull, int x, int y, double margin) {
    const Point c{x + 0.5, y + 0.5};
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point a = hull[i], b = hull[(i + 1) % hull.size()];
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        const double side = ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) / len;
        if (side < margin) return false;
    }
    return true;
}

double Area(const std::vector<Point>& hull) {
    double twice = 0.0;
    for (size_t i = 0; i < hull.size(); ++i) {
        const Point a = hull[i], b = hull[(i + 1) % hull.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    return std::fabs(twice) / 2.0;
}

std::vector<u8> Shown(u8 r, u8 g, u8 b) {
    const u8 rgb[6] = {r, g, b, r, g, b};
    std::vector<u8> line(Host::XfbStride(2)), out(6);
    Host::EncodeXfbLine(rgb, 2, line.data());
    Host::DecodeXfbLine(line.data(), 2, out.data());
    return {out[0], out[1], out[2]};
}

// Compares without tolerance.
bool Is(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour) {
    const u8* p = &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
    return p[0] == colour[0] && p[1] == colour[1] && p[2] == colour[2];
}

}  // namespace FramedView
