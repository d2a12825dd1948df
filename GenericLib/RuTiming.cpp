/*
 * Reads the OS tick counter and turns tick counts into seconds.
 */
#include "GenericLib/RuTiming.h"

#include "Platform/OS/OS.h"

bool g_bInitialized = false;

unsigned long long RuGetTicks() { return static_cast<unsigned long long>(OSGetTick()); }

unsigned long long RuGetTime() { return RuGetTicks(); }

float RuTicksToSeconds(unsigned long long ticks) {
    // A float keeps 24 significant bits, so counts above 16777216 may round; subtract tick
    // readings before converting.
    return static_cast<float>(ticks) / static_cast<float>(OS_BUS_CLOCK / 4);
}

void RuInitTiming() {
    if (!g_bInitialized) g_bInitialized = true;
}
