// The survivor run's difficulty ("Menu\survivor_menu."): four buttons, Normal, Medium,
// Hard and Extreme, each a factor on the cars' condition that the press writes into the
// career's selected race (the race event multiplies every car's condition by it). The
// description of the focused button shows in "TXT_desc"; a press shows "PCBTN_confirm"
// pressed, which the flow takes to the survivor's set-up. Every request marks the career
// as multiplayer. Main thread only.
#pragma once
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CQW_ZVMultiPlrSurvivorMenu : public CDUX_ZVTextMenu {
public:
    static constexpr int kDifficulties = 4;
    // Normal, Medium, Hard, Extreme.
    static const float afFactors[kDifficulties];

    CQW_ZVMultiPlrSurvivorMenu(CQW_ZFlashFile* file, int* focusIndex);

    void InitWindow() override;

    // The difficulty a button name stands for (any case); -1 for none.
    static int DifficultyOf(const char* name);

protected:
    void BeforeFlash(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
    // "TXT_desc" and the difficulty buttons come before the common registration.
    bool RegistersCommonFirst() const override { return false; }
};
