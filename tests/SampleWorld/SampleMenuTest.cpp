// The program on the sample disc with the sample menu over the world, headless on the
// lockstep clock, driven by the disc's input scripts (data/menu/*_input.txt). The
// menu's colours and places are read here from the movies' sources, and put on the
// picture through the menu player's camera (the logical screen, 420 lines for the
// picture's 388, lowered by its translation): the focused button shows the highlight at
// its centre and the others their normal look, the options page takes the menu's place
// after "OPTIONS" and the menu comes back after B, the pad message shows while remote 0
// is unplugged, and after "START" the picture is the world's alone (that of a run of a
// disc without the menu driven by the same script, which plays the same starting grid). The
// race behind the menu starts from its grid, whose movie opened under the menu; the
// script's first A cuts the grid's camera flight short in both runs. The menu's sounds are heard
// from the first focus change on (the samples differ from the world alone's from then,
// not before). The flow's events reach the log in the script's order; two runs give the
// same pictures and sound; the quit script ends the program early with 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/SampleWorld/FramedView.h"
#include "tests/SampleWorld/LayoutSource.h"
#include "tests/SampleWorld/ProgramRun.h"
#include "tests/Support/TempDir.h"

namespace {

// The sample script's steps (retraces): the menu with "START" focused; "OPTIONS"
// focused after DOWN (30); the options page after A (60); the menu back after B (100);
// the pad message while remote 0 is out (130 to 190); the menu again once it is back;
// the world alone after A on "START" (220).
enum Step { kStart, kOptionsFocused, kOptionsPage, kMenuBack, kPadMessage, kPadBack, kWorldAlone, kSteps };
const std::vector<int> kRetraces = {26, 50, 90, 120, 170, 210, 280};
constexpr int kFrames = 150;
// The first focus change: DOWN goes down at retrace 30.
constexpr int kFirstFocusChange = 30;
// The output's stereo frames a retrace (32 kHz, 60 retraces a second).
constexpr double kFramesPerRetrace = 32000.0 / 60.0;

// A shape's solid colour in a movie source.
std::vector<double> SolidColour(const std::string& source, int id) {
    const size_t shape = source.find("DefineShape id=" + std::to_string(id) + " ");
    if (shape == std::string::npos) return {};
    return LayoutSource::Numbers(source, source.find("FillStyle solid", shape), "color");
}

// A linear gradient's two end colours (its stops at 0 and 255).
std::vector<double> GradientStops(const std::string& source, int id) {
    const size_t shape = source.find("DefineShape id=" + std::to_string(id) + " ");
    return LayoutSource::Numbers(source, source.find("FillStyle linear", shape), "stops");
}

// Where a named object is placed (its matrix's translation).
std::vector<double> PlacedAt(const std::string& source, const std::string& name) {
    const size_t line = source.find(" name=" + name + " ");
    const size_t start = source.rfind('\n', line) + 1;
    const std::vector<double> m = LayoutSource::Numbers(source, start, "matrix");
    return m.size() == 6 ? std::vector<double>{m[4], m[5]} : std::vector<double>{};
}

// The menu player's camera: the logical screen is 640 wide and 480 x 420 / 388 high,
// lowered by 45 - 14 x (388 / 420) units.
FramedView::Point OnScreen(double x, double y) {
    const double ratio = 388.0 / 420.0;
    const double logicalHeight = 480.0 * 420.0 / 388.0;
    return {x, (y + 45.0 - 14.0 * ratio) * 480.0 / logicalHeight};
}

// Whether the pixel at a logical point shows the colour (within tolerance per component).
::testing::AssertionResult Shows(const std::vector<u8>& picture, double x, double y, const std::vector<double>& rgb,
                                 int tolerance = 2) {
    const FramedView::Point p = OnScreen(x, y);
    const int px = static_cast<int>(p.x), py = static_cast<int>(p.y);
    const std::vector<u8> expected = FramedView::Shown(static_cast<u8>(std::lround(rgb[0])),
                                                       static_cast<u8>(std::lround(rgb[1])),
                                                       static_cast<u8>(std::lround(rgb[2])));
    const u8* shown = &picture[(static_cast<size_t>(py) * FramedView::kWidth + static_cast<size_t>(px)) * 3];
    for (int c = 0; c < 3; ++c) {
        if (std::abs(int(shown[c]) - int(expected[c])) > tolerance) {
            return ::testing::AssertionFailure() << "pixel (" << px << ", " << py << ") shows " << int(shown[0]) << ","
                                                 << int(shown[1]) << "," << int(shown[2]) << ", expected "
                                                 << int(expected[0]) << "," << int(expected[1]) << ","
                                                 << int(expected[2]);
        }
    }
    return ::testing::AssertionSuccess();
}

// The 16-bit samples of a WAV file's data chunk (both channels interleaved).
std::vector<s16> Samples(const std::string& wav) {
    std::vector<s16> out;
    const size_t data = wav.find("data");
    if (data == std::string::npos || data + 8 > wav.size()) return out;
    for (size_t i = data + 8; i + 1 < wav.size(); i += 2)
        out.push_back(static_cast<s16>(static_cast<u8>(wav[i]) | (static_cast<u8>(wav[i + 1]) << 8)));
    return out;
}

// The menu's checks on the pictures of a run of the sample script.
void CheckFocus(const ProgramRun::Result& run) {
    const std::string menu = LayoutSource::Read("sample_menu.txt");
    const std::vector<double> normal = SolidColour(menu, 10), focused = SolidColour(menu, 11);
    const std::vector<double> size = LayoutSource::Numbers(menu, menu.find("DefineShape id=10 "), "bounds");
    ASSERT_EQ(normal.size(), 4u);
    ASSERT_EQ(focused.size(), 4u);
    ASSERT_EQ(size.size(), 4u);
    const char* const names[3] = {"DEFAULT_BTN_start", "BTN_options", "BTN_quit"};
    // The focused button in each picture of the menu: "START" at first, "OPTIONS" after
    // DOWN, "START" again once the menu is back (a new menu starts on its default), and
    // after the pad message has gone.
    const struct {
        Step step;
        int focus;
    } cases[] = {{kStart, 0}, {kOptionsFocused, 1}, {kMenuBack, 0}, {kPadBack, 0}};
    for (const auto& c : cases) {
        for (int b = 0; b < 3; ++b) {
            const std::vector<double> at = PlacedAt(menu, names[b]);
            ASSERT_EQ(at.size(), 2u) << names[b];
            EXPECT_TRUE(Shows(run.pictures[c.step], at[0] + size[2] / 2.0, at[1] + size[3] / 2.0,
                              b == c.focus ? focused : normal))
                << "step " << c.step << ", " << names[b];
        }
    }
}

void CheckOptionsAndPadMessage(const ProgramRun::Result& run) {
    // The options page's panel where "OPTIONS" was: its gradient runs from its first
    // colour at the panel's left edge to its second at the right one.
    const std::string menu = LayoutSource::Read("sample_menu.txt"), options = LayoutSource::Read("sample_options.txt");
    const std::vector<double> stops = GradientStops(options, 1);
    const std::vector<double> panel = LayoutSource::Numbers(options, options.find("DefineShape id=1 "), "bounds");
    const std::vector<double> size = LayoutSource::Numbers(menu, menu.find("DefineShape id=10 "), "bounds");
    const std::vector<double> at = PlacedAt(menu, "BTN_options");
    ASSERT_EQ(stops.size(), 10u);
    ASSERT_EQ(panel.size(), 4u);
    ASSERT_EQ(size.size(), 4u);
    ASSERT_EQ(at.size(), 2u);
    const double x = at[0] + size[2] / 2.0, y = at[1] + size[3] / 2.0;
    const double t = (x - panel[0]) / (panel[2] - panel[0]);
    std::vector<double> mixed(3);
    for (int c = 0; c < 3; ++c) mixed[c] = stops[1 + c] + t * (stops[6 + c] - stops[1 + c]);
    EXPECT_TRUE(Shows(run.pictures[kOptionsPage], x, y, mixed, 4));

    // The pad message: its box at the options file's area, clear of its texts.
    const std::string pad = LayoutSource::Read("pad_message.txt"), optionsFile = LayoutSource::Read("Data/ZOptions.xml");
    const std::vector<double> box = SolidColour(pad, 1);
    const size_t area = optionsFile.find("<Area ");
    ASSERT_NE(area, std::string::npos);
    const double left = std::atof(optionsFile.c_str() + optionsFile.find("PosX=\"", area) + 6);
    const double top = std::atof(optionsFile.c_str() + optionsFile.find("PosY=\"", area) + 6);
    EXPECT_TRUE(Shows(run.pictures[kPadMessage], left + 6.0, top + 6.0, box));
    EXPECT_FALSE(Shows(run.pictures[kPadBack], left + 6.0, top + 6.0, box)) << "the remote is back";
}

}  // namespace

