// Small geometric tests of the collisions: segments and oriented rectangles in the ground
// plane (a car's 2D box, a movable object's outline) and the nudge that keeps a query's
// next start inside the track triangle it last hit. Vectors of two floats are (x, z).
#pragma once
#include "Core/GVector2.h"
#include "Core/GVector3.h"

class CQW_MathUtil {
public:
    // The point moved towards the centre in x and z, its height kept: by exactly step
    // when farther than step, else by half the way; unchanged when already there
    // (squared distance at most 1.0e-6).
    static NOX::GVector3 MoveToTriCenter(const NOX::GVector3& p, const NOX::GVector3& centre, float step);

    // Segment a0 -> a1 against b0 -> b1, bounds included: 1 and the crossing point, or 0
    // (also for parallel segments and for a first segment without length, which has no
    // direction to cross with).
    static int SegmentIntersection(const NOX::GVector2& a0, const NOX::GVector2& a1, const NOX::GVector2& b0,
                                   const NOX::GVector2& b1, NOX::GVector2& out);

    // 1 when the point lies inside the polygon or on its border: for every edge i,
    // (p - Qi) x Ei <= 0 in the ground plane.
    static int CheckIfIsIn(const NOX::GVector2& p, const NOX::GVector2* points, const NOX::GVector2* edges, int count);

    // Two cars' 2D boxes: 1 on contact with the contact point, the separation that
    // parts them and the normal from A towards B; the flags tell which corners of each
    // lie inside the other. 0 when they do not touch (the outputs then mean nothing).
    static int BBox2DCollisions(float radiusA, float radiusB, const NOX::GVector3& centreA,
                                const NOX::GVector3& centreB, const NOX::GVector2* pointsA,
                                const NOX::GVector2* pointsB, const NOX::GVector2* edgesA,
                                const NOX::GVector2* edgesB, const NOX::GVector2& boxCentreA,
                                const NOX::GVector2& boxCentreB, NOX::GVector2& contact, NOX::GVector2& separation,
                                NOX::GVector2& normal, int* insideA, int* insideB);
};
