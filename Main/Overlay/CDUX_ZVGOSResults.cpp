/*
 * Runs one player's result half, from the race events to the request to leave. InitWindow derives
 * the result kind from the menu mode and aims the camera, Execute reveals the confirm button when
 * the race is over, and TransitionRequest turns its press into "ENDRACE". The confirm flag links
 * Execute and RegisterObj, so the race event and the button object may come in either order. Apart
 * from that flow, the challenge functions pick a summary row from the selected race's results.
 */
#include "Main/Overlay/CDUX_ZVGOSResults.h"

#include <strings.h>

#include "CameraLib/CCameraMng.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsManager.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"

namespace {

// The menu modes of two-player racing: single race, tournament, survivor.
constexpr int kTwoPlayerModes[] = {0x900, 0x807, 0x806};
// The three two-player modes carry this bit: 0x900 is 0x800 + 0x100, 0x807 is 0x800 + 7. Mode 0,
// which MenuMode gives without a model, does not.
constexpr int kMultiplayerBit = 0x800;
constexpr const char* kGfxPrefix = "IMG_gfx";

int MenuMode() {
    const CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    return model ? static_cast<int>(model->GetMenuMode()) : 0;
}

CQW_RPG_Race* SelectedRace() {
    CDUX_GameModel* model = CQW_RaceView::GetGameModel();
    return model ? model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace() : nullptr;
}

}  // namespace

CDUX_ZVGOSResults::CDUX_ZVGOSResults(CQW_ZFlashFile* file)
    : CRXAfterRaceCamera(file), m_bConfirmShown(false), m_iResultKind(0) {
    m_oResult.SetTextMode(CDUX_ZOText::kKeepTextMode, nullptr);
    m_oResult.SetTakeMovieText(false);
}

CDUX_ZVGOSResults::~CDUX_ZVGOSResults() {
    // The pad setting is static, so this resets it for every dialog, not just for one opened from
    // this half.
    CDUX_ZVDialog::s_iEnabledPad = -1;
}

void CDUX_ZVGOSResults::InitWindow() {
    // Cleared ahead of the base set-up, so that a confirm object registered from here on starts
    // hidden and disabled.
    m_bConfirmShown = false;
    const int mode = MenuMode();
    m_iResultKind = 0;
    for (int twoPlayer : kTwoPlayerModes)
        if (mode == twoPlayer) m_iResultKind = kTwoPlayerResult;
    CQW_Layout::InitWindow();
    CAbsRace* race = s_poRace;
    if (race) race->AddListener(this);
    if (m_poCameraMng) {
        m_poCameraMng->SetAfterRaceCamera();
        if (IQW_CameraComponent* target = FollowedCar(0)) m_poCameraMng->SetTarget(target, true);
    }
    CQW_BaseVehicleManager* vm = race ? race->GetBaseVehicleMng() : nullptr;
    if (CQW_GraphicsManager* graphics = vm ? vm->GetGraphicsManager() : nullptr) graphics->SetPriorityMaxLod0(6);
}

void CDUX_ZVGOSResults::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    // The 7 is the length of "IMG_gfx" and must change with it. Case is ignored, so "img_gfxArrow"
    // matches too.
    if (strncasecmp(name, kGfxPrefix, 7) == 0) {
        CQW_Layout::RegisterObj(obj, name);
        return;
    }
    if (strcasecmp(name, "TXT_result") == 0) {
        // Both players see the same empty line, whatever the mode.
        m_oResult.GetText().SetText("EMPTY_STRING2", 0);
        CDUX_ZOTextEntry::ShowIn(obj, &m_oResult.GetText());
        return;
    }
    if (strcasecmp(name, "PCBTN_Confirm") == 0) {
        m_oConfirm.SetCallbackObj(obj);
        obj->SetVisible(m_bConfirmShown);
        obj->SetEnabled(m_bConfirmShown);
    }
}

void CDUX_ZVGOSResults::Execute(IObject* sender, int event, intptr_t) {
    if (m_iPlayer != 1 || !s_poRace || sender != s_poRace) return;
    if (event != CAbsRace::eEvent_RaceEnd && event != CAbsRace::eEvent_Results) return;
    m_bConfirmShown = true;
    if (CQW_ZPlacedObj* confirm = m_oConfirm.GetCallbackObj()) {
        confirm->SetVisible(true);
        confirm->SetEnabled(true);
    }
}

int CDUX_ZVGOSResults::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (t && strcasecmp(t->szName, "PCBTN_Confirm") == 0) {
        SetTransition(nullptr, nullptr, const_cast<char*>("ENDRACE"));
        return CQW_ZTransitionMng::eDECISION_REFUSED;
    }
    return CQW_ZTransitionMng::eDECISION_ASK;
}

bool CDUX_ZVGOSResults::Broken(int q) {
    CAbsRace* race = s_poRace;
    const CQW_RPG_Race* selected = SelectedRace();
    if (!race || !selected) return false;
    const RPG::sRPGSystem_RaceResults* result = const_cast<CQW_RPG_Race*>(selected)->GetRaceResults(q);
    // A recorded time rules out a breakdown even if the car carries the mark, so a car marked only
    // after finishing does not count.
    if (!result || result->fTotalTime != 0.0f) return false;
    const CQW_BaseVehicle* car = race->GetHumanVehicle(q);
    const CQW_PhysicsComponent* body = car ? car->GetPhysicsComponent() : nullptr;
    return body && body->CheckFlags(CQW_PlayComponent::kVehBrokenDown);
}

// In each kind handled here the player's own breakdown is tested first, so it outweighs even
// position 0.
int CDUX_ZVGOSResults::ChallengeEndRow(int eventType, int player, int position, bool broken, bool otherBroken,
                                       bool multiplayer) {
    switch (eventType) {
    case 0:  // "Clean Drive"
        if (broken) return 9;
        if (position == 0) return 7;
        // Position 1 in multiplayer with only the other car broken down gives 7, the same row as
        // position 0; outside multiplayer it gives 8.
        if (multiplayer && otherBroken) return 7;
        return 8;
    case 3:  // "HTH Chase"
        if (broken) return 0;
        if (position == 0) return player == 0 ? 14 : 16;
        if (position == 1 && player == 0) return 15;
        return 17;
    // Mirrors the chase: rows 14 and 16 change places, and so do 15 and 17. Player 0 in position 1
    // gets 15 there and 17 here.
    case 4:  // "HTH Escape"
        if (broken) return 0;
        if (position == 0) return player == 0 ? 16 : 14;
        if (position == 1 && player == 0) return 17;
        return 15;
    default:
        return -1;
    }
}

const QWchar* CDUX_ZVGOSResults::GetChallengeRaceEndText(int player) const {
    CQW_RPG_Race* selected = SelectedRace();
    const RPG::sRPGSystem_RaceResults* result = selected ? selected->GetRaceResults(player) : nullptr;
    if (!result) return nullptr;
    const bool multiplayer = (MenuMode() & kMultiplayerBit) != 0;
    // The other player is worked out as 1 - player, so player must be 0 or 1.
    const int row = ChallengeEndRow(selected->GetChallengeEventType(), player, result->iPosition, Broken(player),
                                    Broken(1 - player), multiplayer);
    const CQW_ZTextDictionary* texts = m_poFile ? m_poFile->GetTextDictionary() : nullptr;
    // Row 0 is a real row, given for a breakdown in kinds 3 and 4, so only a negative value means
    // no text.
    if (row < 0 || !texts) return nullptr;
    return texts->GetString(static_cast<s32>(QBID("PRE_SUMMARY")), static_cast<unsigned int>(row));
}
