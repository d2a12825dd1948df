// The far-to-near order of a world's alpha nodes: a node comes before another when the
// centre of its bounding sphere, placed in the world, lies farther from the camera.
// Distances are compared squared. A node without a usable distance (no node, or a
// placement that gives no number) counts as the farthest, so that the order stays a
// strict weak order whatever the nodes hold and the sort never leaves its range.
#pragma once
#include <cmath>
#include <limits>

#include "Core/GVector3.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {

class ReversedCameraDistance_Pred {
public:
    explicit ReversedCameraDistance_Pred(const GVector3& cameraPosition) : m_vCamera(cameraPosition) {}

    bool operator()(const CObject3d* a, const CObject3d* b) const { return Distance2(a) > Distance2(b); }

    // The squared distance of the node's sphere centre from the camera; infinity for a
    // null node or a NaN.
    float Distance2(const CObject3d* node) const {
        if (!node) return std::numeric_limits<float>::infinity();
        GVector3 centre = node->GetLocalBoundingSphere().GetCenter();
        centre.TransformPoint(node->GetWorldMatrix());
        const float d2 = (centre - m_vCamera).Length2();
        return std::isnan(d2) ? std::numeric_limits<float>::infinity() : d2;
    }

private:
    GVector3 m_vCamera;
};

}  // namespace NOX
