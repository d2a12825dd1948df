/*
 * Reads a track's environment script into a fixed array of sound slots and drives them each frame
 * against the audio manager's listener. ReadScript takes the header, makes the library at the
 * first sound, then fills one slot per record; Process and Displace work on those slots. The
 * instances come from the library, so the sounds let go of them before its reference is given
 * back. A slot can stay empty after a failed read or allocation, hence the null tests in the
 * loops. Live components, clones included, are counted in s_iComponentCounter, which Process hands
 * to the sounds.
 */
#include "GameLib/Sound/CQW_EnvironmentSoundComponent.h"

#include <cstddef>
#include <cstring>

#include "Core/NoxNew.h"
#include "Engine/Sound/ISoundListener.h"
#include "GameLib/Sound/CQW_EnvironmentSound.h"
#include "GameLib/Sound/RaceSounds.h"
#include "IOLib/CEnFile.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_Sound3D.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"

int32_t CQW_EnvironmentSoundComponent::s_iComponentCounter = 0;

namespace {

typedef CQW_EnvironmentSoundComponent::SScriptHeader Header;
typedef CQW_EnvironmentSoundComponent::SScriptSound Sound;

// Each row ties a script field to its kind, its offset in the struct and its element count. The
// offsets follow the struct by themselves, the kinds do not: a member whose type changes needs its
// row changed too.
const CRWStruct::SField kHeaderFields[] = {
    {"iEnvSoundsNumber", CRWStruct::eKind_Int, offsetof(Header, iEnvSoundsNumber), nullptr, 1},
    {"iDefaultMaxDist", CRWStruct::eKind_Int, offsetof(Header, iDefaultMaxDist), nullptr, 1},
    {"iDefaultMinDist", CRWStruct::eKind_Int, offsetof(Header, iDefaultMinDist), nullptr, 1},
    {"fDefaultGain", CRWStruct::eKind_Float, offsetof(Header, fDefaultGain), nullptr, 1},
    {"szLibFileName", CRWStruct::eKind_String, offsetof(Header, szLibFileName), nullptr,
     CQW_EnvironmentSoundComponent::kNameSize},
};

const CRWStruct::SField kSoundFields[] = {
    {"szEnvSoundName", CRWStruct::eKind_String, offsetof(Sound, szEnvSoundName), nullptr,
     CQW_EnvironmentSoundComponent::kNameSize},
    {"iSoundIndex", CRWStruct::eKind_Int, offsetof(Sound, iSoundIndex), nullptr, 1},
    {"vPosition", CRWStruct::eKind_Vector3, offsetof(Sound, vPosition), nullptr, 1},
    {"fMaxDist", CRWStruct::eKind_Float, offsetof(Sound, fMaxDist), nullptr, 1},
    {"fMinDist", CRWStruct::eKind_Float, offsetof(Sound, fMinDist), nullptr, 1},
    {"fFreq", CRWStruct::eKind_Float, offsetof(Sound, fFreq), nullptr, 1},
    {"fGain", CRWStruct::eKind_Float, offsetof(Sound, fGain), nullptr, 1},
    {"bIsDopplerActive", CRWStruct::eKind_Bool, offsetof(Sound, bIsDopplerActive), nullptr, 1},
    {"iLoopsNumber", CRWStruct::eKind_Int, offsetof(Sound, iLoopsNumber), nullptr, 1},
    {"iDelay", CRWStruct::eKind_Int, offsetof(Sound, iDelay), nullptr, 1},
};

// Looked up anew at each use and tested for null by the callers, so a component can exist without
// an audio manager.
CQW_AudioManager* Audio() { return CQW_AudioManager::GetManager(); }

using RaceSounds::Instance;

}  // namespace

const CRWStruct::SStruct& CQW_EnvironmentSoundComponent::HeaderDescriptor() {
    // Built at the first call and kept for the rest of the program, so the returned reference
    // stays valid. The field count comes from the table's size, so a new row needs no other
    // change.
    static const CRWStruct::SStruct descriptor = {
        static_cast<int>(sizeof(Header)), static_cast<int>(sizeof kHeaderFields / sizeof kHeaderFields[0]), kHeaderFields};
    return descriptor;
}

const CRWStruct::SStruct& CQW_EnvironmentSoundComponent::SoundDescriptor() {
    static const CRWStruct::SStruct descriptor = {
        static_cast<int>(sizeof(Sound)), static_cast<int>(sizeof kSoundFields / sizeof kSoundFields[0]), kSoundFields};
    return descriptor;
}