// One run of the sample script checked whole, beside a second one and a run of a disc
// without the menu (each run of the program takes a while).
TEST(SampleMenu, TheSampleScriptPlaysTheMenuFlowOverTheWorld) {
    ProgramRun::RunSettings settings;
    settings.disc = RR_DISC_DIR;
    settings.frames = kFrames;
    settings.retraces = kRetraces;
    settings.input = std::string(RR_SOURCE_DIR) + "/data/menu/sample_input.txt";
    settings.audio = true;
    ProgramRun::Result run, again, world;
    std::string error;
    ASSERT_TRUE(ProgramRun::Run(settings, run, error)) << error;
    ASSERT_TRUE(ProgramRun::Run(settings, again, error)) << error;
    TestSupport::TempDir disc;
    ASSERT_TRUE(ProgramRun::CopyDiscWithoutMenu(RR_DISC_DIR, disc.Join("disc")));
    // The same script: without the menu its presses reach only the race's grid.
    settings.disc = disc.Join("disc");
    ASSERT_TRUE(ProgramRun::Run(settings, world, error)) << error;

    // The script runs to its end; the flow's events come in the script's order:
    // "OPTIONS" opens a page without leaving the menu state, so only "START" reaches the
    // flow, and then the menu closes.
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_NE(run.log.find("ridge-runners: " + std::to_string(kFrames) + " frames run"), std::string::npos) << run.log;
    const size_t start = run.log.find("menu event BTN_start");
    ASSERT_NE(start, std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("menu event BTN_start", start + 1), std::string::npos) << "once";
    EXPECT_EQ(run.log.find("menu event BTN_quit"), std::string::npos);
    EXPECT_EQ(run.log.find("menu event BTN_options"), std::string::npos);
    EXPECT_GT(run.log.find("the flow enters the world"), start);
    // The race behind the menu waits for its race main movie, the starting grid, which
    // opened in both runs. The script's A at retrace 60 (on "OPTIONS") reaches the grid
    // too, early in the cameras' flight: it cuts the flight short, and the race starts
    // sooner than kGridSteps, at the same step in both runs.
    for (const ProgramRun::Result* r : {&run, &world}) {
        EXPECT_NE(r->log.find("the race main movie \"Menu\\Starting_Grid.vxf\" opened; it starts the race"),
                  std::string::npos)
            << r->log;
    }
    EXPECT_GT(ProgramRun::RaceStartStep(run.log), 60);
    EXPECT_LT(ProgramRun::RaceStartStep(run.log), ProgramRun::kGridSteps);
    EXPECT_EQ(ProgramRun::RaceStartStep(world.log), ProgramRun::RaceStartStep(run.log));

    {
        SCOPED_TRACE("the focus");
        CheckFocus(run);
    }
    {
        SCOPED_TRACE("the options page and the pad message");
        CheckOptionsAndPadMessage(run);
    }
    // After "START" the world alone, as a disc without the menu shows it.
    EXPECT_EQ(world.exitCode, 0) << world.log;
    EXPECT_EQ(world.log.find("menu event"), std::string::npos);
    EXPECT_EQ(run.pictures[kWorldAlone], world.pictures[kWorldAlone]);
    EXPECT_NE(run.pictures[kStart], world.pictures[kStart]) << "the menu covers the world before";

    // The menu's sounds: the samples after the first focus change are not silent where
    // the world alone's are (the click, then the press), and the same before it (the
    // menu plays nothing of its own before).
    {
        const std::vector<s16> menu = Samples(run.wav), alone = Samples(world.wav);
        const size_t change = static_cast<size_t>(kFirstFocusChange * kFramesPerRetrace) * 2;
        const size_t after = static_cast<size_t>((kFirstFocusChange + 20) * kFramesPerRetrace) * 2;
        ASSERT_GT(menu.size(), after);
        ASSERT_EQ(menu.size(), alone.size());
        int before = 0, heard = 0;
        // The output runs a little ahead of the retraces: four retraces' margin.
        for (size_t i = 0; i < change - 4 * static_cast<size_t>(kFramesPerRetrace) * 2; ++i)
            before = std::max(before, std::abs(menu[i] - alone[i]));
        for (size_t i = change; i < after; ++i) heard = std::max(heard, std::abs(menu[i] - alone[i]));
        EXPECT_EQ(before, 0) << "the menu is silent before the focus moves";
        EXPECT_GT(heard, 1000) << "the click after the first focus change";
    }

    // Two runs give the same pictures and sound.
    EXPECT_EQ(again.exitCode, 0);
    for (size_t i = 0; i < run.pictures.size(); ++i) EXPECT_EQ(again.pictures[i], run.pictures[i]) << i;
    EXPECT_GT(run.wav.size(), 44u);
    EXPECT_EQ(again.wav, run.wav);
}

