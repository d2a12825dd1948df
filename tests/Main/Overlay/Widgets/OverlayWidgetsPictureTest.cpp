// The sample disc's career layout drawn over the oval on the lockstep clock, under the
// career head-up view: the car bar's current picture ends where condition / scale puts
// it, and the overtake message appears once car 0 has passed a car; two runs draw the
// same pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "CameraLib/CCameraMng.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/SViewport.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
// The car bar on the disc's layout: "MOV_RPG" at (500, 60), its pictures 120 x 8, the
// current one green.
constexpr float kBarX = 500.0f, kBarWidth = 120.0f;
// The top of the queue's texts on the disc's layout ("TXT_queue1" and "TXT_queue2").
constexpr float kMessageY = 330.0f;
constexpr float kQueueRight = 400.0f;  // the queue's texts end left of the track map

class WidgetsPicture : public OverlayRig {
protected:
    void SetUp() override {
        withDevice = true;
        OverlayRig::SetUp();
        std::ifstream in(discDir + "/Menu/X2_Career.vxf", std::ios::binary);
        Replace(OverlayTest::kWidgetsMovie, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    // Car 0's condition 60 of 100; after a second an overtake. The pictures drawn at
    // the condition and after the overtake.
    std::vector<std::vector<u8>> Run() {
        std::vector<std::vector<u8>> pictures;
        if (!OverlayTest::OverlayRace::Select(*model, kSeason, false)) return pictures;
        Race(kSeason, false, 6, 0x1);
        if (!OpenMain()) return pictures;
        Step(1);
        CQW_ZVGOCareer* view = SlotView<CQW_ZVGOCareer>(0);
        if (!view) return pictures;
        params = sQW_RPGGameParameters();
        results = sRPGSystem_RaceResults();
        params.fCarConditionStart = params.fCarConditionMax = 100.0f;
        params.fDriverConditionMax = 100.0f;
        results.fCarCondition = 60.0f;
        results.fDriverCondition = 100.0f;
        CQW_BaseVehicle* car = race.race->GetBaseVehicleMng()->GetVehicle(0);
        car->GetPlayComponent()->SetRPGRecords(&params, &results);
        view->GetRPG().SetInfo(car, view);
        view->GetQueue().SetDisplay(true);
        Step(60);
        pictures.push_back(DrawnFrame());
        race.Fire(CAbsRace::eEvent_Overtake, race.Car(0));
        Step(2);
        pictures.push_back(DrawnFrame());
        CloseMain();
        race.End();
        return pictures;
    }
    int PixelX(float x) const { return static_cast<int>(x * FrameTest::kWidth / CQW_ZPlayerCfg::s_vLogicalSize.x); }
    int PixelY(float y) const { return static_cast<int>(y * FrameTest::kHeight / CQW_ZPlayerCfg::s_vLogicalSize.y); }

    sQW_RPGGameParameters params{};
    sRPGSystem_RaceResults results{};
};

TEST_F(WidgetsPicture, TheCarBarEndsAtItsConditionAndTheOvertakeShows) {
    const std::vector<std::vector<u8>> first = Run();
    ASSERT_EQ(first.size(), 2u);
    const std::vector<u8> green = ShownColour(60, 200, 80);
    // The bar's first green row at its left end, then that row's last green pixel.
    int y = -1;
    for (int yy = 0; yy < FrameTest::kHeight && y < 0; ++yy)
        if (PixelAt(first[0], PixelX(kBarX), yy) == green) y = yy;
    ASSERT_GE(y, 0);
    int last = -1;
    for (int x = 0; x < FrameTest::kWidth; ++x)
        if (PixelAt(first[0], x, y) == green) last = x;
    const int end = PixelX(kBarX + kBarWidth * 0.6f);
    EXPECT_GE(last, end - 2);
    EXPECT_LE(last, end + 1);
    // The lower band of the screen, where the queue's texts stand (x 150 to 400), is dark
    // before the overtake and holds light text after it; right of it the track map and
    // its fading ring are drawn from x 410 on.
    auto lit = [&](const std::vector<u8>& picture) {
        int n = 0;
        for (int yy = PixelY(kMessageY - 40.0f); yy < FrameTest::kHeight; ++yy)
            for (int xx = 0; xx < PixelX(kQueueRight); ++xx) {
                const std::vector<u8> p = PixelAt(picture, xx, yy);
                if (!p.empty() && p[0] + p[1] + p[2] > 300) ++n;
            }
        return n;
    };
    EXPECT_EQ(lit(first[0]), 0);
    EXPECT_GT(lit(first[1]), 20);
    // The same again.
    const std::vector<std::vector<u8>> second = Run();
    ASSERT_EQ(second.size(), 2u);
    EXPECT_TRUE(first[0] == second[0]);
    EXPECT_TRUE(first[1] == second[1]);
}

// Car 2 ahead of car 0, the point 2.0 above it 20 ahead of race camera 0 and 4 aside:
// the flag's bar (blue, 60 to the left of the flag's origin) is drawn where the
// camera's perspective puts that point, and nowhere left of the condition bars before
// the flag has a car to mark (the layout authors it hidden).
TEST_F(WidgetsPicture, TheFlagStandsOverTheCarAhead) {
    ASSERT_TRUE(OverlayTest::OverlayRace::Select(*model, kSeason, false));
    Race(kSeason, false, 6, 0x1);
    ASSERT_NE(OpenMain(), nullptr);
    // The race is on: the grid's camera flight no longer moves race camera 0.
    CQW_GameMain::GetInstance()->FrameLabel("FRM_GO");
    Step(1);
    CQW_ZVGOCareer* view = SlotView<CQW_ZVGOCareer>(0);
    ASSERT_NE(view, nullptr);
    CQW_BaseVehicleManager* vehicles = race.race->GetBaseVehicleMng();
    sQW_RPGGameParameters p[2]{};
    sRPGSystem_RaceResults r[2]{};
    const int cars[2] = {0, 2};
    for (int i = 0; i < 2; ++i) {
        p[i].fCarConditionStart = p[i].fCarConditionMax = p[i].fDriverConditionMax = 100.0f;
        r[i].fCarCondition = r[i].fDriverCondition = 100.0f;
        vehicles->GetVehicle(cars[i])->GetPlayComponent()->SetRPGRecords(&p[i], &r[i]);
    }
    NOX::CCamera* camera = race.race->GetCameraMng(0) ? race.race->GetCameraMng(0)->GetEngineCamera() : nullptr;
    ASSERT_NE(camera, nullptr);
    const NOX::GVector2 screen = CQW_ZPlayerCfg::s_vScreenSize;
    camera->SetViewport(NOX::SViewport{0, 0, static_cast<s32>(screen.x), static_cast<s32>(screen.y)});
    camera->SetProjPerspective(60.0f, screen.x / screen.y, 0.5f, 1000.0f);
    camera->LookAtWorld(NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 1.0f), NOX::GVector3(0.0f, 1.0f, 0.0f));
    auto put = [&](int car, const NOX::GVector3& point) {
        CQW_PhysicsComponent* body = vehicles->GetVehicle(car)->GetPhysicsComponent();
        NOX::GVector3 up;
        body->RotateVector(up, NOX::GVector3(0.0f, 1.0f, 0.0f));
        body->Move(point - up * 2.0f - body->GetCM());
    };
    put(0, NOX::GVector3(0.0f, 0.0f, -5.0f));
    put(2, NOX::GVector3(4.0f, 0.0f, 20.0f));
    const std::vector<u8> blue = ShownColour(80, 160, 240);
    // The leftmost blue pixel left of the condition bars.
    auto left = [&](const std::vector<u8>& picture) {
        int found = -1;
        for (int y = 0; y < FrameTest::kHeight; ++y)
            for (int x = 0; x < PixelX(kBarX); ++x)
                if (PixelAt(picture, x, y) == blue && (found < 0 || x < found)) found = x;
        return found;
    };
    // Car 0 leads: no flag.
    EXPECT_EQ(left(DrawnFrame()), -1);
    SQW_RankEntry* ranks = vehicles->GetPlayManager()->GetVehicleRanks();
    const int order[] = {1, 2, 0, 3, 4, 5};
    for (int i = 0; i < 6; ++i) {
        ranks[i].iVehicle = order[i];
        ranks[i].iPosition = i;
        vehicles->GetVehicle(order[i])->GetPlayComponent()->m_cRacePosition = static_cast<int8_t>(i);
    }
    Step(2);
    const int x = left(DrawnFrame());
    ASSERT_GE(x, 0);
    // The point's distance from the screen's middle, as the perspective of 60 degrees
    // puts it (the side depends on the camera's handedness).
    const float aside = 4.0f / (20.0f * std::tan(30.0f * 3.14159265f / 180.0f) * screen.x / screen.y) * 0.5f *
                        CQW_ZPlayerCfg::s_vLogicalSize.x;
    EXPECT_NEAR(std::fabs(x + PixelX(60.0f) - PixelX(CQW_ZPlayerCfg::s_vLogicalSize.x * 0.5f)), PixelX(aside), 1.5);
}

}  // namespace
