/*
 * Sets up and takes down the preview, builds the menu car and draws it. Init makes the brand
 * sprite, LoadScene puts it and a camera into a new world, and Load3DCarModel then fills that
 * world's car, so this order has to hold. The selection and fade setters mostly record what is
 * wanted in shared fields, which the fade steps and the loader read afterwards. Draw renders the
 * world twice when there is a car, first for the reflection. Uninit steps the loading to a stop
 * before it deletes the parts.
 */
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/CLog.h"
#include "Core/FileApi.h"
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorldManager.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Engine/Render/CWIITexture2d.h"
#include "IOLib/CQW_RamDrive.h"
#include "Main/App/IQW_App.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Textures/CQW_ZPlayerTxtMng.h"

const char* const CQW_BackgroundCarModel::kLibraryName = "Audi.lib";
const char* const CQW_BackgroundCarModel::kMenuScriptMap = "QUIB_MENU_SCRIPT";

namespace {

// The folder of the career's model names, which the menu cars' folder replaces.
const char kCarsFolder[] = "Cars\\";
const char kMenuCarsFolder[] = "CarsMenu\\";
// Degrees added to the yaw of wheels 0 and 1, so that the car stands with them steered.
const float kWheelTurn = 25.0f;

// No fade either way, full alpha, a quarter of a second. With both flags false the End steps of
// the fades report completion on their first call.
SQW_PreviewFade DefaultFade() { return SQW_PreviewFade{false, false, 255.0f, 0.25f}; }

SQW_PreviewCamera Preset(const NOX::GVector3& pos, const NOX::GVector3& angles, float scale, float fov) {
    SQW_PreviewCamera c;
    c.vPos = pos;
    c.vAngles = angles;
    c.vScale = NOX::GVector3(scale, scale, scale);
    c.fFov = fov;
    // Only x and y count: for aoCamera[1] the root of 15.617 squared plus 3 squared is about
    // 15.90, whatever z is.
    c.fRadius = std::sqrt(pos.x * pos.x + pos.y * pos.y);
    return c;
}

// Null while there is no app or no player, so both callers test the result before they touch the
// library.
CQW_ZPlayerTxtMng* MenuTextures() {
    CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
    return player ? &player->GetTxtMng() : nullptr;
}

// The file-name part of a path: no folder, no extension.
void FileNamePart(const char* path, char* out, size_t size) {
    const char* base = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    // The dot is searched from the base on, so a dot in a folder name does not count, and only the
    // last one cuts: "Cars\a.b\one.two.x" gives "one.two". A result too long for the buffer is cut
    // short but still terminated.
    size_t length = std::strlen(base);
    if (const char* dot = std::strrchr(base, '.')) length = static_cast<size_t>(dot - base);
    std::snprintf(out, size, "%.*s", static_cast<int>(length), base);
}

// Compares 64-bit name hashes, not text, and returns the first match in list order. Null stands
// for both a missing list and a missing object.
NOX::CObject3d* FindByName(const NOX::CObjects3dManager* list, const char* name) {
    if (!list) return nullptr;
    const u64 id = NOX::Hash64(name);
    for (unsigned int i = 0; i < list->GetSize(); ++i) {
        NOX::CObject3d* object = list->GetAt(i);
        if (object && object->GetId().GetHash() == id) return object;
    }
    return nullptr;
}

}  // namespace

// Car numbers of -1 mean no car. The world, the sprite and the components are not made here; an
// iInitCount of 0 lets the first Init do the set-up.
CQW_BackgroundCarModel::CQW_BackgroundCarModel()
    : iSelectedCar(-1), iShownCar(-1), bRacing(false), iColour(0), iPaintwork(0), iPaintworkToLoad(0),
      iColourRequest(kNoRequestInit), iPaintworkVariant(0), bLit(true), bLitModel(true), szBrand(""),
      szPendingBrand(), szShownBrand(), iBrandX(0), iBrandY(0), oBrandFade(DefaultFade()), fBrandTime(0.0f),
      oCarFade(DefaultFade()), bRotation(false), bPadMode(false), bPadActive(false), fHoldTime(0.0f),
      fHoldDuration(1.0f), fRotationSpeed(25.0f), fYaw(0.0f), fElevation(-1.0f), fStartElevation(0.0f),
      uiCamera(0), uiTargetCamera(0), aoCamera(), fMoveClock(0.0f), fMoveDuration(0.0f), fFovStart(0.0f),
      fFovDecel(0.0f), bCameraMoving(false), eLoadState(PREVIEW_LOAD_IDLE), eFadeState(PREVIEW_SHOW_NOTHING),
      bStopRequest(false), bCarChanged(false), bCarReady(true), bBrandChanged(false), bBrandReady(true),
      iHideCount(0), iSceneA(-1), iSceneB(-1), ucBrandLibrary(kNoLibrary), poCarFile(nullptr),
      poBrandFile(nullptr), poRamDrive(nullptr), poCars(nullptr), poWorld(nullptr), poGraphics(nullptr),
      poPhysics(nullptr), poPlay(nullptr), poCamera(nullptr), poShadow(nullptr), oCarMatrix(NOX::GMatrix::IdentityFlag),
      oShadowMatrix(NOX::GMatrix::IdentityFlag), poBrandSprite(nullptr), poBrandArchive(nullptr), iInitCount(0) {}

