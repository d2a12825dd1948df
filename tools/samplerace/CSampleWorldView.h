// The sample disc's world, shown by the launcher's stand-in behaviour until the game's
// application is part of the program: the world archive is loaded in place from the
// disc, a live generic world takes its resources and joins the engine's list of worlds,
// and a camera circles it, framed from the world's bounding sphere (CWorldFraming) so
// that a world of any size fills the picture.
#pragma once
#include "Core/GVector3.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "tools/samplerace/CWorldFraming.h"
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

    // The camera: a perspective of kFieldOfView degrees (vertical), 4:3; its circle and
    // its near and far planes come from the loaded world's framing.
    static constexpr float kFieldOfView = 60.0f;
    static constexpr float kAspect = 4.0f / 3.0f;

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

    // How the loaded world is framed (a unit sphere at the origin before a load).
    const CWorldFraming& GetFraming() const { return m_Framing; }
    // Where the camera stands in a frame, and what it looks at.
    NOX::GVector3 EyeAt(u32 frame) const { return m_Framing.EyeAt(frame); }
    const NOX::GVector3& GetTarget() const { return m_Framing.GetTarget(); }

private:
    NOX::CEngine* m_pEngine = nullptr;
    CWorldFraming m_Framing;
    NOX::CWIIArchiveMemory m_Memory;
    NOX::CWorld* m_pLoaded = nullptr;  // inside the image
    NOX::CWorld* m_pLive = nullptr;
    NOX::CCamera* m_pCamera = nullptr;
};
