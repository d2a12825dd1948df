// The checksum closing the save file: the bytes count as signed values.
#include <gtest/gtest.h>

#include <string>

#include "Main/Saves/SaveChecksum.h"

TEST(SaveChecksum, KnownBytesGiveTheirSums) {
    struct Case {
        std::string bytes;
        uint32_t sum;
    } cases[] = {
        {"abc", 0x024A0126u},
        {std::string("\x00\x00\x00\x02\xFF", 5), 0x00030001u},  // unsigned FF would give 01 03 01 01
        {"\x80", 0xFF80FF80u},
        {"", 0u},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes.size());
        EXPECT_EQ(SaveChecksum(c.bytes.data(), c.bytes.size()), c.sum);
    }
}

TEST(SaveChecksum, BothSumsWrapAt65536) {
    // 600 bytes of 0x7F: s = 76200 mod 65536, t the sum of 127 k for k = 1 to 600.
    const std::string bytes(600, '\x7F');
    const uint32_t s = (127u * 600u) % 65536u;
    const uint32_t t = (127u * 600u * 601u / 2u) % 65536u;
    EXPECT_EQ(SaveChecksum(bytes.data(), bytes.size()), t << 16 | s);
}
