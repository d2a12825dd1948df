/*
 * Turns a car's queued contacts into positional impact and scrape sounds. ReadScript reads a
 * header and one record per surface, opens the sound library and fills a table in which each
 * surface has four neighbouring entries with sound instances of their own. Process then runs once
 * a frame: it tests whether the car is in hearing, sorts the queued contacts into impacts and
 * scratches, hands them to entries and empties the queue, so contacts must be queued before it.
 * The hearing radius stays 0 until ActivateTVDistances sets it, which has to follow the header
 * read that supplies the distances.
 */
#include "GameLib/Sound/DUX_CarCollisionSoundsManager.h"

#include <strings.h>

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/QW_MasterCar.h"
#include "GameLib/Sound/RaceSounds.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"

// Fills both name buffers of a new set. ReadScript with an empty name on such a set therefore
// tries to open a file of this name.
const char* const DUX_CarCollisionSoundsManager::kInvalidName = "InvalidName!";

namespace {

typedef DUX_CarCollisionSoundsManager::SScriptHeader Header;
typedef SQW_CollisionSurfaceRecord Surface;

// Each row ties a field name to its place in the header; the last value is the buffer size for a
// string and 1 for a single number. A member added to the struct is not read until it has a row
// here.
const CRWStruct::SField kHeaderFields[] = {
    {"m_szFilename", CRWStruct::eKind_String, offsetof(Header, m_szFilename), nullptr,
     DUX_CarCollisionSoundsManager::kNameSize},
    {"m_iSurfaces", CRWStruct::eKind_Int, offsetof(Header, m_iSurfaces), nullptr, 1},
    {"m_fMinDist", CRWStruct::eKind_Float, offsetof(Header, m_fMinDist), nullptr, 1},
    {"m_fMaxDist", CRWStruct::eKind_Float, offsetof(Header, m_fMaxDist), nullptr, 1},
    {"m_fMinDistTV", CRWStruct::eKind_Float, offsetof(Header, m_fMinDistTV), nullptr, 1},
    {"m_fMaxDistTV", CRWStruct::eKind_Float, offsetof(Header, m_fMaxDistTV), nullptr, 1},
};

// The member's name gives both the text and the offset, so the two cannot drift apart.
#define RR_SURFACE_FLOAT(field) {#field, CRWStruct::eKind_Float, offsetof(Surface, field), nullptr, 1}
const CRWStruct::SField kSurfaceFields[] = {
    {"m_szName", CRWStruct::eKind_String, offsetof(Surface, m_szName), nullptr, Surface::kNameSize},
    {"m_iKind", CRWStruct::eKind_Int, offsetof(Surface, m_iKind), nullptr, 1},
    {"m_iSampleIndexImpact", CRWStruct::eKind_Int, offsetof(Surface, m_iSampleIndexImpact), nullptr, 1},
    {"m_iSampleIndexImpactMed", CRWStruct::eKind_Int, offsetof(Surface, m_iSampleIndexImpactMed), nullptr, 1},
    {"m_iSampleIndexImpactHard", CRWStruct::eKind_Int, offsetof(Surface, m_iSampleIndexImpactHard), nullptr, 1},
    {"m_iSampleIndexScratch", CRWStruct::eKind_Int, offsetof(Surface, m_iSampleIndexScratch), nullptr, 1},
    RR_SURFACE_FLOAT(m_fSoilLow),
    RR_SURFACE_FLOAT(m_fSoilHigh),
    RR_SURFACE_FLOAT(m_fMinGainImpact),
    RR_SURFACE_FLOAT(m_fMaxGainImpact),
    RR_SURFACE_FLOAT(m_fMinGainScratch),
    RR_SURFACE_FLOAT(m_fMaxGainScratch),
    RR_SURFACE_FLOAT(m_fMinFreqImpact),
    RR_SURFACE_FLOAT(m_fMaxFreqImpact),
    RR_SURFACE_FLOAT(m_fMinFreqScratch),
    RR_SURFACE_FLOAT(m_fMaxFreqScratch),
    RR_SURFACE_FLOAT(m_fMinGainImpactInput),
    RR_SURFACE_FLOAT(m_fMaxGainImpactInput),
    RR_SURFACE_FLOAT(m_fMinGainScratchInput),
    RR_SURFACE_FLOAT(m_fMaxGainScratchInput),
    RR_SURFACE_FLOAT(m_fMinFreqImpactInput),
    RR_SURFACE_FLOAT(m_fMaxFreqImpactInput),
    RR_SURFACE_FLOAT(m_fMinFreqScratchInput),
    RR_SURFACE_FLOAT(m_fMaxFreqScratchInput),
};
#undef RR_SURFACE_FLOAT

using RaceSounds::CopyName;

// Scripts give frequencies as factors of a sample's own rate. A factor of 1.2 on 44100 gives 52920
// Hz; a factor of 3 would give 132300 and is cut to 100000.
float Hertz(float factor, float base) {
    const float hz = factor * base;
    return hz > DUX_CarCollisionSoundsManager::kMaxFrequency ? DUX_CarCollisionSoundsManager::kMaxFrequency : hz;
}

}  // namespace