// The components, the library slot and the brand archive are given back by Uninit and not here, so
// the last Uninit has to come before destruction.
CQW_BackgroundCarModel::~CQW_BackgroundCarModel() {
    NOX::Release(poWorld);
    NOX::Release(poBrandSprite);
    NOX::NOX_SAFE_DELETE(poCarFile);
    NOX::NOX_SAFE_DELETE(poBrandFile);
}

// Made on the first call and owned by this object. The last Uninit deletes it and a later call
// makes a new one, so a caller must not keep the pointer across Uninit. Null comes back if the
// allocation fails.
CQW_PLFile* CQW_BackgroundCarModel::GetCarModelFile() {
    if (!poCarFile) {
        poCarFile = NOX_NEW CQW_PLFile;
        if (poCarFile) {
            poCarFile->SetFile("", ZFILE_3DCAR, nullptr);
            poCarFile->SetQueryMode(CQW_PLFile::kQueryAlways);
        }
    }
    return poCarFile;
}

// Same lifetime as the car's file, but its query mode is left as constructed. StartFadeInBrand
// reads the file name from it to tell whether another logo has to be loaded.
CQW_PLFile* CQW_BackgroundCarModel::GetBrandFile() {
    if (!poBrandFile) {
        poBrandFile = NOX_NEW CQW_PLFile;
        if (poBrandFile) poBrandFile->SetFile("", ZFILE_BMP, nullptr);
    }
    return poBrandFile;
}

// Every load state but PREVIEW_LOAD_IDLE counts, so a finished load in PREVIEW_LOADED is still
// busy. Uninit relies on this to wait until the machine has been unwound and not merely until the
// reading ends.
bool CQW_BackgroundCarModel::IsBusy() const {
    return (poRamDrive && poRamDrive->IsLoading()) || eLoadState != PREVIEW_LOAD_IDLE;
}

