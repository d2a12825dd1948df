// What the application gives the race events: a race is created with the engine's input
// manager (the one the menus read, with the race's action maps loaded on it) and its
// render device.
#include "Engine/Runtime/CEngine.h"
#include "Main/App/CQW_App.h"

NOX::CInputManager* CQW_App::GetInputMng() { return m_poInputManager; }

NOX::CRenderDevice* CQW_App::GetEngine3D() { return g_pEngine ? g_pEngine->GetRenderDevice() : nullptr; }
