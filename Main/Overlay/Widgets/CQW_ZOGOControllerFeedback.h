// The steering wheel of the head-up views ("MOV_wheel" with its picture "IMG_wheel"):
// the picture turns with the steering the player gives, the race actions "RIGHT" minus
// "LEFT" shaped by the player's dead zone and maximum steering from the game options,
// and followed by 0.3 of the gap each frame until within a degree. It holds still while
// the race is paused. A map without one of the actions counts it as 0.
#pragma once
#include <cstdint>

#include "Core/GMatrix2D.h"
#include "Engine/Input/CInputManager.h"
#include "Main/Overlay/CQW_ZOGOImage.h"
#include "QuibPlayer/Views/CQW_ZFrameInterface.h"

class CQW_ZOGOControllerFeedback : public CQW_ZFrameInterface {
public:
    // Degrees of the picture per unit of steering: ±127 turns it ±90 degrees.
    static constexpr float kAngleScale = 0.70866144f;
    static constexpr int kFullSteering = 127;
    // The picture follows this share of the gap each frame, once it is over a degree.
    static constexpr float kFollow = 0.3f;
    static constexpr float kStill = 1.0f;

    explicit CQW_ZOGOControllerFeedback(int player, const char* name = "MOV_wheel");
    // Takes its user matrix back from the picture.
    ~CQW_ZOGOControllerFeedback();

    // The player's dead zone and maximum steering, and the two actions of the player's
    // race map.
    void Init() override;
    void Frame(float dt) override;
    // "IMG_wheel" inside the bound object.
    bool RegisterObj(CQW_ZPlacedObj* obj) override;

    // The steering, -127 to 127, of a difference RIGHT - LEFT.
    static int Steering(int difference, float deadZone, float maxSteering);

    float GetAngle() const { return m_fAngle; }
    float GetDeadZone() const { return m_fDeadZone; }
    float GetMaxSteering() const { return m_fMaxSteering; }
    const CQW_ZOGOImage& GetWheel() const { return m_oWheel; }
    const NOX::GMatrix2D& GetRotation() const { return m_oRotation; }
    bool HasLeft() const { return m_poLeft != nullptr; }
    bool HasRight() const { return m_poRight != nullptr; }

private:
    CQW_ZOGOImage m_oWheel;
    NOX::GMatrix2D m_oRotation;
    float m_fAngleScale;
    float m_fAngle;
    const NOX::CInputManager::Action* m_poLeft;
    const NOX::CInputManager::Action* m_poRight;
    int32_t m_iPlayer;
    float m_fDeadZone;
    float m_fMaxSteering;
};
