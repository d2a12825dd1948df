// Helpers of the engine tests: a clean slate of callbacks and holders around each test,
// and worlds and behaviours that write what happens to them into a shared log.
#pragma once
#include <string>
#include <vector>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Animation/CAnimator.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Runtime/CSharedParamManager.h"
#include "Engine/Runtime/EngineCallbacks.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/Runtime/IBehaviourBase.h"
#include "Engine/System/CWIIHomeMenu.h"
#include "Engine/System/WIIDebugText.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace EngineTest {

// The engine's destruction releases the registries for good; the tests build several
// engines in one process, so the released slots go back to empty and the classes the
// libraries register before the program starts are registered again (later tests in
// the same process, such as the thread tests, rely on them).
inline void ForgetReleasedHolders() {
    const bool released = NOX::TRegistry<NOX::ITexture>::IsReleased() || NOX::TRegistry<NOX::GArchive>::IsReleased();
    NOX::TRegistry<NOX::IVertexBuffer>::ForgetRelease();
    NOX::TRegistry<NOX::IIndexBuffer>::ForgetRelease();
    NOX::TRegistry<NOX::CObject3d>::ForgetRelease();
    NOX::TRegistry<NOX::CMaterial>::ForgetRelease();
    NOX::TRegistry<NOX::ITexture>::ForgetRelease();
    NOX::TRegistry<NOX::AfterFXBase>::ForgetRelease();
    NOX::TRegistry<NOX::CWorld>::ForgetRelease();
    NOX::TRegistry<NOX::IAnimTrack>::ForgetRelease();
    NOX::TRegistry<NOX::CAnimator::IBTechnique>::ForgetRelease();
    NOX::TRegistry<NOX::GArchive>::ForgetRelease();
    NOX::TRegistry<NOX::ISound>::ForgetRelease();
    NOX::TRegistry<NOX::IVideoPlayer>::ForgetRelease();
    NOX::TSingleton<NOX::CSharedParamManager>::ForgetRelease();
    NOX::TSingleton<NOX::CSerializationRegistry>::ForgetRelease();
    NOX::TSingleton<NOX::CDebugText>::ForgetRelease();
    if (released) {
        NOX::TRegistry<NOX::GArchive>::GetInstance()->Register(NOX::GArchive::kClassId, &NOX::GArchive::Create);
        NOX::CWIIHomeMenu::Register();
        NOX::RegisterPlatformClasses();
    }
}

// The callback globals emptied for the test and put back afterwards; the stand-in on
// the lockstep clock with its run limit cleared; the holders reset at the end.
class Scope {
public:
    Scope() {
        for (int i = 0; i < kSlots; ++i) {
            m_saved[i] = *Slot(i);
            *Slot(i) = nullptr;
        }
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->frames = 0;
        m_settings->window = false;
        m_settings->dumpFrames.clear();
        VIImpl::VIDisplay::Reset();
        Host::ResetRunLimit();
        Host::SetRetraceCount(0);
    }
    ~Scope() {
        for (int i = 0; i < kSlots; ++i) *Slot(i) = m_saved[i];
        Host::ResetRunLimit();
        VIImpl::VIDisplay::Reset();
        ForgetReleasedHolders();
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

    static constexpr int kSlots = 22;
    static void** Slot(int i) {
        void** slots[kSlots] = {&NOX::g_DeviceCreatedFunc,        &NOX::g_DeviceCreatedFuncUserContext,
                                &NOX::g_DeviceResetFunc,          &NOX::g_DeviceResetFuncUserContext,
                                &NOX::g_FrameMoveFunc,            &NOX::g_FrameMoveFuncUserContext,
                                &NOX::g_FrameRenderFunc,          &NOX::g_FrameRenderFuncUserContext,
                                &NOX::g_KeyboardFunc,             &NOX::g_KeyboardFuncUserContext,
                                &NOX::g_MouseFunc,                &NOX::g_MouseFuncUserContext,
                                &NOX::g_DeviceLostFunc,           &NOX::g_DeviceLostFuncUserContext,
                                &NOX::g_DeviceDestroyedFunc,      &NOX::g_DeviceDestroyedFuncUserContext,
                                &NOX::g_IsDeviceAcceptableFunc,   &NOX::g_IsDeviceAcceptableFuncUserContext,
                                &NOX::g_ModifyDeviceSettingsFunc, &NOX::g_ModifyDeviceSettingsFuncUserContext,
                                &NOX::g_MainLoopFunc,             &NOX::g_MainLoopFuncUserContext};
        return slots[i];
    }

private:
    TestSupport::SettingsScope m_settings;
    void* m_saved[kSlots];
};

typedef std::vector<std::string> Log;

// A world that logs its updates and renders under its name.
class LoggingWorld : public NOX::CWorld {
public:
    LoggingWorld(Log* log, const char* name) : m_pLog(log), m_sName(name) {}
    int Update(const float&, const float&) override {
        m_pLog->push_back(m_sName + ".Update");
        return 1;
    }
    int Render(NOX::CRenderDevice*, const float&, const float&) override {
        m_pLog->push_back(m_sName + ".Render");
        return 1;
    }
    int Initialize() override {
        m_pLog->push_back(m_sName + ".Initialize");
        return 1;
    }
    ~LoggingWorld() override { m_pLog->push_back(m_sName + ".destroyed"); }

private:
    Log* m_pLog;
    std::string m_sName;
};

// A behaviour that logs what the engine asks of it, with the times it is given.
class LoggingBehaviour : public NOX::IBehaviourBase {
public:
    LoggingBehaviour(Log* log, const char* name) : m_pLog(log), m_sName(name) {}
    ~LoggingBehaviour() override { m_pLog->push_back(m_sName + ".destroyed"); }
    int Init(NOX::CEngine*) override {
        m_pLog->push_back(m_sName + ".Init");
        return 0;
    }
    int Update(float t, float dt) override {
        m_pLog->push_back(m_sName + ".Update");
        times.push_back({t, dt});
        return 0;
    }
    int Terminate() override {
        m_pLog->push_back(m_sName + ".Terminate");
        if (onTerminate) onTerminate(this);
        return 0;
    }
    int SetEngine(NOX::CEngine* engine) override {
        m_pEngine = engine;
        return 0;
    }

    struct Times {
        float t, dt;
    };
    std::vector<Times> times;
    NOX::CEngine* m_pEngine = nullptr;
    void (*onTerminate)(LoggingBehaviour*) = nullptr;

private:
    Log* m_pLog;
    std::string m_sName;
};

}  // namespace EngineTest
