// The menus' film and backgrounds in the game as the program runs it (GameTest::
// GameProgram: the engine set up as the launcher sets it up, the game's own entry linked
// into it, headless on the lockstep clock over the sample disc and an empty flash). The
// start page shows the "SfMenu" film behind its movie; the quick-race menu lays the disc's
// "mask" picture over it; the race shows neither, and the menu's background comes back
// with the menu after the race. Every expected pixel is computed here: the film's frames
// decoded from the disc's file, the pictures' colours those the disc's generator draws
// (data/menu/make_menu_backgrounds.py).
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/Render/CWIIArchive.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Sound/CWIIVideoPlayer.h"
#include "FSMLib/CFSMState.h"
#include "FSMLib/FSMID.h"
#include "FSMLib/FSMNames.h"
#include "GameLib/Race/CQW_RunningRace.h"
#include "GameLib/Race/RaceClasses.h"
#include "FSMLib/CQW_FSMTag.h"
#include "Main/App/CAppBehaviour.h"
#include "Main/App/CQW_App.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/CGDController.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Platform/THP/THPDecoder.h"
#include "Platform/THP/THPFile.h"
#include "Platform/THP/THPPlayer.h"
#include "Platform/VI/VIDisplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/DataRaceLib/Events/CareerDouble.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/Main/Support/GameProgram.h"

namespace {

typedef std::vector<u8> Rgb;

// The colours of data/menu/make_menu_backgrounds.py's pictures.
const u8 kMask[3] = {110, 60, 20};

// The "SfMenu" film as the disc holds it: every frame decoded as the player decodes it.
struct Film {
    u32 width = 0, height = 0;
    std::vector<std::vector<u8>> frames;  // RGBA rows

    bool Load(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<u8> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        THPFile::Header header;
        std::vector<THPFile::Entry> table;
        if (!THPFile::ParseMovie(bytes.data(), bytes.size(), header, table)) return false;
        width = header.width;
        height = header.height;
        THPDecoder::Jpeg jpeg;
        for (const THPFile::Entry& entry : table) {
            THPFile::Record record;
            if (!THPFile::ParseRecord(&bytes[entry.offset], entry.bytes, header, record)) return false;
            std::vector<u8> rgba(static_cast<size_t>(width) * height * 4);
            if (!jpeg.Decode(&bytes[entry.offset + record.videoOffset], record.videoBytes, width, height, rgba.data()))
                return false;
            frames.push_back(std::move(rgba));
        }
        return !frames.empty();
    }
    Rgb Texel(size_t frame, int u, int v) const {
        u = std::clamp(u, 0, static_cast<int>(width) - 1);
        v = std::clamp(v, 0, static_cast<int>(height) - 1);
        const u8* t = &frames[frame][(static_cast<size_t>(v) * width + static_cast<size_t>(u)) * 4];
        return {t[0], t[1], t[2]};
    }
};

bool Near(const Rgb& a, const Rgb& b, int tolerance = 6) {
    for (int c = 0; c < 3; ++c)
        if (std::abs(a[c] - b[c]) > tolerance) return false;
    return true;
}

std::string Text(const Rgb& c) {
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

// The game started with a press on the strap reminder; everything after it is posted by
// the tests.
class GameFilm : public GameTest::GameProgram {
protected:
    void SetUp() override {
        Start("140 remote0 press A\n+4 remote0 release A\n");
        if (HasFatalFailure()) return;
        // The race's world, its classes and the archives its track and cars come in (the
        // game does not register them itself yet, as QuickRaceRoad's rig does).
        RegisterRaceClasses();
        NOX::CWIIArchive::Registerer archiveClass;
    }
    void TearDown() override {
        // The game's own career answers the race events again before the game goes.
        m_career.reset();
        GameProgram::TearDown();
    }

    CGDController* Controller() { return App().GetController(); }
    std::string CurrentName() {
        const char* name = FSMNames::Find(Current());
        return name ? name : "?";
    }
    // An event as a view raises it.
    void Post(const char* event) { Controller()->SetEvent(event, CQW_FSMTag::eEVENT_PRIORITY_HIGH, 0); }

    // The picture on display.
    Rgb Picture() {
        Rgb picture;
        VIImpl::VIDisplay::ShownPicture(picture, m_width, m_height);
        return picture;
    }
    Rgb PixelAt(const Rgb& picture, int px, int py) const {
        const size_t i = (static_cast<size_t>(py) * m_width + static_cast<size_t>(px)) * 3;
        return {picture[i], picture[i + 1], picture[i + 2]};
    }
    // Where a point of a menu movie's stage lands on the display.
    static std::pair<int, int> OnDisplay(float x, float y) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        return {static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x),
                static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio)};
    }
    // The colour a uniform picture of c has once shown (the display buffer's encoding
    // rounds it).
    // Kept per colour: the race check asks it of every film texel at every point, and
    // each answer encodes a whole picture.
    static Rgb Shown(const Rgb& c) {
        static std::map<Rgb, Rgb> shownOf;
        const auto known = shownOf.find(c);
        if (known != shownOf.end()) return known->second;
        return shownOf[c] = ShownOnce(c);
    }
    static Rgb ShownOnce(const Rgb& c) {
        std::vector<u8> rgb(static_cast<size_t>(FrameTest::kWidth) * FrameTest::kHeight * 3);
        for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = c[0], rgb[i + 1] = c[1], rgb[i + 2] = c[2];
        const std::vector<u8> shown = FrameTest::ThroughDisplayBuffer(rgb);
        return {shown[0], shown[1], shown[2]};
    }

    // The start run to the start's loading movie, then the hub entered as after a quick
    // race: the quick-race menu, the race events reading the tests' career.
    void ToQuickRaceMenu() {
        ASSERT_TRUE(RunUntil("ZStartLoading", 60 * 90)) << CurrentName();
        CDUX_GameModel* model = Controller()->GetGameModel();
        model->SetMenuMode(CDUX_GameModel::eMM_QuickRace);
        model->SetRaceEnded(true);
        ASSERT_TRUE(RunUntil("ZQuickRaceMenu", 60 * 30)) << CurrentName();
        CQW_RPG_DynastyMode& dynasty = *model->GetRPGSystem()->GetDynastyMode();
        dynasty.GetSelection().iMode = CQW_RPG_Race::eInstantAction;
        m_career.reset(new CareerDouble);
        m_career->race.laps = 1;
        m_career->race.opponents = 1;
    }

    std::unique_ptr<CareerDouble> m_career;
    u32 m_width = 0, m_height = 0;
};

}  // namespace

