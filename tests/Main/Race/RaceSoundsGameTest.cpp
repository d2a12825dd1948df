// The player's car heard alone, in the game as the program runs it (GameTest::GameProgram:
// the headless road's script into the quick race, nobody's car under the autopilot),
// through the mixer's output.
//
// Once the race stands on its grid the player's car is put on the main straight 50 m past
// the start line, facing along it, and accelerates (remote 0's A held) straight on towards
// the first bend. The seven other cars are held on the grid once the race has started, 56 m
// behind it at the start and ever farther: past the engine's audible distance (60 m) the
// player's engine is the only one heard, from the chase camera behind it. While the car
// accelerates, up to its first contact with the bend's outer wall, the engine's strongest
// frequency is the engine curve's (a tenth of the engine sound's speed in hertz) and its
// level rises with that speed from the low tone's fade to the high tone. One run of the
// game: it takes minutes under the sanitizers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Core/GVector3.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Sound/CQW_SoundComponent.h"
#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Platform/AX/AXHost.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/WPAD/WPAD.h"
#include "tests/Main/Support/GameProgram.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 32000.0;

// The oval (data/tracks/oval/Oval.track): the main straight runs along x = 60 from z = 0 to
// 300, raced towards +z from the start line at z = 150; the first bend turns about (0, 300).
constexpr float kMainStraightX = 60.0f, kPlacedZ = 200.0f, kBendZ = 300.0f;

// The engine curve's fundamental at an engine sound's speed: a tenth of it in hertz, held
// at the script's scale (1000 to 7000; Data\Cars\TestCar\EngineExt.dat).
double EngineHz(double engineSpeed) { return std::min(std::max(engineSpeed, 1000.0), 7000.0) / 10.0; }

// The engine speed from which the script's level rises with the speed. In gear each tone
// plays at full gain over its own range, so the level is flat while the car launches at
// the bottom of the scale (the low tone alone); from 2000 the low tone fades out, the
// middle one comes to full gain only at 3333 and the high one, above 4000, reaches it at
// 5000: the level climbs from that cross-fade to the high tone.
constexpr double kRisingFrom = 2000.0;

