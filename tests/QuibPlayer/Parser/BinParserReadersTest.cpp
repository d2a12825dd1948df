// The readers of the tag bodies' encodings: each reads its bytes in place, little-endian,
// and never past the end of the body it is given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/GMatrix2D.h"
#include "Platform/Host/ByteOrder.h"
#include "QuibPlayer/Display/CQW_ZCXForm.h"
#include "QuibPlayer/Display/QW_RGB.h"
#include "QuibPlayer/Parser/CQW_ZBinBaseParserObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"

namespace {

class Readers : public ::testing::Test {
protected:
    // The body the readers keep to: the bytes given.
    const u8* Body(const std::string& bytes) {
        m_body = bytes;
        parser.SetBodyEnd(reinterpret_cast<const u8*>(m_body.data()) + m_body.size());
        return reinterpret_cast<const u8*>(m_body.data());
    }
    CQW_ZBinParser parser{nullptr};
    CQW_ZBinBaseParserObj reader{&parser, nullptr};

private:
    std::string m_body;
};

TEST_F(Readers, IntegersAreLittleEndianAndSigned) {
    const u8* cursor = Body(std::string("\xFE\x34\x12\x00\x80", 5));
    EXPECT_EQ(reader.ReadInt8(&cursor), -2);
    EXPECT_EQ(reader.ReadInt16(&cursor), 0x1234);
    EXPECT_EQ(reader.ReadInt16(&cursor), -32768);
    EXPECT_FALSE(parser.HasBodyOverrun());
    // Past the body: zero, the cursor at the end, the overrun noted.
    const u8* end = parser.GetBodyEnd();
    EXPECT_EQ(reader.ReadInt8(&cursor), 0);
    EXPECT_EQ(cursor, end);
    EXPECT_TRUE(parser.HasBodyOverrun());
    cursor = Body("\x01");
    EXPECT_EQ(reader.ReadInt16(&cursor), 0);
    EXPECT_TRUE(parser.HasBodyOverrun());
}

TEST_F(Readers, StringsEndInsideTheirBody) {
    const struct {
        std::string body;
        const char* text;  // null: no string
        size_t after;      // where the cursor stands afterwards
    } rows[] = {
        {std::string("\x04\x00" "abc\0" "z", 7), "abc", 6},
        {std::string("\x06\x00" "ab\0cd\0", 8), "ab", 8},   // the count decides where it ends
        {std::string("\x01\x00\0", 3), "", 3},
        {std::string("\x00\x00", 2), nullptr, 2},            // no bytes, no zero
        {std::string("\xFF\xFF" "ab\0", 5), nullptr, 5},     // a negative count
        {std::string("\x03\x00" "abc", 5), nullptr, 5},      // no zero among the bytes
        {std::string("\x09\x00" "abc\0", 6), nullptr, 6},    // the bytes pass the body
        {std::string("\x05", 1), nullptr, 1},
    };
    for (const auto& r : rows) {
        const u8* start = Body(r.body);
        const u8* cursor = start;
        const char* text = reader.ReadString(&cursor);
        if (r.text) {
            ASSERT_NE(text, nullptr) << r.after;
            EXPECT_STREQ(text, r.text);
            EXPECT_EQ(reinterpret_cast<const u8*>(text), start + 2);  // used where it lies
        } else {
            EXPECT_EQ(text, nullptr) << r.after;
            EXPECT_TRUE(parser.HasBodyOverrun());
        }
        EXPECT_EQ(static_cast<size_t>(cursor - start), r.after);
    }
}

TEST_F(Readers, ColourTransformAndMatrix) {
    const u8* cursor = Body("\x10\x20\x30\x40");
    QW_RGB colour;
    reader.ReadColor(&cursor, &colour);
    // The record keeps blue, green, red, alpha.
    unsigned char bytes[4];
    std::memcpy(bytes, &colour, 4);
    EXPECT_EQ(bytes[0], 0x30);
    EXPECT_EQ(bytes[1], 0x20);
    EXPECT_EQ(bytes[2], 0x10);
    EXPECT_EQ(bytes[3], 0x40);
    EXPECT_EQ(colour.ToGColor(), NOX::GColor(0x10, 0x20, 0x30, 0x40));

    std::string terms;
    const s16 values[8] = {256, 128, -1, 0, 5, -6, 7, 255};
    for (s16 v : values) {
        char b[2];
        Host::StoreLE16(b, static_cast<u16>(v));
        terms.append(b, 2);
    }
    cursor = Body(terms);
    CQW_ZCXForm cx;
    reader.ReadCXForm(&cursor, &cx);
    EXPECT_EQ(cx.sRedMult, 256);
    EXPECT_EQ(cx.sGreenMult, 128);
    EXPECT_EQ(cx.sBlueMult, -1);
    EXPECT_EQ(cx.sAlphaMult, 0);
    EXPECT_EQ(cx.sRedAdd, 5);
    EXPECT_EQ(cx.sGreenAdd, -6);
    EXPECT_EQ(cx.sBlueAdd, 7);
    EXPECT_EQ(cx.sAlphaAdd, 255);

    std::string floats;
    const float m[6] = {2.0f, 3.0f, 0.5f, -0.25f, 10.0f, 20.0f};
    for (float v : m) {
        char b[4];
        Host::StoreLEFloat(b, v);
        floats.append(b, 4);
    }
    cursor = Body(floats);
    NOX::GMatrix2D matrix;
    reader.ReadMatrix(&cursor, &matrix);
    const float expected[4][4] = {{2.0f, 0.5f, 0, 0}, {-0.25f, 3.0f, 0, 0}, {0, 0, 1, 0}, {10.0f, 20.0f, 0, 1}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(matrix.m[r][c], expected[r][c]) << r << "," << c;
    // The point (1, 1) lands at (1 x 2 + 1 x -0.25 + 10, 1 x 0.5 + 1 x 3 + 20).
    EXPECT_EQ(1 * matrix.m[0][0] + 1 * matrix.m[1][0] + matrix.m[3][0], 11.75f);
    EXPECT_EQ(1 * matrix.m[0][1] + 1 * matrix.m[1][1] + matrix.m[3][1], 23.5f);
    EXPECT_FALSE(parser.HasBodyOverrun());
}

}  // namespace
