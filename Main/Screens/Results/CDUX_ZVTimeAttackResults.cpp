/*
 * Matches the movie's objects by name as they register and gives each its text at once, so there
 * is no later refresh. The two times are worked out again at every registration, from the career's
 * track records and the ghost manager, and are not kept. The two attempt panels therefore agree on
 * which of them shows only while those sources stay unchanged during loading. The texts themselves
 * live in the screen's own entries, one for each EText value.
 */
#include "Main/Screens/Results/CDUX_ZVTimeAttackResults.h"

#include <strings.h>

#include "Main/App/IQW_App.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/Career/CQW_RPG_TrackRecord.h"
#include "Main/Saves/CDUX_GhostManager.h"
#include "Main/Saves/CDUX_ReplayInfo.h"
#include "Main/Screens/Results/ResultsSupport.h"

namespace {

const QWchar kEmpty[] = u"";

// A null name matches nothing. Case is ignored.
bool Is(const char* name, const char* wanted) { return name && strcasecmp(name, wanted) == 0; }

// A time in the long form when it is above one second, else "--:--:--".
const QWchar* TimeText(float t) { return ResultsSupport::BestLapText(t); }

}  // namespace

// The entries start empty, so GetText gives an empty text for an object the movie has not
// registered.
CDUX_ZVTimeAttackResults::CDUX_ZVTimeAttackResults(CQW_ZFlashFile* file, int*) : CDUX_ZVLoadingScreenBase(file) {
    for (CDUX_ZOTextEntry& text : m_aoTexts) text.SetText(kEmpty, false);
    ResultsSupport::QuietMenus();
}

// The record is looked up by track, weather and car model together, so a dry record does not count
// for a wet race. The 0 returned without a career, race or record doubles as "no record" for
// TimeText and for the comparison in RegisterObj.
float CDUX_ZVTimeAttackResults::RecordTime() {
    CQW_RPG_System* career = ResultsSupport::Career();
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    if (!career || !race) return 0.0f;
    const CQW_RPG_TrackRecord* record =
        career->GetTrackRecords()->GetTrackRecord(race->GetTrackId(), race->IsWet(), race->GetCarModelId(), 0);
    return record ? record->fLapTime : 0.0f;
}

// Each link may be null: no application, no ghost manager or no best replay all give 0, which
// RegisterObj reads as an attempt that beat nothing.
float CDUX_ZVTimeAttackResults::AttemptTime() {
    IQW_App* app = IQW_App::s_poApp;
    CDUX_GhostManager* ghosts = app ? app->GetGhostManager() : nullptr;
    CDUX_ReplayInfo* best = ghosts ? ghosts->GetBestReplayInfo() : nullptr;
    return best ? best->GetBestTime(nullptr, nullptr, nullptr) : 0.0f;
}

// A null text becomes the empty one, and the entry is filled before the object is told to show it.
void CDUX_ZVTimeAttackResults::Show(CQW_ZCallbackObj* obj, int i, const QWchar* text) {
    m_aoTexts[i].SetText(text ? text : kEmpty, true);
    CDUX_ZOTextEntry::ShowIn(obj, &m_aoTexts[i]);
}

// The time is hidden even when no ancestor has the panel's name.
void CDUX_ZVTimeAttackResults::HideWithPanel(CQW_ZCallbackObj* obj, const char* panel) {
    // Each panel is the frame of one kind of attempt: without its time it would stand as
    // an empty box beside the panel that holds the attempt.
    obj->SetVisible(false);
    if (CQW_ZPlacedObj* frame = ResultsSupport::Panel(obj, panel)) frame->SetVisible(false);
}

bool CDUX_ZVTimeAttackResults::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base class sees the object first. Its answer does not end the work here, but is what the
    // caller gets for names this screen does not use.
    const bool taken = CDUX_ZVLoadingScreenBase::RegisterObj(obj, name);
    // This comes before the career and race are needed, so the loading positions are recorded even
    // without a selected race.
    if (ResultsSupport::RecordLoadingPosition(obj, name)) return true;
    CQW_RPG_System* career = ResultsSupport::Career();
    const CQW_RPG_Race* race = ResultsSupport::SelectedRace();
    if (!obj || !name || !career || !race) return taken;
    const float R = RecordTime();
    const float A = AttemptTime();
    // With a record of 62.5, attempts of 61.9 and 62.5 both count as beaten, and 63.0 does not.
    // Without a record R is 0, so a positive A fails the second test. Without an attempt A is 0
    // and fails the first.
    const bool beaten = A > 0.0f && A <= R;
    const CQW_RPG_Car* car = career->GetDUXCars()->GetCarOfType(race->GetCarModelId());
    const CQW_RPG_Track* track = career->GetTracks()->GetTrack(race->GetTrackId());
    using ResultsSupport::MovieText;
    CQW_ZFlashFile* file = m_poFile;
    if (Is(name, "TXT_event_name")) {
        Show(obj, eEVENT_NAME, MovieText(file, "PRACTICE_MENU", 1));
    } else if (Is(name, "TXT_time1") && ResultsSupport::IsInside(obj, "MOV_timesb")) {
        Show(obj, eRECORD, TimeText(R));
    } else if (Is(name, "TXT_time2") && ResultsSupport::IsInside(obj, "MOV_time_sess")) {
        // "TXT_time2" exists under two panels, so the name alone does not tell which one this is.
        // This branch and the next test the same flag in opposite ways: one shows the attempt and
        // the other hides its panel.
        if (beaten) {
            HideWithPanel(obj, "MOV_time_sess");
        } else {
            Show(obj, eATTEMPT, TimeText(A));
        }
    } else if (Is(name, "TXT_time2") && ResultsSupport::IsInside(obj, "MOV_time_sess2")) {
        if (beaten) {
            Show(obj, eATTEMPT_BEST, TimeText(A));
        } else {
            HideWithPanel(obj, "MOV_time_sess2");
        }
    } else if (Is(name, "TXT_car_1")) {
        Show(obj, eCAR_BRAND, car ? MovieText(file, car->GetBrandNameKey(), static_cast<unsigned>(car->GetBrandNameRow())) : kEmpty);
    } else if (Is(name, "TXT_car_2")) {
        Show(obj, eCAR_NAME, car ? MovieText(file, car->GetCarNameKey(), static_cast<unsigned>(car->GetCarNameRow())) : kEmpty);
    } else if (Is(name, "TXT_track_1")) {
        Show(obj, eTRACK_NAME,
             track ? MovieText(file, track->GetTrackNameKey(), static_cast<unsigned>(track->GetTrackNameRow())) : kEmpty);
    } else if (Is(name, "TXT_track_2")) {
        // The subtitle is row 2 of the track's own name key, whatever row the name itself uses.
        Show(obj, eTRACK_SUBTITLE, track ? MovieText(file, track->GetTrackNameKey(), 2) : kEmpty);
    } else if (Is(name, "TXT_weather")) {
        Show(obj, eWEATHER, MovieText(file, "WET_CONDITION", race->IsWet() ? 1 : 0));
    } else {
        return taken;
    }
    return true;
}
