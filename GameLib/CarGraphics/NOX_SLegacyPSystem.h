// A particle system's description file (".pst", section "pSystem000"): how many
// particles each emitter may hold, how often and how fast it emits, and the pull of
// gravity. Read key by key; a key that is missing or empty takes its default.
#pragma once
#include "Core/GVector3.h"

class CQW_IniFile;

struct NOX_SLegacyPSystem {
    static constexpr int kTextSize = 32;  // 31 characters and the terminator

    char pTypeName[kTextSize];
    unsigned int maxEmitterParticle;
    bool worldSpaceSystem;
    float rate;  // particles a second
    float rateBias;
    NOX::GVector3 direction;
    NOX::GVector3 directionBias;
    float velocity;
    float velocityBias;
    NOX::GVector3 positionBias;
    float inheritVelocity;
    float inheritPosition;
    float gravity;  // along y, units a second squared
    float particleSoftness;  // read, not used

    // Every key from the file (a file that failed to read gives only defaults).
    void Read(CQW_IniFile& file);
};
