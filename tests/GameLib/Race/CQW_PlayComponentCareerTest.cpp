// A car's career effects step by step: cunning overtakes from a slipstream, overtakes
// waiting for a clear length, intimidation and knock-outs, the breakdown of a car whose
// condition is gone, collisions and the rewind talent's activation.
#include <gtest/gtest.h>

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "tests/GameLib/Race/PlayRig.h"

namespace PlayTest {
namespace {

// Step advances one car by a single fixed step of 1/60 s and returns its state bits. The whole car
// array goes in because the effects look at the opponents too. Tests that don't ask about
// overtakes leave out the pointer, and a local takes the answer.
class Career : public PlayRig {
protected:
    uint8_t Step(int car, bool* overtaken = nullptr) {
        bool dummy = false;
        return Play(car).UpdateRPG(kStep, &cars[0], overtaken ? overtaken : &dummy);
    }
};

// The defaults of the career's tuning values the tests below start from.
TEST(CareerDefaults, ResetGeneralParsGivesTheDefaults) {
    sRPG_GeneralPars g;
    // Filling the record with a non-zero pattern first exposes a field the reset forgets. On
    // zeroed memory the fields expected to be 0 would pass by accident.
    std::memset(static_cast<void*>(&g), 0x5A, sizeof g);
    ResetGeneralPars(g);
    EXPECT_EQ(g.fIntimidationThreshold, 1.0f);
    EXPECT_EQ(g.fLeadingThreshold, 1.0f);
    EXPECT_EQ(g.fDraftingThreshold, 1.0f);
    EXPECT_EQ(g.fIntimidationDelay, 10.0f);
    EXPECT_EQ(g.fIntimidationKOHumanDelay, 15.0f);
    EXPECT_EQ(g.fIntimidationKOAIDelay, 0.0f);
    // These two are the ends of the crash effect's ramp, from which the collision test below works
    // out its 0.5.
    EXPECT_EQ(g.fCrashEffectMinDamage, 12.0f);
    EXPECT_EQ(g.fCrashEffectMaxDamage, 38.0f);
    EXPECT_EQ(g.fLowDriverCondTime, 10.0f);
    EXPECT_EQ(g.fCarCarCollisionMult, 1.0f);
    EXPECT_EQ(g.fCarSceneCollisionMult, 1.0f);
    EXPECT_EQ(g.fOvertakeValid, 0.0f);
    EXPECT_EQ(g.fMinTigerDuration, 0.0f);
}

TEST_F(Career, AnOvertakeFromTheSlipstreamIsCunningForAWhile) {
    struct Row {
        const char* what;
        int inSlipstream;  // steps behind car 1
        int after;         // steps since leaving its slipstream
        bool report;
        intptr_t arg;
        int cunning;
    };
    // The rows stand on both sides of two limits: 100 steps in the slipstream are needed, and
    // fewer than 200 may have passed since leaving it. The last row turns only the report off: the
    // event's argument falls to 0, but the results still count a cunning overtake.
    const Row rows[] = {
        {"100 steps in the slipstream", 100, 0, true, 1, 1},
        {"99 steps are not enough", 99, 0, true, 0, 0},
        {"199 steps after leaving it", 100, 199, true, 1, 1},
        {"200 steps after leaving it", 100, 200, true, 0, 0},
        {"not reported outside instant action", 100, 0, false, 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Make(2);
        Human(0);
        Play(0).m_bReportCunning = row.report;
        // The bit for car 1 is set again before every step, because it stands for that step alone.
        // The bare steps of the next loop count as time since leaving, though nothing here clears
        // the bit.
        for (int s = 0; s < row.inSlipstream; ++s) {
            Play(0).m_ucSlipstream |= 0x02;
            Step(0);
        }
        for (int s = 0; s < row.after; ++s) Step(0);
        // The ranking saw car 0 pass car 1, and it is well clear.
        Play(0).m_ucOvertakes = 0x02;
        // A negative gap means that the other car is behind. At -20 the wait for a clear length
        // cannot hold the overtake back.
        Driver(0).m_pfGaps[1] = -20.0f;
        bool overtaken = false;
        Step(0, &overtaken);
        EXPECT_TRUE(overtaken);
        EXPECT_EQ(Play(0).m_ucOvertakes, 0);
        // Event 12 is sent once for either kind of overtake, and its argument says whether it was
        // cunning.
        EXPECT_EQ(log.Count(0, 12), 1);
        EXPECT_EQ(log.Last(0, 12), row.arg);
        EXPECT_EQ(results[0].ucOvertakes, 1);
        EXPECT_EQ(results[0].ucCunningOvertakes, row.cunning);
        EXPECT_EQ(results[1].ucTimesOvertaken, 1);
        // The log comes off before the next row calls Make again. The counts of exactly one need
        // each event to be heard once.
        for (int i = 0; i < 2; ++i) Car(i).RemoveListener(&log);
    }
}

TEST_F(Career, APassWaitsUntilTheCarIsALengthClear) {
    Make(2);
    Human(0);
    // The clear length is the front extent of the passed car plus the rear extent of the passing
    // one: 2.0 + 2.5 = 4.5. The gaps -4.4 and -4.6 lie just to either side of it.
    Car(1).m_fFrontExtent = 2.0f;
    Car(0).m_fRearExtent = 2.5f;
    Play(0).m_ucOvertakes = 0x02;
    bool overtaken = false;
    for (float gap : {0.0f, -2.0f, -4.4f}) {  // alongside, then nearly clear
        Driver(0).m_pfGaps[1] = gap;
        Step(0, &overtaken);
        EXPECT_FALSE(overtaken) << gap;
        // The pending bit must survive the steps that find the car too close, or the pass would be
        // lost instead of delayed.
        EXPECT_EQ(Play(0).m_ucOvertakes, 0x02) << gap;
    }
    Driver(0).m_pfGaps[1] = -4.6f;
    Step(0, &overtaken);
    EXPECT_TRUE(overtaken);
    EXPECT_EQ(log.Count(0, 12), 1);
    // A computer car's overtake counts but is not reported.
    Play(1).m_ucOvertakes = 0x01;
    Driver(1).m_pfGaps[0] = -10.0f;
    Step(1, &overtaken);
    EXPECT_EQ(results[1].ucOvertakes, 1);
    EXPECT_EQ(log.Count(1, 12), 0);
}

class Intimidation : public Career {
protected:
    // With power 30 and a multiplier of 1, one step of intimidation costs 30 / 60 = 0.5 of the
    // victim's condition. The tests below choose their starting conditions by this figure.
    void MakeTwo() {
        Make(2);
        for (int i = 0; i < 2; ++i) {
            params[i].fIntimidationPower = 30.0f;
            params[i].fIntimidationRange = 50.0f;
            params[i].fConditionDamageMult = 1.0f;
            params[i].fKOTimeMult = 1.5f;
        }
    }
    // Car a, behind car b, intimidates it.
    void Intimidate(int a, int b, float distance = 10.0f) { Play(a).IntimidationRPG(b, &Play(b), distance, kStep); }
};

TEST_F(Intimidation, TwoCarsIntimidatingEachOtherChangeNothing) {
    MakeTwo();
    // The first step of each stint lands; from then on each is the other's target.
    Intimidate(0, 1);
    Intimidate(1, 0);
    Step(0);
    Step(1);
    // The baseline is read after the first exchange and not assumed to be 100, since that exchange
    // may already have cost something. In the loop both cars intimidate before either one steps,
    // so each still has the other as its target.
    const float before[2] = {results[0].fDriverCondition, results[1].fDriverCondition};
    for (int s = 0; s < 30; ++s) {
        Intimidate(0, 1);
        Intimidate(1, 0);
        Step(0);
        Step(1);
    }
    EXPECT_EQ(results[0].fDriverCondition, before[0]);
    EXPECT_EQ(results[1].fDriverCondition, before[1]);
}

TEST_F(Intimidation, OneSidedItWearsTheDriverDown) {
    MakeTwo();
    // Intimidate comes before the steps in every round, because a stint ends once steps pass
    // without it. Ten rounds at 0.5 take the condition from 100 to 95.
    for (int s = 0; s < 10; ++s) {
        Intimidate(0, 1);
        Step(0);
        Step(1);
    }
    // 30 a second, the regeneration of the step taken back.
    EXPECT_NEAR(results[1].fDriverCondition, 100.0f - 10.0f * kStep * 30.0f, 1e-3f);
    EXPECT_EQ(results[0].fDriverCondition, 100.0f);
}

TEST_F(Intimidation, OutOfRangeOrBehindNothingHappens) {
    MakeTwo();
    // -1 puts the target behind the intimidator, and 50.5 is just past the range of 50. A target
    // of -1 means that no stint began.
    for (float distance : {-1.0f, 50.5f}) {
        Intimidate(0, 1, distance);
        EXPECT_EQ(results[1].fDriverCondition, 100.0f) << distance;
        EXPECT_EQ(Play(0).m_cTarget, -1) << distance;
    }
}

TEST_F(Intimidation, AConditionBelowZeroKnocksTheDriverOut) {
    struct Row {
        bool human;
        float opponentKOTime;
        float koTime;
    };
    // A human is out for the own multiplier times 10, so 15 s, and the opponent's time plays no
    // part. For a computer car that time counts less half a second: 3.0 gives 2.5, and 0.2 gives 0
    // because the result does not go negative.
    const Row rows[] = {{true, 3.0f, 1.5f * 10.0f}, {false, 3.0f, 2.5f}, {false, 0.2f, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.human);
        MakeTwo();
        if (row.human) Human(1);
        params[1].fOpponentKOTime = row.opponentKOTime;
        results[1].fDriverCondition = 1.0f;
        // An amount of 5 takes a condition of 1 below zero, which is stored as 0. The answer 2
        // means that this call knocked the driver out, and 1 means that the amount was applied
        // without a new knock-out.
        EXPECT_EQ(Play(1).ApplyIntimidationRPG(0, 5.0f, kStep, false), 2);
        EXPECT_EQ(results[1].ucTimesKnockedOut, 1);
        EXPECT_EQ(results[1].fDriverCondition, 0.0f);
        EXPECT_FLOAT_EQ(Play(1).m_fKOTime, row.koTime);
        EXPECT_FLOAT_EQ(Play(1).m_fKOProtectTime, row.koTime);
        // Forced on a driver already out: applied, not counted again.
        if (row.koTime > 0.0f) {
            EXPECT_EQ(Play(1).ApplyIntimidationRPG(0, 5.0f, kStep, true), 1);
            EXPECT_EQ(results[1].ucTimesKnockedOut, 1);
        }
    }
}

TEST_F(Intimidation, TheIntimidatorCountsItsKnockOutsAndThePsychedOut) {
    MakeTwo();
    Human(0);
    // One step costs 0.5, so a condition of 0.2 falls below zero at the first call.
    results[1].fDriverCondition = 0.2f;
    Intimidate(0, 1);
    EXPECT_EQ(Play(1).m_fKOTime, 0.0f);  // a computer car with no knock-out time
    EXPECT_EQ(results[0].ucKOInflicted, 1);
    EXPECT_EQ(results[0].ucCarsKnockedOut, 1);
    EXPECT_EQ(log.Count(0, 5), 1);
    EXPECT_EQ(Play(0).m_cTarget, 1);
    // Bit 1 stands for car 1. The mask remembers which cars were knocked out, so ucCarsKnockedOut
    // counts different cars while ucKOInflicted counts every knock-out.
    EXPECT_EQ(Play(0).m_ucKnockedOut, 0x02);
    // A second knock-out of the same car is inflicted but the car is not counted again.
    results[1].fDriverCondition = 0.2f;
    // Protection left from the first knock-out would keep the second from landing.
    Play(1).m_fKOProtectTime = 0.0f;
    Intimidate(0, 1);
    EXPECT_EQ(results[0].ucKOInflicted, 2);
    EXPECT_EQ(results[0].ucCarsKnockedOut, 1);
    // Intimidating it past the threshold psyches it out, once.
    results[1].fDriverCondition = 100.0f;
    // Seventy steps are about 1.17 s, past the threshold of 1 s. They cost 70 x 0.5 = 35, so the
    // condition stays near 65 and no further knock-out mixes into the counts.
    for (int s = 0; s < 70; ++s) Intimidate(0, 1);
    EXPECT_EQ(Play(0).m_ucPsychedOut, 0x02);
    EXPECT_EQ(results[0].ucCarsPsychedOut, 1);
    // The stint ends: reported for a human, its whole seconds kept, the victim protected.
    Step(0);
    // Two steps without a new Intimidate close the stint. Its length of a little over a second is
    // kept as 1.0, the fraction dropped.
    Step(0);
    EXPECT_EQ(log.Count(0, 7), 1);
    EXPECT_EQ(results[0].fIntimidationTime, 1.0f);
    // The field is on car 0, the intimidator, and holds the index of the car it wore down.
    EXPECT_EQ(Play(0).m_cIntimidator, 1);
}

TEST_F(Career, ACarWithoutConditionBreaksDown) {
    struct Row {
        bool human;
        bool challenge;
        float seconds;
    };
    // At 60 steps a second a human's car takes about 300 steps to break down and a computer's
    // about 60. The challenge changes only the end reason, not the time.
    const Row rows[] = {{true, false, 5.0f}, {true, true, 5.0f}, {false, false, 1.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.human << row.challenge);
        Make(1);
        if (row.human) Human(0);
        challenge.m_bChallenge = row.challenge;
        Play(0).m_fCarCondition = 0.0f;
        CQW_SoundComponent& sound = *cars[0].GetSoundComponent();
        int steps = 0;
        bool silencedAtHalf = false;
        // The limit of 1000 steps turns a car that never breaks down into a failed expectation
        // instead of an endless loop.
        while (!Car(0).CheckFlags(CQW_PlayComponent::kVehBrokenDown) && steps < 1000) {
            EXPECT_EQ(Play(0).CarConditionRPG(kStep), 0);
            ++steps;
            // The sound goes silent halfway through, at seconds x 30 steps: 150 of 300 for a
            // human. The test looks one step before and one step after, which leaves room for the
            // rounding of the summed step times.
            if (steps == int(row.seconds * 30.0f) - 1) {
                EXPECT_FALSE(sound.IsSilenced());
            }
            if (steps == int(row.seconds * 30.0f) + 1) silencedAtHalf = sound.IsSilenced();
        }
        EXPECT_NEAR(steps, row.seconds * 60.0f, 1.0f);
        EXPECT_TRUE(silencedAtHalf);
        EXPECT_TRUE(Car(0).m_oEngine.IsOff());
        EXPECT_EQ(log.Count(0, 1), row.human ? 1 : 0);
        EXPECT_EQ(results[0].ucEndReason, row.challenge ? 8 : 0);
        // Broken down: nothing more happens, and the career effects are over.
        EXPECT_EQ(Play(0).CarConditionRPG(kStep), 0);
        EXPECT_EQ(log.Count(0, 1), row.human ? 1 : 0);
        // The state bits must be 0 as well: a broken-down car reports no career effect.
        EXPECT_EQ(Step(0), 0);
        // The challenge block belongs to the rig and is shared by the rows, so it is put back
        // before the next one.
        challenge.m_bChallenge = false;
        Car(0).RemoveListener(&log);
    }
}

TEST_F(Career, ACollisionBelowTheCrashMinimumChangesNothing) {
    Make(1);
    params[0].fCarConditionDamage = 1.0f;
    params[0].fCrashMinDamage = 5.0f;
    params[0].fCrashMaxDamage = 100.0f;
    const uint8_t flags = results[0].ucFlags;
    Play(0).CollisionRPG(40000.0f, CQW_PlayComponent::kCollisionScenery);  // measure 4
    EXPECT_EQ(Play(0).m_fCarCondition, 100.0f);
    EXPECT_EQ(results[0].ucFlags, flags);
    EXPECT_EQ(Play(0).m_ucLapFlags, 7);
    EXPECT_EQ(Play(0).m_fCrashEffectTime, 0.0f);

    // A measure of 25 is above the car's minimum of 5, and at a damage factor of 1 it takes the
    // condition from 100 to 75.
    Play(0).CollisionRPG(250000.0f, CQW_PlayComponent::kCollisionScenery);  // measure 25
    EXPECT_FLOAT_EQ(Play(0).m_fCarCondition, 75.0f);
    EXPECT_FLOAT_EQ(results[0].fCarCondition, 75.0f);
    EXPECT_FALSE(results[0].ucFlags & sRPGSystem_RaceResults::kFlagCleanRace);
    // Only bit 0 of the lap's flags goes, 7 becoming 6. The other two don't depend on collisions.
    EXPECT_EQ(Play(0).m_ucLapFlags, 0x06);
    EXPECT_EQ(Play(0).m_fCrashEffectTime, params[0].fCrashEffectTime);
    // The strength comes from the career's limits of 12 and 38, not from the car's own 5 and 100:
    // 13 / 26 = 0.5.
    EXPECT_FLOAT_EQ(Play(0).m_fCrashEffect, (25.0f - 12.0f) / (38.0f - 12.0f));
    // The crash effect runs down with the steps.
    EXPECT_EQ(Step(0) & CQW_PlayComponent::kStateCrash, CQW_PlayComponent::kStateCrash);
}

TEST_F(Career, LeadingIsTimedAndLosingALongLeadIsReported) {
    Make(2);
    Human(0);
    Play(0).m_cRacePosition = 0;
    // Position 0 is the lead. Ninety steps make 1.5 s, above the leading threshold of 1 s, so
    // losing this lead sends event 9. The later 30 steps make only 0.5 s and send nothing.
    for (int s = 0; s < 90; ++s) Step(0);
    EXPECT_NEAR(Play(0).m_fLeadTime, 1.5f, 1e-4f);
    EXPECT_NEAR(results[0].fLeadTime, 1.5f, 1e-4f);
    Play(0).m_cRacePosition = 1;
    Step(0);
    EXPECT_EQ(log.Count(0, 9), 1);
    EXPECT_EQ(Play(0).m_fLeadTime, 0.0f);
    // A short lead is lost without a word.
    Play(0).m_cRacePosition = 0;
    for (int s = 0; s < 30; ++s) Step(0);
    Play(0).m_cRacePosition = 1;
    Step(0);
    EXPECT_EQ(log.Count(0, 9), 1);
}

TEST_F(Career, OffTheTrackTheCarWearsAndTheRaceIsNoLongerClean) {
    struct Row {
        bool human;
        uint8_t noDamage;  // the race's no-damage rules
        float wear;        // per step at 20 m/s
        bool challenge;
    };
    // penalty 0.00004 x dt x 400 x 100, half for a computer car
    const float full = 0.00004f * kStep * 400.0f * 100.0f;
    // The full wear is 1.6 / 60, about 0.0267 a step, where 400 is the square of the speed of 20.
    // A computer car loses half, about 0.0133. The no-damage rule doesn't spare the car: the wear
    // is the same and is also entered as challenge damage.
    const Row rows[] = {{true, 0, full, false}, {false, 0, 0.5f * full, false}, {true, 1, full, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.human);
        Make(1);
        if (row.human) Human(0);
        challenge.m_uiNoDamageMask = row.noDamage;
        params[0].fCarConditionDamage = 1.0f;
        Car(0).m_oState.fSpeed = 20.0f;
        Car(0).m_ucTrackState = CQW_PlayComponent::kTrackStateOff;
        // The flag is set by hand so that the step has something to clear. Otherwise the check
        // below could pass without the step doing anything.
        results[0].ucFlags |= sRPGSystem_RaceResults::kFlagOnTrack;
        Step(0);
        EXPECT_NEAR(Play(0).m_fCarCondition, 100.0f - row.wear, 1e-4f);
        EXPECT_NEAR(results[0].fCarCondition, 100.0f - row.wear, 1e-4f);
        EXPECT_NEAR(results[0].fChallengeDamage, row.challenge ? row.wear : 0.0f, 1e-6f);
        EXPECT_FALSE(results[0].ucFlags & sRPGSystem_RaceResults::kFlagCleanRace);
        EXPECT_FALSE(results[0].ucFlags & sRPGSystem_RaceResults::kFlagOnTrack);
        EXPECT_EQ(Play(0).m_ucLapFlags, 0x06);
        EXPECT_EQ(results[0].fTopSpeed, 20.0f);
        // The mask would otherwise carry over into the next row, whose challenge damage is
        // expected to be 0 unless it sets the rule itself.
        challenge.m_uiNoDamageMask = 0;
        Car(0).RemoveListener(&log);
    }
}

TEST_F(Career, AKnockedOutDriverComesBack) {
    Make(1);
    Human(0);
    // At one point a second the delay of 15 s is worth 15 points on coming back, and the step
    // itself adds 1/60. The steps spent knocked out add nothing.
    params[0].fDriverConditionRegen = 1.0f;
    results[0].fDriverCondition = 0.0f;
    Play(0).m_fKOTime = 0.5f;
    // Twenty-five steps are about 0.42 s of the 0.5 s, so the driver must still be out in every
    // one and event 6 must not have been sent.
    for (int s = 0; s < 25; ++s)
        EXPECT_EQ(Step(0) & CQW_PlayComponent::kStateKnockedOut, CQW_PlayComponent::kStateKnockedOut);
    EXPECT_EQ(log.Count(0, 6), 0);
    int steps = 25;
    while (Play(0).m_fKOTime > 0.0f && steps < 100) {
        Step(0);
        ++steps;
    }
    EXPECT_GE(steps, 30);  // half a second, give or take the float sum
    EXPECT_LE(steps, 31);
    EXPECT_EQ(Play(0).m_ucRPGState & CQW_PlayComponent::kStateKnockedOut, 0);
    EXPECT_EQ(log.Count(0, 6), 1);
    // Back with the human delay's worth of regeneration, and this step's.
    EXPECT_NEAR(results[0].fDriverCondition, 15.0f + kStep, 1e-4f);
}

TEST_F(Career, TheRewindStartsWithItsButtonAndAPoint) {
    struct Row {
        bool button;
        float points;
        int answer;
    };
    // The rewind needs the button and one whole point together. 0.99 is refused although the
    // button is down, and three points do nothing without it.
    const Row rows[] = {{true, 1.0f, 1}, {true, 0.99f, 0}, {false, 3.0f, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.button << " " << row.points);
        Make(1);
        Human(0);
        // The button is bit 0 of the third input byte.
        Car(0).GetInput()[2] = row.button ? 0x01 : 0x00;
        Play(0).m_fTigerPoints = row.points;
        EXPECT_EQ(Play(0).TigerActivatedRPG(), row.answer);
        // Event 13 goes out only when the rewind really starts, so its count equals the answer.
        EXPECT_EQ(log.Count(0, 13), row.answer);
        Car(0).RemoveListener(&log);
    }
}

}  // namespace
}  // namespace PlayTest
