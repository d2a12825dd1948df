// One car's graphics state, the fourth of its six components. It holds what the car's
// physics, collisions, ghost logic and replays hand it: where the car is shown, its
// ghost opacity, the exhaust backfire to show, its water spray, and its part of a car's
// state record; and the damage its model shows (CQW_GraphicsComponentDamage.cpp): 26
// damageable parts sorted into the car's four corners, the damage parameters of the
// car's damage file (CQW_GraphicsComponentDamageParams.cpp), the impacts that break and
// displace parts, the bumpers swinging on their springs, and the whole and compact
// damage records of the race, the replay and the rewind.
#pragma once
#include <cstdint>

#include "Core/GColor.h"
#include "Core/GMatrix.h"
#include "Core/GVector3.h"
#include "GameLib/CarGraphics/CQW_DamageableObj.h"
#include "GameLib/CarGraphics/CQW_GCPrioritySlotManager.h"
#include "GameLib/CarGraphics/EQW_DamageableParts.h"
#include "GameLib/CarGraphics/NOX_SkidManager.h"
#include "GameLib/World/NOX_ModelMaterialStore.h"

namespace NOX {
class CGameWorld;
class CLODModel3d;
class CModel3d;
class CObject3d;
class CObjects3dManager;
class CWIITexture2d;
class CFrustum;
class CPointEmitter;
class NOX_LocalParticleAffector;
}
class CQW_AIComponent;
class CQW_CameraComponent;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_SoundComponent;
class CQW_SprinklingOfWater;
class NOX_CarShadow;
class NOX_ParticleWrapper;
struct CQW_SimpleDamageInfo;
struct SQW_DamageInfo;
struct CVehicleCfg;

class CQW_GraphicsComponent {
public:
    static constexpr int kDamageableParts = 26;
    // The component's part of a car's state record.
    static constexpr unsigned int kReplaySize = 236;
    // Frames a backfire shows for.
    static constexpr int32_t kBackFireFrames = 8;
    static constexpr int32_t kOpaque = 255;
    // Room for the car's name with its terminator; the menu car appends "Menu".
    static constexpr int kCarNameSize = 16;
    // Room for a damage file's path with its terminator.
    static constexpr int kDamageFileSize = 64;
    // Impacts closer together than this (seconds) count once.
    static constexpr float kCollisionInterval = 1.0f;
    // Seconds the spring of a swinging bumper advances each frame.
    static constexpr float kBumperStep = 0.04f;
    // Part lists of the four corners (front-left, front-right, rear-left, rear-right).
    static constexpr int kFrontQuadParts = 5;
    static constexpr int kRearQuadParts = 10;
    static constexpr int kWheels = 4;
    static constexpr int kMaxExhausts = 4;
    // A visibility entry of an object the world does not list.
    static constexpr uint8_t kNotListed = 255;

    CQW_GraphicsComponent();
    // Frees the water spray.
    ~CQW_GraphicsComponent();
    CQW_GraphicsComponent(const CQW_GraphicsComponent&) = delete;
    CQW_GraphicsComponent& operator=(const CQW_GraphicsComponent&) = delete;

    void SetComponents(CQW_PhysicsComponent* physics, CQW_PlayComponent* play, CQW_AIComponent* ai,
                       CQW_SoundComponent* sound, CQW_CameraComponent* camera);
    void SetScene(NOX::CGameWorld* world) { m_poWorld = world; }
    NOX::CGameWorld* GetScene() const { return m_poWorld; }
    CQW_PhysicsComponent* GetPhysicsComponent() const { return m_poPhysics; }
    CQW_PlayComponent* GetPlayComponent() const { return m_poPlay; }
    CQW_AIComponent* GetAIComponent() const { return m_poAI; }
    CQW_SoundComponent* GetSoundComponent() const { return m_poSound; }
    CQW_CameraComponent* GetCameraComponent() const { return m_poCamera; }

    // The race car's start state: opaque, no backfire, no impact yet, the bumpers' springs
    // at rest, every part intact, undamaged, back in place and shown, the water spray
    // shown.
    void Init();
    // The menu car's: the same damage reset, opaque wanted, nothing else.
    void InitMenu();
    bool IsMenuCar() const { return m_bMenuCar; }

