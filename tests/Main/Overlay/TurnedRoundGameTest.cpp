// The quick race's head-up view over a car turned round, in the game as the program runs it
// (GameTest::GameProgram, the headless road's script into the quick race, nobody's car
// under the autopilot). Once the race stands on its grid, the player's car is put on its
// grid place facing back along the track (its start reversed, then every car placed at
// its start again, as the race places them) and steered full right through the remote's
// stick; once the race counts it driving the wrong way, the wrong-way sign shows over the
// race in its colour at its alpha, and the steering wheel's marker stands where the turn
// the wheel reached puts it. One run of the game for both: it takes minutes under the
// sanitizers.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/VI/VIDisplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/Main/Support/GameProgram.h"
#include "tests/Main/Support/ShownPicture.h"

namespace {

using GameTest::Near;
using GameTest::Picture;
using GameTest::Rgb;
using GameTest::Shown;

// The quick race's layout (data/menu/X2_OverPrint.txt): the sign 200 x 56 at (220, 110),
// red at alpha 230 with its words across the middle (its corners looked at); the wheel at
// (600, 230), its yellow marker from (-4, -24) to (4, -12) about its centre, its rim grey.
constexpr float kSignX = 220.0f, kSignY = 110.0f, kSignW = 200.0f, kSignH = 56.0f;
constexpr Rgb kSignRed = {220, 30, 30};
constexpr int kSignAlpha = 230;
constexpr float kWheelX = 600.0f, kWheelY = 230.0f;
constexpr Rgb kMarker = {250, 200, 40};
// The wheel turns a full stick to 90 degrees, each frame by 0.3 of what is left, and
// stops once within a degree of it.
constexpr double kFullTurn = 90.0, kFollow = 0.3, kStill = 1.0;

class TurnedRoundGame : public GameTest::GameProgram {
protected:
    void SetUp() override {
        StartRoad();
    }
    void TearDown() override {
        Host::InputFeed::Reset();
        GameTest::GameProgram::TearDown();
    }
    // The head-up view of player 0 once the race main view has opened it.
    static CQW_ZVGOQuickRace* View() {
        CQW_GameMain* main = CQW_GameMain::GetInstance();
        CQW_ZPlayer* player = IQW_App::s_poApp ? IQW_App::s_poApp->GetQuibPlayer() : nullptr;
        if (!main || !player || !main->GetSlotHandle(0)) return nullptr;
        CQW_ZFlashFile* movie = player->GetFile(main->GetSlotHandle(0));
        return movie ? dynamic_cast<CQW_ZVGOQuickRace*>(movie->GetView()) : nullptr;
    }
    static int PixelX(double x) { return GameTest::LayoutPixelX(x); }
    static int PixelY(double y) { return GameTest::LayoutPixelY(y); }
};

TEST_F(TurnedRoundGame, TheSignShowsOverTheRaceAndTheWheelsMarkerTurnsWithTheStick) {
    testing::internal::CaptureStderr();
    const bool reached = RunUntil("Game", 60 * 180);
    CAbsRace* race = reached ? CQW_RunningRace::s_poRace : nullptr;
    CQW_BaseVehicleManager* cars = race ? race->GetBaseVehicleMng() : nullptr;
    const CQW_BaseVehicle* human = race ? race->GetHumanVehicle(0) : nullptr;
    if (!cars || !human || race->IsRaceStarted()) {
        testing::internal::GetCapturedStderr();
        FAIL() << "no race standing on its grid\n" << Timeline();
    }
    // The player's car turned round on its grid place, the cars placed again, before the
    // lights go out; then the stick held full right.
    CQW_PhysicsComponent& car = *human->GetPhysicsComponent();
    NOX::GVector3 place, direction;
    car.GetStart(place, direction);
    car.SetStart(place, direction * -1.0f);
    cars->InitVehicles(false);
    Host::RemoteInput remote = Host::InputFeed::GetRemote(0);
    remote.stick[0] = 1.0f;
    remote.stick[1] = 0.0f;
    Host::InputFeed::SetRemote(0, remote);

    // Until the race counts the car driving the wrong way, and 30 frames more so that the
    // wheel has settled.
    const CQW_AIComponent* ai = human->GetAIComponent();
    ASSERT_NE(ai, nullptr);
    int frames = 0;
    while (frames < 1200 && !(race->IsRaceStarted() && View() && ai->GetWrongWay() >= 4)) {
        RunFrames(10);
        frames += 10;
    }
    const bool counted = race->IsRaceStarted() && View() && ai->GetWrongWay() >= 4;
    if (counted) RunFrames(30);
    const int wrongWay = ai->GetWrongWay();
    const Picture picture = Picture::Shown();
    // The same race without the layout: the car stands, its camera with it.
    CQW_ZVGOQuickRace* view = View();
    CQW_ZFlashFile* layout = view ? view->GetFile() : nullptr;
    if (layout) layout->SetVisible(false);
    if (counted && layout) RunFrames(1);
    const Picture behind = Picture::Shown();
    if (layout) layout->SetVisible(true);
    testing::internal::GetCapturedStderr();
    ASSERT_TRUE(counted) << "the race never counted the car driving the wrong way in " << frames << " frames\n"
                         << Timeline();
    EXPECT_EQ(wrongWay, 4);
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(picture.width, static_cast<u32>(FrameTest::kWidth));
    ASSERT_GE(picture.height, static_cast<u32>(FrameTest::kHeight));

    // The sign's red at alpha 230 over what the race shows there without the layout.
    for (const auto& p : {std::make_pair(4.0f, 4.0f), std::make_pair(kSignW - 4.0f, 4.0f),
                          std::make_pair(4.0f, kSignH - 4.0f), std::make_pair(kSignW - 4.0f, kSignH - 4.0f)}) {
        const int x = PixelX(kSignX + p.first), y = PixelY(kSignY + p.second);
        ASSERT_TRUE(behind.Has(x, y));
        const Rgb under = behind.At(x, y);
        Rgb blend{};
        for (int c = 0; c < 3; ++c)
            blend[c] = static_cast<u8>((kSignRed[c] * kSignAlpha + under[c] * (255 - kSignAlpha)) / 255);
        EXPECT_TRUE(Near(picture, x, y, blend, 8)) << "the sign at " << p.first << ", " << p.second;
    }

    // The wheel: full right from rest, as far as it turns before it stops.
    double turn = 0.0;
    while (std::fabs(kFullTurn - turn) > kStill) turn += kFollow * (kFullTurn - turn);
    const double w = turn * 3.14159265358979 / 180.0;
    const auto turned = [&](double mx, double my) {
        return std::make_pair(PixelX(kWheelX + mx * std::cos(w) - my * std::sin(w)),
                              PixelY(kWheelY + mx * std::sin(w) + my * std::cos(w)));
    };
    const Rgb marker = Shown(kMarker);
    for (const auto& m : {std::make_pair(0.0, -18.0), std::make_pair(-2.0, -14.0), std::make_pair(2.0, -22.0)}) {
        const auto at = turned(m.first, m.second);
        EXPECT_TRUE(Near(picture, at.first, at.second, marker, 3)) << "the marker's " << m.first << ", " << m.second;
    }
    // Where the marker stands unturned, and where a turn to the left would put it: the
    // wheel's grey.
    EXPECT_FALSE(Near(picture, PixelX(kWheelX), PixelY(kWheelY - 18.0), marker, 40));
    EXPECT_FALSE(Near(picture, PixelX(kWheelX - 18.0 * std::sin(w)), PixelY(kWheelY - 18.0 * std::cos(w)), marker, 40));
}

}  // namespace
