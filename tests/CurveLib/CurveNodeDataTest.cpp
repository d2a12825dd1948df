// Node data cells and the dictionary that names them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "CurveLib/CQW_CurveNodeData.h"
#include "CurveLib/CQW_HermiteCurveGraphNodeDataNameDictionary.h"

namespace {

typedef CQW_HermiteCurveGraphNodeDataNameDictionary Dictionary;

}  // namespace

TEST(CurveNodeDataTest, SafeIntegerOfEachType) {
    struct Case {
        // f is used for float cases and i for int and bool ones; the other is ignored.
        int32_t type;
        float f;
        int32_t i;
        int32_t expected;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The float results fit adding 0.5 and then cutting toward zero: -2.5 becomes -2.0 and gives
    // -2, and -0.7 becomes -0.2 and gives 0, where rounding to nearest would give -1. Values
    // beyond int32 stop at its limits, and NaN gives 0.
    const Case cases[] = {
        {CQW_CurveNodeData::eFloat, 2.5f, 0, 3},
        {CQW_CurveNodeData::eFloat, -2.5f, 0, -2},
        {CQW_CurveNodeData::eFloat, 2.49f, 0, 2},
        {CQW_CurveNodeData::eFloat, -0.7f, 0, 0},
        {CQW_CurveNodeData::eFloat, 1e20f, 0, INT32_MAX},
        {CQW_CurveNodeData::eFloat, -1e20f, 0, INT32_MIN},
        {CQW_CurveNodeData::eFloat, nan, 0, 0},
        {CQW_CurveNodeData::eInt, 0, -7, -7},
        {CQW_CurveNodeData::eBool, 0, 1, 1},
        {CQW_CurveNodeData::eBool, 0, 0, 0},
        {9, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CQW_CurveNodeData cell;
        if (c.type == CQW_CurveNodeData::eFloat) {
            cell.SetFloat(c.f);
        } else if (c.type == CQW_CurveNodeData::eInt) {
            cell.SetInt32(c.i);
        } else if (c.type == CQW_CurveNodeData::eBool) {
            cell.SetBool(c.i != 0);
        } else {
            // SetZero takes the type as a number, which is how a cell gets the unknown type 9; its
            // safe integer is 0.
            cell.SetZero(c.type);
        }
        EXPECT_EQ(cell.GetType(), c.type);
        EXPECT_EQ(cell.GetSafeInt32(), c.expected) << c.type << " " << c.f << " " << c.i;
    }
    CQW_CurveNodeData fresh;
    EXPECT_EQ(fresh.GetType(), CQW_CurveNodeData::eFloat);
    EXPECT_EQ(fresh.GetFloat(), 0.0f);
}

TEST(CurveNodeDataTest, DictionaryLooksUpCountedEntriesIgnoringCase) {
    Dictionary d;
    EXPECT_EQ(d.GetCount(), 0);
    d.SetEntry(0, "Speed", CQW_CurveNodeData::eFloat);
    d.SetEntry(1, "PitLane", CQW_CurveNodeData::eBool);
    // Equal to entry 0 apart from case and type, so the lookup of "SPEED" below shows that the
    // lowest index wins.
    d.SetEntry(2, "speed", CQW_CurveNodeData::eInt);
    d.SetEntry(5, "Hidden", CQW_CurveNodeData::eInt);
    d.SetEntry(32, "Outside", CQW_CurveNodeData::eInt);
    // Lookup by name now covers entries 0 to 2, so Hidden at 5 is not found although it was set.
    d.SetCount(3);
    EXPECT_EQ(d.GetIndexOfName("SPEED"), 0);
    EXPECT_EQ(d.GetIndexOfName("pitlane"), 1);
    EXPECT_EQ(d.GetIndexOfName("Hidden"), -1);
    EXPECT_EQ(d.GetIndexOfName("Outside"), -1);
    EXPECT_EQ(d.GetIndexOfName(nullptr), -1);
    // Index 32 is outside the table: the name set there was dropped, and reading it gives an empty
    // string instead of null.
    EXPECT_STREQ(d.GetEntryName(32), "");
    // Only the low 16 bits of the stored type word are the type.
    d.SetEntry(3, "x", 0x10002);
    // 0x10002 keeps 0x0002, the float type. Entry 3 is past the count of 3 and can still be read
    // by index.
    EXPECT_EQ(d.GetEntryType(3), 2);
}

TEST(CurveNodeDataTest, TypeWordsOfTheFileForms) {
    EXPECT_EQ(Dictionary::TypeOfWord("Float"), CQW_CurveNodeData::eFloat);
    EXPECT_EQ(Dictionary::TypeOfWord("FLOAT"), CQW_CurveNodeData::eFloat);
    EXPECT_EQ(Dictionary::TypeOfWord("bool"), CQW_CurveNodeData::eBool);
    EXPECT_EQ(Dictionary::TypeOfWord("Int"), CQW_CurveNodeData::eInt);
    // A word that is neither Float nor Bool, even an empty one, counts as int; there is no error
    // result.
    EXPECT_EQ(Dictionary::TypeOfWord("Double"), CQW_CurveNodeData::eInt);
    EXPECT_EQ(Dictionary::TypeOfWord(""), CQW_CurveNodeData::eInt);
    // Types by position, for entries without a stored one. Index 6, past the six entries of the
    // old form sample, still answers float.
    const int32_t positional[7] = {0, 0, 2, 0, 1, 2, 2};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(Dictionary::DefaultTypeOfEntry(k), positional[k]) << k;
}