    // The race car's models (CQW_GraphicsComponentLoad.cpp): its archive and its shadow's
    // imported into the race world (or the hierarchy of cloneSource, a car of the same
    // model already loaded, cloned), each part found by name, the left wheels made from
    // the right ones, the glow groups found. vehicleCfg is the car's CVehicleCfg;
    // particles and iniTable are the effects' and not used here. With ghost, every node
    // of the car is listed for the ghost's transparency. False, with a log line, for a
    // car refused: a name or folder that does not fit, an archive that does not load,
    // or a model without its root, a right wheel or its collision shape.
    bool Load(void* vehicleCfg, void* particles, void* iniTable, bool ghost, CQW_GraphicsComponent* cloneSource,
              bool skipDamageAndEffects);
    // The first node of the name under root (depth first, each node's children before
    // it, root last), or of the race world's cars' list without a root: a CModel3d, else a
    // CLODModel3d, else a CAnimatedModel3d; null when none.
    NOX::CModel3d* FindModel(const char* name, NOX::CObject3d* root) const;
    // The root "chassis" model, the pilot, the number plate, the window top, the
    // collision shape, the wheels (0 front left, 1 front right, 2 rear left, 3 rear
    // right) with their blurred wheels and rims, the exhausts.
    NOX::CModel3d* GetModel() const { return m_poModel; }
    NOX::CModel3d* GetPilot() const { return m_poPilot; }
    NOX::CModel3d* GetNumberPlate() const { return m_poNumber; }
    NOX::CModel3d* GetWindowTop() const { return m_poWindowTop; }
    NOX::CModel3d* GetCollisionShape() const { return m_poCollisionShape; }
    NOX::CModel3d* GetEngineSmoke() const { return m_poEngineSmoke; }
    NOX::CModel3d* GetWheel(int i) const { return m_apWheel[i]; }
    NOX::CModel3d* GetWheelBlur(int i) const { return m_apWheelBlur[i]; }
    NOX::CModel3d* GetRimBlur(int i) const { return m_apRimBlur[i]; }
    float GetWheelRadius(int i) const { return m_afWheelRadius[i]; }
    float GetWheelHalfWidth(int i) const { return m_afWheelHalfWidth[i]; }
    int GetWheelIndex(int i) const { return m_aiWheelIndex[i]; }
    int GetNumExhausts() const { return m_ucNumExhausts; }
    NOX::CObject3d* GetExhaustDummy(int i) const { return m_apExhaustDummy[i]; }
    const NOX::GMatrix& GetExhaustMatrix(int i) const { return m_amExhaust[i]; }
    bool HasSharedRearLights() const { return m_bSharedRearLights; }
    bool IsClonedModel() const { return m_bClonedModel; }
    bool IsRaceCar() const { return m_bRaceCar; }
    NOX::CObject3d* GetFrontGlows() const { return m_poFrontGlows; }
    NOX::CObject3d* GetRearGlows() const { return m_poRearGlows; }
    int GetNumGhostModels() const { return m_iNumGhostModels; }
    NOX::CObject3d* GetGhostModel(int i) const { return m_apGhostModels[i]; }
    // The collision shape's local box; false (nothing written) without one.
    bool GetCarBoundingBox(NOX::GVector3* min, NOX::GVector3* max) const;

    // Looks (CQW_GraphicsComponentLooks.cpp). The chassis materials "NOX_side@<car>",
    // "NOX_mat@<car>", "NOX_glossy@<car>" and "NOX_glossy_satin@<car>" take the textures
    // of the paintwork ("Side<letter>_00@<car>" for the first, "Chassis<letter>_00@<car>"
    // for the others, 'A' for paintwork 0); with a number other than -1 the number plate
    // shows "number<letter>_0<number>@<car>".
    void SetChassisTextures(int paintwork, int number);
    // Only a paintwork other than the current one changes anything.
    void SetPaintwork(int paintwork, int number);
    void SetColor(int) {}
    int GetPaintwork() const { return m_ucPaintwork; }
    void SetNumber(int number) { m_ucNumber = static_cast<uint8_t>(number); }
    bool HasCustomNumber() const { return m_bCustomNumber; }
    int GetNumber() const { return m_ucNumber; }
    // The distinct materials of the chassis parts, the lights, the wheels and the number
    // plate, in that order, with their colours.
    void InitMatStore();
    const NOX_ModelMaterialStore& GetMaterialStore() const { return m_oMatStore; }
    // The ghost's transparency on every node of the car: 15 or below hides the whole
    // car, above shows it with that alpha in every material's ambient colour.
    void UpdateGhostValues(unsigned int alpha);
    void SetGhostArray(NOX::CObject3d* model, float factor);
    void SetGhost(NOX::CModel3d*, unsigned int alpha, bool) { m_iAlpha = static_cast<int32_t>(alpha); }
    int GetAppliedAlpha() const { return m_iAppliedAlpha; }
    // Hides the parts, pilot, number plate, window top, every wheel model and the
    // shadow's current model, keeping what each showed before (the level of detail,
    // the lights and the damage chose it). Showing puts back what the hiding kept; with
    // nothing kept, a viewport's show (flag) leaves the car as it stands and any other
    // shows every one of them.
    void SetPartsVisible(bool visible, unsigned int, bool flag);
    // The menu's car (subsystem of the set-up screens): the race car's set-up under the
    // name "<base>Menu", lights off, pilot hidden, the ghost list built, transparent.
    bool LoadMenu(void* vehicleCfg, int&);

