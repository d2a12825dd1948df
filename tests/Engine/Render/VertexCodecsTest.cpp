// The declaration-type table and its codecs: one table of the 92 types, checked row by
// row against the rule that defines it, round trips of every value a type can hold,
// saturation of the float codecs, and the declaration sizes.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "Engine/Render/VertexDeclaration.h"

using namespace NOX;

namespace {

// Checks the codec table against a second, independent description of it. Types 0 to 87 are
// numbered as eight times the group plus the component count less one, so a group row here gives
// the expected width, sign and exchange kind of eight table rows; 88 to 91 are the packed colours
// and have no group. The helpers place or read raw stored components, so the tests can exercise
// get and set separately as well as in round trips. The last test leaves the codecs and covers the
// size, count and validity rules of declarations.
struct SGroup {
    u32 width;       // bytes of a component
    bool isSigned;
    bool isFloat;    // exchanged as floats
    bool floatStore; // stored as 32-bit floats
};

// Groups 0 to 10 in table order.
const SGroup kGroups[11] = {
    {1, true, false, false},  {1, false, false, false}, {2, true, false, false}, {2, false, false, false},
    {4, true, false, false},  {4, false, false, false}, {1, true, true, false},  {1, false, true, false},
    {2, true, true, false},   {2, false, true, false},  {4, true, true, true},
};

// A stored component from its integer value, in the host order the codecs use.
void StoreComponent(unsigned char* at, u32 width, s64 value) {
    // The casts keep the low bits, so -128 is stored as 0x80 in one byte. Any width other than 1
    // or 2 is written as four bytes.
    if (width == 1) {
        u8 v = static_cast<u8>(value);
        std::memcpy(at, &v, 1);
    } else if (width == 2) {
        u16 v = static_cast<u16>(value);
        std::memcpy(at, &v, 2);
    } else {
        u32 v = static_cast<u32>(value);
        std::memcpy(at, &v, 4);
    }
}

float GetFloat(unsigned int type, const void* element) {
    // Room for eight values, because get writes every component of the type and a group goes up to
    // eight.
    float out[8];
    g_VBDeclTypeInfoTable[type].get(element, out);
    return out[0];
}

// The first stored component after a float set, as a signed or unsigned integer.
s64 SetFloat(unsigned int type, float value) {
    // 32 bytes hold the largest element, eight components of four bytes.
    unsigned char element[32] = {};
    float in[8] = {value};
    g_VBDeclTypeInfoTable[type].set(element, in);
    // Valid only for types below 88: a colour type would index past the eleven groups.
    const SGroup& g = kGroups[type / 8];
    if (g.width == 1) return g.isSigned ? static_cast<s64>(static_cast<s8>(element[0])) : element[0];
    // Every width but 1 is read as two bytes, so this helper suits the 8- and 16-bit kinds only.
    u16 v;
    std::memcpy(&v, element, 2);
    return g.isSigned ? static_cast<s64>(static_cast<s16>(v)) : v;
}

}  // namespace

// Type 18, for example, lies in group 2 at position 2: three signed 16-bit components, six bytes,
// aligned to 2.
TEST(VertexCodecs, TheTableFollowsItsRuleRowByRow) {
    for (unsigned int type = 0; type < 88; ++type) {
        SCOPED_TRACE(type);
        const SVBDeclTypeInfo& row = g_VBDeclTypeInfoTable[type];
        const SGroup& g = kGroups[type / 8];
        EXPECT_EQ(row.count, type % 8 + 1);
        EXPECT_EQ(row.size, row.count * g.width);
        EXPECT_EQ(row.alignment, g.width);
        ASSERT_NE(row.get, nullptr);
        ASSERT_NE(row.set, nullptr);
    }
    // A colour counts as a single component whatever its channels, so its alignment equals its
    // full size.
    const u32 colourSizes[4] = {2, 2, 2, 4};
    for (unsigned int type = 88; type < 92; ++type) {
        const SVBDeclTypeInfo& row = g_VBDeclTypeInfoTable[type];
        EXPECT_EQ(row.count, 1u) << type;
        EXPECT_EQ(row.size, colourSizes[type - 88]) << type;
        EXPECT_EQ(row.alignment, colourSizes[type - 88]) << type;
    }
}

