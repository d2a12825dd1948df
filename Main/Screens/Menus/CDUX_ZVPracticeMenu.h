// The career's practice menu ("Menu\practice_menu."): against opponents or against the
// clock. It leaves the music as it finds it.
#pragma once
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CDUX_ZVPracticeMenu : public CDUX_ZVTextMenu {
public:
    CDUX_ZVPracticeMenu(CQW_ZFlashFile* file, int* focusStore);
};