    // The car's name, the suffix of its part and texture names; false (the name left as
    // it was) for one that does not fit kCarNameSize.
    bool SetCarName(const char* name);
    // The paintwork and the number from the car's configuration: the alternative number
    // when its custom flag is set.
    void CopyPaintAndNumber(const CVehicleCfg& cfg);
    const char* GetCarName() const { return m_szCarName; }
    // "Data\Cars\<folder>\Damage.xml" and "Data\Cars\<folder>\<car>Dmg.xml" with the
    // current car name; false (both emptied) for a folder or name that does not fit.
    bool SetDamageFiles(const char* folder);
    const char* GetDamageFile() const { return m_szDamageFile; }
    const char* GetDamageFileAlt() const { return m_szDamageFileAlt; }

    // The car's world matrix of the frame, and the position at which the car is shown.
    const NOX::GMatrix& GetWorldMatrix() const { return m_mWorld; }
    void SetWorldMatrix(const NOX::GMatrix& world) { m_mWorld = world; }
    NOX::GVector3 GetPosition() const { return m_mWorld.GetTranslation(); }

    // Ghost opacity 0 to 255 (255 opaque).
    void SetAlpha(int alpha) { m_iAlpha = alpha; }
    int GetAlpha() const { return m_iAlpha; }
    // Whether the car's parts are shown in the viewport about to be drawn (a split
    // screen hides a car in the viewport that looks from inside it).
    bool ArePartsShown() const { return m_bPartsShown; }
    void SetPartsShown(bool shown) { m_bPartsShown = shown; }

    // The exhaust backfire shows for the next kBackFireFrames frames, unless the car is
    // hidden (flag 0x40) or not active; a component without a physics car takes it.
    void DoBackFire();
    bool IsBackFiring() const { return m_bBackFire; }
    int GetBackFireFrames() const { return m_iBackFireFrames; }

    // A hit on the car's body at a point in the car's own frame (from its centre of mass),
    // at the given race time. Every hit is kept as the last reported; it damages the car
    // when the car takes damage (its race parameters' "fCarConditionDamage" above 0 and
    // its damage file's "fMaxImpulse" above 0) and more than kCollisionInterval has passed
    // since the last damaging hit.
    void UpdateObjCollision(float raceTime, const NOX::GVector3& point, float impulse);
    // The time of the last damaging hit.
    float GetLastCollisionTime() const { return m_fLastCollisionTime; }
    float GetLastImpactTime() const { return m_fLastImpactTime; }
    const NOX::GVector3& GetLastImpactPoint() const { return m_vLastImpactPoint; }
    float GetLastImpactImpulse() const { return m_fLastImpactImpulse; }

    // The damage parameters from the first of GetDamageFileAlt() and GetDamageFile() that
    // the XML layer reads; false, nothing changed, when neither is. The bumpers get their
    // springs.
    bool LoadDamageParam();
    float GetBrokenLimit() const { return m_fBrokenLimit; }
    float GetDisplaceLimit() const { return m_fDisplaceLimit; }
    float GetMaxDamage() const { return m_fMaxDamage; }
    float GetMaxImpulse() const { return m_fMaxImpulse; }
    float GetAccelerationUpBound() const { return m_fAccelerationUpBound; }
    float GetSpeedUpBound() const { return m_fSpeedUpBound; }
    float GetBumperMaxElongZ() const { return m_fBumperMaxElongZ; }

