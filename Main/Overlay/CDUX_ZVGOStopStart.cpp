/*
 * Starts the race once the base view is set up, then compares the fade picture's state with the
 * previous frame's and writes the shared notice switch only on a change.
 */
#include "Main/Overlay/CDUX_ZVGOStopStart.h"

#include "GameLib/Race/CAbsRace.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

CDUX_ZVGOStopStart::CDUX_ZVGOStopStart(CQW_ZFlashFile* file) : CQW_GameMain(file), m_bFadeShown(false) {
    m_oFade.SetName("IMG_fade_black");
}

void CDUX_ZVGOStopStart::InitWindow() {
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
    m_bFadeShown = false;
    CQW_GameMain::InitWindow();
    // Comes after the base set-up, which makes this view a listener, so that events from the start
    // can reach it.
    if (s_poRace) s_poRace->StartRace();
}

void CDUX_ZVGOStopStart::UninitWindow() { CQW_GameMain::UninitWindow(); }

void CDUX_ZVGOStopStart::RegisterObj(CQW_ZCallbackObj* obj, const char*) {
    if (obj) m_oFade.SetCallbackObj(obj);
}

bool CDUX_ZVGOStopStart::IsFadeShown() const {
    const CQW_ZPlacedObj* fade = m_oFade.GetCallbackObj();
    return fade && fade->IsVisible() && m_oFade.GetUserCXForm().sAlphaMult > 0;
}

void CDUX_ZVGOStopStart::Frame(float dt) {
    const bool shown = IsFadeShown();
    // A fade that never appears triggers neither branch, and the notices stay off.
    if (m_bFadeShown && !shown) {
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
        m_bFadeShown = false;
    } else if (!m_bFadeShown && shown) {
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
        m_bFadeShown = true;
    }
    MainFrame(dt);
}
