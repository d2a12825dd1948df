// The random numbers of the computer drivers and of the cars' sounds: the minimal
// standard generator of Park and Miller (multiplier 16807, modulus 2^31 - 1, computed
// with Schrage's decomposition) with the seed masked by 123459876 around each step, as
// the published ran0 routine does: the engine's NOX::G_Rand01. The caller owns the seed,
// so each user (the race's AI, a car's backfire sound set) draws its own reproducible
// sequence.
#pragma once
#include <cstdint>

// Advances the seed one step and answers the new state times 2^-31, a value in [0, 1]
// (single precision can round the largest states up to exactly 1).
float QW_Rand(int32_t& seed);
