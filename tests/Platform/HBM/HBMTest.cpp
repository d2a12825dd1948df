// The stand-in HOME menu: its data files as the writer makes them (exact sizes, read back
// by the menu's readers), a damaged file falling back to the defaults, and the menu's
// answers: no choice (-1) until the pointer or the pad picks one with A, HOME closing it.
// Also writes the seeds of the data files' fuzz target.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "Platform/HBM/HBM.h"
#include "Platform/HBM/HBMDataFiles.h"
#include "Platform/WPAD/WPAD.h"
#include "tests/Support/FuzzSeeds.h"
#include "tests/Support/TempDir.h"

namespace {

std::string Read(const TestSupport::TempDir& dir, const Host::HomeMenuFile& file) {
    return dir.ReadFile(std::string(Host::kHomeMenuDir) + file.name);
}

struct Files {
    TestSupport::TempDir dir;
    std::string layout, speaker, messages, config, buttons;
    Files() {
        std::string error;
        EXPECT_TRUE(Host::WriteHomeMenuData(dir.Path(), error)) << error;
        layout = Read(dir, Host::kHomeMenuLayouts[1]);
        speaker = Read(dir, Host::kHomeMenuSpeakerSounds);
        messages = Read(dir, Host::kHomeMenuMessages);
        config = Read(dir, Host::kHomeMenuConfig);
        buttons = Read(dir, Host::kHomeMenuButtonSounds);
    }
    HBMDataInfo Info(int region) {
        HBMDataInfo info{};
        info.layoutBuf = &layout[0];
        info.spkSeBuf = &speaker[0];
        info.msgBuf = &messages[0];
        info.configBuf = &config[0];
        info.configBufSize = static_cast<u32>(config.size());
        info.region = region;
        info.frameDelta = 1.0f;
        info.adjust = Vec2{1.0f, 1.0f};
        return info;
    }
};

}  // namespace

TEST(HomeMenuFiles, TheWriterMakesEveryFileOfItsSizeAndTheReadersTakeThem) {
    Files f;
    for (const Host::HomeMenuFile& file : Host::kHomeMenuLayouts) {
        EXPECT_EQ(std::filesystem::file_size(f.dir.Join(std::string(Host::kHomeMenuDir) + file.name)), file.size)
            << file.name;
    }
    EXPECT_EQ(f.speaker.size(), 59424u);
    EXPECT_EQ(f.messages.size(), 4528u);
    EXPECT_EQ(f.config.size(), 35u);
    EXPECT_EQ(f.buttons.size(), 367542u);

    Host::HomeMenuLayout layout;
    ASSERT_TRUE(Host::ReadHomeMenuLayout(f.layout.data(), f.layout.size(), layout));
    EXPECT_EQ(layout.boxes[0].y, Host::DefaultHomeMenuLayout().boxes[0].y);
    Host::HomeMenuTexts texts;
    ASSERT_TRUE(Host::ReadHomeMenuTexts(f.messages.data(), f.messages.size(), 2, texts));
    EXPECT_EQ(texts.choices[0], "Schlie\xdf" "en");
    EXPECT_FALSE(Host::ReadHomeMenuTexts(f.messages.data(), f.messages.size(), 7, texts));
    Host::HomeMenuConfig config;
    ASSERT_TRUE(Host::ReadHomeMenuConfig(f.config.data(), f.config.size(), config));
    EXPECT_EQ(config.dim, 160);
    EXPECT_EQ(Host::ReadHomeMenuSoundKind(f.speaker.data(), f.speaker.size()), 1);
    EXPECT_EQ(Host::ReadHomeMenuSoundKind(f.buttons.data(), f.buttons.size()), 2);
    // Damaged files are refused.
    EXPECT_FALSE(Host::ReadHomeMenuLayout(f.layout.data(), 12, layout));
    EXPECT_FALSE(Host::ReadHomeMenuConfig("dim=1234\n", 9, config));
    EXPECT_FALSE(Host::ReadHomeMenuConfig("dim\n", 4, config));
    EXPECT_EQ(Host::ReadHomeMenuSoundKind("HBSE\x03xxx", 8), 0);

    // The fuzz target's seeds: a reader byte, a language byte, the file's start.
    using TestSupport::MatchSeed;
    MatchSeed("home_menu_data", "layout", std::string("\0\1", 2) + f.layout.substr(0, 40));
    MatchSeed("home_menu_data", "messages", std::string("\1\2", 2) + f.messages.substr(0, f.messages.find('\0')));
    MatchSeed("home_menu_data", "config", std::string("\2\0", 2) + f.config);
    MatchSeed("home_menu_data", "sounds", std::string("\3\0", 2) + f.buttons.substr(0, 16));
}

