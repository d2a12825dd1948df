// A terrain type: the position of its record among the "Material" elements of the
// terrain table, counted from 0. The values are data; the one named kind is what a
// collision between cars carries as its ground.
#pragma once
#include <cstdint>

enum EQW_TerrainType : int32_t {
    eQW_TerrainVehicle = 18,
};