// The row count is taken from the table's size, so a new row needs no change here. The static is
// built on the first call and the reference stays valid afterwards.
const CRWStruct::SStruct& DUX_CarCollisionSoundsManager::HeaderDescriptor() {
    static const CRWStruct::SStruct descriptor = {
        static_cast<int>(sizeof(Header)), static_cast<int>(sizeof kHeaderFields / sizeof kHeaderFields[0]), kHeaderFields};
    return descriptor;
}

const CRWStruct::SStruct& DUX_CarCollisionSoundsManager::SurfaceDescriptor() {
    static const CRWStruct::SStruct descriptor = {static_cast<int>(sizeof(Surface)),
                                                  static_cast<int>(sizeof kSurfaceFields / sizeof kSurfaceFields[0]),
                                                  kSurfaceFields};
    return descriptor;
}

// Makes no entry and opens no library: m_bSetUp is false, which tells the first ReadScript to do
// both. The owner is null until SetOwner, and a set without an owner counts as audible in Process.
DUX_CarCollisionSoundsManager::DUX_CarCollisionSoundsManager(const char* name)
    : m_apoEntries(),
      m_iSurfaces(0),
      m_bSetUp(false),
      m_bFlag(true),
      m_szName(),
      m_szScriptFile(),
      m_poLibrary(nullptr),
      m_szFilename(),
      m_fViewGain(1.0f),
      m_fMinDist(0.0f),
      m_fMaxDist(0.0f),
      m_fMinDistTV(0.0f),
      m_fMaxDistTV(0.0f),
      m_vMovement(0.0f, 0.0f, 0.0f),
      m_vLastPosition(0.0f, 0.0f, 0.0f),
      m_vPreviousPosition(0.0f, 0.0f, 0.0f),
      m_poOwner(nullptr),
      m_oQueue(),
      m_fAudibleRadius(0.0f),
      m_bAudible(true),
      m_bJustLeft(false),
      m_bCulled(false),
      m_bAttached(false) {
    // A null name becomes an empty one, and a longer one is cut to 127 characters and its
    // terminator.
    std::snprintf(m_szName, sizeof m_szName, "%s", name ? name : "");
    std::snprintf(m_szScriptFile, sizeof m_szScriptFile, "%s", kInvalidName);
    std::snprintf(m_szFilename, sizeof m_szFilename, "%s", kInvalidName);
}

