// The launcher's race as a race of a game model (RR_RACE_HUD), on the lockstep clock, over
// a copy of the sample disc whose options' controller layout needs the Nunchuk (layout 3).
// One player, remote 0 with its Nunchuk in: the race main movie, the starting grid, shows
// its lights over the race before the race starts (the last red lamp lit ten retraces
// before the start, in its colour at its place in the lights' housing); 600 retraces into
// the race, the quick race's head-up layout over the race, each of its
// pictures in its colour at its place (read here from the movie's source and put on the
// picture through the menu player's camera), and the race through the transparent movie:
// sky above the horizon and road beside car 0, at pixels computed from the chase camera
// and car 0's matrix the program logged for that frame. Two players ("X2_multiplayer"):
// each half of the screen shows the race from its own player's camera (as logged, with its
// viewport) under that player's layout, and the Nunchuk notice over player 1's half once
// remote 1's Nunchuk is out, not before and never over player 0's half. Two runs of each
// give the same pictures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/Support/TempDir.h"

using namespace FramedView;

namespace {

// The race starts from the grid: the pictures of the race are taken kGridSteps later than
// they were when it started at once.
const std::vector<int> kRetraces = {ProgramRun::kGridSteps - 10, ProgramRun::kGridSteps + 600};
enum { kLights, kLayout };
constexpr int kFrames = ProgramRun::kGridFrames + 305;

std::string Source(const std::string& name) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The numbers of "key=a,b,..." on the line that starts at from.
std::vector<double> Numbers(const std::string& text, size_t from, const std::string& key) {
    std::vector<double> out;
    const size_t eol = text.find('\n', from);
    const size_t at = text.find(" " + key + "=", from);
    if (at == std::string::npos || at > eol) return out;
    std::stringstream values(text.substr(at + key.size() + 2, text.find_first_of(" \n", at + 1) - at - key.size() - 2));
    std::string item;
    while (std::getline(values, item, ',')) out.push_back(std::atof(item.c_str()));
    return out;
}

// A picture of the layout: its shape's colour and size, and where it is placed.
struct Picture {
    std::string name;
    std::vector<double> colour, bounds, at;
};

std::vector<Picture> Pictures(const std::string& source) {
    std::vector<Picture> out;
    for (size_t line = source.find("PlaceObject2 "); line != std::string::npos;
         line = source.find("PlaceObject2 ", line + 1)) {
        const size_t nameAt = source.find(" name=", line);
        const size_t eol = source.find('\n', line);
        if (nameAt > eol) continue;
        Picture p;
        p.name = source.substr(nameAt + 6, source.find_first_of(" \n", nameAt + 1) - nameAt - 6);
        if (p.name.compare(0, 7, "IMG_gfx") != 0) continue;
        const std::vector<double> id = Numbers(source, line, "id");
        const std::vector<double> m = Numbers(source, line, "matrix");
        if (id.size() != 1 || m.size() != 6) continue;
        const size_t shape = source.find("DefineShape id=" + std::to_string(static_cast<int>(id[0])) + " ");
        if (shape == std::string::npos) continue;
        p.bounds = Numbers(source, shape, "bounds");
        p.colour = Numbers(source, source.find("FillStyle solid", shape), "color");
        p.at = {m[4], m[5]};
        out.push_back(p);
    }
    return out;
}

// The menu player's camera: the logical screen is 640 wide and 480 x 420 / 388 high,
// lowered by 45 - 14 x (388 / 420) units.
Point OnScreen(double x, double y) {
    const double ratio = 388.0 / 420.0;
    const double logicalHeight = 480.0 * 420.0 / 388.0;
    return {x, (y + 45.0 - 14.0 * ratio) * 480.0 / logicalHeight};
}

const u8* Pixel(const std::vector<u8>& picture, int x, int y) {
    return &picture[(static_cast<size_t>(y) * kWidth + x) * 3];
}

::testing::AssertionResult Near(const std::vector<u8>& picture, int x, int y, const std::vector<u8>& colour,
                                int tolerance) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
    const u8* p = Pixel(picture, x, y);
    for (int c = 0; c < 3; ++c)
        if (std::abs(int(p[c]) - int(colour[c])) > tolerance)
            return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1])
                                                 << "," << int(p[2]) << ", expected " << int(colour[0]) << ","
                                                 << int(colour[1]) << "," << int(colour[2]);
    return ::testing::AssertionSuccess();
}

