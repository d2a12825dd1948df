/*
 * Runs a challenge race's head-up view, from choosing widgets to placing and updating them.
 * InitWindow turns the selected race's challenge flags into widgets in use and a mask of message
 * kinds. RegisterObj then offers each movie object to the widgets in a fixed order until one takes
 * it, and moves challenge bars to the second placeholder. Frame updates the group's visibility
 * state first, since the show and hide calls act only on a change, and then corrects the widgets
 * that depend on the challenge.
 */
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"

#include <cstdio>

#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "Main/Overlay/Hud/CQW_HudFlagAim.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageProperties.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

using C = CQW_RPG_ChallengePars;
namespace K = OverprintMessages;

void ShowAndEnable(CQW_ZCallbackInterface& widget, bool show) { CQW_HudGroupSwitch::Show(widget, show); }

}  // namespace

CQW_ZVGOChallenge::CQW_ZVGOChallenge(CQW_ZFlashFile* file)
    : CQW_RaceOverprint(file), m_oMap(file), m_oWheel(CQW_Layout::s_iPlayer) {
    if (CQW_ZDisplayList* list = file ? file->GetDisplayList() : nullptr) list->SetStaticTexts(true);
    // The flag's name keeps clear of the layout's panels (the times', the positions'...).
    m_oFlag.KeepClearOfPanels(m_aoImages, kImages);
}

CQW_ZVGOChallenge::~CQW_ZVGOChallenge() = default;

// Looked up on every call and null when any link is absent, so callers must test the result.
CQW_RPG_Race* CQW_ZVGOChallenge::SelectedRace() {
    CDUX_GameModel* model = GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    return dynasty ? dynasty->GetSelectedRace() : nullptr;
}

void CQW_ZVGOChallenge::InitWindow() {
    const CQW_RPG_Race* race = SelectedRace();
    // Default parameters stand in when no race is selected, so the flag tests below need no null
    // check.
    const C none;
    const C& pars = race ? *race->GetChallengePars() : none;
    CQW_RaceOverprint::InitWindow();
    // Index 0 becomes "MOV_LAYOUT_1". A box refuses every object until it has a name, so this must
    // come before the placeholders are offered.
    for (int i = 0; i < kBoxes; ++i) {
        char name[CQW_ZCallbackInterface::kNameSize];
        std::snprintf(name, sizeof name, "MOV_LAYOUT_%d", i + 1);
        m_aoBoxes[i].SetName(name);
    }
    CQW_BaseVehicle* car = m_poVehicle;
    m_oLapTime.SetInfo(car, this);
    m_oBestLap.SetInfo(car, this);
    m_oTimeLimit.SetInfo(car, this);
    m_oLapCount.SetInfo(car, this);
    m_oPosition.SetInfo(car, this);
    m_oWrongWay.SetInfo(car, this);
    m_oGauge.Load(car);
    m_oRPG.SetInfo(car, this);
    m_oFlag.SetActive(race && race->GetNOfTotalOpponents() > 0);
    m_oMap.SetInfo(car, this);
    m_oSplineDist.SetInfo(car, this);
    m_oDrafting.SetInfo(car, this);
    m_oCheckSpeed.SetInfo(car, this, pars.fSpeedCap);
    m_oBraking.SetInfo(car, this);
    m_oSplit.SetInfo(car, this);
    m_oQueue.SetInfo(car, GetRace());
    // A lone runner has no position to show; ShowGroup later asks IsInUse to choose how the widget
    // is shown.
    m_oPosition.InitForUse(race && race->GetTotalNumberOfRunners() > 1);

    // All the challenge widgets, the race clock included, start as not in use, so the tests below
    // only have to switch on what this challenge needs.
    for (CQW_ZOGO_GenericChallengeObject* w :
         {static_cast<CQW_ZOGO_GenericChallengeObject*>(&m_oSplineDist), static_cast<CQW_ZOGO_GenericChallengeObject*>(&m_oCheckSpeed),
          static_cast<CQW_ZOGO_GenericChallengeObject*>(&m_oDrafting), static_cast<CQW_ZOGO_GenericChallengeObject*>(&m_oBraking),
          static_cast<CQW_ZOGO_GenericChallengeObject*>(&m_oKnock), static_cast<CQW_ZOGO_GenericChallengeObject*>(&m_oIntimidation),
          static_cast<CQW_ZOGO_GenericChallengeObject*>(&m_oTimeLimit)})
        w->InitForUse(false);
    // Collects one bit per message kind for the queue; a challenge that adds none leaves the mask
    // at 0.
    unsigned int kinds = 0;
    const bool* on = pars.abOn;
    if (on[C::eTimeLimit]) m_oTimeLimit.InitForUse(true);
    m_oRPG.SetMode(on[C::eNoTiger] ? kModeNoTiger : kModeNormal);
    if (on[C::eKOAll]) {
        m_oKnock.InitForUse(true);
        kinds |= 1u << K::eKnockout;
    }
    if (on[C::eIntimidateAll]) {
        m_oIntimidation.InitForUse(true);
        kinds |= 1u << K::eIntimidation;
    }
    // Spline distance takes precedence: when both flags are set, the overtake messages are not
    // asked for.
    if (on[C::eSplineDistance]) m_oSplineDist.InitForUse(true);
    else if (on[C::eNOfCunningOvertakes]) kinds |= 1u << K::eOvertake | 1u << K::eCunningOvertake;
    // At most one of these three bars is switched on, with drafting tested first and braking last.
    // The time limit, knock-out and intimidation tests above are independent of this chain.
    if (on[C::eDraftingSecs]) {
        m_oDrafting.InitForUse(true);
        m_oDrafting.SetDraftingTarget(pars.fDraftingSecs);
        kinds |= 1u << K::eDrafting;
    } else if (on[C::eCheckPointSpeeds]) {
        m_oCheckSpeed.InitForUse(true);
    } else if (on[C::eBrakingSecs]) {
        m_oBraking.InitForUse(true);
        m_oBraking.SetBrakingTarget(pars.fBrakingSecs);
    }
    m_oQueue.SetMsgBitMask(static_cast<int>(kinds));
    m_oQueue.SetXPMessageVisible(false);
    m_oQueue.SetXPBonusMessageVisible(false);
    m_oQueue.SetTeamMessageVisible(false);
}