// Counted: only the first call does the work, and each call needs its own Uninit.
void CQW_BackgroundCarModel::Init(CQW_BackgroundMng*) {
    if (iInitCount++ != 0) return;
    iSceneA = iSceneB = -1;
    poRamDrive = CQW_RamDrive::GetInstance();
    CDUX_GameModel* model = IQW_App::s_poApp ? IQW_App::s_poApp->GetGameModel() : nullptr;
    // Without a game model poCars stays null; Car then finds no record and each bitmap name is
    // empty.
    poCars = model ? model->GetRPGSystem()->GetDUXCars() : nullptr;

    // Slot 0 is the live camera, and slots 1 to 3 are the presets copied or eased into it. Angles
    // are in degrees but the field of view is in radians: 0.431965 is about 24.75 degrees.
    aoCamera[0] = Preset(NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 0.0f), 0.0f, 0.0f);
    aoCamera[1] = Preset(NOX::GVector3(-15.617f, 3.0f, -0.99f), NOX::GVector3(0.0f, 90.0f, -8.91119f), 1.0f, 0.431965f);
    aoCamera[2] = Preset(NOX::GVector3(-15.617f, 3.0f, 0.0f), NOX::GVector3(0.0f, 90.0f, -9.0f), 1.0f, 0.3f);
    aoCamera[3] = Preset(NOX::GVector3(-15.617f, 3.0f, 0.0f), NOX::GVector3(0.0f, 90.0f, -9.0f), 1.0f, 0.38f);
    // Preset 0 means that none has been chosen yet; LoadScene then leaves the new camera alone
    // instead of giving it slot 0's zero scale and zero field of view.
    uiCamera = uiTargetCamera = 0;
    fMoveClock = fMoveDuration = fFovStart = fFovDecel = 0.0f;
    vPosStart = vPosDecel = vAnglesStart = vAnglesDecel = NOX::GVector3(0.0f, 0.0f, 0.0f);

    eLoadState = PREVIEW_LOAD_IDLE;
    eFadeState = PREVIEW_SHOW_NOTHING;
    bStopRequest = bCarChanged = bBrandChanged = false;
    szBrand = "";
    szPendingBrand[0] = szShownBrand[0] = '\0';
    bBrandReady = bCarReady = true;

    oBrandFade = DefaultFade();
    fBrandTime = 0.0f;
    iBrandX = iBrandY = 0;
    NOX::Release(poBrandSprite);
    // The sprite has to exist before LoadScene, which adds it to the new world only if it is
    // there.
    poBrandSprite = NOX::CObjects3dManager::Create<NOX::NOX_Sprite>(NOX::NOX_Sprite::kClassId);

    iSelectedCar = iShownCar = -1;
    iColour = iPaintwork = iPaintworkToLoad = 0;
    iColourRequest = kNoRequestInit;
    bRacing = false;
    bLit = true;

    oCarFade = DefaultFade();
    bRotation = false;
    fRotationSpeed = 25.0f;
    fYaw = 0.0f;
    fElevation = -1.0f;
    bPadMode = bPadActive = false;
    fHoldTime = 0.0f;
    fHoldDuration = 1.0f;
    bCameraMoving = false;

    // Held for the menus' life; nothing reads it (the sample disc has none: no slot).
    CQW_ZPlayerTxtMng* textures = MenuTextures();
    // Without a player the slot stays kNoLibrary, which tells Uninit that there is nothing to
    // unload.
    ucBrandLibrary = textures ? textures->LoadLibrary(kLibraryName, true) : kNoLibrary;
    iHideCount = 0;
    // One archive serves each logo that LoadBrand imports, until Uninit hands it back.
    poBrandArchive = NOX::CArchiveMemory::Create();
}

// Only the call that matches the first Init tears down: after two Inits, the first Uninit lowers
// the count from 2 to 1 and returns. A call without an Init does nothing.
void CQW_BackgroundCarModel::Uninit() {
    if (iInitCount <= 0) return;
    if (iInitCount > 1) {
        --iInitCount;
        return;
    }
    // A cancelled read is closed by the file system's update: each pass runs it, or the
    // drive would stay busy and the loop would never end.
    while (IsBusy()) {
        // The stop request, the close and the empty fade state are set again on each pass, before
        // Frame steps the machines, because the loop ends only when the drive has stopped and the
        // load state is idle.
        bStopRequest = true;
        if (poRamDrive) poRamDrive->AsyncClose();
        eFadeState = PREVIEW_SHOW_NOTHING;
        Frame(kStep);
        if (NOX::g_pFileSystem) NOX::g_pFileSystem->Update();
    }
    iInitCount = 0;
    // The components go before the world, since poGraphics was given that world through SetScene.
    DeleteComponents();
    oCarFade = DefaultFade();
    bRotation = false;
    fRotationSpeed = 25.0f;
    fYaw = 0.0f;
    fElevation = -1.0f;
    NOX::Release(poWorld);
    iSceneA = iSceneB = -1;
    NOX::Release(poBrandSprite);
    if (ucBrandLibrary != kNoLibrary) {
        if (CQW_ZPlayerTxtMng* textures = MenuTextures()) textures->UnloadLibrary(ucBrandLibrary);
        ucBrandLibrary = kNoLibrary;
    }
    NOX::NOX_SAFE_DELETE(poCarFile);
    NOX::NOX_SAFE_DELETE(poBrandFile);
    NOX::CArchiveMemory::HandBack(poBrandArchive);
    poBrandArchive = nullptr;
    if (poRamDrive) poRamDrive->RemoveFiles(CQW_RamDrive::eQW_FC_Backgrounds);
}

// Leaves the brand sprite, its archive, the two loaders and the init count alone, so LoadScene can
// build another world without a new Init.
void CQW_BackgroundCarModel::UnloadScene() {
    DeleteComponents();
    oCarFade = DefaultFade();
    bRotation = false;
    fRotationSpeed = 25.0f;
    fYaw = 0.0f;
    fElevation = -1.0f;
    NOX::Release(poWorld);
}

