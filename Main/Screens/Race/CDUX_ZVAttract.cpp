/*
 * Runs a demo race and asks for its end on input, on a timer or when a watched pad is plugged in
 * or out. InitWindow records the starting state that Frame later compares with, and FrameLabel
 * starts the race. The ending paths go through RequestEnd, which only queues a transition, so the
 * view keeps running until the flow acts on it. UninitWindow then silences the game sounds and
 * restores the detail priorities.
 */
#include "Main/Screens/Race/CDUX_ZVAttract.h"

#include <strings.h>

#include "Engine/Input/CInputManager.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

constexpr const char* kMenuMap = "QUIB_MENU_SCRIPT";

CQW_GraphicsManager* GraphicsOf(const CAbsRace* race) {
    const CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    return vm ? vm->GetGraphicsManager() : nullptr;
}

}  // namespace

// A missing movie, player or input manager reads as not connected, both when recorded and later,
// so it does not count as a change by itself.
bool CDUX_ZVAttract::IsConnected(int pad) const {
    CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr;
    const NOX::CInputManager* input = player ? player->GetInputMng().GetInputManager() : nullptr;
    return input && input->IsDeviceConnected(kMenuMap, pad);
}

void CDUX_ZVAttract::InitWindow() {
    CQW_GameMain::InitWindow();
    m_fDemoTimer = 0.0f;
    // Any pad's input reaches the view, so that it can end the demo.
    if (CQW_ZNavigationMng* navigation = m_poFile ? m_poFile->GetNavigationMng() : nullptr) navigation->UseDefaultPads();
    if (CQW_GraphicsManager* graphics = GraphicsOf(s_poRace)) graphics->SetPriorityMaxLod0(kCarsAtFullDetail);
    for (int pad = 0; pad < kWatchedPads; ++pad) m_abConnected[pad] = IsConnected(pad);
}

void CDUX_ZVAttract::UninitWindow() {
    if (CQW_SoundManager* sounds = CQW_SoundManager::s_poSoundManager) {
        sounds->ActivateGameSounds(false);
        sounds->ForceApplyLoop();
    }
    // The race has to outlive the base class's closing, because its graphics manager is still used
    // for the last step.
    CAbsRace* race = s_poRace;
    // Deletes the view: what follows reads only the race.
    CQW_GameMain::UninitWindow();
    if (CQW_GraphicsManager* graphics = GraphicsOf(race)) graphics->SetPriorityDefaultValues();
}

void CDUX_ZVAttract::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    if (strcasecmp(name, "PCBTN_confirm") == 0) {
        m_oConfirm.SetCallbackObj(obj);
        if (CQW_ZNavigationObj* button = dynamic_cast<CQW_ZNavigationObj*>(obj)) button->SetCanHaveFocus(false);
    } else if (strcasecmp(name, "BTN_dummy") == 0) {
        obj->SetVisible(false);
    }
}

void CDUX_ZVAttract::FrameLabel(const char* label) {
    if (label && strcasecmp(label, "FRM_GO") == 0 && s_poRace) s_poRace->StartRace();
}

void CDUX_ZVAttract::RequestEnd() {
    if (CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr)
        transitions->AddTransition("ENDRACE", CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
}

bool CDUX_ZVAttract::CommandFilter(const SInputMessage*) {
    RequestEnd();
    return true;
}

void CDUX_ZVAttract::Frame(float dt) {
    m_fDemoTimer += dt;
    // The recorded states are never renewed: a difference asks again every frame.
    bool changed = false;
    for (int pad = 0; pad < kWatchedPads && !changed; ++pad) changed = IsConnected(pad) != m_abConnected[pad];
    // A frame that takes the timer from 179.99 to 180.01 asks once and starts the count again from
    // 0. A pad difference needs the timer above 0, so frames with a dt of 0 right after opening or
    // a reset do not ask.
    if ((changed && m_fDemoTimer > 0.0f) || m_fDemoTimer > kDemoTime) {
        RequestEnd();
        m_fDemoTimer = 0.0f;
    }
    CQW_GameMain::Frame(dt);
}

bool CDUX_ZVAttract::ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    // The flow's attract race-end guard reads and clears the flag.
    if (CDUX_GameModel* model = GetGameModel()) model->SetRaceEnded(true);
    // Comes after the flag is set, so whatever the transition sets off already finds it raised.
    return CQW_GameMain::ExecuteTransition(t);
}