// The race world's sky: a light clear blue, far from the road's grey and the cars' colours
// (paintwork A is a deeper blue: its red stays below 60 even in the sun).
::testing::AssertionResult SkyLike(const std::vector<u8>& picture, int x, int y) {
    if (x < 0 || x >= kWidth || y < 0 || y >= kHeight)
        return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is off the picture";
    const u8* p = Pixel(picture, x, y);
    if (p[2] > p[0] + 60 && p[2] > p[1] + 30 && p[0] > 100) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") shows " << int(p[0]) << "," << int(p[1]) << ","
                                         << int(p[2]) << ", not sky";
}

// The chase camera and car 0's model matrix the program logged for a frame.
struct Pose {
    Vec eye, target, up;
    double fov;
    double body[16];
};

bool FindPose(const std::string& log, u32 frame, Pose& pose) {
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " ";
    const size_t at = log.find(key);
    if (at == std::string::npos) return false;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    double* b = pose.body;
    int step = 0;
    const int read = std::sscanf(
        line.c_str() + key.size(),
        "step %d eye %lf %lf %lf target %lf %lf %lf up %lf %lf %lf fov %lf car0 %lf %lf %lf %lf %lf %lf %lf %lf %lf "
        "%lf %lf %lf %lf %lf %lf %lf",
        &step, &pose.eye.x, &pose.eye.y, &pose.eye.z, &pose.target.x, &pose.target.y, &pose.target.z, &pose.up.x,
        &pose.up.y, &pose.up.z, &pose.fov, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5], &b[6], &b[7], &b[8], &b[9],
        &b[10], &b[11], &b[12], &b[13], &b[14], &b[15]);
    return read == 27;
}

// A point of car 0's model in the world (row vector times the matrix).
Vec Placed(const Pose& pose, Vec p) {
    const double* m = pose.body;
    return {p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12], p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13],
            p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14]};
}

// The sample disc copied into folder with its options' controller layout set to one that
// needs the Nunchuk: the options' source rewritten and converted again, the Data archive
// left out so that the folder's files are read.
bool NunchukLayoutDisc(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::copy(RR_DISC_DIR, folder, fs::copy_options::recursive, ec);
    if (ec) return false;
    const std::string config = folder + "/Data/GameConfig.xml";
    std::ifstream in(config, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "<iControllerCfg value=\"0\"/>";
    const size_t at = text.find(from);
    if (at == std::string::npos) return false;
    text.replace(at, from.size(), "<iControllerCfg value=\"3\"/>");
    std::ofstream(config, std::ios::binary | std::ios::trunc) << text;
    fs::remove(fs::path(folder) / "Data" / "GameConfig.bml", ec);
    if (ec || !fs::remove(fs::path(folder) / "Data.mix", ec) || ec) return false;
    const std::string command = std::string("\"") + RR_XML2BML + "\" \"" + folder + "/Data\" > /dev/null";
    return std::system(command.c_str()) == 0 && fs::exists(fs::path(folder) / "Data" / "GameConfig.bml");
}

struct Outcome {
    ProgramRun::Result result;
    std::string error;
    bool ok = false;
};

// Two runs at once of the program over the Nunchuk layout's disc with that many players,
// input script and retraces dumped; shared with the suite's other test processes as runs
// 1 and 2.
void RunTwice(int players, const std::string& script, const std::vector<int>& retraces, int frames,
              Outcome (&runs)[2]) {
    static TestSupport::TempDir dir;
    static bool disc = NunchukLayoutDisc(dir.Join("disc"));
    if (!disc) {
        runs[0].error = runs[1].error = "the disc with the Nunchuk layout cannot be made";
        return;
    }
    const std::string input = dir.Join("input" + std::to_string(players) + ".txt");
    std::ofstream(input) << script;
    ProgramRun::RunSettings settings;
    settings.disc = dir.Join("disc");
    settings.frames = frames;
    settings.retraces = retraces;
    settings.input = input;
    settings.raceHud = players;
    settings.discKind = "Nunchuk layout";
    ProgramRun::RunSettings again = settings;
    settings.share = 1;
    again.share = 2;
    std::thread second([&] { runs[1].ok = ProgramRun::Run(again, runs[1].result, runs[1].error); });
    runs[0].ok = ProgramRun::Run(settings, runs[0].result, runs[0].error);
    second.join();
}

::testing::AssertionResult RanWell(const Outcome (&runs)[2]) {
    for (const Outcome& run : runs) {
        if (!run.ok) return ::testing::AssertionFailure() << run.error;
        if (run.result.exitCode != 0)
            return ::testing::AssertionFailure() << "exit " << run.result.exitCode << "\n" << run.result.log;
    }
    return ::testing::AssertionSuccess();
}

class RaceHudImage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { RunTwice(1, "0 remote0 probe ok nunchuk\n", kRetraces, kFrames, s_runs); }
    void SetUp() override { ASSERT_TRUE(RanWell(s_runs)); }
    static const ProgramRun::Result& Run() { return s_runs[0].result; }
    static Outcome s_runs[2];
};
Outcome RaceHudImage::s_runs[2];