CQW_EnvironmentSoundComponent::CQW_EnvironmentSoundComponent()
    : m_poLibrary(nullptr),
      m_apoSounds(),
      m_bLibraryLoaded(false),
      m_bScriptLoaded(false),
      m_iSoundCount(0),
      m_iWarmUpCount(0),
      m_iWarmUpLength(kWarmUpLength),
      m_bActive(false),
      m_bStopArmed(true),
      m_bInUse(false) {
    for (NOX::GVector3& position : m_avScriptPositions) position = NOX::GVector3(0.0f, 0.0f, 0.0f);
    if (!CEnFile::IsStaticResourcesAllocated()) CEnFile::AllocStaticResources();
    ++s_iComponentCounter;
}

CQW_EnvironmentSoundComponent::~CQW_EnvironmentSoundComponent() {
    // The sounds hand their instances back before the library they come from goes.
    // A library the audio manager freed (closed) took its instances with it.
    const bool held = RaceSounds::IsHeld(m_poLibrary);
    // Walks all the slots, not just m_iSoundCount: a second script with a smaller count lowers
    // that number while later slots still hold sounds.
    for (CQW_EnvironmentSound*& sound : m_apoSounds) {
        if (sound && held) sound->HandBackInstance();
        NOX::NOX_SAFE_DELETE(sound);
    }
    RaceSounds::ReleaseLibrary(m_poLibrary);
    --s_iComponentCounter;
}

// The first read makes the sounds and their instances. A later read makes neither: it writes gain,
// distances, frequency, position and loops into the sounds already there, and keeps a library that
// is loaded.
bool CQW_EnvironmentSoundComponent::ReadScript(const char* path, bool) {
    if (!path || !path[0]) return false;
    CRWStruct reader;
    const int handle = reader.OpenRead(path, false);
    if (handle < 0) return false;
    // Fields a record leaves out are 0, and no library without a name.
    Header header{};
    if (!reader.Read(handle, &header, &HeaderDescriptor())) {
        reader.Close(handle);
        return false;
    }
    // A name that fills all 128 bytes would have no end; this cuts it to 127 characters.
    header.szLibFileName[kNameSize - 1] = '\0';
    const int32_t count = header.iEnvSoundsNumber < 0 ? 0 : header.iEnvSoundsNumber;
    // Keeps the count within the array: -3 in the script gives 0 and 140 gives 100.
    m_iSoundCount = count > kMaxSounds ? kMaxSounds : count;
    bool ok = true;
    for (int i = 0; i < m_iSoundCount; ++i) {
        Sound record{};
        // A record that cannot be read ends the loop but keeps the sounds before it. m_iSoundCount
        // stays at the header's number, so with 10 announced and the fourth failing, slots 0 to 2
        // are filled and the count is still 10.
        if (!reader.Read(handle, &record, &SoundDescriptor())) {
            ok = false;
            break;
        }
        record.szEnvSoundName[kNameSize - 1] = '\0';
        const bool first = !m_bScriptLoaded;
        if (first) {
            NOX::NOX_SAFE_DELETE(m_apoSounds[i]);
            m_apoSounds[i] = NOX_NEW CQW_EnvironmentSound(this, record.szEnvSoundName, record.iSoundIndex);
        }
        CQW_EnvironmentSound* sound = m_apoSounds[i];
        if (!sound) continue;
        // Made inside the loop, so a script without sounds takes no library.
        if (!m_bLibraryLoaded) {
            // A library that failed is tried again at the next sound.
            RaceSounds::ReleaseLibrary(m_poLibrary);
            m_poLibrary = header.szLibFileName[0] && Audio()
                              ? Audio()->CreateSoundLib(header.szLibFileName, false, false)
                              : nullptr;
            m_bLibraryLoaded = m_poLibrary != nullptr;
        }
        // Without a library the sound keeps its slot but gets no instance and none of the record's
        // settings.
        if (!m_bLibraryLoaded) continue;
        if (first) sound->SetInstance(Instance(m_poLibrary, record.iSoundIndex));
        sound->SetGain(record.fGain);
        sound->SetDistances(record.fMaxDist, record.fMinDist);
        if (CQW_Sound* instance = sound->GetInstance()) {
            instance->SetFreq(record.fFreq);
            instance->SetGain(record.fGain, false);
        }
        // Kept apart from the sound's own position, which Displace overwrites.
        m_avScriptPositions[i] = record.vPosition;
        sound->SetPosition(record.vPosition);
        sound->SetLoops(record.iLoopsNumber, record.iLoopsNumber, record.iDelay);
    }
    reader.Close(handle);
    // Set even after a record failed, so the next read takes the path that makes no new sounds.
    m_bScriptLoaded = true;
    return ok;
}

