// The preview's frame: the pad's select ramp and elevation, the turntable, the car's
// pose, then one step of the load machine and one of the fade machine.
#include <cmath>
#include <cstring>
#include <strings.h>

#include "Engine/Camera/CCamera.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Scene/CLODModel3d.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "IOLib/CQW_RamDrive.h"
#include "Main/App/IQW_App.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"

namespace {

constexpr float kPadScale = 127.0f;
// Degrees. The clamp to 5..45 also keeps fElevation clear of -1, the mark PadRotation uses for a
// start angle not yet taken.
constexpr float kMinElevation = 5.0f;
constexpr float kMaxElevation = 45.0f;

// The file-name part of a model name: no folder, no extension.
void FileNamePart(const char* path, char* out, size_t size) {
    const char* base = path ? path : "";
    for (const char* p = base; *p; ++p)
        if (*p == '\\' || *p == '/' || *p == ':') base = p + 1;
    size_t length = std::strlen(base);
    // The dot is sought from base on, so a dot in a folder name cuts nothing: "Cars\a.b\c.d" gives
    // "c". With several dots in the name the last one counts.
    if (const char* dot = std::strrchr(base, '.')) length = static_cast<size_t>(dot - base);
    // Longer names are cut to size - 1 characters to leave room for the terminator; size must be
    // at least 1, since 0 would wrap round.
    if (length >= size) length = size - 1;
    std::memcpy(out, base, length);
    out[length] = '\0';
}

// A model name the menu has a car for (under "Cars\").
bool HasMenuCar(const char* path) { return path && std::strlen(path) > 5 && strncasecmp(path, "Cars\\", 5) == 0; }

}  // namespace

float CQW_BackgroundCarModel::ActionValue(int map, const char* name) const {
    NOX::CInputManager* input = IQW_App::s_poApp ? IQW_App::s_poApp->GetInputManagerPtr() : nullptr;
    // A missing map or action reads idle.
    const NOX::CInputManager::Action* action = input && map >= 0 ? input->GetActionByName(map, name) : nullptr;
    return action ? static_cast<float>(action->m_iValue) : 0.0f;
}

// The select button charges a timer, and the direction actions count once it is full. The
// elevation is then read back from the live camera, moved and clamped, and the camera is put at
// that angle on the preset's radius; the yaw is just stored, for Pose to apply.
void CQW_BackgroundCarModel::PadRotation(float dt) {
    NOX::CInputManager* input = IQW_App::s_poApp ? IQW_App::s_poApp->GetInputManagerPtr() : nullptr;
    const int map = input ? input->FindActionMap(kMenuScriptMap, 0) : -1;
    const bool pressed = ActionValue(map, "QW_BUTTON_SELECT") != 0.0f;
    // Time runs up while pressed and down while released: with a duration of 0.5 s the mode turns
    // on after 0.5 s of holding and off after 0.5 s of release. The clamps below bring the timer
    // back into the range this test needs.
    if (fHoldTime >= 0.0f && fHoldTime <= fHoldDuration) fHoldTime += pressed ? dt : -dt;
    if (fHoldTime <= 0.0f) {
        fHoldTime = 0.0f;
        bPadActive = false;
    } else if (fHoldTime >= fHoldDuration) {
        fHoldTime = fHoldDuration;
        if (!bPadActive) {
            bPadActive = true;
            // Asks the code below to take the camera's present elevation as the start angle. It is
            // set on the change to active, not on each frame, so the start angle stays fixed while
            // the mode lasts.
            fElevation = -1.0f;
        }
    }
    if (!bPadActive || !poWorld) return;
    const SQW_PreviewCamera& preset = aoCamera[uiCamera];
    SQW_PreviewCamera& live = aoCamera[0];
    if (preset.fRadius > 0.0f) {
        // For a preset below the origin the height is negated, so one pair of limits serves both
        // sides; the sign returns when vPos.y is written.
        const float s = preset.vPos.y >= 0.0f ? live.vPos.y : -live.vPos.y;
        float ratio = s / preset.fRadius;
        // asin gives NaN outside -1..1, which a live height beyond the preset's radius would
        // cause. A height of 5 on a radius of 10 gives 0.5, so 30 degrees.
        ratio = ratio < -1.0f ? -1.0f : ratio > 1.0f ? 1.0f : ratio;
        const float e = std::asin(ratio) * kRadToDeg;
        if (fElevation == -1.0f) fStartElevation = e;
        fElevation = e;
    }
    fElevation += kStep * fRotationSpeed * ActionValue(map, "QW_POV_UP") / kPadScale;
    fElevation -= kStep * fRotationSpeed * ActionValue(map, "QW_POV_DOWN") / kPadScale;
    if (fElevation <= kMinElevation) {
        fElevation = kMinElevation;
    } else if (fElevation >= kMaxElevation) {
        fElevation = kMaxElevation;
    }
    const float x = preset.fRadius * std::cos(fElevation * kDegToRad);
    const float y = preset.fRadius * std::sin(fElevation * kDegToRad);
    live.vPos.x = preset.vPos.x < 0.0f ? -x : x;
    live.vPos.y = preset.vPos.y < 0.0f ? -y : y;
    // The tilt gives back what the elevation gained: started at 20 degrees and now at 30, the
    // angle is the preset's minus 10.
    live.vAngles.z = fStartElevation + preset.vAngles.z - fElevation;
    if (NOX::CCamera* camera = GetWorldCamera()) {
        NOX::GMatrix local;
        local.BuildSRT(live.vScale, NOX::GQuaternion(live.vAngles.x, live.vAngles.y, live.vAngles.z, NOX::eEulerDegFlag),
                       live.vPos);
        camera->SetLocalMatrix(local);
        camera->ExecNotifyMatrixChanged();
    }
    fYaw += kStep * fRotationSpeed * ActionValue(map, "QW_POV_LEFT") / kPadScale;
    fYaw -= kStep * fRotationSpeed * ActionValue(map, "QW_POV_RIGHT") / kPadScale;
}

