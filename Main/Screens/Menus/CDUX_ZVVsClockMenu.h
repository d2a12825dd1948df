// The time-attack menu ("Menu\vs_clock_menu."): a run against the clock, against a
// ghost, or the scoreboard. Only these three buttons flash the confirm button. Going back
// frees the session's best ghost and the loaded one, as the flow's ghost reset does.
#pragma once
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CDUX_ZVVsClockMenu : public CDUX_ZVTextMenu {
public:
    CDUX_ZVVsClockMenu(CQW_ZFlashFile* file, int* focusStore);

    void InitWindow() override;

protected:
    void BeforeFlash(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    bool FlashesConfirm(const char* name) const override;
};
