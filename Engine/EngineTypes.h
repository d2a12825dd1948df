// Small enumerations shared by the engine object and its devices.
#pragma once
#include "Engine/eCoordSystemType.h"
#include "Platform/Types.h"

namespace NOX {

// Flags of CEngine::Render.
enum eEngineRenderFlags : u32 {
    ENGINE_RENDER_DEFAULT = 0,
    ENGINE_RENDER_KEEP_TARGETS = 1,  // bit 0: do not touch the render-target stack
};

// Kinds of input device the game may ask the engine to register.
enum eEngineInputDevice : u32 {
    ENGINE_INPUT_DEVICE_NONE = 0,
    ENGINE_INPUT_DEVICE_KEYBOARD = 1,
    ENGINE_INPUT_DEVICE_MOUSE = 2,
    ENGINE_INPUT_DEVICE_JOYSTICK = 3,  // the remotes and pads
};

}  // namespace NOX
