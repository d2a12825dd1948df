// The selected career race and its drivers as the race events read them.
#include <cstring>

#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Names.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Career/sRPGSystem_RaceResults.h"
#include "Main/Model/CDUX_RaceCareer.h"

namespace {
// Distance left above this: the race stopped the car short of the line.
constexpr float kStillRacing = 0.000001f;
}  // namespace

// ---- driver ----
// A driver handed out is never null; the binding only lapses if the race changes under it.
#define RR_DRIVER_VALUE(name, fallback) \
    float CDUX_RaceCareerDriver::name() const { return m_poDriver ? m_poDriver->name() : (fallback); }
// Each line defines one getter that forwards to the career driver's method of the same name. The
// second value is the answer while no driver is bound: 1.0 for grip, steering or torque, for
// instance, and 0.0 for the condition and vision points.
RR_DRIVER_VALUE(GetCondition, 0.0f)
RR_DRIVER_VALUE(GetConditionRegenRate, 0.0f)
RR_DRIVER_VALUE(GetVisionPoints, 0.0f)
RR_DRIVER_VALUE(GetVisionRegenRate, 0.0f)
RR_DRIVER_VALUE(GetOppConditionView, 1.0f)
RR_DRIVER_VALUE(GetVisionClarity, 0.0f)
RR_DRIVER_VALUE(GetCrashEffect, 0.0f)
RR_DRIVER_VALUE(GetCarCondition, 0.0f)
RR_DRIVER_VALUE(GetCarConditionDamage, 0.0f)
RR_DRIVER_VALUE(GetCarBrakingForce, 1.0f)
RR_DRIVER_VALUE(GetCarGrip, 1.0f)
RR_DRIVER_VALUE(GetCarSteering, 1.0f)
RR_DRIVER_VALUE(GetCarTorque, 1.0f)
RR_DRIVER_VALUE(GetShiftGearsTime, 1.0f)
RR_DRIVER_VALUE(GetCrashIntensity, 0.0f)
RR_DRIVER_VALUE(GetDTSlipstream, 0.0f)
RR_DRIVER_VALUE(GetConditionDamageMult, 1.0f)
RR_DRIVER_VALUE(GetSpringStifness, 1.0f)
RR_DRIVER_VALUE(GetGearFinalRatio, 1.0f)
#undef RR_DRIVER_VALUE

SGDAIParams CDUX_RaceCareerDriver::GetAIParams() const {
    // With no driver bound, the values come from a default-constructed parameter set.
    const CQW_RPG_Driver::SAIParameters a = m_poDriver ? m_poDriver->GetAIParameters() : CQW_RPG_Driver::SAIParameters();
    // The target starts zeroed and is filled field by field, so a field added to SGDAIParams stays
    // zero until it is also copied here.
    SGDAIParams p = {};
    p.bDefensive = a.bDefensive;
    p.bIntimidator = a.bIntimidator;
    p.fDefenseSteerMult = a.fDefenseSteerMult;
    p.fLeaveDefenseDistance = a.fLeaveDefenseDistance;
    p.fAttackAfterKO = a.fAttackAfterKO;
    p.fKOCount = a.fKOCount;
    p.fKOSpeedMult = a.fKOSpeedMult;
    p.fKOSteerRumorEntity = a.fKOSteerRumorEntity;
    p.fSplineThrottleMultTreshold = a.fSplineThrottleMultTreshold;
    p.fRegainCtrSteerMult = a.fRegainCtrSteerMult;
    p.fLosedCtrTreshold = a.fLosedCtrTreshold;
    p.bAvoidAfterOvertake = a.bAvoidAfterOvertake;
    p.fThrottleTresholdInvRadiusLimit = a.fThrottleTresholdInvRadiusLimit;
    p.fErrorFirstPosition = a.fErrorFirstPosition;
    p.fProbErrFirstPosition = a.fProbErrFirstPosition;
    p.fMaxVelMult = a.fMaxVelMult;
    return p;
}