TEST_F(RaceHudImage, TheGridsLightsShowOverTheRaceFirst) {
    EXPECT_NE(Run().log.find("the race views open \"Menu\\X2_OverPrint.vxf\" for player 0"), std::string::npos);
    EXPECT_NE(Run().log.find("the race main movie \"Menu\\Starting_Grid.vxf\" opened; it starts the race"),
              std::string::npos);
    ASSERT_EQ(ProgramRun::RaceStartStep(Run().log), ProgramRun::kGridSteps);
    // The housing where the movie places it, the lamp "1" lit over it (the lamps of 3 and
    // 2 gone: the housing's colour where they were), the race's sky beside it.
    const std::string source = Source("Starting_Grid.txt");
    const auto shape = [&source](const std::string& placedName, std::vector<double>& bounds) {
        size_t line = source.find("name=" + placedName + " ");
        if (line == std::string::npos) line = source.find("name=" + placedName + "\n");
        const std::vector<double> id = Numbers(source, source.rfind('\n', line) + 1, "id");
        if (line == std::string::npos || id.size() != 1) return std::vector<double>();
        const size_t def = source.find("DefineShape id=" + std::to_string(static_cast<int>(id[0])) + " ");
        bounds = Numbers(source, def, "bounds");
        return Numbers(source, source.find("FillStyle solid", def), "color");
    };
    const size_t lightsAt = source.find("name=MOV_semaforo ");
    ASSERT_NE(lightsAt, std::string::npos);
    const std::vector<double> at = Numbers(source, source.rfind('\n', lightsAt) + 1, "matrix");
    std::vector<double> housingBounds, lampBounds, thirdBounds;
    const std::vector<double> housing = shape("IMG_semaphoreOff", housingBounds);
    const std::vector<double> lamp = shape("IMG_semaphore1", lampBounds);
    shape("IMG_semaphore3", thirdBounds);
    ASSERT_EQ(at.size(), 6u);
    ASSERT_EQ(housing.size(), 4u);
    ASSERT_EQ(lamp.size(), 4u);
    ASSERT_EQ(thirdBounds.size(), 4u);
    const std::vector<u8>& picture = Run().pictures[kLights];
    const auto centre = [&at](const std::vector<double>& b) {
        return OnScreen(at[4] + (b[0] + b[2]) / 2.0, at[5] + (b[1] + b[3]) / 2.0);
    };
    const auto colour = [](const std::vector<double>& c) {
        return Shown(static_cast<u8>(c[0]), static_cast<u8>(c[1]), static_cast<u8>(c[2]));
    };
    const Point lit = centre(lampBounds), out = centre(thirdBounds);
    const Point edge = OnScreen(at[4] + housingBounds[0] + 3.0, at[5] + (housingBounds[1] + housingBounds[3]) / 2.0);
    EXPECT_TRUE(Near(picture, static_cast<int>(lit.x), static_cast<int>(lit.y), colour(lamp), 2));
    EXPECT_TRUE(Near(picture, static_cast<int>(out.x), static_cast<int>(out.y), colour(housing), 2));
    EXPECT_TRUE(Near(picture, static_cast<int>(edge.x), static_cast<int>(edge.y), colour(housing), 2));
    EXPECT_TRUE(SkyLike(picture, 8, static_cast<int>(OnScreen(0.0, 0.0).y) / 2));
}

