// The car's replay record (docs/formats/car-replay-record.md): the physics component's
// own fields, the car's status and its wheels' contacts, then the AI, play and graphics
// parts, which their components write and read.
#include <cstring>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"

namespace {

// Offsets and sizes are in bytes, offsets counted from the start of the record. The blocks are
// packed against each other, so a size cannot change alone: four contact triangles of 52 bytes
// from 640 end at 848, where the hit flags begin.
constexpr unsigned int kStatusSize = 436;
// Twelve segment starts, two more vectors and a float take 144 + 24 + 4 = 172 bytes, which ends
// this block exactly at kSurfaceCount.
constexpr unsigned int kPoints = 464;
constexpr unsigned int kSurfaceCount = 636;
constexpr unsigned int kGroundBits = 637;
constexpr unsigned int kContactTris = 640;
constexpr unsigned int kContactTriSize = 52;
constexpr unsigned int kHitFlags = 848;
constexpr unsigned int kQueryWords = 852;
constexpr unsigned int kResults = 868;
constexpr unsigned int kResultSize = 84;
// The results lie 84 bytes apart, but just the first 44 of each slot are written and read; the
// rest of the slot is left as the buffer had it.
constexpr unsigned int kResultUsed = 44;
constexpr unsigned int kSideAxes = 1204;
constexpr unsigned int kCollisionStarts = 1252;
constexpr unsigned int kCornerAdj = 1300;
constexpr unsigned int kWheelAdj = 1588;
constexpr unsigned int kAdjSize = 36;
constexpr uint8_t kTrackHitBit = 0x80;
constexpr uint8_t kOnGroundBit = 0x40;

// One template serves both directions: a writer with a const status, or a reader with a changeable
// one. The order of the calls is the layout of the bytes, so moving a line changes the format for
// saving and loading together.
template <class Stream, class Status>
void StatusFields(Stream& io, Status& s) {
    for (auto& q : s.afOrientation) io.Field(q);
    io.Field(s.vPosition);
    io.Field(s.vAngularMomentum);
    io.Field(s.vMomentum);
    io.Field(s.vAcceleration);
    io.Field(s.vForce);
    io.Field(s.vTorque);
    // Skipping steps over the pad bytes without touching them; without it the fields that follow
    // would land too early.
    io.Skip(sizeof s.aucPad);
    auto& d = s.oState;
    // The list holds pointers, so the same loop can read a field or store into it. Its order is
    // the order in the record.
    for (auto* f : {&d.fSteer, &d.fSpeed, &d.fThrottle, &d.fBrake, &d.fHandBrake, &d.fReverseTime, &d.fSteerLimit,
                    &d.fSteerLimitTurn, &d.fSteerLimitStraight, &d.fTCSFactor, &d.fDrivenSlip, &d.fSmoothedDrivenSlip,
                    &d.fGripFactor, &d.fTractionFactor, &d.fCounterSteerTime, &d.fSlipstreamFadeStart,
                    &d.fSlipstreamFadeTime}) {
        io.Field(*f);
    }
    for (auto& c : d.acSteerAssist) io.Field(c);
    io.Field(d.usSteerFlags);
    io.Skip(sizeof d.usPad);
    auto& e = s.oEngine;
    for (auto* f : {&e.fSpeed, &e.fRevLimit, &e.fOverRevLimit, &e.fThrottle, &e.fClutch, &e.fTotalRatio,
                    &e.fShiftTimer, &e.fTorqueScale, &e.fFinalRatio}) {
        io.Field(*f);
    }
    io.Field(e.cGear);
    io.Field(e.ucFlags);
    io.Skip(sizeof e.aucPad);
    for (auto& w : s.aoWheels) {
        for (auto* f : {&w.fAngle, &w.fCompression, &w.fLoad, &w.fCompressionSpeed, &w.fAngularSpeed, &w.fABSFactor,
                        &w.fSlip, &w.fPrevSlip, &w.fSlipAngle, &w.fLockFactor, &w.fGripLimit, &w.fTargetCompression,
                        &w.fLateralSpeed, &w.fAPTime}) {
            io.Field(*f);
        }
    }
}

// A map position: its fields, then the word of its walk callback, which is code and is
// neither stored nor restored.
template <class Stream, class Adj>
void AdjFields(Stream& io, Adj& a) {
    io.Field(a.m_iTriangle);
    io.Field(a.m_iFlags);
    io.Field(a.m_fDepth);
    io.Field(a.m_iBorderEdge);
    io.Field(a.m_fCentreX);
    io.Field(a.m_fCentreHeight);
    io.Field(a.m_fCentreZ);
    io.Field(a.m_iSurfaceFlag);
    // This skipped word completes the 36-byte slot of kAdjSize after the eight fields.
    io.Skip(4);
}

// Three vertices, the normal and the material fill 52 bytes. The triangle's two edge vectors are
// not stored; SetReplayDataBuffer works them out again from the vertices.
template <class Stream, class Tri>
void ContactTriFields(Stream& io, Tri& t) {
    for (auto& v : t.m_aVertices) io.Field(v);
    io.Field(t.m_vNormal);
    io.Field(t.m_iMaterial);
}

// The query's result: hit point, normal, where along the segment, the map material and
// the triangle's shades.
template <class Stream, class Query>
void ResultFields(Stream& io, Query& q) {
    io.Field(q.m_vHitPoint);
    io.Field(q.m_vHitNormal);
    io.Field(q.m_fHitParam);
    io.Field(q.m_iTerrain);
    for (auto& shade : q.m_aShade) {
        io.Field(shade.r);
        io.Field(shade.g);
        io.Field(shade.b);
        io.Field(shade.a);
    }
}

}  // namespace

