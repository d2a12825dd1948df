// Helpers of the text tests: dictionaries written by the project's writer, and wide
// texts compared as narrow ones.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "GenericLib/QWChar.h"
#include "tools/ztiwrite/ZtiWriter.h"

namespace QuibTest {

// The bytes of a dictionary written from its source; a writer error fails the test.
inline std::string Dictionary(const std::string& source) {
    std::string bytes, error;
    EXPECT_TRUE(Zti::Write(source, &bytes, &error)) << error;
    return bytes;
}

// A wide text as ASCII (other characters as '?'), "(null)" for none.
inline std::string Narrow(const QWchar* text) {
    if (!text) return "(null)";
    std::string out;
    for (; *text; ++text) out += *text < 0x80 ? static_cast<char>(*text) : '?';
    return out;
}

}  // namespace QuibTest
