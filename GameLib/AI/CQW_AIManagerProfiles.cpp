// The driving-style profiles of "Data\AIConfig*.dat" (docs/formats/ai-config.md), one
// file per difficulty, and the profile each car drives with, chosen by its paintwork.
#include <cstdio>
#include <cstring>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "IOLib/CQW_IniFile.h"

// Indexed by m_iDifficulty; entry 1 is also the fallback for the other two.
const char* const CQW_AIManager::kConfigFiles[3] = {"Data\\AIConfigHard.dat", "Data\\AIConfig.dat",
                                                    "Data\\AIConfigEasy.dat"};
// The position here is the profile number: section p fills m_aProfiles[p], and a car's matching
// name stores p.
const char* const CQW_AIManager::kProfileNames[kNumProfiles] = {"AI_Nasty", "AI_Clean", "AI_Ace"};

// Works in two passes: defaults are handed to the cars first, then the file's values replace them.
// Each early return therefore leaves every driver with a usable profile.
void CQW_AIManager::LoadAIParameters() {
    // Until a file says otherwise every car drives "AI_Clean" with its defaults: the
    // speed profile needs a profile.
    for (auto& p : m_aProfiles) p = SQW_AIProfile();
    for (auto& c : m_acCarProfile) c = eAI_Clean;
    for (int i = 0; i < GetNumTotalVehicles(); ++i) {
        if (CQW_AIComponent* ai = AIOf(i)) ai->SetProfile(GetCarProfile(i));
    }

    CQW_IniFile ini;
    // A difficulty outside 0 to 2 takes the middle file, which is also tried when the chosen one
    // cannot be read.
    const char* file = m_iDifficulty >= 0 && m_iDifficulty <= 2 ? kConfigFiles[m_iDifficulty] : kConfigFiles[1];
    if (!ini.Read(file) && !ini.Read(kConfigFiles[1])) return;
    int version = 0;
    if (!ini.GetInt("AIConfig", "VersionNumber", version) || version != 1) return;
    for (int p = 0; p < kNumProfiles; ++p) {
        SQW_AIProfile& profile = m_aProfiles[p];
        ini.GetFloat(kProfileNames[p], "LeaveTrajectory", profile.fLeaveTrajectory, 1.3f);
        ini.GetFloat(kProfileNames[p], "ReachTrajectory", profile.fReachTrajectory, 1.5f);
        ini.GetFloat(kProfileNames[p], "SideRadiusMultiplier", profile.fSideRadiusMultiplier, 1.0f);
        ini.GetFloat(kProfileNames[p], "DecelerationMultiplier", profile.fDecelerationMultiplier, 1.0f);
    }
    // Cars past kMaxCars keep what the first loop gave them.
    const int cars = GetNumTotalVehicles() < kMaxCars ? GetNumTotalVehicles() : kMaxCars;
    for (int i = 0; i < cars; ++i) {
        CQW_PhysicsComponent* physics = CQW_BaseVehicle::At(m_pVehicles, i).GetPhysicsComponent();
        const CVehicleCfg* cfg = physics ? physics->GetVehicleCfg() : nullptr;
        char key[16];
        // A car without a configuration is looked up as paintwork 0.
        std::snprintf(key, sizeof key, "%d", cfg ? cfg->m_iPaintwork : 0);
        char value[50];
        ini.GetString("paintworks", key, value, sizeof value, "AI_Clean");
        for (int p = 0; p < kNumProfiles; ++p) {
            // A name that matches no profile changes nothing, so the car stays on eAI_Clean.
            if (std::strcmp(value, kProfileNames[p]) == 0) m_acCarProfile[i] = static_cast<int8_t>(p);
        }
        if (CQW_AIComponent* ai = AIOf(i)) ai->SetProfile(GetCarProfile(i));
    }
}