TEST_F(RaceHudImage, TheLayoutsPicturesInTheirColoursAtTheirPlaces) {
    const std::vector<Picture> pictures = Pictures(Source("X2_OverPrint.txt"));
    // Ten bound by the view, the eleventh drawn by the movie alone: all shown.
    ASSERT_EQ(pictures.size(), 11u);
    const std::vector<u8>& picture = Run().pictures[kLayout];
    for (const Picture& p : pictures) {
        ASSERT_EQ(p.colour.size(), 4u) << p.name;
        ASSERT_EQ(p.bounds.size(), 4u) << p.name;
        const std::vector<u8> colour = Shown(static_cast<u8>(p.colour[0]), static_cast<u8>(p.colour[1]),
                                             static_cast<u8>(p.colour[2]));
        // The centre and points 3 units inside each corner.
        const double x0 = p.at[0] + p.bounds[0], y0 = p.at[1] + p.bounds[1];
        const double x1 = p.at[0] + p.bounds[2], y1 = p.at[1] + p.bounds[3];
        for (const Point& u : {Point{(x0 + x1) / 2, (y0 + y1) / 2}, Point{x0 + 3, y0 + 3}, Point{x1 - 3, y1 - 3}}) {
            const Point s = OnScreen(u.x, u.y);
            EXPECT_TRUE(Near(picture, static_cast<int>(s.x), static_cast<int>(s.y), colour, 2)) << p.name;
        }
    }
}

TEST_F(RaceHudImage, TheRaceShowsThroughTheLayout) {
    const std::vector<u8>& picture = Run().pictures[kLayout];
    Pose pose;
    ASSERT_TRUE(FindPose(Run().log, FrameShownAt(kRetraces[kLayout]), pose));
    const Camera camera(pose.eye, pose.target, pose.up, pose.fov);
    // Sky: far ahead of the camera, well above its height (its forward axis levelled).
    const Vec forward = Unit({pose.target.x - pose.eye.x, 0.0, pose.target.z - pose.eye.z});
    for (double side : {-0.3, 0.0, 0.3}) {
        const Vec right = {forward.z, 0.0, -forward.x};
        const Vec far = {pose.eye.x + 500.0 * (forward.x + side * right.x), pose.eye.y + 80.0,
                         pose.eye.z + 500.0 * (forward.z + side * right.z)};
        const Point p = camera.Project(far);
        EXPECT_TRUE(SkyLike(picture, static_cast<int>(p.x), static_cast<int>(p.y))) << "side " << side;
    }
    // Road: the ground beside car 0, a metre clear of its body, on the side the layout
    // leaves open (the map's window, which no widget hides in this race, covers the other).
    const std::vector<u8> road = Shown(89, 89, 97);
    for (double x : {2.0}) {
        const Point p = camera.Project(Placed(pose, {x, 0.0, -0.5}));
        EXPECT_TRUE(Near(picture, static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)), road, 12))
            << "beside car 0 at " << x;
    }
}

TEST_F(RaceHudImage, TwoRunsGiveTheSamePictures) {
    for (size_t i = 0; i < kRetraces.size(); ++i)
        EXPECT_TRUE(s_runs[0].result.pictures[i] == s_runs[1].result.pictures[i]) << "retrace " << kRetraces[i];
}

