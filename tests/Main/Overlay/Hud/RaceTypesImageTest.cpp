// The head-up views of the sample career's race types drawn over the oval on the lockstep
// clock with the disc's layouts: Instant Action, Season, two players and the time attack
// against its ghost. At pixels computed from the layouts' placements: the panels each
// layout shows, the steering
// wheel, the rpm gauge's dial and its needle at the angle of that player's car, the
// black of the race where a hidden widget sits, the lap-record text after a record; in
// the split screen each half with its own car's gauge. Two runs draw the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <utility>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CAbsRaceSettings.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Overlay/CQW_ZOGO_Needle.h"
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "Main/Overlay/Hud/CQW_ZVGOVsClock.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Overlay/Hud/HudRig.h"

namespace {

using OverlayTest::HudRig;

constexpr float kTopRpm = 6100.0f;
// How far the second player's movies are moved: half the screen's rows, in the menus'
// logical units (a logical unit is drawn 388 / 420 of a row), so that they stand in the
// lower half as the first player's stand in the upper half.
float HalfOffset() { return CQW_ZPlayerCfg::s_vScreenSize.y / 2.0f / CQW_ZPlayerCfg::s_vSizeRatio.y; }

// A point of a layout (in its own units) and the colour drawn there; black is the race
// showing through.
struct Mark {
    const char* what;
    float x, y;
    u8 r, g, b;
};

// Rows sharing these: the panels, the wheel's notch (unturned) and the gauge's dial, with
// the wrong-way sign's place, hidden.
struct RaceType {
    const char* name;
    int mode;
    bool twoPlayers;
    int cars;
    // The gauge's needle placement height in its movie ("IMG_lancetta").
    float needleY;
    std::vector<Mark> marks;
    // Each player's engine speed.
    float rpm[2];
    // A time attack: a lap record is set before the picture.
    bool record;
};

// The layouts' panels are one colour (data/menu/X2_*.txt); each mark on a panel lies in a
// corner of it, clear of its texts.
const RaceType kTypes[] = {
    {"Instant Action",
     CQW_RPG_Race::eInstantAction,
     false,
     2,
     355.0f,
     {{"IMG_gfx1, the times' panel", 14, 78, 18, 26, 44},
      {"IMG_gfx2, the positions' panel", 626, 74, 18, 26, 44},
      {"IMG_gfx3, the condition bars' panel", 626, 120, 18, 26, 44},
      {"IMG_gfx4, the map's panel", 14, 426, 18, 26, 44},
      {"IMG_wheel's notch", 600, 212, 250, 200, 40},
      {"the dial", 475, 425, 40, 40, 48},
      {"the hidden wrong-way sign", 250, 150, 0, 0, 0}},
     {4500.0f, 0.0f},
     false},
    {"Season",
     CQW_RPG_Race::eSeason,
     false,
     6,
     355.0f,
     {{"IMG_gfx1, the times' panel", 14, 78, 18, 26, 44},
      {"IMG_gfx2, the positions' panel", 626, 74, 18, 26, 44},
      {"between the top panels", 240, 32, 0, 0, 0},
      {"IMG_wheel's notch", 600, 212, 250, 200, 40},
      {"the dial", 475, 425, 40, 40, 48},
      {"the hidden wrong-way sign", 250, 150, 0, 0, 0}},
     {4500.0f, 0.0f},
     false},
    {"two players",
     CQW_RPG_Race::eInstantAction,
     true,
     2,
     131.0f,
     {{"IMG_gfx1, the times' panel", 6, 62, 18, 26, 44},
      {"IMG_gfx2, the positions' panel", 6, 126, 18, 26, 44},
      {"IMG_gfx3, the map's panel", 6, 222, 18, 26, 44},
      {"between the bars and the wheel", 340, 20, 0, 0, 0},
      {"IMG_wheel's notch", 404, 18, 250, 200, 40},
      {"the dial", 475, 100, 40, 40, 48},
      {"the hidden wrong-way sign", 250, 90, 0, 0, 0}},
     {6000.0f, 3000.0f},
     false},
    {"Time Attack",
     CQW_RPG_Race::eTimeAttack,
     false,
     1,
     355.0f,
     {{"IMG_gfx1, the times' panel", 14, 98, 18, 26, 44},
      {"IMG_gfx2, the condition bars' panel", 626, 120, 18, 26, 44},
      {"IMG_wheel's notch", 600, 212, 250, 200, 40},
      {"the dial", 475, 425, 40, 40, 48},
      {"the hidden auto-drive sign", 300, 34, 0, 0, 0},
      {"the hidden wrong-way sign", 250, 150, 0, 0, 0}},
     {4500.0f, 0.0f},
     true},
};

// The lap-record text's box on the time attack's layout, short of the map and the gauge.
constexpr float kRecordLeft = 250.0f, kRecordRight = 460.0f, kRecordTop = 274.0f, kRecordBottom = 298.0f;

class RaceTypesImage : public HudRig {
protected:
    void SetUp() override {
        withDevice = true;
        HudRig::SetUp();
        for (const char* file : {"X2_Career.vxf", "X2_OverPrint.vxf", "X2_multiplayer.vxf"}) UseDisc(file);
    }
    static int ScreenX(float x) { return static_cast<int>(std::floor(x)); }
    static int ScreenY(float y) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        const float top = 14.0f * ratio - 45.0f;
        return static_cast<int>(std::floor((y - top) * ratio));
    }
    std::vector<u8> At(const std::vector<u8>& picture, float x, float y) const {
        return PixelAt(picture, ScreenX(x), ScreenY(y));
    }
    static void Rev(CQW_BaseVehicle* car, float rpm) {
        CQW_PhysicsComponent* physics = car->GetPhysicsComponent();
        physics->m_oEngine.m_oProperties.fRpmLimiter = kTopRpm / CQW_ZOGO_Needle::kRadToRpm;
        physics->m_oEngine.m_fSpeed = rpm / CQW_ZOGO_Needle::kRadToRpm;
        physics->m_oEngine.m_cGear = 1;
    }
    // The race of that type with its players' cars revving, its views open; a time
    // attack's lap record; the drawn picture.
    std::vector<u8> Scenario(const RaceType& type) {
        race.raceKind = type.mode == CQW_RPG_Race::eTimeAttack ? CAbsRaceSettings::kKindTimeAttack : 0;
        const int players = type.twoPlayers ? 2 : 1;
        Race(type.mode, type.twoPlayers, type.cars, type.twoPlayers ? 0x3u : 0x1u);
        for (int p = 0; p < players; ++p) Rev(race.race->GetHumanVehicle(p, true), type.rpm[p]);
        if (!OpenMain()) return {};
        Step(2);
        for (int p = 0; p < players; ++p) {
            CQW_RaceOverprint* view = SlotView<CQW_RaceOverprint>(p);
            if (!view || view->GetVehicle() != race.race->GetHumanVehicle(p, true)) return {};
        }
        if (type.record) {
            race.Fire(CAbsRace::eEvent_RecordLap, race.Car(0));
            Step(1);
        }
        std::vector<u8> picture = DrawnFrame();
        CloseMain();
        race.End();
        return picture;
    }
    // Points along the rpm needle of a car at that engine speed, its gauge placed down
    // by offset: the artwork's centre line runs up from the pivot, turned by the angle
    // the car's "RPM" values give that speed, about the car's x and the placed height.
    static std::vector<std::pair<float, float>> Needle(float rpm, float placeY, float offset,
                                                       std::initializer_list<float> along) {
        const CQW_RPG_Car* car = CQW_ZOGO_Needle::SelectedCar();
        std::vector<std::pair<float, float>> points;
        if (!car) return points;
        const float high = 7000.0f;  // 6100 rpm rounded up to the thousand
        const float angle = car->fRPMRestAngle + (car->fRPMRedlineAngle - car->fRPMRestAngle) /
                                                     (high - car->fRPMFloor) * (rpm - car->fRPMFloor);
        const float a = angle * CQW_ZOGO_Needle::kDegToRad;
        const float oy = 0.933333f * (car->fRPMPosY / CQW_ZPlayerCfg::s_vLogicalSize.y) + 0.025f + placeY + offset;
        for (float u : along) points.emplace_back(car->fRPMPosX + u * std::sin(a), oy - u * std::cos(a));
        return points;
    }
    int LitInRecordBox(const std::vector<u8>& picture) const {
        int n = 0;
        for (int y = ScreenY(kRecordTop); y < ScreenY(kRecordBottom); ++y)
            for (int x = ScreenX(kRecordLeft); x < ScreenX(kRecordRight); ++x) {
                const std::vector<u8> p = PixelAt(picture, x, y);
                if (!p.empty() && p[0] + p[1] + p[2] > 300) ++n;
            }
        return n;
    }
};

