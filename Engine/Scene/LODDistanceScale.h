// The field-of-view correction the level-of-detail models apply to distances: a camera
// whose vertical field of view is wider than the reference sees things smaller, so
// they may take a coarser level sooner; a narrower one (a zoom) the other way round.
#pragma once
#include <cmath>

#include "Engine/Camera/CCamera.h"

namespace NOX {

// The tangent of half a 45-degree field of view, tan(pi / 8), computed in double
// precision and kept as a float: the field of view the level distances are tuned for.
inline float ReferenceTangentHalfFov() {
    static const float tangent = static_cast<float>(std::tan(3.14159265358979323846 / 8.0));
    return tangent;
}

// How much a distance seen through the camera counts: referenceTangent / t with t =
// |top / near| of its frustum, the tangent of half its vertical field of view; 1 when t
// is below 0.001 (or not a number), where the camera gives no usable angle.
inline float FovDistanceScale(const CCamera& camera, float referenceTangent) {
    const SFrustumParams& params = camera.GetFrustumParams();
    const float t = std::fabs(params.top / params.fNear);
    if (!(t >= 0.001f)) return 1.0f;
    return referenceTangent / t;
}

}  // namespace NOX
