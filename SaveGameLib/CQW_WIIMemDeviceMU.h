// The entry of the device array for one channel of memory units: on the console only
// channel 0, the flash memory. Its state is refreshed from the flash by the manager.
#pragma once
#include "SaveGameLib/CQW_WIIMemDevice.h"

class CQW_WIIMemDeviceMU : public CQW_WIIMemDevice {
public:
    // Channel 0, slot 0; not connected until the first refresh.
    CQW_WIIMemDeviceMU();
    ~CQW_WIIMemDeviceMU() override;

    bool IsMemoryCard() override { return m_bMemoryCard; }
    bool IsConnected() override { return m_bConnected; }
    bool WasRemoved() override;
    bool WasRemovedAsync() override;
    bool IsFormatted() override { return m_bFormatted; }
    bool Connect() override;
    bool Disconnect() override;
    // Only a channel the console has (below m_iMcUsed) and slot 0.
    bool SetChannel(u32 channel, u32 slot) override;

    // Asks the flash for its state: true when it answered, and the device is then
    // connected, working and formatted with the flash's figures. On failure the state is
    // cleared when asked (Poll), else left as it was (Init).
    bool Refresh(bool clearOnFailure);

    u32 GetChannel() const { return m_uiChannel; }
    u32 GetSlot() const { return m_uiSlot; }
    // Blocks the title may still use.
    s32 GetAvailableArea() const { return m_iAvailableArea; }
    u64 GetFreeBytes() const { return m_ulFreeBytes; }

private:
    void Clear();

    u32 m_uiChannel;
    u32 m_uiSlot;
    bool m_bMemoryCard;
    bool m_bConnected;
    bool m_bFormatted;
    s32 m_iAvailableArea;
    u64 m_ulFreeBytes;
};
