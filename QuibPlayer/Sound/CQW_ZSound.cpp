/*
 * Resolves a sound name to a template, holds a fixed array of instances taken from it, and starts,
 * updates, stops or gives away those instances. The name has to be set before Init, which looks
 * the template up; Play then picks an idle slot and enters the character in its manager's playing
 * list. From there the manager's frame calls UpdateInstances until nothing plays. Each slot also
 * remembers whether it must free the playback information it was given.
 */
#include "QuibPlayer/Sound/CQW_ZSound.h"

#include <cstring>

#include "Core/NoxNew.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZCharacterMng.h"
#include "QuibPlayer/Sound/CQW_ZPlayerSndMng.h"
#include "QuibPlayer/Sound/CQW_ZSoundInfo.h"
#include "QuibPlayer/Sound/CQW_ZSoundMng.h"
#include "TonalLib/CQW_Sound.h"
#include "TonalLib/CQW_SoundLib.h"
#include "TonalLib/CQW_SoundTemplate.h"

namespace {

// The first entry in table order that knows the name wins; a null table simply finds nothing.
CQW_SoundTemplate* FindIn(const SQW_ZSoundLibEntry* table, u32 size, const char* name) {
    for (u32 i = 0; table && i < size; ++i) {
        if (!table[i].InUse()) continue;
        if (CQW_SoundTemplate* t = table[i].poLib->GetTemplateByName(name)) return t;
    }
    return nullptr;
}

}  // namespace

CQW_ZSound::CQW_ZSound(u16 id, CQW_ZCharacterMng* characters, CQW_ZSoundMng* owner)
    : CQW_ZCharacter(characters, id), m_szName(nullptr), m_poOwner(owner), m_poTemplate(nullptr),
      m_poSlots(nullptr), m_ucSlotCount(0), m_ucNextSlot(0), m_bPlayingListed(0), m_poNextSound(nullptr),
      m_poNextPlaying(nullptr), m_fPlayingTime(0.0f) {
    // The count is held in a byte, like the slot indices that run up to it.
    const u8 count = CQW_ZPlayerCfg::s_uiMaxSoundInstance;
    m_poSlots = count ? NOX::NoxNewA<SInstanceSlot>(count, __FILE__, __LINE__, __func__, 4) : nullptr;
    m_ucSlotCount = m_poSlots ? count : 0;
    if (m_poOwner) m_poOwner->AddSound(this);
}

CQW_ZSound::~CQW_ZSound() {
    // Leaves the manager's lists first, so that they never point at a character that is half
    // destroyed.
    if (m_poOwner) m_poOwner->RemoveSound(this);
    for (u8 i = 0; i < m_ucSlotCount; ++i) {
        SInstanceSlot& slot = m_poSlots[i];
        if (slot.poSound) slot.poSound->Release();
        if (slot.bOwnsInfo) FreeInfo(slot.poInfo);
        slot = SInstanceSlot();
    }
    if (m_poSlots) NOX::NoxDeleteA(m_poSlots, NOX::gmem, __FILE__, __LINE__, __func__);
    m_poSlots = nullptr;
    if (m_szName) NOX::NoxDeleteA(m_szName, NOX::gmem, __FILE__, __LINE__, __func__);
    m_szName = nullptr;
    // The qualified call fits a destructor: parts of a derived class are already gone when it
    // runs.
    if (IsInitialized()) CQW_ZSound::Uninit();
}

void CQW_ZSound::FreeInfo(CQW_ZSoundInfo* info) {
    // The information's destructor frees its envelope.
    if (info) NOX::NoxDelete(info, NOX::gmem, __FILE__, __LINE__, __func__);
}

// The old name is freed before the new one is copied, so the argument must not point into the
// current name. A template that Init has already found is kept.
void CQW_ZSound::SetName(const char* name) {
    if (m_szName) NOX::NoxDeleteA(m_szName, NOX::gmem, __FILE__, __LINE__, __func__);
    m_szName = nullptr;
    if (!name || !name[0]) return;
    const size_t n = std::strlen(name) + 1;
    m_szName = NOX::NoxNewA<char>(n, __FILE__, __LINE__, __func__, 4);
    if (m_szName) std::memcpy(m_szName, name, n);
}

void CQW_ZSound::Uninit() { CQW_ZCharacter::Uninit(); }

