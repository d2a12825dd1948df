// One gear item of "DATA\Items.xml": its type and index within the type (how drivers
// own and fit it), its stats (by stat index) and bonuses, group, level and season.
#pragma once
#include <cstdint>

#include "Main/Career/CQW_RPG_Names.h"

class CQW_RPG_Item {
public:
    enum { eBody = 0, eSuspensions = 1, eEngine = 2, eBrakes = 3 };

    int32_t iIndex = 0;  // among the items of its type, in file order
    int32_t iType = eBody;
    char szName[50] = {};
    char szTag[50] = {};
    char szNameKey[52] = {};
    int32_t iNameRow = 0;
    char szBrandNameKey[52] = {};
    int32_t iBrandNameRow = 0;
    char szBitmapName[32] = {};
    int32_t aiStats[CQW_RPG_Names::kNStats] = {};
    float fXP = 0.0f;  // added to the XP multiplier of a driver who fits the item
    float fDriverCondition = 0.0f;
    float fCarCondition = 0.0f;
    float fVisionPoints = 0.0f;
    float fIntimidationDamage = 0.0f;
    char cGroup = 'A';
    int32_t iLevel = 0;
    bool bNew = false;
    char szTextureName[67] = {};
    int32_t iExtraInfo = 0;
    int32_t iSeason = 0;
};
