// The six-plane view frustum. Each plane (a, b, c, d) has its normal pointing out of
// the frustum: a point p is on the outer side when a px + b py + c pz + d > 0. Beside
// the planes the frustum keeps each normal's squared length, renewed by every set-up
// and move.
#pragma once
#include "Core/GVector4.h"
#include "Engine/Base/eCoordSystemType.h"

namespace NOX {

struct GMatrix;

// A frustum's window: for a perspective frustum right, left, top and bottom are the
// edges of the view window at the near distance, for an orthogonal one the edges of
// the view box; near and far are distances along the view axis.
struct SFrustumParams {
    float right, left, top, bottom, fNear, fFar;

    // Leaves the six values unset.
    SFrustumParams() = default;
    constexpr SFrustumParams(float r, float l, float t, float b, float n, float f)
        : right(r), left(l), top(t), bottom(b), fNear(n), fFar(f) {}
};

class CFrustum {
public:
    enum EPlane { kNear = 0, kRight = 1, kLeft = 2, kFar = 3, kBottom = 4, kTop = 5, kPlaneCount = 6 };
    // Answers of the sphere and box tests.
    enum ECollision { kIntersecting = 0, kInside = 1, kOutside = 2 };

    // Every plane (0, 0, 1, 0); the squared lengths stay unset until a set-up or a move.
    CFrustum();

    // The planes in camera space (z forward), not normalised. Inverted parameters
    // (right below left, top below bottom, far below near) give the same region.
    void SetupPerspective(const SFrustumParams& params, eCoordSystemType coords);
    // The same for a view box; these planes have unit normals.
    void SetupOrthogonal(const SFrustumParams& params, eCoordSystemType coords);
    // Normalises every plane, then moves the frustum by a rigid matrix (orthonormal
    // upper 3x3, translation in row 3) that maps its current space into the target
    // space: a point p inside before has p M inside after.
    void TransformON(const GMatrix& mat);

    const GVector4& GetPlane(unsigned int i) const { return m_Planes[i]; }
    // a^2 + b^2 + c^2 of plane i.
    float GetNormalLength2(unsigned int i) const { return m_fNormalLength2[i]; }

private:
    void FinishSetup(float s, const SFrustumParams& params);

    GVector4 m_Planes[kPlaneCount];
    float m_fNormalLength2[kPlaneCount];
};

}  // namespace NOX
