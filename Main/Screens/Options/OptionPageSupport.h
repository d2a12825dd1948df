// What the option pages share: which setting's button has the focus, a switch stepped
// with its arrow shown pressed, the object's setting found among its ancestors, and the
// names of their left and right commands.
#pragma once
#include "InputLib/SInputMessage.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOLabelSwitch.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_ZFlashFile;
class CQW_ZNavigationMng;

namespace OptionPage {

// The index of the button whose current object has the focus; -1 when none.
int FocusedButton(CDUX_MSTextBtn* const* buttons, int count, const CQW_ZNavigationMng* navigation);
// Steps the switch by its step in direction (+1 or -1), from its last value to its first
// and back when it wraps, else stopping at the bound; the arrow of that direction
// ("BTN_DX" up, "BTN_SX" down) shows pressed when it is bound and enabled. The label is
// refreshed when the value changed.
void StepSwitch(CDUX_ZOLabelSwitch& control, int direction);
// The index of the first name among the object's ancestors (names compared without
// regard to case); -1 when none carries one.
int AncestorIndex(const CQW_ZCallbackObj* obj, const char* const* names, int count);
// +1 for a right command, -1 for a left one, 0 for any other.
int Direction(const SInputMessage* msg);
// An arrow's or the value's object name ("BTN_DX", "BTN_SX", "TXT_menu").
bool IsSwitchPart(const char* name);

// Queues "PCBTN_Back" at the state machine's priority: a confirmation that changes
// nothing is the same as going back.
void QueueBack(CQW_ZFlashFile* movie);

}  // namespace OptionPage
