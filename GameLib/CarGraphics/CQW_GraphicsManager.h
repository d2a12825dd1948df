// The graphics side of a race's cars: Load loads each car's graphics component into the
// race world (a second car of a model cloned from the first) and gives the car's physics
// wheels their radius, index and mounting point from the wheel models; Init gives each
// car's physics its bounding box from the model's collision shape and sets the slot pools
// up; each frame Update places, orders and updates the cars (CQW_GraphicsManagerFrame.cpp);
// after each physics step the heads-up ABS and TCS indicators, the body's car-space
// acceleration and the step the brake lights count in are refreshed.
#pragma once
#include "Core/GVector3.h"
#include "GameLib/Base/CQW_GenericManager.h"
#include "GameLib/CarGraphics/CQW_GCPriorityManager.h"
#include "GameLib/CarGraphics/CQW_GCPrioritySlotManager.h"
#include "GameLib/CarGraphics/NOX_ParticleWrapper.h"
#include "GameLib/Race/CAbsRace.h"

namespace NOX {
class CGameWorld;
class CModel3d;
class CQW_DrawableLine;
class CQW_DrawableSpline;
struct GColor;
class CObject3d;
class CWorld;
}  // namespace NOX
class CCameraMng;
class CQW_MobObjMngr;
class CQW_ObstacleManager;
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
    // gets its graphics index; each car's graphics component loads its models (the last
    // car listed for the ghost's transparency when a ghost runs) and the car's wheels
    // are mounted from them. A car whose models are refused keeps its wheels, with a log
    // line.
    virtual void Load(void* vehicleConfigs);
    // No car-effect particle left alive (CQW_GraphicsManagerParticles.cpp).
    virtual void Reset();
    // The frame: the ghost's fade, every car placed and measured against the race camera
    // of viewport 0, the cars updated in priority order (the followed car, then nearest
    // first) so that the slots go to the nearest, the movable objects' models moved, the
    // glows shown or hidden.
    virtual void Update(float dt);
    // After each physics step: the ABS and TCS indicators, the car-space acceleration.
    virtual void PostPhysicsUpdate(float dt);
    virtual void SetScene(void* world);
    // Hides the first null object of that name among the race world's objects, then the
    // track's, with everything below it (a track object of a variant not raced).
    virtual void HideRigidBody(const char* name);
    // The node of that name among the race world's own objects, else among the imported
    // track's (its static world); null without either.
    NOX::CObject3d* FindSceneNode(const char* name) const;
    // The drawn guide shapes (CQW_GraphicsManagerSpline.cpp). The lines across the track
    // at the check points of a speed challenge, at these distances along the guidance
    // spline (ascending), clipped to the road of the obstacle manager's map.
    virtual void MakeCheckPointLines(const float* distances, int count);
    // The guide ribbon along the guidance spline, added to the race world's cars and
    // built; without useGiven its width and height are the selected career race's
    // (IQW_SelectedRaceGuide; none without one) and it is white at half alpha. A ribbon
    // made before is given back first. False, no ribbon, without a world or samples.
    bool CreateDrawSpline(bool useGiven, float width, float height, const NOX::GColor* colour);
    // The ribbon's colour; nothing before it exists.
    void SetSplineColor(const NOX::GColor& colour);
    NOX::CQW_DrawableSpline* GetDrawSpline() const { return m_poDrawSpline; }
    NOX::CQW_DrawableLine* GetDrawLine() const { return m_poDrawLine; }
    void SetObstacleManager(const CQW_ObstacleManager* obstacles) { m_poObstacleManager = obstacles; }
    // The check-point lines' look: width along the track, height above it, colour.
    static constexpr float kCheckPointLineWidth = 1.0f;
    static constexpr float kCheckPointLineHeight = 0.05f;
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

    // The slot pools of the race's cars for its vehicle count: with two cars or fewer
    // each pool holds two slots for good; with more, two particle slots held 5 s, three
    // full-detail and seven reduced slots for one frame. Every pool is emptied.
    void SetPriorityDefaultValues();
    // Close-up views: with more than two cars, n full-detail slots (at most the pool's
    // eight) for one frame; with two or fewer the two-car default. Every pool is emptied.
    void SetPriorityMaxLod0(int n);
    // Every car filmed by a camera of the manager forgets its camera (before the manager
    // goes).
    void ZarizResetCameraPointer(CCameraMng* cameras);
    // The ghost's opacity (0 to 255) for the ghost's offset in the player car's frame
    // under that camera mode: transparent up to the near distance, opaque past the far
    // one, the side offset stretched.
    static int GhostFadeAlpha(const NOX::GVector3& offset, int cameraMode);
    const CQW_GCPriorityManager& GetPriority() const { return m_oPriority; }
    NOX_ParticleWrapper& GetParticleWrapper() { return m_oParticleWrapper; }

    // The race's slot pools, shared by all races of the program.
    static CQW_GCPrioritySlotManager s_oParticleSlotManager;
    static CQW_GCPrioritySlotManager s_oLOD0SlotManager;
    static CQW_GCPrioritySlotManager s_oLOD1SlotManager;

    // The archive a configuration's model file names ("<folder><base name>.bin") and the
    // car's name (the base name); false for a path that does not fit.
    static bool GetModelNames(const char* modelFile, char* archive, char* car);
    // The root model already imported for the configuration's car ("chassis@<car>" in
    // the cars' world), or null.
    NOX::CModel3d* CheckIfLoaded(CVehicleCfg* cfg) const;
    // Does nothing; 1.
    virtual int LoadGroup(void*, int) { return 1; }
    // Whether car i's models loaded, and its collision shape's local box.
    bool GetCarBoundingBox(int car, NOX::GVector3* min, NOX::GVector3* max) const;

private:
    int NumCars() const;
    // The line object made for the world (a race world only), and the drawn shapes'
    // render masks in its fast-render lists.
    void CreateDrawLine();
    void SetDrawMasks();
    void ReleaseDrawShapes();
    // The race's car-effect particle systems in the world, from their description files:
    // smoke, sand, water on a wet race, exhaust (CQW_GraphicsManagerParticles.cpp).
    void LoadParticleSystems();
    // The ghost (vehicle 1) faded by its distance to the race car (vehicle 0).
    void UpdateGhostFade();

    NOX_ParticleWrapper m_oParticleWrapper;
    NOX::CGameWorld* m_poWorld;  // not owned
    CQW_MobObjMngr* m_poMobObjMngr;  // not owned
    CQW_SplineInfo* m_poSplineInfo;
    int m_iNumSplineInfo;
    bool m_abLoaded[kMaxCars];
    CQW_GCPriorityManager m_oPriority;
    NOX::CQW_DrawableSpline* m_poDrawSpline = nullptr;  // owned; the world lists it too
    NOX::CQW_DrawableLine* m_poDrawLine = nullptr;      // owned; the world lists it too
    const CQW_ObstacleManager* m_poObstacleManager = nullptr;
};