// Each codec touches exactly its components: a guard byte after the element and a
// guard value after the values stay as they were.
TEST(VertexCodecs, EachCodecTouchesExactlyItsComponents) {
    for (unsigned int type = 0; type < 92; ++type) {
        SCOPED_TRACE(type);
        const SVBDeclTypeInfo& row = g_VBDeclTypeInfoTable[type];
        // Colour rows say count 1 but their codecs may exchange four floats, so the guard has to
        // start after the fourth value.
        const u32 values = type >= 88 ? 4 : row.count;
        // The largest element takes 32 bytes, which leaves at least eight guard bytes behind it.
        unsigned char element[40];
        std::memset(element, 0x5A, sizeof element);
        u32 out[9];
        for (u32& o : out) o = 0xDEADBEEF;
        row.get(element, out);
        for (u32 k = values; k < 9; ++k) EXPECT_EQ(out[k], 0xDEADBEEFu) << k;
        // All-zero bits are both integer 0 and 0.0f, so one input array serves both kinds of
        // codec.
        u32 in[9] = {};
        row.set(element, in);
        for (u32 k = row.size; k < sizeof element; ++k) ASSERT_EQ(element[k], 0x5A) << k;
    }
}

// Every value an integer-read type can hold comes back unchanged through get and set;
// every stored value of an 8- or 16-bit float-read type too (the scales are powers of two).
TEST(VertexCodecs, RoundTripsOfEveryRepresentableValue) {
    // Group 10 is left out because it stores plain floats; those are compared bit for bit at the
    // end of this test.
    for (unsigned int group = 0; group < 10; ++group) {
        const SGroup& g = kGroups[group];
        const unsigned int type = 8 * group + 1;  // two components
        SCOPED_TRACE(type);
        // One signed byte gives -128 to 127, one unsigned byte 0 to 255. The arithmetic is in 64
        // bits because the unsigned 32-bit top needs a shift by 32.
        const s64 low = g.isSigned ? -(s64(1) << (8 * g.width - 1)) : 0;
        const s64 high = g.isSigned ? (s64(1) << (8 * g.width - 1)) - 1 : (s64(1) << (8 * g.width)) - 1;
        // All values of the 8- and 16-bit kinds, the ends and a few inside for 32 bits.
        std::vector<s64> samples;
        if (g.width < 4) {
            for (s64 v = low; v <= high; ++v) samples.push_back(v);
        } else {
            samples = {low, low + 1, -1, 0, 1, 12345, high - 1, high};
            // The signed list contains -1, which an unsigned kind cannot hold, so the list is
            // replaced.
            if (!g.isSigned) samples = {0, 1, 12345, 0x7FFFFFFF, high - 1, high};
        }
        for (s64 v : samples) {
            unsigned char stored[16] = {}, again[16] = {};
            StoreComponent(stored, g.width, v);
            // The second component holds the top value while the first one varies, which exposes a
            // codec that reads or writes the wrong component.
            StoreComponent(stored + g.width, g.width, high);
            // Used only as 32-bit storage: get fills it with integers or floats depending on the
            // type, and set takes the same bits back.
            u32 values[2];
            g_VBDeclTypeInfoTable[type].get(stored, values);
            g_VBDeclTypeInfoTable[type].set(again, values);
            ASSERT_EQ(std::memcmp(stored, again, 2 * g.width), 0) << v;
        }
    }
    // Colour channels are divided by 255, which is not a power of two, and set cuts off the
    // fraction. Each of the 256 values is therefore tried, since a product landing just below b
    // would come back as b - 1.
    for (unsigned int b = 0; b < 256; ++b) {
        unsigned char colour[4] = {static_cast<unsigned char>(b), 0, 255, static_cast<unsigned char>(255 - b)};
        unsigned char again[4] = {};
        float values[4];
        g_VBDeclTypeInfoTable[DECLTYPE_COLOR8888].get(colour, values);
        g_VBDeclTypeInfoTable[DECLTYPE_COLOR8888].set(again, values);
        ASSERT_EQ(std::memcmp(colour, again, 4), 0) << b;
    }
    const float floats[3] = {-1.5f, 0.0f, 3.25e10f};
    unsigned char stored[12];
    g_VBDeclTypeInfoTable[DECLTYPE_FLOAT3].set(stored, floats);
    float back[3];
    g_VBDeclTypeInfoTable[DECLTYPE_FLOAT3].get(stored, back);
    EXPECT_EQ(std::memcmp(floats, back, sizeof floats), 0);
}