// The four components live and die together: Load3DCarModel takes a null poGraphics as the sign to
// build all of them. iShownCar falls back to -1 here, so a caller that wants another value must
// set it after this call.
void CQW_BackgroundCarModel::DeleteComponents() {
    NOX::NOX_SAFE_DELETE(poPhysics);
    NOX::NOX_SAFE_DELETE(poPlay);
    NOX::NOX_SAFE_DELETE(poCamera);
    NOX::NOX_SAFE_DELETE(poGraphics);
    // Only found in the world's shadow list, not owned, so it is dropped and not deleted.
    poShadow = nullptr;
    iShownCar = -1;
}

// The new world is fully set up before the old one is released. If it cannot be made, the old
// world stays in place, though the two scene numbers have already changed.
void CQW_BackgroundCarModel::LoadScene(const char* scene, int a, int b) {
    iSceneA = a;
    iSceneB = b;
    NOX::CWorld* made = NOX::CWorldManager::Create(NOX::CCarSelGameWorld::kClassId);
    // The cast gives null both for a failed creation and for a world of another class; in the
    // second case the release below gets rid of the unwanted world.
    NOX::CCarSelGameWorld* world = dynamic_cast<NOX::CCarSelGameWorld*>(made);
    if (!world) {
        NOX::Release(made);
        NOX::CLog::OnConsole("CQW_BackgroundCarModel: no car-selection world\n");
        return;
    }
    world->Initialize();
    world->ImportTrack(scene, true);
    world->SetUpWorld();
    // Hides the first model of each name in the static world. The class test passes over other
    // kinds of object with the same name, and a name that is not found is no error.
    for (const char* name : {"Sky", "car_spec"}) {
        const u64 id = NOX::Hash64(name);
        NOX::CObjects3dManager* objects = world->GetStaticWorld() ? world->GetStaticWorld()->GetObjects3dManager() : nullptr;
        for (unsigned int i = 0; objects && i < objects->GetSize(); ++i) {
            NOX::CObject3d* object = objects->GetAt(i);
            if (object && object->GetClassId() == NOX::CModel3d::kClassId && object->GetId().GetHash() == id) {
                object->SetFlags(NOX::eObject3dHidden, NOX::eObject3dHidden);
                break;
            }
        }
    }
    NOX::Release(poWorld);
    poWorld = world;

    NOX::CCamera* camera = NOX::CObjects3dManager::Create<NOX::CCamera>(NOX::CCamera::kClassId);
    if (camera) {
        NOX::SEngineParams params;
        // The fallback size holds unless the engine reports its parameters with both width and
        // height non-zero.
        unsigned int width = 640, height = 448;
        if (g_pEngine && g_pEngine->GetEngineParameters(&params) == 1 && params.uiWidth && params.uiHeight) {
            width = params.uiWidth;
            height = params.uiHeight;
        }
        NOX::SViewport viewport = camera->GetViewport();
        viewport.x = 0;
        viewport.y = 0;
        viewport.width = static_cast<int>(width);
        viewport.height = static_cast<int>(height);
        camera->SetViewport(viewport);
        world->AddOwnCamera(camera);
        // Gives up the creating reference; from here on the camera is reached through the world,
        // as GetWorldCamera does.
        NOX::Release(camera);
    }
    if (poBrandSprite) world->GetSprites().Add(poBrandSprite);
    // A preset chosen earlier carries over: after SetCamera(2) the new world's camera starts from
    // the live placement in slot 0.
    if (uiCamera != 0) ApplyCamera(aoCamera[0]);
}

// Null before LoadScene has built a world. ApplyCamera then does nothing, and the placement waits
// in slot 0 for the next LoadScene.
NOX::CCamera* CQW_BackgroundCarModel::GetWorldCamera() const {
    return poWorld && poWorld->GetNumCameras() ? const_cast<NOX::CCamera*>(poWorld->GetCamera(0)) : nullptr;
}

const CQW_RPG_Car* CQW_BackgroundCarModel::Car(int id) const { return poCars ? poCars->GetCarOfType(id) : nullptr; }

const char* CQW_BackgroundCarModel::BitmapNameOf(int id) const {
    const CQW_RPG_Car* car = Car(id);
    return car ? car->GetBitmapName() : "";
}

