// Reading a car-effect particle type's description file.
#include "GameLib/CarGraphics/NOX_SLegacyPType.h"

#include "IOLib/CQW_IniFile.h"

namespace {

const char kSection[] = "pType000";

// No default is passed to GetVector here, so v starts at zero to hold a defined value when the key
// is missing.
NOX::GVector2 ReadVector2(CQW_IniFile& file, const char* section, const char* key) {
    NOX::GVector2 v(0.0f, 0.0f);
    file.GetVector(section, key, v);
    return v;
}

// GetFloatColor fills an array, which is then packed in r, g, b, a order. A missing colour is also
// fully transparent, since alpha starts at 0.
NOX::GVector4 ReadColour(CQW_IniFile& file, const char* section, const char* key) {
    float rgba[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    file.GetFloatColor(section, key, rgba);
    return NOX::GVector4(rgba[0], rgba[1], rgba[2], rgba[3]);
}

float ReadFloat(CQW_IniFile& file, const char* section, const char* key, float defaultValue) {
    float value = defaultValue;
    file.GetFloat(section, key, value, defaultValue);
    return value;
}

}  // namespace

void NOX_SLegacyPType::Read(CQW_IniFile& file) {
    const char* s = kSection;
    file.GetString(s, "name", name, kTextSize, "");
    file.GetString(s, "texture", texture, kTextSize, "");
    sizeStart = ReadVector2(file, s, "sizeStart");
    sizeStartBias = ReadVector2(file, s, "sizeStartBias");
    sizeEnd = ReadVector2(file, s, "sizeEnd");
    sizeEndBias = ReadVector2(file, s, "sizeEndBias");
    // With a limit of 0 the smoke and sparks rules drop a particle at its first update, because
    // age + dt is already at the limit; a usable type needs this key.
    ageLimit = ReadFloat(file, s, "ageLimit", 0.0f);
    colorStart = ReadColour(file, s, "colorStart");
    colorEnd = ReadColour(file, s, "colorEnd");
    rotationSpeed = ReadFloat(file, s, "rotationSpeed", 0.0f);
    rotationSpeedBias = ReadFloat(file, s, "rotationSpeedBias", 0.0f);
    rotationStart = ReadFloat(file, s, "rotationStart", 0.0f);
    rotationStartBias = ReadFloat(file, s, "rotationStartBias", 0.0f);
    file.GetBool(s, "Blur", Blur, false);
    BlurSize = ReadFloat(file, s, "BlurSize", 0.0f);
    // The smoke rule multiplies the trail's length by this to count its copies, so 1 gives about
    // one copy a unit.
    BlurDensity = ReadFloat(file, s, "BlurDensity", 1.0f);
}
