// What the game options ask of the input manager to give each pad its layout and its
// rumble: the options talk to this interface, so that the engine's manager
// (CDUX_EnginePadMaps) stands behind it in the game and a recording stand-in in tests.
#pragma once

class IDUX_PadMaps {
public:
    virtual ~IDUX_PadMaps() = default;

    // The id of the player's loaded action map of that name, -1 when there is none.
    virtual int FindActionMap(const char* name, int player) = 0;
    // Loads a layout file as a new action map of that name for a player and device.
    virtual bool LoadActionMap(const char* file, const char* name, int player, int device) = 0;
    // Replaces the bindings of the player's map of that name from another file.
    virtual bool ReloadActionMap(const char* file, const char* name, int player) = 0;
    // The controller a loaded map reads.
    virtual int GetPhysicalDevice(int mapId) = 0;
    // Allows or forbids the rumble motors of a controller.
    virtual void EnableMotors(int device, bool enable) = 0;
};