TEST(HomeMenuLibrary, NoChoiceUntilTheRemotePicksOneAndHomeCloses) {
    Files f;
    HBMDataInfo info = f.Info(1);
    HBMCreate(&info);
    HBMInit();
    HBMSetAdjustFlag(TRUE);
    HBMCreateSound(&f.buttons[0], nullptr, 0);
    EXPECT_TRUE(HBMHostIsCreated());
    EXPECT_TRUE(HBMHostIsSoundCreated());
    EXPECT_STREQ(HBMHostChoiceLabel(1), "Wii Menu");

    KPADStatus sample{};
    HBMControllerData pads{};
    pads.wiiCon[0].kpad = &sample;
    auto frame = [&](u32 hold, float x, float y, bool pointer) {
        sample.hold = hold;
        sample.dpd_valid_fg = pointer ? 1 : 0;
        pads.wiiCon[0].pos = Vec2{x, y};
        return HBMCalc(&pads);
    };
    // The HOME press that opened the menu is still held: it closes nothing.
    EXPECT_EQ(frame(WPAD_BUTTON_HOME, 0, 0, false), HBM_SELECT_NULL);
    EXPECT_EQ(frame(0, 0, 0, false), HBM_SELECT_NULL);
    EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_NULL);
    // The pointer over the lowest box (reset), then A.
    const Host::HomeMenuBox reset = Host::DefaultHomeMenuLayout().boxes[2];
    const float x = (reset.x + reset.width / 2) / 304.0f;
    const float y = -(reset.y + reset.height / 2) / 228.0f;
    EXPECT_EQ(frame(0, x, y, true), HBM_SELECT_NULL);
    EXPECT_EQ(HBMHostFocus(), 2);
    EXPECT_EQ(frame(WPAD_BUTTON_A, x, y, true), HBM_SELECT_BTN2);
    EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_BTN2);  // kept until the menu opens again
    HBMInit();
    EXPECT_EQ(HBMGetSelectBtnNum(), HBM_SELECT_NULL);
    // Down once from the first choice, then A: the system menu.
    frame(0, 0, 0, false);
    frame(WPAD_BUTTON_DOWN, 0, 0, false);
    EXPECT_EQ(frame(WPAD_BUTTON_A | WPAD_BUTTON_DOWN, 0, 0, false), HBM_SELECT_BTN1);
    HBMInit();
    frame(0, 0, 0, false);
    EXPECT_EQ(frame(WPAD_BUTTON_HOME, 0, 0, false), HBM_SELECT_HOMEBTN);
    // A remote without a sample presses nothing.
    HBMInit();
    pads.wiiCon[0].kpad = nullptr;
    EXPECT_EQ(HBMCalc(&pads), HBM_SELECT_NULL);
    HBMDeleteSound();
    HBMDelete();
    EXPECT_FALSE(HBMHostIsCreated());
}

TEST(HomeMenuLibrary, ADamagedLayoutFallsBackToTheDefaults) {
    Files f;
    f.layout[0] = 'X';
    f.messages[0] = 'X';
    HBMDataInfo info = f.Info(3);
    HBMCreate(&info);
    HBMInit();
    EXPECT_TRUE(HBMHostIsCreated());
    EXPECT_STREQ(HBMHostChoiceLabel(0), "Close");  // the English texts
    HBMDelete();
}
