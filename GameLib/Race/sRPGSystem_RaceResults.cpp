/*
 * Writes and reads the replay image of a results record through one shared template, so the two
 * directions cannot drift apart in field order or count.
 */
#include "GameLib/Race/sRPGSystem_RaceResults.h"

#include "GameLib/Base/CQW_BEReader.h"
#include "GameLib/Base/CQW_BEWriter.h"

namespace {

// One list of the replay image's fields for both directions (Results is const when
// writing).
template <class Results, class Stream>
void ReplayFields(Results& r, Stream& s) {
    // The order of these calls is the image's layout: 14 single bytes, one 2-byte integer and 21
    // floats, so 14 + 2 + 84 = 100 bytes, which is kReplaySize. Adding or moving a field changes
    // the format.
    s.Field(r.ucFlags);
    s.Field(r.cPosition);
    s.Field(r.ucEndReason);
    s.Field(r.ucCleanLaps);
    s.Field(r.ucLapsLed);
    s.Field(r.ucBestLaps);
    s.Field(r.ucOvertakes);
    s.Field(r.ucCunningOvertakes);
    s.Field(r.ucTimesOvertaken);
    s.Field(r.ucKOInflicted);
    s.Field(r.ucCarsKnockedOut);
    s.Field(r.ucTimesKnockedOut);
    s.Field(r.ucCarsPsychedOut);
    s.Field(r.ucCheckPointsPassed);
    s.Field(r.sLapsCompleted);
    s.Field(r.fThrottleTime);
    s.Field(r.fDraftTime);
    s.Field(r.fLeadTime);
    s.Field(r.fIntimidationTime);
    s.Field(r.fBrakingTime);
    s.Field(r.fNitroTime);
    s.Field(r.fCarCondition);
    s.Field(r.fChallengeDamage);
    s.Field(r.fDriverCondition);
    s.Field(r.fDistanceDriven);
    s.Field(r.fDistanceToDrive);
    s.Field(r.fTopSpeed);
    s.Field(r.fBestLapTime);
    s.Field(r.afBestLapSplit[0]);
    s.Field(r.afBestLapSplit[1]);
    // Speeds from index 5 up are not in the image, so a read leaves those entries as they were.
    for (int i = 0; i < sRPGSystem_RaceResults::kReplayCheckPointSpeeds; ++i) s.Field(r.afCheckPointSpeed[i]);
    s.Field(r.fRaceTime);
}

}  // namespace

void sRPGSystem_RaceResults::WriteReplay(CQW_BEWriter& out) const { ReplayFields(*this, out); }

void sRPGSystem_RaceResults::ReadReplay(CQW_BEReader& in) { ReplayFields(*this, in); }