DUX_CarCollisionSoundsManager::~DUX_CarCollisionSoundsManager() {
    // The entries hand their instances back before the library they come from goes.
    // A library the audio manager freed (closed) took its instances with it.
    const bool held = RaceSounds::IsHeld(m_poLibrary);
    // Taken by reference so that the delete works on the table's slot. When the library is no
    // longer held, the entries are deleted without handing anything back.
    for (DUX_CarCollisionSurface*& entry : m_apoEntries) {
        if (entry && held) entry->HandBackSounds();
        NOX::NOX_SAFE_DELETE(entry);
    }
    RaceSounds::ReleaseLibrary(m_poLibrary);
    m_poOwner = nullptr;
}

// Uses the normal distances, not the TV ones, so the header's values must be in the members before
// an entry is bound. ActivateTVDistances can change them on the instance later.
CQW_Sound3D* DUX_CarCollisionSoundsManager::PositionalInstance(int32_t index) const {
    return RaceSounds::PlacedInstance(m_poLibrary, index, m_fMaxDist, m_fMinDist);
}

// Gives one entry its sounds. A medium or hard index equal to the light one gets no instance of
// its own: indices 3, 3 and 5 give a light and a hard sound and leave medium null.
void DUX_CarCollisionSoundsManager::BindEntry(DUX_CarCollisionSurface& entry, const Surface& record, bool convert,
                                              Surface& converted) {
    CQW_Sound3D* light = PositionalInstance(record.m_iSampleIndexImpact);
    CQW_Sound3D* medium = record.m_iSampleIndexImpactMed != record.m_iSampleIndexImpact
                              ? PositionalInstance(record.m_iSampleIndexImpactMed)
                              : nullptr;
    CQW_Sound3D* hard = record.m_iSampleIndexImpactHard != record.m_iSampleIndexImpact
                            ? PositionalInstance(record.m_iSampleIndexImpactHard)
                            : nullptr;
    CQW_Sound3D* scratch = PositionalInstance(record.m_iSampleIndexScratch);
    // The factors are turned into hertz with the scratch's base frequency, else the light
    // impact's; a record with neither has nothing to convert with and plays nothing.
    const CQW_Sound3D* reference = scratch ? scratch : light;
    // The entry gets no sounds on this path, so the medium and hard instances already taken have
    // to go back to the library here.
    if (!reference) {
        RaceSounds::HandBack(medium);
        RaceSounds::HandBack(hard);
        return;
    }
    // Asked for on a surface's first copy only; the caller keeps converted across the other three,
    // which reuse the hertz values. The factors are read from record, so a value already in hertz
    // is not multiplied again.
    if (convert) {
        const float base = static_cast<float>(reference->GetBaseFrequency());
        converted.m_fMinFreqImpact = Hertz(record.m_fMinFreqImpact, base);
        converted.m_fMaxFreqImpact = Hertz(record.m_fMaxFreqImpact, base);
        converted.m_fMinFreqScratch = Hertz(record.m_fMinFreqScratch, base);
        converted.m_fMaxFreqScratch = Hertz(record.m_fMaxFreqScratch, base);
    }
    // Impacts go in with false and their own slot, the scratch with true and -1. Clone follows the
    // same convention.
    entry.SetSound(light, false, DUX_CarCollisionSurface::eLight);
    entry.SetSound(medium, false, DUX_CarCollisionSurface::eMedium);
    entry.SetSound(hard, false, DUX_CarCollisionSurface::eHard);
    entry.SetSound(scratch, true, -1);
}

