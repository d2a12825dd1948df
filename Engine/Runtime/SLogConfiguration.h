// The log configuration the launcher gives the engine. Nothing reads it back: the engine
// log goes where the stand-in's log setting sends it.
#pragma once
#include "Core/GString.h"

namespace NOX {

struct SLogConfiguration {
    GString sFirst;
    GString sSecond;
    GString sThird;
    bool bFirstFlag = false;   // the flag given fourth to SetEngineLogConfiguration
    bool bSecondFlag = false;  // the flag given third
    GString sFourth;
    u32 uiFirstNumber = 0;
    u32 uiSecondNumber = 0;
};

}  // namespace NOX