    // The impact strength of a hit in model coordinates (y from the chassis's bottom) on
    // each corner's parts.
    void UpdateFrontLeftQuad(const NOX::GVector3& q, float strength);
    void UpdateFrontRightQuad(const NOX::GVector3& q, float strength);
    void UpdateRearLeftQuad(const NOX::GVector3& q, float strength);
    void UpdateRearRightQuad(const NOX::GVector3& q, float strength);
    // The strength of a hit: the impulse's share of "fMaxImpulse" (at most 1) times 50
    // for a car in full condition up to 150 for a worn-out one; 0 for a car whose
    // "fMaxImpulse" is 0 or below.
    float ImpactStrength(float impulse) const;
    // Whether the hit reaches the part along the car's length.
    bool IsColliding(const NOX::GVector3& q, int part, float strength) const;
    void CheckDamageState(int part, bool bumper);
    // Each window shows its broken or whole glass texture.
    void CheckWindowsState();
    void DisplaceObj(CQW_DamageableObj& part);

    // A displaced bumper's swing for one frame under the car's acceleration.
    void MoveBumper(CQW_DamageableObj& part, const NOX::GVector3& acceleration, EQW_DamageableParts which, float dt);
    // A displaced bumper at a given spring position (the rewind).
    void SimpleMoveBumper(CQW_DamageableObj& part, float position);
    // The rotation by the angle whose tangent is a / e about axis 0, 1 or 2; the identity
    // when both are 0.
    static void SetBumperRotMatrix(float a, float e, NOX::GMatrix& out, int axis);

    // The car's frame (CQW_GraphicsComponentFrame.cpp). UpdateMatrix places the car and
    // its wheels at its vehicle, decides whether the camera sees it (render mask 2 in
    // view, 4 out of view, 1 in a multi-screen race) and answers the squared camera
    // distance scaled by the view factor; Update runs the rest of the car's frame.
    float UpdateMatrix(const NOX::GVector3& cameraPosition, float viewFactor, float, const NOX::CFrustum& frustum);
    void Update(float, float dt, bool updateLighting, int viewerVehicleIndex, bool resetTunnel);
    // Both glow groups shown for a car in view, active and not hidden; else hidden.
    void PostUpdateGlows(float);
    // The wheel models at the vehicle's wheels: turned and spun in view, only moved out of
    // view. The steering shows at most 3/8 of a half turn.
    void UpdateWheels();
    NOX::CModel3d* GetWheelModel(int i) const { return m_apWheel[i]; }
    // Seconds in a tunnel (all four wheels on the tunnel terrain) as 0 to 1 over 0.3 s.
    float ComputeTunnelPercentage(float dt, bool reset);
    // The light of the ground under the wheels in contact, smoothed into the light factor
    // (0.4 in the wet) that scales the car's diffuse colours; 0 and nothing changed with
    // no wheel in contact.
    float UpdateCarLighting(bool, float);
    // The ground colour at point p of a triangle with corners k and vertex colours c:
    // each corner weighted by the product of the other two's squared distances to p.
    static NOX::GVector3 GroundColor(const NOX::GVector3& p, const NOX::GVector3 k[3], const NOX::GColor c[3]);
    void SetSunModulation(float k);
    // The menu car: no ambient, diffuse or environment light.
    void DisableEnv();
    // The headlights' and rear lights' models and glows for the parts' damage, the brakes
    // and the gear (CQW_GraphicsComponentLights.cpp).
    void UpdateFrontLights();
    void UpdateRearLights();
    // The menu's car shows its headlights dark: the two front light parts take the unlit
    // lamp picture ("LIGHT_OFF@<car>"), each when it exists and the car has that picture.
    void TurnOffFrontLights();
    void ShowPilot(bool show);
    // The car's root in the race world's fast-drawn models and its shadow's two objects
    // in the world's shadow list (255: absent).
    void InitVisibilityData();
    void SetLightsConstant() {}
    void SetShadowPlane(void*) {}
    // The race runs in several screens: every car is drawn in each without a test.
    static bool s_bMulti;

