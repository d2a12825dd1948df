// The halves of the game's two-player race on the oval (the shared run of
// GameTwoPlayerRun.h, 5 s into the race; each half of the screen its player's camera and
// "X2_multiplayer" layout), on the lockstep clock, computed from what the run logged of the
// frame the picture shows: the players' cameras (their "view" lines) and every car's model
// matrix.
//
// The cars' own view test runs against the world's one current camera, which is the last
// half drawn, and a half filmed with the full screen's 4:3 projection squeezed into it
// shows the cars half as wide: player 1's camera films the lower 640 x 240 half with a
// projection of that shape, its own car's body drawn there (not only the shadow under it).
// Each player's opponent flag marks the car ahead of that player's car where the player's
// own camera (player 1's, not player 0's) projects the point 2 units above that car's
// centre of mass, in the player's half (player 1's flag's movie is drawn lower by its
// half's top: its offset is taken off; the flag's contents stand as much higher in it as
// the menus' camera lowers the layout, so the flag's origin shows at the point itself),
// moved in only as far as keeps its name on that player's picture; a two-player
// race's flag shows the driver's name alone, clear of the layout's other texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/GameTwoPlayerRun.h"
#include "tests/SampleWorld/LayoutSource.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/SampleWorld/RaceLog.h"

using FramedView::kHeight;
using FramedView::kWidth;
using FramedView::Point;
using FramedView::Vec;
using GameTwoPlayerRun::Through;
using GameTwoPlayerRun::View;
using RaceLog::CarSeen;
using RaceLog::Placed;
using RaceLog::Pose;

namespace {

// The sample disc's cars (data/records/Cars/TestCar/Default.rec): the centre of mass
// "fCGHeight" above the model's origin, midway between the axles; the body about 1.85 m
// wide and 4.4 m long.
double CentreOfMassHeight() {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/records/Cars/TestCar/Default.rec");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string type, name;
        double value = 0.0;
        if (words >> type >> name >> value && type == "float" && name == "fCGHeight") return value;
    }
    return -1.0;
}
constexpr double kHalfWidth = 0.925, kHalfLength = 2.2;
// The rear deck's height, painted across the rear (the bumper and lamps below are dark).
constexpr double kDeck = 1.0;
// The flag's point above the car ahead (CQW_ZOGO_RPGFlag::kHeight).
constexpr double kFlagHeight = 2.0;
// The two-player layout (data/menu/X2_multiplayer.txt): the flag "HIDE_MOV_OPPONENT" holds
// its name "TXT_name", white, centred in its box, and its condition bar "MOV_driver_cond"
// (120 x 8), hidden in a two-player race; where each stands in the flag and how big the
// name's box is are read from the source.
struct FlagLayout {
    double nameLeft = 0, nameTop = 0, nameWidth = 0, nameHeight = 0;
    double barLeft = 0, barTop = 0;
    bool ok = false;
};
FlagLayout ReadFlag() {
    FlagLayout f;
    const std::string source = LayoutSource::Read("X2_multiplayer.txt");
    const size_t flagAt = source.find("name=HIDE_MOV_OPPONENT ");
    if (flagAt == std::string::npos) return f;
    const std::vector<double> flagId = LayoutSource::Numbers(source, source.rfind('\n', flagAt) + 1, "id");
    if (flagId.size() != 1) return f;
    const size_t sprite = source.find("DefineSprite id=" + std::to_string(static_cast<int>(flagId[0])) + "\n");
    if (sprite == std::string::npos) return f;
    const std::string body = source.substr(sprite, source.find("EndSprite", sprite) - sprite);
    const size_t nameAt = body.find("name=TXT_name "), barAt = body.find("name=MOV_driver_cond ");
    if (nameAt == std::string::npos || barAt == std::string::npos) return f;
    const size_t nameLine = body.rfind('\n', nameAt) + 1, barLine = body.rfind('\n', barAt) + 1;
    const std::vector<double> nameId = LayoutSource::Numbers(body, nameLine, "id");
    const std::vector<double> nameAtXY = LayoutSource::Numbers(body, nameLine, "matrix");
    const std::vector<double> barAtXY = LayoutSource::Numbers(body, barLine, "matrix");
    if (nameId.size() != 1 || nameAtXY.size() != 6 || barAtXY.size() != 6) return f;
    const size_t text = source.find("DefineEditText id=" + std::to_string(static_cast<int>(nameId[0])) + " ");
    const std::vector<double> box = LayoutSource::Numbers(source, text, "bounds");
    if (box.size() != 4) return f;
    f = {nameAtXY[4], nameAtXY[5], box[2] - box[0], box[3] - box[1], barAtXY[4], barAtXY[5], true};
    return f;
}
constexpr double kBarWidth = 120.0, kBarHeight = 8.0;