// The changed flags are only raised here, not lowered. When neither is up, the call returns before
// it reads lit or value, so a new colour for the same car has to go through ChangeSelectionColor.
void CQW_BackgroundCarModel::ChangeSelection(int car, bool lit, int value) {
    if (car != iSelectedCar) bCarChanged = true;
    const char* bitmap = BitmapNameOf(car);
    // Case is ignored. Two cars with the same bitmap name raise only bCarChanged, and the logo
    // does not count as new.
    if (strcasecmp(szBrand ? szBrand : "", bitmap) != 0) bBrandChanged = true;
    if (!bCarChanged && !bBrandChanged) return;
    iSelectedCar = car;
    const CQW_RPG_Car* record = Car(car);
    bRacing = record && record->GetRacing();
    // The one value has two meanings. A value of 2 gives a racing car paintwork 2 and colour 0,
    // and another car paintwork 0 and colour 2.
    if (bRacing) {
        iPaintworkToLoad = iPaintwork = value;
        iColour = 0;
    } else {
        iPaintworkToLoad = iPaintwork = 0;
        iColour = value;
    }
    // Only the pointer is kept, so the car record's string must outlive the selection.
    szBrand = bitmap;
    bLit = lit;
}

// A racing car's new paintwork is only left as a request, while another car's colour is stored at
// once and a request still waiting is dropped. The variant is stored for both and reaches the car
// with the next SetPaintwork.
void CQW_BackgroundCarModel::ChangeSelectionColor(int value, int variant) {
    iPaintworkVariant = variant;
    if (bRacing) {
        iColourRequest = value;
    } else {
        iColour = value;
        iColourRequest = kNoRequestInit;
    }
}

void CQW_BackgroundCarModel::Enable3DCarRotation(int mode, float speed) {
    // Every caller asks for the car to turn: mode 1 by the pad, any other (the career
    // showroom's 0 among them) by itself. Only Init, Uninit and the scene's release stop
    // the turntable.
    bRotation = true;
    if (mode == 1) {
        bPadMode = true;
    } else {
        // Leaving pad mode clears the pad's state too, so that no old hold time is left when pad
        // mode is chosen again.
        bPadMode = bPadActive = false;
        fHoldTime = 0.0f;
    }
    fRotationSpeed = speed;
}

// The alpha is not touched, so a change in the middle of a fade goes on from the same value at the
// new rate. A duration of 0.5 gives 255 / 0.5 * 0.032 = 16.32 per step, which is 16 steps.
void CQW_BackgroundCarModel::Enable3DCarFade(bool fadeIn, bool fadeOut, float duration) {
    oCarFade.bFadeIn = fadeIn;
    oCarFade.bFadeOut = fadeOut;
    oCarFade.fDuration = duration;
}

void CQW_BackgroundCarModel::EnableBrandFade(bool fadeIn, bool fadeOut, float duration) {
    oBrandFade.bFadeIn = fadeIn;
    oBrandFade.bFadeOut = fadeOut;
    oBrandFade.fDuration = duration;
}

// Takes the top left corner and needs a sprite; it does not test for one.
void CQW_BackgroundCarModel::PlaceBrand(int left, int top) {
    // The sprite is placed by its centre.
    int w = 0, h = 0;
    poBrandSprite->GetSize(w, h);
    poBrandSprite->SetPos(left + w / 2, top + h / 2);
}

void CQW_BackgroundCarModel::SetBrandCenter(int x, int y) {
    iBrandX = x;
    iBrandY = y;
    // Without a texture there is no size to place by. The centre is already stored, and LoadBrand
    // calls this again once the logo is in.
    if (!poBrandSprite || !poBrandSprite->GetTexture()) return;
    int w = 0, h = 0;
    poBrandSprite->GetSize(w, h);
    // Both halves are cut the same way and cancel out, even for odd sizes: with x 320 and width
    // 101 the left edge is 270, and PlaceBrand returns to 320.
    PlaceBrand(x - w / 2, y - h / 2);
}

