/*
 * Checks the banner image in memory: the packed icon speeds, when it counts as built, and its
 * sizes. The banners are static, so a speed stays set until Reset clears it.
 */
#include <gtest/gtest.h>

#include "Platform/Host/ByteOrder.h"
#include "SaveGameLib/CSysIcon.h"

TEST(CSysIcon, SpeedsTakeTwoBitsPerIconInABigEndianWord) {
    static CSysIcon banner;
    EXPECT_FALSE(banner.IsInit());
    // Icon i is shifted by 2i bits: speed 2 for icon 4 is 2 << 8 = 0x0200. Speed 7 is cut to its
    // low two bits, giving 3 << 6 = 0x00C0.
    struct Case {
        u32 icon, speed;
        u16 field;  // after setting it on a cleared field
    } cases[] = {{0, 3, 0x0003}, {1, 3, 0x000C}, {7, 3, 0xC000}, {4, 2, 0x0200}, {3, 7, 0x00C0}};
    for (const Case& c : cases) {
        banner.Reset();
        banner.SetIconSpeed(c.icon, c.speed);
        EXPECT_EQ(Host::LoadBE16(banner.Bytes() + 8), c.field) << c.icon;
        EXPECT_EQ(banner.GetIconSpeed(c.icon), c.speed & 3u) << c.icon;
    }
    banner.Reset();
    for (u32 i = 0; i < 8; ++i) banner.SetIconSpeed(i, 3);
    banner.SetIconSpeed(5, 0);
    // Only icon 5's bits, 10 and 11, are cleared from 0xFFFF.
    EXPECT_EQ(Host::LoadBE16(banner.Bytes() + 8), 0xF3FF);
    banner.SetIconSpeed(8, 3);  // no ninth icon
    EXPECT_EQ(Host::LoadBE16(banner.Bytes() + 8), 0xF3FF);
    EXPECT_EQ(banner.GetIconSpeed(8), 0u);
}

TEST(CSysIcon, ItIsBuiltOnceItsSignatureIsThere) {
    static CSysIcon banner;
    NANDInitBanner(banner.Banner(), 0, u"T", u"C");
    EXPECT_TRUE(banner.IsInit());
    banner.Reset();
    EXPECT_FALSE(banner.IsInit());
    EXPECT_EQ(CSysIcon::kSize, 61600u);
    // Each icon adds 4608 bytes: 24736 + 8 * 4608 = 61600.
    EXPECT_EQ(CSysIcon::FileSize(0), 24736u);
    EXPECT_EQ(CSysIcon::FileSize(8), 61600u);
    EXPECT_STREQ(CSysIcon::ICONSYS_FILENAME, "banner.bin");
}