// Both matrices are rebuilt from their base matrix times the same turn, so rounding does not pile
// up over the frames and the shadow turns with the car.
void CQW_BackgroundCarModel::Pose(float dt) {
    NOX::GMatrix turn;
    turn.BuildRotationDeg(0.0f, fYaw, 0.0f);
    NOX::CModel3d* model = poGraphics ? poGraphics->GetModel() : nullptr;
    if (model) {
        model->SetLocalMatrix(oCarMatrix * turn);
        if (model->GetClassId() == NOX::CLODModel3d::kClassId) static_cast<NOX::CLODModel3d*>(model)->SetActiveLOD(0);
    }
    if (poPhysics) {
        if (poShadow) {
            poShadow->SetLocalMatrix(oShadowMatrix * turn);
            if (poGraphics) poGraphics->UpdateShadow(1.0f, 0.0f, true);
        }
        poPhysics->CalcQuat();
        poPhysics->Precalculate2DBBoxWorldYProj();
        poPhysics->PrecalculateBBoxPointWorld();
    }
    if (poGraphics) {
        // The update shows the headlights as a race car's: the menu car keeps them dark.
        poGraphics->Update(1.0f, dt, true, -1, true);
        poGraphics->TurnOffFrontLights();
    }
}

// The yaw is settled before Pose uses it, and the load step runs before the fade step, so a fade
// sees the load flags of the same frame.
void CQW_BackgroundCarModel::Frame(float dt) {
    if (iInitCount <= 0) return;
    if (bRotation && bPadMode && !bCameraMoving) PadRotation(dt);
    if (bRotation && !bPadMode) fYaw = fYaw + fRotationSpeed * kStep;
    // A full turn restarts at 0 and drops the excess: 359.5 plus a step of 1 becomes 0, not 0.5.
    if ((fYaw < 0.0f && fYaw <= -360.0f) || (fYaw >= 0.0f && fYaw >= 360.0f)) fYaw = 0.0f;
    Pose(dt);
    StepLoad();
    StepFade(dt);
}

// StepLoad clears bBrandReady between the end of an abandoned read and the unload, so a brand
// about to go does not count as loaded.
bool CQW_BackgroundCarModel::BrandLoaded() { return bBrandReady && GetBrandFile() && poBrandFile->IsLoaded(); }

bool CQW_BackgroundCarModel::CarLoaded() {
    // A car without a menu model never counts as loaded: its brand stays up.
    const CQW_RPG_Car* car = Car(iSelectedCar);
    if (!car || !HasMenuCar(car->Get3dModel())) return false;
    return bCarReady && GetCarModelFile() && poCarFile->IsMainPartLoaded(iPaintworkToLoad);
}

