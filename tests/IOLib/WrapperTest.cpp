/*
 * Checks two implementations of IFileWrapper: one reads from a block of memory, the other answers
 * as a file that is not open. A table of seeks, each followed by a read, shows how position and
 * length are held within the block. Other tests cover refused writes and the fixed answers about
 * name and state. The last one calls both through the base type for the output operations that
 * neither supports.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "IOLib/CQW_BufferWrapper.h"
#include "IOLib/CQW_FakeWrapper.h"

TEST(CQW_BufferWrapper, SeeksClampAndReadsStopAtTheEnd) {
    const char data[] = "0123456789";
    CQW_BufferWrapper wrapper(data, 10);
    char out[16];

    // Seeks count from the start of the block, so no row depends on the one before. A seek to 25
    // lands on 10 and one to -3 on 0; from 8 a read of 4 gets the last 2 bytes, and a length of -2
    // reads none.
    const struct {
        int seek;
        int length;
        int expectedPos;
        int expectedRead;
    } rows[] = {
        {0, 4, 0, 4}, {8, 4, 8, 2}, {10, 4, 10, 0}, {25, 4, 10, 0}, {-3, 3, 0, 3}, {5, 0, 5, 0}, {5, -2, 5, 0},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(wrapper.StreamSeek(r.seek), 1);
        EXPECT_EQ(wrapper.StreamGetPos(), r.expectedPos) << r.seek;
        std::memset(out, '#', sizeof out);
        EXPECT_EQ(wrapper.StreamRead(out, r.length), r.expectedRead) << r.seek;
        EXPECT_EQ(std::string(out, static_cast<size_t>(r.expectedRead)), std::string(data + r.expectedPos, static_cast<size_t>(r.expectedRead)));
        // The byte just after those read must keep its fill, so a short read writes no more than
        // it reports.
        EXPECT_EQ(out[r.expectedRead], '#');
        EXPECT_EQ(wrapper.StreamGetPos(), r.expectedPos + r.expectedRead);
    }
}

TEST(CQW_BufferWrapper, IsAReadOnlyOpenViewOfTheBlock) {
    char data[4] = {'a', 'b', 'c', 'd'};
    CQW_BufferWrapper wrapper(data, 4);
    EXPECT_EQ(wrapper.StreamWrite("zz", 2), 0);
    EXPECT_EQ(data[0], 'a');
    EXPECT_EQ(wrapper.StreamGetSize(), 4);
    EXPECT_TRUE(wrapper.IsOpen());
    EXPECT_TRUE(wrapper.IsReadOnly());
    EXPECT_FALSE(wrapper.IsMixed());
    EXPECT_FALSE(wrapper.IsPacked());
    EXPECT_STREQ(wrapper.FullName(), "BUFFER");
    EXPECT_EQ(wrapper.GetStream(), static_cast<void*>(data));
    EXPECT_EQ(wrapper.GetRWHandle(), nullptr);
    EXPECT_EQ(wrapper.Truncate(), 0);

    CQW_BufferWrapper negative(data, -5);
    EXPECT_EQ(negative.StreamGetSize(), 0);
}

TEST(CQW_FakeWrapper, AnswersAsAClosedFile) {
    CQW_FakeWrapper fake;
    char out[4] = {};
    EXPECT_STREQ(fake.FullName(), "FAKE");
    EXPECT_FALSE(fake.IsOpen());
    EXPECT_TRUE(fake.IsReadOnly());
    EXPECT_EQ(fake.StreamSeek(3), 0);
    EXPECT_EQ(fake.StreamRead(out, 4), 0);
    EXPECT_EQ(fake.StreamWrite(out, 4), 0);
    EXPECT_EQ(fake.StreamGetPos(), 0);
    EXPECT_EQ(fake.StreamGetSize(), 0);
    EXPECT_EQ(fake.GetStream(), nullptr);
    fake.Release();  // the shared instance survives a release
    EXPECT_STREQ(fake.FullName(), "FAKE");
}

namespace {
// Printf takes a ready va_list, so this variadic helper makes one from ordinary arguments and ends
// it after the call.
int CallPrintf(IFileWrapper& wrapper, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    const int result = wrapper.Printf(format, arguments);
    va_end(arguments);
    return result;
}
}  // namespace

TEST(IFileWrapper, CharacterAndFormattedOutputAreNotSupported) {
    CQW_FakeWrapper fake;
    const char data[1] = {0};
    CQW_BufferWrapper buffer(data, 1);
    // The casts give both pointers the same type, without which the type of the braced list could
    // not be deduced.
    for (IFileWrapper* w : {static_cast<IFileWrapper*>(&fake), static_cast<IFileWrapper*>(&buffer)}) {
        EXPECT_EQ(w->Delete(), 0);
        EXPECT_EQ(w->PutString("x"), -1);
        EXPECT_EQ(w->PutChar('x'), -1);
        EXPECT_EQ(CallPrintf(*w, "%d", 5), -1);
    }
}
