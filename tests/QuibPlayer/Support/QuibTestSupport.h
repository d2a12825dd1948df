// Helpers of the menu player's tests: movies written by the project's writer and put on a
// disc folder read through the game's file layer, an engine for the player (bare, or
// with its render device), and views made by a test factory that log what the player
// asks of them.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Core/CWIIFileSystem.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Runtime/CEngine.h"
#include "IOLib/CEnFile.h"
#include "Platform/DVD/DVD.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "QuibPlayer/Views/CQW_ZView.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"
#include "tools/vxfwrite/VxfWriter.h"

namespace QuibTest {

typedef std::vector<std::string> Log;

// The bytes of a movie written from its source; a writer error fails the test.
inline std::string Movie(const std::string& source) {
    std::string bytes, error;
    EXPECT_TRUE(Vxf::Writer::Write(source, &bytes, &error)) << error;
    return bytes;
}

// "header rate=R" and n frames, frame i carrying the label "fi" before its ShowFrame.
inline std::string LabelledFrames(int frames, const char* rate = "25") {
    std::string source = std::string("header rate=") + rate + "\n";
    for (int i = 1; i <= frames; ++i) source += "FrameLabel f" + std::to_string(i) + "\nShowFrame\n";
    return source;
}

// A temporary folder as the console's disc, read through the console file system and
// the game's file layer (plain files only).
class Disc {
public:
    Disc() : m_savedPriority(CEnFile::GetAccessPriority()) {
        m_settings->discDir = m_dir.Path();
        m_fileSystem.Initialize();
        CEnFile::AllocStaticResources();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileOnly);
    }
    ~Disc() {
        CEnFile::FreeStaticResources();
        CEnFile::SetAccessPriority(m_savedPriority);
        m_fileSystem.Destroy();
    }
    Disc(const Disc&) = delete;
    Disc& operator=(const Disc&) = delete;

    // A disc name ("Menu\a.vxf") as a path inside the folder.
    static std::string HostName(std::string name) {
        for (char& c : name)
            if (c == '\\') c = '/';
        return name;
    }
    // The drive reads a new index of the folder after each change.
    void Put(const std::string& name, const std::string& bytes) {
        m_dir.WriteFile(HostName(name), bytes);
        DVDInit();
    }
    void Remove(const std::string& name) {
        std::remove(m_dir.Join(HostName(name)).c_str());
        DVDInit();
    }

private:
    TestSupport::TempDir m_dir;
    TestSupport::SettingsScope m_settings;
    NOX::CWIIFileSystem m_fileSystem;
    CEnFile::EAccessPriority m_savedPriority;
};

// The classes the player makes by id, registered again for each engine (an engine's end
// lets the registries go).
inline void RegisterPlayerClasses() {
    CQW_Z2dManager::Register();
    NOX::CCamera::Register();
}

// One thing a test view was asked, and how test views answer.
struct ViewPlan {
    Log* log = nullptr;
    // Layers given to the movies in start order (none left: the default).
    std::vector<int> layers;
    // Names of the movies that get no view.
    std::vector<std::string> viewless;
    int transitionAnswer = -1;
    bool canMakeTransition = true;
    bool executeTransition = false;
    bool preDraw = true;
    int index = -1;
    // Runs inside a view's Frame, with the view.
    std::function<void(CQW_ZView*)> onFrame;
};

class TestView;
inline ViewPlan*& CurrentPlan() {
    static ViewPlan* plan = nullptr;
    return plan;
}

