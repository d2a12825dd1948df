// A player's half of the screen once that player's car has finished a two-player race
// ("Menu\GO_SRaceResult.vxf", placed by the race main view): the after-race camera on
// the player's car, a result text, and, on the second player's half only, a confirm
// button that appears when the race ends and leads the flow on with "ENDRACE".
#pragma once
#include <cstdint>

#include "GenericLib/QWChar.h"
#include "Main/FrontEnd/CDUX_ZOText.h"
#include "Main/Overlay/CRXAfterRaceCamera.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

class CDUX_ZVGOSResults : public CRXAfterRaceCamera {
public:
    // The result kind of the two-player modes.
    static constexpr int kTwoPlayerResult = 3;

    explicit CDUX_ZVGOSResults(CQW_ZFlashFile* file);
    // Dialogs take any pad again.
    ~CDUX_ZVGOSResults() override;

    // The result kind from the menu mode; the layout's set-up; listens to the race; the
    // after-race camera on the first human car (the race's car 0 without one); six cars
    // at full detail.
    void InitWindow() override;
    // "PCBTN_Confirm" records "ENDRACE" for the race main view (unless a view transition
    // is pending already) and goes no further (0); other names: -1.
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    using CQW_Layout::RegisterObj;
    // "IMG_gfx..." as the layout; "TXT_result" the result text; "PCBTN_Confirm" the
    // confirm button, shown and enabled as the confirm flag says.
    void RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    // The second player's view shows and enables the confirm button at the race's end
    // (events 0 and 2 of its race).
    void Execute(IObject* sender, int event, intptr_t data) override;

    // Row of "PRE_SUMMARY" in the movie's dictionary that sums up a two-player challenge
    // for player p; null for challenge kinds without one.
    const QWchar* GetChallengeRaceEndText(int player) const;
    // The row GetChallengeRaceEndText reads: -1 for none.
    static int ChallengeEndRow(int eventType, int player, int position, bool broken, bool otherBroken,
                               bool multiplayer);
    // Whether human player q of the running race broke down: no race time recorded and
    // the car's broken-down mark. False without such a car.
    static bool Broken(int q);

    bool IsConfirmShown() const { return m_bConfirmShown; }
    int GetResultKind() const { return m_iResultKind; }
    const CQW_ZMovieInterface& GetConfirm() const { return m_oConfirm; }
    CDUX_ZOText& GetResult() { return m_oResult; }

private:
    bool m_bConfirmShown;
    int32_t m_iResultKind;
    CQW_ZMovieInterface m_oConfirm;
    CDUX_ZOText m_oResult;
};
