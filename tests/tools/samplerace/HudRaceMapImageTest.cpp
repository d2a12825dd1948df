// The rotating track map over the sample race tool's Instant Action race on the oval (the race
// world drawn, the quick race's head-up view over it), on the lockstep clock. Car 0, the
// player's, creeps off the grid untouched until the car ahead of it is 25 to 60 m away
// and no other car is within 10 m, then accelerates for half a second. In
// the drawn frame, with every place computed here from the cars' bodies as the race left
// them, the map settings' world-to-texel transform and the map picture the track
// generator drew: car 0's orange dot at the window's centre; beside it, where the map is
// of one colour, the map texel that car 0's place and heading put there; each other car
// inside the window as a white dot where its offset turned with car 0's heading puts it;
// the window's outer corners and the hidden split time showing what the same frame
// shows without the layout. Two runs draw the same picture.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "Platform/Host/InputFeed.h"
#include "tests/tools/samplerace/HudRaceRig.h"

using namespace SampleRaceTest;

namespace {

// The disc's quick-race layout: "MOV_map" placed at (492, 260), its window (its first
// child) 128 x 128 from the object's origin;
// "MOV_Split_time" at (40, 120), its texts 20 units high.
constexpr float kMapX = 492.0f, kMapY = 260.0f, kWindow = 128.0f;
constexpr float kSplitX = 40.0f, kSplitY = 120.0f;
constexpr float kDotHalf = 8.0f;
// The map picture the track generator drew for the oval (beside the disc in the build),
// and the oval's map settings on the disc.
const char* const kMapPicture = "scenes/tracks/Oval_map.png";
const char* const kMapSettings = "disc/Data/Maps/Oval.map";

// The 16 numbers of the settings' "Transform" (world to texel, row-major); false when
// there are not 16.
bool ReadTransform(double (&t)[16]) {
    std::ifstream in(kMapSettings);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string key, equals;
        if (!(words >> key >> equals) || key != "Transform" || equals != "=") continue;
        for (double& value : t)
            if (!(words >> value)) return false;
        return true;
    }
    return false;
}

struct Car {
    double x, y, z;        // the place the map follows: the centre of mass less its offset
    double fx, fy, fz;     // forward axis
    bool shown;            // neither hidden nor an unshown ghost
};

struct Shot {
    std::vector<u8> picture, without;  // the frame, and the same frame without the layout
    std::vector<Car> cars;
    float ratio = 0.0f;
    bool created = false;
    int step = 0;
};

Car CarOf(const CQW_PhysicsComponent& body) {
    const NOX::GVector3& o = body.m_vCGOffset;
    const NOX::GVector3 offset = body.m_aAxis[0] * o.x + body.m_aAxis[1] * o.y + body.m_aAxis[2] * o.z;
    const NOX::GVector3 place = body.GetCM() - offset;
    const NOX::GVector3& f = body.m_aAxis[2];
    const bool hidden = body.CheckFlags(CVehicle::eFlag_Hidden) ||
                        (body.CheckFlags(CVehicle::eFlag_Ghost) && !body.IsEnabled());
    return {place.x, place.y, place.z, f.x, f.y, f.z, !hidden};
}

// The race until the car ahead of car 0 is 25 to 60 m away, then half a second of car 0
// accelerating; the frame drawn with and without the layout (after a first drawing).
Shot Scenario() {
    Shot shot;
    HudRace rig;
    if (!rig.Load()) return shot;
    CQW_BaseVehicleManager* cars = rig.Race()->GetBaseVehicleMng();
    // The car ahead of car 0 between 25 and 60 m away: its dot clear of car 0's, inside
    // the window (about 0.55 texels a metre); no other car within 10 m.
    if (!rig.FramesUntil([&] { return rig.CarAhead(25.0f, 60.0f, 10.0f); }, 1200)) return shot;
    std::string error;
    if (!Host::InputFeed::LoadScriptText("0 remote0 hold A\n", error)) return shot;
    for (int f = 0; f < 15; ++f) rig.Frame();
    // The map builds its geometry on its first drawing and draws from the next; the race
    // world's first drawing lays out what the next shows.
    rig.Draw();
    rig.Frame();
    shot.picture = rig.Draw();
    shot.without = rig.Draw(rig.View()->GetFile());
    CQW_ZOGOTrackMap& map = rig.View()->GetTrackMap();
    shot.created = map.IsCreated() && map.GetWindowWidth() == kWindow && map.GetWindowHeight() == kWindow;
    for (int i = 0; i < cars->GetNumTotalVehicles(); ++i)
        shot.cars.push_back(CarOf(*cars->GetVehicle(i)->GetPhysicsComponent()));
    shot.ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
    shot.step = rig.LauncherRace().GetStep();
    return shot;
}

