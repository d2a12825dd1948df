// The condition bars over the career head-up view on the oval, with the human car's
// career values scripted: the car bar's level and its lost-condition mark, the blinks of
// a rise and of a fall, the display modes, and scales of 0 that leave a bar empty.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPG.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;
using B = CQW_ZOGO_Bar;

constexpr int kSeason = 0;
constexpr float kDt = 1.0f / 60.0f;

class ConditionBars : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
    }
    // The view open with the car's career records: car scale 100 (condition 100),
    // driver 80 of 100, nitro 50 of 100.
    bool Open(float carScale = 100.0f, float nitroCapacity = 100.0f) {
        if (!OverlayTest::OverlayRace::Select(*model, kSeason, false)) return false;
        Race(kSeason, false, 6, 0x1);
        if (!OpenMain()) return false;
        Step(1);
        view = SlotView<CQW_ZVGOCareer>(0);
        if (!view) return false;
        car = race.race->GetBaseVehicleMng()->GetVehicle(0);
        params = sQW_RPGGameParameters();
        results = sRPGSystem_RaceResults();
        params.fCarConditionMax = carScale;
        params.fCarConditionStart = carScale;
        params.fDriverConditionMax = 100.0f;
        params.fVisionPoints = nitroCapacity;
        results.fCarCondition = 100.0f;
        results.fDriverCondition = 80.0f;
        car->GetPlayComponent()->SetRPGRecords(&params, &results);
        car->GetAIComponent()->m_fNitro = 50.0f;
        rpg = &view->GetRPG();
        rpg->SetInfo(car, view);
        return rpg->GetCallbackObj() && rpg->GetBar(CQW_ZOGO_RPG::eBar_Car).GetPicture(B::ePic_Current).GetCallbackObj() &&
               rpg->GetLessCar().GetCallbackObj();
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) rpg->Frame(kDt);
    }
    float ScaleX(int bar, int picture) { return rpg->GetBar(bar).GetPicture(picture).GetUserMatrix().m[0][0]; }
    float LessX() { return rpg->GetLessCar().GetUserMatrix().m[0][0]; }
    int Alpha(int bar) { return rpg->GetBar(bar).GetPicture(B::ePic_Current).GetUserCXForm().sAlphaMult; }
    bool Visible(int bar) { return rpg->GetBar(bar).GetCallbackObj()->IsVisible(); }

    CQW_ZVGOCareer* view = nullptr;
    CQW_ZOGO_RPG* rpg = nullptr;
    CQW_BaseVehicle* car = nullptr;
    sQW_RPGGameParameters params{};
    sRPGSystem_RaceResults results{};
};

TEST_F(ConditionBars, TheCarBarsLevel) {
    ASSERT_TRUE(Open());
    struct Case {
        float condition;
        float level;  // of the scale of 100
    } const cases[] = {{100.0f, 1.0f}, {0.5f, 0.01f}, {0.005f, 0.0f}, {38.0f, 0.38f}, {250.0f, 1.0f}};
    for (const Case& c : cases) {
        results.fCarCondition = c.condition;
        Frames();
        EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), c.level) << c.condition;
        // The other two pictures keep their authored size.
        EXPECT_FALSE(rpg->GetBar(CQW_ZOGO_RPG::eBar_Car).GetPicture(B::ePic_Max).HasUserMatrix());
    }
    // An unchanged condition is not drawn again, but a condition of 0 is, every frame.
    rpg->GetBar(CQW_ZOGO_RPG::eBar_Car).SetSize(0.7f, B::ePic_Current);
    Frames();
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), 0.7f);
    results.fCarCondition = 0.0f;
    Frames();
    rpg->GetBar(CQW_ZOGO_RPG::eBar_Car).SetSize(0.7f, B::ePic_Current);
    Frames();
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), 0.0f);
}

// A career car's maximum is its base of 100 raised by the gear's 5 %, in a float just
// under 105: the bar's scale counts it as the shown condition does, so the full starting
// condition fills the bar exactly and half of it fills half.
TEST_F(ConditionBars, AScaleJustUnderAWholeNumberCountsAsTheConditionShown) {
    const float max = 100.0f * 1.05f;
    ASSERT_TRUE(Open(max));
    results.fCarCondition = max;
    Frames();
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), 1.0f);
    results.fCarCondition = max / 2;
    Frames();
    EXPECT_NEAR(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), 0.5f, 1e-4f);
}

TEST_F(ConditionBars, AHeavyHitStaysMarkedALightOneMovesTheMark) {
    ASSERT_TRUE(Open());
    Frames();
    results.fCarCondition = 90.0f;  // 10 % of the scale
    Frames();
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), 0.9f);
    EXPECT_FLOAT_EQ(LessX(), 1.0f);
    Frames(30);
    EXPECT_FLOAT_EQ(LessX(), 1.0f);  // until the condition changes again
    results.fCarCondition = 86.0f;  // 4 %
    Frames();
    EXPECT_FLOAT_EQ(LessX(), 0.86f);
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), 0.86f);
}

