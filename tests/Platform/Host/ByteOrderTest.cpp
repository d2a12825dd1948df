/*
 * Checks the big- and little-endian loads and stores against fixed byte sequences, whose bytes all
 * differ within a value so that a wrong order shows.
 */
#include <gtest/gtest.h>

#include "Platform/Host/ByteOrder.h"

TEST(ByteOrder, LoadsAndStoresBothOrders) {
    const unsigned char bytes[8] = {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0};
    EXPECT_EQ(Host::LoadBE16(bytes), 0x1234u);
    EXPECT_EQ(Host::LoadLE16(bytes), 0x3412u);
    EXPECT_EQ(Host::LoadBE32(bytes), 0x12345678u);
    EXPECT_EQ(Host::LoadLE32(bytes), 0x78563412u);
    EXPECT_EQ(Host::LoadBE64(bytes), 0x123456789ABCDEF0ull);
    EXPECT_EQ(Host::LoadLE64(bytes), 0xF0DEBC9A78563412ull);

    unsigned char out[8] = {};
    Host::StoreBE32(out, 0x12345678u);
    Host::StoreLE32(out + 4, 0x12345678u);
    const unsigned char want[8] = {0x12, 0x34, 0x56, 0x78, 0x78, 0x56, 0x34, 0x12};
    EXPECT_EQ(0, memcmp(out, want, 8));
}

TEST(ByteOrder, FloatsRoundTripBitExactly) {
    unsigned char out[4];
    // 1.0f is 0x3F800000, so the sign and exponent bytes 3F 80 come first. Both test values are
    // exact in binary, which makes plain equality fair.
    Host::StoreBEFloat(out, 1.0f);
    EXPECT_EQ(out[0], 0x3F);
    EXPECT_EQ(out[1], 0x80);
    EXPECT_EQ(Host::LoadBEFloat(out), 1.0f);
    Host::StoreLEFloat(out, -2.5f);
    EXPECT_EQ(Host::LoadLEFloat(out), -2.5f);
}
