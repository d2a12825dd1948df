// One collision of a car as its play component records it for the race's effects (the
// collision sounds among them) until the play manager clears the records, once per
// displayed frame.
#pragma once
#include <cstdint>

#include "Core/GVector3.h"

struct SQW_CollisionInfo {
    // iKind
    static constexpr int32_t kScenery = 1;
    static constexpr int32_t kVehicle = 2;

    int32_t iVehicle;       // this car
    NOX::GVector3 vPoint;   // the contact point
    NOX::GVector3 vA;       // the two vectors the physics hands in with it
    NOX::GVector3 vB;
    float fImpulse;
    int32_t iKind;
    int32_t iOther;    // -1 for scenery, else the other car's index
    int32_t iTerrain;  // the scenery's EQW_TerrainType; the car kind for a car
};
