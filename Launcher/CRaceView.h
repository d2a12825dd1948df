// The race as the launcher shows it until the race world and the car graphics exist: the
// track's world archive is loaded in place into a live generic world (as the sample-world
// view loads its world), each car's model archive is loaded once per car and its nodes
// join that world, and every frame the cars' models and wheels are put where the race
// says and the camera where the race's camera manager says.
//
// A car's model archive holds nodes named "<part>@<car>" (docs/formats/car-models.md):
// "chassis", the wheels "FWheel" and "RWheel" and, when the model has them, "FLWheel" and
// "RLWheel"; its "collisionshape" is the physics' box, never drawn.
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

    // Loads the track's world (trackWorld, as the track description's "szMap" names it)
    // and numCars copies of the car model (carModel, "<folder>\<car>.bin", the car being
    // its base name) and puts the world, with its camera, in the engine's list. False
    // (logged, nothing kept) when an archive is missing or refused or a model has no
    // chassis.
    bool Load(NOX::CEngine* engine, const char* trackWorld, const char* carModel, int numCars);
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
    };

    // Loads one archive in place; null (logged) when it cannot be loaded or is damaged.
    static NOX::CWorld* LoadImage(const char* path, NOX::CWIIArchiveMemory& memory);
    bool LoadCar(SCar& car, const char* path, const char* name);

    NOX::CEngine* m_pEngine = nullptr;
    NOX::CWIIArchiveMemory m_TrackMemory;
    NOX::CWorld* m_pTrack = nullptr;  // inside the image
    NOX::CWorld* m_pLive = nullptr;
    NOX::CCamera* m_pCamera = nullptr;
    SCar m_aCars[kMaxCars];
    int m_iNumCars = 0;
    NOX::GVector3 m_vEye = NOX::GVector3(0.0f, 0.0f, 0.0f);
    NOX::GVector3 m_vTarget = NOX::GVector3(0.0f, 0.0f, 1.0f);
};
