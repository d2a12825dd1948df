// The engine's callbacks. Each kind keeps a function and a user value in a pair of
// process-wide globals named after it; the globals outlive any engine object. Only the
// frame-move and frame-render callbacks are ever called (by the frame loop); the others
// are kept for whoever asks.
#pragma once

namespace NOX {

enum eEngineCallback {
    ENGINE_CALLBACK_DEVICE_CREATED = 0,
    ENGINE_CALLBACK_DEVICE_RESET = 1,
    ENGINE_CALLBACK_FRAME_MOVE = 2,
    ENGINE_CALLBACK_FRAME_RENDER = 3,
    ENGINE_CALLBACK_NONE = 4,  // accepted; nothing is stored
    ENGINE_CALLBACK_KEYBOARD = 5,
    ENGINE_CALLBACK_MOUSE = 6,
    ENGINE_CALLBACK_DEVICE_LOST = 7,
    ENGINE_CALLBACK_DEVICE_DESTROYED = 8,
    ENGINE_CALLBACK_IS_DEVICE_ACCEPTABLE = 9,
    ENGINE_CALLBACK_MODIFY_DEVICE_SETTINGS = 10,
    ENGINE_CALLBACK_MAIN_LOOP = 11,
    ENGINE_CALLBACK_COUNT = 12,
};

// The two callbacks the frame loop calls: the time since the loop started and the
// length of the previous frame, both in seconds, and the user value given with them.
typedef void (*FrameMoveCallback)(float t, float dt, void* user);
typedef void (*FrameRenderCallback)(float t, float dt, void* user);

// The stored functions are kept as untyped words, as SetCallback receives them.
extern void* g_DeviceCreatedFunc;
extern void* g_DeviceCreatedFuncUserContext;
extern void* g_DeviceResetFunc;
extern void* g_DeviceResetFuncUserContext;
extern void* g_FrameMoveFunc;
extern void* g_FrameMoveFuncUserContext;
extern void* g_FrameRenderFunc;
extern void* g_FrameRenderFuncUserContext;
extern void* g_KeyboardFunc;
extern void* g_KeyboardFuncUserContext;
extern void* g_MouseFunc;
extern void* g_MouseFuncUserContext;
extern void* g_DeviceLostFunc;
extern void* g_DeviceLostFuncUserContext;
extern void* g_DeviceDestroyedFunc;
extern void* g_DeviceDestroyedFuncUserContext;
extern void* g_IsDeviceAcceptableFunc;
extern void* g_IsDeviceAcceptableFuncUserContext;
extern void* g_ModifyDeviceSettingsFunc;
extern void* g_ModifyDeviceSettingsFuncUserContext;
extern void* g_MainLoopFunc;
extern void* g_MainLoopFuncUserContext;

// A function pointer as the untyped word SetCallback takes, and back.
template <class F>
inline void* CallbackWord(F function) {
    return reinterpret_cast<void*>(function);
}
template <class F>
inline F CallbackFunction(void* word) {
    return reinterpret_cast<F>(word);
}

// The default frame move and frame render: the engine given as user value runs its
// Update (with a null user argument) or its Render (render flags 0).
void DefaultOnFrameMove(float t, float dt, void* user);
void DefaultOnFrameRender(float t, float dt, void* user);

}  // namespace NOX
