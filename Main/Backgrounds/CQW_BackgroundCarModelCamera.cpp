// The preview's camera (presets, the quadratic ease-out between them) and the fade
// steps of the brand picture and of the car. The steps are fixed: dt is not used.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Engine/Camera/CCamera.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Main/Backgrounds/CCarSelGameWorld.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"

namespace {

// Keeps the result in the range of a byte, because the brand steps cast it to unsigned char and a
// value such as 262 would wrap to 6.
int Clamp255(float v) { return v < 0.0f ? 0 : v > 255.0f ? 255 : static_cast<int>(v); }
// Fade-in values are rounded up, fade-out values truncated.
int Up(float alpha) { return Clamp255(std::ceil(alpha)); }
// Each rounding lets its fade finish early: 254.2 rounds up to 255 and ends a fade-in, and 0.9 is
// cut to 0 and ends a fade-out.
int Down(float alpha) { return Clamp255(std::trunc(alpha)); }

// The target must hold kBrandNameSize characters; a longer name is cut to 127, and null becomes an
// empty name.
void CopyName(char* to, const char* from) {
    std::snprintf(to, CQW_BackgroundCarModel::kBrandNameSize, "%s", from ? from : "");
}

}  // namespace

// Chosen so that the curve below reaches x1 at T with zero speed. From 0 to 10 in 2 seconds it
// gives -2.5.
float CQW_BackgroundCarModel::QuadraticSmorzerDeceleration(float x0, float x1, float T) { return (x0 - x1) / (T * T); }

// With that -2.5, t = 1 gives -2.5 + 10 = 7.5 and t = 2 gives -10 + 20 = 10: three quarters of the
// way is done in half the time.
float CQW_BackgroundCarModel::QuadraticSmorzer(float x0, float T, float a, float t) { return x0 + a * t * t - 2.0f * a * T * t; }

void CQW_BackgroundCarModel::ApplyCamera(const SQW_PreviewCamera& c) {
    NOX::CCamera* camera = GetWorldCamera();
    if (!camera) return;
    NOX::GMatrix local;
    local.BuildSRT(c.vScale, NOX::GQuaternion(c.vAngles.x, c.vAngles.y, c.vAngles.z, NOX::eEulerDegFlag), c.vPos);
    camera->SetLocalMatrix(local);
    camera->ExecNotifyMatrixChanged();
    camera->SetFovPerspective(c.fFov * kRadToDeg);
}

// Jumps there by copying the preset over slot 0. The preset already in uiCamera is ignored, and
// during a move uiCamera still names the one the move started from.
void CQW_BackgroundCarModel::SetCamera(unsigned int preset) {
    if (preset == uiCamera || preset > 3) return;
    uiCamera = uiTargetCamera = preset;
    aoCamera[0] = aoCamera[preset];
    ApplyCamera(aoCamera[0]);
}

void CQW_BackgroundCarModel::MoveToCamera(unsigned int preset, float duration) {
    // Turning back in the middle of a move is allowed, because the target then differs from the
    // preset asked for.
    if (preset > 3 || (preset == uiCamera && preset == uiTargetCamera)) return;
    uiTargetCamera = preset;
    // The clock starts one step in, since MovingCamera takes 0 to mean that no move is running.
    fMoveClock = kStep;
    fMoveDuration = duration;
    // The start is the live placement and not the old preset, so a move begun during another one
    // does not jump.
    const SQW_PreviewCamera& live = aoCamera[0];
    const SQW_PreviewCamera& target = aoCamera[preset];
    fFovStart = live.fFov;
    vPosStart = live.vPos;
    vAnglesStart = live.vAngles;
    fFovDecel = QuadraticSmorzerDeceleration(live.fFov, target.fFov, duration);
    vPosDecel = NOX::GVector3(QuadraticSmorzerDeceleration(live.vPos.x, target.vPos.x, duration),
                              QuadraticSmorzerDeceleration(live.vPos.y, target.vPos.y, duration),
                              QuadraticSmorzerDeceleration(live.vPos.z, target.vPos.z, duration));
    vAnglesDecel = NOX::GVector3(QuadraticSmorzerDeceleration(live.vAngles.x, target.vAngles.x, duration),
                                 QuadraticSmorzerDeceleration(live.vAngles.y, target.vAngles.y, duration),
                                 QuadraticSmorzerDeceleration(live.vAngles.z, target.vAngles.z, duration));
    ApplyCamera(aoCamera[0]);
    bCameraMoving = true;
}

// Does one step of the move and returns true while it is easing. For a duration of 0.1 the clock
// is eased at 0.032, 0.064 and 0.096, and the fourth call ends the move.
bool CQW_BackgroundCarModel::MovingCamera() {
    bCameraMoving = false;
    if (fMoveClock == 0.0f) return false;
    if (fMoveClock >= fMoveDuration) {
        fMoveClock = 0.0f;
        SetCamera(uiTargetCamera);
        return false;
    }
    const float t = fMoveClock, T = fMoveDuration;
    SQW_PreviewCamera& live = aoCamera[0];
    live.fFov = QuadraticSmorzer(fFovStart, T, fFovDecel, t);
    // A value equal at start and target is never written.
    const float* starts[2] = {&vPosStart.x, &vAnglesStart.x};
    // Each vector is walked as three floats from x, so x, y and z must lie next to each other in
    // GVector3. Angles are eased as plain numbers: 350 to 10 turns back through 180.
    const float* decels[2] = {&vPosDecel.x, &vAnglesDecel.x};
    float* values[2] = {&live.vPos.x, &live.vAngles.x};
    for (int v = 0; v < 2; ++v) {
        for (int i = 0; i < 3; ++i) {
            if (decels[v][i] != 0.0f) values[v][i] = QuadraticSmorzer(starts[v][i], T, decels[v][i], t);
        }
    }
    fMoveClock += kStep;
    ApplyCamera(live);
    bCameraMoving = true;
    return true;
}

