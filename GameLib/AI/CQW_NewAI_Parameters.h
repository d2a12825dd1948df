// The AI tuning values every computer driver of a race shares: one record in the AI
// manager, filled from "DATA\AIParams.xml" (docs/formats/ai-params.md), pointed to by
// every AI component. 46 floats in this order; the file may list them in any order.
#pragma once

struct CQW_NewAI_Parameters {
    static constexpr int kNumValues = 46;
    static const char* const kFile;

    // Every value 0 but "SpeedReduction" and the three nitro factors, which are 1.
    CQW_NewAI_Parameters();
    // Fills the record from the XML file: each child element of each child of the root is
    // looked up by its tag among the keys (case-sensitive); its value is read as a
    // number (0 when it is none); "CollSize_Front" and "CollSize_Lateral" are stored
    // squared. A file that cannot be read changes nothing; answers whether it was read.
    bool LoadAIParsFromXML(const char* path);

    // The key of value i (0 to 45) and the value itself, in record order.
    static const char* KeyOf(int i);
    float& Value(int i);
    const float& Value(int i) const;

    float fDefenseDistance;  // "Defense_Distance"
    float fOvertakeDistance;  // "Overtake_Distance"
    float fBlockedCheckCount;  // "BlockedCheck_Count"
    float fRecoverCount;  // "Recover_Count"
    float fBrakeCount;  // "Brake_Count"
    float fKOCount;  // "KO_Count"
    float fMaxSteer;  // "Max_Steer"
    float fMinSteer;  // "Min_Steer"
    float fAvoidingDistance;  // "Avoiding_Distance"
    float fOutOfTrackSelf;  // "OutOfTrack_Self"
    float fOutOfTrackSelfGuardRail;  // "OutOfTrack_Self_GuardRail"
    float fOutOfTrackOpponent;  // "OutOfTrack_Opponent"
    float fAttackAfterKO;  // "Attack_After_KO"
    float fStartAccFreq;  // "Start_Acc_Freq"
    float fDefSpeedMult;  // "Def_Speed_Mult"
    float fOvertakeSpeedMult;  // "Overtake_Speed_Mult"
    float fRegainCtrSteerMult;  // "RegainCtr_Steer_Mult"
    float fKOSteerRumorFreq;  // "KO_SteerRumor_Freq"
    float fKOSteerRumorEntity;  // "KO_SteerRumor_Entity"
    float fKOSpeedMult;  // "KO_Speed_Mult"
    float fFollowDistance;  // "Follow_Distance"
    float fSplineThrottleMultTreshold;  // "SplineThrottle_MultTreshold"
    float fSplineBrakeMultTreshold;  // "SplineBrake_MultTreshold"
    float fLosedCtrMinSpeed;  // "LosedCtr_MinSpeed"
    float fLosedCtrTreshold;  // "LosedCtr_Treshold"
    float fCollSizeFront;  // "CollSize_Front"
    float fCollSizeLateral;  // "CollSize_Lateral"
    float fCollDistanceFront;  // "CollDistance_Front"
    float fCollDistanceLateralX;  // "CollDistance_LateralX"
    float fCollDistanceLateralY;  // "CollDistance_LateralY"
    float fNoCollisionMinSpeed;  // "NoCollision_MinSpeed"
    float fDefSpeedMultLimit;  // "Def_SpeedMult_Limit"
    float fDefSteerMult;  // "Def_Steer_Mult"
    float fOvertLateralOffs;  // "Overt_Lateral_Offs"
    float fOvertSteerMult;  // "Overt_Steer_Mult"
    float fFollSpeedMultLimit;  // "Foll_SpeedMult_Limit"
    float fFollSteerMult;  // "Foll_Steer_Mult"
    float fNoDefenseTime;  // "NoDefense_Time"
    float fLeaveDefenseDistance;  // "LeaveDefense_Distance"
    float fStartNoBrakeTime;  // "Start_NoBrakeTime"
    float fOvertOneDirTime;  // "Overt_OneDirTime"
    float fOvertSpeedMultLimit;  // "Overt_SpeedMult_Limit"
    float fSpeedReduction;  // "SpeedReduction"
    float fNitroThrottleMult;  // "NitroThrottleMult"
    float fNitroGripMult;  // "NitroGripMult"
    float fNitroTractivePeakMult;  // "NitroTractivePeakMult"
};

static_assert(sizeof(CQW_NewAI_Parameters) == 46 * sizeof(float), "46 floats, nothing else");