// Two players: both cameras fly along the grid, player 1's over the whole of it, so the
// race starts later than with one; remote 1's Nunchuk goes out 400 retraces into the race.
constexpr int kTwoPlayerGridSteps = 549;
const std::vector<int> kSplitRetraces = {kTwoPlayerGridSteps + 300, kTwoPlayerGridSteps + 600};
constexpr int kSplitFrames = (kTwoPlayerGridSteps + 1) / 2 + 305;
enum { kBothIn, kSecondOut };

// A camera the race films, as logged, and the part of the picture it is drawn in.
struct View {
    Vec eye, target, up;
    double fov;
    int x, y, width, height;
};

bool FindView(const std::string& log, u32 frame, int index, View& v) {
    const std::string key = "CLauncherRace: frame " + std::to_string(frame) + " view " + std::to_string(index) + " ";
    const size_t at = log.find(key);
    if (at == std::string::npos) return false;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    return std::sscanf(line.c_str() + key.size(),
                       "eye %lf %lf %lf target %lf %lf %lf up %lf %lf %lf fov %lf viewport %d %d %d %d", &v.eye.x,
                       &v.eye.y, &v.eye.z, &v.target.x, &v.target.y, &v.target.z, &v.up.x, &v.up.y, &v.up.z, &v.fov,
                       &v.x, &v.y, &v.width, &v.height) == 14;
}

// A world point on the picture through a view: the camera's projection over the whole
// picture scaled to the viewport's height (square pixels) about the viewport's centre.
Point Through(const View& v, Vec p) {
    const Point whole = Camera(v.eye, v.target, v.up, v.fov).Project(p);
    const double scale = v.height / static_cast<double>(kHeight);
    return {v.x + v.width / 2.0 + (whole.x - kWidth / 2.0) * scale,
            v.y + v.height / 2.0 + (whole.y - kHeight / 2.0) * scale};
}

class RaceHudTwoPlayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RunTwice(2,
                 "0 remote0 probe ok nunchuk\n0 remote1 probe ok nunchuk\n" +
                     std::to_string(kTwoPlayerGridSteps + 400) + " remote1 probe ok core\n",
                 kSplitRetraces, kSplitFrames, s_runs);
    }
    void SetUp() override { ASSERT_TRUE(RanWell(s_runs)); }
    static const ProgramRun::Result& Run() { return s_runs[0].result; }
    static Outcome s_runs[2];
};
Outcome RaceHudTwoPlayers::s_runs[2];

TEST_F(RaceHudTwoPlayers, EachHalfShowsItsOwnCamerasRaceUnderItsLayout) {
    EXPECT_NE(Run().log.find("the race views open \"Menu\\X2_multiplayer.vxf\" for player 0"), std::string::npos);
    ASSERT_EQ(ProgramRun::RaceStartStep(Run().log), kTwoPlayerGridSteps);
    const std::vector<u8>& picture = Run().pictures[kSecondOut];
    const u32 frame = FrameShownAt(kSplitRetraces[kSecondOut]);
    Pose pose;
    ASSERT_TRUE(FindPose(Run().log, frame, pose));
    const std::vector<Picture> pictures = Pictures(Source("X2_multiplayer.txt"));
    ASSERT_FALSE(pictures.empty());
    const std::vector<u8> road = Shown(89, 89, 97);
    // Player 0's camera follows car 0 over the top half; player 1's follows car 1 over the
    // bottom half, where its layout lies 224 units lower.
    const struct {
        int view;
        int top;
        double layoutY;
    } halves[] = {{0, 0, 0.0}, {1, kHeight / 2, 224.0}};
    for (const auto& h : halves) {
        SCOPED_TRACE("view " + std::to_string(h.view));
        View v;
        ASSERT_TRUE(FindView(Run().log, frame, h.view, v));
        EXPECT_EQ(v.x, 0);
        EXPECT_EQ(v.y, h.top);
        EXPECT_EQ(v.width, kWidth);
        EXPECT_EQ(v.height, kHeight / 2);
        // Sky far ahead and high, in this half.
        const Vec forward = Unit({v.target.x - v.eye.x, 0.0, v.target.z - v.eye.z});
        const Vec right = {forward.z, 0.0, -forward.x};
        for (double side : {-0.3, 0.3}) {
            const Point p = Through(v, {v.eye.x + 500.0 * (forward.x + side * right.x), v.eye.y + 80.0,
                                        v.eye.z + 500.0 * (forward.z + side * right.z)});
            ASSERT_GE(p.y, h.top);
            ASSERT_LT(p.y, h.top + v.height);
            EXPECT_TRUE(SkyLike(picture, static_cast<int>(p.x), static_cast<int>(p.y))) << "side " << side;
        }
        // Car 0 where this half's camera puts it: the middle of its body neither sky nor
        // road (for player 1 it is a car ahead beside it).
        const Point body = Through(v, Placed(pose, {0.0, 0.7, 0.0}));
        const int bx = static_cast<int>(std::lround(body.x)), by = static_cast<int>(std::lround(body.y));
        ASSERT_TRUE(bx >= 0 && bx < kWidth && by >= h.top && by < h.top + v.height) << bx << ", " << by;
        EXPECT_FALSE(SkyLike(picture, bx, by));
        EXPECT_FALSE(Near(picture, bx, by, road, 12));
        // The layout's pictures over it.
        for (const Picture& p : pictures) {
            const std::vector<u8> colour = Shown(static_cast<u8>(p.colour[0]), static_cast<u8>(p.colour[1]),
                                                 static_cast<u8>(p.colour[2]));
            const Point c = OnScreen(p.at[0] + (p.bounds[0] + p.bounds[2]) / 2, h.layoutY + p.at[1] + (p.bounds[1] + p.bounds[3]) / 2);
            EXPECT_TRUE(Near(picture, static_cast<int>(c.x), static_cast<int>(c.y), colour, 2)) << p.name;
        }
    }
}

