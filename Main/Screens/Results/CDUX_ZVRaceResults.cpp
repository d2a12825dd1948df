/*
 * Shows the result table of a career race with a team for each driver, and the texts around it.
 * The constructor makes all eight row buttons whatever the size of the grid, fills those that have
 * a runner and hides the rest. The race knows its finishers by name only, so TeamText searches the
 * runners for the name to find the team. The four surrounding texts come from static getters that
 * read the selected race and career again at each call.
 */
#include "Main/Screens/Results/CDUX_ZVRaceResults.h"

#include <cstdio>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"

namespace {

const QWchar kEmpty[] = u"";

CDUX_ZVRaceResults* Of(CDUX_ZView* view) { return static_cast<CDUX_ZVRaceResults*>(view); }

}  // namespace

CDUX_ZVRaceResults::CDUX_ZVRaceResults(CQW_ZFlashFile* file, int*) : CDUX_ZVLoadingScreenBase(file) {
    // Gives the entries a defined text before any getter has run.
    for (CDUX_ZOTextEntry& text : m_aoTexts) text.SetText(kEmpty, false);
    ResultsSupport::QuietMenus();
    CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    const RPG::sRPGSystem_RaceResults* mine = race ? race->GetRaceResults(0) : nullptr;
    // The 0-based position of the player, or -1, which matches no row and leaves them all without
    // input.
    const int player = mine ? mine->iPosition : -1;
    const int runners = race ? race->GetTotalNumberOfRunners() : 0;
    // Rows without a runner are made as well, because their buttons exist in the movie and have to
    // be hidden through them.
    for (int i = 0; i < kRows; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "BTN_position%d", i + 1);
        QWchar number[8];
        QWsnwprintf(number, 8, u"%d", i + 1);
        // Five numbers a row, one for the position and four for the fields added below; row 1
        // starts 5 above the first number and row 7 starts 35 above it.
        const unsigned short character = static_cast<unsigned short>(kFirstCharacter + 5 * i);
        CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(this, name, "TXT_num_pos", character, number, true);
        m_apoRowButton[i] = row;
        if (!row) continue;
        const bool visible = i < runners;
        row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, name, visible, i == player);
        // The fields are added empty for every row, and the returned indexes are kept so that the
        // texts can be set by index further down.
        const int driverField = row->AddTextField("TXT_driver", character + 1, kEmpty, true);
        const int teamField = row->AddTextField("TXT_team", character + 2, kEmpty, true);
        const int timeField = row->AddTextField("TXT_total_time", character + 3, kEmpty, true);
        const int bestField = row->AddTextField("TXT_best_time", character + 4, kEmpty, true);
        // Also protects the race pointer: without a race there are no runners, so each row stops
        // here before the race is used.
        if (!visible) continue;
        const QWchar* driver = race->GetDriverNameInPos(i);
        row->SetText(driver ? driver : kEmpty, driverField);
        // The driver's name is all that links a finishing position to a team, so it is passed on
        // as the search key.
        row->SetText(TeamText(*race, driver), teamField);
        row->SetText(GetTotTimeTxt(i), timeField);
        row->SetText(ResultsSupport::BestLapText(race->GetBestLapInPos(i)), bestField);
    }
    InitAssociations(kTexts, 0);
    AssociateTextField("TXT_event_name", GetEventNameText, true, nullptr);
    AssociateTextField("TXT_result", GetResultText, true, nullptr);
    AssociateTextField("TXT_record_time", GetRecordTimeText, true, nullptr);
    AssociateTextField("TXT_driver_rec", GetRecordNameText, true, nullptr);
}

CDUX_ZVRaceResults::~CDUX_ZVRaceResults() {
    for (CDUX_MSTextBtn*& row : m_apoRowButton) NOX::NOX_SAFE_DELETE(row);
}

bool CDUX_ZVRaceResults::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    bool taken = CDUX_ZVLoadingScreenBase::RegisterObj(obj, name);
    // A row takes an object before the loading positions are looked at, so a row's own object is
    // never recorded as one.
    for (CDUX_MSTextBtn* row : m_apoRowButton)
        if (row && row->RegisterObj(obj, name)) return true;
    // The recorder is asked first, so it runs even when the base has already taken the object.
    return ResultsSupport::RecordLoadingPosition(obj, name) || taken;
}

