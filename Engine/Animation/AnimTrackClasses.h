// Enters the seven track kinds in the track registry (class id -> Create) and in the
// archive's class registry, in the order of the platform table: constant, quaternion
// linear and cubic, Euler linear, Hermite C1, Bezier C1, Bezier C0 point3.
#pragma once

namespace NOX {

void RegisterAnimTrackClasses();

}  // namespace NOX
