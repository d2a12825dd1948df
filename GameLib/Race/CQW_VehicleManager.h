// The race's vehicle manager: the game's own managers and car entities.
#pragma once
#include "GameLib/Race/CQW_BaseVehicleManager.h"

class CQW_VehicleManager : public CQW_BaseVehicleManager {
public:
    CQW_VehicleManager() {}
    ~CQW_VehicleManager() override;

    // The AI, obstacle, sound (the singleton, made once), graphics and play managers and
    // an empty, disabled movable-object manager.
    void InitManagers() override;
    CQW_BaseVehicle* AllocVehicles(int n) override;

protected:
    void FreeVehicles(CQW_BaseVehicle* vehicles) override;
};
