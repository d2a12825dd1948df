// What the engine logs while a capture lives (the stand-in's log setting on, standard
// error captured). Text ends the capture: call it once.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/Support/SettingsScope.h"

namespace TestSupport {

class LogCapture {
public:
    LogCapture() {
        m_settings->log = true;
        testing::internal::CaptureStderr();
    }
    std::string Text() { return testing::internal::GetCapturedStderr(); }

private:
    SettingsScope m_settings;
};

}  // namespace TestSupport
