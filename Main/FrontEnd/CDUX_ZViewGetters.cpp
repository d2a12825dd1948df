// The common view's getters of game texts: the player driver, the season, the game
// mode and the selected event, read through the application's game model.
#include "GenericLib/QWFormat.h"
#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_GhostManager.h"

namespace {

const QWchar kEmpty[] = u"";
const char* const kSeasonKey = "TOUR_SEL";
const char* const kGameModeKey = "GAME_MODES_LOADING_SCREEN";

// Rows of the game-mode texts that do not depend on the race.
enum {
    // These values are row numbers in the text table named by kGameModeKey, so they must stay in
    // step with that table; their order in this list has no effect.
    eROW_ATTRACT = 23,
    // Not a row of its own choice but the start of a run: the challenge type is added to it, so
    // type 3 gives row 9.
    eROW_CHALLENGE_BASE = 6,
    eROW_TIME_ATTACK = 17,
    eROW_TIME_ATTACK_GHOST = 18,
    eROW_INSTANT_ACTION = 15,
    eROW_INSTANT_MULTIPLAYER = 21,
    eROW_PRACTICE = 16,
    eROW_TUTORIAL = 22,
    eROW_TOURNAMENT = 20,
    eROW_SURVIVOR = 19,
};

// Null when there is no application or no model, so each getter that starts here has to test the
// result before using it.
CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

CQW_RPG_Driver* PlayerDriver() {
    CQW_RPG_System* career = Career();
    return career ? career->GetPlayerDriver() : nullptr;
}

// A missing career and a missing selection both come back as null, which lets the event getter
// handle the two cases with one test.
CQW_RPG_Race* SelectedRace() {
    CQW_RPG_System* career = Career();
    return career ? career->GetDynastyMode()->GetSelectedRace() : nullptr;
}

}  // namespace

CDUX_GameModel* CDUX_ZView::GetGameModel() { return IQW_App::s_poApp ? IQW_App::s_poApp->GetGameModel() : nullptr; }

// The entry is a static shared by every view: the returned reference stays valid, but its text
// changes with the next call. A driver whose name is null is treated like no driver and gives the
// empty text.
const CDUX_ZOTextEntry& CDUX_ZView::GetPlayerNameText(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    const CQW_RPG_Driver* driver = PlayerDriver();
    entry.SetText(driver && driver->GetName() ? driver->GetName() : kEmpty, false);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZView::GetPlayerLevelText(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    const CQW_RPG_Driver* driver = PlayerDriver();
    if (!driver) {
        entry.SetText(kEmpty, false);
        return entry;
    }
    // The number is formatted in the shared text buffer, so calling this getter replaces any time
    // string or combined text that was left there.
    QWsnwprintf(s_wszTxtTmpBuffer, kTmpBufferSize, u"%d", driver->GetLevel());
    entry.SetText(s_wszTxtTmpBuffer, false);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZView::GetSeasonNameText(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    CQW_RPG_System* career = Career();
    if (!career) {
        entry.SetText(kEmpty, false);
        return entry;
    }
    // The season is given as a key and a row instead of finished text: the current season type
    // itself is the row under the key, so the type's values and the table's rows must keep the
    // same order.
    entry.SetText(kSeasonKey, static_cast<u16>(career->GetDynastyMode()->GetCurSeasonType()));
    return entry;
}

// Decides in two stages: the attract menu mode has one fixed row, and otherwise the mode number of
// the dynasty selection picks it. The result is either a row that can be used as it stands or -1,
// which GetGameModeDescText turns into an empty text.
int CDUX_ZView::GetGameModeDescRow() {
    CDUX_GameModel* model = GetGameModel();
    if (!model) return -1;
    // Tested before the selection is read, because in attract mode the row must not depend on
    // whatever was selected last.
    if (model->GetMenuMode() == CDUX_GameModel::eMM_Attract) return eROW_ATTRACT;
    const CQW_RPG_DynastyMode* dynasty = model->GetRPGSystem()->GetDynastyMode();
    switch (dynasty->GetSelection().iMode) {
    case 0:
    case 1: {
        // Both rows come from the selected race, which the selection may not name.
        const CQW_RPG_Race* race = dynasty->GetSelectedRace();
        if (!race) return -1;
        // In mode 0 the championship number is used directly as the row, while mode 1 shifts the
        // challenge type past the first rows. A championship of 2 gives row 2, a challenge type of
        // 2 gives row 8.
        return dynasty->GetSelection().iMode == 0 ? race->GetChampionship()
                                                  : eROW_CHALLENGE_BASE + race->GetChallengeType();
    }
    case 2: {
        // A ghost slot whose block was refused leaves an empty ghost: no ghost to race.
        CDUX_GhostManager* ghosts = IQW_App::s_poApp ? IQW_App::s_poApp->GetGhostManager() : nullptr;
        const CDUX_ReplayInfo* loaded = ghosts ? ghosts->GetLoadedReplayInfo() : nullptr;
        return loaded && loaded->GetReplayLength() > 0 ? eROW_TIME_ATTACK_GHOST : eROW_TIME_ATTACK;
    }
    case 3:
        // The same selection mode covers one player and several, so the multiplayer flag is what
        // separates row 21 from row 15.
        return dynasty->IsMultiplayerMode() ? eROW_INSTANT_MULTIPLAYER : eROW_INSTANT_ACTION;
    case 4:
        return eROW_PRACTICE;
    case 5:
        return eROW_TUTORIAL;
    case 6:
        return eROW_TOURNAMENT;
    case 7:
        return eROW_SURVIVOR;
    default:
        // A mode outside 0 to 7 gives row 0 and not -1, so a text is still looked up for it.
        return 0;
    }
}

const CDUX_ZOTextEntry& CDUX_ZView::GetGameModeDescText(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    const int row = GetGameModeDescRow();
    // The negative row has to be caught before the cast: as a u16, -1 would become row 65535.
    if (row < 0) {
        entry.SetText(kEmpty, false);
    } else {
        entry.SetText(kGameModeKey, static_cast<u16>(row));
    }
    return entry;
}

// Unlike the other getters, this one writes into the entry of the view it is called for, so two
// views each keep their own event name. The static entry serves only calls without a view.
const CDUX_ZOTextEntry& CDUX_ZView::GetCurEventName(CDUX_ZView* view, float) {
    static CDUX_ZOTextEntry noView;
    CDUX_ZOTextEntry& entry = view ? view->m_oEventName : noView;
    const CQW_RPG_Race* race = SelectedRace();
    if (race && race->GetRaceNameKey()) {
        entry.SetText(race->GetRaceNameKey(), static_cast<u16>(race->GetRaceNameRow()));
    } else {
        entry.SetText(kEmpty, false);
    }
    return entry;
}
