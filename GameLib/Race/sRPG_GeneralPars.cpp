/*
 * Fills a tuning record with its defaults by plain assignment, the tutorial block last. It has to
 * run before a file's values are put in, since it overwrites whatever the record held, apart from
 * the entries of the owned lists.
 */
#include "GameLib/Race/sRPG_GeneralPars.h"

void ResetGeneralPars(sRPG_GeneralPars& p) {
    p.fMinTigerDuration = 0.0f;
    p.fMinVisionPoints = 0.0f;
    p.iStartSkillPoints = 0;
    p.iStartLevel = 0;
    p.fHeadToHeadSecs = 1.0f;
    p.fMaxDistViewCond = 0.0f;
    p.iMaxOpponents = 0;
    p.iLevelingSkillPoints = 1;
    p.fTimeAttackManualActivationDist = 300.0f;
    p.bAllUnlocked = false;
    p.bAllItems = false;
    p.bAllCarsTracks = false;
    p.fOppSkillPointsMult = 0.0f;
    p.fIntimidationThreshold = 1.0f;
    p.fLeadingThreshold = 1.0f;
    p.fDraftingThreshold = 1.0f;
    p.fDraftingEffectInitTime = 0.5f;
    p.fIntimidationStartDisable = 24.0f;
    p.fIntimidationDelay = 10.0f;
    p.fIntimidationKOHumanDelay = 15.0f;
    p.fIntimidationKOAIDelay = 0.0f;
    p.fCrashEffectMinDamage = 12.0f;
    p.fCrashEffectMaxDamage = 38.0f;
    p.fLowDriverCondTime = 10.0f;
    // Already in the scaled unit: a file would hold 4 for it, as 4 x 0.00001 = 0.00004.
    p.fOutOfTrackPenalty = 0.00004f;
    p.fCarCarCollisionMult = 1.0f;
    p.fCarSceneCollisionMult = 1.0f;
    p.fOvertakeValid = 0.0f;
    p.fCunningValid = 1.0f;
    // With the counts at 0 the old list entries carry no meaning, so a reader must stop at the
    // count.
    p.iOwnedCarCount = 0;
    p.iOwnedTrackCount = 0;
    p.fAIPhysicParMultStart = 1.0f;
    p.iAIHaevenLevelForPhysicMult = 1;
    p.iTalent = -1;
    p.iTeam = -1;
    // A neutral factor for each of the eight positions.
    for (float& f : p.afXPMultPos) f = 1.0f;
    p.fThrottleTresholdLow = 0.0f;
    p.fThrottleTresholdHigh = 0.0f;

    sRPG_TutorialSettings& t = p.oTutorial;
    t.fAutoDialogDuration = 1.3f;
    t.fHideAutodriveDelay = 0.7f;
    t.fTutorialPassiveIntimidationDuration = 10.0f;
    t.fCarConditionMaxTime = 10.0f;
    t.fStartDistance = -50.0f;
    t.fAIOffset = 0.0f;
    t.fZeroSpeedOffset = -50.0f;
    t.fNeutralSpeed = 70.0f;
    for (int i = 0; i < 2; ++i) {
        t.afLapEventWarnDlgDelay[i] = 0.0f;
        t.afOvtkEventWarnDlgDelay[i] = 0.0f;
        t.afTigerEventWarnDlgDelay[i] = 0.0f;
        t.afActIntimEventWarnDlgDelay[i] = 0.0f;
        t.afCunningOvtkEventWarnDlgDelay[i] = 0.0f;
    }
    t.iActIntimEventWarnDlgOvertakes = 0;
    t.iCunningOvtkEventWarnDlgOvertakes = 0;
    t.bDoPlayerPreroll = true;
    // Separate from the career's field of the same name, which starts at 1 above.
    t.fCunningValid = 0.0f;
    t.fDTSlipstream = 0.0f;
}
