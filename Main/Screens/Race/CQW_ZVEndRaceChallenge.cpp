/*
 * Picks the overlay's texts and button events from the race mode and from whether the challenge
 * was passed. The constructor reads the selected race and fills the texts; RegisterObj then binds
 * them as the movie's objects appear, and TransitionRequest turns a press into an event. Label,
 * Event and IsEnabled each map a button index on their own, so a change to the button order has to
 * be made in all three.
 */
#include "Main/Screens/Race/CQW_ZVEndRaceChallenge.h"

#include <strings.h>

#include "Main/Career/CQW_RPG_Race.h"

namespace {

// The challenge overlay's texts share their static blocks.
constexpr EQW_ZTextMode kTextMode = eTEXTMODE_STATIC_SHARED;

}  // namespace

CQW_ZVEndRaceChallenge::CQW_ZVEndRaceChallenge(CQW_ZFlashFile* file, int*)
    : CRXAfterRaceCamera(file), poRace(nullptr), bButtonTextsMade(false) {
    EndRace::PrepareMovie(file);
    // Has to come before the labels and titles: Passed() treats a null race as failed, so texts
    // filled earlier would always be those of a failed challenge.
    poRace = EndRace::SelectedRace();
    for (int i = 0; i < EndRace::kButtons; ++i) EndRace::SetKeyText(aoButtonText[i], Label(Mode(), Passed(), i));
    FillTitles();
}

int CQW_ZVEndRaceChallenge::Mode() const { return EndRace::RaceMode(); }
bool CQW_ZVEndRaceChallenge::Passed() const { return poRace && poRace->GetChallengeGlobalResult(); }

// A pass removes the restart button and moves the replay up: index 1 is restart after a failure
// but replay after a pass, and index 2 is replay or empty.
EndRace::SText CQW_ZVEndRaceChallenge::Label(int mode, bool passed, int index) {
    switch (index) {
    case 0:
        if (mode == EndRace::eTutorial) return {"LEAVE_RACE_TUTORIAL", 0};
        return {"LEAVE_RACE", mode == EndRace::eChallenge ? 1 : 0};
    case 1: return passed ? EndRace::SText{"PAUSE", 1} : EndRace::SText{"RESTART_RACE", 0};
    case 2: return passed ? EndRace::SText{nullptr, 0} : EndRace::SText{"PAUSE", 1};
    default: return {nullptr, 0};
    }
}

const char* CQW_ZVEndRaceChallenge::Event(bool passed, int index) {
    static const char* const kFailed[EndRace::kButtons] = {"EXITRQ", "RESTARTRQ", "REPLAY", nullptr, nullptr};
    static const char* const kPassed[EndRace::kButtons] = {"EXITRQ", "REPLAY", nullptr, nullptr, nullptr};
    if (index < 0 || index >= EndRace::kButtons) return nullptr;
    return passed ? kPassed[index] : kFailed[index];
}

bool CQW_ZVEndRaceChallenge::IsEnabled(int mode, bool passed, int index, const char* name) {
    // Two buttons after a pass and three after a failure, matching the entries of Event() that are
    // not null.
    if (index >= (passed ? 2 : 3)) return false;
    // Neither a time attack nor the tutorial offers a replay.
    const bool noReplay = mode == EndRace::eTimeAttack || mode == EndRace::eTutorial;
    return !(noReplay && name && strcasecmp(name, "btn_choice3") == 0);
}

int CQW_ZVEndRaceChallenge::TitleRow(int mode, int challengeType) {
    switch (mode) {
    // Challenge titles lie in consecutive rows from 6: type 3 takes row 9. Types up to 10 stay
    // below the time-attack row 17.
    case EndRace::eChallenge: return 6 + challengeType;
    case EndRace::eTutorial: return 22;
    case EndRace::eTimeAttack: return 17;
    default: return 0;
    }
}

void CQW_ZVEndRaceChallenge::FillTitles() {
    const int mode = Mode();
    aoInfoText[eInfo_Title].SetText(EndRace::kTitleKey,
                                    static_cast<u16>(TitleRow(mode, poRace ? poRace->GetChallengeType() : 0)));
    // The tutorial's texts are fixed and need no race record, so it leaves before poRace is looked
    // at.
    if (mode == EndRace::eTutorial) {
        aoInfoText[eInfo_Race].SetText("END_RACE_TUTORIAL", 0);
        aoInfoText[eInfo_Message].SetText("END_RACE_TUTORIAL", 1);
        return;
    }
    if (poRace) aoInfoText[eInfo_Race].SetText(poRace->GetRaceNameKey(), static_cast<u16>(poRace->GetRaceNameRow()));
    else aoInfoText[eInfo_Race].SetText(EndRace::kEmptyKey, 0);
    if (mode == EndRace::eTimeAttack) aoInfoText[eInfo_Message].SetText("OVERPRINT_MESSAGES", 8);
    else aoInfoText[eInfo_Message].SetText("CHALLENGE_RESULT", Passed() ? 0 : 1);
}

void CQW_ZVEndRaceChallenge::InitWindow() {
    CQW_Layout::InitWindow();
    EndRace::StartAfterRaceCamera(this);
}

// Silencing comes first because nothing may touch the view once the base call has returned.
void CQW_ZVEndRaceChallenge::UninitWindow() {
    EndRace::SilenceRace();
    // The base deletes the view.
    CRXAfterRaceCamera::UninitWindow();
}

bool CQW_ZVEndRaceChallenge::CommandFilter(const SInputMessage*) { return true; }

int CQW_ZVEndRaceChallenge::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    int index = -1;
    if (!t || !EndRace::ButtonIndex(t->szName, &index)) return -1;
    const char* event = Event(Passed(), index);
    if (!event) return -1;
    // The cast only satisfies the parameter's type. The event is a string literal, so the pointer
    // stays valid after this call.
    SetTransition(nullptr, nullptr, const_cast<char*>(event));
    return 0;
}

void CQW_ZVEndRaceChallenge::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    if (!obj || !name) return;
    CQW_Layout::RegisterObj(obj, name);
    int index = -1;
    if (EndRace::ButtonIndex(name, &index)) {
        if (!IsEnabled(Mode(), Passed(), index, name)) obj->SetEnabled(false);
        return;
    }
    if (strcasecmp(name, "TXT_button") == 0) {
        const int label = EndRace::LabelIndex(obj);
        if (label < 0) return;
        obj->SetTextMode(kTextMode, nullptr);
        // All the labels are laid out on the first button text to arrive; later ones only pick
        // their entry from the shared blocks.
        if (!bButtonTextsMade) {
            for (const CDUX_ZOTextEntry& text : aoButtonText) obj->CreateText(text);
            bButtonTextsMade = true;
        }
        CDUX_ZOTextEntry::ShowIn(obj, &aoButtonText[label]);
        return;
    }
    // The names stand in the order of EInfo, so one index picks both the name and its text.
    static const char* const kInfoNames[kInfoTexts] = {"TXT_info1", "TXT_info2", "TXT_msg"};
    for (int i = 0; i < kInfoTexts; ++i) {
        if (strcasecmp(name, kInfoNames[i]) != 0) continue;
        obj->SetTextMode(kTextMode, nullptr);
        obj->CreateText(aoInfoText[i]);
        CDUX_ZOTextEntry::ShowIn(obj, &aoInfoText[i]);
        return;
    }
}