TEST_F(ConditionBars, ARiseBlinksElevenTogglesAFallThree) {
    ASSERT_TRUE(Open());
    Frames();
    results.fCarCondition = 60.0f;
    Frames();
    EXPECT_FALSE(rpg->GetBar(CQW_ZOGO_RPG::eBar_Car).IsBlinking());  // a fall of the car does not blink
    results.fCarCondition = 70.0f;  // a repair
    Frames();
    ASSERT_TRUE(rpg->GetBar(CQW_ZOGO_RPG::eBar_Car).IsBlinking());
    // The alpha of each toggle, a toggle every 0.4 s from the first frame on.
    std::vector<int> alphas{Alpha(CQW_ZOGO_RPG::eBar_Car)};
    // A request while blinking changes nothing.
    rpg->GetBar(CQW_ZOGO_RPG::eBar_Car).ActivateBlinkEffect(2);
    for (int f = 0; f < 11 * 24 + 10; ++f) {
        const int before = Alpha(CQW_ZOGO_RPG::eBar_Car);
        Frames();
        if (Alpha(CQW_ZOGO_RPG::eBar_Car) != before) alphas.push_back(Alpha(CQW_ZOGO_RPG::eBar_Car));
    }
    // The eleventh toggle ends the blink at full alpha.
    EXPECT_EQ(alphas, (std::vector<int>{384, 256, 384, 256, 384, 256, 384, 256, 384, 256, 255}));
    EXPECT_FALSE(rpg->GetBar(CQW_ZOGO_RPG::eBar_Car).IsBlinking());
    // After a blink, the next one alternates 127 and 255; a falling driver condition
    // or nitro blinks three toggles.
    results.fDriverCondition = 60.0f;
    car->GetAIComponent()->m_fNitro = 20.0f;
    Frames();
    for (int bar : {CQW_ZOGO_RPG::eBar_Driver, CQW_ZOGO_RPG::eBar_Tiger}) {
        EXPECT_TRUE(rpg->GetBar(bar).IsBlinking()) << bar;
        EXPECT_EQ(Alpha(bar), 384) << bar;
    }
    EXPECT_EQ(rpg->GetBar(CQW_ZOGO_RPG::eBar_Driver).GetTogglesLeft(), 2);
    results.fCarCondition = 80.0f;
    Frames();
    EXPECT_EQ(Alpha(CQW_ZOGO_RPG::eBar_Car), 127);
    Frames(25);
    EXPECT_EQ(Alpha(CQW_ZOGO_RPG::eBar_Car), 255);
    const float career = static_cast<float>(rpg->GetCareerMaxDriverCondition());
    ASSERT_GE(career, 100.0f);
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Driver, B::ePic_Current), 60.0f / career);
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Driver, B::ePic_Max), 100.0f / career);
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Tiger, B::ePic_Current), 0.2f);
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Tiger, B::ePic_NotAvail), 0.0f);
    EXPECT_FLOAT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Tiger, B::ePic_Max), 1.0f);
}

TEST_F(ConditionBars, DisplayModes) {
    ASSERT_TRUE(Open());
    struct Case {
        int mode;
        bool car, driver, tiger;  // from all shown
    } const cases[] = {{0, true, true, true},  {1, true, false, true}, {2, false, false, false},
                       {3, true, false, false}, {4, true, true, false}, {5, true, true, true},
                       {6, true, true, false}, {7, false, false, true}, {8, true, false, true},
                       {9, true, true, true}};
    for (const Case& c : cases) {
        for (int b = 0; b < CQW_ZOGO_RPG::kBars; ++b) rpg->GetBar(b).GetCallbackObj()->SetVisible(true);
        rpg->SetMode(c.mode);
        Frames();
        EXPECT_EQ(Visible(CQW_ZOGO_RPG::eBar_Car), c.car) << c.mode;
        EXPECT_EQ(Visible(CQW_ZOGO_RPG::eBar_Driver), c.driver) << c.mode;
        EXPECT_EQ(Visible(CQW_ZOGO_RPG::eBar_Tiger), c.tiger) << c.mode;
    }
    // A hidden widget hides its bars whatever the mode.
    rpg->SetMode(5);
    rpg->GetCallbackObj()->SetVisible(false);
    for (int b = 0; b < CQW_ZOGO_RPG::kBars; ++b) rpg->GetBar(b).GetCallbackObj()->SetVisible(true);
    Frames();
    for (int b = 0; b < CQW_ZOGO_RPG::kBars; ++b) EXPECT_FALSE(Visible(b)) << b;
}

TEST_F(ConditionBars, ScalesOfZeroLeaveTheBarsEmpty) {
    ASSERT_TRUE(Open(0.0f, 0.0f));
    Frames();
    EXPECT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), 0.0f);
    EXPECT_EQ(LessX(), 0.0f);
    car->GetAIComponent()->m_fNitro = 40.0f;
    results.fCarCondition = 50.0f;
    Frames();
    EXPECT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Tiger, B::ePic_Current), 0.0f);
    EXPECT_EQ(ScaleX(CQW_ZOGO_RPG::eBar_Car, B::ePic_Current), 0.0f);
    EXPECT_EQ(LessX(), 0.0f);
    for (int b = 0; b < CQW_ZOGO_RPG::kBars; ++b)
        for (int p = 0; p < B::kPictures; ++p) EXPECT_FALSE(std::isnan(ScaleX(b, p))) << b << p;
}

}  // namespace
