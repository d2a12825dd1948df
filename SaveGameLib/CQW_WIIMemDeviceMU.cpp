/*
 * Answers the device questions from a stored copy of the flash's state. Refresh replaces the copy
 * when the flash answers, and Clear sets it back to disconnected, so the figures are as old as the
 * last refresh. Connect sets flags without asking the flash.
 */
#include "SaveGameLib/CQW_WIIMemDeviceMU.h"

#include "SaveGameLib/CQW_WIISaveGameFun.h"

CQW_WIIMemDeviceMU::CQW_WIIMemDeviceMU()
    : m_uiChannel(0),
      m_uiSlot(0),
      m_bMemoryCard(true),
      m_bConnected(false),
      m_bFormatted(false),
      m_iAvailableArea(0),
      m_ulFreeBytes(0) {
    m_bHWok = true;
    SetChannel(0, 0);
    // Comes last and switches m_bHWok off again, so the device counts as working only after
    // Connect or a successful Refresh.
    Clear();
}

CQW_WIIMemDeviceMU::~CQW_WIIMemDeviceMU() {
    if (m_bConnected) Clear();
}

bool CQW_WIIMemDeviceMU::WasRemoved() { return false; }
bool CQW_WIIMemDeviceMU::WasRemovedAsync() { return true; }

bool CQW_WIIMemDeviceMU::Connect() {
    m_bConnected = true;
    m_bHWok = true;
    return true;
}

bool CQW_WIIMemDeviceMU::Disconnect() {
    Clear();
    return true;
}

// Channel and slot are kept, so a later Refresh asks for the same unit.
void CQW_WIIMemDeviceMU::Clear() {
    m_bConnected = false;
    m_bHWok = false;
    m_bFormatted = false;
    m_bMemoryCard = true;
    m_iAvailableArea = 0;
    m_ulFreeBytes = 0;
}

bool CQW_WIIMemDeviceMU::SetChannel(u32 channel, u32 slot) {
    // A refused pair leaves the previous channel and slot in place.
    if (channel >= CQW_WIISaveGameFun::m_iMcUsed || slot != 0) return false;
    m_uiChannel = channel;
    m_uiSlot = slot;
    return true;
}

bool CQW_WIIMemDeviceMU::Refresh(bool clearOnFailure) {
    bool memoryCard = false;
    bool formatted = false;
    s32 available = 0;
    u64 freeBytes = 0;
    // The answers go to locals first, so a failed query cannot leave the device with half-updated
    // figures.
    if (!CQW_WIISaveGameFun::QWGetMemoryUnits(m_uiChannel, m_uiSlot, &memoryCard, &available, &formatted,
                                              &freeBytes)) {
        if (clearOnFailure) Clear();
        return false;
    }
    m_bConnected = true;
    m_bHWok = true;
    m_bFormatted = formatted;
    m_bMemoryCard = memoryCard;
    m_iAvailableArea = available;
    m_ulFreeBytes = freeBytes;
    return true;
}
