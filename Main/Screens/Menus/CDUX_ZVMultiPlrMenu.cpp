#include "Main/Screens/Menus/CDUX_ZVMultiPlrMenu.h"

#include <strings.h>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"

namespace {

const CDUX_ZVTextMenu::SMenuButton kButtons[] = {{"BTN_pro1", 62132}, {"BTN_pro2", 62133}, {"BTN_pro3", 62134}};

// The career's race modes the three buttons choose.
constexpr int kInstantAction = 3;
constexpr int kTournament = 6;
constexpr int kSurvivor = 7;

}  // namespace

const CDUX_ZOTextEntry& CDUX_ZVMultiPlrMenu::GetEmptyText(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    entry.SetText(u"", false);
    return entry;
}

CDUX_ZVMultiPlrMenu::CDUX_ZVMultiPlrMenu(CQW_ZFlashFile* file, int* focusStore)
    : CDUX_ZVTextMenu(file, focusStore,
                      SLayout{kButtons, 3, "MP_MENU", "MULTIPLAYER_MENU_DESC", false, "TXT_desc_multiplayer",
                              &CDUX_ZVMultiPlrMenu::GetEmptyText, nullptr}) {}

void CDUX_ZVMultiPlrMenu::InitWindow() {
    CDUX_ZVTextMenu::InitWindow();
    UseMenuMusic();
}

void CDUX_ZVMultiPlrMenu::BeforeFlash(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    CDUX_GameModel* model = GetGameModel();
    if (!model) return;
    CQW_RPG_DynastyMode* dynasty = model->GetRPGSystem()->GetDynastyMode();
    // Also for a request that leaves the menu: the multiplayer screens behind it and
    // the way back read the multiplayer race list.
    dynasty->SetMultiplayerMode(true);
    if (!IsButtonName(t->szName)) return;
    CQW_RPG_DynastyMode::SSelection& selection = dynasty->GetSelection();
    if (strcasecmp(t->szName, "BTN_pro1") == 0) {
        selection.iMode = kInstantAction;
        selection.iEventId = 0;
    } else if (strcasecmp(t->szName, "BTN_pro2") == 0) {
        // A tournament keeps the event it was at.
        selection.iMode = kTournament;
    } else if (strcasecmp(t->szName, "BTN_pro3") == 0) {
        selection.iMode = kSurvivor;
        selection.iEventId = 0;
    }
}
