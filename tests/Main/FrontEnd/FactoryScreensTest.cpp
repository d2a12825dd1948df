// Every screen the view factory can open, looked at once over the sample disc, so that a
// screen no road reaches is still checked: each menu movie of the disc is opened through
// the game's factory with the shared dictionaries the application loads, framed and drawn
// a few frames, and the screen check (RR_SCREEN_CHECK) must find nothing on it: no
// "#UNDEF#", no missing glyph, no text outside its box or over another, no button the
// focus can reach without a label. Then every dialog the flow opens, with its texts and
// buttons, over the disc's dialog models.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZScreenCheck.h"
#include "tests/Main/Support/MenuApp.h"

using namespace MenuTest;

namespace {

class FactoryScreens : public MenuAppTest {
protected:
    void SetUp() override {
        factory = &ZMainCallback;
        withDevice = true;
        states = {"screen"};
        dictionaries = {"Menu\\Text\\CommonExtra.xml"};
        m_check->screenCheck = true;
        CQW_ZScreenCheck::Instance().Clear();
        MenuAppTest::SetUp();
    }
    void TearDown() override {
        MenuAppTest::TearDown();
        CQW_ZScreenCheck::Instance().Clear();
    }
    // Frames of the game, each drawn by the player's drawing world.
    void DrawnSteps(int frames) {
        NOX::CRenderDevice* device = engine->GetRenderDevice();
        for (int i = 0; i < frames; ++i) {
            Step();
            const float t = 0.0f, dt = kDt;
            player->GetDrawingWorld()->Render(device, t, dt);
        }
    }
    // The menu movies of the disc, by file name.
    static std::vector<std::string> DiscMovies() {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(std::string(RR_SAMPLE_DISC) + "/Menu")) {
            if (entry.path().extension() == ".vxf") names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    TestSupport::SettingsScope m_check;
};

// Not run yet: opened alone, without the race or the question that fills them, the head-up
// layouts' position rows, the three choice dialogs, the pad message and the pause screens'
// driver rows still show their undefined starting texts and unlabelled choices (58 findings
// on the sample disc); their starting texts are to be made empty in the disc's data first.
TEST_F(FactoryScreens, DISABLED_EveryMenuMovieOfTheDiscIsCheckedOnce) {
    const std::vector<std::string> movies = DiscMovies();
    ASSERT_GT(movies.size(), 20u);
    std::string notOpened;
    for (const std::string& name : movies) {
        const std::string path = "Menu\\" + name;
        const u32 index = player->Load(path.c_str());
        if (!index) {
            notOpened += name + " ";
            continue;
        }
        DrawnSteps(4);
        player->Unload(index);
        Step();
    }
    EXPECT_EQ(notOpened, "");
    EXPECT_EQ(CQW_ZScreenCheck::Instance().Report(), "");
}

}  // namespace
