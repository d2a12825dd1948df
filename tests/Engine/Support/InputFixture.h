// Input tests run the controllers from the input feed on the lockstep clock: every
// Frame() is one retrace (a sixtieth of a second) followed by the input manager's frame
// (the backend reads the controllers, every map is evaluated). Maps are files of an
// in-memory file system.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "Core/Hash64.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Input/CWIIInputManager.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/KPAD/KPAD.h"
#include "Platform/PAD/PAD.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/SettingsScope.h"

namespace InputTest {

class InputFixture : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->window = false;
        Host::SetRetraceCount(1000);
        // The backend is the program's one: stop every motor (its pulse starts afresh)
        // and give every remote a fresh swing detector.
        NOX::CGrowableArray<float> stop;
        stop.push_back(0.0f);
        for (int c = 0; c < NOX::CWIIInputManager::kRemotes; ++c) {
            NOX::g_oWIIInputManager.SetMotors(c, 0, stop, 0);
            NOX::g_oWIIInputManager.GetHitManager(c) = NOX::CWIIHitManager();
        }
        Host::InputFeed::Reset();
        KPADInit();
        PADInit();
        Frame();
    }

    void Script(const std::string& text) {
        std::string error;
        ASSERT_TRUE(Host::InputFeed::LoadScriptText(text, error)) << error;
    }
    // Script lines (without their frame) for the next frame, in place of the script.
    void Next(const std::string& lines) {
        const std::string frame = std::to_string(Host::RetraceCount() + 1) + " ";
        std::string text;
        size_t at = 0;
        while (at < lines.size()) {
            size_t end = lines.find('\n', at);
            if (end == std::string::npos) end = lines.size();
            text += frame + lines.substr(at, end - at) + "\n";
            at = end + 1;
        }
        Script(text);
    }
    void Frame(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            Host::StepRetrace();
            m_input.Update();
        }
    }
    // A GameCube controller in a port, recognised at once.
    void Plug(int port, const Host::PadInput& pad) {
        Host::InputFeed::SetPad(port, pad);
        PADReset(PAD_CHAN0_BIT >> port);
    }

    void Put(const std::string& file, const std::string& xml) { m_fs.Put(file, xml); }
    // A map of one action bound to one button of one input (the VALUE's attributes
    // given whole).
    void PutSingle(const std::string& file, const std::string& input, const std::string& attributes = "") {
        Put(file, "<map name=\"m\"><ACTION name=\"act\"><BUTTON><VALUE " + attributes + ">" + input +
                      "</VALUE></BUTTON></ACTION></map>");
    }
    int Value(int mapId, const char* action) const {
        const NOX::CInputManager::Action* a = m_input.GetActionByHash(mapId, NOX::Hash64(action));
        return a ? a->m_iValue : -1000;
    }

    TestSupport::SettingsScope m_settings;
    TestSupport::MemoryFileSystem m_fs;
    NOX::CInputManager m_input;
};

}  // namespace InputTest