// The map's projection as the head-up map defines it: car 0 on the map and the map's
// turn so that it points up.
struct Projection {
    double pu = 0.0, pv = 0.0, s = 0.0, c = 0.0;
    const double* t = nullptr;

    double T(int row, int col) const { return t[row * 4 + col]; }
    Projection(const Shot& shot, const double* transform) : t(transform) {
        const Car& h = shot.cars[0];
        const double x = T(0, 0) * h.x + T(1, 0) * h.y + T(2, 0) * h.z + T(3, 0);
        const double z = T(0, 2) * h.x + T(1, 2) * h.y + T(2, 2) * h.z + T(3, 2);
        const double w = T(0, 3) * h.x + T(1, 3) * h.y + T(2, 3) * h.z + T(3, 3);
        pu = x / w;
        pv = z / w;
        double dx = h.fx, dy = h.fy, dz = h.fz;
        const double ground = std::hypot(dx, dz);
        if (ground * ground > 1e-6) dx /= ground, dy = 0.0, dz /= ground;
        const double mu = T(0, 0) * dx + T(1, 0) * dy + T(2, 0) * dz;
        const double mv = T(0, 2) * dx + T(1, 2) * dy + T(2, 2) * dz;
        s = -mv / std::hypot(T(0, 0), T(0, 2));
        c = 1.0 - s * s > 1e-6 ? std::sqrt(1.0 - s * s) : 0.0;
        if (mu < 0.0) c = -c;
    }
    // The map texel under the window point (dx, dy) from the window's centre.
    void Texel(double dx, double dy, int* u, int* v) const {
        *u = static_cast<int>(std::floor((pu + s * dx - c * dy) / 255.0 * 256.0));
        *v = static_cast<int>(std::floor((pv + c * dx + s * dy) / 255.0 * 256.0));
    }
    // A car's offset from the window's centre.
    void Offset(const Car& car, const Car& human, double* ox, double* oy) const {
        const double x = car.x - human.x, y = car.y - human.y, z = car.z - human.z;
        const double mu = T(0, 0) * x + T(1, 0) * y + T(2, 0) * z;
        const double mv = T(0, 2) * x + T(1, 2) * y + T(2, 2) * z;
        *ox = mu * s + mv * c;
        *oy = mv * s - mu * c;
    }
};

class HudRaceMap : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        for (Shot& shot : s_shots) shot = Scenario();
        uint32_t w = 0, h = 0;
        if (!Host::ReadPng(kMapPicture, s_map, w, h) || w != 256 || h != 256) s_map.clear();
        s_hasTransform = ReadTransform(s_transform);
    }
    static void TearDownTestSuite() {
        for (Shot& shot : s_shots) shot = Shot();
        s_map.clear();
    }
    void SetUp() override {
        ASSERT_FALSE(s_shots[0].picture.empty()) << "the car ahead never came within 25 to 60 m";
        ASSERT_FALSE(s_shots[0].without.empty());
        ASSERT_TRUE(s_shots[0].created);
        ASSERT_GE(s_shots[0].cars.size(), 2u);
        ASSERT_TRUE(s_hasTransform) << kMapSettings;
    }
    static const Shot& First() { return s_shots[0]; }
    // A point of the map's window (from its origin) on the picture.
    static int X(double mx) { return PixelX(static_cast<float>(kMapX + mx)); }
    static int Y(double my) { return PixelY(static_cast<float>(kMapY + my), First().ratio); }
    static std::vector<u8> MapTexel(int u, int v) {
        const size_t at = (static_cast<size_t>(v) * 256 + u) * 3;
        return {s_map[at], s_map[at + 1], s_map[at + 2]};
    }
    // Whether the map is of one colour over the texels within r of (u, v).
    static bool Uniform(int u, int v, int r) {
        if (u - r < 0 || v - r < 0 || u + r > 255 || v + r > 255) return false;
        for (int dv = -r; dv <= r; ++dv)
            for (int du = -r; du <= r; ++du)
                if (MapTexel(u + du, v + dv) != MapTexel(u, v)) return false;
        return true;
    }

    static Shot s_shots[2];
    static std::vector<u8> s_map;
    static double s_transform[16];
    static bool s_hasTransform;
};
Shot HudRaceMap::s_shots[2];
std::vector<u8> HudRaceMap::s_map;
double HudRaceMap::s_transform[16];
bool HudRaceMap::s_hasTransform = false;

