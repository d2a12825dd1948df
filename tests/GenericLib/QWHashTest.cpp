#include <gtest/gtest.h>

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
