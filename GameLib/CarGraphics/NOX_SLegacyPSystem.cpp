// Reading a car-effect particle system's description file.
#include "GameLib/CarGraphics/NOX_SLegacyPSystem.h"

#include "IOLib/CQW_IniFile.h"

namespace {

const char kSection[] = "pSystem000";

// The zero vector is both the starting value and the default handed to the reader, so a missing
// key gives (0, 0, 0).
NOX::GVector3 ReadVector3(CQW_IniFile& file, const char* section, const char* key) {
    NOX::GVector3 v(0.0f, 0.0f, 0.0f);
    file.GetVector(section, key, v, NOX::GVector3(0.0f, 0.0f, 0.0f));
    return v;
}

// The default also fills value beforehand, so the result is defined even if GetFloat leaves it
// alone.
float ReadFloat(CQW_IniFile& file, const char* section, const char* key, float defaultValue) {
    float value = defaultValue;
    file.GetFloat(section, key, value, defaultValue);
    return value;
}

}  // namespace

// Sets each field in turn, so reading a second file leaves nothing of the first. The key strings
// belong to the file format: renaming one makes existing files fall back to its default.
void NOX_SLegacyPSystem::Read(CQW_IniFile& file) {
    const char* s = kSection;
    file.GetString(s, "pTypeName", pTypeName, kTextSize, "");
    file.GetUInt(s, "maxEmitterParticle", maxEmitterParticle, 1u);
    file.GetBool(s, "worldSpaceSystem", worldSpaceSystem, true);
    rate = ReadFloat(file, s, "rate", 0.0f);
    rateBias = ReadFloat(file, s, "rateBias", 0.0f);
    direction = ReadVector3(file, s, "direction");
    directionBias = ReadVector3(file, s, "directionBias");
    velocity = ReadFloat(file, s, "velocity", 0.0f);
    velocityBias = ReadFloat(file, s, "velocityBias", 0.0f);
    positionBias = ReadVector3(file, s, "positionBias");
    inheritVelocity = ReadFloat(file, s, "inheritVelocity", 0.0f);
    inheritPosition = ReadFloat(file, s, "inheritPosition", 0.0f);
    // Weightless particles need an explicit gravity of 0, because a missing key still pulls down.
    gravity = ReadFloat(file, s, "gravity", -9.81f);
    particleSoftness = ReadFloat(file, s, "particleSoftness", 10.0f);
}
