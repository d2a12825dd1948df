// Interrupts disabled for a scope: the audio layer's only lock, around every change of a
// voice that the audio frame or a drop callback may read or change at interrupt level.
#pragma once
#include "Platform/OS/OS.h"

namespace NOX {

class CInterruptsOff {
public:
    CInterruptsOff() : m_level(OSDisableInterrupts()) {}
    ~CInterruptsOff() { OSRestoreInterrupts(m_level); }
    CInterruptsOff(const CInterruptsOff&) = delete;
    CInterruptsOff& operator=(const CInterruptsOff&) = delete;

private:
    BOOL m_level;
};

}  // namespace NOX
