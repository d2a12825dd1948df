// The end-race overlay of challenge, time-attack and tutorial races ("Menu\endrace_ch."):
// over the after-race camera, the race's title and name, a message (the challenge passed
// or failed, the tutorial's end, a time-attack line) and up to three buttons: leave,
// restart (only after a failed challenge) and replay. A press is handed to the race main
// view as the pending view transition ("EXITRQ", "RESTARTRQ", "REPLAY"), dropped when
// another one is pending.
#pragma once
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Overlay/CRXAfterRaceCamera.h"
#include "Main/Screens/Race/EndRaceSupport.h"

class CQW_RPG_Race;

class CQW_ZVEndRaceChallenge : public CRXAfterRaceCamera {
public:
    enum EInfo { eInfo_Title = 0, eInfo_Race = 1, eInfo_Message = 2, kInfoTexts = 3 };

    // The movie set up, the selected race read, labels and titles filled.
    CQW_ZVEndRaceChallenge(CQW_ZFlashFile* file, int* focusIndex);
    ~CQW_ZVEndRaceChallenge() override {}

    void InitWindow() override;
    // The race's sounds silenced, then the after-race camera's close.
    void UninitWindow() override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    using CQW_RaceView::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    void FillTitles();

    // The label of button index + 1 and the event its press raises (null: none).
    static EndRace::SText Label(int mode, bool passed, int index);
    static const char* Event(bool passed, int index);
    // Whether the button of that index is enabled (the name decides the time-attack
    // and tutorial exception).
    static bool IsEnabled(int mode, bool passed, int index, const char* name);
    static int TitleRow(int mode, int challengeType);

    const CDUX_ZOTextEntry& GetButtonText(int i) const { return aoButtonText[i]; }
    const CDUX_ZOTextEntry& GetInfoText(int i) const { return aoInfoText[i]; }

private:
    int Mode() const;
    bool Passed() const;

    CQW_RPG_Race* poRace;
    CDUX_ZOTextEntry aoButtonText[EndRace::kButtons];
    bool bButtonTextsMade;
    CDUX_ZOTextEntry aoInfoText[kInfoTexts];
};