// The work depends on m_bSetUp: the first successful read builds the table, and a later one
// refreshes the name, surface count and distances only. ActivateTVDistances has to be called again
// for new distances to reach the sounds and the hearing radius.
bool DUX_CarCollisionSoundsManager::ReadScript(const char* fileName, bool flag) {
    if (fileName && fileName[0] && !CopyName(m_szScriptFile, fileName)) return false;
    CRWStruct reader;
    const int handle = reader.OpenRead(m_szScriptFile, false);
    if (handle < 0) return false;
    // Starts from the present values, so that a field the script leaves out keeps them. Reading
    // into a local also means that a header that fails leaves the set's members as they were,
    // apart from the script name.
    Header header{};
    std::memcpy(header.m_szFilename, m_szFilename, sizeof header.m_szFilename);
    header.m_iSurfaces = m_iSurfaces;
    header.m_fMinDist = m_fMinDist;
    header.m_fMaxDist = m_fMaxDist;
    header.m_fMinDistTV = m_fMinDistTV;
    header.m_fMaxDistTV = m_fMaxDistTV;
    bool ok = reader.Read(handle, &header, &HeaderDescriptor());
    // Four entries a surface fill the table with 19 surfaces; more would reach past it.
    if (ok && !m_bSetUp && header.m_iSurfaces > kMaxSurfaces) {
        // The table has 19 * 4 = 76 entries, the last at index 75; a 20th surface would start at
        // index 76.
        NOX::CLog::OnConsole("Collision script %s: %d surfaces, at most %d fit\n", m_szScriptFile,
                             header.m_iSurfaces, kMaxSurfaces);
        ok = false;
    }
    if (!ok) {
        reader.Close(handle);
        return false;
    }
    std::memcpy(m_szFilename, header.m_szFilename, sizeof m_szFilename);
    // The name in the script may fill the whole buffer, so the last byte is forced to end the
    // string before it is used as a library name.
    m_szFilename[kNameSize - 1] = '\0';
    m_iSurfaces = header.m_iSurfaces;
    m_fMinDist = header.m_fMinDist;
    m_fMaxDist = header.m_fMaxDist;
    m_fMinDistTV = header.m_fMinDistTV;
    m_fMaxDistTV = header.m_fMaxDistTV;

    // If a record or an allocation fails, m_bSetUp stays false. The next call then goes through
    // the records again, with the library and the entries that were already made.
    if (!m_bSetUp) {
        if (!m_poLibrary) {
            CQW_AudioManager* manager = CQW_AudioManager::GetManager();
            m_poLibrary = manager ? manager->CreateSoundLib(m_szFilename, flag, false) : nullptr;
        }
        // One buffer for every record: a field a record leaves out keeps the last value read.
        Surface record = Surface::Blank();
        // ok is part of the condition because the break for a failed allocation leaves only the
        // inner loop.
        for (int j = 0; ok && j < m_iSurfaces; ++j) {
            if (!reader.Read(handle, &record, &SurfaceDescriptor())) {
                ok = false;
                break;
            }
            // The entries take a converted copy; the buffer keeps the script's factors.
            Surface converted = record;
            for (int k = 0; k < kCopies; ++k) {
                // The copies of a surface lie side by side: surface 2, copy 1 is entry 4 * 2 + 1 =
                // 9.
                DUX_CarCollisionSurface*& entry = m_apoEntries[kCopies * j + k];
                if (!entry) entry = NOX_NEW DUX_CarCollisionSurface();
                if (!entry) {
                    ok = false;
                    break;
                }
                // Without an audio manager or library the entry still gets its record, with the
                // frequencies left as factors, and has no sounds.
                if (m_poLibrary) BindEntry(*entry, record, k == 0, converted);
                entry->Record() = converted;
            }
        }
        if (ok) m_bSetUp = true;
    }
    reader.Close(handle);
    return ok;
}

void DUX_CarCollisionSoundsManager::SetViewGain(float gain) {
    m_fViewGain = gain;
    for (DUX_CarCollisionSurface* entry : m_apoEntries) {
        if (entry) entry->SetViewGain(gain);
    }
}

// Takes the first match in table order. A fifth impact on a kind whose four entries are still
// sounding gets null, and Process then drops that contact. A scratch may take an entry that is
// sounding, which lets a long scrape continue on the same one.
DUX_CarCollisionSurface* DUX_CarCollisionSoundsManager::EntryFor(int32_t kind, bool scratch) const {
    for (DUX_CarCollisionSurface* entry : m_apoEntries) {
        if (!entry || entry->Record().m_iKind != kind) continue;
        // An impact needs an entry that is not sounding; a scratch goes on with the first
        // entry of its kind that no other collision took this frame.
        if (scratch ? entry->GetCollision() == DUX_CarCollisionSurface::eNone : !entry->IsActive()) return entry;
    }
    return nullptr;
}

