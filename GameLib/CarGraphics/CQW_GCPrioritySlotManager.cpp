/*
 * Hands out a fixed set of timed slots: Claim takes the first free one, and Update ages the held
 * ones and frees those past the hold time.
 */
#include "GameLib/CarGraphics/CQW_GCPrioritySlotManager.h"

CQW_GCPrioritySlotManager::CQW_GCPrioritySlotManager()
    : m_aStorage(), m_pSlots(m_aStorage), m_iNumSlots(0), m_fHoldTime(0.0f) {}

void CQW_GCPrioritySlotManager::SetNumSlots(int count) {
    // Lowering the count does not clear the slots above it; their owners stay stored, unaged and
    // unseen by IsOwner, until the count rises again or FreeAll runs.
    m_iNumSlots = count < 0 ? 0 : (count > kMaxSlots ? kMaxSlots : count);
}

void CQW_GCPrioritySlotManager::FreeAll() {
    for (int i = 0; i < kMaxSlots; ++i) m_pSlots[i] = SSlot{0.0f, nullptr};
}

void CQW_GCPrioritySlotManager::Update(float dt) {
    for (int i = 0; i < m_iNumSlots; ++i) {
        SSlot& slot = m_pSlots[i];
        if (!slot.m_poOwner) continue;
        slot.m_fTime += dt;
        // The test is strict, so with hold 0 a slot survives an update whose dt is 0.
        if (slot.m_fTime > m_fHoldTime) slot = SSlot{0.0f, nullptr};
    }
}

CQW_GCPrioritySlotManager::SSlot* CQW_GCPrioritySlotManager::Claim(CQW_GraphicsComponent* owner) {
    for (int i = 0; i < m_iNumSlots; ++i) {
        if (m_pSlots[i].m_poOwner) continue;
        m_pSlots[i].m_poOwner = owner;
        m_pSlots[i].m_fTime = 0.0f;
        return &m_pSlots[i];
    }
    return nullptr;
}

bool CQW_GCPrioritySlotManager::IsOwner(const CQW_GraphicsComponent* owner) const {
    for (int i = 0; i < m_iNumSlots; ++i)
        if (m_pSlots[i].m_poOwner == owner) return true;
    return false;
}
