// The end-race overlay of tournament and survivor races, and the two-player end screen
// ("Menu\endrace_multiplayer."): over the after-race camera, the race's title and name,
// the first two places (after a two-player race with computer drivers, the two players'
// places) and up to four buttons: leave, replay, restart and, in a
// tournament, leave the tournament. A press becomes a transition of the overlay's own
// movie ("EXIT" or "EXITRQ", "REPLAY", "RESTARTRQ"), which the flow takes as an event.
// After a two-player race the camera moves to the better placed player's car on the first
// frame.
#pragma once
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/Overlay/CRXAfterRaceCamera.h"
#include "Main/Screens/Race/CQW_EndRaceStandings.h"
#include "Main/Screens/Race/EndRaceSupport.h"

class CQW_RPG_Race;

class CQW_ZVEndRaceMultiplayer : public CRXAfterRaceCamera {
public:
    static constexpr int kRows = 2;
    enum ETitle { eTitle_Mode = 0, eTitle_Race = 1, kTitleTexts = 2 };

    // The movie set up, the selected race read, labels, standings and titles filled.
    CQW_ZVEndRaceMultiplayer(CQW_ZFlashFile* file, int* focusIndex);
    ~CQW_ZVEndRaceMultiplayer() override {}

    void InitWindow() override;
    // The race's sounds silenced, then the after-race camera's close.
    void UninitWindow() override;
    // The base frame with the pending view transition set aside; the first frame in a
    // two-player career points the camera at the car of record "first player's
    // position" (with the two human cars first, the winner's); with computer cars in the
    // race, at the better placed player's car.
    void Frame(float dt) override;
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    using CQW_RaceView::RegisterObj;
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;

    static EndRace::SText Label(int mode, int index);
    static const char* Event(int mode, int index);
    static bool IsEnabled(int mode, int index) { return index < 3 || (index == 3 && mode == EndRace::eTournament); }
    static int TitleRow(int mode);
    // The two rows of a two-player race with computer drivers: the players' finishing
    // positions, the better first, so that each player finds their own place however
    // many cars finished ahead (the rows would show only the first two finishers). False
    // (places untouched or partly written) for any other race, or positions the race
    // does not hold: the rows then show the first places.
    static bool PlayersPlaces(CQW_RPG_Race* race, int runners, int* places);

    const CDUX_ZOTextEntry& GetButtonText(int i) const { return aoButtonText[i]; }
    const CDUX_ZOTextEntry& GetTitleText(int i) const { return aoTitleText[i]; }
    const CQW_EndRaceStandings<kRows>& GetStandings() const { return oStandings; }
    bool IsCameraOnWinner() const { return bCameraOnWinner; }

private:
    int Mode() const;

    CQW_RPG_Race* poRace;
    int nRunners;
    CQW_EndRaceStandings<kRows> oStandings;
    CDUX_ZOTextEntry aoButtonText[EndRace::kButtons];
    CDUX_ZOTextEntry aoTitleText[kTitleTexts];
    bool bCameraOnWinner;
};