void CQW_BackgroundCarModel::LoadBrand(const char* bitmapName) {
    if (!poBrandSprite) return;
    poBrandSprite->ImportSerialisedTexture(poBrandArchive, NOX::GString(bitmapName),
                                           NOX::GString(CQW_ZPlayerCfg::s_szGraphicsPath));
    // The place given is the logo's centre, whether the logo came before it or after.
    SetBrandCenter(iBrandX, iBrandY);
    // The logo must be invisible before its first fade step; otherwise it would flash up at its
    // old opacity.
    if (oBrandFade.bFadeIn) {
        oBrandFade.fAlpha = 0.0f;
        poBrandSprite->SetOpacity(0);
    }
}

void CQW_BackgroundCarModel::ChangeCarColor(int paintwork, int colour) {
    if (!poGraphics) return;
    poGraphics->SetPaintwork(paintwork, iPaintworkVariant);
    poGraphics->SetColor(colour);
}

// Returns false for a name it cannot map, a failed allocation or a failed load. After a failed
// load the components stay, and StartFadeInCar deletes them. After true, poGraphics is set.
bool CQW_BackgroundCarModel::Load3DCarModel(const char* modelPath, NOX::CModel3d** model) {
    // The career names its models under "Cars\"; the menu cars live under "CarsMenu\"
    // with the same rest. Any other name has no menu car.
    const size_t folder = sizeof kCarsFolder - 1;
    // The folder length is 5 without the terminator, so a bare "Cars\" is refused as well. Case is
    // ignored.
    if (!modelPath || std::strlen(modelPath) <= folder || strncasecmp(modelPath, kCarsFolder, folder) != 0) {
        NOX::CLog::OnConsole("CQW_BackgroundCarModel: no menu car for \"%s\"\n", modelPath ? modelPath : "");
        return false;
    }
    CVehicleCfg cfg;
    // Fields not filled in below have to read as zero.
    std::memset(&cfg, 0, sizeof cfg);
    // snprintf returns the length it needed, so a result of the buffer size or more means the name
    // was cut, and a cut name could lead to the wrong file. "Cars\x\y" becomes "CarsMenu\x\y".
    if (std::snprintf(cfg.m_szModelFile, sizeof cfg.m_szModelFile, "%s%s", kMenuCarsFolder, modelPath + folder) >=
        static_cast<int>(sizeof cfg.m_szModelFile)) {
        NOX::CLog::OnConsole("CQW_BackgroundCarModel: the menu car's name \"%s\" is too long\n", modelPath);
        return false;
    }
    // Components left from an earlier load are used again. If one of the four cannot be made, all
    // are dropped, so later code need not handle a partial set.
    if (!poGraphics) {
        poGraphics = NOX_NEW CQW_GraphicsComponent;
        poPhysics = NOX_NEW CQW_PhysicsComponent;
        poPlay = NOX_NEW CQW_PlayComponent;
        poCamera = NOX_NEW CQW_CameraComponent;
        if (!poGraphics || !poPhysics || !poPlay || !poCamera) {
            DeleteComponents();
            return false;
        }
        poGraphics->SetScene(poWorld);
        poGraphics->SetComponents(poPhysics, poPlay, nullptr, nullptr, poCamera);
        poPhysics->SetComponents(poGraphics, nullptr, nullptr, nullptr, nullptr);
        poPhysics->SetFlags(9);
    }
    FileNamePart(modelPath, cfg.m_szCarName, sizeof cfg.m_szCarName);
    cfg.m_iPaintwork = iPaintwork;
    cfg.m_iTeamPalette = iPaintwork;
    cfg.m_iColor = iColour;
    cfg.m_bRacing = bRacing;
    int unused = 0;
    if (!poGraphics->LoadMenu(&cfg, unused)) return false;
    poGraphics->UpdateGhostValues(0);
    if (poWorld) {
        poWorld->SetEnvMaterialsTexture(poWorld->FindTextureByNameStaticWorld(NOX::GString("sky")), true);
        poGraphics->InitMenu();
        poWorld->SetAmbientLight();
        poShadow = FindByName(&poWorld->GetShadowObjects(), "chassis@shadow");
        if (poShadow) oShadowMatrix = poShadow->GetLocalMatrix();
        // Records the lighting this car was given, since ChangeSelection can change bLit while the
        // car is still shown.
        bLitModel = bLit;
        if (bLit) {
            poWorld->TurnOnLight();
        } else {
            poGraphics->DisableEnv();
            poWorld->TurnOffLight();
        }
        // The 16 extra characters hold the 15 of "collisionshape@" and the terminator.
        char collision[CVehicleCfg::kPathSize + 16];
        std::snprintf(collision, sizeof collision, "collisionshape@%s", cfg.m_szCarName);
        if (NOX::CObject3d* shape = FindByName(poWorld->GetDynamicWorld()->GetObjects3dManager(), collision))
            shape->SetFlags(NOX::eObject3dHidden, NOX::eObject3dHidden);
    }
    if (model) *model = poGraphics->GetModel();
    // The car starts fully faded, and EndFadeInCar raises it step by step.
    if (oCarFade.bFadeIn) {
        oCarFade.fAlpha = 0.0f;
        poGraphics->SetGhost(poGraphics->GetModel(), 0, true);
    }
    // At rest at the origin, turned half round, outside any race.
    static_cast<CReference&>(*poPhysics).reset();
    poPhysics->m_vPosition = NOX::GVector3(0.0f, 0.0f, 0.0f);
    NOX::GMatrix turned;
    turned.BuildRotationDeg(0.0f, 180.0f, 0.0f);
    poPhysics->m_mRotation = turned;
    poPhysics->CalcQuat();
    poPhysics->SetRace(nullptr);

    poGraphics->TurnOffFrontLights();
    NOX::GVector3 min, max;
    if (poGraphics->GetCarBoundingBox(&min, &max)) {
        // A box with no extent on all three axes is widened slightly, so that the physics does not
        // get a single point. A box flat on just one axis is passed as it is.
        if (min.x == max.x && min.y == max.y && min.z == max.z) {
            max.x += 0.0001f;
            max.y += 0.0001f;
            max.z += 0.0001f;
        }
        poPhysics->InitBoundingBox(min, max);
    }
    // Its shadow is projected afresh on the next update, wherever the last car left it.
    poGraphics->ForceCollisionDetect();
    for (int wheel = 0; wheel < 2; ++wheel) {
        NOX::CModel3d* model3d = poGraphics->GetWheel(wheel);
        if (!model3d) continue;
        NOX::GVector3 scale, translation;
        // Scale and place are kept but the old rotation is not read, so the steering replaces it
        // and cannot add up. Wheel 0 ends at 180 + 25 = 205 degrees and wheel 1 at 25.
        model3d->GetLocalMatrix().GetSRT(&scale, nullptr, &translation);
        NOX::GMatrix steered;
        steered.BuildSRT(scale, NOX::GQuaternion(0.0f, (wheel == 0 ? 180.0f : 0.0f) + kWheelTurn, 0.0f,
                                                 NOX::eEulerDegFlag),
                         translation);
        model3d->SetLocalMatrix(steered);
    }
    return true;
}