// Each block gets its own writer, set on a fixed offset and limited to the block's size, so an
// error in one block's fields does not shift the next. The layout must stay in step with
// SetReplayDataBuffer.
void CQW_PhysicsComponent::GetReplayDataBuffer(void* record) {
    unsigned char* bytes = static_cast<unsigned char*>(record);
    // This comes before the results are written, so the normal in the result block is the contact
    // triangle's; loading sets the same normal again.
    for (CWheel& wheel : m_aoWheels) wheel.m_oColliInfo.m_vHitNormal = wheel.m_oContactTri.m_vNormal;
    {
        CQW_BEWriter out(bytes, 4);
        out.Field(m_uiFlags);
    }
    {
        SStatus status;
        // The snapshot goes through SStatus, so the body, engine and wheel state is gathered in
        // one place, SaveData, and just laid out here.
        SaveData(&status);
        CQW_BEWriter out(bytes + kReplayStatus, kStatusSize);
        StatusFields(out, static_cast<const SStatus&>(status));
    }
    {
        CQW_BEWriter out(bytes + kPoints, kSurfaceCount - kPoints);
        for (const NOX::GVector3& start : m_avBBoxStart) out.Field(start);
        out.Field(m_vBoxCentreWorld);
        out.Field(m_vPrevPosition);
        out.Field(m_fDistance);
    }
    bytes[kSurfaceCount] = m_ucSurfaceCount;
    // The byte is read before it is written, because its six other bits are kept. With 0x25 in the
    // buffer and a track hit alone, the result is 0xA5.
    bytes[kGroundBits] = static_cast<unsigned char>((bytes[kGroundBits] & ~(kTrackHitBit | kOnGroundBit)) |
                                                    (m_bTrackHit ? kTrackHitBit : 0) | (m_bOnGround ? kOnGroundBit : 0));
    for (int i = 0; i < kNumWheels; ++i) {
        const CWheel& wheel = m_aoWheels[i];
        const unsigned int u = static_cast<unsigned int>(i);
        CQW_BEWriter tri(bytes + kContactTris + u * kContactTriSize, kContactTriSize);
        ContactTriFields(tri, wheel.m_oContactTri);
        bytes[kHitFlags + u] = wheel.m_oColliInfo.m_ucHit;
        // The cast fixes the stored width at four bytes whatever type the member has.
        CQW_BEWriter word(bytes + kQueryWords + 4 * u, 4);
        word.Field(static_cast<int32_t>(wheel.m_oColliInfo.m_iCollisionKind));
        CQW_BEWriter result(bytes + kResults + u * kResultSize, kResultUsed);
        ResultFields(result, wheel.m_oColliInfo);
        CQW_BEWriter side(bytes + kSideAxes + 12 * u, 12);
        side.Field(wheel.m_vSide);
        CQW_BEWriter start(bytes + kCollisionStarts + 12 * u, 12);
        start.Field(wheel.GetCollisionStart());
        // Wheel positions follow the eight corner positions: 1300 + 8 x 36 = 1588.
        CQW_BEWriter adj(bytes + kWheelAdj + u * kAdjSize, kAdjSize);
        AdjFields(adj, wheel.GetAdjColliInfo());
    }
    for (unsigned int k = 0; k < kNumCorners; ++k) {
        CQW_BEWriter adj(bytes + kCornerAdj + k * kAdjSize, kAdjSize);
        AdjFields(adj, static_cast<const CQW_AdjColliInfo&>(m_aoCornerAdj[k]));
    }
    // A component that is not set writes nothing, and its part of the record keeps the bytes it
    // had.
    if (m_pAI) m_pAI->GetReplayDataBuffer(bytes + kReplayAI);
    if (m_pPlay) m_pPlay->GetReplayDataBuffer(bytes + kReplayPlay);
    if (m_pGraphics) m_pGraphics->GetReplayDataBuffer(bytes + kReplayGraphics);
}

