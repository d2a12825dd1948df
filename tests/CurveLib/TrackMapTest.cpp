// The track map's settings, section "TrackMap" of an INI file.
#include <gtest/gtest.h>

#include "CurveLib/CQW_TrackMap.h"
#include "tests/CurveLib/CurveTestSupport.h"

namespace {

using CurveTest::TestRamDrive;

// Both reads go into one map object, so the second shows what a repeated read resets and what it
// keeps.
class TrackMapTest : public CurveTest::CurveFileTest {};

TEST_F(TrackMapTest, ValuesGivenAreReadAndAbsentOnesKeepOrDefault) {
    TestRamDrive::s_files.emplace_back("Map.ini",
                                       "[TrackMap]\nTrackBestFit = 1\nTrackWidth = 7.5\nRotationDeg = 90\n"
                                       "Transform = 2 0 0 0 0 2 0 0 0 0 2 0 1 2 3 1\n");
    // Three numbers are too few for the sixteen of a transform, so this line must leave the matrix
    // of the first read alone.
    TestRamDrive::s_files.emplace_back("Sized.ini", "[TrackMap]\nTextureSize = 512 128\nTransform = 1 2 3\n");
    CQW_TrackMap map;
    ASSERT_EQ(map.ReadSettings("Map.ini"), 1);
    EXPECT_TRUE(map.m_bBestFit);
    EXPECT_FLOAT_EQ(map.m_fTrackWidth, 7.5f);
    EXPECT_FLOAT_EQ(map.m_fRotationDeg, 90.0f);
    // Map.ini names no TextureSize, so 256 by 256 is the default.
    EXPECT_EQ(map.m_aiTextureSize[0], 256);
    EXPECT_EQ(map.m_aiTextureSize[1], 256);
    EXPECT_FLOAT_EQ(map.m_mTransform.m[0], 2.0f);
    // The numbers fill m in file order: the last four, 1 2 3 1, land in m[12] to m[15], which puts
    // the 3 in m[14].
    EXPECT_FLOAT_EQ(map.m_mTransform.m[14], 3.0f);

    // Absent flags fall back; an incomplete transform keeps the one there.
    ASSERT_EQ(map.ReadSettings("Sized.ini"), 1);
    EXPECT_FALSE(map.m_bBestFit);
    EXPECT_FLOAT_EQ(map.m_fTrackWidth, 0.0f);
    EXPECT_EQ(map.m_aiTextureSize[0], 512);
    EXPECT_EQ(map.m_aiTextureSize[1], 128);
    EXPECT_FLOAT_EQ(map.m_mTransform.m[0], 2.0f);

    EXPECT_EQ(map.ReadSettings("Missing.ini"), 0);
    EXPECT_EQ(map.m_aiTextureSize[0], 512);
}

}  // namespace
