/*
 * Makes the states the career menus are assembled from and wires the tips to their screens.
 * Screen, Tip and Question return null for a null parent, so a builder can chain them without
 * checking each step: a failed background gives no screen, and that gives no tip.
 */
#include "Main/Flow/Career/CareerGraph.h"

#include "Main/Flow/States/CZDialogNoYes.h"

namespace CareerGraph {

using SaveFlow::Builder;

// Kept apart from Background so that a state of a derived class, such as the hub's car background,
// can be given the same look after it is made.
void SetBackground(CQW_GDController::CBackground* state, const SBackground& look) {
    if (!state) return;
    state->m_pszMovie = kFilm;
    state->m_pszUnderTexture = look.pszUnder;
    state->m_pszOverTexture = look.pszOver;
    state->m_pszScene = look.pszScene;
}

CQW_GDController::CBackground* Background(Builder& b, const char* name, const SBackground& look) {
    auto* state = b.Make<CQW_GDController::CBackground>(name);
    SetBackground(state, look);
    return state;
}

CQW_GDController::COpenQuibBgn* Screen(Builder& b, const char* name, CFSMState* parent, const char* movie,
                                       bool announcing) {
    if (!parent) return nullptr;
    auto* screen = b.Make<CQW_GDController::COpenQuibBgn>(name, parent);
    if (!screen) return nullptr;
    screen->m_pszMovie = movie;
    screen->m_bOpenEvent = announcing;
    return screen;
}

CGDController::CZTipDialog* Tip(Builder& b, const char* name, CFSMState* screen, int index) {
    if (!screen) return nullptr;
    auto* tip = b.Make<CGDController::CZTipDialog>(name, screen);
    if (!tip) return nullptr;
    tip->m_iTipIndex = index;
    Builder::Go(tip, "BTN_CHOICE1", screen);
    Builder::Go(tip, "PROCEED", screen);
    // Relies on the screen being an announcing one, which posts this event. A guard added earlier
    // for the same event is tried first, as the hub does to set its menu mode.
    Builder::Go(screen, "QUIBOPEN", tip);
    return tip;
}

CGDController::CZDialogNoYes* Question(Builder& b, const char* name, CFSMState* screen, const char* key) {
    if (!screen) return nullptr;
    auto* question = b.Make<CGDController::CZDialogNoYes>(name, screen);
    if (question) question->m_oText.SetText(key, 0);
    return question;
}

}  // namespace CareerGraph
