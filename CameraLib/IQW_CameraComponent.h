// The camera-target interface: everything a race camera asks of what it films. The cars
// answer it through their camera component; the cameras never touch a car's simulation
// directly, so they can follow anything that implements it (a test's target, too).
// The vehicle types it names live above the cameras and are only declared here.
#pragma once
#include "CameraLib/CCameraItem.h"
#include "Core/GMatrix.h"
#include "Core/GVector3.h"

class CQW_AIComponent;
struct CQW_AdjColliInfo;
class CQW_GraphicsComponent;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;
struct CQW_CamAI;
struct SVehicleProperties;

class IQW_CameraComponent {
public:
    virtual ~IQW_CameraComponent() {}

    // The siblings, in the order physics, play, AI, sound, graphics.
    virtual void SetComponents(void* physics, void* play, void* ai, void* sound, void* graphics) = 0;
    virtual CQW_GraphicsComponent* GetGraphicsComponent() = 0;
    virtual CQW_PhysicsComponent* GetPhysicsComponent() = 0;
    virtual CQW_SoundComponent* GetSoundComponent() = 0;
    virtual CQW_PlayComponent* GetPlayComponent() = 0;
    virtual CQW_AIComponent* GetAIComponent() = 0;
    virtual void Update() = 0;

    // The camera item that films the target now (null: none).
    virtual void SetActiveCamera(CCameraItem* camera) = 0;
    // The settings record of the active camera's slot, or null.
    virtual const CCameraItem::SInfo* GetCameraInfo() = 0;
    // The active camera's mode (8 without one) and look-back flag.
    virtual int GetCurrentCameraMode() = 0;
    virtual bool GetCurrentCameraModeBack() = 0;
    virtual void SetFrameTime(float frameTime) = 0;
    // Shows or hides the target for a camera that sits inside it.
    virtual void SetVisible() = 0;
    virtual void SetInvisible() = 0;
    virtual void SetCurrentCameraMode(unsigned char mode) = 0;

    // The camera anchor in the world, optionally shifted by a vector in the target's axes.
    virtual NOX::GVector3 GetPosition() const = 0;
    virtual NOX::GVector3 GetPosition(const NOX::GVector3& local) const = 0;
    // The target's forward, side and up axes, and its world matrix.
    virtual NOX::GVector3 GetDirection() const = 0;
    virtual NOX::GVector3 GetSide() const = 0;
    virtual NOX::GVector3 GetUp() const = 0;
    virtual const NOX::GMatrix& GetRotation() const = 0;
    // The player's camera-rotation input, -1 to 1.
    virtual float GetCameraRotation() const = 0;
    virtual const NOX::GVector3& GetCM() const = 0;
    virtual NOX::GVector3 GetBBoxCentre() const = 0;
    // The point a track-side camera looks at.
    virtual NOX::GVector3 GetCameraTarget() const = 0;
    virtual void SetPosition(NOX::GVector3& position) = 0;
    virtual void SetDirection(NOX::GVector3&) {}
    virtual void SetCamAI(const CQW_CamAI* info) = 0;
    // Where the target is on the guidance samples.
    virtual void GetCamAI(CQW_CamAI* info) = 0;
    virtual float GetTotalRaceTime() = 0;
    // The crash's progress (0 when none); duration, when not null, receives its strength.
    virtual float GetCrashTime(float* duration) const = 0;
    virtual const NOX::GVector3& GetSpeedVector() const = 0;
    virtual float GetSpeed() const = 0;
    virtual void SetSpeed(float) {}
    // The up a camera may take from the target: its own (true) unless it leans too far,
    // then (0, 1, 0) (false).
    virtual bool ComputeCameraUp(NOX::GVector3& up) const = 0;
    virtual NOX::GVector3 GetAcceleration() const = 0;
    virtual CQW_AdjColliInfo* GetBBoxAdjColliInfo() = 0;
    virtual NOX::GVector3* GetBBoxStart() = 0;
    // Whether the rewind holds the target.
    virtual bool IsTigerActive() = 0;
    virtual bool IsNitroActive() = 0;
    virtual const SVehicleProperties* GetProperties() = 0;
    virtual CCameraItem* GetCameraItem() = 0;
    // Half the target's width.
    virtual float GetSideDistance() = 0;
    // The mean wheel load, faded in from 2 to 6 m/s.
    virtual float GetWheelsMidLoad() = 0;
    virtual int GetVehicleIndex() = 0;
    // The player the target belongs to (0 for a computer car).
    virtual int GetHumanVehicleIndex() = 0;
    virtual void SetArmRotation(float rotation) = 0;
    virtual float GetArmRotation() = 0;
    virtual unsigned char GetCollisionState() const = 0;
    // Forgets the active camera.
    virtual void Reset() {}
};