// A new file name loads the logo, and LoadBrand then resets the alpha; the same name, ignoring
// case, only starts the fade again. The time on screen restarts in both cases.
void CQW_BackgroundCarModel::StartFadeInBrand() {
    const char* file = poBrandFile ? poBrandFile->GetFileName() : nullptr;
    if (file && strcasecmp(file, szShownBrand) != 0) {
        LoadBrand(file);
        CopyName(szPendingBrand, file);
        CopyName(szShownBrand, szPendingBrand);
    } else if (oBrandFade.bFadeIn) {
        oBrandFade.fAlpha = 0.0f;
    }
    fBrandTime = 0.0f;
}

bool CQW_BackgroundCarModel::EndFadeInBrand(float) {
    if (!oBrandFade.bFadeIn) return true;
    // At a duration of 0.25 each step adds 32.64, and the eighth brings 261.12. The alpha itself
    // is not clamped here; StartFadeOutBrand pulls it back to 255.
    oBrandFade.fAlpha += 255.0f / oBrandFade.fDuration * kStep;
    const int opacity = Up(oBrandFade.fAlpha);
    if (poBrandSprite) poBrandSprite->SetOpacity(static_cast<unsigned char>(opacity));
    return opacity >= 255;
}

void CQW_BackgroundCarModel::StartFadeOutBrand() {
    if (!oBrandFade.bFadeOut) return;
    if (oBrandFade.fAlpha > 255.0f) oBrandFade.fAlpha = 255.0f;
    if (poBrandSprite) poBrandSprite->SetOpacity(static_cast<unsigned char>(Up(oBrandFade.fAlpha)));
}

bool CQW_BackgroundCarModel::EndFadeOutBrand(float) {
    if (oBrandFade.bFadeOut) {
        oBrandFade.fAlpha += -255.0f / oBrandFade.fDuration * kStep;
        const int opacity = Down(oBrandFade.fAlpha);
        if (poBrandSprite) poBrandSprite->SetOpacity(static_cast<unsigned char>(opacity));
        if (opacity > 0) return false;
    }
    // The pending name is taken over only once the fade is done. With none pending the shown name
    // stays, so the same logo is not loaded again.
    if (szPendingBrand[0]) CopyName(szShownBrand, szPendingBrand);
    szPendingBrand[0] = '\0';
    return true;
}

void CQW_BackgroundCarModel::StartFadeInCar() {
    // The last car's objects have to leave the world before the new car is loaded into it.
    if (poWorld) poWorld->ClearDynamicWorld();
    const CQW_RPG_Car* car = Car(iSelectedCar);
    if (!Load3DCarModel(car ? car->Get3dModel() : nullptr, nullptr)) {
        // No menu car: the components made for it go, and the brand alone shows.
        DeleteComponents();
        // Set after DeleteComponents, which resets it to -1, so the selection still counts as
        // shown without a model.
        iShownCar = iSelectedCar;
        return;
    }
    if (poGraphics->GetModel()) oCarMatrix = poGraphics->GetModel()->GetLocalMatrix();
    // The variant was not part of the configuration given to the loader, so it is applied here.
    poGraphics->SetPaintwork(iPaintwork, iPaintworkVariant);
    poGraphics->SetColor(iColour);
    // A request for the paintwork just loaded is already met; a request for another one stays.
    if (iColourRequest == iPaintwork) iColourRequest = kNoRequest;
    poGraphics->UpdateGhostValues(0);
    iShownCar = iSelectedCar;
}

bool CQW_BackgroundCarModel::EndFadeInCar(float) {
    if (!oCarFade.bFadeIn) return true;
    oCarFade.fAlpha += 255.0f / oCarFade.fDuration * kStep;
    const int value = Up(oCarFade.fAlpha);
    if (poGraphics) poGraphics->UpdateGhostValues(static_cast<unsigned int>(value));
    return value >= 255;
}

// Without a fade-out the car goes at once, and EndFadeOutCar then finds nothing left to delete.
void CQW_BackgroundCarModel::StartFadeOutCar() {
    if (oCarFade.bFadeOut) {
        if (oCarFade.fAlpha > 255.0f) oCarFade.fAlpha = 255.0f;
        if (poGraphics) poGraphics->SetGhost(poGraphics->GetModel(), static_cast<unsigned int>(Up(oCarFade.fAlpha)), true);
        return;
    }
    DeleteComponents();
}

bool CQW_BackgroundCarModel::EndFadeOutCar(float) {
    if (oCarFade.bFadeOut) {
        oCarFade.fAlpha += -255.0f / oCarFade.fDuration * kStep;
        const int value = Down(oCarFade.fAlpha);
        if (poGraphics) poGraphics->UpdateGhostValues(static_cast<unsigned int>(value));
        if (value > 0) return false;
    }
    // The components must last until the ghost value reaches 0, as the steps before draw on
    // poGraphics.
    DeleteComponents();
    return true;
}
