// The AI tuning values of "DATA\AIParams.xml".
#include <gtest/gtest.h>

#include "GameLib/AI/CQW_NewAI_Parameters.h"
#include "XMLLib/CQW_XmlMng.h"
#include "tests/GameLib/Rigs/XmlFilesTest.h"

namespace {

// Put hides the one of the base class and stores the text under the name the parameters are loaded
// from, so a test gives only the XML.
class AIParametersTest : public GameLibTest::XmlFilesTest {
protected:
    static void Put(const std::string& text) { XmlFilesTest::Put(CQW_NewAI_Parameters::kFile, text); }
};

TEST_F(AIParametersTest, DefaultsAreZeroButTheFactorsOfOne) {
    CQW_NewAI_Parameters p;
    for (int i = 0; i < CQW_NewAI_Parameters::kNumValues; ++i) {
        const std::string key = CQW_NewAI_Parameters::KeyOf(i);
        // rfind with position 0 can match only at the start, so this asks whether the key begins
        // with "Nitro".
        const bool one = key == "SpeedReduction" || key.rfind("Nitro", 0) == 0;
        EXPECT_EQ(p.Value(i), one ? 1.0f : 0.0f) << key;
    }
    EXPECT_STREQ(CQW_NewAI_Parameters::KeyOf(0), "Defense_Distance");
    EXPECT_STREQ(CQW_NewAI_Parameters::KeyOf(45), "NitroTractivePeakMult");
    // Index 45 is the last key, and the null one past it marks the end of the table.
    EXPECT_EQ(CQW_NewAI_Parameters::KeyOf(46), nullptr);
}

TEST_F(AIParametersTest, GroupedKeysAreReadSizesSquaredAndRootKeysIgnored) {
    // Only keys inside a group count. Max_Steer stands directly under the root and max_steer
    // differs in case, so neither reaches fMaxSteer. Min_Steer appears in both groups to show
    // which one is kept.
    Put("<AIParams><Max_Steer>9</Max_Steer>"
        "<A><CollSize_Front>2.5</CollSize_Front><CollSize_Lateral>-3</CollSize_Lateral><Min_Steer>0.5</Min_Steer></A>"
        "<B><Overtake_Distance>12</Overtake_Distance><max_steer>4</max_steer><Min_Steer>0.25</Min_Steer>"
        "<Recover_Count>fast</Recover_Count></B></AIParams>");
    CQW_NewAI_Parameters p;
    // A value other than the default, so that the 0 read from "fast" can be told from a field left
    // alone.
    p.fRecoverCount = 5.0f;
    ASSERT_TRUE(p.LoadAIParsFromXML(CQW_NewAI_Parameters::kFile));
    // Sizes are stored squared: 2.5 becomes 6.25, and -3 becomes 9, which loses its sign.
    EXPECT_FLOAT_EQ(p.fCollSizeFront, 6.25f);
    EXPECT_FLOAT_EQ(p.fCollSizeLateral, 9.0f);
    EXPECT_FLOAT_EQ(p.fOvertakeDistance, 12.0f);
    EXPECT_FLOAT_EQ(p.fMinSteer, 0.25f);    // the last one read wins
    EXPECT_FLOAT_EQ(p.fMaxSteer, 0.0f);     // directly under the root, or in another case
    EXPECT_FLOAT_EQ(p.fRecoverCount, 0.0f);  // no number: 0, not the value before
    EXPECT_TRUE(CQW_AbsXmlMng::s_bUnicode);
}

TEST_F(AIParametersTest, AFileWithOneKeyLeavesTheOthersAtTheirDefaults) {
    Put("<AIParams><Nitro><NitroGripMult>1.4</NitroGripMult></Nitro></AIParams>");
    CQW_NewAI_Parameters p;
    ASSERT_TRUE(p.LoadAIParsFromXML(CQW_NewAI_Parameters::kFile));
    EXPECT_FLOAT_EQ(p.fNitroGripMult, 1.4f);
    EXPECT_FLOAT_EQ(p.fNitroThrottleMult, 1.0f);
    EXPECT_FLOAT_EQ(p.fNitroTractivePeakMult, 1.0f);
    EXPECT_FLOAT_EQ(p.fSpeedReduction, 1.0f);
    EXPECT_FLOAT_EQ(p.fDefenseDistance, 0.0f);
    EXPECT_FLOAT_EQ(p.fOvertSpeedMultLimit, 0.0f);
    // A missing or broken file changes nothing.
    CQW_NewAI_Parameters q;
    EXPECT_FALSE(q.LoadAIParsFromXML("DATA\\Missing.xml"));
    // The tags are never closed, so parsing fails. The file is added directly because Put writes
    // only under the name of the parameter file.
    IOLibTest::g_ramDrive->files.push_back({"DATA\\Broken.xml", "<AIParams><A>", true});
    EXPECT_FALSE(q.LoadAIParsFromXML("DATA\\Broken.xml"));
    EXPECT_FLOAT_EQ(q.fNitroGripMult, 1.0f);
}

}  // namespace
