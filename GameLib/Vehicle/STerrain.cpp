/*
 * Fills a terrain record with neutral values, and keeps one shared record of type 0, built on the
 * first call of GetDefault and handed out by const reference.
 */
#include "GameLib/Vehicle/STerrain.h"

#include <cstring>

void STerrain::SetDefaults(int32_t type) {
    std::memset(szTerrainName, 0, sizeof szTerrainName);
    iTerrainType = type;
    fGripMultiplier = 1.0f;
    fFriction = 0.0f;
    f2WheelsFriction = 0.0f;
    fDragSpeedLow = 5.0f;
    fDragSpeedHigh = 10.0f;
    fBumpIntensity = 0.0f;
    fBumpLength = 1.0f;
}

const STerrain& STerrain::GetDefault() {
    static const STerrain s_oDefault = [] {
        STerrain terrain;
        terrain.SetDefaults(0);
        return terrain;
    }();
    return s_oDefault;
}
