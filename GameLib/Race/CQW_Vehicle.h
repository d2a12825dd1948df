// The one kind of race car entity: its components are the game's own.
#pragma once
#include "GameLib/Race/CQW_BaseVehicle.h"

class CQW_Vehicle final : public CQW_BaseVehicle {
public:
    CQW_Vehicle() {}
    ~CQW_Vehicle() override;

    // Releases the components the entity holds, then creates new ones in the order
    // physics, AI, sound, graphics, play, camera. A component whose allocation fails
    // stays null.
    void InitComponents() override;

    // The vehicle manager's numbering at each (re)initialisation of a race: walking the
    // array from the first entity, each gets count - 1 - k; a car that is not the ghost
    // has its sounds reset first. False when a car refused its set-up.
    static bool InitVehicles(CQW_Vehicle* vehicles, int count, const char* trackName);
};

// A race's array is indexed through its base: the entity adds nothing to it.
static_assert(sizeof(CQW_Vehicle) == sizeof(CQW_BaseVehicle), "a vehicle entity adds no data");
