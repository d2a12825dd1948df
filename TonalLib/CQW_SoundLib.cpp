/*
 * Builds a doubly linked list of templates from the waves of one pack and answers lookups by index
 * or name by walking it. The pack has to be filled before BuildTemplates runs, because an empty
 * one yields no templates. The count comes from the pack, not from the list.
 */
#include "TonalLib/CQW_SoundLib.h"

#include <strings.h>

#include "Core/NoxNew.h"
#include "Engine/Sound/CWavePack.h"
#include "TonalLib/CQW_SoundTemplate.h"

CQW_SoundLib::CQW_SoundLib(int32_t index) : m_pFirst(nullptr), m_iIndex(index), m_pWavePack(NOX_NEW CWavePack) {}

CQW_SoundLib::~CQW_SoundLib() {
    // The templates hold wave records obtained from the pack, so they go before it.
    DestroyTemplates();
    NOX::NOX_SAFE_DELETE(m_pWavePack);
}

void CQW_SoundLib::BuildTemplates() {
    if (!m_pWavePack) return;
    // Starts at the tail, so templates already present keep their indices.
    CQW_SoundTemplate* last = m_pFirst;
    while (last && last->m_pNext) last = last->m_pNext;
    for (int i = 0; i < m_pWavePack->GetWavesNumber(); ++i) {
        CQW_SoundTemplate* t = NOX_NEW CQW_SoundTemplate;
        // Running out of memory leaves a valid but shorter list.
        if (!t) return;
        t->m_pPrev = last;
        if (last) last->m_pNext = t;
        else m_pFirst = t;
        last = t;
        t->SetWave(m_pWavePack->GetWave(i));
    }
}

void CQW_SoundLib::DestroyTemplates() {
    while (m_pFirst) {
        CQW_SoundTemplate* next = m_pFirst->m_pNext;
        NOX::NOX_SAFE_DELETE(m_pFirst);
        m_pFirst = next;
    }
}

int CQW_SoundLib::GetSoundsNumber() const { return m_pWavePack ? m_pWavePack->GetWavesNumber() : 0; }

CQW_SoundTemplate* CQW_SoundLib::GetSoundTemplate(unsigned int index) const {
    if (index >= static_cast<unsigned int>(GetSoundsNumber())) return nullptr;
    CQW_SoundTemplate* t = m_pFirst;
    // Testing t as well gives null when the list is shorter than the pack's count.
    for (unsigned int i = 0; t && i < index; ++i) t = t->m_pNext;
    return t;
}

CQW_SoundTemplate* CQW_SoundLib::GetTemplateByName(const char* name) const {
    if (!name) return nullptr;
    for (CQW_SoundTemplate* t = m_pFirst; t; t = t->m_pNext) {
        const char* own = t->GetName();
        if (own && strcasecmp(own, name) == 0) return t;
    }
    return nullptr;
}

const char* CQW_SoundLib::GetName() const { return m_pWavePack ? m_pWavePack->GetName() : nullptr; }
