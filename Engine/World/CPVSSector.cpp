#include "Engine/World/CPVSSector.h"

#include <cmath>

#include "Core/GArchive.h"

namespace NOX {

namespace {

// 1 / (2 pi), as the slice of a direction is computed.
constexpr float kInvTwoPi = 0.15915494f;
constexpr float kPi = 3.14159265358979f;

}  // namespace

CPVSSector::CPVSSector(float left, float far, float width, float depth, unsigned int sliceCount)
    : m_fLeft(left), m_fFar(far), m_fWidth(width), m_fDepth(depth), m_uiReserved(0) {
    m_Slices.resize(sliceCount);
}

int CPVSSector::ComputeSlice(const GVector3& direction) const {
    const unsigned int n = GetSliceCount();
    if (n == 0) return -1;
    const float a = std::atan2(direction.x, direction.z);
    const float s = (kPi + a) * static_cast<float>(n) * kInvTwoPi;
    // Clamped before the conversion: a direction that gives no angle (not a number)
    // takes slice 0, and no value leaves the range of an int.
    if (!(s >= 0.0f)) return 0;
    if (s >= static_cast<float>(n)) return static_cast<int>(n - 1);
    return static_cast<int>(s);
}

unsigned int CPVSSector::Serialize(GArchive& archive) {
    unsigned int start = SERIALIZE_START(archive, this);
    unsigned int total = 0;
    if (archive.IsWalking()) total += archive >> m_Slices;
    return SERIALIZE_END(archive, total, start, this);
}

}  // namespace NOX