void CQW_ZSound::Init() {
    // The lookup is skipped once a template is known. A name present in both places resolves to
    // the standard library's template, and the movie's table is not searched.
    if (!m_poTemplate && m_szName && m_poOwner) {
        if (const CQW_ZPlayerSndMng* player = m_poOwner->GetPlayerSndMng()) {
            m_poTemplate = FindIn(player->GetStdTable(), player->GetStdTableSize(), m_szName);
        }
        if (!m_poTemplate) {
            m_poTemplate = FindIn(m_poOwner->GetMovieTable(), m_poOwner->GetMovieTableSize(), m_szName);
        }
    }
    if (m_poTemplate) {
        for (u8 i = 0; i < m_ucSlotCount; ++i) {
            SInstanceSlot& slot = m_poSlots[i];
            // Running Init again fills only the empty slots; instances already held are left
            // alone.
            if (slot.poSound) continue;
            slot.poSound = m_poTemplate->GetSoundInstance();
            if (slot.poSound) slot.poSound->SetPriority(1.0f);
        }
    }
    m_ucNextSlot = 0;
    SetType(eTYPE_MOVIE_SOUND);
    CQW_ZCharacter::Init();
}

// The search starts at slot 0 each time. With three slots of which 0 and 1 are playing, slot 2 is
// started and m_ucNextSlot becomes 3.
void CQW_ZSound::Play(CQW_ZSoundInfo* info, bool ownsInfo) {
    SInstanceSlot* chosen = nullptr;
    u8 index = 0;
    if (m_poTemplate) {
        for (u8 i = 0; i < m_ucSlotCount; ++i) {
            SInstanceSlot& slot = m_poSlots[i];
            if (!slot.poSound) {
                // Handed over at a movie's end: the character takes a fresh instance, or
                // it would stay silent when its resident movie plays again.
                slot.poSound = m_poTemplate->GetSoundInstance();
                if (slot.poSound) slot.poSound->SetPriority(1.0f);
            }
            if (slot.poSound && !slot.poSound->IsPlaying()) {
                chosen = &slot;
                index = i;
                break;
            }
        }
    }
    if (!chosen) {
        // Nobody keeps information handed over with the request.
        if (ownsInfo && info) FreeInfo(info);
        return;
    }
    // A replay with the same information must not free it here, since the slot is about to use it
    // again.
    if (chosen->bOwnsInfo && chosen->poInfo != info) FreeInfo(chosen->poInfo);
    chosen->poInfo = info;
    chosen->bOwnsInfo = ownsInfo ? 1 : 0;
    chosen->poSound->UpdateProperties(0, false);
    chosen->poSound->Play();
    // The manager ignores a character that is already listed, so overlapping starts need no test
    // here.
    if (m_poOwner) m_poOwner->AddPlaying(this);
    // The time belongs to the character, not to the instance: a new start resets it even while an
    // older instance still sounds.
    m_fPlayingTime = 0.0f;
    m_ucNextSlot = static_cast<u8>(index + 1);
}

void CQW_ZSound::EndOfMovie(bool keep, CQW_ZPlayerSndMng* player) {
    for (u8 i = 0; i < m_ucSlotCount; ++i) {
        SInstanceSlot& slot = m_poSlots[i];
        if (!slot.poSound) continue;
        // Stopped instances stay in their slots and can be started again by Play.
        if (!keep) {
            slot.poSound->Stop();
            continue;
        }
        if (!player || !slot.poSound->IsPlaying() || !player->IsStdTemplate(slot.poSound->GetTemplate())) continue;
        player->KeepAlive(slot.poSound);
        // The reference now belongs to the player, so the slot must forget it or the destructor
        // would release it a second time. The slot's information stays until the slot is reused or
        // the character is destroyed.
        slot.poSound = nullptr;
    }
}

// Looks at the instances held, whether they play or not. They all come from the one template, so
// the first instance found settles the answer.
bool CQW_ZSound::HasStdInstance(const CQW_ZPlayerSndMng* player) const {
    if (!player) return false;
    for (u8 i = 0; i < m_ucSlotCount; ++i) {
        const CQW_Sound* s = m_poSlots[i].poSound;
        if (s && player->IsStdTemplate(s->GetTemplate())) return true;
    }
    return false;
}

bool CQW_ZSound::UpdateInstances(unsigned int elapsedMs) {
    bool playing = false;
    for (u8 i = 0; i < m_ucSlotCount; ++i) {
        CQW_Sound* s = m_poSlots[i].poSound;
        if (!s) continue;
        // Runs for each instance held, even after one is known to play; leaving the loop early
        // would skip the updates of the rest.
        s->UpdateProperties(elapsedMs, false);
        playing = playing || s->IsPlaying();
    }
    return playing;
}

void CQW_ZSound::StopInstances() {
    for (u8 i = 0; i < m_ucSlotCount; ++i) {
        if (m_poSlots[i].poSound) m_poSlots[i].poSound->Stop();
    }
}

bool CQW_ZSound::IsAnyPlaying() const {
    for (u8 i = 0; i < m_ucSlotCount; ++i) {
        if (m_poSlots[i].poSound && m_poSlots[i].poSound->IsPlaying()) return true;
    }
    return false;
}
