/*
 * Hands out the device entries, one per channel, and refreshes them. The constructor gives each
 * entry its channel before Init or Poll touches it. A walk over the devices starts with
 * GetFirstMemDevice, which rewinds the cursor that GetNextMemDevice moves on. The table is static,
 * so its entries outlive the manager and are not the caller's to delete.
 */
#include "SaveGameLib/CQW_WIISaveGameMng.h"

CQW_WIIMemDeviceMU CQW_WIISaveGameMng::ms_aoMUDevices[CQW_WIISaveGameFun::m_iMcUsed];

CQW_WIISaveGameMng::CQW_WIISaveGameMng() : m_uiDeviceCursor(0), m_uiChannelCursor(0) {
    for (u32 channel = 0; channel < CQW_WIISaveGameFun::m_iMcUsed; ++channel) {
        ms_aoMUDevices[channel].SetChannel(channel, 0);
    }
}

CQW_WIISaveGameMng::~CQW_WIISaveGameMng() {
    for (CQW_WIIMemDeviceMU& device : ms_aoMUDevices) device.Disconnect();
}

bool CQW_WIISaveGameMng::Init() {
    for (CQW_WIIMemDeviceMU& device : ms_aoMUDevices) device.Refresh(false);
    return true;
}

bool CQW_WIISaveGameMng::Poll() {
    for (CQW_WIIMemDeviceMU& device : ms_aoMUDevices) device.Refresh(true);
    return false;
}

CAbsMemDevice* CQW_WIISaveGameMng::GetFirstMemDevice() {
    m_uiDeviceCursor = 0;
    m_uiChannelCursor = 0;
    return GetNextMemDevice(nullptr);
}

CAbsMemDevice* CQW_WIISaveGameMng::GetNextMemDevice(u32* id) {
    while (m_uiChannelCursor < CQW_WIISaveGameFun::m_iMcUsed) {
        // The cursor moves on before the lookup, so the next call continues behind this channel.
        u32 channel = m_uiChannelCursor++;
        m_uiDeviceCursor = 0;
        if (CAbsMemDevice* device = GetMemDevice(channel, 0)) {
            // Ids count from 1: channel 0 with slot 0 gives 1.
            if (id) *id = channel + 0 + 1;
            return device;
        }
    }
    return nullptr;
}

CAbsMemDevice* CQW_WIISaveGameMng::GetMemDevice(u32 channel, u32 slot) {
    if (channel >= CQW_WIISaveGameFun::m_iMcUsed || slot != 0) return nullptr;
    return &ms_aoMUDevices[channel];
}
