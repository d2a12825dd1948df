/*
 * Supplies the main page's button table and text keys to CDUX_ZVTextMenu, and gives the controller
 * check an answer of its own.
 */
#include "Main/Screens/Menus/CDUX_ZVMainPage.h"

#include <strings.h>

#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

const CDUX_ZVTextMenu::SMenuButton kButtons[] = {{"BTN_career", 60038},
                                                 {"BTN_quickrace", 60039},
                                                 {"BTN_multipl", 60040},
                                                 {"BTN_options", 60041},
                                                 {"BTN_driver_sel", 60042}};
// The 5 counts the entries of kButtons and must change with them.
const CDUX_ZVTextMenu::SLayout kLayout = {kButtons, 5, "MAIN_PAGE", "MAIN_PAGE_DESC", true, nullptr, nullptr, nullptr};

}  // namespace

CDUX_ZVMainPage::CDUX_ZVMainPage(CQW_ZFlashFile* file, int* focusStore) : CDUX_ZVTextMenu(file, focusStore, kLayout) {
    UseMenuMusic();
}

// The base class sees each request first, null included, and its answer stands for all but
// "CHECK_CONTROLLER", which gets 0.
int CDUX_ZVMainPage::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    const int answer = CDUX_ZVTextMenu::TransitionRequest(t);
    if (!t || strcasecmp(t->szName, "CHECK_CONTROLLER") != 0) return answer;
    if (m_poFile && m_poFile->GetTransitionMng())
        m_poFile->GetTransitionMng()->AddTransition("CHECK_OK", CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
    return 0;
}
