// The flow controller's start over the sample disc: the options' defaults with the
// controller layout back to 0, menu mode none, the disc's arcade list, the graph built
// and its root entered; and a start that goes on without the arcade list.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "IOLib/CEnFile.h"
#include "IOLib/CRWStruct.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/Model/CDUXSettings.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

class ControllerInit : public FlowRig {
protected:
    void SetUp() override {
        withCareer = false;
        m_language = CEnFile::GetLanguageDirectory();
        m_hadTemplates = CGDCarTemplateMng::s_oMe.GetNumTemplates() > 0;
        FlowRig::SetUp();
        controller->build = [this](TestController&) { Add<CQW_GDController::CRamDriveCleaner>("root"); };
    }
    void TearDown() override {
        FlowRig::TearDown();
        if (!m_hadTemplates) CGDCarTemplateMng::s_oMe.Release();
        CEnFile::SetLanguageDirectory(m_language.c_str());
        CRWStruct::SetOpenRetry(20, 50);
    }
    // Init, with what it logged.
    std::string InitLogged() {
        TestSupport::SettingsScope settings;
        settings->log = true;
        testing::internal::CaptureStderr();
        controller->Init();
        return testing::internal::GetCapturedStderr();
    }

private:
    std::string m_language;
    bool m_hadTemplates = true;
};

// The sample disc without its arcade list, nor the archives (which could hold it).
class ControllerInitNoArcadeList : public ControllerInit {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        // A copy (the disc's file system does not follow links out of its folder).
        fs::copy(RR_SAMPLE_DISC, m_mirror.Path(), fs::copy_options::recursive);
        fs::remove(fs::path(m_mirror.Path()) / "Data" / "ArcadeRaces.dat");
        for (const fs::directory_entry& e : fs::directory_iterator(m_mirror.Path()))
            if (e.path().extension() == ".mix") fs::remove(e.path());
        discDir = m_mirror.Path();
        ControllerInit::SetUp();
    }

private:
    TestSupport::TempDir m_mirror;
};

}  // namespace

TEST_F(ControllerInit, StartsOnTheDiscsOptionsAndArcadeList) {
    CDUXSettings* settings = controller->GetGameModel()->GetSettings();
    ASSERT_NE(settings, nullptr);
    settings->GetGameOptionsCfg()->iControllerCfg[0] = 3;
    controller->GetGameModel()->SetMenuMode(CDUX_GameModel::eMM_Career);

    const std::string logged = InitLogged();
    EXPECT_EQ(logged.find("cannot be read"), std::string::npos) << logged;
    EXPECT_EQ(controller->GetGameModel()->GetMenuMode(), CDUX_GameModel::eMM_None);
    for (int p = 0; p < CDUXSettings::kNPlayers; ++p) {
        EXPECT_EQ(settings->GetGameOptions().iControllerCfg[p], 0) << p;
        EXPECT_EQ(settings->GetGameOptionsSnapshot().iControllerCfg[p], 0) << p;
    }
    CGDArcadeTrackList* list = controller->GetGameModel()->GetArcadeTrackList();
    ASSERT_NE(list, nullptr);
    EXPECT_GE(list->GetNumEvent(), 1);
    EXPECT_GE(CGDCarTemplateMng::s_oMe.GetNumTemplates(), 1);

    // The root is the target of the first ticks.
    Frame();
    EXPECT_EQ(Current(), named["root"]);
    EXPECT_EQ(log, Log{"enter root"});
}

TEST_F(ControllerInitNoArcadeList, AMissingListLeavesItEmptyAndTheStartGoesOn) {
    CRWStruct::SetOpenRetry(2, 1);
    const std::string logged = InitLogged();
    EXPECT_NE(logged.find("ArcadeRaces.dat cannot be read"), std::string::npos) << logged;
    EXPECT_EQ(controller->GetGameModel()->GetArcadeTrackList(), nullptr);
    Frame();
    EXPECT_EQ(Current(), named["root"]);
}
