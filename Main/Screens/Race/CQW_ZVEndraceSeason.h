// The end-race overlay of season, instant-action and practice races
// ("Menu\endrace_season."): over the after-race camera, the race's title and name, the
// standings of up to eight drivers (the player's row in its own look) and two or three
// buttons: leave, replay and (but after a season race) restart. A press is handed to the
// race main view as the pending view transition ("EXITRQ", "REPLAY", "RESTARTRQ"),
// dropped when another one is pending. Labels and titles are looked up once, when the
// overlay is built, in the movie's dictionary.
#pragma once
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Overlay/CRXAfterRaceCamera.h"
#include "Main/Screens/Race/CQW_EndRaceStandings.h"
#include "Main/Screens/Race/EndRaceSupport.h"

class CQW_RPG_Race;

class CQW_ZVEndraceSeason : public CRXAfterRaceCamera {
public:
    static constexpr int kRows = 8;
    enum ETitle { eTitle_Mode = 0, eTitle_Race = 1, kTitleTexts = 2 };

    // The movie set up, the selected race read, labels, standings and titles filled.
    CQW_ZVEndraceSeason(CQW_ZFlashFile* file, int* focusIndex);
    ~CQW_ZVEndraceSeason() override {}

    // The pads' held state forgotten, then the after-race camera.
    void InitWindow() override;
    // The race's sounds silenced, then the after-race camera's close.
    void UninitWindow() override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    using CRXAfterRaceCamera::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    void FillTitles();

    // The label of button index + 1 (a null key: ""), and the event its press raises
    // (null: none).
    static EndRace::SText Label(int mode, int index);
    static const char* Event(int index);
    static bool IsEnabled(int mode, int index) { return index < (mode == EndRace::eSeason ? 2 : 3); }
    static int TitleRow(int mode, int championship);

    const CDUX_ZOTextEntry& GetButtonText(int i) const { return aoButtonText[i]; }
    const CDUX_ZOTextEntry& GetTitleText(int i) const { return aoTitleText[i]; }
    const CQW_EndRaceStandings<kRows>& GetStandings() const { return oStandings; }

private:
    int Mode() const;

    CQW_RPG_Race* poRace;
    int nRunners;
    CQW_EndRaceStandings<kRows> oStandings;
    CDUX_ZOTextEntry aoButtonText[EndRace::kButtons];
    CDUX_ZOTextEntry aoTitleText[kTitleTexts];
};
