/*
 * Answers the race events' questions about the career by forwarding them to the career system
 * given at construction. Without a career system the lookups give null or false and the updates do
 * nothing. The selected race is reached through one wrapper object that GetSelectedRace binds and
 * UpdateTrackRecords later reads back. Cars and tracks are copied into tables held here, one row
 * per id, so the pointers handed out live as long as this object.
 */
#include "Main/Model/CDUX_RaceCareer.h"

#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Saves/DUX_CheatsManager.h"

// The application instance is a single shared slot. Withdrawing clears it only while it still
// holds this object, so destroying one career leaves another that has since taken the slot in
// place.
void CDUX_RaceCareer::AnswerRaces(bool answer) {
    if (answer) {
        IGDCareer::SetAppInstance(this);
    } else if (IGDCareer::GetAppInstance() == this) {
        IGDCareer::SetAppInstance(nullptr);
    }
}

IGDCareerRace* CDUX_RaceCareer::GetSelectedRace() {
    CQW_RPG_Race* race = m_poCareer ? m_poCareer->GetDynastyMode()->GetSelectedRace() : nullptr;
    // Binding comes before the null test, so that losing the selection also unbinds the wrapper.
    // The wrapper is the same object each time: a pointer from an earlier call follows the new
    // selection.
    m_oRace.Bind(race);
    return race ? &m_oRace : nullptr;
}

sRPG_GeneralPars* CDUX_RaceCareer::GetGeneralPars() {
    // The race side only reads the tuning values; its settings record keeps a plain pointer.
    return m_poCareer ? const_cast<sRPG_GeneralPars*>(&m_poCareer->GetGeneralPars()) : nullptr;
}

// The id is also the row in m_aoCars, hence the limit: 39 is the last id answered and 40 gives
// null. Each call refreshes the row, which a pointer from an earlier call for that id then shows
// too.
const SGDCareerCar* CDUX_RaceCareer::GetCar(int id) const {
    const CQW_RPG_Car* car = m_poCareer && id >= 0 && id < kMaxTableRows
                                 ? m_poCareer->GetDUXCars()->GetCarOfType(id)
                                 : nullptr;
    if (!car) return nullptr;
    m_aoCars[id] = {car->szName, car->sz3dModel, car->szSoundCfg, car->fMinDamage, car->fMaxDamage, car->bRacing};
    return &m_aoCars[id];
}

const SGDCareerTrack* CDUX_RaceCareer::GetTrack(int id) const {
    const CQW_RPG_Track* track =
        m_poCareer && id >= 0 && id < kMaxTableRows ? m_poCareer->GetTracks()->GetTrack(id) : nullptr;
    if (!track) return nullptr;
    m_aoTracks[id] = {track->szModel, track->szModelWet, track->bGuardRail, track->fNoBrakeDistance};
    return &m_aoTracks[id];
}

// The times are written only when a record is found; on false the caller's array is left as it
// was.
bool CDUX_RaceCareer::GetTrackRecord(int track, bool wet, int car, float times[3]) const {
    const CQW_RPG_TrackRecord* record = m_poCareer ? m_poCareer->GetTrackRecords()->GetTrackRecord(track, wet, car, 0)
                                                   : nullptr;
    if (!record) return false;
    times[0] = record->fLapTime;
    times[1] = record->fFirstSplit;
    times[2] = record->fSecondSplit;
    return true;
}

void CDUX_RaceCareer::GetTutorialCarValues(float values[4]) const {
    for (int i = 0; i < 4; ++i) values[i] = 1.0f;
}

bool CDUX_RaceCareer::IsFirstCheatOn() const {
    const DUX_CheatsManager* cheats = DUX_CheatsManager::m_poSingleton;
    return cheats && cheats->IsCheatActive(static_cast<DUX_CheatsManager::eCheats>(0));
}

void CDUX_RaceCareer::SaveTmpSkills() {
    if (m_poCareer) m_poCareer->GetPlayerDriver()->SaveTmpSkills();
}

void CDUX_RaceCareer::SetPlayerSkills(const float skills[IGDCareerRace::kNumSkills]) {
    if (!m_poCareer) return;
    // The cast drops the fraction, so 3.9 is stored as 3. The driver's former values are
    // overwritten here without being kept; SaveTmpSkills and RestoreTmpSkills are separate calls.
    for (int i = 0; i < IGDCareerRace::kNumSkills; ++i)
        m_poCareer->GetPlayerDriver()->SetSkill(i, static_cast<int>(skills[i]));
}

void CDUX_RaceCareer::RestoreTmpSkills() {
    if (m_poCareer) m_poCareer->GetPlayerDriver()->RestoreTmpSkills();
}

void CDUX_RaceCareer::UpdateTrackRecords(IGDCareerRace* race) {
    // The race handed back is the one this career handed out.
    CQW_RPG_Race* own = race == &m_oRace ? m_oRace.GetRace() : nullptr;
    if (m_poCareer && own) m_poCareer->GetTrackRecords()->UpdateAfterRace(*own);
}

bool CDUX_RaceCareer::AllChallengesCompleted() const {
    return m_poCareer && m_poCareer->GetDynastyMode()->AllChallengesCompleted();
}

void CDUX_RaceCareer::CheckForAINewUpgrade() {
    if (m_poCareer) m_poCareer->CheckForAINewUpgrade();
}

void CDUX_RaceCareer::RaiseAllChallengesCompletedNotice() {
    if (m_poCareer) m_poCareer->GetDynastyMode()->SetAllChallengesJustCompleted(true);
}

void CDUX_RaceCareer::UpdateTournamentResults() {
    if (m_poCareer) m_poCareer->GetDynastyMode()->UpdateTournamentResults();
}

void CDUX_RaceCareer::UpdateUnlockedEvents() {
    if (m_poCareer) m_poCareer->GetDynastyMode()->UpdateUnlockedEvents();
}

bool CDUX_RaceCareer::IsMultiplayerMode() const {
    return m_poCareer && m_poCareer->GetDynastyMode()->IsMultiplayerMode();
}

bool CDUX_RaceCareer::IsNewChampionshipUnlocked(bool flag) {
    return m_poCareer && m_poCareer->GetDynastyMode()->IsNewChampionshipUnlocked(flag);
}

void CDUX_RaceCareer::UpdateNewCarsTracksFlagsForLatest() {
    if (!m_poCareer) return;
    const CQW_RPG_DynastyMode* d = m_poCareer->GetDynastyMode();
    // The latest unlocked season is found first, since it selects the championship type passed on
    // to the career.
    m_poCareer->UpdateNewCarsTracksFlags(d->GetLatestUnlockedChampionshipType(d->GetLatestUnlockedSeason()));
}
