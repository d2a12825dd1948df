// Small enumerations shared by the engine object and its devices.
#pragma once
#include "Engine/Base/eCoordSystemType.h"
#include "Platform/Types.h"

namespace NOX {

// Handedness of the coordinate system the game works in (eCoordSystemType.h, shared
// with the cameras and frustums); the engine hands it to the render and audio devices.
constexpr eCoordSystemType COORD_SYSTEM_LEFT_HANDED = eCoordSystemLH;
constexpr eCoordSystemType COORD_SYSTEM_RIGHT_HANDED = eCoordSystemRH;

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