// The level of one frequency in samples [from, to) (Goertzel), in sample units.
double Level(const std::vector<double>& s, size_t from, size_t to, double hz) {
    const double k = 2.0 * std::cos(2.0 * kPi * hz / kRate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        const double v = s[i] + k * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(to - from);
}

// The frequency of [low, high] (1 Hz apart) with the highest level in samples [from, to).
double Strongest(const std::vector<double>& s, size_t from, size_t to, double low, double high) {
    double best = low, level = -1.0;
    for (double hz = low; hz <= high; hz += 1.0) {
        const double l = Level(s, from, to, hz);
        if (l > level) level = l, best = hz;
    }
    return best;
}

// The mixer's output as the voices sum it, one channel (the mean of the two), each sample
// tagged with the retrace (as the drive counts them) at which it was mixed: the sound of
// the voices as the last game frame left them.
struct Recording {
    static inline std::vector<double> s_mono;
    static inline std::vector<int> s_frameOf;  // per sample, its retrace
    static inline int s_frame = 0;             // the retrace being mixed

    static void Mix(s32* left, s32* right, u32 samples) {
        for (u32 i = 0; i < samples; ++i) {
            s_mono.push_back(0.5 * (double(left[i]) + double(right[i])));
            s_frameOf.push_back(s_frame);
        }
    }
    // The samples [from, to) mixed at retraces [first, last].
    static std::pair<size_t, size_t> Samples(int first, int last) {
        const auto from = std::lower_bound(s_frameOf.begin(), s_frameOf.end(), first);
        const auto to = std::upper_bound(s_frameOf.begin(), s_frameOf.end(), last);
        return {static_cast<size_t>(from - s_frameOf.begin()), static_cast<size_t>(to - s_frameOf.begin())};
    }
    static void Clear() {
        s_mono.clear();
        s_frameOf.clear();
        s_frame = 0;
    }
};

// What the race left of the player's car at a retrace.
struct CarFrame {
    bool started = false;
    double engine = 0.0;  // the exterior engine sound's speed, 0 without one
};

// The drive, sampled at every retrace (a game frame takes two): the others held once the
// race has started, the throttle held from the start until the car's first contact in the
// bend, where the run is left.
struct Drive {
    static Drive& The();
    CAbsRace* race = nullptr;
    CQW_BaseVehicleManager* cars = nullptr;
    CQW_BaseVehicle* human = nullptr;
    std::vector<CarFrame> frames;  // per retrace
    int contact = -1;              // the retrace of the first contact in the bend
    bool throttle = false;

    static void Hold(uint32_t buttons) {
        Host::RemoteInput remote = Host::InputFeed::GetRemote(0);
        remote.buttons = buttons;
        Host::InputFeed::SetRemote(0, remote);
    }
    static void Sample(uint32_t) {
        Drive& d = The();
        const int r = static_cast<int>(d.frames.size());
        Recording::s_frame = r + 1;
        const CQW_PhysicsComponent& physics = *d.human->GetPhysicsComponent();
        const CQW_SoundComponent* sound = d.human->GetSoundComponent();
        const DUX_CarEngineSound* engine = sound ? sound->GetEngine() : nullptr;
        CarFrame c;
        c.started = d.race->IsRaceStarted();
        c.engine = engine ? engine->GetEngineSpeed() : 0.0;
        d.frames.push_back(c);
        if (!c.started) return;
        for (int k = 0; k < d.cars->GetNumVehicles(); ++k) {
            CQW_BaseVehicle* other = d.cars->GetVehicle(k);
            if (other && other != d.human) other->GetPhysicsComponent()->SetFlags(CVehicle::eFlag_Halted);
        }
        if (!d.throttle) {
            Hold(WPAD_BUTTON_A);
            d.throttle = true;
        }
        if (d.contact < 0 && physics.GetCM().z > kBendZ && d.human->GetGraphicsComponent()->GetLastImpactTime() > 0.0f) {
            d.contact = r;
            Hold(0);
        }
        if (d.contact >= 0 || r >= 2900) Host::RequestLeave();
    }
};

Drive& Drive::The() {
    static Drive drive;
    return drive;
}

class OneCarHeardGame : public GameTest::GameProgram {
protected:
    void SetUp() override {
        Recording::Clear();
        Drive::The() = Drive();
        StartRoad();
    }
    void TearDown() override {
        Host::RemoveRetraceHook(&Drive::Sample);
        AXHost::SetMixHook(nullptr);
        Recording::Clear();
        Drive::The() = Drive();
        Host::InputFeed::Reset();
        GameTest::GameProgram::TearDown();
    }
};

TEST_F(OneCarHeardGame, TheEngineFollowsItsCurveAsTheCarAccelerates) {
    testing::internal::CaptureStderr();
    const bool reached = RunUntil("Game", 60 * 180);
    CAbsRace* race = reached ? CQW_RunningRace::s_poRace : nullptr;
    CQW_BaseVehicleManager* cars = race ? race->GetBaseVehicleMng() : nullptr;
    CQW_BaseVehicle* human = race ? race->GetHumanVehicle(0) : nullptr;
    if (!cars || !human || race->IsRaceStarted()) {
        testing::internal::GetCapturedStderr();
        FAIL() << "no race standing on its grid\n" << Timeline();
    }
    // The car on the main straight's centre line 50 m past the start line, facing along
    // it, the cars placed again as the race places them. A pressed once cuts the grid's
    // camera flight short (the race takes no button held from before its start); the
    // drive holds it from the start on.
    CQW_PhysicsComponent& physics = *human->GetPhysicsComponent();
    NOX::GVector3 place, direction;
    physics.GetStart(place, direction);
    physics.SetStart(NOX::GVector3(kMainStraightX, place.y, kPlacedZ), direction);
    cars->InitVehicles(false);
    Drive::Hold(WPAD_BUTTON_A);
    RunFrames(2);
    Drive::Hold(0);

    Drive& drive = Drive::The();
    drive.race = race;
    drive.cars = cars;
    drive.human = human;
    AXHost::SetMixHook(&Recording::Mix);
    Host::AddRetraceHook(&Drive::Sample);
    RunFrames(3000);
    Host::RemoveRetraceHook(&Drive::Sample);
    AXHost::SetMixHook(nullptr);
    testing::internal::GetCapturedStderr();

    const std::vector<CarFrame>& frames = drive.frames;
    const int contact = drive.contact;
    int start = -1;
    for (size_t f = 0; f < frames.size() && start < 0; ++f)
        if (frames[f].started) start = static_cast<int>(f);
    ASSERT_GE(start, 0) << "the race never started\n" << Timeline();
    ASSERT_GT(contact, start + 60) << "the car never reached the bend's wall";
    const std::vector<double>& mono = Recording::s_mono;

    // The engine, from the race's third frame up to the contact, in windows of six
    // retraces (100 ms): in every window where the engine's speed holds within 4 %, the
    // strongest frequency within 12 % of the curve's fundamental lies within 3 % of it;
    // of the windows from the script's rising speeds on, those of the top third of the
    // engine speeds are at least 3 dB louder at that fundamental than those of the bottom.
    {
        std::vector<std::pair<double, double>> levels;  // engine speed, level
        int steady = 0;
        for (int f = start + 6; f + 5 < contact; f += 6) {
            double sum = 0.0, low = 1e9, high = 0.0;
            for (int k = f; k < f + 6; ++k) {
                sum += frames[k].engine;
                low = std::min(low, frames[k].engine);
                high = std::max(high, frames[k].engine);
            }
            const double engine = sum / 6.0;
            const auto [from, to] = Recording::Samples(f, f + 5);
            if (low <= 0.0 || to - from < 3000) continue;
            const double hz = EngineHz(engine);
            if (engine >= kRisingFrom) levels.emplace_back(engine, Level(mono, from, to, hz));
            if (high - low > 0.04 * engine) continue;
            ++steady;
            EXPECT_NEAR(Strongest(mono, from, to, hz / 1.12, hz * 1.12), hz, 0.03 * hz)
                << "retraces " << f << " to " << f + 5 << ", engine " << engine;
        }
        EXPECT_GE(steady, 5);
        ASSERT_GE(levels.size(), 9u);
        std::sort(levels.begin(), levels.end());
        const size_t third = levels.size() / 3;
        double low = 0.0, high = 0.0;
        for (size_t i = 0; i < third; ++i) {
            low += levels[i].second / third;
            high += levels[levels.size() - 1 - i].second / third;
        }
        EXPECT_GE(20.0 * std::log10(high / low), 3.0) << "bottom third " << low << ", top third " << high;
    }

}

}  // namespace
