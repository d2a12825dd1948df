/*
 * Shows the events of a newly unlocked championship, reading them from the career once and then
 * binding the movie's objects as they register. The constructor calls ExtractRpgInfo first, and
 * the records and count it leaves behind steer the rest: rows past the count are hidden, and
 * RegisterObj switches the new marks by the records' flags. RegisterObj also sorts each row's name
 * fields and marks into a car group and a track group. The description and heading come from
 * getters that look up their text when called.
 */
#include "Main/Screens/Career/CDUX_ZVUnlockChampionship.h"

#include <cstdio>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/FrontEndInterfaces.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "QuibPlayer/Views/CQW_ZMovieInterface.h"

namespace {

// Entry t names the field that shows aoTexts[t], so this order has to follow the enum in the
// class.
const char* const kFieldNames[CDUX_ZVUnlockChampionship::kTexts] = {
    "TXT_event", "TXT_car_1", "TXT_car_2", "TXT_track_1", "TXT_track_2", "TXT_weather", "TXT_lap"};
const char* const kNewMark = "IMG_new_obj";
// Cars and tracks use this same mark name; the clip around the object tells them apart.
const char* const kGluedMark = "IMG_new_ob_2";
const char* const kNewCarClip = "MOV_new_car";
const char* const kNewTrackClip = "MOV_new_track";
const QWchar kEmpty[] = {0};

// Whether a clip of that name holds the object (the object itself does not
// count).
bool IsInside(const CQW_ZPlacedObj* obj, const char* clip) {
    // The walk starts at the parent and goes up to the root, passing over clips without a name. A
    // null object gives false.
    for (const CQW_ZPlacedObj* up = obj ? obj->GetParent() : nullptr; up; up = up->GetParent())
        if (up->GetName() && strcasecmp(up->GetName(), clip) == 0) return true;
    return false;
}

// The part of a glue group an object of that name stands for; -1 for none.
int GroupPart(const char* name, const char* first, const char* second) {
    // The name must not be null, which RegisterObj makes sure of before calling.
    if (strcasecmp(name, first) == 0) return CQW_ZOGluedShape2Text::eTEXT_0;
    if (strcasecmp(name, second) == 0) return CQW_ZOGluedShape2Text::eTEXT_1;
    // This answer does not depend on first and second, so a glued mark gives eSHAPE for the car
    // and the track alike.
    if (strcasecmp(name, kGluedMark) == 0) return CQW_ZOGluedShape2Text::eSHAPE;
    return -1;
}

void NameGroup(CQW_ZOGluedShape2Text& group, bool enabled) {
    group.SetTextIndex(CQW_ZOGluedShape2Text::eTEXT_0);
    group.SetUseWidest(false);
    group.SetEnabled(enabled);
}

}  // namespace

// The movie's own text (the common view reads its getters' keys in the shared
// texts only); empty when missing. The dictionary owns it.
const QWchar* CDUX_ZVUnlockChampionship::MovieText(CDUX_ZVUnlockChampionship* view, const char* key, int row) {
    // A negative row would turn into a huge unsigned one, so callers must rule out -1 beforehand.
    const QWchar* text = GetMovieString(view->m_poFile, key, static_cast<unsigned int>(row));
    return text ? text : kEmpty;
}

