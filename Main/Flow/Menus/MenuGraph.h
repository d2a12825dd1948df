// What the menu groups are built with beyond the save-device groups' builder: background
// states with their film and pictures, menu screens under them, states that float (added
// at the top of the machine and placed, each visit, under the screen that opens them),
// and the two ways back to that screen.
#pragma once
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibBgn.h"

namespace MenuGraph {

using ProfileGraph::Hand;
using ProfileGraph::Place;
using SaveFlow::Builder;

// The menus' film with its still pictures; a scene names the 3D world shown as well.
template <class T = CQW_GDController::CBackground>
T* Background(Builder& b, const char* name, const char* movie, bool mask, const char* scene = nullptr,
              CFSMState* parent = nullptr) {
    T* state = b.Make<T>(name, parent);
    if (!state) return nullptr;
    state->m_pszMovie = movie;
    state->m_pszUnderTexture = "background";
    state->m_pszOverTexture = mask ? "mask" : nullptr;
    state->m_pszScene = scene;
    return state;
}

// A menu screen playing movie over the background above it.
CQW_GDController::COpenQuibBgn* Screen(Builder& b, const char* name, CFSMState* parent, const char* movie);

// state added at the top of the controller's machine, floating (released, and null,
// when the machine takes no more states).
CFSMState* Float(CGDController& c, CFSMState* state);
// A floating state of kind T named name.
template <class T>
T* MakeFloat(CGDController& c, const char* name) {
    T* state = NOX_NEW T;
    if (!state) return nullptr;
    state->SetName(name);
    return static_cast<T*>(Float(c, state));
}
// A floating dialog with its text and buttons.
CQW_GDController::CZDialog* FloatDialog(CGDController& c, const char* name, SaveFlow::Text text,
                                        std::initializer_list<SaveFlow::Text> buttons);
// A floating place of a group (null when the group could not be made).
CFSMGroup* FloatGroup(CGDController& c, CFSMGroup* group, const char* name);

// from goes back where it was entered from (the screen a floating state was opened
// over), handing that screen's view name first when one is given.
void Return(CFSMState* from, const char* event, const char* name = nullptr);

}  // namespace MenuGraph
