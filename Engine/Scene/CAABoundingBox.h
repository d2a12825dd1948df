// An axis-aligned box: minimum and maximum corner. A new box is empty, all six values
// positive infinity; growing an empty box leaves its maximum infinite, so boxes built
// from scratch are seeded with Fit, Assign or the centre-and-size constructor.
//
// Corners are numbered (0 min, 1 max per axis, x y z):
//   0 min-min-min  1 min-max-min  2 max-max-min  3 max-min-min
//   4 min-min-max  5 min-max-max  6 max-max-max  7 max-min-max
#pragma once
#include "Core/GVector3.h"

namespace NOX {

class CFrustum;
class GArchive;
struct GMatrix;
struct GPlane;

class CAABoundingBox {
public:
    // Positive infinity, set at start-up.
    static const float INVALID_VALUE;

    // Empty: all six values INVALID_VALUE.
    CAABoundingBox();
    // min = centre - size / 2, max = centre + size / 2 on each axis.
    CAABoundingBox(const GVector3& center, float sx, float sy, float sz);
    void Assign(const GVector3& center, float sx, float sy, float sz);

    GVector3 GetCenter() const;
    const GVector3& GetInfVertex() const { return m_vMin; }
    const GVector3& GetSupVertex() const { return m_vMax; }
    float GetXDimension() const { return m_vMax.x - m_vMin.x; }
    float GetYDimension() const { return m_vMax.y - m_vMin.y; }
    float GetZDimension() const { return m_vMax.z - m_vMin.z; }
    // The eight corners in the numbering above.
    void GetVertices(GVector3* out) const;

    // The tightest box around the first three floats of count elements, stride bytes
    // apart. A count of 0 leaves the box as it is.
    void Fit(const void* points, unsigned int count, unsigned int stride);
    void Fit(const GVector3* points, unsigned int count) { Fit(points, count, sizeof(GVector3)); }

    // Per-axis minimum of the minima and maximum of the maxima.
    void Grow(const CAABoundingBox& other);
    // Grows this box (not reset first) by each of other's corners transformed by mat.
    void Grow(const CAABoundingBox& other, const GMatrix& mat);
    // Grows the box to hold the point.
    void Grow(const GVector3& point);
    // The box around its own eight corners transformed by mat.
    void Transform(const GMatrix& mat);

    // Where the ray origin + t dir enters and leaves the box: 1 with near (at least 0)
    // and far when it meets the box ahead of the origin, else 0. An axis whose direction
    // component is below 0.001 in size is not tested.
    int GetRayIntersectionV(float& fNear, float& fFar, const GVector3& origin, const GVector3& dir) const;

    // 1 wholly inside, 0 crossing, 2 wholly outside; planes of any length.
    int CalculateCollision(const CFrustum& frustum) const;

    // The archive record: min x, y, z, max x, y, z.
    unsigned int Serialize(GArchive& archive);

private:
    GVector3 m_vMin;
    GVector3 m_vMax;
};

// Extends box towards planes that do not cut it: for each plane in turn (unit normal)
// with all eight corners on its positive side, or none, the corners are projected onto
// the plane and the box grows to hold the projected corner left nearest the plane (the
// first on ties). A plane that cuts the box, or has no normal, changes nothing.
void ExtendToPlanes(CAABoundingBox* box, const GPlane* planes, unsigned int count);

}  // namespace NOX
