// One talent of "DATA\Talents.xml": a multiplier per skill (1 for a skill the file does
// not name).
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"
#include "Main/Career/CQW_RPG_Names.h"

class CQW_RPG_Talent {
public:
    static constexpr int kNameUnits = 50;

    int32_t iId = 0;
    QWchar wszName[kNameUnits] = {};
    char szTag[20] = {};
    float afSkillMult[CQW_RPG_Names::kNSkills] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
    int32_t iTextRow = 0;
};
