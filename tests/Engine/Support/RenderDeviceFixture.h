// A render device over the stand-in in lockstep: the video interface and the graphics
// processor start fresh, and every graphics command the device sends is recorded as
// "Name(arguments)" (GXHost::SetCommandObserver).
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIIDisplayBuffer.h"
#include "Platform/GX/GXHost.h"
#include "Platform/Host/Clock.h"
#include "Platform/VI/VI.h"
#include "Platform/VI/VIDisplay.h"
#include "tests/Support/SettingsScope.h"

namespace RenderTest {

class GXCalls {
public:
    GXCalls() { GXHost::SetCommandObserver(&Record, this); }
    ~GXCalls() { GXHost::SetCommandObserver(nullptr, nullptr); }
    GXCalls(const GXCalls&) = delete;
    GXCalls& operator=(const GXCalls&) = delete;

    void Clear() { m_calls.clear(); }
    const std::vector<std::string>& Calls() const { return m_calls; }
    // The recorded calls of one command.
    std::vector<std::string> Named(const std::string& name) const {
        std::vector<std::string> out;
        for (const std::string& c : m_calls)
            if (c.compare(0, name.size() + 1, name + "(") == 0) out.push_back(c);
        return out;
    }

private:
    static void Record(void* user, const char* name, const char* args) {
        static_cast<GXCalls*>(user)->m_calls.push_back(std::string(name) + "(" + args + ")");
    }
    std::vector<std::string> m_calls;
};

// A pointer as the command record writes it.
inline std::string PointerText(const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%p", p);
    return buf;
}

class RenderDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_settings->clock = Host::ClockMode::Lockstep;
        m_settings->dumpFrames.clear();
        m_settings->window = false;
        m_settings->tvFormat = "ntsc";
        m_settings->progressive = false;
        VIImpl::VIDisplay::Reset();
        VIInit();
        // An engine destroyed by an earlier test takes its registries with it.
        NOX::CWIIDisplayBuffer::Register();
        NOX::CWIIDepthStencil::Register();
    }
    void TearDown() override {
        m_device.reset();
        VIImpl::VIDisplay::Reset();
    }

    // A device initialised with the launcher's parameters (swap interval 2, no
    // anti-aliasing) unless told otherwise.
    NOX::CRenderDevice& MakeDevice(u32 swapInterval = 2, u32 multiSample = 0) {
        m_device.reset(new NOX::CRenderDevice());
        m_params = NOX::SEngineParams();
        m_params.uiColorBits = 32;
        m_params.uiDepthBits = 24;
        m_params.uiSwapInterval = swapInterval;
        m_params.uiMultiSample = multiSample;
        EXPECT_EQ(m_device->Initialize(&m_params, nullptr), 1);
        return *m_device;
    }

    TestSupport::SettingsScope m_settings;
    std::unique_ptr<NOX::CRenderDevice> m_device;
    NOX::SEngineParams m_params;
};

}  // namespace RenderTest
