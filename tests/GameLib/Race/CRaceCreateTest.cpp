// The game's race made by its factory: the one race, the drivers' difficulty, each car's
// driving aids from its configuration (a ghost car's from car 0 or the ghost's own), the
// split screen's viewport callback, and the input records bound to the cars.
#include <gtest/gtest.h>

#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/World/CGameWorld.h"
#include "tests/GameLib/Race/CRaceRig.h"

namespace RaceTest {
namespace {

class RaceConcreteCreate : public CRaceRig {};

TEST_F(RaceConcreteCreate, TheFactoryMakesTheOneRace) {
    CAbsRace* made = ::CreateRace();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(CRace::s_poMe, made);
    made->Release();
    EXPECT_EQ(CRace::s_poMe, nullptr);
}

TEST_F(RaceConcreteCreate, TheSettingsDifficultyRunsTheOtherWayForTheDrivers) {
    struct Case {
        int settings;
        int drivers;
    };
    // The preset 7 shows a difficulty the race leaves alone.
    const Case cases[] = {{0, 2}, {1, 1}, {2, 0}, {3, 7}, {-1, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.settings);
        settings.m_iDifficulty = c.settings;
        crace.reset(new TestCRace(log));
        crace->presetDifficulty = 7;
        ASSERT_TRUE(crace->Create(&settings, nullptr, nullptr));
        EXPECT_EQ(crace->vm->GetAIManager()->GetDifficulty(), c.drivers);
        crace.reset();
    }
}

TEST_F(RaceConcreteCreate, EveryCarTakesTheAidsOfItsConfiguration) {
    Cars(3, 0x1);
    cfgs[0].m_iGearMode = 0;
    cfgs[0].m_bAbs = true;
    cfgs[1].m_bTractionControl = true;
    cfgs[2].m_iGearMode = 1;
    CreateRace();
    const bool automatic[] = {true, false, false}, tcs[] = {false, true, false}, abs[] = {true, false, false};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Car(k).m_oEngine.m_bAutomatic, automatic[k]);
        EXPECT_EQ(Car(k).m_bTCS, tcs[k]);
        EXPECT_EQ(Car(k).m_bABS, abs[k]);
        for (int w = 0; w < CVehicle::kNumWheels; ++w) EXPECT_EQ(Car(k).GetWheel(w).m_bABS, abs[k]);
    }
    EXPECT_EQ(crace->GetTrackSpline(), nullptr);
}

// A time attack's ghost (entity 1) drives with car 0's aids, or with its own
// configuration's when the settings give one in entry 1.
TEST_F(RaceConcreteCreate, AGhostCarTakesCarZerosAidsOrItsOwn) {
    settings.m_uiRaceKind = CAbsRaceSettings::kKindTimeAttack;
    for (bool own : {false, true}) {
        SCOPED_TRACE(own);
        Cars(1, 0x1);
        cfgs[0].m_iGearMode = 0;
        cfgs[0].m_bAbs = true;
        cfgs[0].m_bTractionControl = true;
        if (own) {
            cfgs[1].m_iGearMode = 1;
            settings.m_apVehicleCfg[1] = &cfgs[1];
        }
        CreateRace();
        ASSERT_EQ(crace->GetBaseVehicleMng()->GetNumTotalVehicles(), 2);
        EXPECT_EQ(Car(1).m_oEngine.m_bAutomatic, !own);
        EXPECT_EQ(Car(1).m_bTCS, !own);
        EXPECT_EQ(Car(1).m_bABS, !own);
        crace.reset();
    }
}

TEST_F(RaceConcreteCreate, TwoHumansInstallTheViewportCallbackOneDoesNot) {
    for (unsigned int humans : {0x0u, 0x1u, 0x3u}) {
        SCOPED_TRACE(humans);
        Cars(3, humans);
        CreateRace();
        const NOX::CGameWorld::ViewportCallback expected = humans == 0x3u ? &CRace::HideObjsCallback : nullptr;
        EXPECT_EQ(crace->GetWorld()->GetViewportCallback(), expected);
        crace.reset();
    }
}

// A human car's input record is its physics component's, cleared with the handbrake
// on; the look is the component's too. A computer car's is not bound.
TEST_F(RaceConcreteCreate, TheInputRecordsAreTheHumanCarsAndStartWithTheHandbrakeOn) {
    Cars(2, 0x2);
    CreateRace();
    ASSERT_EQ(crace->GetInputBuffer(1), Car(1).GetInput());
    EXPECT_EQ(crace->GetCameraLookInput(1), Car(1).GetCameraLookInput());
    const uint8_t* in = crace->GetInputBuffer(1);
    EXPECT_EQ(in[0], 0);
    EXPECT_EQ(in[1], 0);
    EXPECT_EQ(in[2], CRace::kPedalFull);
    EXPECT_EQ(in[3], 0);
    EXPECT_EQ(crace->GetInputBuffer(0), nullptr);
    EXPECT_EQ(crace->GetCameraLookInput(0), nullptr);
    EXPECT_EQ(crace->GetInputBuffer(-1), nullptr);
    EXPECT_EQ(crace->GetInputBuffer(CAbsRace::kMaxVehicles), nullptr);
    crace->ClearInputData(1, true);
    EXPECT_EQ(crace->GetInputBuffer(1)[2], 0);
}

}  // namespace
}  // namespace RaceTest
