// The test program's own count of the C++ heap's allocations (its operator new), beside
// the engine allocator's: what a step of the race allocates outside the engine shows here.
#pragma once

namespace SampleRaceTest {

// Allocations through operator new since the program started.
long HeapAllocations();

}  // namespace SampleRaceTest
