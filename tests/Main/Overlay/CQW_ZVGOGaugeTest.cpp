// The rpm gauge beside the career head-up view on the oval: the needles' scale and angles
// from the car's "RPM" values, the speed in both units, the gear, the lamps, the rpm
// bar (a tinted second bar left alone), scales without extent, the two-player movie, a
// gauge movie that cannot open, and a gauge that takes no input under every other movie.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Support/WidgetsOverprint.h"
#include "tests/Support/AllocationCount.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;

// The gauge's objects, with a second, tinted rpm bar and a gear text authored as the
// first row of "MULTIPLAYER" (the shared dictionary's "Player One").
std::string GaugeMovie() {
    using MenuTest::Place;
    // Characters 1 to 5 are a picture square, the needle, the bar, the speed text and the gear
    // text. The PlaceObject2 and Place lines below refer to them by these ids, so renumbering one
    // here means changing its placements too.
    std::string src = "header rate=30 characters=12 stage=0,0,640,448\n" + MenuTest::Rect(1, 40, 40, "40,40,48,255") +
                      MenuTest::Rect(2, 4, 40, "250,60,40,255") + MenuTest::Rect(3, 100, 8, "60,220,80,255") +
                      MenuTest::EditText(4) + "DefineEditText id=5 bounds=0,0,30,30 font=\"Menu Font\" height=28 text=MULTIPLAYER\n";
    int depth = 0;
    // Each picture takes its own depth from 1 to 7 and stands 20 units right of the one before, so
    // "IMG_rpm" is at x 20 and "IMG_tcs_off" at x 140. The needles, bars and texts carry on from
    // depth 8; one more picture here would collide with them.
    for (const char* picture : {"IMG_rpm", "IMG_kmh", "IMG_mph", "IMG_abs_on", "IMG_abs_off", "IMG_tcs_on", "IMG_tcs_off"}) {
        ++depth;
        src += Place(depth, 1, picture, 20 * depth, 20);
    }
    // Depths 10 and 11 share the name "IMG_barra_digitale"; what tells them apart is that the
    // second carries a cxform. A lookup by name alone could not show which of the two the gauge
    // has bound.
    src += Place(8, 2, "IMG_lancetta") + Place(9, 2, "IMG_nitro") + Place(10, 3, "IMG_barra_digitale") +
           "PlaceObject2 depth=11 id=3 name=IMG_barra_digitale matrix=1,1,0,0,0,40 cxform=256,256,256,256,0,0,0,0\n" +
           Place(12, 4, "TXT_Speed", 300, 300) + Place(13, 5, "TXT_gear", 400, 300);
    return src + "DoAction Stop\nShowFrame\n";
}

