// What the profile group builders add to the save-device groups' builder: dialogs made
// under a screen state, the nested groups placed under their own names, and the view
// hand-back that returns to the screen enclosing a step and hands its view a name.
#pragma once
#include <initializer_list>

#include "FSMLib/CFSMGroup.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"

namespace ProfileGraph {

using SaveFlow::Text;

// A dialog of kind T under parent with subtitle, text and buttons 1 to 6 (no title: the
// profile screens' dialogs have none).
template <class T = CQW_GDController::CZDialog>
T* Dialog(SaveFlow::Builder& b, CFSMState* parent, const char* name, Text subTitle, Text text,
          std::initializer_list<Text> buttons, unsigned behaviour = SaveFlow::eNone) {
    T* dialog = b.Make<T>(name, parent);
    if (dialog) SaveFlow::Builder::Setup(*dialog, Text(), subTitle, text, buttons, behaviour);
    return dialog;
}

// A group instance placed under parent under its own name (null when the group could
// not be made).
CFSMGroup* Place(CFSMState* parent, CFSMGroup* group, const char* name);

// from goes back to screen, a state that encloses it, without entering it again, and the
// screen's view is handed name as its next transition.
void Hand(CFSMState* from, const char* event, CFSMState* screen, const char* name);

}  // namespace ProfileGraph