    bool IsInView() const { return m_bInView; }
    float GetCameraDistance() const { return m_fCameraDistance; }
    float GetTimeOutOfView() const { return m_fTimeOutOfView; }
    float GetTunnelTime() const { return m_fTunnelPercentage; }
    float GetLightFactor() const { return m_fLightFactor; }
    void SetLightFactor(float k) { m_fLightFactor = k; }
    const NOX::GVector3& GetGroundColor(int wheel) const { return m_avGroundColor[wheel]; }
    bool AreBrakeLightsOn() const { return m_bBrakeLights; }
    float GetBrakeLightTime() const { return m_fBrakeLightTime; }
    void SetBrakeLightStep(float dt) { m_fBrakeLightStep = dt; }
    void SetWet(bool wet) { m_bWet = wet; }
    bool IsWet() const { return m_bWet; }
    const uint8_t* GetVisibility() const { return m_aucVisibility; }

    // Level of detail (CQW_GraphicsComponentLOD.cpp): the camera distance band, and the
    // level for this frame from the root's switch distances and the free slots of the
    // two pools (the cars come nearest first); a car out of view, inactive or hidden
    // keeps its level.
    void SelectCarLOD();
    unsigned int GetDistanceBand() const { return m_uiDistanceBand; }
    bool IsWheelBlurred(int i) const { return m_abWheelBlurred[i]; }
    // The squared camera distance bounds of the bands (before the 0.7 scale).
    static const float g_fSwitchDistances[4];
    static constexpr float kBlurSpeed = 50.0f;  // rad/s above which a wheel shows blurred

    // The shadow (CQW_GraphicsComponentShadow.cpp): made and set up from "chassis@Shadow"
    // of the race world, and each frame shown or hidden, darkened and projected.
    void BuildShadowData(const char* carFolder);
    void UpdateShadow(float, float tunnel, bool allowed);
    NOX_CarShadow* GetShadow() const { return m_poShadow; }
    void SetForceShadowUpdate(bool force) { m_bForceShadowUpdate = force; }
    // The next shadow update projects anew whatever it would skip.
    void ForceCollisionDetect() { m_bForceShadowUpdate = true; }
    bool IsShadowUpdateForced() const { return m_bForceShadowUpdate; }

    void SetCarLOD(unsigned int lod) { m_uiCarLOD = lod; }
    unsigned int GetCarLOD() const { return m_uiCarLOD; }
    bool GetDamageFlag() const { return m_bDamageFlag; }

    // The textures a window shows whole ("ALPHA_OFF@<car>") and broken ("ALPHA_ON@<car>").
    void SetWindowTextures(NOX::CWIITexture2d* alphaOn, NOX::CWIITexture2d* alphaOff) {
        m_poAlphaOnTex = alphaOn;
        m_poAlphaOffTex = alphaOff;
    }

    // The part tables: each corner's parts, the chassis parts, the light parts and the
    // parts the lights' logic switches.
    void SetQuadrants();
    void SetChassisPartsIndexes();
    void SetLightsIndexes();
    void SetConstObjIndexes();
    const uint8_t* GetQuadrants() const { return m_aucQuadrants; }
    const uint8_t* GetChassisParts() const { return m_aucChassisParts; }
    const uint8_t* GetLightParts() const { return m_aucLightParts; }
    const uint8_t* GetConstParts() const { return m_aucConstParts; }

    // The water spray, or null for a car without one. The component owns it.
    CQW_SprinklingOfWater* GetSprinklingOfWater() const { return m_poWaterSpray; }
    void SetSprinklingOfWater(CQW_SprinklingOfWater* spray);
    // The spray of a wet race (CQW_SprinklingOfWaterInit.cpp): the "Wave" archive beside
    // the car's model (root's car name) imported, its dummy hung under the car's root
    // and the two wave models given to a new spray. Nothing for a car that has one, a
    // car without a race, a dry race, or an archive that lacks one of the three models.
    void InitSprinklingOfWater(const char* modelPath, NOX::CModel3d* root);

    // Skid marks (CQW_GraphicsComponentSkid.cpp). Each wheel lays its own trail while it
    // slides (states: 0 none, 1 sliding, 2 just started, 3 fading out for a second or
    // on a terrain that makes no marks of its own).
    void InitSkidState();
    void UpdateSkidState(bool hide, float dt);
    const NOX_SkidManager& GetSkid(int wheel) const { return m_aoSkid[wheel]; }
    int GetSkidState(int wheel) const { return m_aucSkidState[wheel]; }
    float GetSkidClock(int wheel) const { return m_afSkidClock[wheel]; }
    // The grey level of the marks, 0 to 1.
    void SetSkidIntensity(int wheel, float intensity) { m_afSkidIntensity[wheel] = intensity; }
    // Speed (m/s) at which a wheel marks from the lowest slide; the slide a wheel needs
    // at standstill and at that speed.
    static constexpr float kSkidFullSpeed = 30.0f;
    static constexpr float kSkidThresholdStanding = 0.7f;
    static constexpr float kSkidThresholdFast = 0.3f;

