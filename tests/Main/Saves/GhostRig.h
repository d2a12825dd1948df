// A player's car configuration filled by hand as the race set-up fills it, for the ghost
// tests, and the ghost block a ghost of it writes.
#pragma once
#include <cstring>
#include <vector>

#include "GameLib/Race/CVehicleCfg.h"
#include "Main/Saves/CDUX_ReplayInfo.h"

namespace SavesTest {

struct GhostCar {
    GhostCar() {
        std::memset(&cfg, 0, sizeof cfg);
        std::memset(damage, 0, sizeof damage);
        cfg.m_poDamageInfo = damage;
        std::strcpy(cfg.m_szCarName, "TestSuv");
        std::strcpy(cfg.m_szCarFolder, "Standard");
        std::strcpy(cfg.m_szCarFolder2, "Standard");
        std::strcpy(cfg.m_szSoundCfg, "suv_sound.ini");
        std::strcpy(cfg.m_szModelFile, "Cars\\TestSuv\\TestSuv.bin");
        cfg.m_uiFlags = CVehicleCfg::kFlagHuman;
        cfg.m_iPaintwork = 2;
        cfg.m_iColor = 5;
        cfg.m_iGraphicsIndex = 3;
        cfg.m_iGearMode = 1;
        cfg.m_iControllerCfg = 0x201;
        cfg.m_bAbs = true;
        cfg.m_bTractionControl = false;
        cfg.m_fGhostBestLapTime = 83.456f;
        cfg.m_afGhostSplitTimes[0] = 27.5f;
        cfg.m_afGhostSplitTimes[1] = 55.25f;
        sQW_RPGGameParameters& p = cfg.m_oGameParams;
        p.fDriverConditionStart = 1.0f;
        p.fCarGrip = 1.25f;
        p.fShiftGearsTime = 0.75f;
        p.bSpareFlag = true;
        p.fSpringStifness = 1.5f;
        p.bIntimidator = true;
        p.fLosedCtrTreshold = 0.3f;
        p.iTeamId = 6;
        p.bGuardRailTrack = true;
        p.fMaxVelMult = 1.1f;
        for (int i = 0; i < SQW_DamageInfo::kDamageableParts; ++i) {
            damage[i].m_fDamage = 0.5f * i;
            damage[i].m_iState = i % 3;
        }
    }
    GhostCar(const GhostCar&) = delete;
    GhostCar& operator=(const GhostCar&) = delete;

    CVehicleCfg cfg;
    SQW_DamageInfo damage[SQW_DamageInfo::kDamageableParts];
};

// The ghost block of a ghost: its header and replay data.
inline std::vector<unsigned char> GhostBlock(const CDUX_ReplayInfo& ghost) {
    std::vector<unsigned char> block(CDUX_ReplayInfo::kBaseSize + ghost.GetReplayLength());
    ghost.SaveToBuffer(block.data(), static_cast<unsigned int>(block.size()));
    return block;
}

}  // namespace SavesTest
