// The challenge bars over the challenge head-up view on the oval, with the human car's
// results, speed, guide-line offset and check point scripted: the braking and drafting
// fractions (and targets of 0), the speed trap's bar, mark, units and end, the
// guide-line marker and colour (and equal thresholds), and the intimidation and
// knock-out rows in race order with the human car anywhere in the vehicle list.
#include <gtest/gtest.h>

#include <cmath>

#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/SQW_ChallengeSettings.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"
#include "tests/Main/Overlay/Hud/ChallengeMovie.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;
constexpr float kDt = 1.0f / 60.0f;

std::string Text(const QWchar* text) { return MenuTest::Narrow(text); }

class ChallengeBars : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        Serve(OverlayTest::kChallengeMovie, MenuTest::Movie(OverlayTest::ChallengeMovie()));
        Serve(OverlayTest::kChallengeDictionary, MenuTest::Dictionary(OverlayTest::ChallengeDictionary()));
    }
    // The challenge view open over a challenge race of that many cars with that one
    // challenge parameter (a bar not in use stays disabled and never places its pictures and texts),
    // the human car at vehicle index `human`, with the car's results.
    bool Open(int condition, int cars = 4, bool metric = true, int human = 0) {
        if (!OverlayTest::OverlayRace::Select(*model, CQW_RPG_Race::eChallenge, false)) return false;
        CQW_RPG_ChallengePars& pars = *model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace()->GetChallengePars();
        pars = CQW_RPG_ChallengePars();
        pars.abOn[condition] = true;
        // Both rows are in use together.
        if (condition == CQW_RPG_ChallengePars::eKOAll) pars.abOn[CQW_RPG_ChallengePars::eIntimidateAll] = true;
        model->GetSettings()->GetGameOptionsCfg()->iSpeedUnitInKmh = metric ? 1 : 0;
        Race(CQW_RPG_Race::eChallenge, false, cars, 1u << human);
        if (!OpenMain()) return false;
        Step(1);
        view = SlotView<CQW_ZVGOChallenge>(0);
        if (!view) return false;
        car = race.race->GetBaseVehicleMng()->GetVehicle(human);
        params = sQW_RPGGameParameters();
        results = sRPGSystem_RaceResults();
        car->GetPlayComponent()->SetRPGRecords(&params, &results);
        return view->GetVehicle() == car;
    }
    CQW_PlayComponent& Play() { return *car->GetPlayComponent(); }
    CQW_AIComponent& AI() { return *car->GetAIComponent(); }
    // The car `metres` to the side of its guide-line sample.
    void Offset(float metres) {
        if (!AI().m_pCurrentSample || AI().m_pCurrentSample != &sample) savedSample = AI().m_pCurrentSample;
        sample.m_vSide = NOX::GVector3(1.0f, 0.0f, 0.0f);
        sample.m_vPosition = car->GetPhysicsComponent()->GetCM() - sample.m_vSide * metres;
        AI().m_pCurrentSample = &sample;
    }

    CQW_ZVGOChallenge* view = nullptr;
    CQW_BaseVehicle* car = nullptr;
    sQW_RPGGameParameters params{};
    sRPGSystem_RaceResults results{};
    CQW_SplineInfo sample;
    SQW_ChallengeSettings challenge{};
    float checkPoints[2] = {};
    // What the car's driver held before a test pointed it at the fixture's.
    CQW_SplineInfo* savedSample = nullptr;
    struct {
        void* challenge;
        const float* distances;
        int32_t mode;
        uint8_t count, next, current;
    } saved{};
};

TEST_F(ChallengeBars, BrakingLeftAsAFractionOfTheAllowance) {
    ASSERT_TRUE(Open(CQW_RPG_ChallengePars::eBrakingSecs));
    CQW_ZOGOBreakingBar& braking = view->m_oBraking;
    ASSERT_NE(braking.GetBar().GetCallbackObj(), nullptr);
    struct Case {
        float target, braked;
        float expected;
    } const cases[] = {
        {5.0f, 2.0f, 0.6f}, {5.0f, 5.0f, 0.0f}, {5.0f, 7.5f, 0.0f}, {5.0f, 0.0f, 1.0f},
        // No allowance: an empty bar, never a NaN scale.
        {0.0f, 0.0f, 0.0f}, {0.0f, 3.0f, 0.0f},
    };
    for (const Case& c : cases) {
        braking.SetBrakingTarget(c.target);
        results.fBrakingTime = c.braked;
        braking.Frame(kDt);
        EXPECT_FLOAT_EQ(braking.GetFraction(), c.expected) << c.target << " " << c.braked;
        EXPECT_TRUE(braking.GetBar().GetCallbackObj()->IsVisible());
    }
}