TEST_F(HudRaceMap, CarZerosOrangeDotAtTheCentreOverTheTexelsItsPlaceAndHeadingGive) {
    ASSERT_EQ(s_map.size(), 256u * 256u * 3u) << kMapPicture;
    const Shot& shot = First();
    const double half = kWindow / 2.0;
    EXPECT_TRUE(Near(PixelOf(shot.picture, X(half), Y(half)), Shown(255, 199, 0), 3));
    // Just outside the dot, each way, where the map is of one colour and no other car's
    // dot lies: the texel car 0's place and heading put under that point.
    const Projection map(shot, s_transform);
    std::vector<double> dots;
    int checked = 0;
    const double around[][2] = {{0, -12}, {12, 0}, {0, 12}, {-12, 0}, {9, -9}, {9, 9}, {-9, 9}, {-9, -9},
                                {0, -30}, {30, 0}, {0, 30}, {-30, 0}};
    for (const auto& d : around) {
        bool clear = true;
        for (size_t i = 1; i < shot.cars.size(); ++i) {
            double ox = 0, oy = 0;
            map.Offset(shot.cars[i], shot.cars[0], &ox, &oy);
            if (std::fabs(ox - d[0]) < kDotHalf + 3 && std::fabs(oy - d[1]) < kDotHalf + 3) clear = false;
        }
        int u = 0, v = 0;
        map.Texel(d[0], d[1], &u, &v);
        if (!clear || !Uniform(u, v, 2)) continue;
        const std::vector<u8> texel = MapTexel(u, v);
        EXPECT_TRUE(Near(PixelOf(shot.picture, X(half + d[0]), Y(half + d[1])), Shown(texel[0], texel[1], texel[2]), 3))
            << "at (" << d[0] << ", " << d[1] << ") from the centre, texel " << u << ", " << v;
        ++checked;
    }
    EXPECT_GE(checked, 4) << "too few places of one colour around car 0";
}

TEST_F(HudRaceMap, EveryOtherCarInTheWindowIsAWhiteDotWhereItsTurnedOffsetPutsIt) {
    const Shot& shot = First();
    const Projection map(shot, s_transform);
    const double half = kWindow / 2.0;
    std::vector<std::pair<double, double>> drawn;
    for (size_t i = 1; i < shot.cars.size(); ++i) {
        double ox = 0, oy = 0;
        map.Offset(shot.cars[i], shot.cars[0], &ox, &oy);
        drawn.emplace_back(ox, oy);
    }
    int inside = 0;
    for (size_t i = 1; i < shot.cars.size(); ++i) {
        SCOPED_TRACE("car " + std::to_string(i));
        const double ox = drawn[i - 1].first, oy = drawn[i - 1].second;
        const bool in = shot.cars[i].shown && std::fabs(ox) <= half && std::fabs(oy) <= half;
        // A dot drawn later (another car's, car 0's last) over this one's middle hides it.
        bool covered = std::fabs(ox) < kDotHalf + 2 && std::fabs(oy) < kDotHalf + 2;
        for (size_t j = i + 1; j < shot.cars.size(); ++j)
            covered = covered || (std::fabs(drawn[j - 1].first - ox) < kDotHalf + 2 &&
                                  std::fabs(drawn[j - 1].second - oy) < kDotHalf + 2);
        if (covered) continue;
        const std::vector<u8> centre = PixelOf(shot.picture, X(half + ox), Y(half + oy));
        if (in) {
            ++inside;
            EXPECT_TRUE(Near(centre, Shown(255, 255, 255), 3)) << "offset " << ox << ", " << oy;
        } else if (std::fabs(ox) <= half + kDotHalf && std::fabs(oy) <= half + kDotHalf) {
            // Just beyond the window's edge: no dot there.
            EXPECT_FALSE(Near(centre, Shown(255, 255, 255), 3)) << "offset " << ox << ", " << oy;
        }
    }
    EXPECT_GE(inside, 1) << "no other car inside the map's window";
}

TEST_F(HudRaceMap, TheWindowsOuterCornersAndTheHiddenSplitShowTheRace) {
    const Shot& shot = First();
    // The corners: the map's alpha is 0 there, a few hundredths a pixel inside (the lower
    // ones lie over the rpm gauge, which the frame without the layout shows too).
    for (const auto& corner : {std::make_pair(0.5, 0.5), std::make_pair(kWindow - 0.5, 0.5),
                               std::make_pair(0.5, kWindow - 1.5), std::make_pair(kWindow - 0.5, kWindow - 1.5)}) {
        const int x = X(corner.first), y = Y(corner.second);
        EXPECT_TRUE(Near(PixelOf(shot.picture, x, y), PixelOf(shot.without, x, y), 8)) << x << ", " << y;
    }
    // The split time, hidden through the first lap: nothing over the race.
    for (float dx : {10.0f, 40.0f, 80.0f})
        for (float dy : {5.0f, 12.0f}) {
            const int x = PixelX(kSplitX + dx), y = PixelY(kSplitY + dy, shot.ratio);
            EXPECT_EQ(PixelOf(shot.picture, x, y), PixelOf(shot.without, x, y)) << x << ", " << y;
        }
}

TEST_F(HudRaceMap, TwoRunsDrawTheSamePicture) {
    ASSERT_EQ(s_shots[0].step, s_shots[1].step);
    EXPECT_TRUE(s_shots[0].picture == s_shots[1].picture);
}

}  // namespace
