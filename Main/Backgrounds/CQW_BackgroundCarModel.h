// The rotating car preview behind the car choice screens: one menu car turning on a
// turntable inside the car-selection world, announced each time by its maker's logo (the
// brand picture, a sprite). Nothing here blocks: the car's and the brand's files are
// read into the RAM drive by two background loaders, and two small state machines,
// stepped once a frame, order loading, unloading and the cross-fade from brand to car
// and back. A new selection never tears down what is on screen before it faded out.
//
// The camera and fade steps are in CQW_BackgroundCarModelCamera.cpp; the turntable, the
// pad and the two machines in CQW_BackgroundCarModelFrame.cpp.
//
// Main thread only.
#pragma once
#include "Core/GMatrix.h"
#include "Core/GVector3.h"

class CQW_BackgroundMng;
class CQW_CameraComponent;
class CQW_GraphicsComponent;
class CQW_PhysicsComponent;
class CQW_PlayComponent;
class CQW_PLFile;
class CQW_RamDrive;
class CQW_RPG_Car;
class CQW_RPG_DUX_Cars;

namespace NOX {
class CArchiveMemory;
class CCarSelGameWorld;
class CCamera;
class CModel3d;
class CObject3d;
class NOX_Sprite;
}  // namespace NOX

// One camera placement.
struct SQW_PreviewCamera {
    NOX::GVector3 vAngles;  // Euler angles in degrees
    NOX::GVector3 vPos;
    NOX::GVector3 vScale;
    float fFov;     // vertical, radians
    float fRadius;  // distance of vPos from the world's z axis
};

// One fade (the car's, the brand's).
struct SQW_PreviewFade {
    bool bFadeIn;
    bool bFadeOut;
    float fAlpha;     // 0 to 255
    float fDuration;  // seconds of a full fade
};

enum EQW_PreviewLoadState {
    PREVIEW_LOAD_BRAND = 0,
    PREVIEW_LOAD_BRAND_WAIT = 1,
    PREVIEW_LOAD_CAR = 2,
    PREVIEW_LOAD_CAR_WAIT = 3,
    PREVIEW_LOADED_RACING = 4,
    PREVIEW_LOADED = 5,
    PREVIEW_BRAND_UNLOAD_WAIT = 6,
    PREVIEW_BRAND_UNLOAD = 7,
    PREVIEW_CAR_UNLOAD_WAIT = 8,
    PREVIEW_CAR_UNLOAD = 9,
    PREVIEW_LOAD_IDLE = 10,
};

enum EQW_PreviewFadeState {
    PREVIEW_SHOW_NOTHING = 0,
    PREVIEW_BRAND_FADING_OUT = 1,
    PREVIEW_BRAND_FADING_IN = 2,
    PREVIEW_BRAND_SHOWN = 3,
    PREVIEW_CAR_FADING_IN = 4,
    PREVIEW_CAR_SHOWN = 5,
    PREVIEW_CAR_FADING_OUT = 6,
};

class CQW_BackgroundCarModel {
public:
    // The fixed step of the turntable, the pad and the fades (seconds).
    static constexpr float kStep = 0.032f;
    static constexpr float kRadToDeg = 57.2957763671875f;
    static constexpr float kDegToRad = 0.01745329f;
    // How long the brand stays up at least, and the reflection's drop.
    static constexpr float kBrandTime = 0.7f;
    static constexpr float kReflectionDrop = 0.016f;
    static constexpr unsigned char kNoLibrary = 0xFF;
    static constexpr int kNoRequest = -3;
    static constexpr int kNoRequestInit = -4;
    static constexpr unsigned int kBrandNameSize = 128;
    static const char* const kLibraryName;      // "Audi.lib"
    static const char* const kMenuScriptMap;    // "QUIB_MENU_SCRIPT"

    CQW_BackgroundCarModel();
    virtual ~CQW_BackgroundCarModel();
    CQW_BackgroundCarModel(const CQW_BackgroundCarModel&) = delete;
    CQW_BackgroundCarModel& operator=(const CQW_BackgroundCarModel&) = delete;

    void Init(CQW_BackgroundMng* manager);
    void Uninit();
    void LoadScene(const char* scene, int a, int b);
    void Frame(float dt);
    bool Draw();

    void ChangeSelection(int car, bool lit, int value);
    void ChangeSelectionColor(int value, int variant);
    void Enable3DCarRotation(int mode, float speed);
    void Enable3DCarFade(bool fadeIn, bool fadeOut, float duration);
    void EnableBrandFade(bool fadeIn, bool fadeOut, float duration);
    void SetBrandCenter(int x, int y);
    CQW_PLFile* GetCarModelFile();
    CQW_PLFile* GetBrandFile();
    bool IsBusy() const;

