/*
 * Makes menu screens and floating states and wires a floating state's way back, giving null when a
 * step fails.
 */
#include "Main/Flow/Menus/MenuGraph.h"

#include "QuibPlayer/Views/CQW_ZView.h"

namespace MenuGraph {

CQW_GDController::COpenQuibBgn* Screen(Builder& b, const char* name, CFSMState* parent, const char* movie) {
    auto* screen = b.Make<CQW_GDController::COpenQuibBgn>(name, parent);
    if (screen) screen->m_pszMovie = movie;
    return screen;
}

CFSMState* Float(CGDController& c, CFSMState* state) {
    if (!state) return nullptr;
    // A refused state is released here and the pointer passed in must not be used again; callers
    // go on with the returned one.
    if (!c.AddState(state)) {
        state->Release();
        return nullptr;
    }
    state->SetEnteredFromAnywhere(true);
    return state;
}

CQW_GDController::CZDialog* FloatDialog(CGDController& c, const char* name, SaveFlow::Text text,
                                        std::initializer_list<SaveFlow::Text> buttons) {
    auto* dialog = MakeFloat<CQW_GDController::CZDialog>(c, name);
    if (dialog) Builder::Setup(*dialog, SaveFlow::Text(), SaveFlow::Text(), text, buttons, SaveFlow::eNone);
    return dialog;
}

CFSMGroup* FloatGroup(CGDController& c, CFSMGroup* group, const char* name) {
    if (!group) return nullptr;
    group->SetName(name);
    return static_cast<CFSMGroup*>(Float(c, group));
}

void Return(CFSMState* from, const char* event, const char* name) {
    if (!from) return;
    // The null target means the state this one was entered from. SetTransition sits in the guard's
    // place and gets name as a bare pointer, so the string must outlive the transition, as a
    // literal does.
    if (name)
        from->AddNormalTransitionEx(event, &CQW_ZView::SetTransition, nullptr, const_cast<char*>(name));
    else
        from->AddNormalTransition(event, nullptr, nullptr);
}

}  // namespace MenuGraph