// Makes at most one state change per call. The brand goes in before the car and the car comes out
// before the brand. A new car of the same brand goes from LOADED through CAR_UNLOAD, LOAD_CAR and
// LOAD_CAR_WAIT back to LOADED, which takes four calls at least.
void CQW_BackgroundCarModel::StepLoad() {
    const bool idle = !poRamDrive || !poRamDrive->IsLoading();
    CQW_PLFile* brand = GetBrandFile();
    CQW_PLFile* car = GetCarModelFile();
    if (!brand || !car) return;
    switch (eLoadState) {
        case PREVIEW_LOAD_IDLE:
            if (bBrandChanged) eLoadState = PREVIEW_LOAD_BRAND;
            break;
        case PREVIEW_LOAD_BRAND:
            if (bStopRequest) {
                szBrand = "";
                eLoadState = PREVIEW_LOAD_IDLE;
            } else if (idle) {
                brand->SetFile(szBrand, ZFILE_BMP, nullptr);
                // A picture whose files are all held (seen since Init: a picture's
                // unload keeps them) starts no read, and is loaded already.
                if (brand->AsyncLoad() || brand->IsLoaded()) {
                    // A brand load leads on to a load of the selected car, so it meets a pending
                    // car change too.
                    bBrandChanged = bCarChanged = false;
                    eLoadState = PREVIEW_LOAD_BRAND_WAIT;
                }
            }
            break;
        case PREVIEW_LOAD_BRAND_WAIT:
            if (bStopRequest || bBrandChanged) {
                // A read may still be running, so the unload first waits for an idle drive.
                eLoadState = PREVIEW_BRAND_UNLOAD_WAIT;
            } else if (bBrandReady && brand->IsLoaded()) {
                eLoadState = PREVIEW_LOAD_CAR;
            } else if (idle) {
                brand->AsyncLoad();
            }
            break;
        case PREVIEW_LOAD_CAR:
            if (bStopRequest || bBrandChanged) {
                eLoadState = PREVIEW_BRAND_UNLOAD;
            } else if (idle) {
                char name[CQW_BackgroundCarModel::kBrandNameSize];
                const CQW_RPG_Car* record = Car(iSelectedCar);
                FileNamePart(record ? record->Get3dModel() : "", name, sizeof name);
                car->SetFile(name, ZFILE_3DCAR, nullptr);
                if (car->AsyncPartialLoad(iPaintworkToLoad) || car->IsMainPartLoaded(iPaintworkToLoad)) {
                    bCarChanged = false;
                    eLoadState = PREVIEW_LOAD_CAR_WAIT;
                }
            }
            break;
        case PREVIEW_LOAD_CAR_WAIT:
            if (bStopRequest || bCarChanged || bBrandChanged) {
                eLoadState = PREVIEW_CAR_UNLOAD_WAIT;
            } else if (car->IsMainPartLoaded(iPaintworkToLoad)) {
                eLoadState = bRacing ? PREVIEW_LOADED_RACING : PREVIEW_LOADED;
            } else if (idle) {
                car->AsyncPartialLoad(iPaintworkToLoad);
            }
            break;
        case PREVIEW_LOADED_RACING:
        case PREVIEW_LOADED:
            if (bStopRequest || bCarChanged || bBrandChanged) eLoadState = PREVIEW_CAR_UNLOAD;
            break;
        case PREVIEW_BRAND_UNLOAD_WAIT:
            if (idle) {
                bBrandReady = false;
                eLoadState = PREVIEW_BRAND_UNLOAD;
            }
            break;
        case PREVIEW_BRAND_UNLOAD:
            brand->Unload(false);
            bBrandReady = true;
            if (bStopRequest) {
                szBrand = "";
                eLoadState = PREVIEW_LOAD_IDLE;
            } else if (bBrandChanged) {
                bBrandChanged = false;
                eLoadState = PREVIEW_LOAD_BRAND;
            }
            break;
        case PREVIEW_CAR_UNLOAD_WAIT:
            if (idle) {
                bCarReady = false;
                eLoadState = PREVIEW_CAR_UNLOAD;
            }
            break;
        case PREVIEW_CAR_UNLOAD:
            car->Unload(false);
            bCarReady = true;
            if (bBrandChanged || bStopRequest) {
                // A brand change or a stop outranks a car change, because the brand has to go as
                // well. With just a new car the brand stays in memory.
                eLoadState = PREVIEW_BRAND_UNLOAD;
            } else if (bCarChanged) {
                eLoadState = PREVIEW_LOAD_CAR;
            }
            break;
    }
}