TEST_F(ChallengeBars, DraftingGatheredAsAFractionOfTheTarget) {
    ASSERT_TRUE(Open(CQW_RPG_ChallengePars::eDraftingSecs));
    CQW_ZOGODraftingBar& drafting = view->m_oDrafting;
    ASSERT_NE(drafting.GetBar().GetCallbackObj(), nullptr);
    const float threshold = Play().General().fDraftingThreshold;
    struct Case {
        float target, finished, streak;
        float expected;
    } const cases[] = {
        // A streak not yet past the threshold adds nothing; one past it its whole seconds.
        {10.0f, 3.0f, threshold * 0.5f, 0.3f},
        {10.0f, 3.0f, threshold + 2.5f, (3.0f + std::floor(threshold + 2.5f)) / 10.0f},
        {10.0f, 14.0f, 0.0f, 1.0f},
        {0.0f, 3.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        drafting.SetDraftingTarget(c.target);
        results.fDraftTime = c.finished;
        Play().m_fDraftTime = c.streak;
        drafting.Frame(kDt);
        EXPECT_FLOAT_EQ(drafting.GetFraction(), c.expected) << c.target << " " << c.finished << " " << c.streak;
    }
}

class ChallengeSpeedTrap : public ChallengeBars, public testing::WithParamInterface<bool> {};

TEST_P(ChallengeSpeedTrap, InEitherUnitsAndItsEnd) {
    {
        const bool metric = GetParam();
        ASSERT_TRUE(Open(CQW_RPG_ChallengePars::eCheckPointSpeeds, 4, metric));
        CQW_ZOGOCheckSpeedBar& trap = view->m_oCheckSpeed;
        ASSERT_NE(trap.GetBar().GetCallbackObj(), nullptr);
        EXPECT_EQ(trap.IsMetric(), metric);
        const float unit = metric ? 3.6f : 2.2374146f;
        trap.SetInfo(car, view, 50.0f);
        EXPECT_FLOAT_EQ(trap.GetSpeedCap(), 50.0f * unit);
        EXPECT_EQ(Text(trap.GetBuffer(CQW_ZOGOCheckSpeedBar::eText_SpeedUnit)), metric ? "KM/H" : "MPH");
        EXPECT_EQ(Text(trap.GetBuffer(CQW_ZOGOCheckSpeedBar::eText_DistUnit)), metric ? "M" : "YD");

        // The next check point asks 20 m/s and lies ahead of the car's sample.
        Offset(0.0f);
        saved = {AI().m_pChallenge, AI().m_pfCheckPointDistances, AI().m_iCheckPointMode, AI().m_ucNumCheckPoints,
                 AI().m_ucNextCheckPoint, AI().m_ucCurrentCheckPoint};
        challenge.m_bChallenge = true;
        challenge.m_iNumCheckPoints = 1;
        challenge.m_aCheckPoints[0].fSpeed = 20.0f;
        AI().m_pChallenge = &challenge;
        AI().m_iCheckPointMode = 1;
        AI().m_ucNumCheckPoints = 1;
        AI().m_ucNextCheckPoint = AI().m_ucCurrentCheckPoint = 0;
        checkPoints[0] = 10.0f;
        sample.m_fDistance = 110.0f;
        AI().m_pfCheckPointDistances = checkPoints;
        const float metres = AI().GetDistanceFromNextCheckPoint();
        ASSERT_GT(metres, 0.0f);

        struct Case {
            float speed;  // m/s
            float expected;
        } const cases[] = {{25.0f, 0.5f}, {50.0f, 1.0f}, {80.0f, 1.0f}, {0.0f, 0.0f}};
        for (const Case& c : cases) {
            car->GetPhysicsComponent()->m_oState.fSpeed = c.speed;
            trap.Frame(kDt);
            EXPECT_FLOAT_EQ(trap.GetBar().GetUserMatrix().m[0][0], c.expected) << c.speed;
        }
        // The mark at 20 of 50 m/s along the 100-unit bar; the texts in whole units.
        EXPECT_FLOAT_EQ(trap.GetLimit().GetUserMatrix().m[3][0], static_cast<float>(static_cast<int>(100.0f * 20.0f * unit / (50.0f * unit))));
        EXPECT_EQ(Text(trap.GetBuffer(CQW_ZOGOCheckSpeedBar::eText_Speed)),
                  std::to_string(static_cast<unsigned>(20.0f * unit)));
        EXPECT_EQ(Text(trap.GetBuffer(CQW_ZOGOCheckSpeedBar::eText_Dist)),
                  std::to_string(static_cast<unsigned>(metric ? metres : metres / 0.9144f)));
        EXPECT_TRUE(trap.GetBar().GetCallbackObj()->IsVisible());

        // Without a cap the bar stays empty and the mark at its start.
        trap.SetInfo(car, view, 0.0f);
        car->GetPhysicsComponent()->m_oState.fSpeed = 30.0f;
        trap.Frame(kDt);
        EXPECT_FLOAT_EQ(trap.GetBar().GetUserMatrix().m[0][0], 0.0f);
        EXPECT_FLOAT_EQ(trap.GetLimit().GetUserMatrix().m[3][0], 0.0f);

        // Every check point passed that ends the race: the whole trap goes.
        results.ucEndReason = CQW_ZOGOCheckSpeedBar::kEndCheckPoints;
        trap.Frame(kDt);
        EXPECT_FALSE(trap.GetBar().GetCallbackObj()->IsVisible());
        EXPECT_FALSE(trap.GetLimit().GetCallbackObj()->IsVisible());
        EXPECT_FALSE(trap.GetCallbackObj()->IsVisible());
        AI().m_pChallenge = saved.challenge;
        AI().m_pfCheckPointDistances = saved.distances;
        AI().m_iCheckPointMode = saved.mode;
        AI().m_ucNumCheckPoints = saved.count;
        AI().m_ucNextCheckPoint = saved.next;
        AI().m_ucCurrentCheckPoint = saved.current;
        AI().m_pCurrentSample = savedSample;
    }
}

INSTANTIATE_TEST_SUITE_P(Units, ChallengeSpeedTrap, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Metric" : "Imperial"; });

TEST_F(ChallengeBars, TheGuideLineMarkerFollowsTheCarsOffset) {
    ASSERT_TRUE(Open(CQW_RPG_ChallengePars::eSplineDistance));
    CQW_ZOGOSplineDist& marker = view->m_oSplineDist;
    ASSERT_NE(marker.GetMarker().GetCallbackObj(), nullptr);
    for (const float d : {0.0f, 1.0f, -2.5f, 8.0f, 0.07f}) {
        Offset(d);
        ASSERT_NEAR(AI().GetDistFromSpline(), d, 1e-4f);
        marker.Frame(kDt);
        EXPECT_FLOAT_EQ(marker.GetMarker().GetUserMatrix().m[3][0],
                        static_cast<float>(static_cast<int>(-AI().GetDistFromSpline() / 8.0f * 65.0f)))
            << d;
    }
    AI().m_pCurrentSample = savedSample;
}

TEST(ChallengeGuideLineColour, OkKoAndInBetween) {
    const uint32_t ok = 0x80FF0000u, ko = 0x0000FF40u;  // 0xAARRGGBB
    struct Case {
        float distance, okThreshold, koThreshold;
        unsigned char r, g, b, a;
    } const cases[] = {
        {0.5f, 1.0f, 3.0f, 255, 0, 0, 128},      // below OK
        {1.0f, 1.0f, 3.0f, 255, 0, 0, 128},      // on OK: t = 0
        {-3.5f, 1.0f, 3.0f, 0, 255, 64, 0},      // beyond KO, either side
        {2.0f, 1.0f, 3.0f, 127, 127, 32, 64},    // halfway
        {2.0f, 2.0f, 2.0f, 255, 0, 0, 128},      // equal thresholds: OK, not NaN
    };
    for (const Case& c : cases) {
        const NOX::GColor colour = CQW_ZOGOSplineDist::Colour(c.distance, c.okThreshold, c.koThreshold, ok, ko);
        EXPECT_EQ(colour.r, c.r) << c.distance << " " << c.okThreshold;
        EXPECT_EQ(colour.g, c.g) << c.distance;
        EXPECT_EQ(colour.b, c.b) << c.distance;
        EXPECT_EQ(colour.a, c.a) << c.distance;
    }
}

class ChallengeRows : public ChallengeBars {
protected:
    // Each car's race position (0-based), by vehicle index.
    void Positions(std::initializer_list<int> positions) {
        int i = 0;
        for (int p : positions)
            race.race->GetBaseVehicleMng()->GetVehicle(i++)->GetPlayComponent()->m_cRacePosition = static_cast<int8_t>(p);
    }
    static const NOX::GMatrix2D& At(CQW_ZOGOIntimidationBar& row, int slot) {
        return row.GetMarker(slot).GetCallbackObj()->GetTransform();
    }
};

TEST_F(ChallengeRows, SixCarsStandCentredInRaceOrder) {
    ASSERT_TRUE(Open(CQW_RPG_ChallengePars::eKOAll, 6));
    CQW_ZOGOIntimidationBar& row = view->m_oIntimidation;
    for (int k = 0; k < CQW_ZOGOIntimidationBar::kSlots; ++k) ASSERT_NE(row.GetMarker(k).GetCallbackObj(), nullptr) << k;
    // The places the movie laid out, 30 units apart.
    for (int k = 1; k < CQW_ZOGOIntimidationBar::kOpponentSlots; ++k)
        EXPECT_FLOAT_EQ(row.GetPlace(k).m[3][0] - row.GetPlace(k - 1).m[3][0], OverlayTest::kMarkerStep) << k;
    // Vehicle 3 leads, vehicle 1 is last; the human car (vehicle 0) runs third.
    Positions({2, 5, 1, 0, 3, 4});
    row.Frame(kDt);
    // Offset 1: the leader on place 1, the last car on place 6; opponent k is the k-th
    // car after the human one in vehicle order.
    const int places[] = {6, 2, 1, 4, 5};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(At(row, k), row.GetPlace(places[k])) << k;
        EXPECT_TRUE(row.GetMarker(k).GetCallbackObj()->IsVisible()) << k;
    }
    EXPECT_FALSE(row.GetMarker(5).GetCallbackObj()->IsVisible());
    EXPECT_EQ(At(row, CQW_ZOGOIntimidationBar::kPlayerSlot), row.GetPlace(3));
}

struct RowCase {
    int human;
    uint8_t mask;  // by vehicle index
    int positions[4];
    int places[3];  // of opponents 0 to 2
    bool slashed[3];
    int playerPlace;
};

class ChallengeRowsHuman : public ChallengeRows, public testing::WithParamInterface<RowCase> {};

TEST_P(ChallengeRowsHuman, OnlyItsOwnMarkerAndEachOpponentsSlashByVehicleIndex) {
    const RowCase& c = GetParam();
    ASSERT_TRUE(Open(CQW_RPG_ChallengePars::eKOAll, 4, true, c.human));
    for (CQW_ZOGOIntimidationBar* row : {static_cast<CQW_ZOGOIntimidationBar*>(&view->m_oIntimidation),
                                         static_cast<CQW_ZOGOIntimidationBar*>(&view->m_oKnock)}) {
        const bool knock = row == &view->m_oKnock;
        Play().m_ucPsychedOut = knock ? 0 : c.mask;
        Play().m_ucKnockedOut = knock ? c.mask : 0;
        Positions({c.positions[0], c.positions[1], c.positions[2], c.positions[3]});
        row->Frame(kDt);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(At(*row, k), row->GetPlace(c.places[k])) << knock << " " << k;
            EXPECT_EQ(row->GetSlash(k).GetCallbackObj()->IsVisible(), c.slashed[k]) << knock << " " << k;
        }
        for (int k = 3; k < CQW_ZOGOIntimidationBar::kOpponentSlots; ++k)
            EXPECT_FALSE(row->GetMarker(k).GetCallbackObj()->IsVisible()) << knock << " " << k;
        EXPECT_EQ(At(*row, CQW_ZOGOIntimidationBar::kPlayerSlot), row->GetPlace(c.playerPlace)) << knock;
    }
}

// Four cars: offset 2.
INSTANTIATE_TEST_SUITE_P(
    FourCars, ChallengeRowsHuman,
    testing::Values(
        // The human car first, vehicle 2 intimidated.
        RowCase{0, 0x4, {1, 0, 3, 2}, {2, 5, 4}, {false, true, false}, 3},
        // The human car last, as the rows once expected.
        RowCase{3, 0x1, {1, 0, 3, 2}, {3, 2, 5}, {true, false, false}, 4},
        // The human car in the middle: its own bit never counts.
        RowCase{1, 0xA, {0, 3, 1, 2}, {2, 3, 4}, {false, false, true}, 5}));

}  // namespace
