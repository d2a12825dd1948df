// The pads' action maps on the engine's input manager: the one given, or (when none is
// given) the input manager of the running engine, looked up at each call so that the
// options work from before the engine starts. Without a manager every question answers
// "no map" and nothing is loaded. A layout loaded for a remote is loaded beside it for
// the GameCube port of the same number, which then drives the same player.
#pragma once
#include "Main/Model/IDUX_PadMaps.h"

namespace NOX {
class CInputManager;
}

class CDUX_EnginePadMaps : public IDUX_PadMaps {
public:
    explicit CDUX_EnginePadMaps(NOX::CInputManager* manager = nullptr) : m_poManager(manager) {}

    int FindActionMap(const char* name, int player) override;
    bool LoadActionMap(const char* file, const char* name, int player, int device) override;
    bool ReloadActionMap(const char* file, const char* name, int player) override;
    int GetPhysicalDevice(int mapId) override;
    void EnableMotors(int device, bool enable) override;

    // The shared instance over the running engine's manager.
    static CDUX_EnginePadMaps& GetEngineInstance();

private:
    NOX::CInputManager* Manager() const;

    NOX::CInputManager* m_poManager;
};
