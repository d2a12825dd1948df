// The player's car alone in the game's quick race (GameTest::SharedGame: the headless
// road's script into the race, nobody's car under the autopilot), heard through the mixer.
//
// Once the race stands on its grid the player's car is put on the main straight 50 m past
// the start line, facing along it, and accelerates (remote 0's A held) straight on towards
// the first bend, into its outer wall. The seven other cars are held on the grid once the
// race has started, 56 m behind it at the start and ever farther: past the engine's audible
// distance (60 m) only the player's car is heard, from the chase camera behind it. The run
// leaves kLinger retraces after the car's first contact with the wall.
//
// The suite OneCarGame makes the drive once for all its tests (each looks at what it
// recorded), so it runs whole in one process, as ctest runs every suite.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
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
#include "tests/Main/Support/SharedGame.h"

namespace OneCarRun {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 32000.0;

// The oval (data/tracks/oval/Oval.track): the main straight runs along x = 60 from z = 0 to
// 300, raced towards +z from the start line at z = 150; the first bend turns about (0, 300).
constexpr float kMainStraightX = 60.0f, kPlacedZ = 200.0f, kBendZ = 300.0f;
// The retraces recorded after the contact: the wall's impact is heard within them.
constexpr int kLinger = 40;

// The level of one frequency in samples [from, to) (Goertzel), in sample units.
inline double Level(const std::vector<double>& s, size_t from, size_t to, double hz) {
    const double k = 2.0 * std::cos(2.0 * kPi * hz / kRate);
    double s1 = 0.0, s2 = 0.0;
    for (size_t i = from; i < to && i < s.size(); ++i) {
        const double v = s[i] + k * s1 - s2;
        s2 = s1;
        s1 = v;
    }
    return 2.0 * std::sqrt(std::max(0.0, s1 * s1 + s2 * s2 - k * s1 * s2)) / double(to - from);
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
// bend; the run is left `linger` retraces after it.
struct Drive {
    static Drive& The() {
        static Drive drive;
        return drive;
    }
    CAbsRace* race = nullptr;
    CQW_BaseVehicleManager* cars = nullptr;
    CQW_BaseVehicle* human = nullptr;
    std::vector<CarFrame> frames;  // per retrace
    int contact = -1;              // the retrace of the first contact in the bend
    int linger = 0;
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
        if ((d.contact >= 0 && r >= d.contact + d.linger) || r >= 2900) Host::RequestLeave();
    }
};

class OneCarGame : public GameTest::SharedGame {
public:
    static void TearDownTestSuite() {
        Recording::Clear();
        Drive::The() = Drive();
        s_start.reset();
        GameTest::SharedGame::TearDownTestSuite();
    }

protected:
    void SetUp() override {
        Share([](GameTest::Game& game) {
            game.StartRoad();
        });
    }

    // The drive into the wall, recording the mixer, made by the first test that asks for
    // it: the race's first started retrace, or -1 (with a failure) when no race stood on
    // its grid.
    static int DriveIntoTheWall() {
        if (!s_start) s_start = Run();
        return *s_start;
    }

private:
    // Runs the road to the race on its grid, places the car and drives it into the wall.
    static int Run() {
        GameTest::Game& game = TheGame();
        const bool reached = game.RunUntil("Game", 60 * 180);
        CAbsRace* race = reached ? CQW_RunningRace::s_poRace : nullptr;
        CQW_BaseVehicleManager* cars = race ? race->GetBaseVehicleMng() : nullptr;
        CQW_BaseVehicle* human = race ? race->GetHumanVehicle(0) : nullptr;
        if (!cars || !human || race->IsRaceStarted()) {
            ADD_FAILURE() << "no race standing on its grid\n" << GameTest::Game::Timeline();
            return -1;
        }
        // The car on the main straight's centre line 50 m past the start line, facing along
        // it, the cars placed again as the race places them; the grid's camera flight cut
        // short, the drive holds A from the start on.
        CQW_PhysicsComponent& physics = *human->GetPhysicsComponent();
        NOX::GVector3 place, direction;
        physics.GetStart(place, direction);
        physics.SetStart(NOX::GVector3(kMainStraightX, place.y, kPlacedZ), direction);
        cars->InitVehicles(false);
        game.CutTheGridFlight();

        Drive& drive = Drive::The();
        drive.race = race;
        drive.cars = cars;
        drive.human = human;
        drive.linger = kLinger;
        AXHost::SetMixHook(&Recording::Mix);
        Host::AddRetraceHook(&Drive::Sample);
        game.RunFrames(3000);
        Host::RemoveRetraceHook(&Drive::Sample);
        AXHost::SetMixHook(nullptr);

        for (size_t f = 0; f < drive.frames.size(); ++f)
            if (drive.frames[f].started) return static_cast<int>(f);
        ADD_FAILURE() << "the race never started\n" << GameTest::Game::Timeline();
        return -1;
    }

    static inline std::optional<int> s_start;
};

}  // namespace OneCarRun