void DUX_CarCollisionSoundsManager::Process(NOX::GVector3 position, int32_t elapsedMs) {
    // High-detail cars and sets without an owner skip the distance test. The others compare
    // squares, which saves a root: with a radius of 50 the limit is 2500, so a car 60 away (3600)
    // is out of hearing, and one at exactly 50 is still in.
    if (!m_poOwner || m_poOwner->IsHighDetail()) {
        m_bAudible = true;
    } else if ((position - CQW_SoundComponent::m_vPosMaster).Length2() > m_fAudibleRadius * m_fAudibleRadius) {
        // Set only on the step from audible to inaudible, so that the sounds are stopped once and
        // not in each frame the car stays away.
        if (m_bAudible) m_bJustLeft = true;
        m_bAudible = false;
    } else {
        m_bAudible = true;
    }

    if (m_bAudible) {
        m_bJustLeft = false;
        for (DUX_CarCollisionSurface* entry : m_apoEntries) {
            if (!entry) continue;
            // A negative time becomes 0; cast straight to unsigned, -1 would turn into more than
            // four billion milliseconds.
            const unsigned int elapsed = elapsedMs > 0 ? static_cast<unsigned int>(elapsedMs) : 0u;
            if (CQW_Sound3D* scratch = entry->GetSound(DUX_CarCollisionSurface::eScratchSound))
                scratch->UpdateProperties(elapsed, false);
            if (CQW_Sound3D* light = entry->GetSound(DUX_CarCollisionSurface::eLight))
                light->UpdateProperties(elapsed, false);
        }
        // Impact or scratch by the angle between the car's motion and the contact normal.
        const CQW_PhysicsComponent* physics = m_poOwner ? m_poOwner->GetPhysicsComponent() : nullptr;
        // Without an owner or physics component the speed is zero, which the test below treats
        // like a standing car.
        const NOX::GVector3 v = physics ? physics->GetSpeedVector() : NOX::GVector3(0.0f, 0.0f, 0.0f);
        // Indexed like the queue, so the queue must keep its records and their order until the
        // second loop has used these results.
        bool scratch[CQW_CollisionQueue::kCapacity] = {};
        for (int i = 0; i < m_oQueue.GetCount(); ++i) {
            const SQW_QueuedCollision& record = m_oQueue.GetRecord(i);
            // With a unit normal, c is the cosine between motion and normal. Speed (10, 0, 1)
            // against normal (0, 0, 1) gives about 0.1, a scratch; speed (10, 0, 5) gives about
            // 0.45, an impact. The length test avoids dividing by zero: a car at rest gets 0, so
            // its contacts count as scratches. Movable objects are impacts at any angle.
            const float c = v.Length2() > 0.000001f ? v.Dot(record.vNormal) / v.Length() : 0.0f;
            scratch[i] = c > -kScratchCosine && c < kScratchCosine &&
                         record.iSurfaceKind != SQW_QueuedCollision::kMovableObject;
        }
        // Must come before the entries are handed out: EntryFor takes eNone as the sign that a
        // scratch entry is still free in this frame.
        for (DUX_CarCollisionSurface* entry : m_apoEntries) {
            if (entry) entry->SetCollision(DUX_CarCollisionSurface::eNone);
        }
        // The movement has to be taken before the last position is overwritten: from x = 100 to x
        // = 102 it is 2, and after the assignment it would be 0.
        m_vMovement = position - m_vLastPosition;
        m_vPreviousPosition = m_vLastPosition;
        m_vLastPosition = position;
        m_oQueue.SetMovement(m_vMovement);

        // Each queued collision, in order, takes an entry of its own.
        for (int i = 0; i < m_oQueue.GetCount(); ++i) {
            const SQW_QueuedCollision& record = m_oQueue.GetRecord(i);
            DUX_CarCollisionSurface* entry = EntryFor(record.iSurfaceKind, scratch[i]);
            if (!entry) continue;
            // A scratch is driven by how fast the contact slides, an impact by the strength
            // recorded with it.
            const float input = scratch[i] ? record.vVelocity.Length() : record.fImpact;
            entry->Take(scratch[i] ? DUX_CarCollisionSurface::eScratch : DUX_CarCollisionSurface::eImpact, input,
                        input, QW_MasterCar::SplitScreenPoint(m_poOwner, record.vPosition), record.vVelocity);
        }
        const bool human = m_poOwner && m_poOwner->IsHuman();
        for (DUX_CarCollisionSurface* entry : m_apoEntries) {
            if (!entry) continue;
            // A human car's contact sounds travel with the car.
            if (human && entry->IsActive()) entry->SetPosition(entry->GetPosition() + m_vMovement);
            // Runs for entries that took no contact in this frame too, after a human car's
            // position shift, so the entry works with the moved position.
            entry->Process(elapsedMs);
        }
    } else if (m_bJustLeft) {
        StopAll();
        m_bJustLeft = false;
    }
    // The frame's collisions are played or, out of hearing, dropped: never kept for later.
    m_oQueue.Clear();
    // Also reached in frames out of hearing, where the reset above is skipped.
    for (DUX_CarCollisionSurface* entry : m_apoEntries) {
        if (entry) entry->SetCollision(DUX_CarCollisionSurface::eNone);
    }
}

