// The computer driver's part of a car's replay record, of any bytes (it comes back from a
// save), restored into a driver of a two-car race on a straight of 64 guidance samples:
// a record that does not fit the race is refused and leaves the driver as it was; one
// that is taken leaves the state, the sample and the target inside the race, and the
// driver then runs a few AI steps.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CurveLib/CQW_HermiteCurveGraph.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_Vehicle.h"
#include "GameLib/Race/CVehicleCfg.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "fuzz/FuzzRamDrive.h"

namespace {

// With samples 2 units apart, the positions run from z = 0 to z = 126, while the length passed to
// the drivers is 2 * 64 = 128.
constexpr int kSamples = 64;
constexpr int kCars = 2;

// Calls abort rather than assert, so the checks also hold in builds with NDEBUG, and a failed one
// ends the run as a crash the fuzzer records.
void Require(bool condition) {
    if (!condition) std::abort();
}

// The samples and the drivers hold addresses inside this object, so it must stay where it was
// built: a copy would still point into the first one.
struct SRace {
    CQW_Vehicle vehicles[kCars];
    CVehicleCfg cfgs[kCars];
    CQW_SplineInfo* samples;
    // One row of kCars floats per sample: sample i owns speeds[2 * i] and speeds[2 * i + 1].
    float speeds[kSamples * kCars];
    CQW_HermiteCurveGraph graph;
    CQW_NewAI_Parameters params;

