// data/flow/options.txt and options_applied.txt: the options changed and saved in one run
// of the program, and the next run, over the flash the first left, booting with them in
// force. Each road is one run, shared by its checks (the run cache), its sound written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "tests/ModeRoads/ModeRoad.h"

namespace {

// A road run with its sound written to a WAV file, over the flash files given.
ModeRoad::Run MakeHeard(const std::string& road, const std::vector<int>& retraces, const ProgramRun::Files& flash) {
    ProgramRun::RunSettings settings;
    settings.program = RR_GAME_PROGRAM;
    settings.disc = RR_DISC_DIR;
    settings.input = std::string(RR_SOURCE_DIR) + "/data/flow/" + road;
    settings.autopilot = true;
    settings.frames = retraces.back() / 2 + 60;
    settings.retraces = retraces;
    settings.audio = true;
    settings.flash = flash;
    settings.share = 1;
    ModeRoad::Run run;
    run.made = ProgramRun::Run(settings, RR_RUN_CACHE, run.result, run.error);
    return run;
}

// The root mean square of a WAV file's 16-bit samples between two times (s); -1 when the
// file is not such a WAV or the stretch lies outside it.
double Level(const std::string& wav, double from, double to) {
    if (wav.size() < 44 || wav.compare(0, 4, "RIFF") != 0 || wav.compare(8, 4, "WAVE") != 0) return -1.0;
    int channels = 0, rate = 0, bits = 0;
    size_t data = 0, size = 0;
    for (size_t at = 12; at + 8 <= wav.size();) {
        u32 length = 0;
        std::memcpy(&length, wav.data() + at + 4, 4);
        if (wav.compare(at, 4, "fmt ") == 0 && at + 24 <= wav.size()) {
            u16 c = 0, b = 0;
            u32 r = 0;
            std::memcpy(&c, wav.data() + at + 10, 2);
            std::memcpy(&r, wav.data() + at + 12, 4);
            std::memcpy(&b, wav.data() + at + 22, 2);
            channels = c, rate = static_cast<int>(r), bits = b;
        } else if (wav.compare(at, 4, "data") == 0) {
            data = at + 8;
            size = std::min<size_t>(length, wav.size() - data);
            break;
        }
        at += 8 + length + (length & 1);
    }
    if (!data || channels <= 0 || rate <= 0 || bits != 16) return -1.0;
    const size_t first = static_cast<size_t>(from * rate) * channels, last = static_cast<size_t>(to * rate) * channels;
    if (last * 2 > size || first >= last) return -1.0;
    double sum = 0.0;
    for (size_t i = first; i < last; ++i) {
        s16 sample = 0;
        std::memcpy(&sample, wav.data() + data + 2 * i, 2);
        sum += static_cast<double>(sample) * sample;
    }
    return std::sqrt(sum / static_cast<double>(last - first));
}

// A retrace's time in the run (the lockstep clock's retraces, 60 a second).
double Seconds(int retrace) { return retrace / 60.0; }

constexpr int kWidth = 640, kHeight = 480;

struct Pixel {
    int r, g, b;
};

Pixel At(const std::vector<u8>& picture, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
    return {picture[i], picture[i + 1], picture[i + 2]};
}

// A pixel is a colour the movie gives, within the blending's rounding.
void ExpectColour(const Pixel& p, int r, int g, int b, int y) {
    EXPECT_NEAR(p.r, r, 3) << "y " << y;
    EXPECT_NEAR(p.g, g, 3) << "y " << y;
    EXPECT_NEAR(p.b, b, 3) << "y " << y;
}

// Where a picture's texts are drawn white inside a box: the texts' own pixels, which a
// change of language changes and a background passing behind them does not.
std::vector<bool> WhiteText(const std::vector<u8>& picture, int x0, int y0, int x1, int y1) {
    std::vector<bool> mask;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Pixel p = At(picture, x, y);
            mask.push_back(p.r > 230 && p.g > 230 && p.b > 230);
        }
    return mask;
}

int Count(const std::vector<bool>& mask) { return static_cast<int>(std::count(mask.begin(), mask.end(), true)); }