int CDUX_RaceCareerDriver::GetTeamId() const {
    // A missing driver and a driver without a team both end as -1.
    const CQW_RPG_Team* team = m_poDriver ? m_poDriver->GetTeam() : nullptr;
    return team ? team->iId : -1;
}

// ---- race ----
void CDUX_RaceCareerRace::Bind(CQW_RPG_Race* race) {
    // GetSelectedRace binds at every call. Leaving early for the same race keeps the drivers
    // already handed out bound to their career drivers.
    if (race == m_poRace) return;
    m_poRace = race;
    // The wrappers still point at drivers obtained through the former race. Once unbound, a
    // wrapper that a caller kept answers with its fallback values until its slot is asked for
    // again.
    for (CDUX_RaceCareerDriver& d : m_aoGrid) d.Bind(nullptr);
    for (CDUX_RaceCareerDriver& d : m_aoOpponents) d.Bind(nullptr);
}

// This getter and the ones below read m_poRace directly, so they need a bound race.
// GetSelectedRace returns this object only when there is one.
int CDUX_RaceCareerRace::GetMode() const { return m_poRace->GetDynastyMode(); }
// The total includes the extra opponent that InitAttractMode adds to its race.
int CDUX_RaceCareerRace::GetNumOpponents() const { return m_poRace->GetNOfTotalOpponents(); }
int CDUX_RaceCareerRace::GetNumHumans() const { return m_poRace->GetNOfHumanDrivers(); }
int CDUX_RaceCareerRace::GetNumLaps() const { return m_poRace->GetNOfLaps(); }
int CDUX_RaceCareerRace::GetTrack() const { return m_poRace->GetTrackId(); }
int CDUX_RaceCareerRace::GetCar() const { return m_poRace->GetCarModelId(); }
bool CDUX_RaceCareerRace::IsWet() const { return m_poRace->IsWet(); }
bool CDUX_RaceCareerRace::IsMultiplayer() const { return m_poRace->IsMultiplayer(); }
float CDUX_RaceCareerRace::GetThrottleMult() const { return m_poRace->GetRaceThrottleMult(); }
float CDUX_RaceCareerRace::GetSurvivorCarCondition() const { return m_poRace->GetSurvivorConditionFactor(); }

void CDUX_RaceCareerRace::GetRecordTimes(float times[3]) const {
    const CQW_RPG_Race::SBestLap& lap = m_poRace->GetBestLap();
    // The order is lap, first split, second split, as in CDUX_RaceCareer::GetTrackRecord.
    times[0] = lap.fTime;
    times[1] = lap.fFirstSplit;
    times[2] = lap.fSecondSplit;
}