// Reads the blocks at the offsets GetReplayDataBuffer used. The body and engine state goes through
// RestoreData, the other components take their parts next, and the contacts of corners and wheels
// follow. Values the record lacks, such as triangle edges, are derived as soon as their sources
// are read.
void CQW_PhysicsComponent::SetReplayDataBuffer(const void* record) {
    const unsigned char* bytes = static_cast<const unsigned char*>(record);
    {
        CQW_BEReader in(bytes, 4);
        in.Field(m_uiFlags);
    }
    {
        CQW_BEReader in(bytes + kPoints, kSurfaceCount - kPoints);
        for (NOX::GVector3& start : m_avBBoxStart) in.Field(start);
        in.Field(m_vBoxCentreWorld);
        in.Field(m_vPrevPosition);
        in.Field(m_fDistance);
    }
    m_bTrackHit = (bytes[kGroundBits] & kTrackHitBit) != 0;
    m_bOnGround = (bytes[kGroundBits] & kOnGroundBit) != 0;
    m_ucSurfaceCount = bytes[kSurfaceCount];
    {
        SStatus status;
        // The reader skips the pad members, so clearing first keeps indeterminate bytes out of the
        // structs that RestoreData copies whole.
        std::memset(&status, 0, sizeof status);
        CQW_BEReader in(bytes + kReplayStatus, kStatusSize);
        StatusFields(in, status);
        RestoreData(&status);
    }
    if (m_pAI) m_pAI->SetReplayDataBuffer(bytes + kReplayAI);
    if (m_pPlay) m_pPlay->SetReplayDataBuffer(bytes + kReplayPlay);
    if (m_pGraphics) m_pGraphics->SetReplayDataBuffer(bytes + kReplayGraphics);
    for (unsigned int k = 0; k < kNumCorners; ++k) {
        CQW_BEReader adj(bytes + kCornerAdj + k * kAdjSize, kAdjSize);
        AdjFields(adj, m_aoCornerAdj[k]);
    }
    for (int i = 0; i < kNumWheels; ++i) {
        CWheel& wheel = m_aoWheels[i];
        const unsigned int u = static_cast<unsigned int>(i);
        wheel.m_oColliInfo.m_ucHit = bytes[kHitFlags + u];
        CQW_BEReader word(bytes + kQueryWords + 4 * u, 4);
        // Read into a 32-bit temporary, the counterpart of the cast made on writing.
        int32_t kind = 0;
        word.Field(kind);
        wheel.m_oColliInfo.m_iCollisionKind = kind;
        CQW_BEReader result(bytes + kResults + u * kResultSize, kResultUsed);
        ResultFields(result, wheel.m_oColliInfo);
        // The record holds no corners of the hit triangle: its shades count alike.
        for (NOX::GVector3& corner : wheel.m_oColliInfo.m_aHitCorners) corner = wheel.m_oColliInfo.m_vHitPoint;
        CQW_BEReader side(bytes + kSideAxes + 12 * u, 12);
        side.Field(wheel.m_vSide);
        CQW_BEReader tri(bytes + kContactTris + u * kContactTriSize, kContactTriSize);
        CQW_CollisionTri& contact = wheel.m_oContactTri;
        ContactTriFields(tri, contact);
        // The edges both start at vertex 0 and need the vertices just read. With vertices 0 and 1
        // at (1, 0, 0) and (4, 0, 0), the first edge is (3, 0, 0).
        contact.m_vEdge1 = contact.m_aVertices[1] - contact.m_aVertices[0];
        contact.m_vEdge2 = contact.m_aVertices[2] - contact.m_aVertices[0];
        // The record comes back from a save: a material outside the table takes its first record.
        if (m_ppTerrains) wheel.SetTerrain(TerrainOfMaterial(contact.m_iMaterial));
        CQW_BEReader adj(bytes + kWheelAdj + u * kAdjSize, kAdjSize);
        AdjFields(adj, wheel.GetAdjColliInfo());
        // The contact triangle's normal replaces the one ResultFields read, so the query and the
        // contact agree; it must follow the reading of the triangle.
        wheel.m_oColliInfo.m_vHitNormal = contact.m_vNormal;
        NOX::GVector3 start;
        CQW_BEReader startIn(bytes + kCollisionStarts + 12 * u, 12);
        startIn.Field(start);
        wheel.SetCollisionStart(start);
    }
    // The argument is the rev limit RestoreData has just put back. Called earlier, this would work
    // from the limit the car had before loading.
    m_oEngine.RecomputeChangeUpDown(m_oEngine.m_fRevLimit);
}
