/*
 * Stateless helpers that turn a left or right command into a changed switch. Direction reduces the
 * message to a sign, FocusedButton finds the setting it is meant for, and StepSwitch applies it;
 * the rest sorts out names and ancestors and queues the return.
 */
#include "Main/Screens/Options/OptionPageSupport.h"

#include <strings.h>

#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZTransitionMng.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

namespace OptionPage {

int FocusedButton(CDUX_MSTextBtn* const* buttons, int count, const CQW_ZNavigationMng* navigation) {
    const CQW_ZNavigationObj* focus = navigation ? navigation->GetFocus() : nullptr;
    if (!focus) return -1;
    for (int i = 0; i < count; ++i) {
        const CQW_ZCallbackInterface* cb = buttons[i] ? buttons[i]->GetCBInterface() : nullptr;
        if (cb && cb->GetCallbackObj() == focus) return i;
    }
    return -1;
}

void StepSwitch(CDUX_ZOLabelSwitch& control, int direction) {
    // Interfaces 0 and 1 are the first and second arrows: "BTN_DX" raises, "BTN_SX" lowers.
    const CQW_ZCallbackInterface* arrow = control.GetInterface(direction > 0 ? 0 : 1);
    CQW_ZNavigationObj* nav = arrow ? dynamic_cast<CQW_ZNavigationObj*>(arrow->GetCallbackObj()) : nullptr;
    // The arrow is shown pressed before the new value is worked out, so it reacts even at a bound
    // where a switch without wrapping stays put.
    if (nav && nav->IsEnabled()) nav->SetState(eBUTTON_PRESSED);
    const int before = control.GetValue();
    int value = before + direction * control.GetStep();
    // With values 0 to 3 and step 1, going up from 3 gives 4, which becomes 0 when wrapping and 3
    // otherwise. An overshoot is dropped, not carried: step 2 from 3 also wraps to 0.
    if (value > control.GetLast()) value = control.IsWrapping() ? control.GetFirst() : control.GetLast();
    if (value < control.GetFirst()) value = control.IsWrapping() ? control.GetLast() : control.GetFirst();
    control.SetValue(value);
    if (value != before) control.UpdateText();
}

// The search starts at the parent, so the object's own name is not compared, and the nearest
// matching ancestor wins.
int AncestorIndex(const CQW_ZCallbackObj* obj, const char* const* names, int count) {
    for (const CQW_ZPlacedObj* a = obj ? obj->GetParent() : nullptr; a; a = a->GetParent()) {
        if (!a->GetName()) continue;
        for (int i = 0; i < count; ++i)
            if (strcasecmp(a->GetName(), names[i]) == 0) return i;
    }
    return -1;
}

int Direction(const SInputMessage* msg) {
    if (!msg) return 0;
    switch (msg->command) {
    case CQW_ZInputMng::eCMD_POV_RIGHT:
    case CQW_ZInputMng::eCMD_JOY1_RIGHT:
        return 1;
    case CQW_ZInputMng::eCMD_POV_LEFT:
    case CQW_ZInputMng::eCMD_JOY1_LEFT:
        return -1;
    default:
        return 0;
    }
}

bool IsSwitchPart(const char* name) {
    return name && (strcasecmp(name, "BTN_DX") == 0 || strcasecmp(name, "BTN_SX") == 0 ||
                    strcasecmp(name, "TXT_menu") == 0);
}

void QueueBack(CQW_ZFlashFile* movie) {
    if (movie && movie->GetTransitionMng())
        movie->GetTransitionMng()->AddTransition("PCBTN_Back", CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE, nullptr);
}

}  // namespace OptionPage
