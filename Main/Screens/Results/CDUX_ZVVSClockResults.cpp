/*
 * Ties four text fields of the movie to static getters in the constructor. Each getter refills its
 * entry from the selected race and returns a reference to it, so the text follows the race at the
 * time of the call. The entries belong to the screen, and the references hold only as long as it
 * lives.
 */
#include "Main/Screens/Results/CDUX_ZVVSClockResults.h"

#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Screens/Results/ResultsSupport.h"

namespace {

const QWchar kEmpty[] = u"";

// The cast is unchecked: the getters may be given only views of this class, which holds because
// this class's constructor registers them.
CDUX_ZVVSClockResults* Of(CDUX_ZView* view) { return static_cast<CDUX_ZVVSClockResults*>(view); }

// The podium's rows of "RACE_RESULTS".
constexpr int kPodium = 3;

}  // namespace

CDUX_ZVVSClockResults::CDUX_ZVVSClockResults(CQW_ZFlashFile* file, int*) : CDUX_ZVLoadingScreenBase(file) {
    for (CDUX_ZOTextEntry& text : m_aoTexts) text.SetText(kEmpty, false);
    ResultsSupport::QuietMenus();
    // The associations are initialised with the count of EText before the fields are added, so a
    // new field needs its own EText value too.
    InitAssociations(kTexts, 0);
    AssociateTextField("TXT_event_name", GetEventNameText, true, nullptr);
    AssociateTextField("TXT_result", GetResultText, true, nullptr);
    AssociateTextField("TXT_record_time", GetRecordTimeText, true, nullptr);
    AssociateTextField("TXT_driver_rec", GetRecordNameText, true, nullptr);
}

bool CDUX_ZVVSClockResults::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    const bool taken = CDUX_ZVLoadingScreenBase::RegisterObj(obj, name);
    // The recording stands on the left of the "or" so that it runs for objects the base class has
    // already taken. The other way round, a taken "MOV_load" would leave its position unrecorded.
    return ResultsSupport::RecordLoadingPosition(obj, name) || taken;
}

// Without a selected race the event name is empty.
const CDUX_ZOTextEntry& CDUX_ZVVSClockResults::GetEventNameText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eEVENT_NAME];
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    entry.SetText(race ? ResultsSupport::MovieText(view->GetFile(), race->GetRaceNameKey(),
                                                   static_cast<unsigned int>(race->GetRaceNameRow()))
                       : kEmpty,
                  true);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVVSClockResults::GetResultText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRESULT];
    CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    // Positions count from 0, so the winner reads row 0 of "RACE_RESULTS" and third place row 2.
    // Position 3 and beyond, and the -1 used without a race, take the other text.
    const int position = race ? race->GetRaceResults(0)->iPosition : -1;
    entry.SetText(position >= 0 && position < kPodium
                      ? ResultsSupport::MovieText(view->GetFile(), "RACE_RESULTS", static_cast<unsigned int>(position))
                      : ResultsSupport::MovieText(view->GetFile(), "EMPTY_STRING2", 0),
                  true);
    return entry;
}

// No race data is read here: this field and the holder's name below both show the same row of the
// movie's strings.
const CDUX_ZOTextEntry& CDUX_ZVVSClockResults::GetRecordTimeText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRECORD_TIME];
    entry.SetText(ResultsSupport::MovieText(view->GetFile(), "EMPTY_STRING", 2), true);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVVSClockResults::GetRecordNameText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = Of(view)->m_aoTexts[eRECORD_NAME];
    entry.SetText(ResultsSupport::MovieText(view->GetFile(), "EMPTY_STRING", 2), true);
    return entry;
}