// False means that nothing was drawn and the menu's camera was not touched. iHideCount is a count,
// so it has to be back at zero before the preview shows.
bool CQW_BackgroundCarModel::Draw() {
    if (iHideCount > 0 || !poWorld) return false;
    NOX::CRenderDevice* device = g_pEngine && g_pEngine->GetRenderDevice() ? g_pEngine->GetRenderDevice()
                                                                           : NOX::g_pFirstHardwareRenderDevice;
    NOX::CCamera* menu = CQW_Z2dManager::m_poThis ? CQW_Z2dManager::m_poThis->GetCurrentCamera() : nullptr;
    // The menu's camera pass is closed around the world's rendering and opened again afterwards,
    // so that the menu goes on drawing with its own camera.
    if (menu) menu->EndCameraUpdate();
    const float clock = fMoveClock;
    const float none = 0.0f;
    NOX::CModel3d* car = poGraphics ? poGraphics->GetModel() : nullptr;
    if (car) {
        // The reflection in the floor: the car upside down, a little lower.
        const NOX::GMatrix upright = car->GetLocalMatrix();
        NOX::GMatrix mirrored = upright;
        // Flipping this one element mirrors the height of a car that is turned only about the
        // vertical axis. With the car at height 0, a point at 1.2 lands at -1.2 - 0.016 = -1.216.
        mirrored.m[5] = -mirrored.m[5];
        mirrored.m[13] -= kReflectionDrop;
        car->SetLocalMatrix(mirrored);
        poWorld->Render(device, clock, none);
        // The upright matrix must be back before the second render, or the car itself would be
        // drawn upside down.
        car->SetLocalMatrix(upright);
    }
    poWorld->Render(device, clock, none);
    if (menu) menu->BeginCameraUpdate(device);
    return true;
}
