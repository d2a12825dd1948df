// The main page ("Menu\Main_page."): career, quick race, multiplayer, options and driver
// selection. Its descriptions are looked up whenever they are shown. The flow's
// controller check asks it for "CHECK_CONTROLLER", which it refuses and answers with
// "CHECK_OK" on a later frame.
#pragma once
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CDUX_ZVMainPage : public CDUX_ZVTextMenu {
public:
    CDUX_ZVMainPage(CQW_ZFlashFile* file, int* focusStore);

    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;
};
