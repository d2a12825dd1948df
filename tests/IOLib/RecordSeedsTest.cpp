// The record fuzz target's seeds are the sample record written in the four formats by the
// project's writer. They are kept in the source tree; this test fails when the writer's
// output and the seeds part, and rewrites them when RR_WRITE_SEEDS=1 is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "IOLib/CRecordWriter.h"
#include "tests/IOLib/RecordSample.h"

TEST(RecordSeeds, MatchTheWriter) {
    RecordSample::SSample sample;
    RecordSample::SInner spare;
    RecordSample::Fill(sample, spare);
    const bool rewrite = std::getenv("RR_WRITE_SEEDS") && std::string(std::getenv("RR_WRITE_SEEDS")) == "1";
    for (int format = 0; format < 4; ++format) {
        CRecordWriter::CMemorySink sink;
        CRecordWriter writer(sink, format);
        ASSERT_TRUE(writer.WriteTag());
        ASSERT_TRUE(writer.Write(&sample, &RecordSample::kSample));
        ASSERT_TRUE(writer.Write(&sample, &RecordSample::kSample));
        const std::string bytes(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
        const std::string path =
            std::string(RR_SOURCE_DIR) + "/fuzz/corpus/records/sample-" + CRWStruct::s_aszTags[format] + ".rec";
        if (rewrite) {
            std::ofstream(path, std::ios::binary) << bytes;
            continue;
        }
        std::ifstream in(path, std::ios::binary);
        const std::string seed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(seed, bytes) << path << " differs from the writer's output; run this test with RR_WRITE_SEEDS=1";
    }
}