// Opens the career view with its gauge and lets a test drive the needles by writing straight into
// car 0's engine, state and AI values. Two things are borrowed from outside the fixture, the
// career's car record and the play component's parameter record, and both are handed back in
// TearDown.
class Gauge : public OverlayRig {
protected:
    void SetUp() override {
        Serve("Menu\\rpm_gauge_01.vxf", MenuTest::Movie(GaugeMovie()));
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
    }
    // Both records go back before the rig comes down, while the car and the model still exist.
    // m_play is set only by Tank and m_car only once a car was found, so a test that used neither
    // restores nothing.
    void TearDown() override {
        if (m_play) m_play->SetRPGRecords(m_savedParams, m_play->GetRPGResults());
        m_play = nullptr;
        // The career's car record as the test found it.
        if (m_car) *m_car = m_savedCar;
        m_car = nullptr;
        OverlayRig::TearDown();
    }
    // The race on the oval with car 0 human, its maximum engine speed giving that many
    // rpm, the head-up view open and its gauge framed once.
    bool Open(float topRpm = 6100.0f) {
        // The order matters: the selection decides which record SelectedCar returns, the copy is
        // taken before a test can write to it, and the engine values are in place before OpenMain
        // loads the gauge that reads them.
        if (!OverlayTest::OverlayRace::Select(*model, kSeason, false)) return false;
        m_car = const_cast<CQW_RPG_Car*>(CQW_ZOGO_Needle::SelectedCar());
        if (!m_car) return false;
        m_savedCar = *m_car;
        Race(kSeason, false, 2, 0x1);
        physics = race.race->GetBaseVehicleMng()->GetVehicle(0)->GetPhysicsComponent();
        // The engine keeps its speeds in radians per second, so an rpm figure is divided by
        // kRadToRpm on the way in, here and in Rpm.
        physics->m_oEngine.m_oProperties.fRpmLimiter = topRpm / CQW_ZOGO_Needle::kRadToRpm;
        physics->m_oEngine.m_fSpeed = 0.0f;
        // Index 1 is neutral, not first gear: 0 is reverse and the numbered gears start at 2.
        physics->m_oEngine.m_cGear = 1;
        if (!OpenMain()) return false;
        Step(2);
        view = SlotView<CQW_ZVGOCareer>(0);
        gauge = view ? view->GetGauge() : nullptr;
        return gauge != nullptr;
    }
    // Car 0's race parameters with a nitro tank of that size (the career would give them).
    void Tank(float tank) {
        CQW_PlayComponent* play = race.race->GetBaseVehicleMng()->GetVehicle(0)->GetPlayComponent();
        // Only the first call saves the car's own record. A second call would otherwise save the
        // pointer to m_params, and TearDown would leave the car pointing into the fixture.
        if (!m_play) {
            m_play = play;
            m_savedParams = play->GetRPGParameters();
        }
        m_params = sQW_RPGGameParameters{};
        // The tank size travels in fVisionPoints: a value of 80 here comes back as the nitro
        // needle's GetHigh.
        m_params.fVisionPoints = tank;
        play->SetRPGRecords(&m_params, play->GetRPGResults());
    }
    void Rpm(float rpm) { physics->m_oEngine.m_fSpeed = rpm / CQW_ZOGO_Needle::kRadToRpm; }
    std::string Shown(const CDUX_ZOText& text) {
        const CQW_ZPlacedObj* o = text.GetCallbackObj();
        // A text bound to no object gives "(none)", so a comparison fails with a readable value
        // instead of following a null pointer.
        return o ? MenuTest::Shown(o->GetTextEntry(), player->GetTextMng()) : "(none)";
    }
    CQW_ZFlashFile* GaugeFile() { return gauge ? gauge->GetFile() : nullptr; }
    // The angle the rpm needle shows for an engine speed, from the car's values.
    float Expected(float rpm, float high) const {
        // Linear from the rest angle at the floor to the redline angle at the top, held at rest
        // below the floor but not held above the top. With a floor of 1000 and a top of 7000, 4000
        // rpm lies halfway between the two angles. The top must differ from the floor, or this
        // divides by zero.
        const float low = m_car->fRPMFloor;
        return m_car->fRPMRestAngle +
               (m_car->fRPMRedlineAngle - m_car->fRPMRestAngle) / (high - low) * (std::max(rpm, low) - low);
    }

    CQW_RPG_Car* m_car = nullptr;
    CQW_RPG_Car m_savedCar;
    CQW_PlayComponent* m_play = nullptr;
    sQW_RPGGameParameters* m_savedParams = nullptr;
    // A member rather than a local of Tank, because the play component is given its address and
    // goes on using it after Tank returns.
    sQW_RPGGameParameters m_params{};
    CQW_PhysicsComponent* physics = nullptr;
    CQW_ZVGOCareer* view = nullptr;
    CQW_ZVGOGauge* gauge = nullptr;
};

