/*
 * Builds the result table of a race and the texts around it. The constructor reads the selected
 * race once and fills the row buttons from it, and nothing here refreshes them later. The texts
 * work the other way: static getters look the race up again at each call and write into an entry
 * that belongs to the view they are given. The movie's placed objects arrive through RegisterObj,
 * which offers them to the base class, the rows and the loading-position recorder.
 */
#include "Main/Screens/Results/CDUX_ZVQuickRaceResults.h"

#include <cstdio>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"

namespace {

// The cast is unchecked, so the getters may only be associated by this screen, as the constructor
// does.
CDUX_ZVQuickRaceResults* Of(CDUX_ZView* view) { return static_cast<CDUX_ZVQuickRaceResults*>(view); }

}  // namespace

CDUX_ZVQuickRaceResults::CDUX_ZVQuickRaceResults(CQW_ZFlashFile* file, int*) : CDUX_ZVLoadingScreenBase(file) {
    for (CDUX_ZOTextEntry& text : m_aoTexts) text.SetText(u"", false);
    ResultsSupport::QuietMenus();
    CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    const RPG::sRPGSystem_RaceResults* mine = race ? race->GetRaceResults(0) : nullptr;
    // Positions count from 0. The -1 used without a result equals no row index, so no row is then
    // made focusable.
    const int player = mine ? mine->iPosition : -1;
    // The screen has eight rows, whatever the grid.
    const int runners = race ? race->GetTotalNumberOfRunners() : 0;
    m_iRows = runners < kRows ? runners : kRows;
    for (int i = 0; i < m_iRows; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "BTN_position%d", i + 1);
        QWchar number[8];
        QWsnwprintf(number, 8, u"%d", i + 1);
        // Four numbers a row keep the fields apart: row 0 takes 62778 to 62781 and row 7 takes
        // 62806 to 62809.
        const unsigned short character = static_cast<unsigned short>(kFirstCharacter + 4 * i);
        CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(this, name, "TXT_num_pos", character, number, true);
        m_apoRowButton[i] = row;
        if (!row) continue;
        row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, name, true, i == player);
        // The race needs no test here, because without one there are no runners and the loop body
        // is not entered.
        const QWchar* driver = race->GetDriverNameInPos(i);
        row->AddTextField("TXT_driver", character + 1, driver ? driver : u"", true);
        row->AddTextField("TXT_total_time", character + 2, ResultsSupport::TotalTimeText(file, *race, i, false), true);
        row->AddTextField("TXT_best_time", character + 3, ResultsSupport::BestLapText(race->GetBestLapInPos(i)), true);
    }
    InitAssociations(kTexts, 0);
    AssociateTextField("TXT_event_name", GetEventNameText, true, nullptr);
    AssociateTextField("TXT_result", GetResultText, true, nullptr);
    AssociateTextField("TXT_record_time", GetRecordTimeText, true, nullptr);
    AssociateTextField("TXT_driver_rec", GetRecordNameText, true, nullptr);
}

CDUX_ZVQuickRaceResults::~CDUX_ZVQuickRaceResults() {
    for (CDUX_MSTextBtn*& row : m_apoRowButton) NOX::NOX_SAFE_DELETE(row);
}

bool CDUX_ZVQuickRaceResults::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    bool taken = CDUX_ZVLoadingScreenBase::RegisterObj(obj, name);
    // Slots from m_iRows on stay null, as does a row that could not be allocated, hence the test.
    for (CDUX_MSTextBtn* row : m_apoRowButton)
        if (row && row->RegisterObj(obj, name)) return true;
    // The recorder stands on the left of the || so that it still sees an object the base has
    // already taken.
    return ResultsSupport::RecordLoadingPosition(obj, name) || taken;
}

int CDUX_ZVQuickRaceResults::RecordPosition() {
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    if (!race) return -1;
    const int runners = race->GetTotalNumberOfRunners();
    // Walks the whole grid, not just the rows shown, so a holder in position 10 is still found.
    // The comparison is exact, and on a tie the better placed runner wins.
    for (int p = 0; p < runners; ++p)
        if (race->GetBestLapInPos(p) == race->GetBestLapTime()) return p;
    return -1;
}

const CDUX_ZOTextEntry& CDUX_ZVQuickRaceResults::GetEventNameText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eEVENT_NAME];
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    entry.SetText(race ? ResultsSupport::MovieText(view->GetFile(), race->GetRaceNameKey(),
                                                   static_cast<unsigned int>(race->GetRaceNameRow()))
                       : u"",
                  true);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVQuickRaceResults::GetResultText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRESULT];
    CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    // The 0-based position picks the row of the movie text directly; without a race row 0 is used.
    const int position = race ? race->GetRaceResults(0)->iPosition : 0;
    entry.SetText(ResultsSupport::MovieText(view->GetFile(), "QUICK_RACE_RESULTS", static_cast<unsigned int>(position)),
                  true);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVQuickRaceResults::GetRecordTimeText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRECORD_TIME];
    const int p = RecordPosition();
    // A position of 0 or more also proves that a race is selected, which is why it is used below
    // without another test.
    if (p >= 0) {
        entry.SetText(CreateTimeString(ResultsSupport::SelectedRace()->GetBestLapInPos(p), true, false, false), true);
    } else {
        entry.SetText(ResultsSupport::MovieText(view->GetFile(), "EMPTY_STRING", 2), true);
    }
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVQuickRaceResults::GetRecordNameText(CDUX_ZView* view, float) {
    // The record time's entry, as the screen has always shared it: each field keeps its
    // own copy of what the getter gave.
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRECORD_TIME];
    const int p = RecordPosition();
    const QWchar* name = p >= 0 ? ResultsSupport::SelectedRace()->GetDriverNameInPos(p) : nullptr;
    entry.SetText(name ? name : ResultsSupport::MovieText(view->GetFile(), "EMPTY_STRING", 2), true);
    return entry;
}
