// What moves, ages, colours and kills particles: a particle system calls each of its
// affectors at the start of every update, in the order they were added, before any
// emission. An affector may touch any slot of the array. Systems do not own their
// affectors; whoever made one keeps it alive as long as a system holds it.
#pragma once

namespace NOX {

class CParticleArray;

class IParticleAffector {
public:
    virtual ~IParticleAffector() {}
    // One step of dt seconds at system time t over the system's simulation array.
    virtual void Update(CParticleArray* particles, float t, float dt) = 0;
};

}  // namespace NOX
