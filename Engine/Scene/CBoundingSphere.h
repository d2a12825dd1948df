// A bounding sphere: centre and radius. Scene nodes keep one with its centre in the
// node's own space and its radius in world units (the node's world scale applied).
#pragma once
#include "Core/GVector3.h"

namespace NOX {

class CFrustum;
class GArchive;
struct GMatrix;

class CBoundingSphere {
public:
    // Leaves centre and radius unset.
    CBoundingSphere() = default;
    CBoundingSphere(const GVector3& center, float radius) : m_vCenter(center), m_fRadius(radius) {}

    void Assign(const GVector3& center, float radius) {
        m_vCenter = center;
        m_fRadius = radius;
    }
    const GVector3& GetCenter() const { return m_vCenter; }
    float GetRadius() const { return m_fRadius; }

    // Enlarges this sphere to enclose other. A sphere of radius below 0.001 is ignored.
    void Grow(const CBoundingSphere& other);
    // The centre becomes the centre transformed as a point; the radius stays.
    void TransformCenter(const GMatrix& mat);
    // The radius times the matrix's largest axis scale, and the centre transformed.
    void TransformGeneric(const GMatrix& mat);
    // The radius times (divided by) the matrix's largest axis scale. A matrix without
    // scale (all three axes of length 0) leaves the radius alone when dividing.
    void ScaleRadius(const GMatrix& mat);
    void InvScaleRadius(const GMatrix& mat);

    // Against a frustum whose planes have unit normals: 1 wholly inside, 0 crossing a
    // plane, 2 wholly outside. A sphere touching a plane from outside is not outside.
    int CalculateCollisionNormalized(const CFrustum& frustum) const;

    // The archive record: centre x, y, z and radius.
    unsigned int Serialize(GArchive& archive);

    // The largest length of the first three rows' first three elements: how much the
    // matrix stretches a radius at most. Never negative; 0 only for a matrix whose axes
    // all have length 0.
    static float GetLargestAxisScale(const GMatrix& mat);

private:
    GVector3 m_vCenter;
    float m_fRadius;
};

}  // namespace NOX
