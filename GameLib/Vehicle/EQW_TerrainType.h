// A terrain type: the position of its record among the "Material" elements of the
// terrain table, counted from 0. The values are data; the named ones are those the game's
// rules test by number: water (its drag and aquaplaning), the tunnel (the car's light
// inside, the spray's state past water, the skid marks by sliding) and the kind a
// collision between cars carries as its ground.
#pragma once
#include <cstdint>

enum EQW_TerrainType : int32_t {
    eQW_TerrainWater = 4,
    eQW_TerrainTunnel = 16,
    eQW_TerrainVehicle = 18,
};
