// The steering wheel of the career head-up view on the oval: steering from "RIGHT" minus
// "LEFT" through the dead zone and the maximum, the picture following 0.3 of the gap
// from frame to frame until within a degree, held while the race is paused, and a map
// without the actions counting them as 0.
#include <gtest/gtest.h>

#include <cmath>

#include "Core/Hash64.h"
#include "GameLib/Race/CAbsRace.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Overlay/Widgets/CQW_ZOGOControllerFeedback.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;
using Wheel = CQW_ZOGOControllerFeedback;

constexpr int kSeason = 0;

TEST(ControllerFeedbackSteering, DeadZoneAndMaximumShapeTheSteering) {
    const struct {
        int d;
        float dead, max;
        int s;
    } cases[] = {
        {10, 10.0f, 100.0f, 0},      {-10, 10.0f, 100.0f, 0},   {100, 10.0f, 100.0f, 127},
        {-100, 10.0f, 100.0f, -127}, {60, 10.0f, 110.0f, 63},   {-60, 10.0f, 110.0f, -63},
        {0, 0.0f, 127.0f, 0},        {127, 0.0f, 127.0f, 127},  {1, 0.0f, 127.0f, 1},
        // A dead zone at or above the maximum: full steering past it.
        {41, 40.0f, 30.0f, 127},     {-41, 40.0f, 40.0f, -127}, {40, 40.0f, 30.0f, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Wheel::Steering(c.d, c.dead, c.max), c.s) << c.d << " " << c.dead << " " << c.max;
}

class ControllerFeedback : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
        options = model->GetSettings()->GetGameOptionsCfg();
        m_saved = *options;
    }
    void TearDown() override {
        CloseMain();
        race.End();
        if (input && m_map >= 0) input->UnloadActionMap(CAbsRace::kGameActionMap, 0);
        *model->GetSettings()->GetGameOptionsCfg() = m_saved;
        OverlayRig::TearDown();
    }
    bool Open(bool withMap = true) {
        if (withMap) {
            if (!input->LoadActionMap("Data\\JoyGameScript1.tml", CAbsRace::kGameActionMap, 0, 0)) return false;
            m_map = input->FindActionMap(CAbsRace::kGameActionMap, 0);
        }
        Race(kSeason, false, 2, 0x1);
        if (!OpenMain()) return false;
        Step(1);
        view = SlotView<CQW_ZVGOCareer>(0);
        return view && view->GetWheel().GetWheel().GetCallbackObj();
    }
    void Set(const char* action, int value) {
        auto* a = const_cast<NOX::CInputManager::Action*>(input->GetActionByHash(m_map, NOX::Hash64(action)));
        ASSERT_NE(a, nullptr) << action;
        a->m_iValue = value;
    }
    // Frames of the wheel alone: the player's frame would read the pads again.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) view->GetWheel().Frame(kDt);
    }

    CDUXSettings::SGameOptionsCfg* options = nullptr;
    CDUXSettings::SGameOptionsCfg m_saved{};
    int m_map = -1;
    CQW_ZVGOCareer* view = nullptr;
};

TEST_F(ControllerFeedback, FullRightFromRestTurnsAndSettles) {
    options->iDeadZoneAngle[0] = 0.0f;
    options->iMaxSteeringAngle[0] = 127.0f;
    ASSERT_TRUE(Open());
    ASSERT_TRUE(view->GetWheel().HasLeft());
    ASSERT_TRUE(view->GetWheel().HasRight());
    view->GetWheel().Init();
    Set("RIGHT", 127);
    Set("LEFT", 0);
    Frames(1);
    EXPECT_NEAR(view->GetWheel().GetAngle(), 27.0f, 1e-4f);
    float expected = 27.0f;
    for (int f = 0; f < 40; ++f) {
        if (std::fabs(90.0f - expected) > 1.0f) expected += 0.3f * (90.0f - expected);
        Frames(1);
        EXPECT_NEAR(view->GetWheel().GetAngle(), expected, 1e-3f) << f;
    }
    EXPECT_GT(view->GetWheel().GetAngle(), 89.0f);
    EXPECT_LE(view->GetWheel().GetAngle(), 90.0f);
    // The picture's matrix turns by that angle.
    const float a = view->GetWheel().GetAngle() * 0.017453292f;
    EXPECT_NEAR(view->GetWheel().GetRotation().m[0][0], std::cos(a), 1e-6f);
    EXPECT_NEAR(view->GetWheel().GetRotation().m[0][1], std::sin(a), 1e-6f);
    EXPECT_NEAR(view->GetWheel().GetRotation().m[1][0], -std::sin(a), 1e-6f);
}

TEST_F(ControllerFeedback, OptionsOfThePlayerShapeTheTarget) {
    options->iDeadZoneAngle[0] = 20.0f;
    options->iMaxSteeringAngle[0] = 60.0f;
    ASSERT_TRUE(Open());
    view->GetWheel().Init();
    EXPECT_FLOAT_EQ(view->GetWheel().GetDeadZone(), 20.0f);
    EXPECT_FLOAT_EQ(view->GetWheel().GetMaxSteering(), 60.0f);
    // Left past the maximum: full left, -90 degrees, 0.3 of it in the first frame.
    Set("LEFT", 70);
    Set("RIGHT", 0);
    Frames(1);
    EXPECT_NEAR(view->GetWheel().GetAngle(), -27.0f, 1e-4f);
    // Within the dead zone the target is 0 again.
    Set("LEFT", 20);
    Frames(1);
    EXPECT_NEAR(view->GetWheel().GetAngle(), -27.0f * 0.7f, 1e-4f);
}

TEST_F(ControllerFeedback, PausedTheWheelHolds) {
    ASSERT_TRUE(Open());
    view->GetWheel().Init();
    Set("RIGHT", 127);
    Frames(2);
    const float held = view->GetWheel().GetAngle();
    race.race->SetPause(true);
    Frames(5);
    EXPECT_FLOAT_EQ(view->GetWheel().GetAngle(), held);
    race.race->SetPause(false);
    Frames(1);
    EXPECT_GT(view->GetWheel().GetAngle(), held);
}

TEST_F(ControllerFeedback, WithoutTheActionsTheWheelStaysStraight) {
    ASSERT_TRUE(Open(false));
    view->GetWheel().Init();
    EXPECT_FALSE(view->GetWheel().HasLeft());
    EXPECT_FALSE(view->GetWheel().HasRight());
    Frames(3);
    EXPECT_FLOAT_EQ(view->GetWheel().GetAngle(), 0.0f);
}

}  // namespace
