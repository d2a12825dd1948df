// What the tests of the game's pictures compute for themselves: a camera as the race
// logged it, points projected to the picture, convex outlines on screen, and colours as
// the display's frame buffer gives them back.
#pragma once
#include <string>
#include <vector>

#include "Platform/Types.h"

namespace FramedView {

constexpr int kWidth = 640, kHeight = 480;

struct Vec {
    double x, y, z;
};
Vec Sub(Vec a, Vec b);
double Dot(Vec a, Vec b);
Vec Cross(Vec a, Vec b);
Vec Unit(Vec a);

struct Point {
    double x, y;
};

// A camera: like the engine's it looks along its Z axis and its X axis (up x Z) shows at
// the screen's left.
struct Camera {
    Vec eye, xAxis, yAxis, zAxis;
    double focal, distance;
    // A camera at eye looking at target, its Y axis as close to up as it can be, with a
    // vertical field of view of fovDeg degrees over the picture's height.
    Camera(Vec eye, Vec target, Vec up, double fovDeg);
    Point Project(Vec p) const;
};

// The eight corners of a box given by its centre and half sizes.
std::vector<Vec> BoxCorners(Vec centre, Vec half);
// The convex outline of the points on screen, counter-clockwise in screen space.
std::vector<Point> Outline(const Camera& camera, const std::vector<Vec>& points);
// Whether the pixel centre lies inside the outline by at least margin pixels (a
// negative margin: no farther than that outside it).
bool Inside(const std::vector<Point>& hull, int x, int y, double margin);
// The outline's area in pixels.
double Area(const std::vector<Point>& hull);

// A flat colour as it comes back from the display's frame buffer (two pixels of it side
// by side share their colour difference).
std::vector<u8> Shown(u8 r, u8 g, u8 b);
// Whether pixel (x, y) of an RGB picture is colour.
bool Is(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour);

}  // namespace FramedView
