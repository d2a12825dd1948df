// Every screen the view factory can open, looked at once over the sample disc, so that a
// screen no road reaches is still checked: each menu movie of the disc is opened through
// the game's factory with the shared dictionaries the application loads, framed and drawn
// a few frames, and the screen check (RR_SCREEN_CHECK) must find nothing on it: no
// "#UNDEF#", no missing glyph, no text outside its box or over another, no button the
// focus can reach without a label. The dialog models are opened as the flow opens them:
// by the flow's own dialog states, with a question of the flow (its texts and buttons),
// from the copies held in memory; each model of the disc is opened so at least once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "Main/Flow/CGDController.h"
#include "Main/Flow/Race/PauseDialogs.h"
#include "Main/Flow/Saves/SaveFlowBuilder.h"
#include "Main/Flow/States/CZDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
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

TEST_F(FactoryScreens, EveryMenuMovieOfTheDiscIsCheckedOnce) {
    const std::vector<std::string> movies = DiscMovies();
    ASSERT_GT(movies.size(), 20u);
    std::string notOpened;
    std::set<std::string> dialogModels;
    for (const std::string& name : movies) {
        const std::string path = "Menu\\" + name;
        // A dialog model opens only with the question that fills it (below).
        if (ZMainCallbackTable::FindDialogModel(path.c_str()) >= 0) {
            dialogModels.insert(path);
            continue;
        }
        const u32 index = player->Load(path.c_str());
        if (!index) {
            notOpened += name + " ";
            continue;
        }
        DrawnSteps(4);
        CQW_ZFlashFile* movie = player->GetFile(index);
        const bool loading = movie && dynamic_cast<CDUX_ZVLoadingScreenBase*>(movie->GetView());
        player->Unload(index);
        // A loading screen's close starts the thread that animates it over the loading;
        // the flow ends it once the loading is done.
        if (loading) CDUX_ZVLoadingScreenBase::EndLoadingThread(false);
        Step();
    }
    EXPECT_EQ(notOpened, "");
    EXPECT_EQ(CQW_ZScreenCheck::Instance().Report(), "");
    EXPECT_EQ(dialogModels.size(), 3u);

    // The flow's questions: the settings' saving notice (no button), the leave-race
    // confirmation ("NO", "YES") and the in-race pause (four choices).
    using SaveFlow::Text;
    auto notice = std::make_unique<CQW_GDController::CZDialog>();
    SaveFlow::Builder::Setup(*notice, Text(), Text(), Text("SAVE_SETSAVING"), {}, SaveFlow::eOpenedNotice);
    auto leave = std::make_unique<CQW_GDController::CZDialog>();
    SaveFlow::Builder::Setup(*leave, Text("LEAVE_RACE"), Text(), Text("LEAVE_RACE_DIALOG_TEXT"),
                             {Text("NO"), Text("YES")}, SaveFlow::eNone);
    auto pause = std::make_unique<CGDController::CZDialogPause>();
    CQW_GDController::CZDialog* const dialogs[] = {notice.get(), leave.get(), pause.get()};

    std::vector<u32> held;
    for (const std::string& model : dialogModels) {
        const u32 id = player->LoadInMemory(model.c_str(), true);
        ASSERT_NE(id, 0u) << model;
        held.push_back(id);
    }
    std::set<std::string> opened;
    for (CQW_GDController::CZDialog* dialog : dialogs) {
        dialog->OnEnter();
        CQW_ZFlashFile* movie = dialog->m_uiHandle ? player->GetFile(dialog->m_uiHandle) : nullptr;
        ASSERT_NE(movie, nullptr);
        opened.insert(movie->GetName());
        DrawnSteps(8);
        dialog->OnExit();
        Step(2);
    }
    for (u32 id : held) player->UnloadFromMemory(id);
    EXPECT_EQ(opened, dialogModels);
    EXPECT_EQ(CQW_ZScreenCheck::Instance().Report(), "");
}

}  // namespace
