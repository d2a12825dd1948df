// What the career's fuzz targets check of a driver after any load, and the race
// parameters they make it compute.
#pragma once
#include <cstdlib>

#include "Main/Career/CQW_RPG_System.h"

namespace FuzzCareer {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

inline bool Terminated(const QWchar* name, int units) {
    for (int i = 0; i < units; ++i) {
        if (name[i] == 0) return true;
    }
    return false;
}

// A driver as a load or a race leaves it: levels 1 to 41, lists within their sizes, a
// terminated name.
inline void CheckDriver(const CQW_RPG_Driver& d) {
    Check(d.GetLevel() >= 1 && d.GetLevel() <= CQW_RPG_Driver::kMaxLevel);
    Check(d.GetNOfWonRaces() >= 0 && d.GetNOfWonRaces() <= CQW_RPG_Driver::kMaxRaces);
    Check(d.GetNOfMedaledRaces() >= 0 && d.GetNOfMedaledRaces() <= CQW_RPG_Driver::kMaxRaces);
    Check(Terminated(d.GetName(), CQW_RPG_Driver::kNameUnits));
}

// Every race parameter, with and without a car.
inline float RaceParameters(CQW_RPG_Driver& d, CQW_RPG_Car* car) {
    if (car) d.SetEquipedCar(car);
    return d.GetCondition() + d.GetConditionRegenRate() + d.GetVisionPoints() + d.GetVisionRegenRate() +
           d.GetCarCondition() + d.GetCarConditionDamage() + d.GetGearFinalRatio() + d.GetSpringStifness() +
           d.GetCarBrakingForce() + d.GetCarGrip() + d.GetCarSteering() + d.GetCarTorque() + d.GetShiftGearsTime() +
           d.GetDTSlipstream() + d.GetConditionDamageMult() + d.GetAIPhysicsFactor();
}

}  // namespace FuzzCareer
