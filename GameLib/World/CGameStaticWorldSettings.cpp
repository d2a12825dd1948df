// Reading a track's ".xge" scene-settings file (docs/formats/scene-settings.md) with
// TinyXML. Container and group names are compared without regard to case; a key is the
// first child element of exactly its name, and its value the text of that element's
// first child node. A key element with no child at all counts as absent.
#include <strings.h>
#include <tinyxml.h>

#include <cstdlib>

#include "Engine/Base/TinyXmlFile.h"
#include "GameLib/World/CGameStaticWorld.h"

namespace NOX {

namespace {

bool NameIs(const TiXmlElement& element, const char* name) { return strcasecmp(element.Value(), name) == 0; }

// The key's text, or null when the group has no such key or the key no content.
const char* KeyText(const TiXmlElement& group, const char* key) {
    const TiXmlElement* element = group.FirstChildElement(key);
    const TiXmlNode* content = element ? element->FirstChild() : nullptr;
    return content ? content->Value() : nullptr;
}

void ReadText(const TiXmlElement& group, const char* key, GString& field) {
    if (const char* text = KeyText(group, key)) field = text;
}

// "%f": a text that starts with no number leaves the field as it was.
void ReadNumber(const TiXmlElement& group, const char* key, float& field) {
    const char* text = KeyText(group, key);
    if (!text) return;
    char* end = nullptr;
    const float value = std::strtof(text, &end);
    if (end != text) field = value;
}

void ReadSwitch(const TiXmlElement& group, const char* key, bool& field) {
    if (const char* text = KeyText(group, key)) field = strcasecmp(text, "true") == 0;
}

// "%d %d %d %d": red, green, blue, alpha, each keeping its low 8 bits (300 gives 44, -1
// gives 255); the components after the first that cannot be read count as 0.
void ReadColour(const TiXmlElement& group, const char* key, GColor& field) {
    const char* text = KeyText(group, key);
    if (!text) return;
    long parts[4] = {0, 0, 0, 0};
    const char* at = text;
    for (long& part : parts) {
        char* end = nullptr;
        const long value = std::strtol(at, &end, 10);
        if (end == at) break;
        part = value;
        at = end;
    }
    field = GColor(static_cast<unsigned char>(parts[0] & 0xFF), static_cast<unsigned char>(parts[1] & 0xFF),
                   static_cast<unsigned char>(parts[2] & 0xFF), static_cast<unsigned char>(parts[3] & 0xFF));
}

// "%f %f %f", stored as read; the components that cannot be read count as 0.
void ReadDirection(const TiXmlElement& group, const char* key, GVector3& field) {
    const char* text = KeyText(group, key);
    if (!text) return;
    float parts[3] = {0.0f, 0.0f, 0.0f};
    const char* at = text;
    for (float& part : parts) {
        char* end = nullptr;
        const float value = std::strtof(at, &end);
        if (end == at) break;
        part = value;
        at = end;
    }
    field = GVector3(parts[0], parts[1], parts[2]);
}

void ReadClimate(const TiXmlElement& group, const char* key, WORLD_CLIMATE_STATUS& field) {
    const char* text = KeyText(group, key);
    if (!text) return;
    static const struct {
        const char* word;
        WORLD_CLIMATE_STATUS climate;
    } kClimates[] = {{"Sun", WORLD_CLIMATE_SUN}, {"Cloud", WORLD_CLIMATE_CLOUD}, {"Rain", WORLD_CLIMATE_RAIN},
                     {"Wet", WORLD_CLIMATE_WET}};
    field = WORLD_CLIMATE_NONE;
    for (const auto& c : kClimates) {
        if (strcasecmp(text, c.word) == 0) field = c.climate;
    }
}

void ReadScene(const TiXmlElement& g, SceneEnvParams& p) {
    ReadText(g, "Scene_Name", p.m_sSceneName);
    ReadClimate(g, "Climate_Type", p.m_eClimate);
    ReadSwitch(g, "Water_Mirror", p.m_bWaterMirror);
    ReadText(g, "Sky_Filename", p.m_sSkyFilename);
    ReadText(g, "SkyEnv_Filename", p.m_sSkyEnvFilename);
    ReadText(g, "DynSpec_Filename", p.m_sDynSpecFilename);
}

void ReadCamera(const TiXmlElement& g, SceneEnvParams& p) {
    ReadNumber(g, "Near_Plane", p.m_fNearPlane);
    ReadNumber(g, "Far_Plane", p.m_fFarPlane);
    ReadNumber(g, "Horiz_FOV", p.m_fHorizFOV);
    ReadNumber(g, "SphereClippingTestBias", p.m_fSphereClippingTestBias);
}

void ReadSky(const TiXmlElement& g, SceneEnvParams& p) {
    ReadColour(g, "Background_Color", p.m_oBackgroundColor);
    ReadNumber(g, "Sky_Y_Offset", p.m_fSkyYOffset);
    ReadNumber(g, "Sky_Y_Rotation", p.m_fSkyYRotation);
}

void ReadFog(const TiXmlElement& g, SceneEnvParams& p) {
    ReadSwitch(g, "Fog_Enable", p.m_bFogEnable);
    ReadNumber(g, "Fog_Start", p.m_fFogStart);
    ReadNumber(g, "Fog_End", p.m_fFogEnd);
    ReadColour(g, "Fog_Color", p.m_oFogColor);
}

void ReadStaticObjects(const TiXmlElement& g, SceneEnvParams& p) {
    ReadColour(g, "Static_Sun_Color", p.m_oStaticSunColor);
    ReadDirection(g, "Static_Sun_Direction", p.m_vStaticSunDirection);
    ReadColour(g, "Static_Ambient_Color", p.m_oStaticAmbientColor);
}

void ReadDynamicObjects(const TiXmlElement& g, SceneEnvParams& p) {
    ReadColour(g, "Dynamic_Sun_Color", p.m_oDynamicSunColor);
    ReadDirection(g, "Dynamic_Sun_Direction", p.m_vDynamicSunDirection);
    ReadColour(g, "Dynamic_Ambient_Color", p.m_oDynamicAmbientColor);
}

// The groups of "EnvParams"; a group met again is applied again.
void ReadEnvironment(const TiXmlElement& env, SceneEnvParams& p) {
    static const struct {
        const char* name;
        void (*read)(const TiXmlElement&, SceneEnvParams&);
    } kGroups[] = {{"Camera", ReadCamera},
                   {"Sky_Settings", ReadSky},
                   {"Fog_Settings", ReadFog},
                   {"Static_Obj_Settings", ReadStaticObjects},
                   {"Dynamic_Obj_Settings", ReadDynamicObjects}};
    for (const TiXmlElement* group = env.FirstChildElement(); group; group = group->NextSiblingElement()) {
        for (const auto& g : kGroups) {
            if (NameIs(*group, g.name)) g.read(*group, p);
        }
    }
}

void ReadPlugin(const TiXmlElement& plugin, SceneEnvParams& p) {
    for (const TiXmlElement* part = plugin.FirstChildElement(); part; part = part->NextSiblingElement()) {
        if (NameIs(*part, "SceneParams")) ReadScene(*part, p);
        else if (NameIs(*part, "EnvParams")) ReadEnvironment(*part, p);
    }
}

}  // namespace

int CGameStaticWorld::ImportSceneEnvParams(const char* path) {
    TiXmlDocument document;
    if (!ReadTinyXmlFile(path, document, kMaxSettingsBytes, kMaxSettingsElements)) return 0;
    const TiXmlElement* root = document.RootElement();
    if (!root) return 0;
    // The first "PLX2Plugin" under any "Plugins" element, in document order.
    for (const TiXmlElement* plugins = root->FirstChildElement(); plugins; plugins = plugins->NextSiblingElement()) {
        if (!NameIs(*plugins, "Plugins")) continue;
        for (const TiXmlElement* plugin = plugins->FirstChildElement(); plugin; plugin = plugin->NextSiblingElement()) {
            if (!NameIs(*plugin, "PLX2Plugin")) continue;
            ReadPlugin(*plugin, m_oSceneEnvParams);
            return 1;
        }
    }
    return 0;
}

}  // namespace NOX
