// One team of "DATA\Teams.xml": its season, category and class, looks, the XP
// multipliers of its drivers (one per XP event kind) and the statistics of a career.
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"

class CQW_RPG_Team {
public:
    static constexpr int kNameUnits = 50;
    static constexpr int kXPMults = 19;

    int GetTextRow() const { return iTextRow; }
    int GetCategoryId() const { return iCategoryId; }
    bool IsNew() const { return bNew; }
    void SetNew(bool isNew) { bNew = isNew; }
    // One more race of a driver of the team, finished at position (0 = first); the first
    // three positions are counted.
    void UpdateTeamStats(int position);

    int32_t iId = 0;
    QWchar wszName[kNameUnits] = {};
    char szTag[20] = {};
    float afXPMult[kXPMults] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f,
                                1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int32_t iSeason = 0;
    int32_t iTextRow = 0;
    int32_t aiTimesInPos[3] = {};
    int32_t iRaces = 0;
    int32_t iCategoryId = 0;
    bool bOnGrid = false;
    bool bChosenByPlayer = false;
    int32_t iPaintwork = 0;
    int32_t iColor = 0;
    char szDriverTexture[52] = {};
    int32_t iClassID = 0;
    bool bNew = false;
};
