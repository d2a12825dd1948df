// What a menu under a background film looks like, drawn on the lockstep clock: a page
// opened by `COpenQuibBgn` under a `CBackground` naming a film of one colour shows the
// film wherever the page has no shape and the page's own colours on its shapes; once the
// background's state is left, the film is gone from the picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Main/Flow/States/CBackground.h"
#include "Main/Flow/States/COpenQuibBgn.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Platform/THP/THPWriter.h"
#include "Platform/VI/VI.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Support/FlowRig.h"
#include "tests/Support/TempDir.h"

using namespace FlowTest;

namespace fs = std::filesystem;

namespace {

typedef CQW_GDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;

// The film's one colour, and the start page's button (data/menu/start_page.txt): grey,
// at stage (220, 300) to (420, 340).
const u8 kFilmColour[3] = {40, 150, 220};
const u8 kButtonColour[3] = {90, 90, 90};

// A copy of the sample disc (its index takes no links), with one more film: "Movies\WII\Solid.thp", eight
// frames of kFilmColour.
class SolidFilmDisc {
public:
    SolidFilmDisc() {
        const fs::path from = RR_SAMPLE_DISC;
        for (auto it = fs::recursive_directory_iterator(from); it != fs::recursive_directory_iterator(); ++it) {
            const fs::path target = fs::path(m_dir.Path()) / it->path().lexically_relative(from);
            if (it->is_directory())
                fs::create_directories(target);
            else
                fs::copy_file(it->path(), target);
        }
        THPMovieSource film;
        film.width = 64;
        film.height = 48;
        film.rateNum = 8;
        std::vector<u8> frame(film.width * film.height * 3);
        for (size_t i = 0; i < frame.size(); ++i) frame[i] = kFilmColour[i % 3];
        film.frames.assign(8, frame);
        std::vector<u8> bytes;
        std::string why;
        m_written = THPWriteMovie(film, bytes, &why);
        EXPECT_TRUE(m_written) << why;
        std::ofstream out(fs::path(m_dir.Path()) / "Movies" / "WII" / "Solid.thp", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Path() const { return m_dir.Path(); }

private:
    TestSupport::TempDir m_dir;
    bool m_written = false;
};

class FlowBackgroundImage : public FlowRig {
protected:
    void SetUp() override {
        discDir = m_disc.Path();
        withCareer = false;
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
    }
    // A game frame, as the application runs it with the display's retrace moving the film
    // on, drawn over black and shown.
    std::vector<u8> DrawnFlowFrame() {
        NOX::CRenderDevice* device = engine->GetRenderDevice();
        EXPECT_NE(device, nullptr);
        if (!device) return {};
        VIWaitForRetrace();
        FrameTest::StartCleared(*device, NOX::GColor(0, 0, 0, 255));
        Frame();
        if (film.poPlayer) film.poPlayer->Update();
        return FrameTest::ShownFrame(*device, *player->GetDrawingWorld(), m_frameSettings, m_frameDir);
    }
    // The screen pixel of a point of the 640 x 480 stage: the player's camera stands
    // 14 x ratio - 45 units along y and its logical screen, as wide as the display and
    // taller, is drawn at the ratio's lines per unit.
    static void ToScreen(float x, float y, int* px, int* py) {
        const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y;
        *px = static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x);
        *py = static_cast<int>((y - (14.0f * ratio - 45.0f)) * ratio);
    }
    // Within the small error of the film's picture compression and the display's
    // encoding of the colour.
    static bool Near(const std::vector<u8>& pixel, const std::vector<u8>& colour, int tolerance) {
        if (pixel.size() != 3 || colour.size() != 3) return false;
        for (int c = 0; c < 3; ++c)
            if (std::abs(pixel[c] - colour[c]) > tolerance) return false;
        return true;
    }

    TestSupport::SettingsScope m_frameSettings;
    TestSupport::TempDir m_frameDir;

private:
    SolidFilmDisc m_disc;
};

}  // namespace

TEST_F(FlowBackgroundImage, TheFilmShowsAroundThePageShapesAndGoesWithItsState) {
    CPlain* home = Add<CPlain>("home");
    G::CBackground* bg = Add<G::CBackground>("bg");
    bg->m_pszMovie = "Solid";
    G::COpenQuibBgn* menu = Add<G::COpenQuibBgn>("menu", bg);
    menu->m_pszMovie = "Menu\\start_page.vxf";
    // Asked for, and overruled: a page over a background never paints its own.
    menu->SetBackgroundVisible(true);
    G::COpenQuibBgn* plain = Add<G::COpenQuibBgn>("plain");
    plain->m_pszMovie = "Menu\\start_page.vxf";
    Go(home, "go", menu);
    Go(menu, "leave", plain);
    Start();
    Take();

    PostView("go");
    std::vector<u8> picture;
    for (int i = 0; i < 30; ++i) picture = DrawnFlowFrame();
    ASSERT_EQ(Take(), (Log{"event go", "exit home", "enter bg", "enter menu"}));

    const std::vector<u8> film = ShownColour(kFilmColour[0], kFilmColour[1], kFilmColour[2]);
    const std::vector<u8> button = ShownColour(kButtonColour[0], kButtonColour[1], kButtonColour[2]);
    const std::vector<u8> black = ShownColour(0, 0, 0);
    int x = 0, y = 0;
    struct Place {
        float x, y;
        bool onButton;
    };
    // Points well inside the button, beside its label (the middle holds "PRESS START");
    // corners and sides of the screen and points just beside the button, where the page
    // has no shape.
    const Place places[] = {{240, 320, true}, {230, 305, true}, {410, 335, true}, {20, 20, false},
                            {620, 460, false}, {320, 100, false}, {320, 290, false}, {200, 320, false},
                            {440, 320, false}, {320, 352, false}};
    for (const Place& p : places) {
        ToScreen(p.x, p.y, &x, &y);
        SCOPED_TRACE(testing::Message() << "stage " << p.x << ", " << p.y << " -> pixel " << x << ", " << y);
        if (p.onButton)
            EXPECT_EQ(PixelAt(picture, x, y), button);
        else
            EXPECT_TRUE(Near(PixelAt(picture, x, y), film, 4)) << int(PixelAt(picture, x, y)[0]) << " "
                                                                 << int(PixelAt(picture, x, y)[1]) << " "
                                                                 << int(PixelAt(picture, x, y)[2]);
    }

    // Leaving the background's state takes the film down: the same page alone shows no
    // film (the clear colour where the page has no shape).
    PostView("leave");
    for (int i = 0; i < 5; ++i) picture = DrawnFlowFrame();
    EXPECT_EQ(Take(), (Log{"event leave", "exit menu", "exit bg", "enter plain"}));
    for (const Place& p : places) {
        ToScreen(p.x, p.y, &x, &y);
        SCOPED_TRACE(testing::Message() << "after, stage " << p.x << ", " << p.y);
        const std::vector<u8> pixel = PixelAt(picture, x, y);
        EXPECT_FALSE(Near(pixel, film, 40));
        EXPECT_EQ(pixel, p.onButton ? button : black);
    }
}
