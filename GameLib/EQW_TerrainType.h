// The kind of ground under a contact: the position of its "Material" element in the
// terrain table, from 0. Collisions between cars carry the car's own kind.
#pragma once
#include <cstdint>

enum EQW_TerrainType : int32_t {
    eQW_TerrainVehicle = 18,
};