TEST_F(RaceHudTwoPlayers, TheNoticeCoversPlayerOnesHalfWhileItsNunchukIsOut) {
    const std::string source = Source("NunchukDisconnected2.txt");
    const size_t line = source.find("name=IMG_nunchuk ");
    ASSERT_NE(line, std::string::npos);
    const std::vector<double> m = Numbers(source, source.rfind('\n', line) + 1, "matrix");
    const std::vector<double> bounds = Numbers(source, source.find("DefineShape id=1 "), "bounds");
    const std::vector<double> colour = Numbers(source, source.find("FillStyle solid"), "color");
    ASSERT_EQ(m.size(), 6u);
    ASSERT_EQ(bounds.size(), 4u);
    ASSERT_EQ(colour.size(), 4u);
    const std::vector<u8> panel =
        Shown(static_cast<u8>(colour[0]), static_cast<u8>(colour[1]), static_cast<u8>(colour[2]));
    // Its centre and points 3 units inside two corners, in player 0's half (y) and player
    // 1's (224 units lower).
    const double x0 = m[4] + bounds[0], y0 = m[5] + bounds[1], x1 = m[4] + bounds[2], y1 = m[5] + bounds[3];
    const std::vector<Point> places = {{(x0 + x1) / 2, (y0 + y1) / 2}, {x0 + 3, y0 + 3}, {x1 - 3, y1 - 3}};
    const struct {
        int picture;
        double layoutY;
        bool shown;
    } cases[] = {{kBothIn, 0.0, false}, {kBothIn, 224.0, false}, {kSecondOut, 0.0, false}, {kSecondOut, 224.0, true}};
    for (const auto& c : cases) {
        for (const Point& u : places) {
            const Point s = OnScreen(u.x, c.layoutY + u.y);
            EXPECT_EQ(Near(Run().pictures[c.picture], static_cast<int>(s.x), static_cast<int>(s.y), panel, 2), c.shown)
                << "retrace " << kSplitRetraces[c.picture] << ", " << c.layoutY << " units lower";
        }
    }
}

TEST_F(RaceHudTwoPlayers, TwoRunsGiveTheSamePictures) {
    for (size_t i = 0; i < kSplitRetraces.size(); ++i)
        EXPECT_TRUE(s_runs[0].result.pictures[i] == s_runs[1].result.pictures[i]) << "retrace " << kSplitRetraces[i];
}

}  // namespace