    CQW_DamageableObj& GetPart(int part) { return m_aoParts[part]; }
    const CQW_DamageableObj& GetPart(int part) const { return m_aoParts[part]; }
    // A whole damage record (kDamageableParts entries in part order) becomes the parts':
    // a part the model lacks stays intact; a bumper leaving the displaced state goes back
    // to its place, one entering it is displaced where it is.
    void SetDamageInfo(const SQW_DamageInfo* damage);
    // The compact record of the rewind: state 2 for a damaged bumper, 1 for any other
    // damaged part, the bumpers at their springs' positions.
    void SetSimpleDamageInfo(const CQW_SimpleDamageInfo* damage);
    // Every part undamaged, intact, in place and shown.
    void ResetDamage();

    // The component's part of a car's state record, kReplaySize bytes, big-endian: each
    // part's damage and state, then the body acceleration, the last impact's time and
    // the previous velocity. Set reads the seven values first, then the parts.
    void GetReplayDataBuffer(void* record) const;
    void SetReplayDataBuffer(const void* record);

    // Particle effects (CQW_GraphicsComponentParticles.cpp): tyre smoke, sand, water and
    // exhaust flames. SetParticleEmitters reserves the car's emitters at load (four
    // smoke and four sand, four water on a wet race, two exhaust) and keeps each wheel
    // effect's rate, direction and speed as loaded; UpdateParticleEmitters places and
    // fires them each frame. Wheel effects need one of the graphics manager's particle
    // slots; the exhaust does not.
    void SetParticleEmitters(NOX_ParticleWrapper* wrapper);
    void UpdateParticleEmitters(bool hide, float dt);
    // w: each wheel's slide intensity; sf the speed factor (speed / 30, at most 1); k the
    // slide threshold.
    void ParticleUpdateSmoke(const float* w, float sf, float k, float dt);
    void ParticleUpdateSand(const float* w, float sf, float k, float dt);
    void ParticleUpdateWater(const float* w, float sf, float k, float dt);
    void ParticleUpdateExhaust(const float* w, float sf, float k, float dt);
    NOX::CPointEmitter* GetSmokeEmitter(int wheel) const { return m_apSmokeEmitter[wheel]; }
    NOX::CPointEmitter* GetSandEmitter(int wheel) const { return m_apSandEmitter[wheel]; }
    NOX::CPointEmitter* GetWaterEmitter(int wheel) const { return m_apWaterEmitter[wheel]; }
    NOX::CPointEmitter* GetExhaustEmitter(int i) const { return i == 0 ? m_poExhaustEmitterL : m_poExhaustEmitterR; }
    NOX::NOX_LocalParticleAffector* GetExhaustAffector() const { return m_poExhaustAffector; }
    const CQW_GCPrioritySlotManager::SSlot* GetParticleSlot() const { return m_poParticleSlot; }
    const NOX::GMatrix& GetExhaustWorldMatrix(int i) const { return m_amExhaustWorld[i]; }
    float GetSandRate(int wheel) const { return m_afSandRate[wheel]; }
    void SetNumExhausts(int n) { m_ucNumExhausts = static_cast<uint8_t>(n); }
    void SetExhaustMatrix(int i, const NOX::GMatrix& m) { m_amExhaust[i] = m; }
    // The exhaust rule's current and previous matrices of the emitter follow the exhaust.
    void FollowExhaust(const NOX::CPointEmitter* emitter, const NOX::GMatrix& world);

