// What a camera manager needs of the race world it films, which lives above the cameras:
// the world's list of viewport cameras and their after-effect switches. The race world
// implements it.
#pragma once
#include "Platform/Types.h"

namespace NOX {

class CCamera;

class IQW_CameraWorld {
public:
    virtual ~IQW_CameraWorld() {}
    // Appends a viewport for the camera.
    virtual void AddCamera(const CCamera* camera) = 0;
    // Takes the camera's viewport out; false (nothing changed) for a camera the world
    // does not hold.
    virtual bool RemoveCamera(const CCamera* camera) = 0;
    // Sets and clears after-effect bits of one viewport.
    virtual void SetupAfx(u32 on, u32 off, u32 viewport) = 0;
};

}  // namespace NOX