// The flag drops its pointer to the gauge's gear text, which Frame gave it, before the gauge that
// owns the text is unloaded.
void CQW_ZVGOChallenge::UninitWindow() {
    // Without a gauge (its movie failed to load) there is nothing to unload.
    m_oFlag.KeepClearOf(nullptr);
    m_oGauge.Unload();
    CQW_RaceOverprint::UninitWindow();
}

void CQW_ZVGOChallenge::PlaceAtLayout(CQW_ZCallbackInterface& widget) {
    // A widget whose object has not been bound yet is skipped; RegisterObj places it when it
    // binds.
    if (CQW_ZPlacedObj* obj = widget.GetCallbackObj()) obj->SetTransform(m_oLayoutTransform);
}

void CQW_ZVGOChallenge::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    if (m_aoBoxes[0].RegisterObj(obj, name)) return;
    // Placeholder and bars may arrive in either order. Bars already bound are moved here, and
    // those that bind later are moved in the taker branch below, using the transform saved now.
    if (m_aoBoxes[1].RegisterObj(obj, name)) {
        m_oLayoutTransform = obj->GetTransform();
        for (CQW_ZCallbackInterface* w :
             {static_cast<CQW_ZCallbackInterface*>(&m_oDrafting), static_cast<CQW_ZCallbackInterface*>(&m_oSplineDist),
              static_cast<CQW_ZCallbackInterface*>(&m_oBraking), static_cast<CQW_ZCallbackInterface*>(&m_oIntimidation),
              static_cast<CQW_ZCallbackInterface*>(&m_oKnock), static_cast<CQW_ZCallbackInterface*>(&m_oCheckSpeed)})
            PlaceAtLayout(*w);
        return;
    }
    CQW_ZCallbackInterface* taker = nullptr;
    // The first widget to accept the object ends the search, so the order matters if two could
    // take the same one.
    if (m_oCheckSpeed.RegisterObj(obj, name)) taker = &m_oCheckSpeed;
    else if (m_oSplit.RegisterObj(obj, name)) taker = &m_oSplit;
    else if (m_oDrafting.RegisterObj(obj, name)) taker = &m_oDrafting;
    else if (m_oSplineDist.RegisterObj(obj, name)) taker = &m_oSplineDist;
    else if (m_oBraking.RegisterObj(obj, name)) taker = &m_oBraking;
    else if (m_oIntimidation.RegisterObj(obj, name)) taker = &m_oIntimidation;
    else if (m_oKnock.RegisterObj(obj, name)) taker = &m_oKnock;
    if (taker) {
        // The taker may just have bound an inner piece, such as a bar's picture. It is still the
        // widget's own object that moves, so repeating the call sets the same transform again.
        if (m_aoBoxes[1].GetCallbackObj()) PlaceAtLayout(*taker);
        return;
    }
    if (m_oLapTime.RegisterObj(obj, name) || m_oBestLap.RegisterObj(obj, name) || m_oTimeLimit.RegisterObj(obj, name) ||
        m_oLapCount.RegisterObj(obj, name) || m_oPosition.RegisterObj(obj, name) || m_oWrongWay.RegisterObj(obj, name) ||
        m_oRPG.RegisterObj(obj, name) || m_oFlag.RegisterObj(obj, name) || m_oMap.SetCallbackObj(obj) ||
        m_oQueue.RegisterObj(obj, name) || m_oWheel.SetCallbackObj(obj))
        return;
    // The base class sees only objects that no widget here has taken.
    CQW_RaceOverprint::RegisterObj(obj, name);
}

