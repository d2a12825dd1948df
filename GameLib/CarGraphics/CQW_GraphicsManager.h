// The graphics side of a race's cars. This part sets the cars up from their models: Load
// reads each car's model archive and gives the car's physics wheels their owner, index,
// rolling radius and mounting position; Init gives each car's physics its bounding box
// from the model's collision shape; after each physics step the heads-up ABS and TCS
// indicators and the body's car-space acceleration are refreshed. The drawing of the
// cars, their effects and the movable objects' models complete this class.
//
// A car's model archive holds nodes named "<part>@<car>", <car> being the base name of
// the configuration's model file: "collisionshape@<car>", the right-hand wheels
// "FWheel@<car>" and "RWheel@<car>", and optionally the left-hand ones "FLWheel@<car>"
// and "RLWheel@<car>" (otherwise the right-hand ones mirrored in x).
#pragma once
#include "Core/GVector3.h"
#include "GameLib/Base/CQW_GenericManager.h"
#include "GameLib/Race/CAbsRace.h"

namespace NOX {
class CGameWorld;
class CModel3d;
class CObject3d;
class CWorld;
}  // namespace NOX
class CQW_MobObjMngr;
class CQW_PhysicsComponent;
class CQW_SplineInfo;
struct CVehicleCfg;

class CQW_GraphicsManager : public virtual CQW_GenericManager {
public:
    static constexpr int kMaxCars = CAbsRace::kMaxVehicles + 1;  // the race's cars and the ghost
    static constexpr int kNameSize = 260;

    CQW_GraphicsManager();
    ~CQW_GraphicsManager() override;

    // Each car's physics gets its bounding box from its collision shape (a car whose
    // model had none keeps an empty box).
    virtual void Init();
    // vehicleConfigs: the race's CVehicleCfg pointers, one per car. Each configuration
    // gets its graphics index; each car's model archive is read and its wheels set up.
    virtual void Load(void* vehicleConfigs);
    virtual void Reset();
    // After each physics step: the ABS and TCS indicators, the car-space acceleration.
    virtual void PostPhysicsUpdate(float dt);
    virtual void SetScene(void* world);
    // Hides the race world's node of that name (a track object of a variant not raced).
    virtual void HideRigidBody(const char* name);
    // The node of that name among the race world's own objects, else among the imported
    // track's (its static world); null without either.
    NOX::CObject3d* FindSceneNode(const char* name) const;
    // The lines across the track at the check points of a speed challenge, at these
    // distances along the guidance spline (ascending). The drawable line comes with the
    // car graphics' effects; nothing is drawn here yet.
    virtual void MakeCheckPointLines(const float* distances, int count) {
        (void)distances;
        (void)count;
    }
    virtual void SetSpline(CQW_SplineInfo* samples, int count) {
        m_poSplineInfo = samples;
        m_iNumSplineInfo = count;
    }
    CQW_SplineInfo* GetSplineInfo() const { return m_poSplineInfo; }
    int GetNumSplineInfo() const { return m_iNumSplineInfo; }
    NOX::CGameWorld* GetScene() const { return m_poWorld; }
    void SetMobObjMngr(CQW_MobObjMngr* manager) { m_poMobObjMngr = manager; }
    CQW_MobObjMngr* GetMobObjMngr() const { return m_poMobObjMngr; }

    // The scene's movable objects named "<name>00", "<name>01" and so on, up to the first
    // number the scene lacks, each given to LoadMobile (kind 0 cone, 1 box); a node
    // without a local box is passed over. Answers 1.
    virtual int LoadRigidBody(const char* name, int kind);
    // A cone (kind 0) or box (kind 1) at the head of the movable-object manager's list,
    // placed from the model's world matrix and local box; another kind adds nothing.
    virtual void LoadMobile(NOX::CModel3d* model, int kind);

    // The archive a configuration's model file names ("<folder><base name>.bin") and the
    // car's name (the base name); false for a path that does not fit.
    static bool GetModelNames(const char* modelFile, char* archive, char* car);
    // Whether car i's model had a collision shape, and its local box.
    bool GetCarBoundingBox(int car, NOX::GVector3* min, NOX::GVector3* max) const;

private:
    struct SCarModel {
        bool bLoaded;
        bool bCollisionShape;
        NOX::GVector3 vMin;
        NOX::GVector3 vMax;
    };

    // Reads one car's archive; false, with a log line naming it, when it cannot be
    // loaded or lacks the chassis, a right-hand wheel or the collision shape.
    bool LoadCarModel(int car, const CVehicleCfg& cfg);
    // The wheels and the collision shape of a loaded car model.
    void SetupCar(int car, NOX::CWorld* world, const char* name);
    int NumCars() const;

    NOX::CGameWorld* m_poWorld;  // not owned
    CQW_MobObjMngr* m_poMobObjMngr;  // not owned
    CQW_SplineInfo* m_poSplineInfo;
    int m_iNumSplineInfo;
    SCarModel m_aoCars[kMaxCars];
};
