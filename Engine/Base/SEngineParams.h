// The engine's start parameters: filled by the launcher, copied by the render device
// (which writes back the display size it chose) and read by the disc-error thread for
// the title and the wording of its messages.
#pragma once
#include "Platform/Types.h"

namespace NOX {

struct SEngineParams {
    u32 uiRegion = 0;               // 1: European wording of the disc-error messages
    const char* szTitle = nullptr;  // inserted into the disc-error messages
    u32 uiWidth = 0;                // display size, written back by the render device
    u32 uiHeight = 0;
    u32 uiColorBits = 0;
    u32 uiDepthBits = 0;
    u8 aFlags[4] = {0, 0, 0, 0};    // not read by the engine
    u32 uiMultiSample = 0;          // anti-aliasing request, 0 off
    u32 uiSwapInterval = 0;         // vertical retraces per presented frame
    u8 bLastFlag = 0;               // not read by the engine
};

}  // namespace NOX