CQW_RPG_System* CDUX_ZVUnlockChampionship::Career() {
    CDUX_GameModel* model = GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

CDUX_ZVUnlockChampionship::CDUX_ZVUnlockChampionship(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZView(file, focusIndex) {
    // Has to come before the loop, which reads both the count and the records.
    m_iNOfEvents = ExtractRpgInfo();
    for (int i = 0; i < kEvents; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "MOV_event%d", i + 1);
        // Seven numbers a row: row 0 has 64017 to 64023 and row 4 has 64045 to 64051, so the rows
        // do not overlap.
        const unsigned short first = static_cast<unsigned short>(kFirstCharacter + kTexts * i);
        CDUX_MSTextBtn* button = NOX_NEW CDUX_MSTextBtn(this, name, kFieldNames[0], first, kEmpty, false);
        m_apoButtons[i] = button;
        m_apoCarTags[i] = NOX_NEW CQW_ZMovieInterface;
        m_apoTrackTags[i] = NOX_NEW CQW_ZMovieInterface;
        // Starts at 1 because field 0 was already given to the button's constructor.
        for (int t = 1; t < kTexts; ++t)
            button->AddTextField(kFieldNames[t], static_cast<unsigned short>(first + t), kEmpty, false);
        button->AddSubObject(kNewMark);
        button->AddSubObject(kGluedMark);
        if (i < m_iNOfEvents) {
            // The fields show the record's entries: keys and rows resolve as drawn.
            for (int t = 0; t < kTexts; ++t) button->GetText(t)->SetText(m_asRecords[i].aoTexts[t]);
            button->UpdateButton();
            NameGroup(m_aoCarGroups[i], true);
            // The track's mark keeps the place the movie gives it.
            NameGroup(m_aoTrackGroups[i], false);
        } else {
            // Unused rows keep their button, only hidden, since RegisterObj calls all five without
            // a null test.
            m_aoCarGroups[i].SetEnabled(false);
            m_aoTrackGroups[i].SetEnabled(false);
            button->SetVisible(false);
        }
    }
    InitAssociations(11, 2);
    AssociateTextField("TXT_msg2", GetUnlockChampionshipDescText, true, nullptr);
    AssociateTextField("TXT_ch_name", GetUnlockChampionshipNameText, true, nullptr);
}

CDUX_ZVUnlockChampionship::~CDUX_ZVUnlockChampionship() {
    for (CDUX_MSTextBtn*& button : m_apoButtons) NOX::NOX_SAFE_DELETE(button);
    // The tags were created by this view apart from the buttons, so they are released separately.
    for (CQW_ZMovieInterface*& tag : m_apoCarTags) FrontEnd::DeleteInterface(tag);
    for (CQW_ZMovieInterface*& tag : m_apoTrackTags) FrontEnd::DeleteInterface(tag);
}

// The career is used without a test, so the caller must have checked it. Mode, challenge and
// tournament type come from the current selection, while season and championship are passed in.
void CDUX_ZVUnlockChampionship::FillRecord(SEventRecord& record, int season, int championship, int eventId) const {
    CQW_RPG_System* career = Career();
    const CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    const CQW_RPG_DynastyMode::SSelection& sel = dynasty->GetSelection();
    const CQW_RPG_Race* race = dynasty->GetRaceByModeAndEventId(sel.iMode, season, championship, sel.iChallengeType,
                                                                sel.iTournamentType, eventId);
    // Emptying the texts first means a missing race, car or track leaves its fields blank. A row
    // without a race still counts as an event and is shown empty.
    for (CDUX_ZOTextEntry& text : record.aoTexts) text.SetText(kEmpty, false);
    if (!race) return;
    record.aoTexts[eEVENT].SetText(race->GetRaceNameKey(), static_cast<u16>(race->GetRaceNameRow()));
    if (const CQW_RPG_Car* car = career->GetDUXCars()->GetCarOfType(race->GetCarModelId())) {
        // The row after the one the other screens show: this screen's longer name.
        record.aoTexts[eCAR_NAME].SetText(car->GetCarNameKey(), static_cast<u16>(car->GetCarNameRow() + 1));
        record.aoTexts[eCAR_BRAND].SetText(car->GetBrandNameKey(), static_cast<u16>(car->GetBrandNameRow()));
        record.bCarNew = car->bJustNew;
    }
    if (const CQW_RPG_Track* track = career->GetTracks()->GetTrack(race->GetTrackId())) {
        record.aoTexts[eTRACK_NAME].SetText(track->GetTrackNameKey(), static_cast<u16>(track->GetTrackNameRow()));
        // The subtitle is row 2 under the track's own key, whichever row the name uses.
        record.aoTexts[eTRACK_SUBTITLE].SetText(track->GetTrackNameKey(), 2);
        record.bTrackNew = track->bJustNew;
    }
    record.aoTexts[eLAPS].SetInteger(race->GetNOfLaps(), 0, 0);
    record.aoTexts[eWEATHER].SetText("WET_CONDITION", race->IsWet() ? 1 : 0);
}

int CDUX_ZVUnlockChampionship::ExtractRpgInfo() {
    // All the records are reset, so a repeated call with fewer events leaves no old rows behind.
    for (SEventRecord& record : m_asRecords) record = SEventRecord();
    CQW_RPG_System* career = Career();
    if (!career) return 0;
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    const int season = dynasty->GetLatestUnlockedSeason();
    // With no season unlocked the lookup would fall back on the current season:
    // no rows.
    const int championship = season < 0 ? -1 : dynasty->GetLatestUnlockedChampionshipType(season);
    // Returns before the current season and championship are touched, so there is nothing to
    // restore.
    if (championship < 0) return 0;
    const int savedSeason = dynasty->GetCurSeasonType();
    const int savedChampionship = dynasty->GetCurChampionshipType();
    // The lookups run with the unlocked championship made current, and the selection is read only
    // after both setters have run.
    dynasty->SetCurSeasonType(season);
    dynasty->SetCurChampionshipType(championship);
    const CQW_RPG_DynastyMode::SSelection& sel = dynasty->GetSelection();
    int events =
        dynasty->GetNOfEventsForModality(sel.iMode, season, championship, sel.iChallengeType, sel.iTournamentType);
    // There are five records, so with 7 events only the first 5 are read; the loop would otherwise
    // write past the array.
    if (events > kEvents) events = kEvents;
    for (int i = 0; i < events; ++i) FillRecord(m_asRecords[i], season, championship, i);
    // These two calls undo the switch above. A return added between the two would leave the career
    // on another season.
    dynasty->SetCurSeasonType(savedSeason);
    dynasty->SetCurChampionshipType(savedChampionship);
    return events;
}

bool CDUX_ZVUnlockChampionship::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    // i stops at the row whose button took the object, or at 5 when none did. Rows at or past
    // m_iNOfEvents have no event to show and leave at the next check too.
    int i = 0;
    while (i < kEvents && !m_apoButtons[i]->RegisterObj(obj, name)) ++i;
    if (i >= m_iNOfEvents) return taken;
    const SEventRecord& record = m_asRecords[i];
    CQW_ZCallbackInterface* cb = obj->GetCallbackInterface();
    const bool inCarMark = IsInside(obj, kNewCarClip);
    const bool inTrackMark = IsInside(obj, kNewTrackClip);
    // An object in neither clip keeps its state.
    if (cb && (inCarMark || inTrackMark)) cb->SetEnabled(inCarMark ? record.bCarNew : record.bTrackNew);
    if (!cb) return taken;
    // For a glued mark both parts are eSHAPE, so the clip decides: one inside "MOV_new_track"
    // fails the car test and falls through to the track branch. The name fields match one group
    // only and need no clip.
    const int carPart = GroupPart(name, kFieldNames[eCAR_NAME], kFieldNames[eCAR_BRAND]);
    const int trackPart = GroupPart(name, kFieldNames[eTRACK_NAME], kFieldNames[eTRACK_SUBTITLE]);
    if (carPart >= 0 && (carPart != CQW_ZOGluedShape2Text::eSHAPE || inCarMark)) {
        // If the tag is missing or does not take the object, the group gets the object's own
        // interface instead.
        if (carPart == CQW_ZOGluedShape2Text::eSHAPE && m_apoCarTags[i] && m_apoCarTags[i]->SetCallbackObj(obj))
            cb = m_apoCarTags[i];
        m_aoCarGroups[i].SetInterface(carPart, cb);
        // Updating after each part means the group does not depend on the order in which its texts
        // and mark register.
        m_aoCarGroups[i].Update();
    } else if (trackPart >= 0 && (trackPart != CQW_ZOGluedShape2Text::eSHAPE || inTrackMark)) {
        if (trackPart == CQW_ZOGluedShape2Text::eSHAPE && m_apoTrackTags[i] && m_apoTrackTags[i]->SetCallbackObj(obj))
            cb = m_apoTrackTags[i];
        m_aoTrackGroups[i].SetInterface(trackPart, cb);
        m_aoTrackGroups[i].Update();
    }
    return taken;
}

