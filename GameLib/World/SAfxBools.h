// The after-effect switches of one viewport of the race world, changed only through
// CGameWorld::SetupAfx, and the bit values SetupAfx takes.
#pragma once
#include <cstdint>

namespace NOX {

enum eAfxFlags : uint32_t {
    AFX_WATER_MIRROR = 0x01,
    AFX_NITRO_ON = 0x02,
    AFX_NITRO_OFF = 0x04,
    AFX_MOTION_BLUR = 0x08,
    AFX_HEAT = 0x20,
    AFX_ANTIALIAS = 0x40,
};

struct SAfxBools {
    bool bHeat;
    bool bNitro;
    bool bMotionBlur;
    bool bAntiAlias;
};

}  // namespace NOX
