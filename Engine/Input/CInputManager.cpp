/*
 * Keeps the loaded action maps and answers queries about them, passing device reads, rumble and
 * connection checks to g_oWIIInputManager. Update reads the devices and then evaluates the maps,
 * so the action values that callers fetch date from the last Update. Callers find a map's id by
 * name and player, then use the id for actions, controller and player changes. Ids are handed out
 * in rising order and the list keeps that order, which the binary search in FindById needs. A
 * one-entry cache speeds up repeated lookups and must be corrected whenever a map is removed or
 * replaced.
 */
#include "Engine/Input/CInputManager.h"

#include <cstring>

#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Input/CKeyboard.h"
#include "Engine/Input/CMouse.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Platform/WPAD/WPAD.h"

namespace NOX {

namespace {

// Names are compared exactly: same length, same bytes.
bool SameName(const GString& a, const char* b) {
    // The length test comes first, so memcmp reads only bytes that both strings have.
    const int length = static_cast<int>(std::strlen(b));
    return a.Length() == length && std::memcmp(a.c_str(), b, static_cast<size_t>(length)) == 0;
}

// The mask has 32 bits, and shifting by a negative count or by 32 or more is undefined, so callers
// test this before they shift.
bool HasMotorBit(int channel) { return channel >= 0 && channel < 32; }

}  // namespace

CInputManager::CInputManager()
    : m_iNextMapId(0), m_pCachedMap(nullptr), m_iCachedMapId(-1), m_uiMotorMask(0), m_bReadDevices(true) {}

CInputManager::~CInputManager() {
    CGrowableArray<Map*>& maps = m_oActionMaps.GetMaps();
    // The list holds one reference to each map, given back here before the pointers are dropped.
    for (Map*& map : maps) Release(map);
    maps.clear();
    m_pCachedMap = nullptr;
    m_iCachedMapId = -1;
}

IInput* CInputManager::Create(eEngineInputDevice kind) {
    if (g_oWIIInputManager.CountDevices(kind) == 0) return nullptr;
    IInput* device = nullptr;
    // Any other kind leaves device null, even when the backend counts some, and nothing is added
    // to the list.
    if (kind == ENGINE_INPUT_DEVICE_KEYBOARD) device = NOX_NEW CKeyboard;
    else if (kind == ENGINE_INPUT_DEVICE_MOUSE) device = NOX_NEW CMouse;
    if (device) Add(device);
    return device;
}

void CInputManager::Update() {
    // With the flag clear the maps are still evaluated, on whatever state the backend holds.
    if (m_bReadDevices) g_oWIIInputManager.ReadDevices();
    m_oActionMaps.UpdateActions(&CInputManager::GetButtonState, this);
}

bool CInputManager::LoadActionMap(const char* file, const char* name, int controller, int player) {
    Map* map = CInputActionMap::LoadActionMap(file, name, m_iNextMapId, controller, player);
    if (!map) return false;
    CGrowableArray<Map*>& maps = m_oActionMaps.GetMaps();
    const unsigned long before = maps.size();
    maps.push_back(map);
    // An unchanged size is how a failed push_back shows; the new map is then in no list, so its
    // reference is released here.
    if (maps.size() == before) {
        Release(map);
        return false;
    }
    // Advanced only on success and never lowered, so the id of an unloaded map is not handed out
    // again and an old id finds nothing.
    ++m_iNextMapId;
    return true;
}

long CInputManager::IndexOf(const char* name, int player) const {
    if (!name) return -1;
    const CGrowableArray<Map*>& maps = m_oActionMaps.GetMaps();
    for (unsigned long i = 0; i < maps.size(); ++i) {
        if (maps[i]->m_cPlayer == player && SameName(maps[i]->m_sName, name)) return static_cast<long>(i);
    }
    return -1;
}

bool CInputManager::UnloadActionMap(const char* name, int player) {
    const long i = IndexOf(name, player);
    if (i < 0) return false;
    CGrowableArray<Map*>& maps = m_oActionMaps.GetMaps();
    Map* map = maps[static_cast<unsigned long>(i)];
    // The cache holds a bare pointer without a reference of its own, so it has to be emptied
    // before the map is released, or FindById would return a dead map.
    if (m_iCachedMapId == map->m_iId) {
        m_pCachedMap = nullptr;
        m_iCachedMapId = -1;
    }
    maps.erase(maps.begin() + i);
    Release(map);
    return true;
}

bool CInputManager::ReloadActionMap(const char* file, const char* name, int player) {
    const long first = IndexOf(name, player);
    if (first < 0) return false;
    // The maps loaded beside the first (the player's other controllers) take the same
    // bindings: the player changed the layout, not one controller's. The first decides
    // the answer; a map beside it that cannot be read again keeps its bindings.
    CGrowableArray<Map*>& maps = m_oActionMaps.GetMaps();
    // This copy outlives the first map, which the loop releases; the caller's name may point into
    // that map's own string.
    const GString mapName = maps[static_cast<unsigned long>(first)]->m_sName;
    for (unsigned long i = static_cast<unsigned long>(first); i < maps.size(); ++i) {
        Map* old = maps[i];
        if (old->m_cPlayer != player || !SameName(old->m_sName, mapName.c_str())) continue;
        Map* fresh = CInputActionMap::LoadActionMap(file, old->m_sName.c_str(), old->m_iId, old->m_cController, player);
        if (!fresh) {
            // The first map is tried before any other, so returning here leaves every map
            // unchanged.
            if (i == static_cast<unsigned long>(first)) return false;
            continue;
        }
        // Loading set the default player to the current one. Putting the old default back keeps
        // ResetSwap working: a map loaded for player 0, moved to 1 and reloaded there still
        // returns to 0.
        fresh->m_cDefaultPlayer = old->m_cDefaultPlayer;
        maps[i] = fresh;
        // The id is unchanged, so a cached entry would still match it; the pointer has to move to
        // the new map before the old one goes.
        if (m_iCachedMapId == fresh->m_iId) m_pCachedMap = fresh;
        Release(old);
    }
    return true;
}

int CInputManager::FindActionMap(const char* name, int player) const {
    const long i = IndexOf(name, player);
    return i < 0 ? -1 : m_oActionMaps.GetMaps()[static_cast<unsigned long>(i)]->m_iId;
}

CInputManager::Map* CInputManager::FindById(int mapId) const {
    // Only ids from 0 up to the next id have been handed out, so others need no search and leave
    // the cache alone.
    if (mapId < 0 || mapId >= m_iNextMapId) return nullptr;
    if (m_iCachedMapId == mapId && m_pCachedMap) return m_pCachedMap;
    m_pCachedMap = nullptr;
    m_iCachedMapId = -1;
    const CGrowableArray<Map*>& maps = m_oActionMaps.GetMaps();
    unsigned long low = 0, high = maps.size();
    // Searches the half-open range low..high. With ids 0, 2, 5 and 5 wanted, mid 1 holds 2, so low
    // becomes 2; mid 2 then holds 5 and is cached.
    while (low < high) {
        const unsigned long mid = low + (high - low) / 2;
        const int id = maps[mid]->m_iId;
        if (id == mapId) {
            m_pCachedMap = maps[mid];
            m_iCachedMapId = mapId;
            return m_pCachedMap;
        }
        if (id < mapId) low = mid + 1;
        else high = mid;
    }
    return nullptr;
}

bool CInputManager::ActionExist(int mapId, unsigned long long hash) const { return GetActionByHash(mapId, hash) != nullptr; }

const CInputManager::Action* CInputManager::GetActionByHash(int mapId, unsigned long long hash) const {
    const Map* map = FindById(mapId);
    if (!map) return nullptr;
    // Of two actions with the same hash, the first in the map's order is returned.
    for (const Action& action : map->m_aActions) {
        if (action.m_uiHash == hash) return &action;
    }
    return nullptr;
}

const CInputManager::Action* CInputManager::GetActionByName(int mapId, const char* name) const {
    return name ? GetActionByHash(mapId, Hash64(name)) : nullptr;
}

int CInputManager::GetPhysicalDevice(int mapId) const {
    const Map* map = FindById(mapId);
    return map ? static_cast<int>(map->m_cController) : -1;
}

void CInputManager::ResetSwap(const char* name) {
    if (!name) return;
    for (Map* map : m_oActionMaps.GetMaps()) {
        if (SameName(map->m_sName, name) && map->m_cPlayer != map->m_cDefaultPlayer) map->m_cPlayer = map->m_cDefaultPlayer;
    }
}

// Changes only the current player; the default stays for ResetSwap, and the id and cache stay
// valid. Lookups by name find the map under the new player from then on.
bool CInputManager::SetPlayer(int mapId, int player) {
    Map* map = FindById(mapId);
    if (!map) return false;
    map->m_cPlayer = static_cast<s8>(player);
    return true;
}

void CInputManager::EnableMotors(int channel, bool enable) {
    if (!HasMotorBit(channel)) return;
    const u32 bit = 1u << channel;
    if (enable) {
        m_uiMotorMask |= bit;
        return;
    }
    m_uiMotorMask &= ~bit;
    // Clearing the bit only blocks later SetMotors calls, so a remote's motor that is already
    // running has to be stopped here.
    if (channel < CWIIInputManager::kRemotes) WPADControlMotor(channel, WPAD_MOTOR_STOP);
}

int CInputManager::SetMotors(int channel, unsigned int motor, CGrowableArray<float>& pattern, unsigned int timeStep) {
    if (!HasMotorBit(channel)) return 0;
    // A disabled channel answers 1 without reaching the backend, which differs from the 0 given
    // for a channel that has no bit.
    if (!(m_uiMotorMask & (1u << channel))) return 1;
    return g_oWIIInputManager.SetMotors(channel, motor, pattern, timeStep);
}

// Static so that it fits the plain function pointer UpdateActions takes; the user pointer that
// Update passes is not used.
int CInputManager::GetButtonState(const SInputDataFormat* input, int controller, InputParameters& parameters,
                                  void*) {
    return g_oWIIInputManager.GetButtonState(input, controller, parameters);
}

bool CInputManager::IsDeviceConnected(const char* name, int player) const {
    // Also turns away a null name, which SameName below could not take.
    if (FindActionMap(name, player) < 0) return false;
    // Any of the player's controllers whose map of that name lies beside the first.
    for (const Map* map : m_oActionMaps.GetMaps()) {
        if (map->m_cPlayer != player || !SameName(map->m_sName, name)) continue;
        if (g_oWIIInputManager.IsControllerConnected(map->m_cController)) return true;
    }
    return false;
}

bool CInputManager::IsDeviceAddOnConnected(int channel, int addOn) const {
    return g_oWIIInputManager.IsAddOnConnected(channel, addOn);
}

bool CInputManager::IsControllerConnected(int controller) const {
    return g_oWIIInputManager.IsControllerConnected(controller);
}

int CInputManager::GetControllerValue(int controller, int code) const {
    // A temporary table row carries the code to the same reading function the maps use; the empty
    // parameter list means no tuning is passed.
    const SInputDataFormat row = {code, INPUT_DEVICE_KIND_JOYSTICK, ""};
    InputParameters none;
    return g_oWIIInputManager.GetButtonState(&row, controller, none);
}

}  // namespace NOX