TEST(VertexCodecs, KnownValuesOfTheFloatAndIntegerKinds) {
    unsigned char b = 0x80;
    EXPECT_EQ(GetFloat(DECLTYPE_BYTE1N, &b), -1.0f);
    b = 0x7F;
    EXPECT_EQ(GetFloat(DECLTYPE_BYTE1N, &b), 0.9921875f);
    // Unsigned bytes use the same divisor as signed ones, 128, so 255 reads as 255/128, almost 2
    // and not 1.
    b = 255;
    EXPECT_EQ(GetFloat(DECLTYPE_UBYTE1N, &b), 1.9921875f);
    int i;
    g_VBDeclTypeInfoTable[DECLTYPE_BYTE1].get(&b, &i);
    EXPECT_EQ(i, -1);
    unsigned int u;
    g_VBDeclTypeInfoTable[DECLTYPE_UBYTE1].get(&b, &u);
    EXPECT_EQ(u, 255u);
    // Unsigned shorts differ from unsigned bytes here: the divisor is 65536, so the result stays
    // below 1.
    u16 s = 65535;
    EXPECT_EQ(GetFloat(DECLTYPE_USHORT1N, &s), 65535.0f / 65536.0f);

    // Set scales and then cuts toward zero: 0.999 * 128 = 127.87 stores 127, and -0.004 * 128 =
    // -0.512 stores 0, not -1.
    struct Case {
        unsigned int type;
        float value;
        s64 stored;
    } cases[] = {
        {DECLTYPE_UBYTE1N, 1.0f, 128},   {DECLTYPE_BYTE1N, 0.999f, 127}, {DECLTYPE_BYTE1N, -1.0f, -128},
        {DECLTYPE_BYTE1N, -0.004f, 0},   {DECLTYPE_BYTE1N, 0.5f, 64},    {DECLTYPE_SHORT1N, -1.0f, -32768},
        {DECLTYPE_USHORT1N, 0.5f, 32768},
    };
    for (const Case& c : cases) EXPECT_EQ(SetFloat(c.type, c.value), c.stored) << c.type << " " << c.value;

    // Integers keep their low bits: nothing is clamped.
    unsigned int big = 300;
    unsigned char stored = 0;
    g_VBDeclTypeInfoTable[DECLTYPE_UBYTE1].set(&stored, &big);
    EXPECT_EQ(stored, 44);

    const unsigned char bytes[4] = {255, 128, 0, 64};
    float colour[4];
    g_VBDeclTypeInfoTable[DECLTYPE_COLOR8888].get(bytes, colour);
    EXPECT_EQ(colour[0], 1.0f);
    EXPECT_EQ(colour[1], 128.0f / 255.0f);
    EXPECT_EQ(colour[2], 0.0f);
    EXPECT_EQ(colour[3], 64.0f / 255.0f);
    // The cut applies to colours too: 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives 63.
    const float set[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    unsigned char written[4];
    g_VBDeclTypeInfoTable[DECLTYPE_COLOR8888].set(written, set);
    EXPECT_EQ(written[0], 255);
    EXPECT_EQ(written[1], 127);
    EXPECT_EQ(written[2], 0);
    EXPECT_EQ(written[3], 63);
}

// Float values at and beyond the top (and bottom) of a kind's range store its end: 1.0
// into a signed byte is 127, never 0.
TEST(VertexCodecs, FloatSetCodecsSaturateAtTheEndsOfTheirRange) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The scaled value is limited before it is narrowed: 1.0 * 128 = 128 is one past a signed byte
    // and becomes 127, and -1.5 * 128 = -192 becomes -128. NaN has no nearest end and stores 0.
    struct Case {
        unsigned int type;
        float value;
        s64 stored;
    } cases[] = {
        {DECLTYPE_BYTE1N, 1.0f, 127},        {DECLTYPE_BYTE1N, 5.0f, 127},       {DECLTYPE_BYTE1N, -1.5f, -128},
        {DECLTYPE_UBYTE1N, 2.0f, 255},       {DECLTYPE_UBYTE1N, -0.5f, 0},       {DECLTYPE_UBYTE1N, inf, 255},
        {DECLTYPE_SHORT1N, 1.0f, 32767},     {DECLTYPE_SHORT1N, -2.0f, -32768},  {DECLTYPE_USHORT1N, 1.0f, 65535},
        {DECLTYPE_USHORT1N, 1e9f, 65535},    {DECLTYPE_USHORT1N, -inf, 0},       {DECLTYPE_SHORT1N, nan, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(SetFloat(c.type, c.value), c.stored) << c.type << " " << c.value;
    const float colour[4] = {2.0f, -1.0f, nan, 1.0f};
    unsigned char written[4];
    g_VBDeclTypeInfoTable[DECLTYPE_COLOR8888].set(written, colour);
    EXPECT_EQ(written[0], 255);
    EXPECT_EQ(written[1], 0);
    EXPECT_EQ(written[2], 0);
    EXPECT_EQ(written[3], 255);
}

// For these types get writes no values, so a caller sees whatever its array held before the call.
TEST(VertexCodecs, SixteenBitColoursLeaveElementAndValuesAlone) {
    for (unsigned int type = DECLTYPE_COLOR5650; type <= DECLTYPE_COLOR4444; ++type) {
        u16 element = 0x1234;
        float values[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        g_VBDeclTypeInfoTable[type].get(&element, values);
        EXPECT_EQ(values[0], 0.1f);
        EXPECT_EQ(values[3], 0.4f);
        const float in[4] = {1, 1, 1, 1};
        g_VBDeclTypeInfoTable[type].set(&element, in);
        EXPECT_EQ(element, 0x1234);
    }
}

TEST(VertexDeclarations, SizesAndTheEndMarker) {
    const SVertexElement& end = SVertexElement::DeclarationEnd();
    // The marker is one shared object: repeated calls return the same address.
    EXPECT_EQ(&end, &SVertexElement::DeclarationEnd());
    EXPECT_EQ(end.m_uiOffset, 0);
    EXPECT_EQ(end.m_uiType, 255);
    EXPECT_EQ(end.m_uiUsage, 255);
    EXPECT_EQ(end.m_uiUsageIndex, 0);
    // Type and usage 255 are not enough; a usage index of 1 already makes this an ordinary
    // element.
    EXPECT_FALSE(SVertexElement(0, 255, 255, 1).IsEnd());

    const SVertexElement positionColour[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                             {12, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, end};
    EXPECT_EQ(ComputeVertexSize(positionColour), 16u);
    const SVertexElement positionByte[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                           {12, DECLTYPE_UBYTE1, DECLUSAGE_OTHER, 0}, end};
    // The byte ends at 13 and the size is rounded up to 16. The three shorts below stay at 6, so
    // the rounding follows the element types and is not a fixed four bytes.
    EXPECT_EQ(ComputeVertexSize(positionByte), 16u);
    const SVertexElement shorts[] = {{0, DECLTYPE_SHORT1 + 2, DECLUSAGE_POSITION, 0}, end};
    EXPECT_EQ(ComputeVertexSize(shorts), 6u);
    EXPECT_EQ(ComputeVertexSize(&end), 0u);
    EXPECT_EQ(ComputeVertexSize(nullptr), 0u);

    // Forty elements without a marker: only the first 32 count.
    std::vector<SVertexElement> forty;
    for (unsigned int i = 0; i < 40; ++i) forty.push_back(SVertexElement(4 * i, DECLTYPE_FLOAT1, DECLUSAGE_OTHER, 0));
    EXPECT_EQ(CountDeclarationElements(forty.data()), 32u);
    // The last element counted is number 31, at offset 124, and its four bytes end at 128.
    EXPECT_EQ(ComputeVertexSize(forty.data()), 128u);
    EXPECT_EQ(CountDeclarationElements(forty.data(), 5), 5u);

    // Each of these four declarations breaks one rule: 92 is the first number past the type table,
    // usage 10 and texture coordinate index 16 are out of range, and the last element would end at
    // byte 262.
    const SVertexElement badType[] = {{0, 92, DECLUSAGE_POSITION, 0}, end};
    const SVertexElement badUsage[] = {{0, DECLTYPE_FLOAT3, 10, 0}, end};
    const SVertexElement badIndex[] = {{0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 16}, end};
    const SVertexElement tooWide[] = {{250, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0}, end};
    EXPECT_TRUE(IsValidDeclaration(positionColour));
    // Null passes as an empty declaration, in line with its size of 0 above.
    EXPECT_TRUE(IsValidDeclaration(nullptr));
    EXPECT_FALSE(IsValidDeclaration(badType));
    EXPECT_FALSE(IsValidDeclaration(badUsage));
    EXPECT_FALSE(IsValidDeclaration(badIndex));
    EXPECT_FALSE(IsValidDeclaration(tooWide));
}
