// The starting-grid intro of one camera manager: the camera holds at one end of the grid,
// flies low along it looking along the cars, then blends towards the camera the player
// had (gliding into a chase camera, or stopping early so the caller can cut to any
// other). It writes its camera into the current item's behaviour data while the manager
// is in MODE_STARTING_GRID; the item places the engine camera from that data.
//
// The starting-grid view drives it: Initialize, one Frame per frame (whose result tells
// the view when the flight is over), GoToNextState to hand back the player's camera,
// StartRace when the lights go out.
#pragma once
#include <cstdint>

#include "CameraLib/CCameraItem.h"
#include "Core/GVector3.h"

class CCameraMng;

class CQW_StartingGridParam {
public:
    enum EState : int32_t {
        STATE_IDLE = 0,
        STATE_HOLD = 1,       // at the start point for a moment
        STATE_FLY = 2,        // along the grid
        STATE_BLEND = 3,      // from the grid's end towards the saved camera
        STATE_DECIDE = 4,     // one frame: glide on, or let the caller cut
        STATE_GLIDE = 5,      // finishing the glide into a chase camera
        STATE_RESTORED = 6,   // the saved mode is back (after a glide)
        STATE_WAIT_CUT = 7,   // waiting for the caller's GoToNextState
        STATE_CUT = 8,        // the saved mode is back (after a cut)
        STATE_RACE = 9,
    };
    // Frame's answers.
    enum { RESULT_NONE = 0, RESULT_GLIDE = 1, RESULT_CUT = 2 };

    static constexpr float g_fStartIncrement = -8.0f;
    static constexpr float g_fEndIncrement = -8.0f;
    static constexpr float g_fLookYDecrement = 0.3f;
    static constexpr float g_fMinSpeed = 0.5f;
    static constexpr float g_fMaxPathVel = 7.5f;
    static constexpr float g_fPathAcc = 10.0f;
    static constexpr float g_fMovingToCameraCarSpeed = 7.5f;
    static constexpr float g_fDecelLenThresh = 4.5f;
    static constexpr float kHeight = 3.5f;        // above the grid line
    static constexpr float kPathFocal = 1.2f;     // radians
    static constexpr float kHoldTime = 2.0f;      // seconds
    static constexpr float kEarlyCut = 0.3f;      // blend progress at which a cut is allowed
    static constexpr int kMaxSlotSearch = 16;
    // Legs shorter than this have no direction to fly along.
    static constexpr float kMinLegLength = 1e-3f;

    CQW_StartingGridParam();

    // Idle, with the mode to return to MODE_STARTING_GRID and no speed.
    void Reset();
    // Starts the sequence between a and b. With keepCar and the player on a camera that
    // hides the car, a GAME slot that shows it stands in until GoToNextState.
    void Initialize(bool keepCar, const NOX::GVector3& a, const NOX::GVector3& b, CCameraMng* manager);
    // One frame: RESULT_GLIDE on the frame the camera starts gliding into a chase camera,
    // RESULT_CUT when the caller should cut to the saved camera, else RESULT_NONE.
    int Frame(float frameTime, CCameraMng* manager);
    // Ends the sequence: gives back the player's slot and restores the saved mode.
    void GoToNextState(CCameraMng* manager);
    void StartRace(CCameraMng*) { m_iState = STATE_RACE; }
    // The two steps of a frame: progress along the current leg, then the camera.
    void UpdateDist(float frameTime);
    void RefreshCamera(CCameraMng* manager);

    void SetReverse(bool reverse) { m_bReverse = reverse; }
    int GetState() const { return m_iState; }
    float GetT() const { return m_fT; }
    float GetSpeed() const { return m_fSpeed; }
    float GetTimer() const { return m_fTimer; }
    CCameraItem::EMode GetSavedMode() const { return m_eSavedMode; }
    int GetSavedSlot() const { return m_iSavedSlot; }
    const NOX::GVector3& GetStart() const { return m_vStart; }
    const NOX::GVector3& GetEnd() const { return m_vEnd; }
    const NOX::GVector3& GetSavedPosition() const { return m_vSavedPosition; }

private:
    // Progress and camera of a blend leg; at the leg's end t is held at 1.
    void UpdateAndFinish(float frameTime, CCameraMng* manager);
    // Back to the player's remembered slot when a substitute stood in for it.
    void GiveBackSlot(CCameraMng* manager);
    // The direction the camera looks along the grid, tipped down.
    NOX::GVector3 LookDirection() const;

    NOX::GVector3 m_vStart;
    NOX::GVector3 m_vEnd;
    float m_fT;
    int32_t m_iState;
    float m_fSpeed;
    float m_fTimer;
    CCameraItem::EMode m_eSavedMode;
    NOX::GVector3 m_vSavedPosition;
    NOX::GVector3 m_vSavedInterest;
    float m_fSavedFocal;  // radians
    int32_t m_iSavedSlot;  // -1: none
    bool m_bReverse;
    bool m_bKeepCar;
};