void CQW_ZVGOChallenge::ShowGroup(bool b) {
    // Frame calls this every time, so without the test each widget would be switched again on
    // every frame.
    if (!m_oGroup.Changed()) return;
    if (b) {
        ShowAndEnable(m_oMap, b);
        // As the race views show it: a gap clip only while its timer runs.
        if (m_oPosition.IsInUse()) m_oPosition.ShowWithRunningGaps();
        else ShowAndEnable(m_oPosition, b);
        ShowAndEnable(m_oSplit, b);
    } else {
        ShowAndEnable(m_oSplit, b);
        ShowAndEnable(m_oMap, b);
        ShowAndEnable(m_oPosition, b);
    }
    ShowAndEnable(m_oLapTime, b);
    ShowAndEnable(m_oBestLap, b);
    ShowAndEnable(m_oLapCount, b);
    // Only enabled or disabled, not made visible here, unlike the widgets around it.
    m_oWrongWay.SetEnabled(b);
    m_oGauge.SetVisible(b);
    ShowAndEnable(m_oFlag, b);
    m_oQueue.SetDisplay(b);
    m_oWheel.SetVisible(b);
    m_oWheel.SetEnabled(b);
}

void CQW_ZVGOChallenge::HideAll() { ShowGroup(false); }

void CQW_ZVGOChallenge::ShowAll() { ShowGroup(true); }

void CQW_ZVGOChallenge::Frame(float dt) {
    const CQW_RPG_Race* race = SelectedRace();
    // Next must run before ShowGroup, which asks the same switch whether the visible flag has just
    // changed.
    if (m_oGroup.Next(GetRace())) ShowAll();
    else HideAll();
    // Comes after the group switch because showing the group brings the lap counter back; hiding
    // it earlier would be undone. With no race selected, the clock is the one hidden.
    if (race && race->GetChallengePars()->abOn[C::eTimeLimit]) ShowAndEnable(m_oLapCount, false);
    else ShowAndEnable(m_oTimeLimit, false);
    m_oQueue.Frame(dt);
    CQW_ZVGOGauge* gauge = m_oGauge.Get();
    // Fetched again each frame, and null without a gauge, so the flag does not keep an outdated
    // text.
    m_oFlag.KeepClearOf(gauge ? &gauge->GetGear().GetText() : nullptr);
    CQW_RaceOverprint::Frame(dt);
    // Without the race views' switch delay: the flag follows the car ahead every frame.
    CQW_HudFlagAim::Follow(m_oFlag, m_poVehicle);
}
