// The rpm gauge and the head-up layout drawn over a race on the oval on the lockstep
// clock: the rpm needle's pixels along the angle computed from the car's engine speed and
// its "RPM" values, the wrong-way sign once car 0 has turned round, and a corner of the
// turned steering wheel where the unturned picture would not be. Two runs draw the same
// picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "Core/Hash64.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr float kTopRpm = 6100.0f;
constexpr float kRpm = 4000.0f;
constexpr int kWheelFrames = 6;

class HeadUpImage : public OverlayRig {
protected:
    void SetUp() override {
        withDevice = true;
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
        ASSERT_TRUE(input->LoadActionMap("Data\\JoyGameScript1.tml", CAbsRace::kGameActionMap, 0, 0));
        m_map = input->FindActionMap(CAbsRace::kGameActionMap, 0);
    }
    void TearDown() override {
        CloseMain();
        race.End();
        if (input) input->UnloadActionMap(CAbsRace::kGameActionMap, 0);
        OverlayRig::TearDown();
    }
    // A screen pixel of a point of the movies (x straight across; y through the
    // player's camera over the logical height).
    static int ScreenX(float x) { return static_cast<int>(std::floor(x)); }
    static int ScreenY(float y) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        const float top = 14.0f * ratio - 45.0f;
        return static_cast<int>(std::floor((y - top) * ratio));
    }
    void Set(const char* action, int value) {
        auto* a = const_cast<NOX::CInputManager::Action*>(input->GetActionByHash(m_map, NOX::Hash64(action)));
        ASSERT_NE(a, nullptr) << action;
        a->m_iValue = value;
    }

    // The race with car 0 revving, its head-up view and gauge open; car 0 turned round;
    // the wheel steered full right for a few frames, then the race paused so that the
    // drawn frame keeps the angle. The drawn picture.
    std::vector<u8> Scenario() {
        if (!OverlayTest::OverlayRace::Select(*model, kSeason, false)) return {};
        Race(kSeason, false, 2, 0x1);
        CQW_BaseVehicle* car = race.race->GetBaseVehicleMng()->GetVehicle(0);
        CQW_PhysicsComponent* physics = car->GetPhysicsComponent();
        physics->m_oEngine.m_oProperties.fRpmLimiter = kTopRpm / CQW_ZOGO_Needle::kRadToRpm;
        physics->m_oEngine.m_fSpeed = kRpm / CQW_ZOGO_Needle::kRadToRpm;
        physics->m_oEngine.m_cGear = 1;
        if (!OpenMain()) return {};
        Step(2);
        view = SlotView<CQW_ZVGOCareer>(0);
        if (!view || !view->GetGauge()) return {};
        // Car 0 drives against the track for four updates of its place: its counter
        // reaches the top.
        car->GetAIComponent()->m_ucWrongWay = 4;
        view->GetWheel().Init();
        Set("RIGHT", 127);
        Set("LEFT", 0);
        for (int f = 0; f < kWheelFrames; ++f) view->GetWheel().Frame(kDt);
        race.race->SetPause(true);
        std::vector<u8> picture = DrawnFrame();
        race.race->SetPause(false);
        CloseMain();
        race.End();
        return picture;
    }

    int m_map = -1;
    CQW_ZVGOCareer* view = nullptr;
};

TEST_F(HeadUpImage, NeedleSignAndTurnedWheel) {
    const std::vector<u8> picture = Scenario();
    ASSERT_FALSE(picture.empty());
    const CQW_RPG_Car* car = CQW_ZOGO_Needle::SelectedCar();
    ASSERT_NE(car, nullptr);

    // The needle: the artwork's centre line runs up from minus the pivot; moved by the
    // pivot, turned by the angle, placed at the car's x and converted y, then moved by
    // the object's placement (0, 355) in "rpm_gauge_01".
    const float high = 7000.0f;  // 6100 rpm rounded up
    const float angle = car->fRPMRestAngle + (car->fRPMRedlineAngle - car->fRPMRestAngle) / (high - car->fRPMFloor) *
                                                 (kRpm - car->fRPMFloor);
    const float a = angle * CQW_ZOGO_Needle::kDegToRad;
    const float ox = car->fRPMPosX;
    const float oy = 0.933333f * (car->fRPMPosY / CQW_ZPlayerCfg::s_vLogicalSize.y) + 0.025f + 355.0f;
    const std::vector<u8> needle = ShownColour(250, 60, 40);
    for (float u : {10.0f, 25.0f, 40.0f, 55.0f}) {
        const float x = ox + u * std::sin(a), y = oy - u * std::cos(a);
        EXPECT_EQ(PixelAt(picture, ScreenX(x), ScreenY(y)), needle) << u;
    }
    // Beside the needle, the dial.
    EXPECT_EQ(PixelAt(picture, ScreenX(ox + 30.0f * std::sin(a) + 12.0f), ScreenY(oy - 30.0f * std::cos(a))),
              ShownColour(40, 40, 48));

    // The sign (80 x 30 at 280, 120).
    EXPECT_EQ(PixelAt(picture, ScreenX(320.0f), ScreenY(135.0f)), ShownColour(220, 30, 30));

    // The wheel, 60 x 20 about (520, 200), turned by the angle it reached.
    float turn = 0.0f;
    for (int f = 0; f < kWheelFrames; ++f)
        if (std::fabs(90.0f - turn) > 1.0f) turn += 0.3f * (90.0f - turn);
    const float w = turn * CQW_ZOGO_Needle::kDegToRad;
    auto turned = [&](float px, float py, int* sx, int* sy) {
        *sx = ScreenX(520.0f + px * std::cos(w) - py * std::sin(w));
        *sy = ScreenY(200.0f + px * std::sin(w) + py * std::cos(w));
    };
    int sx = 0, sy = 0;
    turned(26.0f, 7.0f, &sx, &sy);
    EXPECT_EQ(PixelAt(picture, sx, sy), ShownColour(250, 200, 40));
    // Where the unturned picture's end would be, nothing is drawn.
    EXPECT_EQ(PixelAt(picture, ScreenX(546.0f), ScreenY(200.0f)), ShownColour(0, 0, 0));

    // A second run draws the same picture.
    EXPECT_TRUE(Scenario() == picture);
}

}  // namespace