void DUX_CarCollisionSoundsManager::StopAll() {
    for (DUX_CarCollisionSurface* entry : m_apoEntries) {
        // ReadScript fills the table from index 0 without gaps, so in a table it made the first
        // empty slot is the end: 5 surfaces use indices 0 to 19 and the loop leaves at 20.
        if (!entry) break;
        if (CQW_Sound3D* light = entry->GetSound(DUX_CarCollisionSurface::eLight)) light->Stop();
        if (CQW_Sound3D* scratch = entry->GetSound(DUX_CarCollisionSurface::eScratchSound)) scratch->Stop();
    }
}

// The scratch gets the new priority as well before it is stopped; impacts that are sounding play
// on.
void DUX_CarCollisionSoundsManager::SetPriorities(float priority) {
    for (DUX_CarCollisionSurface* entry : m_apoEntries) {
        if (!entry) continue;
        for (int k = 0; k < DUX_CarCollisionSurface::kSounds; ++k) {
            if (CQW_Sound3D* sound = entry->GetSound(k)) sound->SetPriority(priority);
        }
        if (CQW_Sound3D* scratch = entry->GetSound(DUX_CarCollisionSurface::eScratchSound)) scratch->Stop();
    }
}

// The chosen maximum also becomes the hearing radius, so Process cuts a car off at the distance
// its sounds are set to. With maxima of 60 and 120 for TV, a car 90 away is heard only with tv
// set.
void DUX_CarCollisionSoundsManager::ActivateTVDistances(bool tv) {
    const float minDist = tv ? m_fMinDistTV : m_fMinDist;
    const float maxDist = tv ? m_fMaxDistTV : m_fMaxDist;
    for (DUX_CarCollisionSurface* entry : m_apoEntries) {
        CQW_Sound3D* scratch = entry ? entry->GetSound(DUX_CarCollisionSurface::eScratchSound) : nullptr;
        if (!scratch) continue;
        scratch->SetMaxDist(maxDist);
        scratch->SetMinDist(minDist);
        if (CQW_Sound3D* light = entry->GetSound(DUX_CarCollisionSurface::eLight)) {
            light->SetMaxDist(maxDist);
            light->SetMinDist(minDist);
        }
    }
    m_fAudibleRadius = maxDist;
}