// The scale's top is the engine's maximum rounded up to a full thousand: 6100 gives 7000, while
// 6000 must survive the conversion to radians and back without becoming 7000.
TEST_F(Gauge, NeedleScaleAndAnglesFollowTheCarsValues) {
    ASSERT_TRUE(Open());
    const struct {
        const char* what;
        float top, rpm, high;
    } cases[] = {
        {"a top of 6100 rounds up", 6100.0f, 4000.0f, 7000.0f},
        {"a top of 6000 stays", 6000.0f, 4000.0f, 6000.0f},
        {"idle below the floor rests", 6000.0f, 600.0f, 6000.0f},
        {"above the top turns past the redline", 6000.0f, 6800.0f, 6000.0f},
    };
    CQW_ZOGO_Needle& needle = const_cast<CQW_ZOGO_Needle&>(gauge->GetNeedle());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        physics->m_oEngine.m_oProperties.fRpmLimiter = c.top / CQW_ZOGO_Needle::kRadToRpm;
        // SetInfo takes the scale from the car, so it follows the new limiter; without it the
        // needle would keep the top it got when the gauge opened.
        needle.SetInfo(race.race->GetBaseVehicleMng()->GetVehicle(0));
        Rpm(c.rpm);
        Step(1);
        EXPECT_FLOAT_EQ(needle.GetHigh(), c.high);
        EXPECT_FLOAT_EQ(needle.GetLow(), m_car->fRPMFloor);
        EXPECT_NEAR(needle.GetAngle(), Expected(c.rpm, c.high), 1e-3f);
        if (c.rpm < m_car->fRPMFloor) {
            EXPECT_FLOAT_EQ(needle.GetAngle(), m_car->fRPMRestAngle);
        }
        // At 6800 rpm on a 6000 scale the needle runs on along the same line, beyond the redline
        // angle.
        if (c.rpm > c.high) {
            EXPECT_GT(needle.GetAngle(), m_car->fRPMRedlineAngle);
        }
        // The matrix: the pivot moved, turned, then placed; only y went through the
        // logical height.
        const float a = needle.GetAngle() * CQW_ZOGO_Needle::kDegToRad;
        // A position at half the logical height gives 0.933333 * 0.5 + 0.025, about 0.4917. The x
        // position goes into the matrix unscaled.
        const float y = 0.933333f * (m_car->fRPMPosY / CQW_ZPlayerCfg::s_vLogicalSize.y) + 0.025f;
        const NOX::GMatrix2D& m = needle.GetMatrix();
        // The translation sits in row 3. At angle 0 it is simply pivot plus position; at 90
        // degrees the pivot's x has become its y offset and its y a negative x offset.
        EXPECT_NEAR(m.m[3][0], m_car->fRPMPivotX * std::cos(a) - m_car->fRPMPivotY * std::sin(a) + m_car->fRPMPosX, 1e-3f);
        EXPECT_NEAR(m.m[3][1], m_car->fRPMPivotX * std::sin(a) + m_car->fRPMPivotY * std::cos(a) + y, 1e-3f);
    }
    const CQW_ZOGO_NitroNeedle& nitro = gauge->GetNitroNeedle();
    EXPECT_FLOAT_EQ(nitro.GetPosX(), m_car->fNitroPosX);
    EXPECT_FLOAT_EQ(nitro.GetPosY(), m_car->fNitroPosY);
}

TEST_F(Gauge, NitroNeedleTurnsOverTheTank) {
    ASSERT_TRUE(Open());
    CQW_BaseVehicle* car = race.race->GetBaseVehicleMng()->GetVehicle(0);
    // The tank has to be set before SetInfo, which reads its size as the top of the scale. 40 of
    // 80 then puts the needle midway between the empty and full angles.
    Tank(80.0f);
    CQW_ZOGO_NitroNeedle& nitro = const_cast<CQW_ZOGO_NitroNeedle&>(gauge->GetNitroNeedle());
    nitro.SetInfo(car);
    car->GetAIComponent()->m_fNitro = 40.0f;
    Step(1);
    EXPECT_FLOAT_EQ(nitro.GetHigh(), 80.0f);
    EXPECT_NEAR(nitro.GetAngle(), (m_car->fNitroEmptyAngle + m_car->fNitroFullAngle) / 2, 1e-3f);
    // Without a car the tank stays as it was.
    nitro.SetInfo(nullptr);
    EXPECT_FLOAT_EQ(nitro.GetHigh(), 80.0f);
}

