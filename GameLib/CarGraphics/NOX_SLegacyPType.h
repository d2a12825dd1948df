// A particle type's description file (".pt", section "pType000"): the picture, the
// particles' size, colour and spin from birth to the age limit, and their blur trail.
// Keys without a default of their own read 0 when missing.
#pragma once
#include "Core/GVector2.h"
#include "Core/GVector4.h"

class CQW_IniFile;

struct NOX_SLegacyPType {
    static constexpr int kTextSize = 32;  // 31 characters and the terminator

    char name[kTextSize];
    char texture[kTextSize];
    NOX::GVector2 sizeStart;
    NOX::GVector2 sizeStartBias;
    NOX::GVector2 sizeEnd;
    NOX::GVector2 sizeEndBias;  // read, not used
    float ageLimit;  // seconds
    NOX::GVector4 colorStart;  // r g b a, 0 to 1
    NOX::GVector4 colorEnd;
    float rotationSpeed;  // degrees a second
    float rotationSpeedBias;
    float rotationStart;  // degrees
    float rotationStartBias;
    bool Blur;
    float BlurSize;
    float BlurDensity;

    void Read(CQW_IniFile& file);
};
