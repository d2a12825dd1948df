#include "Main/Model/CDUX_EnginePadMaps.h"

#include "Engine/Input/CInputManager.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Engine/Runtime/CEngine.h"

NOX::CInputManager* CDUX_EnginePadMaps::Manager() const {
    if (m_poManager) return m_poManager;
    return g_pEngine ? g_pEngine->GetInputManager() : nullptr;
}

int CDUX_EnginePadMaps::FindActionMap(const char* name, int player) {
    NOX::CInputManager* input = Manager();
    return input ? input->FindActionMap(name, player) : -1;
}

bool CDUX_EnginePadMaps::LoadActionMap(const char* file, const char* name, int player, int device) {
    NOX::CInputManager* input = Manager();
    if (!input || !input->LoadActionMap(file, name, device, player)) return false;
    // A pad of the options is a remote and, on this host, the game controller on the
    // GameCube port of the same number: the layout is loaded beside the remote's for it
    // (the reload rebinds both; the rumble and the steering options stay the remote's).
    if (device >= 0 && device < NOX::CWIIInputManager::kRemotes)
        input->LoadActionMap(file, name, NOX::CWIIInputManager::kRemotes + device, player);
    return true;
}

bool CDUX_EnginePadMaps::ReloadActionMap(const char* file, const char* name, int player) {
    NOX::CInputManager* input = Manager();
    return input && input->ReloadActionMap(file, name, player);
}

int CDUX_EnginePadMaps::GetPhysicalDevice(int mapId) {
    NOX::CInputManager* input = Manager();
    return input ? input->GetPhysicalDevice(mapId) : -1;
}

void CDUX_EnginePadMaps::EnableMotors(int device, bool enable) {
    if (NOX::CInputManager* input = Manager()) input->EnableMotors(device, enable);
}

CDUX_EnginePadMaps& CDUX_EnginePadMaps::GetEngineInstance() {
    static CDUX_EnginePadMaps s_oEngine;
    return s_oEngine;
}
