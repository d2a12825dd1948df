/*
 * Converts one spline sample between its packed little-endian bytes and the struct. A single
 * template lists the fields in file order and runs with either a reader or a writer, each moving
 * its own pointer along the bytes, so the two directions cannot drift apart. The last field lies
 * outside that list because version 2 records lack it.
 */
#include "CurveLib/CQW_SaveSplineInfo.h"

#include <cstring>

#include "Platform/Host/ByteOrder.h"

namespace {

// One walk over the record's fields serves both directions.
struct SReader {
    const uint8_t* p;
    void U32(uint32_t& v) { v = Host::LoadLE32(p), p += 4; }
    void I32(int32_t& v) { v = static_cast<int32_t>(Host::LoadLE32(p)), p += 4; }
    void F(float& v) { v = Host::LoadLEFloat(p), p += 4; }
    void V(NOX::GVector3& v) { F(v.x), F(v.y), F(v.z); }
    // A file byte of 7 becomes 1 and is written back as 1, whereas Byte keeps its value unchanged.
    void Bool(uint8_t& v) { v = *p++ ? 1 : 0; }
    void Byte(uint8_t& v) { v = *p++; }
};

struct SWriter {
    uint8_t* p;
    void U32(const uint32_t& v) { Host::StoreLE32(p, v), p += 4; }
    void I32(const int32_t& v) { Host::StoreLE32(p, static_cast<uint32_t>(v)), p += 4; }
    void F(const float& v) { Host::StoreLEFloat(p, v), p += 4; }
    void V(const NOX::GVector3& v) { F(v.x), F(v.y), F(v.z); }
    void Bool(const uint8_t& v) { *p++ = v ? 1 : 0; }
    void Byte(const uint8_t& v) { *p++ = v; }
};

// The order and widths here are the file layout and add up to 371 bytes, which is kSizeV2. The two
// single bytes at 360 and 361 leave the later fields unaligned, so the struct cannot simply be
// copied as a block. For writing, R is deduced as const, which is why the writer's methods take
// const references.
template <class IO, class R>
void Fields(IO& io, R& r) {
    io.V(r.vPosition);
    io.I32(r.iLink);
    io.V(r.vUp);
    io.V(r.vTangent);
    io.V(r.vSide);
    io.U32(r.uUnused52);
    io.F(r.fInvRadius);
    io.F(r.fFileValue2);
    io.F(r.fHalfWidthSide);
    io.F(r.fHalfWidthOpposite);
    for (auto& u : r.auUnused72) io.U32(u);
    io.F(r.fFileValue1);
    io.I32(r.iNodeA);
    io.I32(r.iNodeB);
    io.F(r.fDistance);
    io.I32(r.iNumNext);
    io.I32(r.iNumPrev);
    for (auto& i : r.aiNext) io.I32(i);
    for (auto& i : r.aiPrev) io.I32(i);
    for (auto& i : r.aiUnused240) io.I32(i);
    for (auto& i : r.aiUnused300) io.I32(i);
    io.Bool(r.ucUnusedBool360);
    io.Bool(r.ucUnusedBool361);
    io.U32(r.uUnused362);
    io.Byte(r.ucFileByte);
    io.F(r.fFileValue3);
}

}  // namespace

CQW_SaveSplineInfo::CQW_SaveSplineInfo() {
    std::memset(static_cast<void*>(this), 0, sizeof *this);
    // Has to follow the memset, which would clear it.
    iUnused371 = -1;
}

// At least 371 bytes must be readable whatever size says, and 375 when size is kSize.
void CQW_SaveSplineInfo::FromBytes(const uint8_t* bytes, int size) {
    SReader io{bytes};
    Fields(io, *this);
    iUnused371 = size >= kSize ? static_cast<int32_t>(Host::LoadLE32(bytes + kSizeV2)) : -1;
}

void CQW_SaveSplineInfo::ToBytes(uint8_t* bytes, int size) const {
    SWriter io{bytes};
    Fields(io, *this);
    if (size >= kSize) Host::StoreLE32(bytes + kSizeV2, static_cast<uint32_t>(iUnused371));
}
