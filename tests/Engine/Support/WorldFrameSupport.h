// What the world image tests share: one frame of a world drawn and presented on the
// lockstep clock and read back from its PNG dump, the expected picture taken through the
// display buffer's encoding as the real one is, and a comparison that names the first
// pixel that differs.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/World/CWorld.h"
#include "Platform/Host/Clock.h"
#include "Platform/Host/FrameDump.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/XfbFormat.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

namespace FrameTest {

constexpr int kWidth = 640, kHeight = 480;

// The device presents once with the clear colour: the next frame starts cleared.
inline void StartCleared(NOX::CRenderDevice& device, const NOX::GColor& clear) {
    device.SetClearColor(clear);
    const NOX::ePresentParam noWait = NOX::ePRESENT_NOWAIT;
    device.Present(noWait);
}

// The world drawn in one frame as the engine draws it, presented, and the picture shown
// (rows of RGB bytes), dumped into dir.
inline std::vector<u8> ShownFrame(NOX::CRenderDevice& device, NOX::CWorld& world, TestSupport::SettingsScope& settings,
                                  const TestSupport::TempDir& dir, float time = 0.0f, float step = 1.0f / 60.0f) {
    device.ResetRenderStates();
    device.SetLastMaterial(0);
    EXPECT_EQ(world.Render(&device, time, step), 1);
    settings->dumpDir = dir.Path();
    const u64 shownAt = Host::RetraceCount() + 1;
    settings->dumpFrames = std::to_string(shownAt);
    const NOX::ePresentParam wait = NOX::ePRESENT_WAIT;
    device.Present(wait);
    std::vector<u8> picture;
    u32 width = 0, height = 0;
    EXPECT_TRUE(Host::ReadPng(Host::FrameDump::PathFor(shownAt), picture, width, height));
    EXPECT_EQ(width, static_cast<u32>(kWidth));
    EXPECT_EQ(height, static_cast<u32>(kHeight));
    return picture;
}

// The picture as the display buffer's encoding leaves it.
inline std::vector<u8> ThroughDisplayBuffer(const std::vector<u8>& rgb) {
    std::vector<u8> out(rgb.size()), line(Host::XfbStride(kWidth));
    for (int y = 0; y < kHeight; ++y) {
        Host::EncodeXfbLine(&rgb[static_cast<size_t>(y) * kWidth * 3], kWidth, line.data());
        Host::DecodeXfbLine(line.data(), kWidth, &out[static_cast<size_t>(y) * kWidth * 3]);
    }
    return out;
}

inline ::testing::AssertionResult SamePicture(const std::vector<u8>& picture, const std::vector<u8>& expected) {
    if (picture.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (picture[i] != expected[i] && mismatches++ == 0) first = i;
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " values differ, the first at pixel " << first / 3 % kWidth
                                         << ", " << first / 3 / kWidth << ": " << int(picture[first]) << " for "
                                         << int(expected[first]);
}

}  // namespace FrameTest
