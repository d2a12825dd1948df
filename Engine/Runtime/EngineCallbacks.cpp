/*
 * Defines the storage for the callback pairs and the two default frame callbacks. The frame loop
 * tests the stored frame-move and frame-render functions on every pass, so a null one just skips
 * that step. Both defaults cast their user value straight to CEngine, so it must have been stored
 * from a CEngine pointer.
 */
#include "Engine/Runtime/EngineCallbacks.h"

#include "Engine/Runtime/CEngine.h"

namespace NOX {

void* g_DeviceCreatedFunc = nullptr;
void* g_DeviceCreatedFuncUserContext = nullptr;
void* g_DeviceResetFunc = nullptr;
void* g_DeviceResetFuncUserContext = nullptr;
void* g_FrameMoveFunc = nullptr;
void* g_FrameMoveFuncUserContext = nullptr;
void* g_FrameRenderFunc = nullptr;
void* g_FrameRenderFuncUserContext = nullptr;
void* g_KeyboardFunc = nullptr;
void* g_KeyboardFuncUserContext = nullptr;
void* g_MouseFunc = nullptr;
void* g_MouseFuncUserContext = nullptr;
void* g_DeviceLostFunc = nullptr;
void* g_DeviceLostFuncUserContext = nullptr;
void* g_DeviceDestroyedFunc = nullptr;
void* g_DeviceDestroyedFuncUserContext = nullptr;
void* g_IsDeviceAcceptableFunc = nullptr;
void* g_IsDeviceAcceptableFuncUserContext = nullptr;
void* g_ModifyDeviceSettingsFunc = nullptr;
void* g_ModifyDeviceSettingsFuncUserContext = nullptr;
void* g_MainLoopFunc = nullptr;
void* g_MainLoopFuncUserContext = nullptr;

// A null user value makes the call do nothing; otherwise both times go on unchanged.
void DefaultOnFrameMove(float t, float dt, void* user) {
    if (CEngine* engine = static_cast<CEngine*>(user)) engine->Update(nullptr, t, dt);
}

void DefaultOnFrameRender(float t, float dt, void* user) {
    if (CEngine* engine = static_cast<CEngine*>(user)) engine->Render(nullptr, t, dt, ENGINE_RENDER_DEFAULT);
}

}  // namespace NOX
