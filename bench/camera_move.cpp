// The race cameras' frame: Move of the chase camera (the default behaviour) following a
// target that drives a circle, for 1 and for 8 camera managers, and what share of a
// 16.7 ms frame the eight take.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "CameraLib/CQW_CamBehavDefault.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "bench/BenchTiming.h"
#include "tests/CameraLib/TargetDouble.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr float kStep = 1.0f / 60.0f;

// A chase camera's settings in record 0, the first GAME slot.
void ChaseSettings() {
    CCameraItem::SInfo& r = CCameraItem::s_aosInfo[0];
    r = CCameraItem::SInfo{};
    r.eMode = CCameraItem::MODE_REAR_NEAR;
    r.fFocal = 60.0f;
    r.fFinalFocal = 68.0f;
    r.vCameraPos = NOX::GVector3(0.0f, 1.6f, -5.0f);
    r.vCameraDir = NOX::GVector3(0.0f, 0.8f, 2.5f);
    r.bShowCar = true;
    r.bSmoothRotation = true;
    r.fCameraAngle = 90.0f;
    r.szSmorzerType = CCameraItem::SMORZER_HARD;
    r.vExtCamDeltaFinalPos = NOX::GVector3(0.0f, 0.2f, -1.0f);
    r.fExtCamMinSpeedThresh = 10.0f;
    r.fExtCamMaxSpeedThresh = 60.0f;
    r.fExtCamAccSmorz = 0.1f;
    r.fExtCamYAccMult = 0.02f;
    r.fExtCamBrakeAccStart = -2.0f;
    r.fExtCamBrakeAccEnd = -10.0f;
    r.fExtCamBrakeAccMult = 0.5f;
    r.fMaxCamDeceleration = 40.0f;
    CCameraItem::m_aiCameraIndex[0] = 0;
    CCameraItem::m_iNumCameraIndex = 1;
}

// n views, each a manager with its own camera following its own car round a circle.
struct Views {
    std::vector<CameraTest::TargetDouble> targets;
    std::vector<CCameraMng*> managers;
    float time = 0.0f;

    explicit Views(int n) : targets(static_cast<size_t>(n)) {
        // The engine camera's class, for the managers to make their cameras, and the
        // settings.
        NOX::CCamera::Register();
        ChaseSettings();
        for (int k = 0; k < n; ++k) {
            CCameraMng* m = NOX_NEW CCameraMng();
            m->GetBuiltInItem()->GetBehaviours()->AddBehaviour(NOX_NEW CQW_CamBehavDefault());
            m->SetTarget(&targets[static_cast<size_t>(k)], false);
            m->Init();
            managers.push_back(m);
        }
        for (int s = 0; s < 120; ++s) Frame();
    }
    ~Views() {
        for (CCameraMng* m : managers) m->Release();
    }
    // The cars move on, then every view's camera.
    void Frame() {
        time += kStep;
        for (size_t k = 0; k < targets.size(); ++k) {
            CameraTest::TargetDouble& t = targets[k];
            const float yaw = 0.5f * time + static_cast<float>(k);
            t.SetYaw(yaw);
            t.position = NOX::GVector3(30.0f * std::cos(yaw), 0.5f, -30.0f * std::sin(yaw));
            t.speed = 15.0f + std::sin(time);
            t.rotationInput = std::sin(0.3f * time) > 0.9f ? 0.5f : 0.0f;
        }
        for (CCameraMng* m : managers) m->Move(kStep, true, false);
    }
};

void BM_CameraMove(benchmark::State& state) {
    Views views(static_cast<int>(state.range(0)));
    for (auto _ : state) views.Frame();
    benchmark::DoNotOptimize(views.managers[0]->GetEngineCamera()->GetLocalMatrix());
}

// The share of a frame that the views' cameras take, 1 and 8 side by side, and their ratio.
void BM_CameraMoveFrameShare(benchmark::State& state) {
    Views one(1);
    Views eight(8);
    double shareOne = 0.0;
    double shareEight = 0.0;
    for (auto _ : state) {
        shareOne = BenchTiming::Seconds([&] { one.Frame(); }, 20000) / kFrame;
        shareEight = BenchTiming::Seconds([&] { eight.Frame(); }, 5000) / kFrame;
    }
    state.counters["percent_of_frame_1_view"] = 100.0 * shareOne;
    state.counters["percent_of_frame_8_views"] = 100.0 * shareEight;
    state.counters["ratio_8_to_1"] = shareEight / shareOne;
}

BENCHMARK(BM_CameraMove)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CameraMoveFrameShare)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
