// The spline sample file (".buf"): written by CQW_SplineSampleWriter, read record by record
// by CQW_SaveSplineInfoMgr.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CurveLib/CQW_SaveSplineInfoMgr.h"
#include "CurveLib/CQW_SplineSampleWriter.h"
#include "tests/CurveLib/CurveTestSupport.h"

namespace {

using CurveTest::TestRamDrive;
using NOX::GVector3;

// Checks that records built by CQW_SplineSampleWriter come back through CQW_SaveSplineInfoMgr, and
// that damaged or missing files are refused. Put registers the built bytes, edited first in some
// tests, as a file of the RAM drive. Reading then goes in a fixed order: Initialize checks the
// file, InitLoadSingleElement starts the reading, LoadSingleElement delivers one record per call,
// and CloseLoadSingleElement ends it.
class SplineSampleFileTest : public CurveTest::CurveFileTest {
protected:
    void Put(const std::string& name, const std::vector<uint8_t>& bytes) {
        TestRamDrive::s_files.emplace_back(name, std::string(bytes.begin(), bytes.end()));
    }

    // Values follow from the index so that a test can compute them again: with n = 3, record 2 has
    // position (2, 2, -2), distance 8 and, wrapping round, link 0.
    static std::vector<CQW_SaveSplineInfo> Records(int n) {
        std::vector<CQW_SaveSplineInfo> records(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            CQW_SaveSplineInfo& r = records[static_cast<size_t>(i)];
            r.vPosition = GVector3(float(i), 2.0f, -float(i));
            r.iLink = (i + 1) % n;
            r.fDistance = 10.0f - float(i);
            r.iNumNext = 1;
            r.aiNext[0] = (i + 1) % n;
            r.ucUnusedBool360 = 7;  // any non-zero byte reads as 1
            r.ucFileByte = 200;
            r.fFileValue3 = 0.5f;
            r.iUnused371 = 77;
        }
        return records;
    }
};

TEST_F(SplineSampleFileTest, VersionsTwoThreeAndFourReadTheirRecordSizes) {
    struct Case {
        int version;
        size_t header;
        size_t record;
        int32_t last;  // what the last field reads
    };
    // Version 2 records are four bytes shorter and lack the last field, which reads as -1 although
    // Records sets 77. With three records the files take 1121, 1133 and 1189 bytes.
    for (const Case& c : {Case{2, 8, 371, -1}, Case{3, 8, 375, 77}, Case{4, 64, 375, 77}}) {
        SCOPED_TRACE(c.version);
        const std::vector<uint8_t> bytes = CQW_SplineSampleWriter::Build(c.version, Records(3));
        ASSERT_EQ(bytes.size(), c.header + 3 * c.record);
        Put("Track.buf", bytes);
        CQW_SaveSplineInfoMgr reader;
        ASSERT_EQ(reader.Initialize("Track.buf", true), 1);
        EXPECT_EQ(reader.GetVersion(), c.version);
        EXPECT_EQ(reader.GetNumRecords(), 3);
        ASSERT_EQ(reader.InitLoadSingleElement(), 1);
        for (int i = 0; i < 3; ++i) {
            CQW_SaveSplineInfo r;
            ASSERT_EQ(reader.LoadSingleElement(&r), 1);
            EXPECT_EQ(r.vPosition, GVector3(float(i), 2.0f, -float(i)));
            EXPECT_EQ(r.iLink, (i + 1) % 3);
            EXPECT_FLOAT_EQ(r.fDistance, 10.0f - float(i));
            EXPECT_EQ(r.aiNext[0], (i + 1) % 3);
            EXPECT_EQ(r.ucUnusedBool360, 1);
            // Unlike the byte checked above, this one keeps its value and isn't reduced to 0 or 1.
            EXPECT_EQ(r.ucFileByte, 200);
            EXPECT_FLOAT_EQ(r.fFileValue3, 0.5f);
            EXPECT_EQ(r.iUnused371, c.last);
        }
        // The file ends after its records: a fourth read finds nothing.
        CQW_SaveSplineInfo extra;
        EXPECT_EQ(reader.LoadSingleElement(&extra), 0);
        EXPECT_EQ(reader.CloseLoadSingleElement(), 1);
        // The first close ended the reading, so a second one has nothing to close and reports 0.
        EXPECT_EQ(reader.CloseLoadSingleElement(), 0);
        // Put appends, so without this the file of the previous version would stay in the list
        // under the same name.
        TestRamDrive::s_files.clear();
    }
}

TEST_F(SplineSampleFileTest, HeadersAreChecked) {
    // 64 bytes are refused even with a valid header; one more is enough.
    std::vector<uint8_t> bytes = CQW_SplineSampleWriter::Build(2, {});
    // A build without records is just the 8-byte header, so zeros fill it up to exactly 64 bytes.
    bytes.resize(64, 0);
    Put("Short.buf", bytes);
    bytes.push_back(0);
    Put("Long.buf", bytes);
    std::vector<uint8_t> magic = CQW_SplineSampleWriter::Build(3, Records(1));
    magic[0] = 'X';
    Put("Magic.buf", magic);
    std::vector<uint8_t> version = CQW_SplineSampleWriter::Build(3, Records(1));
    // Puts 5 in the version byte, a version that the writer refuses as well, as the last check of
    // this test shows.
    version[3] = 5;
    Put("Version.buf", version);

    CQW_SaveSplineInfoMgr reader;
    EXPECT_EQ(reader.Initialize("Short.buf", true), 0);
    EXPECT_EQ(reader.Initialize("Long.buf", true), 1);
    EXPECT_EQ(reader.Initialize("Magic.buf", true), 0);
    EXPECT_EQ(reader.Initialize("Version.buf", true), 0);
    EXPECT_EQ(reader.Initialize("Missing.buf", true), 0);
    // A null name fails even with the check off, while a missing file passes then.
    EXPECT_EQ(reader.Initialize(nullptr, false), 0);
    // Without the check the version is taken as 4 and nothing is read.
    EXPECT_EQ(reader.Initialize("Missing.buf", false), 1);
    EXPECT_EQ(reader.GetVersion(), 4);
    // With the check skipped, the missing file is noticed only here, and the load after it fails
    // too.
    EXPECT_EQ(reader.InitLoadSingleElement(), 0);
    CQW_SaveSplineInfo r;
    EXPECT_EQ(reader.LoadSingleElement(&r), 0);
    EXPECT_TRUE(CQW_SplineSampleWriter::Build(5, Records(1)).empty());
}

TEST_F(SplineSampleFileTest, ARecordCutShortIsNotRead) {
    std::vector<uint8_t> bytes = CQW_SplineSampleWriter::Build(3, Records(2));
    // Two version 3 records make 8 + 2 * 375 = 758 bytes; 748 remain, so the second record has 365
    // of its 375 bytes.
    bytes.resize(bytes.size() - 10);
    Put("Cut.buf", bytes);
    CQW_SaveSplineInfoMgr reader;
    // The header is intact and 748 bytes are above the 64-byte limit, so the damage shows only at
    // the second record.
    ASSERT_EQ(reader.Initialize("Cut.buf", true), 1);
    ASSERT_EQ(reader.InitLoadSingleElement(), 1);
    CQW_SaveSplineInfo r;
    EXPECT_EQ(reader.LoadSingleElement(&r), 1);
    EXPECT_EQ(reader.LoadSingleElement(&r), 0);
}

}  // namespace