    NOX::GVector3 m_vAcceleration;  // body acceleration in car space, per physics step
    NOX::GVector3 m_vPrevVelocity;  // car-space velocity of the previous physics step

private:
    // The load's steps, in their order.
    bool ImportArchives(const char* archive, const char* car);
    void ImportGlows(const char* archive, NOX::CModel3d* root);
    bool InitDamPartsArray(const char* car, NOX::CModel3d* root);
    NOX::CModel3d* SetPartModel(const char* car, int part, const char* partName, NOX::CModel3d* root);
    void LoadExhausts(const char* car, NOX::CModel3d* root);
    void CheckLightPosition();
    void SetupGlows(const char* car);
    void SetupWheels(const char* car, bool cloned, NOX::CModel3d* root);
    void SetupWheel(const char* car, const char* kind, NOX::CModel3d** slots, NOX::CModel3d* const* parents, int wheel,
                    bool cloned, NOX::CModel3d* root);
    // Every node of the car, for the ghost's transparency.
    void BuildGhostList();
    // The model named "<part>@<car>" under root.
    NOX::CModel3d* FindPart(const char* part, const char* car, NOX::CObject3d* root) const;

    // The car's lights' models shown or hidden, and the glows of a kind switched.
    void ShowPart(int part, bool show);
    void SwitchGlows(NOX::CObject3d* group, int kind, bool on);
    // The rear-light logic of one side.
    void UpdateRearLight(int light, int second, int broken, int lit, int stop, int reverse, int glowKind);
    // The ghost's alpha applied to the listed nodes when it changed.
    void RefreshGhost();

    // The seven values after the parts in the replay part, for both directions.
    template <class Self, class Stream>
    static void MotionFields(Self& self, Stream& s);
    // One corner's parts against a hit; the bumper's hinge goes on the hit's side.
    void UpdateQuad(const uint8_t* parts, int count, const NOX::GVector3& q, float strength, bool left);
    // A part takes a new state with the moves SetDamageInfo and SetSimpleDamageInfo share.
    void ApplyPartState(CQW_DamageableObj& part, EQW_PartState state);
    // The springs of both bumpers back at rest.
    void ResetSprings();
    // Whether the car takes damage and the strength factor of its condition.
    bool TakesDamage() const;
    float ConditionFactor() const;

