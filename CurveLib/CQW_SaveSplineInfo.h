// One record of a track's spline sample file (".buf", docs/formats/spline-samples.md):
// a guidance sample as the track tools saved it. The AI manager turns each record into
// a CQW_SplineInfo; the fields the game does not use are read past, and kept here only
// so that the writer gives back what it read.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

struct CQW_SaveSplineInfo {
    static constexpr int kMaxLinks = 15;
    // Bytes of a record in the file: versions 3 and 4, and version 2 (without the last field).
    static constexpr int kSize = 375;
    static constexpr int kSizeV2 = 371;

    NOX::GVector3 vPosition;
    int32_t iLink;  // index of a further sample
    NOX::GVector3 vUp;
    NOX::GVector3 vTangent;
    NOX::GVector3 vSide;
    uint32_t uUnused52;
    float fInvRadius;
    float fFileValue2;
    float fHalfWidthSide;
    float fHalfWidthOpposite;
    uint32_t auUnused72[6];
    float fFileValue1;
    int32_t iNodeA;  // guidance graph node indices
    int32_t iNodeB;
    float fDistance;
    int32_t iNumNext;
    int32_t iNumPrev;
    int32_t aiNext[kMaxLinks];
    int32_t aiPrev[kMaxLinks];
    int32_t aiUnused240[kMaxLinks];
    int32_t aiUnused300[kMaxLinks];
    uint8_t ucUnusedBool360;  // read as 0 or 1
    uint8_t ucUnusedBool361;
    uint32_t uUnused362;
    uint8_t ucFileByte;
    float fFileValue3;
    int32_t iUnused371;  // versions 3 and 4; -1 for version 2

    // Everything 0, the last field -1.
    CQW_SaveSplineInfo();
    // Decodes a record of `size` bytes (kSize, or kSizeV2 for version 2), little-endian
    // field by field; the two bools become 0 or 1.
    void FromBytes(const uint8_t* bytes, int size);
    // Encodes the record as FromBytes reads it.
    void ToBytes(uint8_t* bytes, int size) const;
};