// A view named after its movie's file name and load index ("a.vxf#1"), logging calls.
class TestView : public CQW_ZView {
public:
    TestView(CQW_ZFlashFile* movie, const std::string& name) : CQW_ZView(movie), m_name(name) {
        SetIndex(CurrentPlan()->index);
    }
    void InitWindow() override {
        Record("InitWindow");
        CQW_ZView::InitWindow();
    }
    void UninitWindow() override {
        Record("UninitWindow");
        CQW_ZView::UninitWindow();
    }
    void FrameLabel(const char* label) override { Record(std::string("FrameLabel ") + label); }
    void Frame(float dt) override {
        Record("Frame");
        if (CurrentPlan() && CurrentPlan()->onFrame) CurrentPlan()->onFrame(this);
        CQW_ZView::Frame(dt);
    }
    bool PreDraw(float) override {
        Record("PreDraw");
        return CurrentPlan() ? CurrentPlan()->preDraw : true;
    }
    void PostDraw(float) override { Record("PostDraw"); }
    void RegisterObj(CQW_ZPlacedObj* obj) override;
    void NotifyInit(CQW_ZPlacedObj* obj) override;
    int TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) override {
        Record(std::string("TransitionRequest ") + t->szName + " " + std::to_string(t->ePriority));
        return CurrentPlan() ? CurrentPlan()->transitionAnswer : -1;
    }
    void NotifyExitingView(const CQW_ZTransitionMng::SQW_ZTransition* t) override {
        Record(std::string("NotifyExitingView ") + t->szName);
    }
    bool CanMakeATransition() override {
        Record("CanMakeATransition");
        return CurrentPlan() ? CurrentPlan()->canMakeTransition : true;
    }
    bool ExecuteTransition(const CQW_ZTransitionMng::SQW_ZTransition* t) override {
        Record(std::string("ExecuteTransition ") + t->szName);
        return CurrentPlan() ? CurrentPlan()->executeTransition : false;
    }
    void ChangedFile(CQW_ZFlashFile* file) override {
        Record(std::string("ChangedFile ") + (file && file->GetName() ? file->GetName() : "(closed)"));
        CQW_ZView::ChangedFile(file);
    }
    const std::string& Name() const { return m_name; }

private:
    void Record(const std::string& what) {
        if (CurrentPlan() && CurrentPlan()->log) CurrentPlan()->log->push_back(m_name + " " + what);
    }
    std::string m_name;
};

inline void TestView::RegisterObj(CQW_ZPlacedObj* obj) { Record(std::string("RegisterObj ") + obj->GetName()); }
inline void TestView::NotifyInit(CQW_ZPlacedObj* obj) { Record(std::string("NotifyInit ") + obj->GetName()); }

inline CQW_ZView* TestFactory(CQW_ZFlashFile* movie, const char* name) {
    ViewPlan* plan = CurrentPlan();
    std::string file = name;
    const size_t slash = file.find_last_of("\\/");
    if (slash != std::string::npos) file = file.substr(slash + 1);
    if (plan && !plan->layers.empty()) {
        movie->SetLayer(static_cast<CQW_ZFlashFile::EQW_ZViewLayer>(plan->layers.front()));
        plan->layers.erase(plan->layers.begin());
    }
    if (plan) {
        for (const std::string& v : plan->viewless)
            if (v == file) return nullptr;
    }
    return NOX_NEW TestView(movie, file + "#" + std::to_string(movie->GetLoadIndex()));
}

// The player over a bare engine, a disc and the test factory with its plan.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        CurrentPlan() = &plan;
        plan.log = &log;
        engine.reset(new NOX::CEngine);
        if (withDevice) {
            // The launcher's display: swap interval 2, 32-bit colour, 24-bit depth.
            NOX::SEngineParams params;
            params.uiSwapInterval = 2;
            params.uiColorBits = 32;
            params.uiDepthBits = 24;
            ASSERT_EQ(engine->Initialize(&params), 1);
            ASSERT_EQ(engine->InitRenderDevice(&params), 1);
            device = engine->GetRenderDevice();
        }
        RegisterPlayerClasses();
        player.reset(new CQW_ZPlayer(engine.get()));
        player->AttachCBView(&TestFactory);
    }
    void TearDown() override {
        player.reset();
        if (withDevice) engine->Terminate();
        engine.reset();
        CurrentPlan() = nullptr;
    }

    // The load indexes of the play list, in order.
    std::vector<u32> PlayOrder() const {
        std::vector<u32> order;
        for (CQW_ZFlashFile* m = player->GetFirstFile(); m; m = m->GetNext()) order.push_back(m->GetLoadIndex());
        return order;
    }
    // The log's entries that contain the text, in order.
    Log Seen(const std::string& text) const {
        Log out;
        for (const std::string& e : log)
            if (e.find(text) != std::string::npos) out.push_back(e);
        return out;
    }

    // The log's entries that end with the text, in order.
    Log Ending(const std::string& text) const {
        Log out;
        for (const std::string& e : log)
            if (e.size() >= text.size() && e.compare(e.size() - text.size(), text.size(), text) == 0) out.push_back(e);
        return out;
    }

    EngineTest::Scope scope;
    Disc disc;
    Log log;
    ViewPlan plan;
    std::unique_ptr<NOX::CEngine> engine;
    std::unique_ptr<CQW_ZPlayer> player;
    // Set before SetUp: the engine is initialised with its render device.
    bool withDevice = false;
    NOX::CRenderDevice* device = nullptr;
};

}  // namespace QuibTest
