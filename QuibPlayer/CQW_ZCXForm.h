// A colour transform of the movies: each channel becomes channel x mult / 256 + add.
#pragma once
#include "Platform/Types.h"

struct CQW_ZCXForm {
    // 256 stands for 1.0.
    s16 sRedMult, sGreenMult, sBlueMult, sAlphaMult;
    s16 sRedAdd, sGreenAdd, sBlueAdd, sAlphaAdd;
};
