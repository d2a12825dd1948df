// The engine's random numbers: the minimal-standard generator of Park and Miller
// (Schrage's method) with the seed masked by exclusive-or, so that a seed of 0 is
// usable. The caller holds the seed; the same seed gives the same sequence on every
// run, which keeps particle effects reproducible frame for frame.
#pragma once

namespace NOX {

// The exclusive-or mask of the seed. A seed equal to it turns the generator to 0 for
// good: every later value is 0.
constexpr int kRandSeedMask = 123459876;

// The next value in (0, 1] (rounding to single precision can give exactly 1); the seed
// moves on.
float G_Rand01(int& seed);
// 2 x G_Rand01 - 1: a value in (-1, 1].
float G_Rand11(int& seed);

}  // namespace NOX
