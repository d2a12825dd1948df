// The race as the launcher shows it until the race world and the car graphics exist: a
// live generic world takes the nodes of the race's track scene (shared with the race, so
// that the movable objects are drawn where the race moves them), each car's model archive
// is loaded in place once per car (as the sample-world view loads its world) and its nodes
// join that world, and every frame the cars' models and wheels are put where the race
// says and the camera where the race's camera manager says.
//
// A car's model archive holds nodes named "<part>@<car>" (docs/formats/car-models.md):
// "chassis", the wheels "FWheel" and "RWheel" (on the chassis, with their blurred wheels
// and rims below them, never shown here) and, when the model has them, "FLWheel" and
// "RLWheel", else the right-hand ones are shown again on the left, turned half round; its
// "collisionshape" is the physics' box, never drawn.
#pragma once
#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Platform/Types.h"

namespace NOX {
class CCamera;
class CEngine;
class CObject3d;
class CWorld;
}  // namespace NOX

class CRaceView {
public:
    static constexpr int kMaxCars = 8;
    static constexpr int kNumWheels = 4;
    // The picture: 4:3; near and far planes around a track's size.
    static constexpr float kAspect = 4.0f / 3.0f;
    static constexpr float kNear = 0.25f;
    static constexpr float kFar = 2000.0f;

    CRaceView() = default;
    ~CRaceView() { Unload(); }
    CRaceView(const CRaceView&) = delete;
    CRaceView& operator=(const CRaceView&) = delete;

    // Takes the track scene's nodes and resources from track (the race's world, which
    // must outlive the view's load), loads numCars copies of the car model (carModel,
    // "<folder>\<car>.bin", the car being its base name) and puts the live world, with
    // its camera, in the engine's list. False (logged, nothing kept) when a model is
    // missing, refused or has no chassis.
    bool Load(NOX::CEngine* engine, NOX::CWorld* track, const char* carModel, int numCars);
    // Takes the world out of the engine's list and gives the images back. Safe to repeat.
    void Unload();
    bool IsLoaded() const { return m_pLive != nullptr; }

    // Car car's model at body, its wheels (front left, front right, rear left, rear
    // right) at wheels.
    void PlaceCar(int car, const NOX::GMatrix& body, const NOX::GMatrix wheels[kNumWheels]);
    // The camera at eye looking at target, up as close to up as it can be, with a
    // vertical field of view of fovDeg degrees.
    void PlaceCamera(const NOX::GVector3& eye, const NOX::GVector3& target, const NOX::GVector3& up, float fovDeg);

    int GetNumCars() const { return m_iNumCars; }
    NOX::CWorld* GetWorld() const { return m_pLive; }
    NOX::CCamera* GetCamera() const { return m_pCamera; }
    const NOX::GVector3& GetEye() const { return m_vEye; }
    const NOX::GVector3& GetTarget() const { return m_vTarget; }

private:
    struct SCar {
        NOX::CWIIArchiveMemory oMemory;
        NOX::CWorld* pLoaded = nullptr;  // inside the image
        NOX::CObject3d* pChassis = nullptr;
        NOX::CObject3d* apWheels[kNumWheels] = {};
        bool abMirrored[kNumWheels] = {};  // a right-hand wheel shown on the left
    };

    // Loads one archive in place; null (logged) when it cannot be loaded or is damaged.
    static NOX::CWorld* LoadImage(const char* path, NOX::CWIIArchiveMemory& memory);
    bool LoadCar(SCar& car, const char* path, const char* name);

    NOX::CEngine* m_pEngine = nullptr;
    NOX::CWorld* m_pLive = nullptr;
    NOX::CCamera* m_pCamera = nullptr;
    SCar m_aCars[kMaxCars];
    int m_iNumCars = 0;
    NOX::GVector3 m_vEye = NOX::GVector3(0.0f, 0.0f, 0.0f);
    NOX::GVector3 m_vTarget = NOX::GVector3(0.0f, 0.0f, 1.0f);
};