TEST_F(Gauge, ScalesWithoutExtentLeaveTheNeedlesAtTheirStartAndTheBarEmpty) {
    ASSERT_TRUE(Open());
    // A top at the floor, an empty tank, no maximum engine speed.
    CQW_BaseVehicle* car = race.race->GetBaseVehicleMng()->GetVehicle(0);
    // Written into the career's own record, which TearDown puts back. With the limiter also at
    // 1000 rpm the scale runs from 1000 to 1000, so an unguarded angle would divide by zero.
    m_car->fRPMFloor = 1000.0f;
    physics->m_oEngine.m_oProperties.fRpmLimiter = 1000.0f / CQW_ZOGO_Needle::kRadToRpm;
    Tank(0.0f);
    car->GetAIComponent()->m_fNitro = 10.0f;
    CQW_ZOGO_Needle& needle = const_cast<CQW_ZOGO_Needle&>(gauge->GetNeedle());
    CQW_ZOGO_NitroNeedle& nitro = const_cast<CQW_ZOGO_NitroNeedle&>(gauge->GetNitroNeedle());
    needle.SetInfo(car);
    nitro.SetInfo(car);
    Rpm(3000.0f);
    // Cleared after SetInfo on purpose: the needle keeps its scale of no extent, while the bar,
    // which looks at the limiter as it is framed, now meets a maximum of zero.
    physics->m_oEngine.m_oProperties.fRpmLimiter = 0.0f;
    Step(1);
    EXPECT_FLOAT_EQ(needle.GetAngle(), m_car->fRPMRestAngle);
    EXPECT_FLOAT_EQ(nitro.GetAngle(), m_car->fNitroEmptyAngle);
    // An infinite or NaN angle would pass through the sine and cosine into the matrix, so each
    // element of both needles is looked at, not just the angle.
    for (const CQW_ZOGO_Needle* n : {static_cast<const CQW_ZOGO_Needle*>(&needle), static_cast<const CQW_ZOGO_Needle*>(&nitro)})
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_TRUE(std::isfinite(n->GetMatrix().m[r][c]));
    EXPECT_EQ(gauge->GetBar().GetClipRatio(), 0.0f);
}

TEST_F(Gauge, SpeedInEitherUnitRewrittenOnlyWhenItChanges) {
    // The unit comes from the game options when the gauge opens.
    CDUXSettings::SGameOptionsCfg* options = model->GetSettings()->GetGameOptionsCfg();
    const int8_t savedUnit = options->iSpeedUnitInKmh;
    options->iSpeedUnitInKmh = 1;
    const bool opened = Open();
    // Put back before the assertion, so a failed open cannot leave the changed unit in the
    // settings. The gauge has already read it by then.
    options->iSpeedUnitInKmh = savedUnit;
    ASSERT_TRUE(opened);
    const CQW_ZOGO_SpeedDisplay& speed = gauge->GetSpeed();
    // The speed is in metres per second: 27.8 * 3.6 is 100.08, shown as "100". Further down, 27.9
    // gives 100.44 and so the same text, and 27.8 in miles per hour is about 62.2, shown as "62".
    physics->m_oState.fSpeed = 27.8f;
    Step(1);
    EXPECT_EQ(Shown(speed.GetText()), "100");
    const CQW_ZFlashFile* file = GaugeFile();
    EXPECT_TRUE(Find(const_cast<CQW_ZFlashFile*>(file), "IMG_kmh")->IsVisible());
    EXPECT_FALSE(Find(const_cast<CQW_ZFlashFile*>(file), "IMG_mph")->IsVisible());
    // The same number again leaves the text as it is.
    CQW_ZTextEntry* entry = speed.GetText().GetCallbackObj()->GetTextEntry();
    // The flag is cleared by hand, so finding it still 0 after the step proves that the text was
    // not written again.
    entry->m_bChanged = 0;
    physics->m_oState.fSpeed = 27.9f;
    Step(1);
    EXPECT_EQ(entry->m_bChanged, 0);
    const_cast<CQW_ZOGO_SpeedDisplay&>(speed).SetKmh(false);
    physics->m_oState.fSpeed = 27.8f;
    Step(1);
    EXPECT_EQ(Shown(speed.GetText()), "62");
    EXPECT_FALSE(Find(GaugeFile(), "IMG_kmh")->IsVisible());
    EXPECT_TRUE(Find(GaugeFile(), "IMG_mph")->IsVisible());
}

TEST_F(Gauge, GearShowsReverseNeutralAndNumbers) {
    ASSERT_TRUE(Open());
    // The start in neutral keeps the movie's text.
    EXPECT_EQ(Shown(gauge->GetGear().GetText()), "Player One");
    // The gear text is written on a change of gear only. Open leaves the car in neutral, so
    // nothing has been written yet and the buffer is still empty.
    EXPECT_EQ(gauge->GetGear().GetBuffer()[0], 0);
    const struct {
        int index;
        const char* shown;
    } steps[] = {{2, "1"}, {4, "3"}, {1, "N"}, {0, "R"}, {2, "1"}};
    for (const auto& s : steps) {
        physics->m_oEngine.m_cGear = static_cast<signed char>(s.index);
        Step(1);
        EXPECT_EQ(MenuTest::Narrow(gauge->GetGear().GetBuffer()), s.shown) << s.index;
        EXPECT_EQ(Shown(gauge->GetGear().GetText()), s.shown) << s.index;
    }
}

