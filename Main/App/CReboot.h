// The launch data of the run: where the console started the game from and the data it
// handed over. The game never restarts itself on this console, so the answers are fixed:
// no boot source and no reboot. One instance for the run (s_poReboot), made by the
// application's start and released by its teardown.
//
// Main thread only.
#pragma once
#include "Platform/Types.h"

struct _LAUNCH_DATA;

class CReboot {
public:
    enum EBootFrom { eBF_None = -1 };
    static constexpr int kLaunchDataSize = 3072;

    static CReboot* s_poReboot;

    CReboot();
    // Clears s_poReboot.
    virtual ~CReboot();
    // Destroys and frees the instance.
    virtual void Release();
    // -1 (no boot source); writes nothing.
    virtual int GetBootInfo(EBootFrom* from, _LAUNCH_DATA* data);
    // Does nothing; false.
    virtual bool Reboot(_LAUNCH_DATA* data, bool keep);

private:
    u8 m_ucBootFromKnown = 0;
    int m_iBootFrom = eBF_None;
    u8 m_aucLaunchData[kLaunchDataSize] = {};
    u8 m_aucStatus[2] = {};
};
