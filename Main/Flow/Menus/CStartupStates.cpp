#include "Main/Flow/Menus/CStartupStates.h"

#include "Engine/Render/CRenderDevice.h"
#include "Main/App/CReboot.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

CDUX_GameModel* Model(CFSMState* state) {
    CGDController* controller = CGDController::Of(state);
    return controller ? controller->GetGameModel() : nullptr;
}

}  // namespace

void CGDController::CStartGame::OnEnter() {
    // The service leaves both outputs alone when it knows nothing of the boot.
    int from = CReboot::eBF_None;
    alignas(8) u8 launch[CReboot::kLaunchDataSize];
    if (CReboot::s_poReboot) {
        CReboot::EBootFrom kind = CReboot::eBF_None;
        CReboot::s_poReboot->GetBootInfo(&kind, reinterpret_cast<_LAUNCH_DATA*>(launch));
        from = kind;
    }
    if (from == kSkipIntroBoot) {
        Post(this, "SKIPINTRO");
        return;
    }
    Post(this, "PROCEED");
    // The strap reminder, the legal notice and the splashes play without pad notices.
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
}

void CGDController::CInitRPG_1::OnEnter() {
    if (CDUX_GameModel* model = Model(this)) model->GetRPGSystem()->InitRPG_Step1();
    Post(this, "PROCEED");
}

void CGDController::CInitRPG_2::OnEnter() {
    if (CDUX_GameModel* model = Model(this)) {
        CQW_ZPlayer* player = Player();
        // The career bounds what it is asked for: no opponent is generated for a count
        // above its table or below zero, and names longer than their slots are cut.
        model->GetRPGSystem()->InitRPG_Step2(player ? &player->GetTextMng() : nullptr);
        if (!model->GetAttractTrackFlags() || !model->GetAttractCarFlags()) model->AllocAttractFlags();
    }
    Post(this, "PROCEED");
}

void CGDController::CEndSplash::OnEnter() { Post(this, "PROCEED"); }

void CGDController::CEndIntro::OnEnter() {
    if (CDUX_GameModel* model = Model(this)) model->SetStartupState(1);
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 1;
    Post(this, "PROCEED");
}

void CGDController::CEndStartup::OnEnter() {
    if (CDUX_GameModel* model = Model(this)) model->SetStartupState(2);
    Post(this, "PROCEED");
}

void CGDController::CEndLoading::OnEnter() {
    CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    Post(this, "PROCEED");
}

void CGDController::CEndLoading::OnExit() {
    if (NOX::CRenderDevice* device = NOX::g_pFirstHardwareRenderDevice) device->SetClearFlags(0xFFFFFFFFu);
}
