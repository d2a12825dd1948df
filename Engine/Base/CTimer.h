// The engine's timer: the OS tick rate and the tick at which the engine was built.
#pragma once
#include "Platform/OS/OS.h"

namespace NOX {

struct CTimer {
    CTimer() : m_uiTicksPerSecond(OS_BUS_CLOCK / 4), m_uiStartTick(OSGetTick()) {}
    u64 m_uiTicksPerSecond;
    u64 m_uiStartTick;
};

}  // namespace NOX