TEST(SampleMenuQuit, TheQuitScriptEndsTheProgramWithZeroOnceTheFlowGetsQuit) {
    ProgramRun::RunSettings settings;
    settings.disc = RR_DISC_DIR;
    settings.frames = kFrames;
    settings.input = std::string(RR_SOURCE_DIR) + "/data/menu/quit_input.txt";
    ProgramRun::Result quit;
    std::string error;
    ASSERT_TRUE(ProgramRun::Run(settings, quit, error)) << error;
    EXPECT_EQ(quit.exitCode, 0) << quit.log;
    const size_t event = quit.log.find("menu event BTN_quit");
    ASSERT_NE(event, std::string::npos) << quit.log;
    EXPECT_EQ(quit.log.find("menu event BTN_start"), std::string::npos);
    // The program leaves in the frame after the flow receives it, long before the frames
    // asked for: "A" goes up at retrace 104, about frame 52.
    const size_t ran = quit.log.find(" frames run");
    ASSERT_NE(ran, std::string::npos) << quit.log;
    const size_t number = quit.log.rfind(' ', ran - 1) + 1;
    const int frames = std::atoi(quit.log.c_str() + number);
    EXPECT_GT(frames, 52);
    EXPECT_LT(frames, 80);
    EXPECT_GT(quit.log.find("the flow quits"), event);
}
