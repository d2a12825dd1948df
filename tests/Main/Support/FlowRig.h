// The flow rig: the game's flow controller over the tests' menu application (the sample
// disc, the menu player, pads from input scripts on the lockstep clock), with a graph the
// test builds from the flow's own state kinds. Frames run as the application runs them:
// the machine ticked until nothing is pending, the menu player's frame, then the
// controller's. The log holds every OnEnter ("enter <name>"), OnExit ("exit <name>")
// and every event the machine takes or drops ("event <name>").
//
// The application holds the menu background manager with its film layer, as the game's
// application makes it; the flash is a fresh folder of the test's own, with the flash
// stand-in's fault switches (a power cut, a short write, failing closes), all disarmed
// when the test ends.
#pragma once
#include <functional>
#include <string>

#include "DataRaceLib/Events/CGDSingleEvent.h"
#include "Engine/Sound/IVideoPlayer.h"
#include "Main/Backgrounds/CQW_BackgroundFMV.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Flow/CGDController.h"
#include "Platform/NAND/NANDFault.h"
#include "QuibPlayer/Player/CQW_Z2dManager.h"
#include "tests/Main/Support/MenuApp.h"

namespace FlowTest {

using MenuTest::Log;

// A state of kind TKind that logs its entries and exits under a name.
template <class TKind>
class Logged : public TKind {
public:
    Logged(const std::string& name, Log* log) : m_name(name), m_log(log) { this->SetName(name.c_str()); }
    void OnEnter() override {
        m_log->push_back("enter " + m_name);
        TKind::OnEnter();
    }
    void OnExit() override {
        m_log->push_back("exit " + m_name);
        TKind::OnExit();
    }

private:
    std::string m_name;
    Log* m_log;
};

// A race event that counts the moves the controller gives it.
class RaceDouble : public CGDSingleEvent {
public:
    void MoveRace(float dt) override {
        ++moves;
        lastDt = dt;
    }
    CGDSingleEvent* FindSelectable(bool&) override { return this; }
    bool Fill(CRWStruct*, int) override { return false; }
    int moves = 0;
    float lastDt = 0.0f;
};

// The controller with the test's graph and, when set, the test's race.
class TestController : public CGDController {
public:
    std::function<void(TestController&)> build;
    CGDSingleEvent* race = nullptr;
    // The game's own graph, for a build function that wants it.
    void BuildGame() { CGDController::Build(); }

protected:
    void Build() override {
        if (build) build(*this);
    }
    CGDSingleEvent* CurrentRaceEvent() override { return race ? race : CGDController::CurrentRaceEvent(); }
};

class FlowRig : public MenuTest::MenuAppTest {
protected:
    void SetUp() override {
        m_settings->flashDir = flash.Path();
        Host::NANDClearFaults();
        MenuAppTest::SetUp();
        background.SetMovie(&film);
        app.backgrounds = &background;
        controller = NOX_NEW TestController;
        player->SetStateMachine(controller);
        app.machine = controller;
        // The menu application's own small flow has entered its state.
        log.clear();
    }
    void TearDown() override {
        if (player) player->SetStateMachine(nullptr);
        app.machine = nullptr;
        if (controller) controller->Release();
        controller = nullptr;
        ReleaseBackground();
        Host::NANDClearFaults();
        MenuAppTest::TearDown();
    }

    // The flash's faults (NANDFault.h), armed from now on.
    static void CutPowerAfter(s64 bytes) { Host::NANDSetPowerCut(bytes); }
    static void ShortWriteAfter(s64 bytes) { Host::NANDSetShortWrite(bytes); }
    static void FailCloses(int count) { Host::NANDSetFailingCloses(count); }