void CQW_EnvironmentSoundComponent::Process(int32_t elapsedMs) {
    // Comes before the warm-up test, so a component that starts inactive silences its sounds in
    // its very first call.
    if (!m_bActive && m_bStopArmed) {
        for (int i = 0; i < m_iSoundCount; ++i) {
            if (m_apoSounds[i]) m_apoSounds[i]->Silence();
        }
        m_bStopArmed = false;
    }
    // With a length of 5 the calls that find the count at 0 to 5 return here; the seventh finds 6
    // and goes on.
    if (m_iWarmUpCount <= m_iWarmUpLength) {
        ++m_iWarmUpCount;
        return;
    }
    if (!m_bLibraryLoaded || !(m_bScriptLoaded || m_iSoundCount > 0) || !m_bActive) return;
    CQW_AudioManager* manager = Audio();
    const NOX::ISoundListener* listener = manager ? manager->GetListener() : nullptr;
    if (!listener) return;
    const NOX::GVector3 position = listener->GetPosition();
    const NOX::GVector3 velocity = listener->GetVelocity();
    int seen = 0;
    // Counts filled slots, not indices, so gaps do not cut the walk short: with a count of 3 and
    // slots 0, 2 and 3 filled, it goes on to slot 3.
    for (int i = 0; i < kMaxSounds && seen < m_iSoundCount; ++i) {
        CQW_EnvironmentSound* sound = m_apoSounds[i];
        if (!sound) continue;
        ++seen;
        sound->Process(elapsedMs, position, velocity, s_iComponentCounter);
    }
}

void CQW_EnvironmentSoundComponent::Displace(const NOX::GVector3& offset) {
    for (int i = 0; i < m_iSoundCount; ++i) {
        // Starts from the script position each time, so offsets of successive frames replace each
        // other and do not add up; a zero offset puts the sounds back.
        if (m_apoSounds[i]) m_apoSounds[i]->SetPosition(m_avScriptPositions[i] + offset);
    }
}

CQW_EnvironmentSoundComponent* CQW_EnvironmentSoundComponent::Clone() {
    CQW_EnvironmentSoundComponent* copy = NOX_NEW CQW_EnvironmentSoundComponent();
    if (!copy) return nullptr;
    const char* name = m_poLibrary ? m_poLibrary->GetName() : nullptr;
    // Asked for by name so that the copy has a reference of its own to release in its destructor,
    // whichever of the two components goes first.
    copy->m_poLibrary = name && Audio() ? Audio()->CreateSoundLib(name, false, false) : nullptr;
    copy->m_bLibraryLoaded = m_bLibraryLoaded;
    copy->m_bScriptLoaded = m_bScriptLoaded;
    copy->m_iSoundCount = m_iSoundCount;
    copy->m_iWarmUpCount = m_iWarmUpCount;
    copy->m_iWarmUpLength = m_iWarmUpLength;
    copy->m_bActive = m_bActive;
    copy->m_bStopArmed = m_bStopArmed;
    // Slots keep their index in the copy; one whose sound cannot be allocated stays empty.
    for (int i = 0; i < kMaxSounds; ++i) {
        const CQW_EnvironmentSound* from = m_apoSounds[i];
        if (!from) continue;
        CQW_EnvironmentSound* to = NOX_NEW CQW_EnvironmentSound(copy, from->GetName(), from->GetSoundIndex());
        if (!to) continue;
        copy->m_apoSounds[i] = to;
        to->SetInstance(Instance(copy->m_poLibrary, from->GetSoundIndex()));
        to->SetGain(from->GetGain());
        to->SetDistances(from->GetMaxDist(), from->GetMinDist());
        // The frequency is held by the instance, not by the sound, so it can be carried over only
        // when both sides have one.
        if (to->GetInstance() && from->GetInstance()) {
            to->GetInstance()->SetFreq(from->GetInstance()->GetFreq());
            to->GetInstance()->SetGain(from->GetInstance()->GetGain(), false);
        }
        copy->m_avScriptPositions[i] = from->GetPosition();
        to->SetPosition(from->GetPosition());
        // Takes the plays reached so far, where ReadScript starts them equal to the loops, so the
        // copy goes on from the source's count.
        to->SetLoops(from->GetLoops(), from->GetPlays(), from->GetDelay());
    }
    return copy;
}