// data/flow/options.txt: the driver "Ada", then the options: the music and the effects
// turned down, the language made Canadian French, the gearbox made manual with traction
// control and anti-lock brakes off, the second controller layout; each kept (YES) and
// saved by the automatic save; back to the main page, now in French.
class OptionsRoad : public ::testing::Test {
protected:
    // The main page before the options (English), the controller set-up with its layout
    // focused and changed, the main page after them (French).
    static constexpr int kMainBefore = 1200;
    static constexpr int kControllerSetup = 3850;
    static constexpr int kMainAfter = 4500;

    static const ModeRoad::Run& TheRun() {
        static const ModeRoad::Run run = MakeHeard("options.txt", {kMainBefore, kControllerSetup, kMainAfter}, {});
        return run;
    }
};

// data/flow/options_applied.txt over the flash options.txt left: "Ada" loaded, the main
// page, a quick race some seconds in.
class OptionsAppliedRoad : public OptionsRoad {
protected:
    static constexpr int kMain = 1100;
    static constexpr int kRacing = 2700;

    static const ModeRoad::Run& Applied() {
        static const ModeRoad::Run run = [] {
            const ModeRoad::Run& first = TheRun();
            if (!first.made) return first;
            return MakeHeard("options_applied.txt", {kMain, kRacing}, first.result.flash);
        }();
        return run;
    }
};

TEST_F(OptionsRoad, ChangesAndSavesEachPageInOrder) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(run.result.log,
                                        {"ZMainPage", "ZOptions",
                                         // Each page: its confirmation kept, its own automatic save.
                                         "ZAudio", "ConfirmChanges", "OpzAutosave1", "SaveSettings", "ZOptions",
                                         "ZLanguage", "ConfirmChanges", "OpzAutosave2", "SaveSettings", "LanguageApply",
                                         "ZOptions", "ZDrivingAids", "ConfirmChanges", "OpzAutosave4", "SaveSettings",
                                         "ZOptions", "ZControllerSetup", "ConfirmChanges", "OpzAutosave3",
                                         "SaveSettings", "ZOptions", "ZMainPage"}),
              "");
    // Every save found the driver's slot: no save view asked for one.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "OpzViewSave"), 0);
    EXPECT_EQ(ModeRoad::Count(run.result.log, "SaveSettings"), 4);
    EXPECT_EQ(run.result.flash.count("GameSaveData"), 1u);
}

// The controller set-up's settings stand on their blue looks, the focused one (the layout)
// amber: the page's setting looks were lost to the texts defined under the same ids.
TEST_F(OptionsRoad, TheControllerSetupShowsItsSettingsAndFocus) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    ASSERT_EQ(run.result.pictures.size(), 3u);
    const std::vector<u8>& page = run.result.pictures[1];
    // Right of the arrows, inside each 440 x 40 look at x 40, y 70 + 50 n (the movie's
    // stage is the picture's).
    for (const int y : {70 + 25, 120 + 25}) ExpectColour(At(page, 470, y), 40, 80, 160, y);
    ExpectColour(At(page, 470, 170 + 25), 200, 160, 40, 170 + 25);
}

// The music turned down on the audio page is heard turned down from then on.
TEST_F(OptionsRoad, TheMusicIsHeardAtItsNewLevel) {
    const ModeRoad::Run& run = TheRun();
    ASSERT_TRUE(run.made) << run.error;
    const double before = Level(run.result.wav, Seconds(1000), Seconds(1500));
    const double after = Level(run.result.wav, Seconds(4300), Seconds(4550));
    ASSERT_GT(before, 100.0) << "no menu music before the change";
    ASSERT_GT(after, 10.0) << "no menu music after the change";
    // From 8 to 4 of 10: the level falls to a quarter.
    EXPECT_LT(after, before * 0.5);
}

TEST_F(OptionsAppliedRoad, BootsOverTheSaveAndRaces) {
    const ModeRoad::Run& run = Applied();
    ASSERT_TRUE(run.made) << run.error;
    EXPECT_EQ(run.result.exitCode, 0) << ModeRoad::Tail(run.result.log);
    EXPECT_EQ(ModeRoad::MissingFile(run.result.log), "");
    EXPECT_EQ(ModeRoad::FirstNotEntered(run.result.log, {"LoadSettings", "ZStartView", "ProfileMng", "LoadGame",
                                                         "ZMainPage", "ZQuickRaceMenu", "Race", "Game"}),
              "");
    // The driver was loaded, not made anew.
    EXPECT_EQ(ModeRoad::Count(run.result.log, "ZInsertDriverName"), 0);
}