TEST_F(RaceTypesImage, EachRaceTypeDrawsItsOwnWidgetsAndGauges) {
    const std::vector<u8> needle = ShownColour(250, 60, 40);
    for (const RaceType& type : kTypes) {
        SCOPED_TRACE(type.name);
        const std::vector<u8> picture = Scenario(type);
        ASSERT_FALSE(picture.empty());
        const int players = type.twoPlayers ? 2 : 1;
        for (int p = 0; p < players; ++p) {
            SCOPED_TRACE(p);
            const float offset = p * HalfOffset();
            for (const Mark& m : type.marks)
                EXPECT_EQ(At(picture, m.x, m.y + offset), ShownColour(m.r, m.g, m.b)) << m.what;
            // The needle where this player's car puts it; in the split screen the other
            // player's engine speed would put it elsewhere.
            const std::vector<std::pair<float, float>> points = Needle(type.rpm[p], type.needleY, offset, {20, 25, 30});
            ASSERT_EQ(points.size(), 3u);
            for (const auto& pt : points) EXPECT_EQ(At(picture, pt.first, pt.second), needle) << pt.first << "," << pt.second;
            if (type.twoPlayers) {
                for (const auto& pt : Needle(type.rpm[1 - p], type.needleY, offset, {30, 40}))
                    EXPECT_NE(At(picture, pt.first, pt.second), needle) << pt.first << "," << pt.second;
            }
        }
        if (type.record) {
            EXPECT_GT(LitInRecordBox(picture), 20);
        }
        EXPECT_TRUE(Scenario(type) == picture) << "a second run";
    }
}

}  // namespace