// Translates the career's challenge settings into the race layer's form. The result is rebuilt in
// one member at every call, so the reference stays valid but its contents are replaced by the next
// call.
const SGDChallenge& CDUX_RaceCareerRace::GetChallenge() const {
    typedef CQW_RPG_ChallengePars C;
    const C& c = *m_poRace->GetChallengePars();
    SGDChallenge& g = m_oChallenge;
    g = SGDChallenge();
    // The abOn entries say which conditions apply. The limits are copied whether or not their
    // condition is on, so a reader has to test the flag before using the value beside it.
    g.bDriverCondPercRed = c.abOn[C::eDriverCondPercRed];
    g.fDriverCondPercRed = c.fDriverCondPercRed;
    g.bStartDriverCond = c.abOn[C::eStartDriverCond];
    g.fStartDriverCond = c.fStartDriverCond;
    g.bTimeLimit = c.abOn[C::eTimeLimit];
    g.fTimeLimit = c.fTimeLimit;
    g.bMinPos = c.abOn[C::eMinPos];
    g.bMinPosEndRace = c.bMinPosEndRace;
    g.bNoOvertake = c.abOn[C::eNoOvertake];
    g.bNoKO = c.abOn[C::eNoKO];
    g.bNoDamage = c.abOn[C::eNoDamage];
    g.ucNoDamageMask = c.ucNoDamageMask;
    g.bCarCondition = c.abOn[C::eCarCondition];
    g.fCarCondition = c.fCarCondition;
    g.bBrakingSecs = c.abOn[C::eBrakingSecs];
    g.fBrakingSecs = c.fBrakingSecs;
    g.bNitroSecs = c.abOn[C::eNitroSecs];
    g.fNitroSecs = c.fNitroSecs;
    g.bCheckPointSpeeds = c.abOn[C::eCheckPointSpeeds];
    g.bCheckPointsEndRace = c.bCheckPointsEndRace;
    // The count as read, kept within the table it indexes.
    int n = c.iNOfCheckPoints;
    if (n < 0) n = 0;
    if (n > C::kMaxCheckPoints) n = C::kMaxCheckPoints;
    // Each row holds the start, the end and the speed, in that order.
    for (int i = 0; i < n; ++i) {
        m_aoCheckPoints[i].fStart = c.aafCheckPoints[i][0];
        m_aoCheckPoints[i].fEnd = c.aafCheckPoints[i][1];
        m_aoCheckPoints[i].fSpeed = c.aafCheckPoints[i][2];
    }
    // The limited count is passed on, not the career's own: a stored -1 becomes 0. Rows from this
    // count on are not cleared and may hold check points of an earlier challenge, so readers must
    // stop at it.
    g.iNumCheckPoints = n;
    // Points into this object's own table, which the next call rewrites.
    g.pCheckPoints = m_aoCheckPoints;
    g.bSplineDistance = c.abOn[C::eSplineDistance];
    g.fSplineDistance = c.fSplineDistance;
    g.fStarLineDist = c.fStarLineDist;
    g.bNoTiger = c.abOn[C::eNoTiger];
    return g;
}

bool CDUX_RaceCareerRace::GetPlayerSkills(float skills[kNumSkills]) const {
    // Without skills of its own the race leaves the caller's array untouched, and false is the
    // only sign of it.
    if (!m_poRace->HasPlayerSkills()) return false;
    for (int i = 0; i < kNumSkills; ++i) skills[i] = static_cast<float>(m_poRace->GetPlayerSkill(i));
    return true;
}

void CDUX_RaceCareerRace::ClearResults() { m_poRace->ClearResults(); }
int CDUX_RaceCareerRace::GetPlayerStartingPos() const { return m_poRace->GetPlayerStartingPos(); }

IGDCareerDriver* CDUX_RaceCareerRace::GetGridDriver(int slot) {
    const CQW_RPG_Driver* driver = m_poRace->GetGridDriver(slot);
    // The limit is the size of m_aoGrid: slot 23 is the last that can be answered.
    if (!driver || slot < 0 || slot >= kMaxGrid) return nullptr;
    // Bound anew at each request, so the wrapper follows a change of driver in that slot. A
    // pointer kept from an earlier request for the slot then shows the new driver as well.
    m_aoGrid[slot].Bind(driver);
    return &m_aoGrid[slot];
}

int CDUX_RaceCareerRace::GetGridCarId(int slot) const { return m_poRace->GetGridCarId(slot); }
bool CDUX_RaceCareerRace::IsGridDriverHuman(int slot) const { return m_poRace->IsGridDriverHuman(slot); }
int CDUX_RaceCareerRace::GetGridDriverPaintwork(int slot) const { return m_poRace->GetGridDriverPaintwork(slot); }
int CDUX_RaceCareerRace::GetGridDriverColor(int slot) const { return m_poRace->GetGridDriverColor(slot); }
int CDUX_RaceCareerRace::GetGridDriverTeamPalette(int slot) const {
    return m_poRace->GetGridDriverTeamPalette(slot);
}

// Works as GetGridDriver does, but with a table of its own for 20 opponents. A driver reached both
// by grid slot and as an opponent therefore has two wrappers, and comparing their addresses does
// not tell whether the driver is the same.
IGDCareerDriver* CDUX_RaceCareerRace::GetOpponent(int i) {
    const CQW_RPG_Driver* driver = m_poRace->GetOpponent(i);
    if (!driver || i < 0 || i >= kMaxOpponents) return nullptr;
    m_aoOpponents[i].Bind(driver);
    return &m_aoOpponents[i];
}

