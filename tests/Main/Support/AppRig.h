// The application rig: the game's own application started over the sample disc as the
// engine starts it (an engine with its render device, 640 x 480, g_pEngine set), on the
// lockstep clock, with the flow controller a test chooses. Everything the start-up sets
// process-wide (the menu player's statics, the race's frame rate, the file layer's
// priority, the XML options, the race cameras' tables and the player's remembered camera)
// is put back as the test found it, and every singleton the application made is gone
// after its Release.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/CWIIFileSystem.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "FSMLib/CFSMState.h"
#include "DataRaceLib/Cars/CGDCarTemplateMng.h"
#include "GameLib/Race/CAbsRace.h"
#include "IOLib/CEnFile.h"
#include "Main/App/CQW_App.h"
#include "Main/App/CReboot.h"
#include "Main/Flow/CGDController.h"
#include "Main/Saves/DUX_CheatsManager.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "TonalLib/CQW_AudioManager.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/CameraLib/CameraTablesScope.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/RamDriveFiles.h"
#include "tests/Support/SettingsScope.h"

namespace AppTest {

// A controller whose frames are recorded (the steps it was given), with the graph the
// test builds: by default one state that does nothing.
class RecordingController : public CGDController {
public:
    void Frame(float dt) override {
        s_steps.push_back(dt);
        CGDController::Frame(dt);
    }
    static RecordingController* Make() { return NOX_NEW RecordingController; }
    static std::vector<float> s_steps;

protected:
    void Build() override {
        CFSMState* root = NOX_NEW CFSMState;
        AddState(root);
        SetInitialState(root);
    }
};
inline std::vector<float> RecordingController::s_steps;

class AppRig : public ::testing::Test {
protected:
    void SetUp() override {
        EngineTest::ForgetReleasedHolders();
        m_settings->discDir = RR_SAMPLE_DISC;
        m_settings->clock = Host::ClockMode::Lockstep;
        Host::SetRetraceCount(1000);
        Host::InputFeed::Reset();
        KPADInit();
        PADInit();
        m_xmlOptions = CQW_XmlMng::s_oMe.GetOptions();
        m_priority = CEnFile::GetAccessPriority();
        m_frameRate = CAbsRace::s_fFrameRate;
        m_pools = {CQW_ZPlayerCfg::s_uiPlacedObj,          CQW_ZPlayerCfg::s_uiNavigationObj,
                   CQW_ZPlayerCfg::s_uiExtraPlacedObj,     CQW_ZPlayerCfg::s_uiExtraNavigationObj,
                   CQW_ZPlayerCfg::s_uiExtraSpriteBookmark, CQW_ZPlayerCfg::s_uiSemistatic,
                   CQW_ZPlayerCfg::s_uiStatic,             CQW_ZPlayerCfg::s_uiDynamic};
        m_sizes = {CQW_ZPlayerCfg::s_vScreenSize, CQW_ZPlayerCfg::s_vLogicalSize,
                   CQW_ZPlayerCfg::s_vInverseLogicalSize, CQW_ZPlayerCfg::s_vSizeRatio};
        m_hadCheats = DUX_CheatsManager::m_poSingleton != nullptr;
        m_hadNoLibs = CEnFile::GetNumValidLibs() == 0;
        // The controller's start loads the car templates and applies the options' language.
        m_hadTemplates = CGDCarTemplateMng::s_oMe.GetNumTemplates() > 0;
        m_language = CEnFile::GetLanguageDirectory();
        m_savedApp = IQW_App::s_poApp;
        m_fileSystem.Initialize();
        // Files a test writes are served by the file layer's RAM drive before any archive.
        CEnFile::SetRamDriveFactory(&TestSupport::RamDriveFiles::Make);

        engine.reset(new NOX::CEngine);
        NOX::SEngineParams params;
        params.uiSwapInterval = 2;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        ASSERT_EQ(engine->Initialize(&params), 1);
        NOX::RegisterPlatformClasses();
        ASSERT_EQ(engine->InitRenderDevice(&params), 1);
        CQW_Z2dManager::Register();
        NOX::CCamera::Register();
        RecordingController::s_steps.clear();
        CQW_App::s_pfnControllerFactory = []() -> CGDController* { return RecordingController::Make(); };
    }

