#include "Engine/Input/CInputActionMap.h"

#include <tinyxml.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/FileApi.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Base/TinyXmlFile.h"

namespace NOX {

namespace {

// The hit inputs' direction when a file gives none that can be used.
const GVector3 kDefaultAxis(0.0f, 0.0f, 1.0f);

bool TagIs(const TiXmlElement* e, const char* tag) { return strcasecmp(e->Value(), tag) == 0; }

float FloatOf(const char* text) { return static_cast<float>(std::atof(text)); }

s32 IntOf(const char* text) {
    errno = 0;
    long v = std::strtol(text, nullptr, 10);
    if (v > INT_MAX) v = INT_MAX;
    if (v < INT_MIN) v = INT_MIN;
    return static_cast<s32>(v);
}

bool AddParameter(InputParameters& parameters, const char* name, const SInputButtonParameter& value) {
    const unsigned long before = parameters.size();
    parameters.push_back(value);
    if (parameters.size() == before) return false;
    parameters[before].m_sName = name;
    return true;
}

// The parameters of one VALUE element, in the fixed order; false when memory ran out.
bool ReadParameters(const TiXmlElement* value, InputParameters& parameters) {
    SInputButtonParameter p;
    if (const char* text = value->Attribute(ATTRIB_AXIS)) {
        GString s(text);
        int count = 0;
        GVector3 v = CInputActionMap::ReadVector(s, &count);
        const float length = std::sqrt(v.Length2());
        // Fewer than three numbers, a zero or an endless vector has no direction.
        if (count < 3 || !(length > 0.0f) || !std::isfinite(length)) v = kDefaultAxis;
        else v = v * (1.0f / length);
        p.m_Value.v[0] = v.x;
        p.m_Value.v[1] = v.y;
        p.m_Value.v[2] = v.z;
        if (!AddParameter(parameters, ATTRIB_AXIS, p)) return false;
    }
    if (const char* text = value->Attribute(ATTRIB_ANALOG_THRESHOLD)) {
        p.m_Value.f = FloatOf(text);
        if (!AddParameter(parameters, ATTRIB_ANALOG_THRESHOLD, p)) return false;
    }
    if (const char* text = value->Attribute(ATTRIB_ANALOG_THRESHOLDRELEASE)) {
        p.m_Value.f = FloatOf(text);
        if (!AddParameter(parameters, ATTRIB_ANALOG_THRESHOLDRELEASE, p)) return false;
    }
    if (const char* text = value->Attribute(ATTRIB_ANALOG_MULTIPLIER)) {
        p.m_Value.f = FloatOf(text);
        if (!AddParameter(parameters, ATTRIB_ANALOG_MULTIPLIER, p)) return false;
    }
    if (const char* text = value->Attribute(ATTRIB_ANALOG_NOSENSE)) {
        p.m_Value.i = IntOf(text);
        if (!AddParameter(parameters, ATTRIB_ANALOG_NOSENSE, p)) return false;
    }
    return true;
}

// The inputs of one BUTTON; false when memory ran out.
bool ReadButton(const TiXmlElement* button, SInputButton& inputs) {
    for (const TiXmlElement* v = button->FirstChildElement(); v; v = v->NextSiblingElement()) {
        if (std::strcmp(v->Value(), TAG_VALUE) != 0) continue;
        const SInputDataFormat* row = FindInputDataByName(v->GetText());
        if (!row) continue;  // no text, or a name the table does not have
        SInputValueData input;
        input.m_pInput = row;
        if (!ReadParameters(v, input.m_aParameters)) return false;
        const unsigned long before = inputs.size();
        inputs.push_back(input);
        if (inputs.size() == before) return false;
    }
    return true;
}

// The buttons of one ACTION; false when memory ran out.
bool ReadAction(const TiXmlElement* action, CInputActionMap::SInternalInputAction& out) {
    for (const TiXmlElement* b = action->FirstChildElement(); b; b = b->NextSiblingElement()) {
        if (!TagIs(b, TAG_BUTTON)) continue;
        SInputButton inputs;
        if (!ReadButton(b, inputs)) return false;
        if (inputs.empty()) continue;
        const unsigned long before = out.m_aButtons.size();
        out.m_aButtons.push_back(inputs);
        if (out.m_aButtons.size() == before) return false;
    }
    return true;
}

}  // namespace

CInputActionMap::SInternalInputActionMap::~SInternalInputActionMap() {}

CInputActionMap::SInternalInputActionMap* CInputActionMap::LoadActionMap(const char* file, const char* name, int id,
                                                                         int controller, int player) {
    TiXmlDocument document;
    if (!ReadTinyXmlFile(file, document, kMaxFileBytes, kMaxElements)) return nullptr;
    const TiXmlElement* root = document.RootElement();
    if (!root) return nullptr;
    const char* mapName = name ? name : root->Attribute(ATTRIB_NAME);
    if (!mapName) return nullptr;

    SInternalInputActionMap* map = NOX_NEW SInternalInputActionMap;
    if (!map) return nullptr;
    map->m_sName = mapName;
    map->m_iId = id;
    map->m_cController = static_cast<s8>(controller);
    map->m_cPlayer = static_cast<s8>(player);
    map->m_cDefaultPlayer = static_cast<s8>(player);

    bool ok = true;
    for (const TiXmlElement* a = root->FirstChildElement(); a && ok; a = a->NextSiblingElement()) {
        if (!TagIs(a, TAG_ACTION)) continue;
        const char* actionName = a->Attribute(ATTRIB_NAME);
        if (!actionName) continue;
        SInternalInputAction action;
        action.m_sName = actionName;
        action.m_uiHash = Hash64(actionName);
        ok = ReadAction(a, action);
        if (!ok || action.m_aButtons.empty()) continue;
        const unsigned long before = map->m_aActions.size();
        map->m_aActions.push_back(action);
        ok = map->m_aActions.size() != before;
    }
    if (!ok || map->m_aActions.empty()) {
        Release(map);
        return nullptr;
    }
    return map;
}

namespace {

// Every input of every button is evaluated, also once the chord is known to be off: the
// swing inputs keep state from frame to frame.
s32 Evaluate(CInputActionMap::SInternalInputAction& action, int controller, CInputActionMap::ButtonStateFunc function,
             void* user) {
    bool anyPressed = false;
    s32 candidate = 0;
    for (SInputButton& button : action.m_aButtons) {
        bool pressed = true;
        s32 last = 0;
        for (SInputValueData& input : button) {
            last = function(input.m_pInput, controller, input.m_aParameters, user);
            if (last == 0) pressed = false;
        }
        if (pressed && !button.empty()) {
            anyPressed = true;
            candidate = last;
        }
    }
    return anyPressed ? candidate : 0;
}

bool SameMapName(const GString& a, const GString& b) {
    return a.Length() == b.Length() && std::memcmp(a.c_str(), b.c_str(), static_cast<size_t>(a.Length())) == 0;
}

bool Beside(const CInputActionMap::SInternalInputActionMap& a, const CInputActionMap::SInternalInputActionMap& b) {
    return a.m_cPlayer == b.m_cPlayer && SameMapName(a.m_sName, b.m_sName);
}

s32 Magnitude(s32 v) { return v < 0 ? -v : v; }

}  // namespace

void CInputActionMap::UpdateActions(ButtonStateFunc function, void* user) {
    if (!function) return;
    for (SInternalInputActionMap* map : m_aMaps) {
        if (!map) continue;
        for (SInternalInputAction& action : map->m_aActions) action.m_iValue = Evaluate(action, map->m_cController, function, user);
    }
    // A player may hold several controllers at once (on this host a remote and the
    // GameCube controller on the port of the same number): their maps of one name are
    // loaded beside each other, and the first of them, the one every lookup by name
    // finds, answers for all: each of its actions takes the value read farthest from
    // rest among them (the first map's on a tie).
    const unsigned long count = m_aMaps.size();
    for (unsigned long i = 0; i < count; ++i) {
        SInternalInputActionMap* first = m_aMaps[i];
        if (!first) continue;
        bool earlier = false;
        for (unsigned long j = 0; j < i && !earlier; ++j) earlier = m_aMaps[j] && Beside(*m_aMaps[j], *first);
        if (earlier) continue;
        for (unsigned long k = i + 1; k < count; ++k) {
            const SInternalInputActionMap* other = m_aMaps[k];
            if (!other || !Beside(*first, *other)) continue;
            for (SInternalInputAction& action : first->m_aActions) {
                for (const SInternalInputAction& twin : other->m_aActions) {
                    if (twin.m_uiHash != action.m_uiHash) continue;
                    if (Magnitude(twin.m_iValue) > Magnitude(action.m_iValue)) action.m_iValue = twin.m_iValue;
                    break;
                }
            }
        }
    }
}

GVector3 CInputActionMap::ReadVector(GString& text, int* count) {
    GVector3 v(0.0f, 0.0f, 0.0f);
    const int n = std::sscanf(text.c_str(), "%f %f %f", &v.x, &v.y, &v.z);
    if (count) *count = n < 0 ? 0 : n;
    return v;
}

}  // namespace NOX
