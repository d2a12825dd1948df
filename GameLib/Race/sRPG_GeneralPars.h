// The career's tuning values ("DATA\GeneralRPGPars.xml"), ending with the tutorial's
// settings. The career reads the file into one record and hands every race a pointer
// to it through its settings (CAbsRaceSettings::m_poRPGParameters); the race side reads
// among others the time after the start during which nobody intimidates
// (fIntimidationStartDisable), the seconds a car must hold a challenge's position limit
// (fHeadToHeadSecs) and the tutorial's grid offset (oTutorial.fStartDistance).
// ResetGeneralPars gives each value the default a missing key keeps.
#pragma once
#include <cstdint>

struct sRPG_TutorialSettings {
    float fAutoDialogDuration;
    float fHideAutodriveDelay;
    float fTutorialPassiveIntimidationDuration;
    float fCarConditionMaxTime;
    float fStartDistance;  // where the tutorial's grid stands, along the track
    float fAIOffset;
    float fZeroSpeedOffset;
    float fNeutralSpeed;
    float afLapEventWarnDlgDelay[2];
    float afOvtkEventWarnDlgDelay[2];
    float afTigerEventWarnDlgDelay[2];
    float afActIntimEventWarnDlgDelay[2];
    float afCunningOvtkEventWarnDlgDelay[2];
    int32_t iActIntimEventWarnDlgOvertakes;
    int32_t iCunningOvtkEventWarnDlgOvertakes;
    bool bDoPlayerPreroll;
    float fCunningValid;
    float fDTSlipstream;
};

struct sRPG_GeneralPars {
    static constexpr int kMaxOwned = 10;
    static constexpr int kPositions = 8;

    float fMinTigerDuration;          // RPG_MIN_TIGER_DURATION
    float fMinVisionPoints;           // RPG_MIN_VISIONPOINTS
    int32_t iStartSkillPoints;        // RPG_START_SKILLPOINTS
    int32_t iStartLevel;              // RPG_START_LEVEL
    float fHeadToHeadSecs;            // RPG_HTH_SECS
    float fMaxDistViewCond;           // RPG_MAXDISTVIEW_COND
    int32_t iMaxOpponents;            // RPG_MAX_OPPONENTS
    int32_t iLevelingSkillPoints;     // RPG_LEVELING_SKILLPOINTS
    float fTimeAttackManualActivationDist;  // TIME_ATTACK_MANUAL_ACTIVATION_DIST
    bool bAllUnlocked;                // RPG_ALL_UNLOCKED
    bool bAllItems;                   // RPG_ALL_ITEMS
    bool bAllCarsTracks;              // RPG_ALL_CARS_TRACKS
    float fOppSkillPointsMult;        // RPG_OPP_SKILLPOINTS_MULT
    float fIntimidationThreshold;     // RPG_INTIMIDATION_THRESHOLD
    float fLeadingThreshold;          // RPG_LEADING_THRESHOLD
    float fDraftingThreshold;         // RPG_DRAFTING_THRESHOLD
    float fDraftingEffectInitTime;    // RPG_DRAFTING_EFFECT_INIT_TIME
    float fIntimidationStartDisable;  // RPG_INTIMIDATION_START_DISABLE
    float fIntimidationDelay;         // RPG_INTIMIDATION_DELAY
    float fIntimidationKOHumanDelay;  // RPG_INTIMIDATION_KO_HUMAN_DELAY
    float fIntimidationKOAIDelay;     // RPG_INTIMIDATION_KO_AI_DELAY
    float fCrashEffectMinDamage;      // RPG_CRASH_EFFECT_MIN_DAMAGE
    float fCrashEffectMaxDamage;      // RPG_CRASH_EFFECT_MAX_DAMAGE
    float fLowDriverCondTime;         // RPG_LOW_DRIVER_COND_TIME
    float fOutOfTrackPenalty;         // RPG_OUT_OF_TRACK_PENALTY (the file's value x 0.00001)
    float fCarCarCollisionMult;       // RPG_CAR_CAR_COLLISION_MULT
    float fCarSceneCollisionMult;     // RPG_CAR_SCENE_COLLISION_MULT
    float fOvertakeValid;             // RPG_OVERTAKE_VALID
    float fCunningValid;              // RPG_CUNNING_VALID
    int32_t iOwnedCarCount;
    int32_t iOwnedTrackCount;
    int32_t aiOwnedCars[kMaxOwned];    // RPG_OWNED_CARS: -1 for a name that matches no car
    int32_t aiOwnedTracks[kMaxOwned];  // RPG_OWNED_TRACKS
    float fAIPhysicParMultStart;      // RPG_AI_PHYSIC_PAR_MULT_START
    int32_t iAIHaevenLevelForPhysicMult;  // RPG_AI_HAEVEN_LEVEL_FOR_PHYSIC_MULT
    int32_t iTalent;                  // RPG_TALENT: -1 none
    int32_t iTeam;                    // RPG_TEAM: -1 none
    float afXPMultPos[kPositions];    // RPG_XPMULT_POS, 1st to 8th
    float fThrottleTresholdLow;       // RPG_THROTTLE_TRESHOLD_LOW
    float fThrottleTresholdHigh;      // RPG_THROTTLE_TRESHOLD_HIGH
    sRPG_TutorialSettings oTutorial;  // RPG_TUTORIAL's children
};

// Every value to the default a key missing from the file keeps. The owned cars and
// tracks are not touched: only their counts are.
void ResetGeneralPars(sRPG_GeneralPars& pars);