// The application makes the background manager with its film layer: the boot screens'
// and the menus' films have somewhere to play from the start.
TEST(GameFilmLayer, TheApplicationMakesTheManagerWithItsFilmLayer) {
    CQW_App app;
    ASSERT_NE(app.GetBackgroundMng(), nullptr);
    ASSERT_NE(app.GetBackgroundMng()->GetMovie(), nullptr);
    EXPECT_EQ(app.GetBackgroundFMV(), app.GetBackgroundMng()->GetMovie());
    EXPECT_EQ(app.GetBackgroundFMV()->poPlayer, nullptr);
}

namespace {

// The lines of the log that tell of a file or an object not found.
std::vector<std::string> Misses(const std::string& log) {
    const char* const words[] = {"i/o error", "not found", "cannot", "could not", "did not open", "missing"};
    std::vector<std::string> lines;
    std::istringstream in(log);
    for (std::string line; std::getline(in, line);) {
        std::string lower = line;
        for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const char* word : words)
            if (lower.find(word) != std::string::npos) {
                lines.push_back(line);
                break;
            }
    }
    return lines;
}

}  // namespace

// On the start page the film plays behind the movie, which draws no background: every
// point outside "BTN_start" where the film's frame is even shows that frame's colour.
TEST_F(GameFilm, TheStartPageShowsTheFilmBehindItsMovie) {
    Film film;
    ASSERT_TRUE(film.Load(std::string(RR_SAMPLE_DISC) + "/Movies/WII/Sfmenu.thp"));
    ASSERT_TRUE(RunUntil("ZStartView", 60 * 90)) << CurrentName();
    RunFrames(30);
    // A frame drawn while the film showed one frame throughout.
    s32 frame = -1;
    for (int i = 0; i < 20 && frame < 0; ++i) {
        const s32 before = THPPlayerGetFrame();
        RunFrames(1);
        if (before >= 0 && THPPlayerGetFrame() == before) frame = before;
    }
    ASSERT_GE(frame, 0) << "the film shows no frame";
    const Rgb picture = Picture();
    ASSERT_EQ(m_width, 640u);
    ASSERT_GE(m_height, 480u);
    const size_t shown = static_cast<size_t>(frame) % film.frames.size();

    const auto [bx0, by0] = OnDisplay(220.0f, 300.0f);
    const auto [bx1, by1] = OnDisplay(420.0f, 340.0f);
    int checked = 0, lit = 0;
    for (int py = 6; py < 440; py += 12) {
        for (int px = 6; px < 634; px += 12) {
            if (px > bx0 - 12 && px < bx1 + 12 && py > by0 - 12 && py < by1 + 12) continue;
            // Only where the frame is even two texels round: the film is stretched over
            // the screen and filtered, and its picture is a JPEG.
            const int u = px * static_cast<int>(film.width) / 640;
            const int v = py * static_cast<int>(film.height) / 480;
            const Rgb texel = film.Texel(shown, u, v);
            bool even = true;
            for (int dv = -2; dv <= 2 && even; ++dv)
                for (int du = -2; du <= 2 && even; ++du) even = Near(film.Texel(shown, u + du, v + dv), texel, 3);
            if (!even) continue;
            ++checked;
            lit += texel[2] > 100;
            const Rgb pixel = PixelAt(picture, px, py);
            EXPECT_TRUE(Near(pixel, Shown(texel), 8))
                << px << ", " << py << ": " << Text(pixel) << " where the film's frame " << shown << " has "
                << Text(texel);
        }
    }
    // Both the field and the band were looked at.
    EXPECT_GT(checked, 200);
    EXPECT_GT(lit, 0);
}

