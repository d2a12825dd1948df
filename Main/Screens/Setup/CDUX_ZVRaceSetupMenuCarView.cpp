// The set-up screens' car view: holding select fades the menu away while the preview's
// camera moves in and the pad turns the car; letting go brings both back.
#include <strings.h>

#include "Main/App/IQW_App.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_BackgroundLoadedTxt.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/Screens/Setup/CDUX_ZVRaceSetupMenu.h"
#include "Main/Screens/Setup/SetupOpacity.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

const int kSelectCommand = 26;  // "QW_BUTTON_SELECT"

}  // namespace

bool CDUX_ZVRaceSetupMenu::RegisterFadeObject(CQW_ZCallbackObj* obj, const char* name) {
    if (m_nFadeObj >= kFadeObjects) return false;
    CQW_ZMovieInterface& face = m_aoFadeObj[m_nFadeObj];
    if (!face.SetCallbackObj(obj)) return false;
    int alpha = 255;
    if (strcasecmp(name, "TXT_title") != 0 && obj->HasCXForm()) {
        const CQW_ZCXForm& own = obj->GetCXForm();
        const int placed = own.sAlphaAdd + ((own.sAlphaMult * 255) >> 8);
        alpha = placed < 255 ? placed : 255;
    }
    m_aiFadeObjAlpha[m_nFadeObj++] = alpha;
    return true;
}

void CDUX_ZVRaceSetupMenu::SetOpacity(CQW_ZPlacedObj* obj, int alpha) {
    alpha = alpha < 0 ? 0 : (alpha > 255 ? 255 : alpha);
    CQW_ZCallbackInterface* cb = obj ? obj->GetCallbackInterface() : nullptr;
    SetupOpacity::SUserCXForm* entry = SetupOpacity::FindOrAddUserCXForm(cb);
    if (!entry) return;
    // The player's multipliers count 256 as one: full opacity is its identity.
    const s16 mult = static_cast<s16>(alpha == 255 ? 256 : alpha);
    if (entry->oCXForm.sAlphaMult == mult) return;
    entry->oCXForm.sAlphaMult = mult;
    obj->SetUserCXForm(&entry->oCXForm);
}

float CDUX_ZVRaceSetupMenu::SelectState() const {
    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    return player ? player->GetInputMng().GetKeyState(0, kSelectCommand) : 0.0f;
}

bool CDUX_ZVRaceSetupMenu::IsJoyActive(float& ramp, float ceiling, float step, bool current) {
    const float v = SelectState();
    if (ramp >= 0.0f && ramp <= ceiling) ramp += v > 0.3f ? step : -step;
    if (ramp <= 0.0f) {
        ramp = 0.0f;
        return false;
    }
    if (ramp >= ceiling) {
        ramp = ceiling;
        return true;
    }
    return current;
}

void CDUX_ZVRaceSetupMenu::ApplyMenuAlpha(int a, bool fadingOut) {
    SetOpacity(m_oDescText.GetCallbackObj(), a);
    SetOpacity(m_oTrackInfoBox.GetCallbackObj(), a);
    SetOpacity(m_oCarInfoBox.GetCallbackObj(), a);
    for (int i = 0; i < m_nButtons; ++i) {
        // A member may keep the open list's button where the fade-out left it.
        if (!fadingOut && m_oLayout.bKeepOpenButtonFaded && m_poOpenSubMenu && i == m_iCurButton) continue;
        CQW_ZCallbackInterface* cb = m_apoSubMenuButton[i] ? m_apoSubMenuButton[i]->GetCBInterface() : nullptr;
        SetOpacity(cb ? cb->GetCallbackObj() : nullptr, a);
    }
    if (m_poOpenSubMenu) SetOpacity(m_poOpenSubMenu->GetCallbackObj(), a);
    // A decoration never becomes more opaque than the movie placed it. The user colour
    // transform multiplies the decoration's own, so a decoration placed at alpha p is
    // given a x 255 / p: drawn at a, and back at exactly p (the identity) when the fade-in
    // reaches p. (Given a itself it would be drawn at a x p / 255, and come back from a
    // car view at p squared, dimmer than placed.)
    for (int i = 0; i < m_nFadeObj; ++i) {
        const int own = m_aiFadeObjAlpha[i];
        if (fadingOut ? own >= a : a <= own)
            SetOpacity(m_aoFadeObj[i].GetCallbackObj(), own > 0 ? a * 255 / own : 0);
    }
    SetOpacity(GetInfoBoxObject(), a);
    CQW_BackgroundMng* backgrounds = IQW_App::s_poApp ? IQW_App::s_poApp->GetBackgroundMng() : nullptr;
    if (backgrounds) backgrounds->GetLoadedTextureMngOver3D().SetOpacity(static_cast<unsigned char>(a));
    SetOpacity(m_poConfirmButton ? m_poConfirmButton->GetCallbackObj() : nullptr, a);
}

