/*
 * Keeps the behaviours in a linked list threaded through the behaviours themselves and runs them
 * in the order they were added, so later ones see what earlier ones wrote to the data.
 */
#include "CameraLib/CQW_CamBehavMng.h"

#include <cstring>

#include "CameraLib/CQW_BaseCamBehaviour.h"
#include "Core/NoxNew.h"
#include "Engine/Particles/RandomNumbers.h"

int CQW_BaseCamBehaviour::s_iCameraRandSeed = CQW_BaseCamBehaviour::kCameraRandSeedStart;

float CQW_BaseCamBehaviour::CameraRand() { return NOX::G_Rand01(s_iCameraRandSeed); }

bool CQW_BaseCamBehaviour::GetParam(int&, char*, char*) const { return false; }

void CQW_BaseCamBehaviour::GetLabel(char* out) const {
    // The caller's buffer must hold the whole label and its terminator; no length is checked.
    if (out) std::strcpy(out, GetLabel());
}

void CQW_CamBehavMng::AddBehaviour(CQW_BaseCamBehaviour* behaviour) {
    if (!behaviour) return;
    // Old links are cleared, so a behaviour must not already be in a list when it is added.
    behaviour->m_poNext = nullptr;
    behaviour->m_poPrev = nullptr;
    if (!m_poHead) {
        m_poHead = behaviour;
    } else {
        CQW_BaseCamBehaviour* last = m_poHead;
        while (last->m_poNext) last = last->m_poNext;
        last->m_poNext = behaviour;
        behaviour->m_poPrev = last;
    }
    ++m_iCount;
}

void CQW_CamBehavMng::Update(CQW_CamBehavData* data) {
    for (CQW_BaseCamBehaviour* b = m_poHead; b; b = b->m_poNext) b->Update(data);
}

void CQW_CamBehavMng::Clear() {
    while (m_poHead) {
        // The link is read first because the delete destroys the node that holds it.
        CQW_BaseCamBehaviour* next = m_poHead->m_poNext;
        NOX::NOX_SAFE_DELETE(m_poHead);
        m_poHead = next;
    }
    m_iCount = 0;
}
