// A memory device that holds save games. The answers here are those of a device that
// is always there and can do nothing; the console's flash memory overrides them.
#pragma once
#include "GenericLib/QWChar.h"
#include "Platform/Types.h"

class CAbsSaveGame;

class CAbsMemDevice {
public:
    CAbsMemDevice();
    virtual ~CAbsMemDevice();

    virtual bool IsMemoryCard();
    virtual bool IsConnected();
    virtual bool WasRemoved() = 0;
    virtual bool WasRemovedAsync();
    virtual bool IsFormatted() = 0;
    virtual bool Connect();
    virtual bool Disconnect();
    // Is there room for a save of size bytes? When there is not, the blocks it needs go to
    // *required (when given).
    virtual bool IsGameSaveable(u32 size, bool unused, u32* required, u32 unused2) = 0;
    virtual bool SetChannel(u32 channel, u32 slot);
    virtual bool IsHWok();
    virtual int GetSaveGame(CAbsSaveGame** out, const QWchar* name, const char* version) = 0;
    virtual int CreateSaveGame(CAbsSaveGame** out, const QWchar* name, const QWchar* description, int kind,
                               const char* version, bool overwrite) = 0;
    virtual int OpenSaveGame(CAbsSaveGame** out, const QWchar* name, const char* version) = 0;

    // Save games handed out by this device.
    int GetSaveGameCount() const { return m_iSaveGames; }

protected:
    int m_iSaveGames;
    bool m_bHWok;
};
