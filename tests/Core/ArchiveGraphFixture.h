// A fixture holding the files of the archive tests' graph, written by the archive writer.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "tests/Core/ArchiveTestTypes.h"

namespace ArchiveTest {

class ArchiveGraphTest : public ::testing::Test {
public:
    void SetUp() override {
        RegisterTypes();
        Graph graph;
        ASSERT_EQ(WriteArchive("host:graph", graph.root), NOX::ARCHIVE_OK);
        bin = fs.Get("host:graph.bin");
        ptr = fs.Get("host:graph.ptr");
    }

    TestSupport::MemoryFileSystem fs;
    std::string bin, ptr;  // host:graph.bin and host:graph.ptr as written
};

}  // namespace ArchiveTest
