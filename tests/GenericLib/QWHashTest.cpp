#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "Core/Hash32.h"
#include "Core/Hash64.h"
#include "GenericLib/QWHash.h"

namespace {

uint64_t GameHash(const char* text, int bits = 64) {
    return Hash64(reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)), bits);
}

}  // namespace

TEST(QWHash, Hash32IsTheEngineHash) {
    const unsigned char data[] = "some bytes of text";
    EXPECT_EQ(Hash32(data, 18, 7u), NOX::Hash32(data, 18, 7u));
    EXPECT_EQ(Hash32(data, 0, 0x1234u), NOX::Hash32(data, 0, 0x1234u));
}

// For a lower-case name the two 64-bit hashes agree; the game's hash folds no case,
// reads no "#" ids, and has no special answer for 0.
TEST(QWHash, Hash64AgainstTheEngineNameId) {
    EXPECT_EQ(GameHash("abc"), 0x2216DCF2EE232533ull);
    EXPECT_EQ(GameHash("abc"), NOX::Hash64("abc"));
    EXPECT_EQ(GameHash(""), 0x33FF64F132C2B49Dull);

    EXPECT_NE(GameHash("ABC"), NOX::Hash64("ABC"));
    EXPECT_NE(GameHash("ABC"), GameHash("abc"));
    EXPECT_NE(GameHash("#1f"), 0x1Full);

    // A name longer than the engine's 126-character cut still counts whole here.
    std::string a(130, 'x'), b(130, 'x');
    b[128] = 'y';
    EXPECT_EQ(NOX::Hash64(a.c_str()), NOX::Hash64(b.c_str()));
    EXPECT_NE(GameHash(a.c_str()), GameHash(b.c_str()));
}

TEST(QWHash, Hash64Halves) {
    const unsigned char* data = reinterpret_cast<const unsigned char*>("RaceEvent_01");
    const uint64_t h64 = Hash64(data, 12, 64);
    const unsigned int h1 = static_cast<unsigned int>(h64 >> 32);
    const unsigned int h2 = static_cast<unsigned int>(h64);
    // The lower half is the hash of all bytes seeded with the upper half.
    EXPECT_EQ(h2, NOX::Hash32(data, 12, h1));
    // With 32 bits both halves overlap.
    EXPECT_EQ(Hash64(data, 12, 32), static_cast<uint64_t>(h1 ^ h2));
    EXPECT_EQ(Hash64(data, 12, 48), (static_cast<uint64_t>(h1) << 16) ^ h2);
    // Out-of-range widths are defined, not undefined shifts.
    EXPECT_EQ(Hash64(data, 12, 200), static_cast<uint64_t>(h2));
    EXPECT_EQ(Hash64(data, 12, -10), static_cast<uint64_t>(h2));
    EXPECT_EQ(Hash64(data, -5, 64), Hash64(data, 0, 64));
}

TEST(QWHash, Hash64PrefixIsRunningXorOfFirst48Bytes) {
    // Two texts that differ only after byte 48 share h1 but not h2.
    std::string a(60, 'k'), b(60, 'k');
    b[55] = 'j';
    const uint64_t ha = GameHash(a.c_str()), hb = GameHash(b.c_str());
    EXPECT_EQ(ha >> 32, hb >> 32);
    EXPECT_NE(ha, hb);
    // A difference inside the first 48 bytes changes h1.
    b = a;
    b[40] = 'j';
    EXPECT_NE(GameHash(a.c_str()) >> 32, GameHash(b.c_str()) >> 32);
}

TEST(QWHash, QBIDWorkedValues) {
    const struct {
        const char* key;
        unsigned int id;
    } kCases[] = {
        {"abc", 0xD0131211u},   {"ABCD", 0x14131211u},          {"abcde", 0x714920ECu},
        {"ABCDE", 0x714920ECu}, {"abcdefghijklm", 0x2D736EC2u}, {"", 0xCFCFCFD0u},
    };
    for (const auto& c : kCases) EXPECT_EQ(QBID(c.key), c.id) << '"' << c.key << '"';
    // Only ASCII letters fold: a byte of 0x80 or above stays as it is (0xE9 - 0x30).
    EXPECT_EQ(QBID("\xE9"), 0xCFCFCFD0u + 0xE9u);
    EXPECT_EQ(QBID("\xC9"), 0xCFCFCFD0u + 0xC9u);
}

// Long keys stay inside the 128-byte buffer: a key of 124 characters is 31 words, one
// of 125 or more is cut to 32 words, so every key that shares the first 128 bytes has
// the identifier of those bytes.
TEST(QWHash, QBIDOfLongKeys) {
    std::string key;
    for (int i = 0; i < 200; ++i) key += static_cast<char>('a' + i % 26);
    const unsigned int of124 = QBID(key.substr(0, 124).c_str());
    const unsigned int of125 = QBID(key.substr(0, 125).c_str());
    const unsigned int of127 = QBID(key.substr(0, 127).c_str());
    const unsigned int of128 = QBID(key.substr(0, 128).c_str());
    const unsigned int of200 = QBID(key.c_str());
    // The 125th character is the first byte of the 32nd word: weight 0x2F2F2F2F (31 mod 3
    // is 1) times ('U' - '0'), the rest of that word being zeros less "0000".
    const unsigned char c125 = static_cast<unsigned char>(std::toupper(key[124]));
    EXPECT_EQ(of125 - of124, (static_cast<unsigned int>(c125) - 0x30303030u) * 0x2F2F2F2Fu);
    EXPECT_NE(of127, of125);
    EXPECT_EQ(of200, of128);
}
