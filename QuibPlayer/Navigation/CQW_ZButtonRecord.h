// One state record of a button: the character it shows at its depth, with its matrix
// and colour transform, in the states whose bits it carries (1 normal, 2 focused,
// 4 pressed; 8 the hit area).
#pragma once
#include "Core/GMatrix2D.h"
#include "Platform/Types.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"

struct CQW_ZButtonRecord {
    static constexpr u32 kNormal = 1, kFocused = 2, kPressed = 4, kHitTest = 8;

    u16 usCharacterId = 0;
    u16 usDepth = 0;
    NOX::GMatrix2D oMatrix;
    u8 bHasCXForm = 0;
    CQW_ZCXForm oCXForm;
    u32 uiStates = 0;
    CQW_ZButtonRecord* poNext = nullptr;
};