const CDUX_ZOTextEntry& CDUX_ZVUnlockChampionship::GetUnlockChampionshipDescText(CDUX_ZView* view, float) {
    CDUX_ZVUnlockChampionship* self = static_cast<CDUX_ZVUnlockChampionship*>(view);
    self->m_oMessage.SetText(MovieText(self, "EVENT_UNLOCK", 1), false);
    return self->m_oMessage;
}

const CDUX_ZOTextEntry& CDUX_ZVUnlockChampionship::GetUnlockChampionshipNameText(CDUX_ZView* view, float) {
    CDUX_ZVUnlockChampionship* self = static_cast<CDUX_ZVUnlockChampionship*>(view);
    CQW_RPG_System* career = Career();
    // This works because ExtractRpgInfo put the current season back after its lookups.
    const int championship =
        career
            ? career->GetDynastyMode()->GetLatestUnlockedChampionshipType(career->GetDynastyMode()->GetCurSeasonType())
            : -1;
    // -1 covers both a missing career and a season with no unlocked championship, and must not
    // reach MovieText as a row.
    if (championship < 0)
        self->m_oChampionshipName.SetText(kEmpty, false);
    else
        self->m_oChampionshipName.SetText(MovieText(self, "ROOKIE_MENU", championship), false);
    return self->m_oChampionshipName;
}