// The menu player's camera: a point of the layout's 448 units on the picture, and back.
constexpr double kRatio = 388.0 / 420.0;
double PixelY(double units) { return (units + 45.0 - 14.0 * kRatio) * kRatio; }
double UnitsY(double pixels) { return pixels * (480.0 * 420.0 / 388.0) / 480.0; }

const u8* Pixel(const std::vector<u8>& picture, int x, int y) {
    return &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
}
bool OnPicture(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
// The cars' paintwork A, the sample disc's every car: a deep blue whose red stays below 60
// even in the sun, far from the road's grey, the sky's light blue and the black shadow.
bool PaintLike(const u8* p) { return p[0] < 60 && p[2] > p[0] + 40 && p[2] > p[1] + 30; }
// The flag's name: its font's white.
bool NameLike(const u8* p) { return p[0] >= 230 && p[1] >= 230 && p[2] >= 230; }
// A pixel of a text's ink: the menu font's bold strokes are two pixels wide, so the ink
// has white beside or above or below it (a lone white pixel is a glint of the scene).
bool InkLike(const std::vector<u8>& picture, int x, int y) {
    if (!NameLike(Pixel(picture, x, y))) return false;
    for (const auto& d : {std::make_pair(-1, 0), std::make_pair(1, 0), std::make_pair(0, -1), std::make_pair(0, 1)})
        if (x + d.first >= 0 && x + d.first < kWidth && y + d.second >= 0 && y + d.second < kHeight &&
            NameLike(Pixel(picture, x + d.first, y + d.second)))
            return true;
    return false;
}

class RaceHudSplit : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_ok = ProgramRun::Run(GameTwoPlayerRun::Settings(), s_run, s_error);
        if (!s_ok) return;
        s_poses = RaceLog::AllPoses(s_run.log);
        s_frame = RaceLog::FrameShownAt(s_poses, GameTwoPlayerRun::kSplitRetrace);
    }
    static void TearDownTestSuite() {
        s_run = ProgramRun::Result();
        s_poses.clear();
    }
    void SetUp() override {
        ASSERT_TRUE(s_ok) << s_error;
        ASSERT_EQ(s_run.exitCode, 0) << s_run.log;
        ASSERT_EQ(s_run.pictures.size(), 1u);
        ASSERT_GT(s_frame, 1u) << "no race frame logged before the picture";
        ASSERT_GT(CentreOfMassHeight(), 0.0);
    }

    // A player's camera and the cars as logged in a frame; the car that camera follows (the
    // nearest ahead of it) and the car ahead of that one along its heading.
    struct Half {
        View view{};
        std::vector<CarSeen> cars;
        const CarSeen* own = nullptr;
        const CarSeen* ahead = nullptr;
    };
    static ::testing::AssertionResult HalfOf(u32 frame, int player, Half& h) {
        if (!GameTwoPlayerRun::FindView(s_run.log, frame, player, h.view))
            return ::testing::AssertionFailure() << "no view " << player << " in frame " << frame;
        h.cars = RaceLog::FindCars(s_run.log, frame);
        const Vec forward = FramedView::Unit({h.view.target.x - h.view.eye.x, 0.0, h.view.target.z - h.view.eye.z});
        double nearest = 1e9;
        for (const CarSeen& c : h.cars) {
            const Vec d = FramedView::Sub(Placed(c.body, {0, 0, 0}), h.view.eye);
            const double along = d.x * forward.x + d.z * forward.z;
            if (along > 0.0 && along < nearest) nearest = along, h.own = &c;
        }
        if (!h.own || nearest > 12.0) return ::testing::AssertionFailure() << "no car just ahead of camera " << player;
        const Vec heading = FramedView::Unit({h.own->body[8], 0.0, h.own->body[10]});
        nearest = 1e9;
        for (const CarSeen& c : h.cars) {
            const Vec d = FramedView::Sub(Placed(c.body, {0, 0, 0}), Placed(h.own->body, {0, 0, 0}));
            const double along = d.x * heading.x + d.z * heading.z;
            if (&c != h.own && along > 0.0 && along < nearest) nearest = along, h.ahead = &c;
        }
        if (!h.ahead) return ::testing::AssertionFailure() << "no car ahead of player " << player << "'s";
        return ::testing::AssertionSuccess();
    }

    static bool s_ok;
    static std::string s_error;
    static ProgramRun::Result s_run;
    static std::vector<Pose> s_poses;
    static u32 s_frame;
};
bool RaceHudSplit::s_ok = false;
std::string RaceHudSplit::s_error;
ProgramRun::Result RaceHudSplit::s_run;
std::vector<Pose> RaceHudSplit::s_poses;
u32 RaceHudSplit::s_frame = 0;