TEST_F(Gauge, LampsFollowTheInterveningFlags) {
    ASSERT_TRUE(Open());
    auto shown = [&](const char* name) { return Find(GaugeFile(), name)->IsVisible(); };
    // The two lamps are set opposite to each other and then swapped, so a gauge that mixed up
    // their flags would fail.
    physics->m_bABSLight = true;
    physics->m_bTCSLight = false;
    Step(1);
    EXPECT_TRUE(shown("IMG_abs_on"));
    EXPECT_FALSE(shown("IMG_abs_off"));
    EXPECT_FALSE(shown("IMG_tcs_on"));
    EXPECT_TRUE(shown("IMG_tcs_off"));
    physics->m_bABSLight = false;
    physics->m_bTCSLight = true;
    Step(1);
    EXPECT_FALSE(shown("IMG_abs_on"));
    EXPECT_TRUE(shown("IMG_abs_off"));
    EXPECT_TRUE(shown("IMG_tcs_on"));
    EXPECT_FALSE(shown("IMG_tcs_off"));
    // A gauge without a car shows both lamps off.
    CQW_ZVGOGauge* bare = CQW_ZVGOGauge::Load(nullptr);
    ASSERT_NE(bare, nullptr);
    Step(2);
    for (const char* name : {"IMG_abs_off", "IMG_tcs_off"}) EXPECT_TRUE(Find(bare->GetFile(), name)->IsVisible()) << name;
    for (const char* name : {"IMG_abs_on", "IMG_tcs_on"}) EXPECT_FALSE(Find(bare->GetFile(), name)->IsVisible()) << name;
    // This gauge was loaded by the test and belongs to no head-up view, so the test unloads it
    // itself.
    player->Unload(bare->GetHandle());
}

TEST_F(Gauge, TheUntintedBarFollowsTheEngine) {
    ASSERT_TRUE(Open(6000.0f));
    Rpm(3000.0f);
    Step(1);
    const CQW_ZOGO_ClippedImage& bar = gauge->GetBar();
    ASSERT_NE(bar.GetCallbackObj(), nullptr);
    // Having no cxform identifies the object as the bar at depth 10, not its tinted namesake at
    // depth 11.
    EXPECT_FALSE(bar.GetCallbackObj()->HasCXForm());
    // 3000 of 6000 rpm fills half the bar. Open left the engine at speed 0, so the ratio has also
    // changed in this step.
    EXPECT_NEAR(bar.GetClipRatio(), 0.5f, 1e-5f);
    EXPECT_TRUE(bar.IsRatioChanged());
}

TEST_F(Gauge, TakesNoInputUnderEveryMovie) {
    ASSERT_TRUE(Open());
    CQW_ZFlashFile* file = GaugeFile();
    EXPECT_EQ(file->GetLayer(), CQW_ZFlashFile::eLAYER_0);
    EXPECT_FALSE(file->GetDisplayList()->GetBackgroundPainting());
    CQW_ZNavigationMng* navigation = file->GetNavigationMng();
    EXPECT_FALSE(navigation->IsActive());
    for (int pad = 0; pad < CQW_ZNavigationMng::kPads; ++pad) EXPECT_FALSE(navigation->IsPadEnabled(pad)) << pad;
    // A pending view transition is neither taken nor lost by the gauge's frame.
    CQW_ZView::s_szViewTransition = "EXIT";
    // The gauge is framed directly, not through Step, so no other view gets the chance to take the
    // pending transition.
    gauge->Frame(1.0f / 60.0f);
    EXPECT_STREQ(CQW_ZView::s_szViewTransition, "EXIT");
    // The pending transition is static and outlives the test, so it is cleared for whatever runs
    // next.
    CQW_ZView::s_szViewTransition = nullptr;
    // Hidden with its group, or while the layouts are not drawn.
    gauge->SetVisible(false);
    EXPECT_FALSE(gauge->PreDraw(0.0f));
    gauge->SetVisible(true);
    EXPECT_TRUE(gauge->PreDraw(0.0f));
}