    void TearDown() override {
        CQW_App::s_pfnControllerFactory = nullptr;
        RecordingController::s_steps.clear();
        if (!m_hadCheats) DUX_CheatsManager::DestroySingleton();
        if (!m_hadTemplates) CGDCarTemplateMng::s_oMe.Release();
        CEnFile::SetLanguageDirectory(m_language.c_str());
        if (engine) engine->Terminate();
        engine.reset();
        m_fileSystem.Destroy();
        CEnFile::SetRamDriveFactory(nullptr);
        TestSupport::RamDriveFiles::Files().clear();
        IQW_App::s_poApp = m_savedApp;
        CEnFile::SetAccessPriority(m_priority);
        // Start-up read the disc's archive list; a test found none.
        if (m_hadNoLibs) CEnFile::LoadValidLibs("");
        CAbsRace::SetFrameRate(static_cast<int>(m_frameRate));
        CQW_XmlMng::s_oMe.SetOptions(m_xmlOptions);
        CQW_ZPlayerCfg::s_uiPlacedObj = m_pools[0];
        CQW_ZPlayerCfg::s_uiNavigationObj = m_pools[1];
        CQW_ZPlayerCfg::s_uiExtraPlacedObj = m_pools[2];
        CQW_ZPlayerCfg::s_uiExtraNavigationObj = m_pools[3];
        CQW_ZPlayerCfg::s_uiExtraSpriteBookmark = m_pools[4];
        CQW_ZPlayerCfg::s_uiSemistatic = m_pools[5];
        CQW_ZPlayerCfg::s_uiStatic = m_pools[6];
        CQW_ZPlayerCfg::s_uiDynamic = m_pools[7];
        CQW_ZPlayerCfg::s_vScreenSize = m_sizes[0];
        CQW_ZPlayerCfg::s_vLogicalSize = m_sizes[1];
        CQW_ZPlayerCfg::s_vInverseLogicalSize = m_sizes[2];
        CQW_ZPlayerCfg::s_vSizeRatio = m_sizes[3];
        Host::InputFeed::Reset();
    }

    // What the application made and did not give back after its Release.
    static void ExpectAllReleased(CQW_App& app) {
        EXPECT_EQ(IQW_App::s_poApp, nullptr);
        EXPECT_EQ(app.GetController(), nullptr);
        EXPECT_EQ(app.GetQuibPlayer(), nullptr);
        EXPECT_EQ(app.GetBackgroundMng(), nullptr);
        EXPECT_EQ(CReboot::s_poReboot, nullptr);
        EXPECT_EQ(CQW_AudioManager::GetManager(), nullptr);
        EXPECT_FALSE(CEnFile::IsStaticResourcesAllocated());
    }

    // A race the application runs loads the camera tables and remembers the player's camera.
    CameraTest::CameraTablesScope m_cameras;
    EngineTest::Scope scope;
    TestSupport::SettingsScope m_settings;
    NOX::CWIIFileSystem m_fileSystem;
    std::unique_ptr<NOX::CEngine> engine;

private:
    uint32_t m_xmlOptions = 0;
    CEnFile::EAccessPriority m_priority = CEnFile::eAP_FileThenMix;
    float m_frameRate = 60.0f;
    std::vector<u16> m_pools;
    std::vector<NOX::GVector2> m_sizes;
    bool m_hadCheats = true;
    bool m_hadNoLibs = true;
    bool m_hadTemplates = true;
    std::string m_language;
    IQW_App* m_savedApp = nullptr;
};

}  // namespace AppTest
