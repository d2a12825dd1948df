// The track records the career makes: populated at boot from the opponents, and offered
// the laps of a time attack.
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_Opponents.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_Random.h"
#include "XMLLib/CQW_XmlTextConv.h"

namespace {

// Records of the boot: four per track and weather besides one per car.
constexpr int kDrawnPerTrack = 4;

// Name and level are reset before the null check, so a missing driver gives a record with an empty
// name and level 0.
void SetDriver(CQW_RPG_TrackRecord& r, const CQW_RPG_Driver* d) {
    r.wszDriverName[0] = 0;
    r.iDriverLevel = 0;
    if (!d) return;
    CQW_XmlTextConv::CopyWide(r.wszDriverName, CQW_RPG_TrackRecord::kNameUnits, d->GetName());
    r.iDriverLevel = d->GetLevel();
}

// floor(n x r) of one draw, at most n - 1 (0 for n <= 0).
int Pick(CQW_RPG_Random& random, int n) {
    // With n = 4 a draw of 0.6 gives 2.4, cut to 2; a draw of 1 gives 4, which is not below n and
    // so becomes 3.
    const int k = static_cast<int>(static_cast<float>(n) * random.Draw());
    return k < n ? k : n > 0 ? n - 1 : 0;
}

}  // namespace

// Each record gets its track's own record time, so only driver, car and weather vary within a
// track. With 2 tracks and 3 cars the first loops add 2 x 3 x 2 = 12 records and the second 2 x 2
// x 4 = 16. Sorting waits until the end and also runs when the loops stopped early.
void CQW_RPG_DUX_TrackRecords::PopulateRandomly(const CQW_RPG_Opponents& opponents, const CQW_RPG_DUX_Tracks& tracks,
                                                 const CQW_RPG_DUX_Cars& cars, CQW_RPG_Random& random) {
    const int n = opponents.GetNOfOpponents();
    const int nTracks = tracks.GetNOfTracks();
    const int nCars = cars.GetNOfCars();
    // A drawn opponent: id 1 + floor((N - 1) x r), which a draw of 1 keeps among the ids.
    auto driver = [&]() {
        // With 50 opponents a draw of 0.5 gives 49 x 0.5 = 24.5, so id 25. With one opponent or
        // none the factor is 0 and id 1 is asked for.
        const int k = static_cast<int>(static_cast<float>(n > 1 ? n - 1 : 0) * random.Draw());
        return opponents.GetOpponent(1 + k);
    };
    auto add = [&](int track, int car, bool wet, const CQW_RPG_Driver* d) {
        CQW_RPG_TrackRecord r;
        SetDriver(r, d);
        r.iRaceMode = 0;
        r.iCarId = car;
        r.iTrackId = track;
        r.bWet = wet;
        // The pointer is used without a null check because track comes from a loop that stays
        // below GetNOfTracks().
        r.fLapTime = tracks.GetTrack(track)->fTrackRecord;
        // A record time of 90 seconds gives splits of 30 and 60.
        r.fFirstSplit = r.fLapTime / 3.0f;
        r.fSecondSplit = 2.0f * (r.fLapTime / 3.0f);
        return Add(r);
    };
    // Takes the result of each Add; the first false ends all the loops, as each one tests it.
    bool room = true;
    for (int t = 0; t < nTracks && room; ++t) {
        for (int c = 0; c < nCars && room; ++c) {
            for (int wet = 0; wet < 2 && room; ++wet) room = add(t, c, wet != 0, driver());
        }
    }
    for (int t = 0; t < nTracks && room; ++t) {
        for (int wet = 0; wet < 2 && room; ++wet) {
            for (int k = 0; k < kDrawnPerTrack && room; ++k) {
                // The driver is drawn in a statement of its own: C++ leaves the order of
                // evaluating arguments open, and drawing both inside the call could swap the two
                // draws and change the records a given random sequence yields.
                const CQW_RPG_Driver* d = driver();
                room = add(t, Pick(random, nCars), wet != 0, d);
            }
        }
    }
    OrderPerTime();
}

// Nothing is offered outside a single-player time attack. Whether an offered lap enters the table
// is left to UpdateWithNewRecord.
void CQW_RPG_DUX_TrackRecords::UpdateAfterRace(CQW_RPG_Race& race) {
    if (race.GetDynastyMode() != CQW_RPG_Race::eTimeAttack || race.IsMultiplayer()) return;
    auto offer = [&](const CQW_RPG_Driver* d, const RPG::sRPGSystem_RaceResults* result) {
        // A driver without a result, or a result without a driver, is passed over and the
        // remaining ones are still offered.
        if (!d || !result) return;
        CQW_RPG_TrackRecord r;
        SetDriver(r, d);
        r.iRaceMode = race.GetDynastyMode();
        r.iCarId = race.GetCarModelId();
        r.iTrackId = race.GetTrackId();
        r.fLapTime = result->fLapBestTime;
        r.fFirstSplit = result->fBestLapFirstSector;
        r.fSecondSplit = result->fBestLapSecondSector;
        r.bWet = race.IsWet();
        UpdateWithNewRecord(r);
    };
    offer(race.GetPlayerDriver(), race.GetRaceResults(0));
    for (int i = 0; i < race.GetNOfTotalOpponents(); ++i) offer(race.GetOpponent(i), race.GetOpponentResult(i));
}
