// One sector of a potentially-visible-set world: a rectangle of the ground plane (X and
// Z; heights do not count) and, for each of N direction slices that share a full turn
// about the vertical axis, the bit set of the opaque nodes that may be seen from inside
// the rectangle when looking into that slice (bit i set: opaque node i may be visible).
//
// The slices cover equal angles in the order -Z, -X, +Z, +X: slice 0 starts at the -Z
// direction and turns towards -X.
#pragma once
#include "Core/CGrowableArray.h"
#include "Core/GVector3.h"
#include "Engine/Base/CBitArray.h"

namespace NOX {

class GArchive;

class CPVSSector {
public:
    // An empty rectangle at the origin, no slices.
    CPVSSector() : m_fLeft(0.0f), m_fFar(0.0f), m_fWidth(0.0f), m_fDepth(0.0f), m_uiReserved(0) {}
    // The rectangle x in [left, left + width], z in [far - depth, far], with sliceCount
    // empty bit sets.
    CPVSSector(float left, float far, float width, float depth, unsigned int sliceCount);

    float GetLeft() const { return m_fLeft; }
    float GetFar() const { return m_fFar; }
    float GetWidth() const { return m_fWidth; }
    float GetDepth() const { return m_fDepth; }
    u32 GetReserved() const { return m_uiReserved; }

    // Does the position lie in the rectangle (every bound included)?
    bool Contains(const GVector3& position) const {
        return m_fLeft <= position.x && position.x <= m_fLeft + m_fWidth && m_fFar - m_fDepth <= position.z &&
               position.z <= m_fFar;
    }
    unsigned int GetSliceCount() const { return static_cast<unsigned int>(m_Slices.size()); }
    // The slice a view direction falls in: the angle atan2(d.x, d.z) from -pi to pi
    // taken onto 0 to N (truncated, clamped to 0..N-1). -1 for a sector without slices.
    int ComputeSlice(const GVector3& direction) const;
    // The bit set of slice i; the caller keeps i below the slice count.
    const CBitArray& GetOpaqueVisibility(unsigned int slice) const { return m_Slices[slice]; }
    CBitArray& GetOpaqueVisibility(unsigned int slice) { return m_Slices[slice]; }
    const CGrowableArray<CBitArray>& GetSliceArray() const { return m_Slices; }

    // The walk of the sector's record: the slice array (each slice's bytes).
    unsigned int Serialize(GArchive& archive);

private:
    float m_fLeft;
    float m_fFar;
    float m_fWidth;
    float m_fDepth;
    u32 m_uiReserved;  // carried and copied; nothing reads it
    CGrowableArray<CBitArray> m_Slices;
};

}  // namespace NOX