// Through player 1's camera over the lower half, with square pixels: its car's paint at its
// centre of mass and near both ends of its rear deck (the face the chase camera sees), the
// road beside the deck, clear of the body by half a metre. A squeezed projection draws the
// car half as wide; a body left out leaves its shadow on the road.
TEST_F(RaceHudSplit, PlayerOnesCameraFilmsItsHalfInItsShapeWithItsCarsBody) {
    Half h;
    ASSERT_TRUE(HalfOf(s_frame, 1, h));
    EXPECT_EQ(h.view.x, 0);
    EXPECT_EQ(h.view.y, kHeight / 2);
    EXPECT_EQ(h.view.width, kWidth);
    EXPECT_EQ(h.view.height, kHeight / 2);
    const std::vector<u8>& picture = s_run.pictures[0];
    const double cg = CentreOfMassHeight();
    const struct {
        Vec local;  // in the car's model
        bool body;
    } points[] = {{{0.0, cg, 0.0}, true},
                  {{kHalfWidth - 0.2, kDeck, -kHalfLength}, true},
                  {{-kHalfWidth + 0.2, kDeck, -kHalfLength}, true},
                  {{kHalfWidth + 0.5, kDeck, -kHalfLength}, false},
                  {{-kHalfWidth - 0.5, kDeck, -kHalfLength}, false}};
    for (const auto& p : points) {
        const Point at = Through(h.view, Placed(h.own->body, p.local));
        const int x = static_cast<int>(std::floor(at.x)), y = static_cast<int>(std::floor(at.y));
        ASSERT_TRUE(OnPicture(x, y) && y >= h.view.y) << "(" << p.local.x << ", " << p.local.z << ") is not in the half";
        const u8* c = Pixel(picture, x, y);
        EXPECT_EQ(PaintLike(c), p.body) << "car " << h.own->car << " at (" << p.local.x << ", " << p.local.y << ", "
                                        << p.local.z << "): (" << x << ", " << y << ") shows " << int(c[0]) << ","
                                        << int(c[1]) << "," << int(c[2]);
    }
}

