// The driving-aid page ("Menu\driving_aids."): automatic gears, traction control, ghost
// car, ABS and speed unit, each an off/on switch ("TXT_menu" between the arrows "BTN_SX"
// and "BTN_DX" inside its button) stepped by left and right while its button has the
// focus. The page keeps its values to itself until the flow sends "MAKE_CHANGES"; the
// race reads these options when it is made, so nothing is applied then. A confirmation
// that changes nothing goes back instead.
#pragma once
#include "Main/FrontEnd/CDUX_ZOLabelSwitch.h"
#include "Main/FrontEnd/CDUX_ZVTextMenu.h"

class CDUX_ZVDrivingAids : public CDUX_ZVTextMenu {
public:
    enum ESetting { eTransmission, eTraction, eGhost, eAbs, eUnits, eSettings };

    CDUX_ZVDrivingAids(CQW_ZFlashFile* file, int* focusStore);
    ~CDUX_ZVDrivingAids() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;
    // Left and right step the focused setting.
    bool CommandFilter(const SInputMessage* msg) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override;

    // Step the focused setting's switch up or down (wrapping), its arrow shown pressed:
    // false when no setting has the focus.
    bool IncreaseValue();
    bool DecreaseValue();

    const CDUX_ZOLabelSwitch& GetSwitch(int i) const { return *m_apoSwitches[i]; }

private:
    bool StepFocused(int direction);
    // Whether the switches hold what the options hold.
    bool IsUnchanged() const;

    CDUX_ZOLabelSwitch* m_apoSwitches[eSettings];
};