// The quick-race menu lays the disc's "mask" over its film and car (its left strip shows
// beside the set-up buttons), with every file the menu's background names found; the
// race shows nothing of the film; back on the menu after the race the mask is there again.
TEST_F(GameFilm, TheRaceHidesTheMenuBackgroundAndTheMenuBringsItBack) {
    Film film;
    ASSERT_TRUE(film.Load(std::string(RR_SAMPLE_DISC) + "/Movies/WII/Sfmenu.thp"));
    testing::internal::CaptureStderr();
    ASSERT_NO_FATAL_FAILURE(ToQuickRaceMenu());
    RunFrames(30);
    const std::string menuLog = testing::internal::GetCapturedStderr();
    // The showroom's world still sets its two sun lights up from its settings (its file
    // holds none the world finds): that is told, but no file is missing.
    std::vector<std::string> misses = Misses(menuLog);
    misses.erase(std::remove_if(misses.begin(), misses.end(),
                                [](const std::string& line) { return line.find("LIGHT SunLight") != std::string::npos; }),
                 misses.end());
    EXPECT_EQ(misses, std::vector<std::string>{});

    // The mask's left strip, clear of the menu's shapes (they start 20 units in).
    const Rgb mask = Shown(Rgb(kMask, kMask + 3));
    auto maskShown = [&](const char* when) {
        const Rgb picture = Picture();
        for (float y : {80.0f, 180.0f, 280.0f}) {
            const auto [px, py] = OnDisplay(3.0f, y);
            const Rgb pixel = PixelAt(picture, px, py);
            EXPECT_TRUE(Near(pixel, mask)) << when << ": " << px << ", " << py << ": " << Text(pixel);
        }
    };
    maskShown("the menu");

    Post("PCBTN_confirm");
    ASSERT_TRUE(RunUntil("LoadingStart", 60 * 10)) << CurrentName();
    Post("MOVIEEND");
    ASSERT_TRUE(RunUntil("Game", 60 * 30)) << CurrentName();
    ASSERT_NE(CQW_RunningRace::s_poRace, nullptr);
    RunFrames(60);
    {
        // No point where the film is even shows the film's colour there, in any frame.
        const Rgb picture = Picture();
        int checked = 0;
        for (int py = 6; py < 440; py += 12) {
            for (int px = 6; px < 634; px += 12) {
                const int u = px * static_cast<int>(film.width) / 640;
                const int v = py * static_cast<int>(film.height) / 480;
                const Rgb pixel = PixelAt(picture, px, py);
                for (size_t f = 0; f < film.frames.size(); ++f) {
                    const Rgb texel = film.Texel(f, u, v);
                    ++checked;
                    EXPECT_FALSE(Near(pixel, Shown(texel), 3))
                        << px << ", " << py << ": " << Text(pixel) << " is the film's frame " << f;
                }
            }
        }
        EXPECT_GT(checked, 0);
    }

    CQW_RunningRace::s_poRace->ForceEndRace();
    RunFrames(2);
    Post("EXITRQ");
    ASSERT_TRUE(RunUntil("EndConfirmExit", 60 * 10)) << CurrentName();
    Post("BTN_CHOICE2");
    // The race left early goes out through the interrupted race's loading screen.
    ASSERT_TRUE(RunUntil("LoadingEndRaceInt", 60 * 30)) << CurrentName();
    Post("MOVIEEND");
    ASSERT_TRUE(RunUntil("ZQuickRaceMenu", 60 * 30)) << CurrentName();
    RunFrames(30);
    maskShown("the menu after the race");
}