TEST_F(Gauge, AMovieThatCannotOpenGivesNoGauge) {
    // Does by hand what Open does, because the gauge name must be changed between the selection of
    // the car and the opening of the movies.
    ASSERT_TRUE(OverlayTest::OverlayRace::Select(*model, kSeason, false));
    m_car = const_cast<CQW_RPG_Car*>(CQW_ZOGO_Needle::SelectedCar());
    ASSERT_NE(m_car, nullptr);
    m_savedCar = *m_car;
    std::strcpy(m_car->szRPMGauge, "zz");
    Race(kSeason, false, 2, 0x1);
    ASSERT_TRUE(OpenMain());
    Step(2);
    view = SlotView<CQW_ZVGOCareer>(0);
    ASSERT_NE(view, nullptr);
    // The career view opens all the same and simply has no gauge, so code that uses GetGauge must
    // expect null.
    EXPECT_EQ(view->GetGauge(), nullptr);
    EXPECT_EQ(CQW_ZVGOGauge::Load(race.race->GetBaseVehicleMng()->GetVehicle(0)), nullptr);
}

TEST_F(Gauge, ATwoPlayerRaceOpensTheTwoPlayerMovie) {
    bool found = false;
    // Tries modes 0 to 7 and stops at the first that can be selected for two players.
    for (int mode = 0; mode <= 7 && !found; ++mode) found = OverlayTest::OverlayRace::Select(*model, mode, true);
    ASSERT_TRUE(found);
    // The mask 0x3 makes cars 0 and 1 human; the gauge is then loaded for the second of them.
    race.Create(2, 0x3);
    CQW_ZVGOGauge* two = CQW_ZVGOGauge::Load(race.race->GetBaseVehicleMng()->GetVehicle(1));
    ASSERT_NE(two, nullptr);
    EXPECT_STREQ(two->GetFile()->GetName(), "menu\\rpm_gauge_mp_01.vxf");
    EXPECT_EQ(two->GetVehicle(), race.race->GetBaseVehicleMng()->GetVehicle(1));
    player->Unload(two->GetHandle());
    // Returns the career to single player, so the two-player setting does not stay behind in the
    // model.
    model->GetRPGSystem()->GetDynastyMode()->SetMultiplayerMode(false);
}

TEST_F(Gauge, SixHundredFramesAllocateNothing) {
    if (!TestSupport::AllocationCount::Available()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(Open(6100.0f));
    CQW_BaseVehicle* car = race.race->GetBaseVehicleMng()->GetVehicle(0);
    CQW_ZOGO_Needle& needle = const_cast<CQW_ZOGO_Needle&>(gauge->GetNeedle());
    CQW_ZOGO_NitroNeedle& nitro = const_cast<CQW_ZOGO_NitroNeedle&>(gauge->GetNitroNeedle());
    // A car that revs, changes gear, speeds up, burns nitro and flickers its lamps.
    auto frame = [&](int f) {
        // Sweeps from 800 to 6790 rpm over 600 frames, while the gear below climbs from index 0 to
        // 5 and the speed from 0 to 59.9.
        Rpm(800.0f + 10.0f * static_cast<float>(f % 600));
        physics->m_oEngine.m_cGear = static_cast<signed char>(f / 100);
        physics->m_oState.fSpeed = 0.1f * static_cast<float>(f);
        physics->m_bABSLight = (f / 7) % 2 == 0;
        physics->m_bTCSLight = (f / 11) % 2 == 0;
        car->GetAIComponent()->m_fNitro = static_cast<float>(f % 100);
        // The parts are framed one by one instead of through Step, so allocations elsewhere in the
        // player do not enter the count.
        gauge->Frame(kDt);
        needle.Frame(kDt);
        nitro.Frame(kDt);
        view->GetWrongWay().Frame(kDt);
        view->GetWheel().Frame(kDt);
    };
    // The first pass lets buffers that grow on first use reach their size. The second repeats
    // exactly the same values, so an allocation counted there would recur in a running race.
    for (int f = 0; f < 600; ++f) frame(f);
    const long before = TestSupport::AllocationCount::Now();
    for (int f = 0; f < 600; ++f) frame(f);
    EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
}

}  // namespace
