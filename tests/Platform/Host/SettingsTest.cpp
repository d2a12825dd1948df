/*
 * Checks that RR_ environment variables reach GetSettings after ReloadSettings.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Host/Settings.h"
#include "tests/Support/SettingsScope.h"

TEST(HostSettings, ReadFromPrefixedEnvironment) {
    TestSupport::SettingsScope scope;
    setenv("RR_DISC", "/tmp/somedisc", 1);
    setenv("RR_CLOCK", "lockstep", 1);
    setenv("RR_FRAMES", "42", 1);
    // Hex digits of either case, with a space between bytes allowed: three bytes result.
    setenv("RR_MIX_KEY", "0a0B ff", 1);
    Host::ReloadSettings();
    EXPECT_EQ(Host::GetSettings().discDir, "/tmp/somedisc");
    EXPECT_EQ(Host::GetSettings().clock, Host::ClockMode::Lockstep);
    EXPECT_EQ(Host::GetSettings().frames, 42);
    EXPECT_EQ(Host::GetSettings().mixKey, (std::vector<unsigned char>{0x0A, 0x0B, 0xFF}));
    // The environment belongs to the whole process, so later tests would see these.
    unsetenv("RR_DISC");
    unsetenv("RR_CLOCK");
    unsetenv("RR_FRAMES");
    unsetenv("RR_MIX_KEY");
}
