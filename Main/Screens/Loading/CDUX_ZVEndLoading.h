// The view of "Menu\end_loading.", shown after a results screen while the race is torn
// down: the common view, with the menu music chosen when it opens. The results screens
// leave in four statics where their "MOV_load" (continue button) and "TXT_loading"
// (white box) objects were (-1 when not recorded); the objects of this movie stay where
// the movie has them. The factory switches this movie's exit animations off.
#pragma once
#include "Main/FrontEnd/CDUX_ZView.h"

class CDUX_ZVEndLoading : public CDUX_ZView {
public:
    static float s_fContinueBtnXPos;
    static float s_fContinueBtnYPos;
    static float s_fWhiteBoxXPos;
    static float s_fWhiteBoxYPos;

    explicit CDUX_ZVEndLoading(CQW_ZFlashFile* file);

    // The movie view's start, then the jukebox on menu music.
    void InitWindow() override;
    // The recorded positions forgotten, then the view deleted.
    void UninitWindow() override;
};
