// An oriented box: its axes are the first three rows of a matrix that the caller owns
// (the box keeps a pointer to it, so it turns with its object) and its half extents
// along them. Its bounding sphere, for SphereCheckCollision, reaches its corners.
#pragma once
#include "CollisionLib/CQW_BSphereObstacle.h"
#include "Core/GMatrix.h"

class CQW_BBoxObstacle : public CQW_BSphereObstacle {
public:
    // The matrix must outlive the box.
    CQW_BBoxObstacle(const NOX::GVector3& centre, const NOX::GMatrix* orientation, const float* halfExtents);
    ~CQW_BBoxObstacle() override;

    // Clips the segment against the six faces. A segment wholly inside is no hit; one
    // that enters hits where it enters, one that starts inside where it leaves, with that
    // face's outward normal; a hit also sets the collision kind to 2.
    int DetectSegmentCollision(CQW_ColliInfo* ci, const NOX::GVector3& centre) override;
    // Inside when strictly within all six faces: the depth is the distance to the nearest
    // face and the normal that face's outward axis.
    int IsPointInside(float& depth, NOX::GVector3& normal, const NOX::GVector3& point,
                      const NOX::GVector3& centre) override;

    const NOX::GVector3& GetHalfExtents() const { return m_vHalfExtents; }
    NOX::GVector3 GetAxis(int axis) const;

private:
    const NOX::GMatrix* m_pOrientation;
    NOX::GVector3 m_vHalfExtents;
};
