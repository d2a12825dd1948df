// What the race cameras follow of a car, the sixth of its six components. It keeps no
// state of its own beyond its siblings, the camera item that films the car and an arm
// rotation, and answers the cameras from the car's physics, play and AI components.
#pragma once
#include "CameraLib/IQW_CameraComponent.h"

class CCameraItem;
class CQW_AIComponent;
class CQW_GraphicsComponent;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;

class CQW_CameraComponent : public IQW_CameraComponent {
public:
    // No siblings, no camera item, arm rotation 0.
    CQW_CameraComponent();
    // Releases nothing but the component.
    ~CQW_CameraComponent() override;
    CQW_CameraComponent(const CQW_CameraComponent&) = delete;
    CQW_CameraComponent& operator=(const CQW_CameraComponent&) = delete;

    // The siblings, given in the order physics, play, AI, sound, graphics.
    void SetComponents(void* physics, void* play, void* ai, void* sound, void* graphics) override;
    CQW_GraphicsComponent* GetGraphicsComponent() override { return m_pGraphics; }
    CQW_PhysicsComponent* GetPhysicsComponent() override { return m_pPhysics; }
    CQW_SoundComponent* GetSoundComponent() override { return m_pSound; }
    CQW_PlayComponent* GetPlayComponent() override { return m_pPlay; }
    CQW_AIComponent* GetAIComponent() override { return m_pAI; }
    void Update() override {}

    void SetActiveCamera(CCameraItem* camera) override { m_pActiveCamera = camera; }
    const CCameraItem::SInfo* GetCameraInfo() override;
    int GetCurrentCameraMode() override;
    bool GetCurrentCameraModeBack() override;
    void SetFrameTime(float) override {}
    // The car is drawn again only when it is enabled.
    void SetVisible() override;
    void SetInvisible() override;
    void SetCurrentCameraMode(unsigned char mode) override;

    // The car's centre of mass plus the body rotation of (camera offset - centre-of-mass
    // offset), the camera offset from the car's property file.
    NOX::GVector3 GetPosition() const override;
    NOX::GVector3 GetPosition(const NOX::GVector3& local) const override;
    NOX::GVector3 GetDirection() const override;
    NOX::GVector3 GetSide() const override;
    NOX::GVector3 GetUp() const override;
    const NOX::GMatrix& GetRotation() const override;
    // The player's camera input (control byte 6, -127 to 127) as -1 to 1.
    float GetCameraRotation() const override;
    const NOX::GVector3& GetCM() const override;
    NOX::GVector3 GetBBoxCentre() const override;
    NOX::GVector3 GetCameraTarget() const override { return GetBBoxCentre(); }
    void SetPosition(NOX::GVector3&) override {}
    void SetCamAI(const CQW_CamAI*) override {}
    // The car's place on the guidance samples, from its driver's curve follower.
    void GetCamAI(CQW_CamAI* info) override;
    float GetTotalRaceTime() override;
    float GetCrashTime(float* duration) const override;
    const NOX::GVector3& GetSpeedVector() const override;
    float GetSpeed() const override;
    bool ComputeCameraUp(NOX::GVector3& up) const override;
    NOX::GVector3 GetAcceleration() const override;
    CQW_AdjColliInfo* GetBBoxAdjColliInfo() override;
    NOX::GVector3* GetBBoxStart() override;
    bool IsTigerActive() override;
    bool IsNitroActive() override;
    const SVehicleProperties* GetProperties() override;
    CCameraItem* GetCameraItem() override { return m_pActiveCamera; }
    float GetSideDistance() override;
    float GetWheelsMidLoad() override;
    int GetVehicleIndex() override;
    // Among the race's cars as the driver's manager shares them: the number of human
    // cars before this one (0 for a computer car, or a car not found).
    int GetHumanVehicleIndex() override;
    void SetArmRotation(float rotation) override { m_fArmRotation = rotation; }
    float GetArmRotation() override { return m_fArmRotation; }
    unsigned char GetCollisionState() const override;
    void Reset() override { m_pActiveCamera = nullptr; }

protected:
    CQW_AIComponent* m_pAI;
    CQW_SoundComponent* m_pSound;
    CQW_GraphicsComponent* m_pGraphics;
    CQW_PlayComponent* m_pPlay;
    CQW_PhysicsComponent* m_pPhysics;
    CCameraItem* m_pActiveCamera;  // not owned
    float m_fArmRotation;
};
