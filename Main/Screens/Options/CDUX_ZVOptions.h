// The options menu ("Menu\options.", "Menu\options_US.", "Menu\options_PC."): credits,
// audio, language, wheel, driving aids, controller and video. The video page does not
// exist on this console: its button stays hidden. The wheel's button always shows its
// "BTN_wheel_dis" look, which still takes the focus and reaches the flow, without the
// confirm flash the other buttons give.
#pragma once
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CDUX_ZVOptions : public CDUX_ZVTextMenu {
public:
    enum EButton { eCredits, eAudio, eLanguage, eWheel, eDrivingAids, eController, eVideo, eButtons };

    CDUX_ZVOptions(CQW_ZFlashFile* file, int* focusStore);

    // Keeps the wheel in its "_dis" look, whose focus then shows the wheel's description.
    void Frame(float dt) override;

protected:
    bool FlashesConfirm(const char* name) const override;
    // Only a button's object of its current look selects its description.
    void TakeMenuObj(int i, CQW_ZCallbackObj* obj, const char* name) override;
};
