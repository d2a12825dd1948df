/*
 * Checks the size and layout of strings written by CQW_XmlChunkUtil, as 16-bit units and as 32-bit
 * characters, and its conversion of node type numbers. WriteString is held to exactly the size
 * that StringSize gives for the same text.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Platform/Host/ByteOrder.h"
#include "XMLLib/CQW_XmlChunkUtil.h"

TEST(XmlChunk, StringSizes) {
    // A size is a 4-byte length, the text and a terminator, rounded up to a multiple of 4: "ab"
    // needs 4 + 4 + 2 = 10, so 12, while "abcd" in 32 bits needs 4 + 16 + 4 = 24.
    struct Case {
        const QWchar* text;
        size_t units;
        bool wide32;
        uint32_t size;
    } cases[] = {
        {u"", 0, false, 8},     {u"a", 1, false, 8},     {u"ab", 2, false, 12}, {u"abc", 3, false, 12},
        {u"abcd", 4, false, 16}, {u"", 0, true, 8},       {u"a", 1, true, 12},   {u"abcd", 4, true, 24},
        {u"\U0001F697", 2, false, 12}, {u"\U0001F697", 2, true, 12},  // one character in 32 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CQW_XmlChunkUtil::StringSize(c.text, c.units, c.wide32), c.size) << c.units << c.wide32;
        std::vector<uint8_t> out(c.size + 4, 0xEE);
        EXPECT_EQ(CQW_XmlChunkUtil::WriteString(out.data(), c.size, c.text, c.units, c.wide32), c.size);
        // The stored length counts the padding but not its own four bytes.
        EXPECT_EQ(Host::LoadBE32(out.data()), c.size - 4);
        EXPECT_EQ(out[c.size], 0xEE) << "wrote past the string";
        // One byte short of room writes nothing.
        std::vector<uint8_t> small(c.size, 0xEE);
        EXPECT_EQ(CQW_XmlChunkUtil::WriteString(small.data(), c.size - 1, c.text, c.units, c.wide32), 0u);
        EXPECT_EQ(small[0], 0xEE);
    }
}

TEST(XmlChunk, Wide32StringsAreBigEndianCharacters) {
    uint8_t out[16];
    ASSERT_EQ(CQW_XmlChunkUtil::WriteString(out, sizeof(out), u"A\U0001F697", 3, true), 16u);
    EXPECT_EQ(Host::LoadBE32(out), 12u);
    EXPECT_EQ(Host::LoadBE32(out + 4), 0x41u);
    EXPECT_EQ(Host::LoadBE32(out + 8), 0x1F697u);
    EXPECT_EQ(Host::LoadBE32(out + 12), 0u);
}

TEST(XmlChunk, NodeTypes) {
    const struct {
        int in;
        uint32_t out;
    } cases[] = {{1, 1}, {3, 3}, {8, 8}, {20, 20}, {0, 0}, {21, 0}, {-1, 0}, {1000, 0}};
    for (const auto& c : cases) EXPECT_EQ(CQW_XmlChunkUtil::ConvertToXmlElType(c.in), c.out) << c.in;
}