    SRace() {
        CQW_PhysicsComponent::m_bInitialized = true;
        samples = NOX::NoxNewA<CQW_SplineInfo>(kSamples, __FILE__, __LINE__, __func__, 16);
        Require(samples != nullptr);
        for (int i = 0; i < kSamples; ++i) {
            CQW_SplineInfo& s = samples[i];
            s.m_vPosition = NOX::GVector3(0.0f, 0.0f, 2.0f * float(i));
            s.m_vTangent = NOX::GVector3::UNIT_Z;
            s.m_vUp = NOX::GVector3::UNIT_Y;
            s.m_vSide = NOX::GVector3::UNIT_X;
            // Counts down along the straight: 128 at sample 0, 2 at sample 63.
            s.m_fDistance = 2.0f * float(kSamples - i);
            s.m_fHalfWidthSide = s.m_fHalfWidthOpposite = 6.0f;
            s.m_pfSpeeds = &speeds[i * kCars];
            const int next = i + 1;
            const int prev = i - 1;
            // The first sample gets no previous one and the last no next one, so the track is open
            // and does not loop.
            if (next < kSamples) s.SetNext(&next, 1, samples);
            if (prev >= 0) s.SetPrev(&prev, 1, samples);
            // Links three samples ahead, held at the last one: sample 60 links to 63, and so do
            // 61, 62 and 63 itself.
            s.m_poLink = &samples[i + 3 < kSamples ? i + 3 : kSamples - 1];
        }
        for (float& v : speeds) v = 30.0f;
        params.fOvertakeDistance = 30.0f;
        params.fDefenseDistance = 20.0f;
        params.fBlockedCheckCount = 3.0f;
        params.fRecoverCount = params.fBrakeCount = params.fKOCount = 2.0f;
        params.fMaxSteer = 0.6f;
        params.fCollSizeFront = 4.0f;
        params.fCollDistanceFront = 4.0f;
        for (int k = 0; k < kCars; ++k) {
            // Must come before the field assignments below, which it would otherwise wipe; fields
            // not set there stay zero.
            std::memset(static_cast<void*>(&cfgs[k]), 0, sizeof cfgs[k]);
            cfgs[k].m_oGameParams.fVisionPoints = 100.0f;
            cfgs[k].m_oGameParams.fMaxVelMult = 1.0f;
            cfgs[k].m_oGameParams.iTeamId = -1;
            cfgs[k].m_oRaceResults.fCarCondition = cfgs[k].m_oRaceResults.fDriverCondition = 100.0f;
            CQW_Vehicle& v = vehicles[k];
            v.InitComponents();
            v.ConnectComponents(k, false);
            CQW_PhysicsComponent& car = *v.GetPhysicsComponent();
            const float x[4] = {0.8f, -0.8f, 0.8f, -0.8f};
            const float z[4] = {1.3f, 1.3f, -1.3f, -1.3f};
            for (int i = 0; i < 4; ++i) {
                car.GetWheel(i).m_fRadius = 0.35f;
                car.GetWheel(i).m_vModelPosition = NOX::GVector3(x[i], 0.3f, z[i]);
            }
            Require(v.Init("Fuzz", k));
            car.SetFlags(CVehicle::eFlag_AI);
            car.SetRPGRecords(&cfgs[k].m_oGameParams, &cfgs[k].m_oRaceResults);
            // Car 0 starts at z = 40 (sample 20) and car 1 at z = 50 (sample 25). The gap of 10 is
            // below both the overtake distance of 30 and the defense distance of 20.
            const NOX::GVector3 at(0.0f, 0.5f, 40.0f + 10.0f * float(k));
            car.InitPosition(at, NOX::GVector3::UNIT_Z, NOX::GVector3::UNIT_Y, 0.5f);
            CQW_AIComponent& ai = *v.GetAIComponent();
            ai.SetRPGRecords(&cfgs[k].m_oGameParams, &cfgs[k].m_oRaceResults);
            ai.SetAIParams(&params);
            // In the first pass the array already includes car 1, whose components are set up only
            // in the second pass.
            ai.SetVehicles(vehicles, kCars);
            // Needs InitPosition to have run, since the driver is started from the car's position.
            ai.Init(&graph, samples, 2.0f * kSamples, kSamples, car.m_vPosition, nullptr, kCars);
            ai.InitInfoAtCurrentGraphIndex(car.m_vPosition);
        }
    }
    ~SRace() {
        // The speed rows belong to the speeds member, not to the samples, so the pointers are
        // cleared before the samples are destroyed.
        for (int i = 0; i < kSamples; ++i) samples[i].m_pfSpeeds = nullptr;
        NOX::NOX_SAFE_DELETE_A(samples);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzRamDrive::Install("Data\\Fuzz.none", nullptr, 0);
    SRace race;
    CQW_AIComponent& ai = *race.vehicles[0].GetAIComponent();
    std::vector<unsigned char> before(CQW_AIComponent::kReplaySize, 0);
    ai.GetReplayDataBuffer(before.data());
    std::vector<unsigned char> record(CQW_AIComponent::kReplaySize, 0);
    // Short input leaves the tail of the record zero and long input is cut, so SetReplayDataBuffer
    // always gets a full kReplaySize bytes.
    std::memcpy(record.data(), data, size < record.size() ? size : record.size());
    std::vector<unsigned char> after(CQW_AIComponent::kReplaySize, 0);
    if (!ai.SetReplayDataBuffer(record.data())) {
        // "Unchanged" is judged by writing the record again, so only state that the record carries
        // is compared.
        ai.GetReplayDataBuffer(after.data());
        Require(after == before);
        return 0;
    }
    Require(ai.GetCurrentState() >= 0 && ai.GetCurrentState() < CQW_AIComponent::kNumStates);
    const CQW_SplineInfo* current = ai.GetCurrentSplineInfo();
    // Null is accepted; otherwise the pointer must lie in the 64 samples, with one past the end
    // refused.
    Require(!current || (current >= race.samples && current < race.samples + kSamples));
    const CQW_BaseVehicle* target = ai.GetTargetVehicle();
    Require(!target || target == &race.vehicles[0] || target == &race.vehicles[1]);
    // The same start value for every input, so a crashing input can be replayed.
    int32_t seed = 1;
    for (int n = 0; n < 4; ++n) {
        for (int k = 0; k < kCars; ++k) {
            CQW_AIComponent& driver = *race.vehicles[k].GetAIComponent();
            CQW_PhysicsComponent& car = *race.vehicles[k].GetPhysicsComponent();
            // Both cars take part, car 0 first in each round. The loop itself runs no physics
            // step; race time goes 1, 2, 3, 4 while the frame time stays 1/30.
            driver.UpdateInfoAtCurrentGraphIndex(car.m_vPosition, seed);
            driver.SetRaceTime(1.0f + float(n));
            driver.SetFrameTime(1.0f / 30.0f);
            driver.DoBehaviour(seed);
        }
    }
    // The result is not compared: this only exercises writing a record from the state the steps
    // left behind.
    ai.GetReplayDataBuffer(after.data());
    return 0;
}