// Repeated calls with true stop the sounds only once. Clearing both flags keeps Process from
// seeing a fresh departure and stopping them again. Lifting the cull restores nothing by itself:
// the next Process works out m_bAudible anew.
void DUX_CarCollisionSoundsManager::Cull(bool culled) {
    if (culled) {
        m_bAudible = false;
        m_bJustLeft = false;
        if (!m_bCulled) StopAll();
    }
    m_bCulled = culled;
}

// The caller owns the copy. It has no owner and is not attached, as neither is copied, so both
// have to be set before it serves another car.
DUX_CarCollisionSoundsManager* DUX_CarCollisionSoundsManager::Clone() {
    DUX_CarCollisionSoundsManager* copy = NOX_NEW DUX_CarCollisionSoundsManager("Cloned Coll");
    if (!copy) return nullptr;
    // With this copied, a ReadScript on a clone of a finished set reads the header only and leaves
    // the cloned entries alone.
    copy->m_bSetUp = m_bSetUp;
    copy->m_bFlag = m_bFlag;
    copy->m_iSurfaces = m_iSurfaces;
    copy->m_fViewGain = m_fViewGain;
    copy->m_fMinDist = m_fMinDist;
    copy->m_fMaxDist = m_fMaxDist;
    copy->m_fMinDistTV = m_fMinDistTV;
    copy->m_fMaxDistTV = m_fMaxDistTV;
    copy->m_vMovement = m_vMovement;
    copy->m_vLastPosition = m_vLastPosition;
    copy->m_vPreviousPosition = m_vPreviousPosition;
    copy->m_fAudibleRadius = m_fAudibleRadius;
    copy->m_bAudible = m_bAudible;
    copy->m_bJustLeft = m_bJustLeft;
    copy->m_bCulled = m_bCulled;
    std::memcpy(copy->m_szScriptFile, m_szScriptFile, sizeof copy->m_szScriptFile);
    std::memcpy(copy->m_szFilename, m_szFilename, sizeof copy->m_szFilename);
    for (int i = 0; i < m_oQueue.GetCount(); ++i) copy->m_oQueue.Append(m_oQueue.GetRecord(i), CQW_CollisionQueue::kCapacity);
    copy->m_oQueue.SetMovement(m_oQueue.GetMovement());
    CQW_AudioManager* manager = CQW_AudioManager::GetManager();
    const char* library = m_poLibrary ? m_poLibrary->GetName() : nullptr;
    // A reference of the copy's own, which its destructor releases, so either set can go first. If
    // there is none, the entries keep their records but have no sounds.
    copy->m_poLibrary = manager && library ? manager->CreateSoundLib(library, false, false) : nullptr;
    for (int i = 0; i < kEntries; ++i) {
        const DUX_CarCollisionSurface* from = m_apoEntries[i];
        if (!from) continue;
        DUX_CarCollisionSurface* to = NOX_NEW DUX_CarCollisionSurface();
        // Without memory for one entry its slot stays empty and the rest are still copied. The
        // index is kept, so a surface's copies stay side by side.
        if (!to) continue;
        to->Record() = from->Record();
        for (int s = 0; s < DUX_CarCollisionSurface::kSounds; ++s) {
            const CQW_Sound3D* source = from->GetSound(s);
            // The library is shared by name: the copy's instance comes from the same template.
            CQW_Sound* sound = copy->m_poLibrary ? RaceSounds::SameSample(source) : nullptr;
            CQW_Sound3D* positional = RaceSounds::Positional(sound);
            // An instance of the other kind cannot be stored in the entry, so it goes back at
            // once; no one would return it later.
            if (sound && !positional) RaceSounds::HandBack(sound);
            if (s == DUX_CarCollisionSurface::eScratchSound)
                to->SetSound(positional, true, -1);
            else
                to->SetSound(positional, false, s);
            // source is read only when a new instance came from it, which relies on SameSample
            // giving nothing for a null source.
            if (positional) positional->SetLooping(source->IsLooping());
        }
        to->CopyStateFrom(*from);
        copy->m_apoEntries[i] = to;
    }
    return copy;
}
