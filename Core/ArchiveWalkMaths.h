// The archive walk of the engine's maths values: their floats, one 4-byte step each.
// Included by Core/GArchive.h, so every walk sees the same set of walked types.
#pragma once
#include "Core/GMatrix.h"
#include "Core/GQuaternion.h"
#include "Core/GVector3.h"

namespace NOX {

class GArchive;

inline unsigned int ArchiveWalk(GArchive& archive, GVector3& v) {
    unsigned int total = archive >> v.x;
    total += archive >> v.y;
    total += archive >> v.z;
    return total;
}

inline unsigned int ArchiveWalk(GArchive& archive, GQuaternion& q) {
    unsigned int total = archive >> q.x;
    total += archive >> q.y;
    total += archive >> q.z;
    total += archive >> q.w;
    return total;
}

inline unsigned int ArchiveWalk(GArchive& archive, GMatrix& m) {
    unsigned int total = 0;
    for (float& element : m.m) total += archive >> element;
    return total;
}

}  // namespace NOX
