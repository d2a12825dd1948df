// The manager of memory devices: one instance, shared by reference count. The console's
// manager (CQW_WIISaveGameMng) has one device, the flash memory.
#pragma once
#include "Platform/Types.h"

class CAbsMemDevice;

class CAbsSaveGameMng {
public:
    // The manager, made (and its devices refreshed) on the first call; each call while it
    // lives takes one reference. Null when it cannot be made.
    static CAbsSaveGameMng* GetManager();
    // Drops one reference; the last destroys the manager, which disconnects its devices.
    static void Release();

    virtual ~CAbsSaveGameMng();
    // Refreshes every device; true.
    virtual bool Init() = 0;
    // Refreshes every device, clearing those the flash does not answer for; false.
    virtual bool Poll() = 0;
    virtual CAbsMemDevice* GetFirstMemDevice() = 0;
    // The next device; its id (channel + slot + 1) goes to *id when given. Null after the last.
    virtual CAbsMemDevice* GetNextMemDevice(u32* id) = 0;
    virtual CAbsMemDevice* GetMemDevice(u32 channel, u32 slot) = 0;

    static CAbsSaveGameMng* ms_poMng;
    static int m_iRef;
};
