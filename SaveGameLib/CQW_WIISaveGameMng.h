// The console's manager of memory devices: one entry per channel the console has (the
// flash memory on channel 0), each with slot 0 only.
#pragma once
#include "SaveGameLib/CAbsSaveGameMng.h"
#include "SaveGameLib/CQW_WIIMemDeviceMU.h"
#include "SaveGameLib/CQW_WIISaveGameFun.h"

class CQW_WIISaveGameMng : public CAbsSaveGameMng {
public:
    // Gives each device its channel and slot 0.
    CQW_WIISaveGameMng();
    // Disconnects every device.
    ~CQW_WIISaveGameMng() override;

    bool Init() override;
    bool Poll() override;
    CAbsMemDevice* GetFirstMemDevice() override;
    CAbsMemDevice* GetNextMemDevice(u32* id) override;
    CAbsMemDevice* GetMemDevice(u32 channel, u32 slot) override;

    static CQW_WIIMemDeviceMU ms_aoMUDevices[CQW_WIISaveGameFun::m_iMcUsed];

private:
    u32 m_uiDeviceCursor;
    u32 m_uiChannelCursor;
};
