/*
 * Sets up the time-attack menu's three buttons on CDUX_ZVTextMenu, turns on the menu music once
 * the base window is ready, and drops the ghosts on the way back.
 */
#include "Main/Screens/Menus/CDUX_ZVVsClockMenu.h"

#include <strings.h>

#include "Main/App/IQW_App.h"
#include "Main/Saves/CDUX_GhostManager.h"

namespace {

const CDUX_ZVTextMenu::SMenuButton kButtons[] = {
    {"BTN_vs_clock_at", 62172}, {"BTN_at_ghost", 62173}, {"BTN_vs_clsc", 62174}};
const CDUX_ZVTextMenu::SLayout kLayout = {kButtons, 3, "VS_CLOCK_MENU", "VS_CLOCK_MENU_DESC", false, nullptr, nullptr, nullptr};

}  // namespace

CDUX_ZVVsClockMenu::CDUX_ZVVsClockMenu(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZVTextMenu(file, focusStore, kLayout) {}

void CDUX_ZVVsClockMenu::InitWindow() {
    CDUX_ZVTextMenu::InitWindow();
    UseMenuMusic();
}

// Reads the same table as the layout, so a button added there flashes too; a null name gives
// false.
bool CDUX_ZVVsClockMenu::FlashesConfirm(const char* name) const {
    for (const CDUX_ZVTextMenu::SMenuButton& button : kButtons)
        if (name && strcasecmp(name, button.szName) == 0) return true;
    return false;
}

// The request must not be null, as its name is read unchecked.
void CDUX_ZVVsClockMenu::BeforeFlash(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (strcasecmp(t->szName, "PCBTN_Back") != 0) return;
    CDUX_GhostManager* ghosts = IQW_App::s_poApp ? IQW_App::s_poApp->GetGhostManager() : nullptr;
    // Frees whichever of the two ghosts there is.
    if (ghosts) ghosts->Reset();
}
