/*
 * Hands CDUX_ZVTextMenu a table of two buttons with their text keys; the base class does all the
 * work.
 */
#include "Main/Screens/Menus/CDUX_ZVPracticeMenu.h"

namespace {

const CDUX_ZVTextMenu::SMenuButton kButtons[] = {{"BTN_vs_opp", 62646}, {"BTN_vs_clock", 62645}};
const CDUX_ZVTextMenu::SLayout kLayout = {kButtons, 2, "PRACTICE_MENU", "PRACTICE_MENU_DESC", false, nullptr, nullptr, nullptr};

}  // namespace

CDUX_ZVPracticeMenu::CDUX_ZVPracticeMenu(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZVTextMenu(file, focusStore, kLayout) {}
