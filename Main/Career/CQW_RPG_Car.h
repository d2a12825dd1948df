// One car of "DATA\Cars.xml": its names, models, race values, gauge layouts and stats
// (by stat index). The race set-up reads the values; the career lists, unlocks and
// marks cars new.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Names.h"

class CQW_RPG_Car {
public:
    // Traction and category codes ("4WD" 0, "FWD" 1, "RWD" 2; "Suv" 0 ... "Racing_PickUp" 3).
    enum { eTraction4WD = 0, eTractionFWD = 1, eTractionRWD = 2 };
    enum { eCategorySuv = 0, eCategoryPickUp = 1, eCategoryRacingSuv = 2, eCategoryRacingPickUp = 3 };
    static constexpr int kMaxSkill = 10;  // a stat above it is stored as it

    const char* GetName() const { return szName; }
    const char* GetModel() const { return sz3dModel; }
    const char* Get3dModel() const { return sz3dModel; }
    const char* GetCarNameKey() const { return szCarNameKey; }
    int GetCarNameRow() const { return iCarNameRow; }
    const char* GetBrandNameKey() const { return szBrandNameKey; }
    int GetBrandNameRow() const { return iBrandNameRow; }
    bool IsNew() const { return bNew; }
    bool GetRacing() const { return bRacing; }
    int GetNOfPaintworks() const { return iNOfPaintworks; }
    const char* GetBitmapName() const { return szBitmapName; }
    int GetNOfColors() const { return iNOfColors; }
    int GetTraction() const { return iTraction; }

    char szName[200] = {};
    char sz3dModel[200] = {};
    char szSoundCfg[200] = {};
    int32_t iId = 0;
    char szTag[52] = {};
    float fCondition = 0.0f;
    float fConditionDamage = 0.0f;
    float fMaxNitro = 0.0f;
    float fNitroRefillRate = 0.0f;
    float fMinDamage = 0.0f;
    float fMaxDamage = 0.0f;
    char szCarNameKey[52] = {};
    int32_t iCarNameRow = 0;
    char szBrandNameKey[52] = {};
    int32_t iBrandNameRow = 0;
    int32_t iNOfPaintworks = 0;
    int32_t iNOfColors = 0;
    char szBitmapName[32] = {};
    int32_t iWeight = 0;
    int32_t iGrip = 0;
    int32_t iPower = 0;
    int32_t iTraction = eTraction4WD;
    bool bRacing = false;
    float fEnvironmentFactor = 0.5f;
    int32_t iPearlRed = 255;
    int32_t iPearlGreen = 255;
    int32_t iPearlBlue = 255;
    int32_t aiStats[CQW_RPG_Names::kNStats] = {};
    char szRPMGauge[52] = {};
    float fRPMPosX = 0.0f, fRPMPosY = 0.0f, fRPMPivotX = 0.0f, fRPMPivotY = 0.0f;
    float fRPMFloor = 0.0f, fRPMRestAngle = 0.0f, fRPMRedlineAngle = 10000.0f;
    float fNitroPosX = 0.0f, fNitroPosY = 0.0f, fNitroPivotX = 0.0f, fNitroPivotY = 0.0f;
    float fNitroEmptyAngle = 0.0f, fNitroFullAngle = 90.0f;
    bool bNew = false;
    bool bJustNew = false;
    int32_t iCategory = eCategorySuv;
};
