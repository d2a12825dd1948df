/*
 * Maps a pressed difficulty button to a condition factor and stores it in the selected race. The
 * button table drives both the menu's layout and the name lookup, and the index found there
 * selects the factor. This happens in BeforeFlash, which also sets multiplayer mode for requests
 * that match no difficulty.
 */
#include "Main/Screens/Multiplayer/CQW_ZVMultiPlrSurvivorMenu.h"

#include <strings.h>

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"

// Single precision: Extreme's hundredth is 0.009999999776482582.
const float CQW_ZVMultiPlrSurvivorMenu::afFactors[kDifficulties] = {1.0f, 0.75f, 0.25f, 0.01f};

namespace {

// The order must match afFactors, since DifficultyOf returns an index into this table that is then
// used on the other.
const CDUX_ZVTextMenu::SMenuButton kButtons[CQW_ZVMultiPlrSurvivorMenu::kDifficulties] = {
    {"BTN_Normal", 62136}, {"BTN_Medium", 62137}, {"BTN_hard", 62138}, {"BTN_extreme", 62139}};

}  // namespace

CQW_ZVMultiPlrSurvivorMenu::CQW_ZVMultiPlrSurvivorMenu(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZVTextMenu(file, focusIndex,
                      SLayout{kButtons, kDifficulties, "MP_MENU_SURVIVOR", "MULTIPLAYER_MENU_SURVIVOR_DESC", false,
                              nullptr, nullptr, nullptr}) {}

void CQW_ZVMultiPlrSurvivorMenu::InitWindow() {
    CDUX_ZVTextMenu::InitWindow();
    UseMenuMusic();
}

// A null name ends the loop at once and gives -1.
int CQW_ZVMultiPlrSurvivorMenu::DifficultyOf(const char* name) {
    for (int i = 0; name && i < kDifficulties; ++i)
        if (strcasecmp(name, kButtons[i].szName) == 0) return i;
    return -1;
}

void CQW_ZVMultiPlrSurvivorMenu::BeforeFlash(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    CDUX_GameModel* model = GetGameModel();
    if (!model) return;
    CQW_RPG_DynastyMode* dynasty = model->GetRPGSystem()->GetDynastyMode();
    // Also for back: the screens behind read the multiplayer race list.
    dynasty->SetMultiplayerMode(true);
    // "btn_HARD" matches entry 2 and gives 0.25. A name such as the back button's gives -1, and
    // the race keeps the factor it had.
    const int difficulty = DifficultyOf(t->szName);
    if (difficulty < 0) return;
    // A race structure without the selected race takes no factor.
    if (CQW_RPG_Race* race = dynasty->GetSelectedRace()) race->SetSurvivorConditionFactor(afFactors[difficulty]);
}