// Translates a race layer result into the career's record. The record is put together in a local
// and assigned whole at the end, so values written to the target beforehand, bRaceRecord among
// them, are replaced.
void CDUX_RaceCareerRace::ToCareerRecord(const SGDCareerResult& r, RPG::sRPGSystem_RaceResults& to) {
    RPG::sRPGSystem_RaceResults out;
    out.iPosition = r.iPosition;
    out.fTotalTime = r.fRaceTime;
    out.fLapBestTime = r.fBestLap;
    // Split 0 is the first sector's time and split 1 the second's; the record is given no third
    // value.
    out.fBestLapFirstSector = r.afBestLapSplit[0];
    out.fBestLapSecondSector = r.afBestLapSplit[1];
    out.bCleanRace = r.bCleanRace;
    // The race layer's counters: clean laps, laps led, best laps, overtakes, cunning
    // overtakes, times overtaken, knock-outs inflicted, cars knocked out, times knocked
    // out, cars psyched out, check points passed.
    out.iNOfCleanLaps = r.aiCounters[0];
    out.iLapsLeading = r.aiCounters[1];
    out.iNOfLapRecordSettings = r.aiCounters[2];
    out.iNOfOvertakes = r.aiCounters[3];
    out.iNOfCunningOvertakes = r.aiCounters[4];
    // Counters 5 and 6 are passed over. The opponents knocked out come from 7, the number of cars,
    // and not from 6, the number of knock-outs inflicted.
    out.iOpponentsKOd = r.aiCounters[7];
    out.iNOfLowDriverCondition = r.aiCounters[8];
    out.iNOfPsycheOut = r.aiCounters[9];
    out.iCheckPointsPassed = r.aiCounters[10];
    // Seconds of throttle (not kept by the career), draft, lead and intimidation.
    out.iSecondsDraft = r.aiStats[1];
    out.iSecondsLeading = r.aiStats[2];
    out.iSecondsInIntimidation = r.aiStats[3];
    // The three values are taken by position: distance, top speed, car condition.
    out.fDistance = r.afStats[0];
    out.fMaxSpeed = r.afStats[1];
    out.fCarCondition = r.afStats[2];
    out.iLapsCompleted = r.iLaps;
    // A runner who ran out of condition, or whom the race stopped short of the line (the
    // finish timeout of several players), did not finish; every other ranked runner has
    // a final time (measured, or estimated for the cars still racing).
    out.fDistanceLeft = r.fDistanceLeft;
    // All three tests must hold. A time of 92.5 with nothing left to drive counts as finished; the
    // same time with 12.0 left, or with the condition run out, does not, and neither does a time
    // of 0. The small threshold lets a rounding remainder pass as having reached the line.
    out.bFinished = r.fRaceTime > 0.0f && !r.bConditionOut && !(r.fDistanceLeft > kStillRacing);
    // A player's translated end code is the challenge condition that ended the race.
    out.bChallengeFailed = r.bAnyEvent;
    // The code is copied even when bAnyEvent is false, so bChallengeFailed has to be read first.
    out.iFailedCondition = r.iEventCode;
    to = out;
}

void CDUX_RaceCareerRace::SetPlayerResult(int human, const SGDCareerResult& result) {
    // A player for whom the race has no record is skipped and the result dropped. The record of
    // player 0 is the one GetLoadingFromRace reads when it chooses the time attack movie.
    if (RPG::sRPGSystem_RaceResults* to = m_poRace->GetRaceResults(human)) ToCareerRecord(result, *to);
}

void CDUX_RaceCareerRace::SetOpponentResult(int opponent, const SGDCareerResult& result) {
    // Opponents have their own numbering and records, apart from the players'. As there, a missing
    // record drops the result.
    if (RPG::sRPGSystem_RaceResults* to = m_poRace->GetOpponentResult(opponent)) ToCareerRecord(result, *to);
}

// Works on what the records hold at that moment, so the player and opponent results have to be set
// before this call.
void CDUX_RaceCareerRace::AfterRaceUpdate() { m_poRace->AfterRaceUpdate(); }
