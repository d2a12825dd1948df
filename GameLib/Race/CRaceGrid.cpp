// The starting grid and the start: the cars placed from the track's grid curve, a
// distance before the line or the tutorial's start distance; the rolling start's
// autopilot; the time attack's start point; the countdown and the start signal.
#include <cmath>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_HermiteCurveGraphNode.h"
#include "GameLib/AI/CQW_AIManager.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CRace.h"
#include "GameLib/Race/sRPG_GeneralPars.h"
#include "GameLib/Replay/CQW_Tiger.h"
#include "GameLib/Replay/CQW_VehicleReplay.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/World/CGameWorld.h"

using NOX::GVector3;

// The race owns the curve it is given and deletes the previous one. Passing the curve already held
// must change nothing, since deleting it first would leave the member pointing at freed memory.
void CRace::SetGridSpline(CQW_HermiteCurveGraph* grid) {
    if (grid == m_poGridSpline) return;
    delete m_poGridSpline;
    m_poGridSpline = grid;
}

void CRace::BuildStartingGrid() {
    if (!IsCreated()) return;
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    // A curve needs two nodes to give the start line and a direction.
    if (m_poGridSpline && m_poGridSpline->GetNumberOfNodes() < 2) {
        // Dropping a curve that is too short also changes the steps below: the start point stays
        // at the origin, the ordinary grid is built with a null curve, and a time attack takes its
        // fallback start.
        delete m_poGridSpline;
        m_poGridSpline = nullptr;
    }
    GVector3 start = GVector3::ZERO;
    // The start point is midway between the first two nodes: nodes at x = 0 and x = 10 give x = 5.
    if (m_poGridSpline)
        start = (m_poGridSpline->GetNode(0)->m_vPosition + m_poGridSpline->GetNode(1)->m_vPosition) * 0.5f;
    vm.GetAIManager()->SetStartPoint(start);

    if (m_poSettings->m_iStartMode == CAbsRaceSettings::kStartRolling) {
        // Every car starts under the autopilot; the computer cars with every aid.
        vm.GetTiger().ResetStatus();
        for (int k = 0; k < vm.GetNumTotalVehicles(); ++k) {
            CQW_PhysicsComponent& car = *vm.GetVehicle(k)->GetPhysicsComponent();
            if (car.CheckFlags(CVehicle::eFlag_AI)) {
                car.m_oEngine.m_bAutomatic = true;
                car.m_bTCS = true;
                car.m_bABS = true;
                // Each wheel carries its own ABS flag, set along with the car's.
                for (int w = 0; w < CVehicle::kNumWheels; ++w) car.GetWheel(w).m_bABS = true;
            }
            car.SetFlags(CVehicle::eFlag_AutoPilot);
        }
    }

    if (IsTutorial()) {
        sRPG_GeneralPars* career = m_poSettings->m_poRPGParameters;
        // Without career parameters the tutorial's start distance is 0.
        vm.MakeStartingGrid(nullptr, nullptr, career ? career->oTutorial.fStartDistance : 0.0f, true);
    } else if (m_poSettings->m_bChallenge && m_poSettings->m_bSplineDistanceChallenge) {
        // The sign is flipped here: a setting of 50 is passed as -50.
        vm.MakeStartingGrid(nullptr, nullptr, -m_poSettings->m_fStartLineDistance, true);
    } else {
        vm.MakeStartingGrid(m_poGridSpline, nullptr, 0.0f, true);
    }
    // Returns at once unless the race is a time attack; there it sets car 0's start after the grid
    // call above.
    InitTimeAttackStartinGrid();
}

void CRace::InitTimeAttackStartinGrid() {
    if (!IsCreated() || !(m_poSettings->m_uiRaceKind & CAbsRaceSettings::kKindTimeAttack)) return;
    CQW_PhysicsComponent& car = *m_poVehicleManager->GetVehicle(0)->GetPhysicsComponent();
    if (!m_poGridSpline || m_poGridSpline->GetNumberOfNodes() < 1) {
        // Scaling by 1/sqrt(3) makes each component about 0.577, so the direction has length 1.
        car.SetStart(GVector3::ZERO, GVector3(1.0f, 1.0f, 1.0f) * (1.0f / std::sqrt(3.0f)), true);
        return;
    }
    const CQW_HermiteCurveGraphNode& last = *m_poGridSpline->GetNode(m_poGridSpline->GetNumberOfNodes() - 1);
    const float length = last.m_vTangent.Length();
    // A zero tangent is kept as it is to avoid dividing by zero. Otherwise (3, 0, 4), of length 5,
    // becomes (0.6, 0, 0.8).
    const GVector3 direction = length > 0.0f ? last.m_vTangent * (1.0f / length) : last.m_vTangent;
    car.SetStart(last.m_vPosition, direction, false);
}

void CRace::BeforeStartRace(bool record) {
    if (!IsCreated()) return;
    CQW_BaseVehicleManager& vm = *m_poVehicleManager;
    for (int k = 0; k < vm.GetNumTotalVehicles(); ++k)
        vm.GetVehicle(k)->GetPhysicsComponent()->SetFlags(CVehicle::eFlag_Countdown);
    CQW_VehicleReplay& replay = vm.GetReplay();
    // Asking for a recording is not enough: the recorder must already be in its record state,
    // otherwise the call only flags the cars.
    if (record && replay.GetStatus() == RS_RECORD) replay.StartReplayRecord(false, 0);
}

void CRace::Start() {
    if (m_poWorld) m_poWorld->SetEnvMaterialsTexture(nullptr, false);
}
