// The sample disc's world, shown by the launcher's stand-in behaviour until the game's
// application is part of the program: the world archive is loaded in place from the
// disc, a live generic world takes its resources and joins the engine's list of worlds,
// and a camera circles it, one turn every kFramesPerTurn frames.
#pragma once
#include "Core/GVector3.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Platform/Types.h"

namespace NOX {
class CCamera;
class CEngine;
class CWorld;
}  // namespace NOX

class CSampleWorldView {
public:
    // The world archive on the disc (its pointer and resource files beside it).
    static const char* const WORLD_PATH;

    // The camera's circle: around kOrbitTarget at kOrbitRadius, kOrbitHeight above the
    // ground, starting on the +Z side and turning towards +X; a perspective of
    // kFieldOfView degrees (vertical), 4:3, near and far planes kNear and kFar.
    static constexpr float kOrbitRadius = 18.0f;
    static constexpr float kOrbitHeight = 7.0f;
    static constexpr u32 kFramesPerTurn = 240;
    static constexpr float kFieldOfView = 60.0f;
    static constexpr float kAspect = 4.0f / 3.0f;
    static constexpr float kNear = 0.5f;
    static constexpr float kFar = 200.0f;
    static const NOX::GVector3 kOrbitTarget;

    CSampleWorldView() = default;
    ~CSampleWorldView() { Unload(); }
    CSampleWorldView(const CSampleWorldView&) = delete;
    CSampleWorldView& operator=(const CSampleWorldView&) = delete;

    // Loads the world and puts it, with its camera, in the engine's list. True when the
    // world is shown; false (logged, nothing kept) when the archive is missing or refused.
    bool Load(NOX::CEngine* engine);
    // Places the camera for the frame (1 for the first frame shown).
    void Update(u32 frame);
    // Takes the world out of the engine's list and gives the image back. Safe to repeat.
    void Unload();

    bool IsLoaded() const { return m_pLive != nullptr; }
    NOX::CWorld* GetWorld() const { return m_pLive; }
    NOX::CCamera* GetCamera() const { return m_pCamera; }

    // Where the camera stands in a frame.
    static NOX::GVector3 EyeAt(u32 frame);

private:
    NOX::CEngine* m_pEngine = nullptr;
    NOX::CWIIArchiveMemory m_Memory;
    NOX::CWorld* m_pLoaded = nullptr;  // inside the image
    NOX::CWorld* m_pLive = nullptr;
    NOX::CCamera* m_pCamera = nullptr;
};
