// How the launcher's camera frames a loaded world, whatever its size: the sphere around
// everything the world draws, the distance at which that sphere just fills the picture
// for the camera's field of view, clip planes scaled to the sphere (so a model 2 units
// across and one 600 across are both drawn whole, with the depth buffer's precision
// spent on the model), and the camera's circle around the sphere's centre: one turn
// every kFramesPerTurn frames, kElevationDeg above the centre, starting on the +Z side
// and turning towards +X.
#pragma once
#include "Core/GVector3.h"
#include "Engine/Scene/CBoundingSphere.h"
#include "Platform/Types.h"

namespace NOX {
class CWorld;
}  // namespace NOX

class CWorldFraming {
public:
    static constexpr u32 kFramesPerTurn = 240;
    // Low enough that what stands on a ground is seen from the side (and, from some
    // places on the circle, in front of what stands behind it), high enough to see the
    // ground's layout.
    static constexpr float kElevationDeg = 18.0f;
    // What is framed when the world draws nothing: a unit sphere at the origin.
    static const NOX::CBoundingSphere kEmptyWorld;

    // A unit sphere at the origin seen through a 60-degree, 4:3 camera.
    CWorldFraming() : CWorldFraming(kEmptyWorld, 60.0f, 4.0f / 3.0f) {}
    // Frames bounds (a radius below 0.001 frames kEmptyWorld's radius around the centre
    // given) for a camera of fovDeg degrees vertically and the picture's width over height.
    CWorldFraming(const NOX::CBoundingSphere& bounds, float fovDeg, float aspect);

    // The sphere around the world's drawn nodes (opaque and alpha), in world space:
    // each node's own sphere taken to where the node stands, grown together. Hidden
    // nodes and nodes without a sphere (lights, empty nodes) do not count. Radius 0 at
    // the origin when nothing counts.
    static NOX::CBoundingSphere BoundsOf(const NOX::CWorld& world);

    const NOX::CBoundingSphere& GetBounds() const { return m_Bounds; }
    const NOX::GVector3& GetTarget() const { return m_Bounds.GetCenter(); }
    // From the eye to the sphere's centre.
    float GetDistance() const { return m_fDistance; }
    float GetNear() const { return m_fNear; }
    float GetFar() const { return m_fFar; }
    // Where the eye stands in a frame (1 for the first frame shown).
    NOX::GVector3 EyeAt(u32 frame) const;

private:
    NOX::CBoundingSphere m_Bounds;
    float m_fDistance;
    float m_fNear;
    float m_fFar;
};
