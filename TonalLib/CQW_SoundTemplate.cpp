/*
 * Creates 2D or positional instances for one wave and keeps them in a list drawn from the shared
 * pool. Each listed instance points back to its template, and the template deletes those still
 * listed when it goes. The pool has to exist before GetSoundInstance is called, otherwise no
 * instance can be listed and none is returned.
 */
#include "TonalLib/CQW_SoundTemplate.h"

#include "Core/NoxNew.h"
#include "Engine/Sound/SWaveInfo.h"
#include "TonalLib/CQW_Mixer.h"
#include "TonalLib/CQW_Sound2D.h"
#include "TonalLib/CQW_Sound3D.h"

neMultiListMng<CQW_Sound*>* CQW_SoundTemplate::s_poSoundPool = nullptr;

CQW_SoundTemplate::CQW_SoundTemplate()
    : m_pNext(nullptr),
      m_pPrev(nullptr),
      m_iKind(kKind),
      m_fPriority(1.0f),
      m_iCategory(0),
      m_pWaveInfo(nullptr),
      m_pList(nullptr),
      m_fAttenuator(1.0f) {}

CQW_SoundTemplate::~CQW_SoundTemplate() {
    DeleteAllSounds();
    // The instances are unlinked and deleted first, so the list goes back to the pool empty.
    if (m_pList && s_poSoundPool) s_poSoundPool->RemoveList(m_pList);
    m_pList = nullptr;
}

void CQW_SoundTemplate::SetWave(SWaveInfo* wave) {
    m_pWaveInfo = wave;
    if (!wave) return;
    m_fAttenuator = wave->fAttenuator;
    // The category comes from data and indexes the mixer's table.
    m_iCategory = CQW_Mixer::IsValidCategory(wave->iCategory) ? wave->iCategory : 0;
}

CQW_Sound* CQW_SoundTemplate::GetSoundInstance() {
    CQW_Sound* sound = nullptr;
    // A template without a wave record makes a 2D sound.
    if (m_pWaveInfo && m_pWaveInfo->bIs3D) {
        sound = NOX_NEW CQW_Sound3D;
    } else {
        sound = NOX_NEW CQW_Sound2D;
    }
    if (!sound) return nullptr;
    sound->SetCategory(m_iCategory);
    sound->SetPriority(m_fPriority);
    sound->Bind(m_pWaveInfo, m_fAttenuator);
    // An unlisted instance would be freed by no library and keep its voice: without room
    // in the pool there is no instance.
    if (AddSound(sound, false) == 0) {
        NOX::NOX_SAFE_DELETE(sound);
        return nullptr;
    }
    return sound;
}

int CQW_SoundTemplate::AddSound(CQW_Sound* sound, bool keepOnFailure) {
    // The list is taken with the first instance and kept until the destructor, even when it
    // becomes empty. Templates that never played use none of the pool's lists.
    if (!m_pList && s_poSoundPool) m_pList = s_poSoundPool->GetNewList();
    if (!m_pList || !m_pList->Insert(sound)) {
        if (!keepOnFailure) return 0;
        // The instance has no template now, and DeleteAllSounds will not find it, so the caller
        // must delete it.
        sound->SetTemplate(nullptr);
        return 1;
    }
    sound->SetTemplate(this);
    return 1;
}

void CQW_SoundTemplate::DeleteSound(CQW_Sound* sound) {
    if (!sound) return;
    if (m_pList) m_pList->Remove(sound);
    sound->SetTemplate(nullptr);
    NOX::NOX_SAFE_DELETE(sound);
}

void CQW_SoundTemplate::DeleteAllSounds() {
    if (!m_pList) return;
    while (neListElem<CQW_Sound*>* node = m_pList->GetHead()) {
        CQW_Sound* sound = node->m_Value;
        // The node is removed even when its value is null, otherwise the loop would meet the same
        // head for ever.
        m_pList->Remove(node);
        if (sound) {
            sound->SetTemplate(nullptr);
            NOX::NOX_SAFE_DELETE(sound);
        }
    }
}

void CQW_SoundTemplate::HoldForCategory() {
    if (!m_pList) return;
    for (neListElem<CQW_Sound*>* node = m_pList->GetHead(); node; node = node->m_pNext) {
        if (node->m_Value) node->m_Value->HoldForCategory();
    }
}

const char* CQW_SoundTemplate::GetName() const {
    // The pointer belongs to the wave record's string and is good only as long as that record
    // lives.
    return m_pWaveInfo ? m_pWaveInfo->szResourceName.c_str() : nullptr;
}
