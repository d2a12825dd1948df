/*
 * Checks how the LZW unpackers treat valid, cut and damaged code streams. Most streams are put
 * together code by code with CodeStream, so a test knows which dictionary entry and code width is
 * due at each point. They go through unpacker, which pulls packed bytes from a MemoryLib or an
 * engine file and can resume between calls, and often through buffer_unpacker as well, which must
 * agree. Codes 0 to 255 are literals, 256 clears the dictionary, 257 ends the stream, and entries
 * start at 258.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "IOLib/CLzwPacker.h"
#include "IOLib/buffer_unpacker.h"
#include "IOLib/unpacker.h"
#include "IOLib/IoErrorCallback.h"
#include "LzwTestStreams.h"
#include "MemoryFileSystem.h"

using LzwTest::CodeStream;
using LzwTest::MemoryLib;

namespace {

struct Decoded {
    std::string text;
    bool damaged;
};

// Decodes a whole stream with the archive unpacker, in one call.
Decoded UnpackAll(const std::vector<uint8_t>& packed, int wanted) {
    MemoryLib lib(packed);
    auto u = std::make_unique<unpacker>();
    // The string has its full size before the call, as the unpacker writes straight into it, and
    // is then cut to the returned count.
    std::string out(size_t(wanted), '\0');
    int n = u->decompress(out.data(), int(packed.size()), wanted, nullptr, &lib);
    out.resize(size_t(n));
    return {out, u->IsDamaged()};
}

// The same with the in-memory unpacker.
Decoded BufferUnpackAll(const std::vector<uint8_t>& packed, int wanted) {
    auto u = std::make_unique<buffer_unpacker>();
    std::string out(size_t(wanted), '\0');
    // DecodeAll takes no arguments: it works on the input and output set here.
    u->SetInput(packed.data(), int(packed.size()));
    u->SetOutput(out.data(), wanted);
    int n = u->DecodeAll();
    out.resize(size_t(n));
    return {out, u->IsDamaged()};
}

// wanted is the output limit given to the unpacker. expected also applies to damaged streams: what
// was decoded before the bad code is kept.
struct VectorCase {
    const char* what;
    std::vector<uint8_t> packed;
    int wanted;
    std::string expected;
    bool damaged;
};

// In the first row B adds entry 258 = "AB", so code 258 prints "AB" again. In the second row 258
// arrives before it exists; it then means the previous string plus its own first character, "AA".
// After 256, 65, 66 the next free code is 259, so 300 can't be valid and decoding stops with "AB".
// The stream cut short holds 36 bits in 5 bytes; the 4 bits left over are too few for a code and
// don't count as damage.
std::vector<VectorCase> VectorCases() {
    return {
        {"string defined by the previous two", CodeStream().Put9({256, 65, 66, 258, 257}).Bytes(), 100, "ABAB", false},
        {"code equal to the next free code", CodeStream().Put9({256, 65, 258, 257}).Bytes(), 100, "AAA", false},
        {"stops at wanted without an end code", CodeStream().Put9({256, 65, 66, 67, 68}).Bytes(), 3, "ABC", false},
        {"end right after a clear", CodeStream().Put9({256, 257}).Bytes(), 10, "", false},
        {"stream without a leading clear", CodeStream().Put9({65, 66, 258, 257}).Bytes(), 100, "ABAB", false},
        {"mid-stream clear empties the dictionary",
         CodeStream().Put9({256, 65, 66, 258, 256, 67, 68, 258, 257}).Bytes(), 100, "ABABCDCD", false},
        {"stream cut short ends with what it holds", CodeStream().Put9({256, 65, 66, 67}).Bytes(), 100, "ABC", false},
        {"no bytes at all", {}, 100, "", false},
        {"code above the next free code", CodeStream().Put9({256, 65, 66, 300, 257}).Bytes(), 100, "AB", true},
        {"dictionary code right after a clear", CodeStream().Put9({256, 258, 257}).Bytes(), 100, "", true},
        {"dictionary code as the first code", CodeStream().Put9({300, 257}).Bytes(), 100, "", true},
    };
}

TEST(LzwUnpackerTest, DecodesTheReferenceStreams) {
    for (const VectorCase& c : VectorCases()) {
        SCOPED_TRACE(c.what);
        Decoded a = UnpackAll(c.packed, c.wanted);
        EXPECT_EQ(a.text, c.expected);
        EXPECT_EQ(a.damaged, c.damaged);
        Decoded b = BufferUnpackAll(c.packed, c.wanted);
        EXPECT_EQ(b.text, c.expected);
        EXPECT_EQ(b.damaged, c.damaged);
    }
}

// The first part splits the output between codes, the second inside a string. The unpacker has to
// carry its state over in both cases.
TEST(LzwUnpackerTest, SplitReadsResumeAndAddTheSplitStringOnlyWhenComplete) {
    {
        std::vector<uint8_t> packed = CodeStream().Put9({256, 65, 66, 67, 68, 69, 70, 257}).Bytes();
        MemoryLib lib(packed);
        auto u = std::make_unique<unpacker>();
        char out[8] = {};
        ASSERT_EQ(u->decompress(out, int(packed.size()), 3, nullptr, &lib), 3);
        EXPECT_EQ(std::string(out, 3), "ABC");
        ASSERT_EQ(u->decompress(out, int(packed.size()), 3, nullptr, &lib), 3);
        EXPECT_EQ(std::string(out, 3), "DEF");
        EXPECT_EQ(u->decompress(out, int(packed.size()), 3, nullptr, &lib), 0);
    }
    // A B AB BA: the third string (code 258, "AB") is split after its first character.
    std::vector<uint8_t> packed = CodeStream().Put9({256, 65, 66, 258, 259, 257}).Bytes();
    MemoryLib lib(packed);
    auto u = std::make_unique<unpacker>();
    char out[8] = {};
    ASSERT_EQ(u->decompress(out, int(packed.size()), 3, nullptr, &lib), 3);
    EXPECT_EQ(std::string(out, 3), "ABA");
    // Code 258 has put out its "A" while its "B" is still due, so the unpacker is partway through
    // a string.
    EXPECT_EQ(u->GetState(), unpacker::kPartOut);
    EXPECT_EQ(u->GetNextFree(), 259u) << "the entry for the split string waits until it is out";
    ASSERT_EQ(u->decompress(out, int(packed.size()), 8, nullptr, &lib), 3);
    EXPECT_EQ(std::string(out, 3), "BBA");
    // Finishing the split string adds 259 = "BA", and decoding 259 adds 260 = "ABB", which leaves
    // 261 as the next free code.
    EXPECT_EQ(u->GetNextFree(), 261u);
}

TEST(LzwUnpackerTest, SwitchesToTenBitCodesAfter254Entries) {
    // A clear, 255 literals (254 entries: next free 512), then codes at 10 bits.
    CodeStream s;
    s.Put(256, 9);
    std::string expected;
    // The first literal after a clear has no predecessor and adds nothing. The other 254 add
    // entries 258 to 511, so the next free code becomes 512 and no longer fits in 9 bits.
    for (int i = 0; i < 255; ++i) {
        s.Put('a' + i % 26, 9);
        expected += char('a' + i % 26);
    }
    s.Put(258, 10).Put('Z', 10).Put(257, 10);
    expected += "abZ";  // entry 258 is "ab"
    std::vector<uint8_t> packed = s.Bytes();

    MemoryLib lib(packed);
    auto u = std::make_unique<unpacker>();
    std::string out(400, '\0');
    // The first 256 bytes end inside the first 10-bit code's string.
    ASSERT_EQ(u->decompress(out.data(), int(packed.size()), 256, nullptr, &lib), 256);
    // 255 literals plus the "a" of entry 258 make 256 bytes. The entry for that split string is
    // still pending, so the count stays at 512 although the width is already 10.
    EXPECT_EQ(u->GetNextFree(), 512u);
    EXPECT_EQ(u->GetCodeWidth(), 10u);
    // What remains is the "b" of the split string and "Z", so n should be 2 and the whole text 258
    // bytes.
    int n = u->decompress(out.data() + 256, int(packed.size()), 100, nullptr, &lib);
    out.resize(size_t(256 + n));
    EXPECT_EQ(out, expected);
    EXPECT_FALSE(u->IsDamaged());
    EXPECT_EQ(BufferUnpackAll(packed, 400).text, expected);
}

TEST(LzwUnpackerTest, ClearAtTenBitsRestartsAtNineBitsWithAnEmptyDictionary) {
    CodeStream s;
    s.Put(256, 9);
    std::string expected;
    for (int i = 0; i < 300; ++i) {
        uint32_t width = (i < 255) ? 9 : 10;  // codes after the 255th literal are 10-bit
        s.Put('a' + i % 26, width);
        expected += char('a' + i % 26);
    }
    // The clear itself is still written at 10 bits; the width drops to 9 for the code after it.
    s.Put(256, 10);
    s.Put9({'X', 'Y', 258, 257});  // 258 is now "XY", not "ab"
    expected += "XYXY";
    Decoded d = UnpackAll(s.Bytes(), 1000);
    EXPECT_EQ(d.text, expected);
    EXPECT_FALSE(d.damaged);
    EXPECT_EQ(BufferUnpackAll(s.Bytes(), 1000).text, expected);
}

TEST(LzwUnpackerTest, RejectsAStreamThatWouldAddEntriesPast4095) {
    // After a clear, 1 + 3838 literals fill entries 258..4095; one more data code would
    // need entry 4096.
    const uint32_t fill = 1 + 3838;
    // Builds the same stream with or without a clear before the last literal, keeping track of the
    // width just as the decoder must.
    auto stream = [&](bool clearBeforeLast) {
        CodeStream s;
        s.Put(256, 9);
        uint32_t nextFree = 258, width = 9;
        for (uint32_t i = 0; i < fill; ++i) {
            s.Put('a' + i % 26, width);
            // The first literal adds no entry, hence i > 0. nextFree reaches 512 at i = 254, so
            // literal 255 is the first at 10 bits. The width stops at 12, even when nextFree
            // reaches 4096 after the last fill literal.
            if (i > 0 && ++nextFree == (1u << width) && width < 12) ++width;
        }
        if (clearBeforeLast) {
            s.Put(256, width);
            width = 9;
        }
        s.Put('Q', width).Put(257, width);
        return s.Bytes();
    };
    // Without the clear, 'Q' is refused and the 3839 fill characters remain. With it, 'Q' starts
    // an empty dictionary and the text has 3840 characters.
    struct Row {
        bool clear;
        size_t length;
        bool damaged;
    } rows[] = {{false, fill, true}, {true, fill + 1, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.clear ? "with a clear" : "without a clear");
        Decoded a = UnpackAll(stream(r.clear), 10000);
        EXPECT_EQ(a.text.size(), r.length);
        EXPECT_EQ(a.damaged, r.damaged);
        Decoded b = BufferUnpackAll(stream(r.clear), 10000);
        EXPECT_EQ(b.text.size(), r.length);
        EXPECT_EQ(b.damaged, r.damaged);
    }
}

// Code 400 comes when 258 is the next free code, so just "A" gets out. The second call must return
// 0 and not carry on with the valid codes 66 and 67 behind the bad one.
TEST(LzwUnpackerTest, DamagedStreamStaysStopped) {
    std::vector<uint8_t> packed = CodeStream().Put9({256, 65, 400, 66, 67, 257}).Bytes();
    MemoryLib lib(packed);
    auto u = std::make_unique<unpacker>();
    char out[16];
    EXPECT_EQ(u->decompress(out, int(packed.size()), 16, nullptr, &lib), 1);
    EXPECT_EQ(u->decompress(out, int(packed.size()), 16, nullptr, &lib), 0);
    EXPECT_TRUE(u->IsDamaged());
}

TEST(LzwUnpackerTest, NeverReadsPastThePackedSize) {
    std::vector<uint8_t> data = LzwTest::RandomBytes(5000, 7);
    std::vector<uint8_t> packed = CLzwPacker::Pack(data.data(), data.size());
    std::vector<uint8_t> withTail = packed;
    withTail.resize(packed.size() + 3000, 0xAB);  // the next entry's bytes
    MemoryLib lib(withTail);
    auto u = std::make_unique<unpacker>();
    std::vector<uint8_t> out(data.size());
    size_t done = 0;
    while (done < out.size()) {
        int n = u->decompress(out.data() + done, int(packed.size()), 333, nullptr, &lib);
        // A call that returns 0 here would leave done unchanged and the loop would never end.
        ASSERT_GT(n, 0);
        done += size_t(n);
    }
    EXPECT_EQ(out, data);
    // pos counts the bytes the library handed out: a higher value would mean the tail was touched,
    // a lower one that packed bytes were left unread.
    EXPECT_EQ(lib.pos, int(packed.size()));
}

TEST(LzwUnpackerTest, ZeroWantedWritesNothing) {
    std::vector<uint8_t> packed = CodeStream().Put9({256, 65, 66, 257}).Bytes();
    MemoryLib lib(packed);
    auto u = std::make_unique<unpacker>();
    char guard = 'g';
    // Asking for nothing must not use up the stream either: the next call still delivers both
    // characters.
    EXPECT_EQ(u->decompress(&guard, int(packed.size()), 0, nullptr, &lib), 0);
    EXPECT_EQ(guard, 'g');
    char out[4];
    EXPECT_EQ(u->decompress(out, int(packed.size()), 4, nullptr, &lib), 2);
}

}  // namespace

namespace {

// Without a library the packed bytes come from an engine file, read in pieces; a short
// read before the end of the file is reported and decoding goes on.
TEST(LzwUnpackerFileTest, ReadsPackedBytesFromAnEngineFile) {
    std::vector<uint8_t> data = LzwTest::RandomBytes(10000, 21);
    std::vector<uint8_t> packed = CLzwPacker::Pack(data.data(), data.size());
    TestFs::MemoryFileSystem fs;
    fs.files["packed.bin"] = std::string(packed.begin(), packed.end()) + "trailing bytes of something else";
    std::vector<std::string> reports;
    // A lambda used as a plain callback can't capture, so it reaches the local vector through this
    // static pointer.
    static std::vector<std::string>* s_reports;
    s_reports = &reports;
    g_pIoErrorCallback = [](const char* text) { s_reports->push_back(text); };

    // The first round leaves reads practically uncapped; the second cuts each one to at most 300
    // bytes, which forces short reads well before the end of the file.
    for (int maxRead : {1 << 30, 300}) {
        SCOPED_TRACE(maxRead);
        reports.clear();
        fs.maxRead = maxRead;
        // Has to be in place before NOX::fopen, and stays until the end of the round, after the
        // file is closed.
        TestFs::CurrentScope current(&fs);
        NOX::GFile* file = NOX::fopen("packed.bin", NOX::GFILEOPENMODE_READ);
        ASSERT_TRUE(file);
        auto u = std::make_unique<unpacker>();
        std::vector<uint8_t> out(data.size());
        size_t done = 0;
        while (done < out.size()) {
            int n = u->decompress(out.data() + done, int(packed.size()), 999, file, nullptr);
            ASSERT_GT(n, 0);
            done += size_t(n);
        }
        EXPECT_EQ(out, data);
        EXPECT_EQ(NOX::ftell(file), s64(packed.size())) << "reads stop at the packed size";
        // Uncapped reads must report nothing, while the 300-byte cap must produce at least one
        // report; the data has to come out right in both rounds.
        EXPECT_EQ(reports.empty(), maxRead > 1024);
        if (!reports.empty()) {
            EXPECT_EQ(reports[0], "IOERR_TEST_READ_");
        }
        NOX::fclose(file);
    }
    // reports is a local vector, so the callback must not be called after this test has ended.
    g_pIoErrorCallback = nullptr;
}

}  // namespace