// The saved music level is the one heard from the boot's load on, as it was heard in the
// first run once changed.
TEST_F(OptionsAppliedRoad, TheSavedMusicLevelIsHeard) {
    const ModeRoad::Run& first = TheRun();
    const ModeRoad::Run& run = Applied();
    ASSERT_TRUE(first.made) << first.error;
    ASSERT_TRUE(run.made) << run.error;
    const double changed = Level(first.result.wav, Seconds(4300), Seconds(4550));
    const double unchanged = Level(first.result.wav, Seconds(1000), Seconds(1500));
    const double heard = Level(run.result.wav, Seconds(1000), Seconds(1300));
    ASSERT_GT(changed, 10.0);
    EXPECT_NEAR(heard, changed, changed * 0.05);
    EXPECT_LT(heard, unchanged * 0.5);
}

// The race's car is set up with the saved gearbox, layout and aids in every frame logged.
TEST_F(OptionsAppliedRoad, TheRaceTakesTheSavedAidsAndLayout) {
    const ModeRoad::Run& run = Applied();
    ASSERT_TRUE(run.made) << run.error;
    const std::string key = " aids player0 car ";
    int frames = 0;
    for (size_t at = run.result.log.find(key); at != std::string::npos; at = run.result.log.find(key, at + 1)) {
        int car = -1, gears = -1, layout = -1, abs = -1, tcs = -1;
        ASSERT_EQ(std::sscanf(run.result.log.c_str() + at + key.size(), "%d gears %d layout %d abs %d tcs %d", &car,
                              &gears, &layout, &abs, &tcs),
                  5);
        ++frames;
        // A new driver's options are automatic gears, the first layout, both aids on.
        EXPECT_NE(gears, 0);
        EXPECT_EQ(layout, 1);
        EXPECT_EQ(abs, 0);
        EXPECT_EQ(tcs, 0);
        if (HasFailure()) break;
    }
    EXPECT_GT(frames, 100);
}

// The main page in French once the language was changed, and in the console's English
// after the next boot (a load takes the console's language, not the saved one): its
// "Multiplayer" reads otherwise in French, its "Options" the same in both.
TEST_F(OptionsAppliedRoad, TheMainPagesLanguageFollowsTheChangeAndTheConsole) {
    const ModeRoad::Run& first = TheRun();
    const ModeRoad::Run& run = Applied();
    ASSERT_TRUE(first.made) << first.error;
    ASSERT_TRUE(run.made) << run.error;
    ASSERT_EQ(first.result.pictures.size(), 3u);
    ASSERT_EQ(run.result.pictures.size(), 2u);
    const std::vector<u8>& english = first.result.pictures[0];
    const std::vector<u8>& french = first.result.pictures[2];
    const std::vector<u8>& booted = run.result.pictures[0];
    // The buttons' captions: "BTN_multipl" at y 187, "BTN_options" at y 233, 260 x 40.
    const auto multiplayer = [](const std::vector<u8>& p) { return WhiteText(p, 40, 187, 300, 224); };
    const auto options = [](const std::vector<u8>& p) { return WhiteText(p, 40, 233, 300, 270); };
    ASSERT_GT(Count(multiplayer(english)), 50);
    ASSERT_GT(Count(options(english)), 50);
    EXPECT_NE(multiplayer(french), multiplayer(english));
    EXPECT_EQ(options(french), options(english));
    EXPECT_EQ(multiplayer(booted), multiplayer(english));
    EXPECT_EQ(options(booted), options(english));
    // The driver's season in the profile strip comes from the shared texts: "Rookie", then
    // "Débutant" once French was chosen (the shared texts stayed English until the next boot).
    const auto season = [](const std::vector<u8>& p) { return WhiteText(p, 410, 52, 590, 75); };
    ASSERT_GT(Count(season(english)), 20);
    EXPECT_NE(season(french), season(english));
    EXPECT_EQ(season(booted), season(english));
}

}  // namespace