bool CDUX_ZVRaceSetupMenu::FadeOutAll() {
    m_fFadeTime += kFadeStep;
    m_fFadeAccel = CQW_BackgroundCarModel::QuadraticSmorzerDeceleration(255.0f, 0.0f, 2.0f);
    m_fMenuAlpha = CQW_BackgroundCarModel::QuadraticSmorzer(255.0f, 2.0f, m_fFadeAccel, m_fFadeTime);
    const int truncated = static_cast<int>(m_fMenuAlpha);
    const int a = truncated > 0 ? truncated : 0;
    ApplyMenuAlpha(a, true);
    if (a > 0) return false;
    m_fMenuAlpha = 0.0f;
    m_fFadeAccel = 0.0f;
    m_fFadeTime = 2.0f;
    return true;
}

bool CDUX_ZVRaceSetupMenu::FadeInAll() {
    m_fFadeTime -= kFadeStep;
    m_fFadeAccel = CQW_BackgroundCarModel::QuadraticSmorzerDeceleration(255.0f, 0.0f, 2.0f);
    m_fMenuAlpha = CQW_BackgroundCarModel::QuadraticSmorzer(255.0f, 2.0f, m_fFadeAccel, m_fFadeTime);
    const int truncated = static_cast<int>(m_fMenuAlpha);
    const int a = truncated < 255 ? truncated : 255;
    ApplyMenuAlpha(a, false);
    if (a < 255) return false;
    m_fMenuAlpha = 255.0f;
    m_fFadeAccel = 0.0f;
    m_fFadeTime = 0.0f;
    return true;
}

void CDUX_ZVRaceSetupMenu::CarViewEntry(float dt) {
    if (!IsJoyActive(m_fEnterRamp, m_fEnterCeiling, dt, false)) return;
    if (m_eCarViewState == 1 || !m_poCarModel || m_poCarModel->eFadeState != PREVIEW_CAR_SHOWN) return;
    m_poCarModel->MoveToCamera(2, 2.0f);
    m_poCarModel->Enable3DCarRotation(1, -60.0f);
    m_eCarViewState = 1;
    m_bCarView = true;
    if (m_poNavigation) m_poNavigation->SetLocked(true);
    m_fLeaveRamp = m_fLeaveCeiling;
}

void CDUX_ZVRaceSetupMenu::CarViewStep(float dt) {
    if (!IsJoyActive(m_fLeaveRamp, m_fLeaveCeiling, dt, true) && m_eCarViewState != 0) {
        if (m_poCarModel) m_poCarModel->MoveToCamera(1, 2.0f);
        m_eCarViewState = 0;
    }
    if (IsJoyActive(m_fEnterRamp, m_fEnterCeiling, dt, true) && m_eCarViewState == 0) {
        if (m_poCarModel) {
            m_poCarModel->MoveToCamera(2, 2.0f);
            m_poCarModel->Enable3DCarRotation(1, -60.0f);
        }
        m_eCarViewState = 1;
    }
    if (m_eCarViewState == 1) {
        if (FadeOutAll()) m_eCarViewState = 2;
    } else if (m_eCarViewState == 0 && FadeInAll()) {
        m_eCarViewState = 3;
        m_bCarView = false;
        if (m_poNavigation) m_poNavigation->SetLocked(false);
        if (m_poCarModel) m_poCarModel->Enable3DCarRotation(2, -20.0f);
    }
}
