#include "GameLib/Base/QW_Rand.h"

#include "Engine/Particles/RandomNumbers.h"

// The drivers' and the cars' numbers are the engine's generator, on the caller's seed.
float QW_Rand(int32_t& seed) { return NOX::G_Rand01(seed); }
