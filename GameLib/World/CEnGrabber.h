// The race world's free camera: one button switches it on, and it then takes the place
// and aim of the viewport camera and flies on under the first-person controls; a second
// button, while it is on, requests a screen grab (nothing reads the request). Both are
// actions of the map "FPSCameraActions" of player 0, which the first-person camera
// loads from kActionMapFile; a button is read only while the input delay has run out,
// so that a held button acts once a second.
#pragma once
#include "Core/GVector3.h"
#include "Platform/Types.h"

namespace NOX {

class CCamera;
class CFirstPersonCamera;
class CInputManager;

class CEnGrabber {
public:
    static const char* const kActionMapFile;
    static const char* const kToggleAction;
    static const char* const kGrabAction;
    // Seconds between two accepted presses.
    static constexpr float kInputDelay = 1.0f;
    static GVector3 s_vVelocityScale;
    static float s_fYawScale;
    static float s_fPitchScale;

    // Off, its camera made and its map loaded into input (kept, not owned); aimed as
    // current when given. IsValid is false when the camera could not be made.
    CEnGrabber(CInputManager& input, const CCamera* current);
    ~CEnGrabber();
    CEnGrabber(const CEnGrabber&) = delete;
    CEnGrabber& operator=(const CEnGrabber&) = delete;

    bool IsValid() const { return m_poCamera != nullptr; }
    // One frame against the viewport camera c: the buttons when the delay has run out
    // (the toggle takes c's place and aim when it switches on), then the camera's own
    // motion, whether or not the grabber is on.
    void Update(const CCamera* c, float dt);

    bool IsActive() const { return m_bActive; }
    bool IsGrabRequested() const { return m_bGrabRequested; }
    const CFirstPersonCamera* GetCamera() const { return m_poCamera; }
    u64 GetCreationTime() const { return m_uiCreationTime; }

private:
    // Copies c into the camera and aims it along c's viewing axis.
    void TakePlaceOf(const CCamera& c);
    bool IsPressed(int map, const char* action) const;

    CFirstPersonCamera* m_poCamera;  // one reference
    bool m_bActive;
    float m_fInputDelay;
    bool m_bGrabRequested;
    u64 m_uiCreationTime;  // microseconds
    CInputManager* m_pInput;
};

}  // namespace NOX
