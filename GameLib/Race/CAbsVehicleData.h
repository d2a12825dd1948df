// The race's own record of one car: its entity, its competitor record and how it is
// driven. Created zero-filled by the race for each car of its settings.
#pragma once
#include <cstdint>

class CQW_BaseVehicle;
struct SCompetitorRaceData;

struct CAbsVehicleData {
    int32_t m_iPhysicalDevice;  // input device of a human player, -1 for a computer car
    CQW_BaseVehicle* m_poVehicle;
    SCompetitorRaceData* m_poRaceData;
    uint8_t m_uiFlags;  // bit 1: human-driven
    int32_t m_iIndex;   // the vehicle index (grid order)
    bool m_bLapArmed;   // the first crossing of the line has been passed (time attack)
};
