/*
 * Fills its texts once, then ties them to the movie's objects as these are registered. The
 * constructor reads the race before anything else is filled, since labels, standings and titles
 * depend on it and on the race mode. RegisterObj sorts objects by name: buttons the mode has no
 * use for are disabled, texts get entries held in this object. A press comes back through
 * TransitionRequest, which maps the button's name to an event and sets it as the transition.
 */
#include "Main/Screens/Race/CQW_ZVEndraceSeason.h"

#include <strings.h>

#include "Main/Career/CQW_RPG_Race.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

namespace {

constexpr EQW_ZTextMode kTextMode = eTEXTMODE_STATIC;

}  // namespace

CQW_ZVEndraceSeason::CQW_ZVEndraceSeason(CQW_ZFlashFile* file, int*)
    : CRXAfterRaceCamera(file), poRace(nullptr), nRunners(0) {
    EndRace::PrepareMovie(file);
    poRace = EndRace::SelectedRace();
    nRunners = poRace ? poRace->GetTotalNumberOfRunners() : 0;
    for (int i = 0; i < EndRace::kButtons; ++i)
        aoButtonText[i].SetText(EndRace::LookUp(m_poFile, Label(Mode(), i)), false);
    // Result 0 is read as the player's only in a single-player race; otherwise -1 goes to Fill as
    // the position.
    int playerPos = -1;
    if (poRace && !poRace->IsMultiplayer()) playerPos = poRace->GetRaceResults(0)->iPosition;
    oStandings.Fill(poRace, nRunners, playerPos);
    FillTitles();
}

int CQW_ZVEndraceSeason::Mode() const { return EndRace::RaceMode(); }

EndRace::SText CQW_ZVEndraceSeason::Label(int mode, int index) {
    switch (index) {
    case 0: return {"LEAVE_RACE", mode == EndRace::eSeason ? 1 : 0};
    case 1: return {"PAUSE", 1};
    case 2:
        // A season race has no restart: the label is empty here and IsEnabled turns the same index
        // off, so the two must change together.
        if (mode != EndRace::eSeason) return {"RESTART_RACE", 0};
        return {nullptr, 0};
    default: return {nullptr, 0};
    }
}

const char* CQW_ZVEndraceSeason::Event(int index) {
    static const char* const kEvents[EndRace::kButtons] = {"EXITRQ", "REPLAY", "RESTARTRQ", nullptr, nullptr};
    // ButtonIndex lets through -1 ("BTN_choice0") to 8 ("BTN_choice9"), so the range is tested
    // before the table is read.
    return index >= 0 && index < EndRace::kButtons ? kEvents[index] : nullptr;
}

int CQW_ZVEndraceSeason::TitleRow(int mode, int championship) {
    switch (mode) {
    case EndRace::eSeason: return championship;
    case EndRace::eInstantAction: return 15;
    case EndRace::ePractice: return 16;
    default: return 0;
    }
}

void CQW_ZVEndraceSeason::FillTitles() {
    const EndRace::SText title{EndRace::kTitleKey, TitleRow(Mode(), poRace ? poRace->GetChampionship() : 0)};
    aoTitleText[eTitle_Mode].SetText(EndRace::LookUp(m_poFile, title), false);
    // A race name the dictionary lacks shows nothing.
    const EndRace::SText race{poRace ? poRace->GetRaceNameKey() : nullptr, poRace ? poRace->GetRaceNameRow() : 0};
    aoTitleText[eTitle_Race].SetText(EndRace::LookUp(m_poFile, race, true), false);
}

void CQW_ZVEndraceSeason::InitWindow() {
    if (CQW_ZPlayer* player = m_poFile ? m_poFile->GetPlayer() : nullptr)
        for (int pad = 0; pad < CQW_ZInputMng::kPads; ++pad) player->GetInputMng().ResetInput(pad);
    CQW_Layout::InitWindow();
    EndRace::StartAfterRaceCamera(this);
}

void CQW_ZVEndraceSeason::UninitWindow() {
    EndRace::SilenceRace();
    // The base deletes the view.
    CRXAfterRaceCamera::UninitWindow();
}

bool CQW_ZVEndraceSeason::CommandFilter(const SInputMessage*) { return true; }

int CQW_ZVEndraceSeason::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    int index = -1;
    // "BTN_choice2" gives index 1 and so "REPLAY"; a null transition, another name or a button
    // without an event returns -1 with nothing set.
    const char* event = t && EndRace::ButtonIndex(t->szName, &index) ? Event(index) : nullptr;
    if (!event) return -1;
    SetTransition(nullptr, nullptr, const_cast<char*>(event));
    return 0;
}

void CQW_ZVEndraceSeason::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    CQW_Layout::RegisterObj(obj, name);
    int index = -1;
    if (EndRace::ButtonIndex(name, &index)) {
        // Event does not know the mode, so a season race's third button is held back from
        // "RESTARTRQ" by being disabled here.
        if (!IsEnabled(Mode(), index)) obj->SetEnabled(false);
        return;
    }
    if (oStandings.Register(obj, name, kTextMode)) return;
    if (strcasecmp(name, "TXT_button") == 0) {
        // The label texts share one name, so the button around a text tells which entry it gets.
        const int label = EndRace::LabelIndex(obj);
        if (label >= 0) EndRace::Show(obj, kTextMode, &aoButtonText[label]);
        return;
    }
    if (strcasecmp(name, "TXT_info1") == 0) EndRace::Show(obj, kTextMode, &aoTitleText[eTitle_Mode]);
    else if (strcasecmp(name, "TXT_info2") == 0) EndRace::Show(obj, kTextMode, &aoTitleText[eTitle_Race]);
}