const QWchar* CDUX_ZVRaceResults::GetTotTimeTxt(int position) {
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    return race ? ResultsSupport::TotalTimeText(m_poFile, *race, position, true) : kEmpty;
}

// Returns the team name of the runner with the given driver name. The text is empty when no runner
// matches or the match has no team. If two runners share a name, the first one found decides.
const QWchar* CDUX_ZVRaceResults::TeamText(const CQW_RPG_Race& race, const QWchar* driver) const {
    CQW_RPG_System* career = ResultsSupport::Career();
    const int runners = race.GetTotalNumberOfRunners();
    // Opponents take the numbers from 0 and the player the last one: with eight runners, 0 to 6
    // are opponents and 7 is the player. Without a career the last number gives null and is
    // skipped too.
    for (int k = 0; k < runners; ++k) {
        // An opponent id that names nobody in the career's table is skipped.
        const CQW_RPG_Driver* runner =
            k < runners - 1 ? race.GetOpponent(k) : career ? career->GetPlayerDriver() : nullptr;
        if (!runner || !ResultsSupport::SameName(runner->GetName(), driver)) continue;
        const CQW_RPG_Team* team = runner->GetTeam();
        // The team supplies only a row number; the name itself comes from the movie's "TEAMS"
        // texts.
        return team ? ResultsSupport::MovieText(m_poFile, "TEAMS", static_cast<unsigned int>(team->GetTextRow()))
                    : kEmpty;
    }
    return kEmpty;
}

const CDUX_ZOTextEntry& CDUX_ZVRaceResults::GetEventNameText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eEVENT_NAME];
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    // The race supplies both the text key and the row, so the event name follows the movie's own
    // texts.
    entry.SetText(race ? ResultsSupport::MovieText(view->GetFile(), race->GetRaceNameKey(),
                                                   static_cast<unsigned int>(race->GetRaceNameRow()))
                       : kEmpty,
                  true);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVRaceResults::GetResultText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRESULT];
    CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    CQW_RPG_System* career = ResultsSupport::Career();
    CQW_ZFlashFile* file = view->GetFile();
    // The fallback, kept without a race or career and in single-player modes other than season and
    // practice.
    const QWchar* text = ResultsSupport::MovieText(file, "EMPTY_STRING2", 0);
    if (race && career) {
        const int mode = race->GetDynastyMode();
        // Multiplayer is tested first and therefore wins over the race's mode. The career's
        // GetDynastyMode gives an object, while the race's gives the mode number compared here.
        if (career->GetDynastyMode()->IsMultiplayerMode()) {
            text = ResultsSupport::MovieText(file, "GAME_MODES_LOADING_SCREEN", mode == CQW_RPG_Race::eSurvivor ? 19 : 21);
        } else if (mode == CQW_RPG_Race::eSeason || mode == CQW_RPG_Race::ePractice) {
            // The 0-based position is the text row, so a winner gets row 0.
            text = ResultsSupport::MovieText(file, "RACE_RESULTS",
                                             static_cast<unsigned int>(race->GetRaceResults(0)->iPosition));
        }
    }
    entry.SetText(text, true);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVRaceResults::GetRecordTimeText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRECORD_TIME];
    // Reads the track's record itself, so the time is shown even when no runner of this race set
    // it.
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    // A best lap read back from a save is marked set even at the empty 3599.99 s.
    if (race && race->IsBestLapTimeValid() && race->GetBestLapTime() < CQW_RPG_Race::kNoTime) {
        entry.SetText(CreateTimeString(race->GetBestLapTime(), true, false, false), true);
    } else {
        entry.SetText(ResultsSupport::MovieText(view->GetFile(), "EMPTY_STRING", 1), true);
    }
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVRaceResults::GetRecordNameText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRECORD_NAME];
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    // Written to an entry of its own, so it leaves the record time's entry alone.
    entry.SetText(race ? race->GetBestLapDriverName() : kEmpty, true);
    return entry;
}