    // What a background state still active at the end holds goes as the application's
    // release takes the manager down: the film's player, the pictures, the car scene.
    void ReleaseBackground() {
        app.backgrounds = nullptr;
        if (CQW_Z2dManager::m_poThis) CQW_Z2dManager::m_poThis->RemoveExternalDrawableItem(&background);
        if (film.poPlayer) {
            film.poPlayer->Terminate();
            NOX::Release(film.poPlayer);
        }
        while (background.GetLoadedTextureMngUnder3D().GetRefCount() > 0) background.GetLoadedTextureMngUnder3D().Uninit();
        while (background.GetLoadedTextureMngOver3D().GetRefCount() > 0) background.GetLoadedTextureMngOver3D().Uninit();
        if (background.GetCarModelMng().GetWorld()) background.GetCarModelMng().UnloadScene();
        while (background.GetCarModelMng().GetInitCount() > 0) background.GetCarModelMng().Uninit();
        background.SetActive(false);
        background.SetSuspended(false);
        background.SetKindMask(0);
        film.szMovie = nullptr;
        film.bLoop = film.bLooping = film.bPlayerCreated = film.bPausedByFlow = false;
        film.uiPlaying = 0;
    }

    // A logged state of kind TKind under parent (top level without one); the first
    // top-level state is the root.
    template <class TKind>
    TKind* Add(const std::string& name, CFSMState* parent = nullptr) {
        Logged<TKind>* state = NOX_NEW Logged<TKind>(name, &log);
        named[name] = state;
        if (parent) {
            // No initial sub-state: transitions name their leaf.
            EXPECT_TRUE(parent->AddState(state));
        } else {
            EXPECT_TRUE(controller->AddState(state));
            if (!controller->GetInitialState()) controller->SetInitialState(state);
        }
        return state;
    }
    static void Go(CFSMState* from, const char* event, CFSMState* to) {
        EXPECT_TRUE(from->AddNormalTransition(event, nullptr, to));
    }

    // Starts the machine on the graph built so far as the controller's Init ends (the
    // root the target of cursor 0), without the rest of Init; then one frame.
    void Start() {
        controller->CFSMMachine::Init();
        Frame();
    }
    // One game frame of dt.
    void Frame(float dt = kDt) {
        ReadControllers();
        // An event is logged by the tick that takes or drops it: the one after which it
        // is no longer pending, unless that tick entered a state (every entry clears
        // the pending event first, so an event posted on the way down is lost unseen).
        for (;;) {
            const std::string pending = Pending();
            const size_t before = log.size();
            const bool stepped = controller->Tick();
            bool entered = false;
            for (size_t i = before; i < log.size(); ++i) entered |= log[i].rfind("enter ", 0) == 0;
            if (!pending.empty() && Pending() != pending && !entered)
                log.insert(log.begin() + static_cast<std::ptrdiff_t>(before), "event " + pending);
            if (!stepped) break;
        }
        player->Frame(dt);
        controller->Frame(dt);
    }
    // The event a view or a button posts, at priority 1 (0 for a priority-100 request).
    bool PostView(const char* event, bool top = false) {
        return controller->SetEvent(event, top ? CQW_FSMTag::eEVENT_PRIORITY_TOP : CQW_FSMTag::eEVENT_PRIORITY_HIGH,
                                    0);
    }
    // The event a state posts.
    bool PostState(const char* event) { return controller->SetEvent(event, CQW_FSMTag::eEVENT_PRIORITY_TOP, 0); }
    CFSMState* Current() { return controller->GetCurrentState(0); }
    // The log from that line on, and the log forgotten.
    Log Take() {
        Log taken;
        taken.swap(log);
        return taken;
    }

    // A fresh controller without states (for a table's next case).
    void Renew() {
        player->SetStateMachine(nullptr);
        controller->Release();
        ReleaseBackground();
        app.backgrounds = &background;
        named.clear();
        controller = NOX_NEW TestController;
        player->SetStateMachine(controller);
        app.machine = controller;
        log.clear();
    }
    // The event pending on cursor 0 ("" for none).
    std::string Pending() {
        const char* e = controller->GetCursor(0)->GetPendingEvent();
        return e ? e : "";
    }

    TestController* controller = nullptr;
    std::map<std::string, CFSMState*> named;
    TestSupport::TempDir flash;
    CQW_BackgroundFMV film;
    CQW_BackgroundMng background;
};

}  // namespace FlowTest
