#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "Core/Hash32.h"
#include "Core/Hash64.h"

using NOX::Hash32;
using NOX::Hash64;

namespace {

unsigned int Upper(uint64_t id) { return static_cast<unsigned int>(id >> 32); }

// The running-XOR prefix of a lower-case name, as the id's upper half is built from.
unsigned int PrefixHash(const std::string& lower) {
    const size_t n = lower.size() < 48 ? lower.size() : 48;
    unsigned char prefix[48];
    unsigned char acc = 0;
    for (size_t i = 0; i < n; ++i) prefix[i] = acc = static_cast<unsigned char>(acc ^ lower[i]);
    return Hash32(prefix, static_cast<int>(n), 0x00CAFFE0u);
}

}  // namespace

TEST(Hash64, WorkedValues) {
    const struct {
        const char* name;
        uint64_t id;
    } cases[] = {
        {"abc", 0x2216DCF2EE232533ull},
        {"ABC", 0x2216DCF2EE232533ull},
        {"aBc", 0x2216DCF2EE232533ull},
        {"", 0x33FF64F132C2B49Dull},
        {"#1f", 0x1Full},
        {"#1F", 0x1Full},
        {"#", 1},
        {"#0", 1},
        {"#12345678abcdef", 0x0012345678ABCDEFull},
        {"#12-34", 0x1234ull},
        {"#zz", 1},
        // More than 16 digits: only the last 16 count, so these wrap to 0 and give 1.
        {"#10000000000000000", 1},
        {"#123456789abcdef0fedcba98", 0x9ABCDEF0FEDCBA98ull},
    };
    for (const auto& c : cases) EXPECT_EQ(Hash64(c.name), c.id) << '"' << c.name << '"';
}

TEST(Hash64, LiteralIdOnlyInFirstPosition) {
    // Anywhere but first, '#' is an ordinary character.
    EXPECT_NE(Hash64("a#1f"), 0x1Full);
    EXPECT_NE(Hash64(" #1f"), 0x1Full);
    EXPECT_NE(Hash64("a#1f"), Hash64("a1f"));
    EXPECT_EQ(Upper(Hash64("a#1f")), PrefixHash("a#1f"));
}

TEST(Hash64, Hash32WorkedValuesBehindTheIds) {
    // "abc": prefix bytes 'a', 'a'^'b', 'a'^'b'^'c' under the fixed seed, then the name under that.
    const unsigned char prefix[] = {0x61, 0x03, 0x60};
    EXPECT_EQ(Hash32(prefix, 3, 0x00CAFFE0u), 0x2216DCF2u);
    EXPECT_EQ(Hash32(reinterpret_cast<const unsigned char*>("abc"), 3, 0x2216DCF2u), 0xEE232533u);
    // The empty name: nothing hashed, only the seeds differ.
    EXPECT_EQ(Hash32(nullptr, 0, 0x00CAFFE0u), 0x33FF64F1u);
    EXPECT_EQ(Hash32(nullptr, 0, 0x33FF64F1u), 0x32C2B49Du);
}

TEST(Hash64, CaseFoldingIsAsciiOnly) {
    // Bytes above 127 are left as they are, so a Latin-1 capital and small letter differ.
    EXPECT_NE(Hash64("\xC9t\xE9"), Hash64("\xE9t\xE9"));
    EXPECT_EQ(Hash64("MESH_01.Wheel"), Hash64("mesh_01.wheel"));
    EXPECT_NE(Hash64("a@"), Hash64("a`"));  // '@' and '`' sit next to 'A' and 'a'
    EXPECT_NE(Hash64("a["), Hash64("a{"));  // '[' and '{' sit next to 'Z' and 'z'
}

TEST(Hash64, OnlyTheFirst126CharactersCount) {
    const std::string base(126, 'q');
    EXPECT_EQ(Hash64((base + "x").c_str()), Hash64((base + "yz").c_str()));
    EXPECT_EQ(Hash64((base + "x").c_str()), Hash64(base.c_str()));
    std::string changed = base;
    changed[125] = 'r';
    EXPECT_NE(Hash64(changed.c_str()), Hash64(base.c_str()));
}

TEST(Hash64, PrefixCoversAtMost48Characters) {
    // Upper half: the prefix of min(len, 48) characters. Names of 47, 48 and 49
    // characters use 47, 48 and 48 of them.
    std::string s49;
    for (int i = 0; i < 49; ++i) s49 += static_cast<char>('a' + i % 26);
    std::string s48 = s49.substr(0, 48), s47 = s49.substr(0, 47);
    for (std::string* s : {&s47, &s48, &s49}) EXPECT_EQ(Upper(Hash64(s->c_str())), PrefixHash(*s)) << s->size();

    EXPECT_EQ(Upper(Hash64(s49.c_str())), Upper(Hash64(s48.c_str())));
    EXPECT_NE(Upper(Hash64(s48.c_str())), Upper(Hash64(s47.c_str())));
    EXPECT_NE(Hash64(s49.c_str()), Hash64(s48.c_str()));  // the lower half sees the 49th
}

TEST(Hash64, NeverZero) {
    EXPECT_NE(Hash64(nullptr), 0u);
    EXPECT_EQ(Hash64(nullptr), Hash64(""));
    std::string name;
    for (int i = 0; i < 2000; ++i) {
        name = "obj_" + std::to_string(i);
        EXPECT_NE(Hash64(name.c_str()), 0u) << name;
    }
}

TEST(Hash32, EveryByteAndTheLengthCount) {
    // 30 bytes: two full 12-byte rounds and a 6-byte tail; a byte read at the wrong
    // place, or not at all, shows up as an unchanged hash.
    unsigned char data[30];
    for (int i = 0; i < 30; ++i) data[i] = static_cast<unsigned char>(i * 7 + 1);
    for (int len = 0; len <= 30; ++len) {
        const unsigned int whole = Hash32(data, len, 17);
        for (int i = 0; i < len; ++i) {
            data[i] ^= 0x80;
            EXPECT_NE(Hash32(data, len, 17), whole) << "length " << len << " byte " << i;
            data[i] ^= 0x80;
        }
        // Bytes past the length are not read.
        unsigned char copy[31];
        for (int i = 0; i < 31; ++i) copy[i] = i < len ? data[i] : 0xEE;
        EXPECT_EQ(Hash32(copy, len, 17), whole);
        if (len > 0) {
            EXPECT_NE(Hash32(data, len - 1, 17), whole) << "length " << len;
        }
    }
    EXPECT_NE(Hash32(data, 30, 17), Hash32(data, 30, 18));
}