// The flag is placed in the head-up view's frame, before the race steps, from the car ahead
// and the camera as the previous frame left them. In each half its white name lies inside
// its box there, centred across it, from its top rows; no text's ink beside the box, above
// it or on the hidden bar's place: no other text of the layout shares the name's place.
TEST_F(RaceHudSplit, EachPlayersFlagStandsWhereItsOwnCameraProjectsTheCarAheadClearOfOtherTexts) {
    const FlagLayout layout = ReadFlag();
    ASSERT_TRUE(layout.ok) << "no flag with a name and a bar in X2_multiplayer.txt";
    for (int player : {0, 1}) {
        SCOPED_TRACE("player " + std::to_string(player));
        Half h;
        ASSERT_TRUE(HalfOf(s_frame - 1, player, h));
        const Vec up{h.ahead->body[4], h.ahead->body[5], h.ahead->body[6]};
        const Vec origin = Placed(h.ahead->body, {0.0, 0.0, 0.0});
        const double lift = CentreOfMassHeight() + kFlagHeight;
        const Point flag = Through(h.view, {origin.x + up.x * lift, origin.y + up.y * lift, origin.z + up.z * lift});
        ASSERT_GE(flag.y, h.view.y) << "the car ahead is not in the player's half";
        ASSERT_LT(flag.y, h.view.y + h.view.height);
        // The flag's origin in the layout's units, and its name's box on the picture.
        const double fx = flag.x, fy = UnitsY(flag.y);
        const double left = fx + layout.nameLeft, right = left + layout.nameWidth;
        const double top = PixelY(fy + layout.nameTop), bottom = PixelY(fy + layout.nameTop + layout.nameHeight);
        const std::vector<u8>& picture = s_run.pictures[0];
        int inside = 0, outside = 0, firstX = kWidth, lastX = -1, firstY = kHeight;
        std::string stray;
        for (int y = static_cast<int>(std::floor(top - 8)); y <= static_cast<int>(std::ceil(bottom)); ++y)
            for (int x = static_cast<int>(std::floor(left - 30)); x <= static_cast<int>(std::ceil(right + 30)); ++x) {
                if (!OnPicture(x, y) || !InkLike(picture, x, y)) continue;
                if (x < left || x + 1 > right || y < top || y + 1 > bottom) {
                    if (outside++ == 0) stray = "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
                    continue;
                }
                ++inside;
                firstX = std::min(firstX, x);
                lastX = std::max(lastX, x);
                firstY = std::min(firstY, y);
            }
        SCOPED_TRACE(::testing::Message() << "the name's box " << left << ".." << right << " x " << top << ".."
                                          << bottom);
        ASSERT_GT(inside, 20) << "no name in the box";
        EXPECT_EQ(outside, 0) << "white beside the box, the first at " << stray;
        EXPECT_LE(std::fabs((firstX + lastX + 1) / 2.0 - (left + right) / 2.0), 4.0) << "the name is not centred";
        EXPECT_LE(firstY - top, 7.0);
        // The bar's place: neither its level's blue nor its dark rest nor its maximum's grey.
        const int row = static_cast<int>(std::floor(PixelY(fy + layout.barTop + kBarHeight / 2.0)));
        for (double u : {3.0, kBarWidth / 4.0, kBarWidth / 2.0, kBarWidth * 3.0 / 4.0, kBarWidth - 3.0}) {
            const int x = static_cast<int>(std::floor(fx + layout.barLeft + u));
            ASSERT_TRUE(OnPicture(x, row));
            const u8* p = Pixel(picture, x, row);
            for (const std::vector<int>& bar : {std::vector<int>{80, 160, 240}, {30, 30, 30}, {90, 90, 90}})
                EXPECT_FALSE(std::abs(p[0] - bar[0]) <= 3 && std::abs(p[1] - bar[1]) <= 3 &&
                             std::abs(p[2] - bar[2]) <= 3)
                    << u << " along the bar's place at (" << x << ", " << row << ")";
        }
    }
}

}  // namespace
