// A sphere that segments, points and other spheres are tested against. Every test first
// moves the sphere to the centre it is given, so an obstacle follows the object it
// belongs to.
#pragma once
#include "Core/GVector3.h"

struct CQW_ColliInfo;

class CQW_BSphereObstacle {
public:
    CQW_BSphereObstacle();
    virtual ~CQW_BSphereObstacle();

    // The segment of the query from its start to its end: on a hit (where it enters, or
    // where it leaves when it starts inside; one wholly inside is no hit) the hit flag,
    // point and normal (outward, unit) are set and 1 is returned; otherwise the hit flag
    // is cleared.
    virtual int DetectSegmentCollision(CQW_ColliInfo* ci, const NOX::GVector3& centre);
    // 1 when the point is inside, with how deep and in which direction.
    virtual int IsPointInside(float& depth, NOX::GVector3& normal, const NOX::GVector3& point,
                              const NOX::GVector3& centre);
    // Whether the two bounding spheres overlap (touching counts).
    virtual bool SphereCheckCollision(const CQW_BSphereObstacle* other, const NOX::GVector3& centre);

    void SetRadius(float radius) {
        m_fRadius = radius;
        m_fRadius2 = radius * radius;
    }
    float GetRadius() const { return m_fRadius; }
    const NOX::GVector3& GetCentre() const { return m_vCentre; }
    void SetCentre(const NOX::GVector3& centre) { m_vCentre = centre; }

protected:
    NOX::GVector3 m_vCentre;
    float m_fRadius;
    float m_fRadius2;
};