    // Camera and fades (CQW_BackgroundCarModelCamera.cpp).
    void SetCamera(unsigned int preset);
    void MoveToCamera(unsigned int preset, float duration);
    bool MovingCamera();
    static float QuadraticSmorzer(float x0, float T, float a, float t);
    static float QuadraticSmorzerDeceleration(float x0, float x1, float T);
    void StartFadeInBrand();
    bool EndFadeInBrand(float dt);
    void StartFadeOutBrand();
    bool EndFadeOutBrand(float dt);
    void StartFadeInCar();
    bool EndFadeInCar(float dt);
    void StartFadeOutCar();
    bool EndFadeOutCar(float dt);

    // The world, its live camera and the car's parts (tests and the flow look).
    NOX::CCarSelGameWorld* GetWorld() const { return poWorld; }
    NOX::CCamera* GetWorldCamera() const;
    CQW_GraphicsComponent* GetGraphics() const { return poGraphics; }
    CQW_PhysicsComponent* GetPhysics() const { return poPhysics; }
    NOX::NOX_Sprite* GetBrandSprite() const { return poBrandSprite; }
    int GetInitCount() const { return iInitCount; }
    // The world's release, as the flow's background state takes it down: the car's
    // components deleted, the car's fade and turntable as Uninit leaves them.
    void UnloadScene();

    // Fields the screens and the flow read and write directly.
    int iSelectedCar;
    int iShownCar;
    bool bRacing;
    int iColour;
    int iPaintwork;
    int iPaintworkToLoad;
    int iColourRequest;
    int iPaintworkVariant;
    bool bLit;
    bool bLitModel;
    const char* szBrand;
    char szPendingBrand[kBrandNameSize];
    char szShownBrand[kBrandNameSize];
    int iBrandX, iBrandY;
    SQW_PreviewFade oBrandFade;
    float fBrandTime;
    SQW_PreviewFade oCarFade;
    bool bRotation;
    bool bPadMode;
    bool bPadActive;
    float fHoldTime;
    float fHoldDuration;
    float fRotationSpeed;
    float fYaw;
    float fElevation;
    float fStartElevation;
    unsigned int uiCamera;
    unsigned int uiTargetCamera;
    SQW_PreviewCamera aoCamera[4];
    float fMoveClock;
    float fMoveDuration;
    float fFovStart, fFovDecel;
    NOX::GVector3 vPosStart, vPosDecel;
    NOX::GVector3 vAnglesStart, vAnglesDecel;
    bool bCameraMoving;
    EQW_PreviewLoadState eLoadState;
    EQW_PreviewFadeState eFadeState;
    bool bStopRequest;
    bool bCarChanged;
    bool bCarReady;
    bool bBrandChanged;
    bool bBrandReady;
    int iHideCount;
    int iSceneA, iSceneB;
    unsigned char ucBrandLibrary;

private:
    // CQW_BackgroundCarModelFrame.cpp
    void PadRotation(float dt);
    void Pose(float dt);
    void StepLoad();
    void StepFade(float dt);
    float ActionValue(int map, const char* name) const;
    bool BrandLoaded();
    bool CarLoaded();
    // CQW_BackgroundCarModel.cpp
    bool Load3DCarModel(const char* modelPath, NOX::CModel3d** model);
    void LoadBrand(const char* bitmapName);
    void ChangeCarColor(int paintwork, int colour);
    void DeleteComponents();
    void ApplyCamera(const SQW_PreviewCamera& camera);
    const CQW_RPG_Car* Car(int id) const;
    const char* BitmapNameOf(int id) const;
    void PlaceBrand(int left, int top);

    CQW_PLFile* poCarFile;
    CQW_PLFile* poBrandFile;
    CQW_RamDrive* poRamDrive;
    CQW_RPG_DUX_Cars* poCars;
    NOX::CCarSelGameWorld* poWorld;
    CQW_GraphicsComponent* poGraphics;
    CQW_PhysicsComponent* poPhysics;
    CQW_PlayComponent* poPlay;
    CQW_CameraComponent* poCamera;
    NOX::CObject3d* poShadow;
    NOX::GMatrix oCarMatrix;
    NOX::GMatrix oShadowMatrix;
    NOX::NOX_Sprite* poBrandSprite;
    NOX::CArchiveMemory* poBrandArchive;
    int iInitCount;
};
