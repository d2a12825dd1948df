// What the career groups are built with, on top of the profile groups' helpers: the
// menu backgrounds, the screens (announcing or not) and their tips.
#pragma once
#include "Main/Flow/Profiles/ProfileGraph.h"
#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CZTipDialog.h"

namespace CareerGraph {

// The menus' film with an optional picture under the scene, picture over it and 3D scene
// (the names are the builder's literals).
struct SBackground {
    const char* pszUnder = nullptr;
    const char* pszOver = nullptr;
    const char* pszScene = nullptr;
};
constexpr const char* kFilm = "SfMenu";
constexpr const char* kPicture = "background";
constexpr const char* kMask = "mask";
constexpr const char* kCarScene = "Tracks\\CarSel\\CarSel.rws";

void SetBackground(CQW_GDController::CBackground* state, const SBackground& look);
CQW_GDController::CBackground* Background(SaveFlow::Builder& b, const char* name, const SBackground& look);

// A menu movie under parent; an announcing one posts "QUIBOPEN" once it is open.
CQW_GDController::COpenQuibBgn* Screen(SaveFlow::Builder& b, const char* name, CFSMState* parent,
                                       const char* movie, bool announcing = false);

// The tip of that index under its screen, returning to it when closed or not shown, and
// the screen's "QUIBOPEN" leading to it.
CGDController::CZTipDialog* Tip(SaveFlow::Builder& b, const char* name, CFSMState* screen, int index);

// A "NO"/"YES" question of key row 0 under its screen.
CGDController::CZDialogNoYes* Question(SaveFlow::Builder& b, const char* name, CFSMState* screen,
                                       const char* key);

// from hands name to the enclosing screen's view, whose return as an event decides.
inline void Post(CFSMState* from, const char* event, CFSMState* screen, const char* name) {
    ProfileGraph::Hand(from, event, screen, name);
}

}  // namespace CareerGraph
