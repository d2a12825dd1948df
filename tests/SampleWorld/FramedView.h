// What the tests of the launcher's pictures compute for themselves: the camera of a
// frame as the launcher frames a world (from the world's bounding sphere, the camera's
// field of view and the circle's elevation), points projected to the picture, convex
// outlines on screen, colours as the display's frame buffer gives them back, and runs of
// the program on the lockstep clock with chosen retraces dumped.
#pragma once
#include <string>
#include <vector>

#include "Platform/Types.h"

namespace FramedView {

constexpr int kWidth = 640, kHeight = 480;

// On this stand-in the first picture is on display from retrace 4 (retraces 1 to 3 show
// the empty display); with the launcher's swap interval of 2, the picture on display at
// retrace r >= 4 is that of frame (r - 1) / 2.
inline u32 FrameShownAt(int retrace) { return static_cast<u32>((retrace - 1) / 2); }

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

// The camera of a frame: it circles the sphere's centre one turn in
// CWorldFraming::kFramesPerTurn frames, from the +Z side towards +X,
// CWorldFraming::kElevationDeg above the centre, at the distance where the sphere
// touches the top and the bottom of the launcher's 4:3 picture (radius over the sine of
// half its vertical field of view), and looks at the centre. Like the engine's camera it looks along its Z axis and its X
// axis (up x Z) shows at the screen's left.
struct Camera {
    Vec eye, xAxis, yAxis, zAxis;
    double focal, distance;
    Camera(Vec centre, double radius, u32 frame);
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
// The colour the launcher clears to behind a world, as shown.
std::vector<u8> Sky();
// Whether pixel (x, y) of an RGB picture is colour.
bool Is(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour);

// Runs the program on the lockstep clock with the disc folder given for frames frames,
// dumping the retraces listed; the pictures (RGB, kWidth x kHeight) in their order. On
// failure, false with the reason. The run is shared between test processes (and kept
// for the next ctest while the program and the disc stay as they are), the disc's kind
// naming it (ProgramRun::RunSettings::discKind).
bool RunLauncher(const std::string& disc, const std::string& discKind, int frames, const std::vector<int>& retraces,
                 std::vector<std::vector<u8>>& pictures, std::string& error);

}  // namespace FramedView
