#include "tools/samplerace/CWorldFraming.h"

#include <algorithm>
#include <cmath>

#include "Core/GMatrix.h"
#include "Engine/Scene/CObject3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorld.h"

using namespace NOX;

namespace {

constexpr double kPi = 3.14159265358979323846;
// Spheres smaller than this cover nothing (as when spheres are grown together).
constexpr float kNoRadius = 0.001f;

void GrowBy(const CObjects3dManager* nodes, CBoundingSphere& bounds, bool& seeded) {
    if (!nodes) return;
    for (unsigned int i = 0; i < nodes->GetSize(); ++i) {
        const CObject3d* node = nodes->GetAt(i);
        if (!node || (node->GetFlags() & eObject3dHidden)) continue;
        CBoundingSphere sphere = node->GetLocalBoundingSphere();
        if (!(sphere.GetRadius() >= kNoRadius) || !std::isfinite(sphere.GetRadius())) continue;
        // The radius is kept in world units already: only the centre moves.
        sphere.TransformCenter(node->GetWorldMatrix());
        if (seeded) {
            bounds.Grow(sphere);
        } else {
            bounds = sphere;
            seeded = true;
        }
    }
}

}  // namespace

const CBoundingSphere CWorldFraming::kEmptyWorld(GVector3(0.0f, 0.0f, 0.0f), 1.0f);

CBoundingSphere CWorldFraming::BoundsOf(const CWorld& world) {
    CBoundingSphere bounds(GVector3(0.0f, 0.0f, 0.0f), 0.0f);
    bool seeded = false;
    GrowBy(world.GetObjects3dManager(), bounds, seeded);
    GrowBy(world.GetAlphaObjects3dManager(), bounds, seeded);
    return bounds;
}

CWorldFraming::CWorldFraming(const CBoundingSphere& bounds, float fovDeg, float aspect) : m_Bounds(bounds) {
    if (!(bounds.GetRadius() >= kNoRadius)) m_Bounds.Assign(bounds.GetCenter(), kEmptyWorld.GetRadius());
    const double radius = m_Bounds.GetRadius();
    // The sphere fills the picture when its outline touches the nearer pair of the
    // frustum's sides: the vertical ones in a wide picture, the side ones in a tall one.
    const double halfHeight = std::tan(fovDeg * kPi / 360.0);
    const double half = std::atan(std::min(halfHeight, halfHeight * aspect));
    const double distance = radius / std::sin(half);
    m_fDistance = static_cast<float>(distance);
    // The sphere lies between distance - radius and distance + radius from the eye on
    // every frame of the circle; the planes leave room on both sides and keep their
    // ratio fixed, so the depth buffer resolves a small world as well as a large one.
    m_fNear = static_cast<float>((distance - radius) * 0.5);
    m_fFar = static_cast<float>(distance + radius * 2.0);
}

GVector3 CWorldFraming::EyeAt(u32 frame) const {
    const double turn = 2.0 * kPi * static_cast<double>(frame % kFramesPerTurn) / kFramesPerTurn;
    const double up = kElevationDeg * kPi / 180.0;
    const double across = m_fDistance * std::cos(up);
    const GVector3& c = m_Bounds.GetCenter();
    return GVector3(static_cast<float>(c.x + across * std::sin(turn)), static_cast<float>(c.y + m_fDistance * std::sin(up)),
                    static_cast<float>(c.z + across * std::cos(turn)));
}
