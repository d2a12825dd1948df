// The engine's input manager: the device list (no device is ever created on the
// console) and the action maps. Game code loads a map for a controller and a player,
// finds its id again by name and player, and reads an action's value by the 64-bit hash
// of its name; the engine's frame reads the controllers and evaluates every map first.
// Rumble and connection queries go to the controller backend (g_oWIIInputManager).
#pragma once
#include "Core/TManager.h"
#include "Engine/Input/CInputActionMap.h"
#include "Engine/Input/IInput.h"
#include "Engine/Input/InputTypes.h"

namespace NOX {

class CInputManager : public TManager<IInput> {
public:
    typedef CInputActionMap::SInternalInputActionMap Map;
    typedef CInputActionMap::SInternalInputAction Action;

    CInputManager();
    ~CInputManager() override;

    // A keyboard or mouse object when the backend counts devices of that kind (it
    // counts only controllers, so never on the console); the list keeps one reference
    // and the caller owns the one returned. Null otherwise.
    IInput* Create(eEngineInputDevice kind);

    // The frame's input: the backend reads the controllers (while the read-devices flag
    // is set), then every action of every map is evaluated.
    void Update();

    // Adds a map loaded from file under the next id (a map of the same name and player
    // may already be there). False, with nothing changed and no id used, on failure.
    bool LoadActionMap(const char* file, const char* name, int controller, int player);
    // Removes the first map of that name and player; false when there is none.
    bool UnloadActionMap(const char* name, int player);
    // Loads file in place of the first map of that name and player: same id, name,
    // controller and default player. False, with the old map kept, on failure.
    bool ReloadActionMap(const char* file, const char* name, int player);
    // The id of the first map of that name (exactly) and player; -1 when none.
    int FindActionMap(const char* name, int player) const;
    bool ActionExist(int mapId, unsigned long long hash) const;
    // The first action of the map with that hash, or null; valid until the map is
    // unloaded, reloaded or destroyed.
    const Action* GetActionByHash(int mapId, unsigned long long hash) const;
    // The same by name (Hash64 of it); null for a null name too.
    const Action* GetActionByName(int mapId, const char* name) const;
    // The map's controller, or -1 when no map has that id.
    int GetPhysicalDevice(int mapId) const;
    // Every map of that name whose player was changed gets its first player back.
    void ResetSwap(const char* name);
    // Moves a map to another player (the swap that ResetSwap undoes); false when no map
    // has that id.
    bool SetPlayer(int mapId, int player);

    // Rumble is carried out only for channels whose bit is set (none at start).
    // Clearing a remote channel stops its motor at once. Channels outside 0..31 have no
    // bit and change nothing.
    void EnableMotors(int channel, bool enable);
    // With the channel's bit set, the backend's SetMotors and its answer; with it
    // clear, nothing and 1; 0 for a channel outside 0..31.
    int SetMotors(int channel, unsigned int motor, CGrowableArray<float>& pattern, unsigned int timeStep);
    u32 GetMotorMask() const { return m_uiMotorMask; }

    // The evaluation function handed to UpdateActions: the backend's reading.
    static int GetButtonState(const SInputDataFormat* input, int controller, InputParameters& parameters,
                              void* user);

    // Whether the controller of the player's map of that name is connected.
    bool IsDeviceConnected(const char* name, int player) const;
    // Whether a Nunchuk (addOn 0) or Classic Controller (1) is in the remote channel.
    bool IsDeviceAddOnConnected(int channel, int addOn) const;
    // A controller read directly, without a map (the virtual pad's devices): whether
    // it is connected, and the value of one input code with no tuning parameters.
    bool IsControllerConnected(int controller) const;
    int GetControllerValue(int controller, int code) const;

    bool GetReadDevices() const { return m_bReadDevices; }
    void SetReadDevices(bool read) { m_bReadDevices = read; }
    CInputActionMap& GetActionMaps() { return m_oActionMaps; }
    int GetNextMapId() const { return m_iNextMapId; }

private:
    CInputManager(const CInputManager&) = delete;
    CInputManager& operator=(const CInputManager&) = delete;

    // The map with that id: the cached one, else a binary search (ids ascend).
    Map* FindById(int mapId) const;
    // Index in the list of the first map of that name and player, or -1.
    long IndexOf(const char* name, int player) const;

    CInputActionMap m_oActionMaps;
    s32 m_iNextMapId;
    mutable Map* m_pCachedMap;
    mutable s32 m_iCachedMapId;
    u32 m_uiMotorMask;
    bool m_bReadDevices;
};

}  // namespace NOX
