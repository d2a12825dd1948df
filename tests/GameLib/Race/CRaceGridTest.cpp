// The starting grid and the start: the start point from the grid curve, the rolling
// start's autopilot, the grid asked of the vehicle manager in a tutorial, a spline-distance
// challenge and an ordinary race, the time attack's start point, the countdown's flags
// and the recording it starts, and the start signal.
#include <gtest/gtest.h>

#include <cmath>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "tests/GameLib/Race/CRaceRig.h"

using NOX::GVector3;

namespace RaceTest {
namespace {

class RaceGrid : public CRaceRig {
protected:
    // A curve of count nodes: node i at (i, 0, 2i) heading (0, 0, 3).
    static CQW_HermiteCurveGraph* Curve(int count) {
        CQW_HermiteCurveGraph* curve = new CQW_HermiteCurveGraph();
        for (int i = 0; i < count; ++i) {
            CQW_HermiteCurveGraphNode* node = curve->AddNode();
            node->m_vPosition = GVector3(static_cast<float>(i), 0.0f, 2.0f * static_cast<float>(i));
            node->m_vTangent = GVector3(0.0f, 0.0f, 3.0f);
        }
        return curve;
    }
    const GVector3& StartPoint() { return crace->vm->GetAIManager()->GetStartPoint(); }
};

TEST_F(RaceGrid, TheStartPointFromTheGridCurve) {
    Cars(2, 0);
    CreateRace();
    crace->SetGridSpline(Curve(1));
    crace->vm->GetAIManager()->SetStartPoint(GVector3(5.0f, 5.0f, 5.0f));
    crace->BuildStartingGrid();
    // One node gives no line: the curve goes and the start is the origin.
    EXPECT_EQ(crace->GetGridSpline(), nullptr);
    EXPECT_EQ(StartPoint(), GVector3::ZERO);
    EXPECT_EQ(crace->vm->gridCurve, nullptr);

    crace->SetGridSpline(Curve(4));
    crace->BuildStartingGrid();
    EXPECT_EQ(StartPoint(), GVector3(0.5f, 0.0f, 1.0f));  // between nodes 0 and 1
    EXPECT_EQ(crace->vm->gridCurve, crace->GetGridSpline());
    EXPECT_EQ(crace->vm->gridTutorial, nullptr);
    EXPECT_EQ(crace->vm->gridOffset, 0.0f);
    EXPECT_TRUE(crace->vm->gridPlaceFirstHuman);
}

TEST_F(RaceGrid, ARollingStartPutsEveryCarUnderTheAutopilot) {
    settings.m_iStartMode = CAbsRaceSettings::kStartRolling;
    Cars(3, 0x1);  // a manual box without aids for every car
    CreateRace();
    crace->GetBaseVehicleMng()->GetTiger().SetState(CQW_Tiger::EState(1));
    crace->BuildStartingGrid();
    EXPECT_EQ(crace->GetBaseVehicleMng()->GetTiger().GetState(), CQW_Tiger::eDriving);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_TRUE(Car(k).CheckFlags(CVehicle::eFlag_AutoPilot));
        const bool computer = k > 0;
        EXPECT_EQ(Car(k).m_oEngine.m_bAutomatic, computer);
        EXPECT_EQ(Car(k).m_bTCS, computer);
        EXPECT_EQ(Car(k).m_bABS, computer);
        EXPECT_EQ(Car(k).GetWheel(3).m_bABS, computer);
    }
    // A standing start leaves the flag alone.
    settings.m_iStartMode = CAbsRaceSettings::kStartStanding;
    Car(0).ClearFlags(CVehicle::eFlag_AutoPilot);
    crace->BuildStartingGrid();
    EXPECT_FALSE(Car(0).CheckFlags(CVehicle::eFlag_AutoPilot));
}

TEST_F(RaceGrid, TheGridOfATutorialAndOfASplineDistanceChallenge) {
    sRPG_GeneralPars career;
    ResetGeneralPars(career);
    career.oTutorial.fStartDistance = 37.0f;
    settings.m_poRPGParameters = &career;
    struct Case {
        uint32_t kind;
        bool splineDistance;
        float offset;
        bool curve;
    };
    const Case cases[] = {
        {CAbsRaceSettings::kKindTutorial, false, 37.0f, false},
        {CAbsRaceSettings::kKindRace, true, -12.0f, false},
        {CAbsRaceSettings::kKindRace, false, 0.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.splineDistance);
        settings.m_uiRaceKind = c.kind;
        settings.m_bChallenge = settings.m_bSplineDistanceChallenge = c.splineDistance;
        settings.m_fStartLineDistance = 12.0f;  // an inactive challenge has it cleared
        Cars(2, 0x1);
        CreateRace();
        crace->SetGridSpline(Curve(3));
        crace->Init();  // the grid is built by every Init
        EXPECT_EQ(crace->vm->grids, 1);
        EXPECT_EQ(crace->vm->gridCurve, c.curve ? crace->GetGridSpline() : nullptr);
        EXPECT_EQ(crace->vm->gridTutorial, nullptr);
        EXPECT_EQ(crace->vm->gridOffset, c.offset);
        crace.reset();
    }
}

TEST_F(RaceGrid, TheTimeAttacksStartPoint) {
    settings.m_uiRaceKind = CAbsRaceSettings::kKindTimeAttack;
    Cars(1, 0x1);
    CreateRace();
    crace->SetGridSpline(Curve(3));
    crace->BuildStartingGrid();
    GVector3 at, direction;
    EXPECT_FALSE(Car(0).GetStart(at, direction));
    EXPECT_EQ(at, GVector3(2.0f, 0.0f, 4.0f));  // the last node
    EXPECT_EQ(direction, GVector3(0.0f, 0.0f, 1.0f));

    crace->SetGridSpline(nullptr);
    crace->BuildStartingGrid();
    EXPECT_TRUE(Car(0).GetStart(at, direction));  // no grid curve gave it
    EXPECT_EQ(at, GVector3::ZERO);
    const float third = 1.0f / std::sqrt(3.0f);
    EXPECT_NEAR(direction.x, third, 1e-6f);
    EXPECT_NEAR(direction.y, third, 1e-6f);
    EXPECT_NEAR(direction.z, third, 1e-6f);

    // Another kind of race leaves car 0's start alone.
    settings.m_uiRaceKind = CAbsRaceSettings::kKindRace;
    Car(0).SetStart(GVector3(9.0f, 9.0f, 9.0f), GVector3::UNIT_Z);
    crace->InitTimeAttackStartinGrid();
    Car(0).GetStart(at, direction);
    EXPECT_EQ(at, GVector3(9.0f, 9.0f, 9.0f));
}

TEST_F(RaceGrid, TheCountdownFlagsEveryCarAndStartsTheRecordingFromTheGrid) {
    Cars(2, 0x1);
    struct Case {
        bool record;
        EQW_ReplayStatus status;
        bool starts;
    };
    const Case cases[] = {{true, RS_RECORD, true}, {false, RS_RECORD, false}, {true, RS_IDLE, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.record << " " << c.status);
        CreateRace();
        CQW_VehicleReplay& replay = *crace->GetReplay();
        ASSERT_EQ(replay.GetMode(), CQW_VehicleReplay::kModeIdle);
        replay.ReplaySetStatus(c.status);
        crace->BeforeStartRace(c.record);
        for (int k = 0; k < 2; ++k) EXPECT_TRUE(Car(k).CheckFlags(CVehicle::eFlag_Countdown)) << k;
        EXPECT_EQ(replay.GetMode() == CQW_VehicleReplay::kModeRecording, c.starts);
    }
    crace->GetReplay()->ReplaySetStatus(RS_IDLE);
    for (int k = 0; k < 2; ++k) Car(k).SetFlags(CVehicle::eFlag_Halted);
    crace->StartRace();
    for (int k = 0; k < 2; ++k) {
        EXPECT_FALSE(Car(k).CheckFlags(CVehicle::eFlag_Countdown)) << k;
        EXPECT_FALSE(Car(k).CheckFlags(CVehicle::eFlag_Halted)) << k;
    }
}

}  // namespace
}  // namespace RaceTest