    NOX::GMatrix m_mWorld;
    bool m_bPartsShown;
    bool m_bClonedModel;
    char m_szGlowSuffix[16];  // "_<n>" the race world gave a cloned car's glow groups
    bool m_bRaceCar;
    int32_t m_iCarIndex;
    char m_szCarName[kCarNameSize];
    NOX::CModel3d* m_poModel;  // the world's, as every model below
    NOX::CModel3d* m_poPilot;
    NOX::CModel3d* m_poNumber;
    NOX::CModel3d* m_poWindowTop;
    NOX::CModel3d* m_poCollisionShape;
    NOX::CModel3d* m_poEngineSmoke;
    NOX::CModel3d* m_apWheel[kWheels];
    NOX::CModel3d* m_apWheelBlur[kWheels];
    NOX::CModel3d* m_apRimBlur[kWheels];
    int32_t m_aiWheelIndex[kWheels];
    float m_afWheelRadius[kWheels];
    float m_afWheelHalfWidth[kWheels];
    NOX::CObject3d* m_apExhaustDummy[kMaxExhausts];
    NOX::GMatrix m_amExhaust[kMaxExhausts];
    uint8_t m_ucNumExhausts;
    bool m_bSharedRearLights;
    NOX::CObject3d* m_poFrontGlows;
    NOX::CObject3d* m_poRearGlows;
    uint8_t m_ucPaintwork;
    bool m_bCustomNumber;
    uint8_t m_ucNumberAlt;
    uint8_t m_ucNumber;
    bool m_bPartsVisibilityFlag;
    // The nodes SetPartsVisible hides, in its order, and what each showed before it.
    static constexpr int kPartsVisibleNodes = kDamageableParts + 3 + 3 * kWheels + 1;
    int PartsVisibleNodes(NOX::CObject3d** nodes) const;
    bool m_bPartsKept = false;
    bool m_abPartHiddenBefore[kPartsVisibleNodes] = {};
    NOX_ModelMaterialStore m_oMatStore;
    int32_t m_iNumGhostModels;
    NOX::CObject3d** m_apGhostModels;  // owned array of the world's nodes
    int32_t m_iAppliedAlpha;
    int32_t m_iAlpha;
    NOX::CGameWorld* m_poWorld;
    bool m_bBackFire;
    int32_t m_iBackFireFrames;
    // Particle effects; null emitters where the kind's emitters were all taken.
    NOX::CPointEmitter* m_apSmokeEmitter[kWheels] = {};
    NOX::CPointEmitter* m_apSandEmitter[kWheels] = {};
    NOX::CPointEmitter* m_apWaterEmitter[kWheels] = {};
    NOX::CPointEmitter* m_poExhaustEmitterL = nullptr;
    NOX::CPointEmitter* m_poExhaustEmitterR = nullptr;
    NOX::NOX_LocalParticleAffector* m_poExhaustAffector = nullptr;  // the system's
    float m_fSmokeBaseRate = 0.0f;
    float m_fSandBaseRate = 0.0f;
    float m_fWaterBaseRate = 0.0f;
    NOX::GVector3 m_vSmokeBaseDir = NOX::GVector3(0.0f, 0.0f, 0.0f);
    NOX::GVector3 m_vSandBaseDir = NOX::GVector3(0.0f, 0.0f, 0.0f);
    NOX::GVector3 m_vWaterBaseDir = NOX::GVector3(0.0f, 0.0f, 0.0f);
    float m_fSmokeBaseSpeed = 0.0f;
    float m_fSandBaseSpeed = 0.0f;
    float m_fWaterBaseSpeed = 0.0f;
    float m_afSandRate[kWheels] = {};
    float m_afSandLinger[kWheels] = {};
    CQW_GCPrioritySlotManager::SSlot* m_poParticleSlot = nullptr;  // the graphics manager's
    NOX::GMatrix m_amExhaustWorld[kMaxExhausts];
    float m_fLastCollisionTime;
    float m_fLastImpactTime;
    NOX::GVector3 m_vLastImpactPoint;
    float m_fLastImpactImpulse;
    bool m_bDamageFlag;
    bool m_bMenuCar;
    uint32_t m_uiCarLOD;
    int32_t m_iBumperSeed;  // the bumpers' shake draws its own sequence
    char m_szDamageFile[kDamageFileSize];
    char m_szDamageFileAlt[kDamageFileSize];
    float m_fBrokenLimit;
    float m_fDisplaceLimit;
    float m_fMaxDamage;
    float m_fMaxImpulse;
    float m_fAccelerationUpBound;
    float m_fSpeedUpBound;
    float m_fBumperMaxElongZ;
    uint8_t m_aucChassisParts[8];
    uint8_t m_aucLightParts[18];
    uint8_t m_aucConstParts[9];
    NOX::CWIITexture2d* m_poAlphaOnTex;   // not owned: the world's
    NOX::CWIITexture2d* m_poAlphaOffTex;  // not owned
    uint8_t m_aucQuadrants[2 * kFrontQuadParts + 2 * kRearQuadParts];
    CQW_DamageableObj m_aoParts[kDamageableParts];
    CQW_AIComponent* m_poAI;
    CQW_SoundComponent* m_poSound;
    CQW_PlayComponent* m_poPlay;
    CQW_PhysicsComponent* m_poPhysics;
    CQW_CameraComponent* m_poCamera;
    CQW_SprinklingOfWater* m_poWaterSpray;  // owned
    NOX_CarShadow* m_poShadow;              // owned
    bool m_bInView;
    float m_fTimeOutOfView;
    float m_fCameraDistance;
    uint8_t m_aucVisibility[4];
    float m_fTunnelPercentage;
    NOX::GVector3 m_avGroundColor[kWheels];
    float m_fLightFactor;
    bool m_bBrakeLights;
    float m_fBrakeLightTime;
    float m_fBrakeLightStep;
    uint32_t m_uiDistanceBand;
    bool m_abWheelBlurred[kWheels];
    bool m_bWet;
    bool m_bForceShadowUpdate;
    // Skid marks: each wheel's strip, its last edge (outer, inner), the edge's last move,
    // the running texture coordinate, the state, the last edge's colour, the wheel's clock
    // and the trail's start and end times, the marks' grey level.
    NOX_SkidManager m_aoSkid[kWheels];
    NOX::GVector3 m_avSkidEdge[kWheels][2] = {};
    NOX::GVector3 m_avSkidDir[kWheels] = {};
    float m_afSkidV[kWheels] = {};
    uint8_t m_aucSkidState[kWheels] = {};
    NOX::GColor m_aSkidColor[kWheels] = {};
    float m_afSkidClock[kWheels] = {};
    float m_afSkidEndTime[kWheels] = {};
    float m_afSkidStartTime[kWheels] = {};
    float m_afSkidIntensity[kWheels] = {1.0f, 1.0f, 1.0f, 1.0f};
};
