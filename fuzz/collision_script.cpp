// A collision script of any bytes: refused, or a set of at most 76 entries whose sounds are
// positional and whose frequencies are at most 100000 Hz. The set then plays every kind
// of contact (impacts and scratches of strengths across and beyond the ranges) for a car
// in motion and at rest, leaves its radius, is copied and culled.
#include <cstddef>
#include <cstdint>

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "TonalLib/CQW_Sound3D.h"
#include "fuzz/FuzzRamDrive.h"
#include "fuzz/SoundScriptHarness.h"

namespace {

const char kScript[] = "Sfx\\Fuzz.col";

void Check(const DUX_CarCollisionSoundsManager& set) {
    if (set.GetSurfaces() > DUX_CarCollisionSoundsManager::kMaxSurfaces && !set.IsSetUp()) return;
    for (int i = 0; i < DUX_CarCollisionSoundsManager::kEntries; ++i) {
        const DUX_CarCollisionSurface* entry = set.GetEntry(i);
        if (!entry) continue;
        if (entry->Record().m_szName[SQW_CollisionSurfaceRecord::kNameSize - 1] != '\0') __builtin_trap();
        if (entry->GetSound(DUX_CarCollisionSurface::eScratchSound) || entry->GetSound(DUX_CarCollisionSurface::eLight)) {
            const SQW_CollisionSurfaceRecord& r = entry->Record();
            if (r.m_fMaxFreqImpact > 100000.0f || r.m_fMinFreqImpact > 100000.0f || r.m_fMaxFreqScratch > 100000.0f ||
                r.m_fMinFreqScratch > 100000.0f)
                __builtin_trap();
        }
    }
}

void Drive(DUX_CarCollisionSoundsManager& set, CQW_SoundComponent& owner, CQW_PhysicsComponent& physics) {
    set.SetOwner(&owner);
    for (float speed : {0.0f, 25.0f}) {
        physics.m_vVelocity = NOX::GVector3(0, 0, speed);
        for (int kind = -1; kind <= 20; ++kind) {
            for (int k = 0; k < 5; ++k) {
                SQW_QueuedCollision c{};
                c.iSurfaceKind = kind;
                c.fImpact = 20.0f * k - 10.0f;
                c.vNormal = NOX::GVector3(k % 2 ? 1.0f : 0.0f, 0.0f, k % 2 ? 0.0f : -1.0f);
                c.vVelocity = NOX::GVector3(5.0f * k, 0, 0);
                set.GetQueue().Append(c, CQW_CollisionQueue::kCapacity);
            }
            set.Process(NOX::GVector3(0, 0, 0), 16);
        }
        for (int i = 0; i < 3; ++i) set.Process(NOX::GVector3(0, 0, 0), 200);
    }
    owner.SetHighDetail(false);
    set.ActivateTVDistances(true);
    set.Process(NOX::GVector3(1000, 0, 0), 16);
    set.ActivateTVDistances(false);
    set.Cull(true);
    set.Cull(false);
    owner.SetHighDetail(true);
    set.SetOwner(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 16)) return 0;
    // The RAM drive first: the audio library's start makes the file layer's.
    FuzzRamDrive::Install(kScript, data, size);
    SoundScriptHarness::ServeXml("", nullptr, 0);
    {
        CQW_PhysicsComponent physics;
        CQW_SoundComponent owner;
        owner.SetComponents(&physics, nullptr, nullptr, nullptr, nullptr);
        owner.SetHighDetail(true);
        owner.SetHuman(true);
        DUX_CarCollisionSoundsManager set("Engine");
        SoundScriptHarness::ReadDriveCopy(set, kScript, Check,
                                    [&](DUX_CarCollisionSoundsManager& s) { Drive(s, owner, physics); });
    }
    if (!SoundScriptHarness::AllLibrariesReleased()) __builtin_trap();
    return 0;
}