// Start calls begin a fade and End calls are polled until they report it over. The usual path is
// logo in, shown and out, then car in and shown; a change of car fades the car out and comes back
// through the logo.
void CQW_BackgroundCarModel::StepFade(float dt) {
    CQW_PLFile* brand = GetBrandFile();
    if (!brand) return;
    const char* brandName = brand->GetFileName() ? brand->GetFileName() : "";
    switch (eFadeState) {
        case PREVIEW_SHOW_NOTHING:
            if (brandName[0] && !bStopRequest && BrandLoaded()) {
                StartFadeInBrand();
                eFadeState = PREVIEW_BRAND_FADING_IN;
            }
            break;
        case PREVIEW_BRAND_FADING_IN:
            if (EndFadeInBrand(dt)) eFadeState = PREVIEW_BRAND_SHOWN;
            break;
        case PREVIEW_BRAND_SHOWN:
            fBrandTime += dt;
            // A stop ends the logo at once and a change ends it if the brand is in. Otherwise it
            // stays for kBrandTime and until the car is loaded, so a slow read lengthens it.
            if (bStopRequest ||
                ((bBrandChanged || bCarChanged || strcasecmp(szPendingBrand, brandName) != 0) && BrandLoaded()) ||
                (fBrandTime >= kBrandTime && CarLoaded())) {
                StartFadeOutBrand();
                eFadeState = PREVIEW_BRAND_FADING_OUT;
            }
            break;
        case PREVIEW_BRAND_FADING_OUT:
            // If the fade is over but what comes next is not loaded, the state stays as it is and
            // asks again on the next call.
            if (!EndFadeOutBrand(dt)) break;
            if (bStopRequest) {
                eFadeState = PREVIEW_SHOW_NOTHING;
            } else if (bBrandChanged || bCarChanged || strcasecmp(szShownBrand, BitmapNameOf(iSelectedCar)) != 0) {
                // Another logo (or the same one again, for another car) once it is in.
                if (BrandLoaded()) {
                    StartFadeInBrand();
                    eFadeState = PREVIEW_BRAND_FADING_IN;
                }
            } else if (CarLoaded()) {
                StartFadeInCar();
                eFadeState = PREVIEW_CAR_FADING_IN;
            }
            break;
        case PREVIEW_CAR_FADING_IN:
            if (EndFadeInCar(dt)) {
                bCarReady = true;
                eFadeState = PREVIEW_CAR_SHOWN;
            }
            break;
        case PREVIEW_CAR_SHOWN:
            // Nothing fades out while the camera moves. A brand change counts here only while
            // BrandLoaded holds; a car change or a stop counts at once.
            if (!MovingCamera() && ((bBrandChanged && BrandLoaded()) || bCarChanged || iShownCar != iSelectedCar ||
                                    bStopRequest)) {
                StartFadeOutCar();
                eFadeState = PREVIEW_CAR_FADING_OUT;
            } else if (!bCarChanged && iColourRequest != kNoRequest && iColourRequest != kNoRequestInit) {
                iPaintwork = iColourRequest;
                // Cleared so that one request repaints the car once. A request made during a fade
                // waits until the car is shown.
                iColourRequest = kNoRequest;
                ChangeCarColor(iPaintwork, iColour);
            }
            break;
        case PREVIEW_CAR_FADING_OUT:
            if (!EndFadeOutCar(dt)) break;
            if (bStopRequest) {
                eFadeState = PREVIEW_SHOW_NOTHING;
            } else if (bBrandReady && (strcasecmp(szShownBrand, brandName) == 0 || brand->IsLoaded())) {
                StartFadeInBrand();
                eFadeState = PREVIEW_BRAND_FADING_IN;
            } else {
                // SHOW_NOTHING tests BrandLoaded on each call, so the logo comes in once its read
                // has ended.
                eFadeState = PREVIEW_SHOW_NOTHING;
            }
            break;
    }
}
