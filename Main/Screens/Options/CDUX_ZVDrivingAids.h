// The driving-aid page ("Menu\driving_aids."): automatic gears, traction control, ghost
// car, ABS and speed unit, each an off/on switch ("TXT_menu" between the arrows "BTN_SX"
// and "BTN_DX" inside its button) stepped by left and right while its button has the
// focus. The page keeps its values to itself until the flow sends "MAKE_CHANGES"; the
// race reads these options when it is made, so nothing is applied then. A confirmation
// that changes nothing goes back instead.
#pragma once
#include "Main/FrontEnd/CDUX_ZOLabelSwitch.h"
#include "Main/Screens/Options/CDUX_ZVOptionPage.h"

class CDUX_ZVDrivingAids : public CDUX_ZVOptionPage {
public:
    enum ESetting { eTransmission, eTraction, eGhost, eAbs, eUnits, eSettings };

    CDUX_ZVDrivingAids(CQW_ZFlashFile* file, int* focusStore);
    ~CDUX_ZVDrivingAids() override;

    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override;
    using CDUX_ZView::RegisterObj;

    const CDUX_ZOLabelSwitch& GetSwitch(int i) const { return *m_apoSwitches[i]; }

protected:
    // The focused setting's switch up or down (wrapping), its arrow shown pressed.
    bool StepFocused(int direction) override;
    // After a fresh snapshot: whether the switches hold what the options hold.
    bool IsUnchanged(CDUXSettings& settings) override;
    // The five options from the switches.
    void MakeChanges(CDUXSettings& settings) override;

private:

    CDUX_ZOLabelSwitch* m_apoSwitches[eSettings];
};
