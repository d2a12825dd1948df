// The particle classes the scene-node registry creates by id: the particle system and
// the point emitter. Neither is stored in archives, so neither has a serialization entry.
#pragma once

namespace NOX {

// Enters each class its registry does not hold yet.
void RegisterParticleClasses();

}  // namespace NOX
