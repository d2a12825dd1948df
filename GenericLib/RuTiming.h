// The game libraries' timer, on the OS tick counter (a quarter of the bus clock).
#pragma once

extern bool g_bInitialized;

// The OS tick counter (32 bits, so the upper half is 0).
unsigned long long RuGetTicks();
unsigned long long RuGetTime();
// ticks / (bus clock / 4), in single precision.
float RuTicksToSeconds(unsigned long long ticks);
// Sets g_bInitialized; the tick counter itself needs no set-up.
void RuInitTiming();
