// Record files: the four formats read back what the writer wrote, the text form's rules,
// the handles, and the faults the reader must survive.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "Core/IAllocator.h"
#include "IOLib/CFileWrapper.h"
#include "IOLib/CRWStruct.h"
#include "IOLib/CRecordWriter.h"
#include "tests/IOLib/EnFileFakes.h"
#include "tests/IOLib/HostFolderFileSystem.h"
#include "tests/IOLib/RecordSample.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

using IOLibTest::g_ramDrive;
using RecordSample::SInner;
using RecordSample::SSample;

namespace {

// Fills records before a read, so that bytes the reader leaves alone can be told from bytes it
// wrote.
const unsigned char kPattern = 0xAB;

// Builds a whole file in memory: the tag, then one record. Write does not add the tag itself, so
// WriteTag has to come first.
std::string Written(int format, const void* record, const CRWStruct::SStruct* descriptor) {
    CRecordWriter::CMemorySink sink;
    CRecordWriter writer(sink, format);
    EXPECT_TRUE(writer.WriteTag());
    EXPECT_TRUE(writer.Write(record, descriptor));
    return std::string(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
}

// Most significant byte first: 0x01020304 gives the bytes 01 02 03 04. Negative numbers are passed
// as their unsigned pattern, for example 0xFFFFFFFE for -2.
std::string Be32(uint32_t v) {
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return std::string(b, 4);
}

void ExpectSameInner(const SInner& a, const SInner& b, const std::string& where) {
    EXPECT_EQ(a.id, b.id) << where;
    EXPECT_EQ(a.weight, b.weight) << where;
    EXPECT_STREQ(a.tag, b.tag) << where;
}

// Compares field by field, because padding bytes and the address in spare may differ between two
// equal records. The guard member is left out here; the test that cares checks it against the fill
// pattern.
void ExpectSameSample(const SSample& a, const SSample& b, const std::string& where) {
    EXPECT_EQ(a.hex, b.hex) << where;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.counts[i], b.counts[i]) << where;
    EXPECT_EQ(a.mass, b.mass) << where;
    EXPECT_EQ(a.enabled, b.enabled) << where;
    EXPECT_EQ(a.grade, b.grade) << where;
    EXPECT_EQ(a.small, b.small) << where;
    EXPECT_EQ(a.tiny, b.tiny) << where;
    EXPECT_STREQ(a.name, b.name) << where;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(a.position[i], b.position[i]) << where << " position " << i;
    for (int i = 0; i < 4; ++i) EXPECT_EQ(a.colour[i], b.colour[i]) << where;
    for (int i = 0; i < 2; ++i) ExpectSameInner(a.inner[i], b.inner[i], where);
    // ASSERT, because the next line follows both pointers and must not run when just one of them
    // is null.
    ASSERT_EQ(a.spare == nullptr, b.spare == nullptr) << where;
    if (a.spare) ExpectSameInner(*a.spare, *b.spare, where);
    EXPECT_EQ(a.none == nullptr, b.none == nullptr) << where;
}

// A structure full of the pattern, pointers null (the reader would take anything else
// for a block of its own).
void Prefill(SSample& s) {
    std::memset(&s, kPattern, sizeof s);
    s.spare = nullptr;
    s.none = nullptr;
}

// Inserts text after the first line that begins with prefix.
std::string InsertAfterLine(std::string text, const std::string& prefix, const std::string& inserted) {
    const size_t at = text.find(prefix);
    const size_t end = text.find("\r\n", at);
    // Adding 2 steps over the carriage return and line feed, so the new text begins a line. The
    // text must contain the prefix with a line end after it.
    text.insert(end + 2, inserted);
    return text;
}

class RecordTest : public IOLibTest::EnFileTest {
protected:
    // A test may leave handles open, also when an ASSERT ends it early. All of them are closed
    // here, before the base fixture takes down its own state.
    void TearDown() override {
        for (int h = 0; h < CRWStruct::kNumHandles; ++h) rw.Close(h);
        EnFileTest::TearDown();
    }
    void AddFile(const std::string& name, const std::string& bytes) { g_ramDrive->files.push_back({name, bytes}); }
    // Puts the bytes on the RAM drive and opens them for reading without retries. Files pile up
    // there, so a test uses a new name for each content or clears the list in between.
    int Open(const std::string& bytes, const std::string& name = "rec.dat") {
        AddFile(name, bytes);
        return rw.OpenRead(name.c_str(), false);
    }

    CRWStruct rw;
};

// A record with one float at offset 40 and nothing else described.
struct SMassOnly {
    // Raw bytes instead of members, so that each position around the float can be checked for
    // stray writes.
    unsigned char bytes[64];
};
// A field gives its name, kind, byte offset, the descriptor of a nested record if there is one,
// and the number of elements. The structure below gives the record's size, the number of fields
// and the table.
const CRWStruct::SField kMassFields[] = {{"fMass", CRWStruct::eKind_Float, 40, nullptr, 1}};
const CRWStruct::SStruct kMass = {sizeof(SMassOnly), 1, kMassFields};

float MassAt40(const SMassOnly& r) {
    float f;
    // Copied out with memcpy, because reading a byte array through a float pointer is not allowed
    // by the aliasing rules.
    std::memcpy(&f, r.bytes + 40, 4);
    return f;
}

// Every byte but the four at 40 still holds the pattern.
void ExpectOnlyMassWritten(const SMassOnly& r) {
    for (int i = 0; i < 64; ++i) {
        if (i < 40 || i >= 44) {
            EXPECT_EQ(r.bytes[i], kPattern) << i;
        }
    }
}

}  // namespace

// Writes one sample in each format, reads it back into a record full of the pattern, and compares.
// The formats are numbered 0 to 3, and odd numbers are binary. In formats 0 and 1 a format digit
// follows the tag: a line "0" in text, the single character '1' in binary.
TEST_F(RecordTest, FourFormatsReadTheSameRecord) {
    SSample source;
    SInner spare;
    RecordSample::Fill(source, spare);

    const struct {
        int format;
        const char* name;
    } formats[] = {{0, "TXT0"}, {1, "BIN0"}, {2, "TXT1"}, {3, "BIN1"}};
    for (const auto& f : formats) {
        std::string bytes = Written(f.format, &source, &RecordSample::kSample);
        ASSERT_EQ(bytes.substr(0, 4), f.name);
        if (f.format == 0) {
            EXPECT_EQ(bytes.substr(4, 3), "0\r\n") << "the digit line";
        }
        if (f.format == 1) {
            EXPECT_EQ(bytes[4], '1');
        }
        if (f.format == 0 || f.format == 2) {
            // Lines the reader skips, between fields and before the first one.
            bytes = InsertAfterLine(bytes, "hex\t", "Unknown 1 2 3\r\n// a comment\r\n\tcounts2 9\r\n");
            // Searched after the first insertion, which lies behind "hex" and so does not move it.
            // The new lines go between the tag, or the digit line, and the first field.
            const size_t first = bytes.find("hex\t");
            bytes.insert(first, "// leading comment\r\n@@ another\r\n");
        }
        const int h = Open(bytes, std::string(f.name) + ".dat");
        ASSERT_GE(h, 0) << f.name;
        EXPECT_EQ(rw.GetFormat(h), f.format);

        SSample read;
        Prefill(read);
        EXPECT_TRUE(rw.Read(h, &read, &RecordSample::kSample)) << f.name;
        ExpectSameSample(source, read, f.name);
        // Four pattern bytes in a row: the reader has not touched this member, although it wrote
        // fields of the same record.
        EXPECT_EQ(read.guard, static_cast<int32_t>(0xABABABAB)) << f.name;
        // The reader allocated the block behind spare. ReleaseRecord frees it and sets the pointer
        // to null, so the record can be used again.
        CRWStruct::ReleaseRecord(&read, &RecordSample::kSample);
        EXPECT_EQ(read.spare, nullptr);
        rw.Close(h);
    }
}

// The same single float is read from several layouts: directly after a tag, after a remark and a
// digit line, with no tag at all, and with the value on an indented line of its own. In each case
// the other 60 bytes of the record must keep the pattern.
TEST_F(RecordTest, MissingFieldsKeepTheirBytes) {
    const std::string text = "fMass\t1500.5\r\nEndStruct\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"TXT1", "TXT1" + text},
        {"TXT0 with text before the digit", "TXT0 notes, no digits\r\n0\r\n" + text},
        {"untagged", "0\r\n" + text},
        {"one value per line, tab indented", "TXT1fMass\r\n\t\t1500.5\r\nEndStruct\r\n"},
    };
    for (const auto& f : files) {
        const int h = Open(f.bytes, std::string(f.name) + ".dat");
        ASSERT_GE(h, 0);
        SMassOnly r;
        std::memset(&r, kPattern, sizeof r);
        EXPECT_TRUE(rw.Read(h, &r, &kMass)) << f.name;
        // 1500.5 has an exact float value, so comparing for equality is sound.
        EXPECT_EQ(MassAt40(r), 1500.5f) << f.name;
        ExpectOnlyMassWritten(r);
        rw.Close(h);
    }
}

TEST_F(RecordTest, BinaryFieldsAreBigEndian) {
    struct SThree {
        int32_t v[3];
        char s[8];
        int16_t h;
    };
    const CRWStruct::SField fields[] = {
        {"v", CRWStruct::eKind_Int, offsetof(SThree, v), nullptr, 3},
        {"s", CRWStruct::eKind_String, offsetof(SThree, s), nullptr, 8},
        {"h", CRWStruct::eKind_Short, offsetof(SThree, h), nullptr, 1},
    };
    const CRWStruct::SStruct d = {sizeof(SThree), 3, fields};
    // The string takes 6 bytes in the file, its text and terminator, not the 8 of its room, so the
    // short follows at once. The explicit length 6 keeps the terminator, which a plain literal
    // would lose.
    const std::string body = Be32(1) + Be32(0xFFFFFFFE) + Be32(0x01020304) + std::string("hello\0", 6) + "\x12\x34";

    // The two files differ only in the tag and in the digit '1' that BIN0 puts in front of a
    // record.
    for (const std::string& bytes : {"BIN1" + body, "BIN0" + std::string("1") + body}) {
        const int h = Open(bytes, bytes.substr(0, 4) + ".dat");
        SThree r;
        std::memset(&r, 0, sizeof r);
        EXPECT_TRUE(rw.Read(h, &r, &d));
        EXPECT_EQ(r.v[0], 1);
        EXPECT_EQ(r.v[1], -2);
        // Each byte is different, so a wrong order shows: reversed, this would read 0x04030201.
        EXPECT_EQ(r.v[2], 0x01020304);
        EXPECT_STREQ(r.s, "hello");
        EXPECT_EQ(r.h, 0x1234);
        rw.Close(h);
    }
}

TEST_F(RecordTest, WriterOutputIsExact) {
    struct SSmall {
        int32_t hex;
        int32_t pair[2];
        float f;
        bool b;
        char c;
        int8_t t;
        SInner in;
    };
    const CRWStruct::SField fields[] = {
        {"hex", CRWStruct::eKind_Hex, offsetof(SSmall, hex), nullptr, 1},
        {"pair", CRWStruct::eKind_Int, offsetof(SSmall, pair), nullptr, 2},
        {"f", CRWStruct::eKind_Float, offsetof(SSmall, f), nullptr, 1},
        {"b", CRWStruct::eKind_Bool, offsetof(SSmall, b), nullptr, 1},
        {"c", CRWStruct::eKind_Char, offsetof(SSmall, c), nullptr, 1},
        {"t", CRWStruct::eKind_Byte, offsetof(SSmall, t), nullptr, 1},
        {"in", CRWStruct::eKind_Record, offsetof(SSmall, in), &RecordSample::kInner, 1},
    };
    const CRWStruct::SStruct d = {sizeof(SSmall), 7, fields};
    SSmall s;
    // Clears the whole structure, so the room behind the short tag string and the padding hold
    // known bytes.
    std::memset(&s, 0, sizeof s);
    s.hex = 0x1F;
    s.pair[0] = 3;
    s.pair[1] = -4;
    s.f = 1500.5f;
    s.b = true;
    s.c = 'Q';
    s.t = -128;
    s.in = {5, 0.1f, "ab"};

    // A nested record is indented by one tab and has its own EndStruct and blank line.
    const std::string inner = "\tid\t5\r\n\tweight\t0.100000\r\n\ttag\tab\r\n\tEndStruct\r\n\r\n";
    // The second element of an array goes on a line of its own that starts with a tab and does not
    // repeat the field's name.
    const std::string fieldsText =
        "hex\t0x1f\r\npair\t3\r\n\t-4\r\nf\t1500.500000\r\nb\t1\r\nc\tQ\r\nt\t-128\r\nin\t\r\n";
    EXPECT_EQ(Written(2, &s, &d), "TXT1" + fieldsText + inner + "EndStruct\r\n\r\n");
    // Format 0 puts its digit line before every record, so the nested one gets a "0" too, indented
    // like its fields.
    EXPECT_EQ(Written(0, &s, &d), "TXT00\r\n" + fieldsText + "\t0\r\n" + inner + "EndStruct\r\n\r\n");

    const std::string innerBin = Be32(5) + Be32(0x3DCCCCCD) + std::string("ab\0", 3);
    // Numbers take four bytes each: -4 is FFFFFFFC and 1500.5f is 44BB9000. The bool, the char and
    // the byte take one each, with -128 stored as 80. No names, separators or end marks are
    // written.
    const std::string bin = Be32(0x1F) + Be32(3) + Be32(0xFFFFFFFC) + Be32(0x44BB9000) + "\x01Q\x80";
    EXPECT_EQ(Written(3, &s, &d), "BIN1" + bin + innerBin);
    // Format 1 is the same stream with a '1' in front of the outer record and another in front of
    // the nested one.
    EXPECT_EQ(Written(1, &s, &d), "BIN01" + bin + "1" + innerBin);
}

TEST_F(RecordTest, WriterFloatsReadBackExactly) {
    struct SF {
        float f;
    };
    const CRWStruct::SField fields[] = {{"f", CRWStruct::eKind_Float, 0, nullptr, 1}};
    const CRWStruct::SStruct d = {sizeof(SF), 1, fields};
    // Hard cases for text: with six decimals -1e-7 would become zero, and the list also holds the
    // largest float, the smallest normal one, the smallest denormal and negative zero. The writer
    // has to give as many digits as the value needs.
    for (float value : {0.1f, -1e-7f, 3.4028235e38f, 1.17549435e-38f, 1.4e-45f, -0.0f, 16777217.0f}) {
        SF s = {value};
        const int h = Open(Written(2, &s, &d), "f.dat");
        SF r = {42.0f};
        EXPECT_TRUE(rw.Read(h, &r, &d));
        // Compares bits, because -0.0 == 0.0 is true and a lost sign would go unnoticed.
        EXPECT_EQ(std::memcmp(&r.f, &s.f, 4), 0) << value;
        rw.Close(h);
        // Each round uses the name f.dat again, so the old file is removed before the next is
        // added.
        g_ramDrive->files.clear();
    }
}

TEST_F(RecordTest, WriterReportsValuesTextCannotCarry) {
    struct SV {
        float f;
        char c;
        char s[8];
    };
    const CRWStruct::SField fields[] = {
        {"f", CRWStruct::eKind_Float, offsetof(SV, f), nullptr, 1},
        {"c", CRWStruct::eKind_Char, offsetof(SV, c), nullptr, 1},
        {"s", CRWStruct::eKind_String, offsetof(SV, s), nullptr, 8},
    };
    const CRWStruct::SStruct d = {sizeof(SV), 3, fields};
    // The last column says whether text can carry the row. Infinity, a tab or null as a character,
    // a line feed inside a string and a leading blank cannot be read back from text, where blanks
    // and line ends separate words.
    const struct {
        float f;
        char c;
        const char* s;
        bool text;
    } rows[] = {
        {1.0f, 'x', "fine", true},      {HUGE_VALF, 'x', "fine", false}, {1.0f, '\t', "fine", false},
        {1.0f, '\0', "fine", false},    {1.0f, 'x', "a\nb", false},      {1.0f, 'x', " lead", false},
    };
    for (const auto& r : rows) {
        SV v;
        std::memset(&v, 0, sizeof v);
        v.f = r.f;
        v.c = r.c;
        std::strcpy(v.s, r.s);
        for (int format = 0; format < 4; ++format) {
            CRecordWriter::CMemorySink sink;
            CRecordWriter writer(sink, format);
            const bool binary = format == 1 || format == 3;
            // The binary formats accept each row; the text formats must return false for the
            // marked ones.
            EXPECT_EQ(writer.Write(&v, &d), binary || r.text) << format << " " << r.s;
        }
    }
    // A string without a terminator in its room is cut in either encoding.
    SV full;
    std::memset(&full, 'z', sizeof full);
    // The float and the character get values that are fine in either encoding, so the failure
    // below is due to the string alone.
    full.f = 1;
    full.c = 'x';
    CRecordWriter::CMemorySink sink;
    EXPECT_FALSE(CRecordWriter(sink, 3).Write(&full, &d));
    // The write reports false but still completes the layout: 4 bytes of float, 1 of character,
    // and 8 of string, which are seven letters and a terminator.
    EXPECT_EQ(sink.Size(), 4 + 1 + 8);
}

// A count, a string, a record and another count share one file. The reads must come in the order
// of the writes, since each call starts where the last one stopped.
TEST_F(RecordTest, NumbersAndStringsBetweenRecords) {
    SMassOnly r;
    const struct {
        int format;
        bool text;
    } formats[] = {{0, true}, {1, false}, {2, true}, {3, false}};
    for (const auto& f : formats) {
        CRecordWriter::CMemorySink sink;
        CRecordWriter writer(sink, f.format);
        std::memset(&r, 0, sizeof r);
        const float mass = 2.5f;
        std::memcpy(r.bytes + 40, &mass, 4);
        EXPECT_TRUE(writer.WriteTag());
        EXPECT_TRUE(writer.WriteInt(-31));
        EXPECT_TRUE(writer.WriteStr("Tex\\Car.tpl"));
        EXPECT_TRUE(writer.Write(&r, &kMass));
        EXPECT_TRUE(writer.WriteInt(12345678));
        const std::string bytes(reinterpret_cast<const char*>(sink.Data()), static_cast<size_t>(sink.Size()));
        if (f.text) {
            EXPECT_EQ(bytes.substr(4, 5), "-31\r\n") << "a count in a text file is text";
        } else {
            EXPECT_EQ(bytes.substr(4, 4), Be32(static_cast<uint32_t>(-31)));
        }

        const int h = Open(bytes, "n" + std::to_string(f.format) + ".dat");
        EXPECT_EQ(rw.ReadInt(h), -31) << f.format;
        // ReadStr is not told the size of the buffer, so the caller has to provide kTextStrSize
        // characters.
        char str[CRWStruct::kTextStrSize];
        EXPECT_TRUE(rw.ReadStr(h, str));
        EXPECT_STREQ(str, "Tex\\Car.tpl");
        std::memset(&r, 0, sizeof r);
        EXPECT_TRUE(rw.Read(h, &r, &kMass)) << f.format;
        EXPECT_EQ(MassAt40(r), 2.5f);
        EXPECT_EQ(rw.ReadInt(h), 12345678) << f.format;
        // At the end of the file ReadInt returns 0, which cannot be told from a stored zero.
        EXPECT_EQ(rw.ReadInt(h), 0);
        rw.Close(h);
    }
}

TEST_F(RecordTest, ReadStrAndSearchStr) {
    int h = Open("TXT1first\r\nsecond\r\n\r\nthird", "s.dat");
    char s[CRWStruct::kTextStrSize];
    EXPECT_TRUE(rw.ReadStr(h, s));
    EXPECT_STREQ(s, "first");
    // The search passes over "second" and the empty line, and leaves the position behind the
    // match. "third" was the last line, so the next ReadStr fails.
    EXPECT_TRUE(rw.SearchStr(h, "third"));
    EXPECT_FALSE(rw.ReadStr(h, s));
    rw.Close(h);

    // Binary strings are 261 bytes; the last byte always ends the text.
    std::string bin = "BIN1" + std::string("one") + std::string(258, '\0') + std::string(261, 'x') + "two";
    bin += std::string(261 - 3, '\0');
    h = Open(bin, "b.dat");
    EXPECT_TRUE(rw.ReadStr(h, s));
    EXPECT_STREQ(s, "one");
    EXPECT_TRUE(rw.ReadStr(h, s));
    // The full slot loses its last letter to the terminator, 261 - 1 = 260. The next read still
    // starts at the following slot.
    EXPECT_EQ(std::strlen(s), 260u);
    EXPECT_TRUE(rw.ReadStr(h, s));
    EXPECT_STREQ(s, "two");
    EXPECT_FALSE(rw.ReadStr(h, s));
    rw.Close(h);

    h = Open(bin, "b2.dat");
    EXPECT_TRUE(rw.SearchStr(h, "two"));
    rw.Close(h);
    h = Open(bin, "b3.dat");
    EXPECT_FALSE(rw.SearchStr(h, "four"));
}

TEST_F(RecordTest, StringsAreBoundedByTheirField) {
    struct SS {
        char s[8];
        int32_t after;
    };
    const CRWStruct::SField fields[] = {
        {"s", CRWStruct::eKind_String, offsetof(SS, s), nullptr, 1},  // room up to "after"
        {"after", CRWStruct::eKind_Int, offsetof(SS, after), nullptr, 1},
    };
    const CRWStruct::SStruct d = {sizeof(SS), 2, fields};
    // 300 letters go into a room of 8: the field starts at 0 and the next one at 8, so seven
    // letters and a terminator fit.
    const std::string longText(300, 'L');
    const std::string files[] = {
        "TXT1s\t" + longText + "\r\nafter\t7\r\nEndStruct\r\n",
        "BIN1" + longText + std::string(1, '\0') + Be32(7),
    };
    for (const std::string& bytes : files) {
        const int h = Open(bytes, bytes.substr(0, 4) + ".dat");
        SS r;
        std::memset(&r, 0, sizeof r);
        EXPECT_TRUE(rw.Read(h, &r, &d));
        EXPECT_EQ(std::string(r.s), std::string(7, 'L'));
        // The 7 shows two things: the long string did not spill into this field, and its unread
        // rest was skipped, so the next field was found.
        EXPECT_EQ(r.after, 7);
        rw.Close(h);
    }
}

TEST_F(RecordTest, TextRulesForWordsAndLines) {
    struct SW {
        int32_t a;
        int32_t b;
        bool flag;
        char s[16];
    };
    const CRWStruct::SField fields[] = {
        {"a", CRWStruct::eKind_Int, offsetof(SW, a), nullptr, 1},
        {"b", CRWStruct::eKind_Int, offsetof(SW, b), nullptr, 1},
        {"flag", CRWStruct::eKind_Bool, offsetof(SW, flag), nullptr, 1},
        {"s", CRWStruct::eKind_String, offsetof(SW, s), nullptr, 16},
    };
    const CRWStruct::SStruct d = {sizeof(SW), 4, fields};
    const struct {
        // The reason doubles as the file name, so it must differ from row to row.
        const char* why;
        std::string text;
        int a, b;
        bool flag;
        const char* s;
    } rows[] = {
        {"later value wins", "a 1\r\na 2\r\nEndStruct\r\n", 2, 0, false, ""},
        {"a bare unknown word keeps the next line", "Unknown\r\nb\t5\r\nEndStruct\r\n", 0, 5, false, ""},
        {"a word longer than the buffer", std::string(500, 'w') + " 1 2\r\na 3\r\nEndStruct\r\n", 3, 0, false, ""},
        {"flag '1' is true", "flag\t1\r\nEndStruct\r\n", 0, 0, true, ""},
        {"flag 'Y' is true", "flag\tY\r\nEndStruct\r\n", 0, 0, true, ""},
        {"flag '0' is false", "flag\t0\r\nEndStruct\r\n", 0, 0, false, ""},
        {"string is the rest of the line", "s\t  two words \r\na 1\r\nEndStruct\r\n", 1, 0, false, "two words "},
        {"string of an ended line is empty", "s\r\na 4\r\nEndStruct\r\n", 4, 0, false, ""},
        {"case matters for names", "A 1\r\nEndStruct\r\n", 0, 0, false, ""},
        {"lines may end in a line feed alone", "a 6\nb 7\nEndStruct\n", 6, 7, false, ""},
        {"numbers across lines", "a\r\n\r\n  8\r\nEndStruct\r\n", 8, 0, false, ""},
    };
    // Numbers and strings treat line ends differently. A number is looked for across them, so "a",
    // an empty line and "8" give 8. A string stops at its own line, so a bare "s" stays empty and
    // the "a 4" below it is read as a field.
    for (const auto& r : rows) {
        const int h = Open("TXT1" + r.text, std::string(r.why) + ".dat");
        SW w;
        // Zeroed, so a field the text does not set compares equal to the 0, false or empty string
        // in its row.
        std::memset(&w, 0, sizeof w);
        EXPECT_TRUE(rw.Read(h, &w, &d)) << r.why;
        EXPECT_EQ(w.a, r.a) << r.why;
        EXPECT_EQ(w.b, r.b) << r.why;
        unsigned char flagByte;
        // Looks at the stored byte itself: it must be exactly 0 or 1, and a bool holding something
        // else could not be relied on to show that.
        std::memcpy(&flagByte, &w.flag, 1);
        EXPECT_EQ(flagByte, r.flag ? 1 : 0) << r.why;
        EXPECT_STREQ(w.s, r.s) << r.why;
        rw.Close(h);
    }
}

TEST_F(RecordTest, BinaryBooleansAreZeroOrOne) {
    struct SB {
        bool b[3];
    };
    const CRWStruct::SField fields[] = {{"b", CRWStruct::eKind_Bool, 0, nullptr, 3}};
    const CRWStruct::SStruct d = {sizeof(SB), 1, fields};
    // The length 7 is needed because the text holds a zero byte: four for the tag and three for
    // the flags 00, 31 and FF. Anything other than zero is stored as 1.
    const int h = Open(std::string("BIN1\x00\x31\xFF", 7));
    SB r;
    EXPECT_TRUE(rw.Read(h, &r, &d));
    unsigned char bytes[3];
    std::memcpy(bytes, r.b, 3);
    EXPECT_EQ(bytes[0], 0);
    EXPECT_EQ(bytes[1], 1);
    EXPECT_EQ(bytes[2], 1);
}

TEST_F(RecordTest, KeepPositionRereadsTheSameRecord) {
    const int h = Open("TXT1fMass 1\r\nEndStruct\r\nfMass 2\r\nEndStruct\r\n");
    SMassOnly r;
    // With the last argument true the position returns to the start of the record, so both reads
    // give 1.
    for (float expected : {1.0f, 1.0f}) {
        std::memset(&r, 0, sizeof r);
        EXPECT_TRUE(rw.Read(h, &r, &kMass, true));
        EXPECT_EQ(MassAt40(r), expected);
    }
    // Still the first record, as the reads above did not advance. This call moves past it, and the
    // next one gets the second.
    EXPECT_TRUE(rw.Read(h, &r, &kMass, false));
    EXPECT_TRUE(rw.Read(h, &r, &kMass, false));
    EXPECT_EQ(MassAt40(r), 2.0f);
}

TEST_F(RecordTest, VersionZeroDigitsSwitchTheHandle) {
    // Untagged: the digit 2 switches to text without digits for what follows.
    const int h = Open("2\r\nfMass 1\r\nEndStruct\r\nfMass 2\r\nEndStruct\r\n");
    // Opening does not look at the digit; the first Read takes it and sets the format.
    EXPECT_EQ(rw.GetFormat(h), CRWStruct::eFormat_None);
    SMassOnly r;
    EXPECT_TRUE(rw.Read(h, &r, &kMass));
    EXPECT_EQ(rw.GetFormat(h), CRWStruct::eFormat_TXT1);
    // No digit stands before the second record, so it can be read only because the handle kept the
    // new format.
    EXPECT_TRUE(rw.Read(h, &r, &kMass));
    EXPECT_EQ(MassAt40(r), 2.0f);
}

TEST_F(RecordTest, TruncatedFilesFailWithoutHanging) {
    SSample source;
    SInner spare;
    RecordSample::Fill(source, spare);
    for (int format = 0; format < 4; ++format) {
        const std::string whole = Written(format, &source, &RecordSample::kSample);
        // Cuts at a dozen points, all before the last "EndStruct" is complete.
        for (size_t cut = 4; cut + 4 < whole.size(); cut += whole.size() / 13 + 1) {
            const int h = Open(whole.substr(0, cut), "cut" + std::to_string(format) + "_" + std::to_string(cut));
            ASSERT_GE(h, 0);
            SSample r;
            Prefill(r);
            EXPECT_FALSE(rw.Read(h, &r, &RecordSample::kSample)) << format << " cut at " << cut;
            // A failed read may already have allocated the block behind spare, so the record has
            // to be released here as well.
            CRWStruct::ReleaseRecord(&r, &RecordSample::kSample);
            rw.Close(h);
        }
    }
}

TEST_F(RecordTest, PointerRecordsAreOwnedAndNestingIsBounded) {
    struct SNode {
        int32_t value;
        SNode* next;
    };
    // Declared before the field table because the "next" field points back to it: the record type
    // contains itself. Its contents are assigned once the table exists.
    static CRWStruct::SStruct node;
    static const CRWStruct::SField fields[] = {
        {"value", CRWStruct::eKind_Int, offsetof(SNode, value), nullptr, 1},
        {"next", CRWStruct::eKind_Pointer, offsetof(SNode, next), &node, 1},
    };
    node = {sizeof(SNode), 2, fields};

    // A list of three: blocks are allocated and freed by ReleaseRecord.
    std::string text = "TXT1";
    // A nested record follows directly after the pointer field that opens it, so the text runs
    // value 0, value 1, value 2, and the three EndStruct lines then close the records from the
    // innermost outwards.
    for (int i = 0; i < 3; ++i) text += "value " + std::to_string(i) + (i < 2 ? "\r\nnext ALLOCATE\r\n" : "\r\nnext NULL\r\n");
    for (int i = 0; i < 3; ++i) text += "EndStruct\r\n";
    int h = Open(text, "list.dat");
    // The pointer must be null before the read, because the reader treats any other value as a
    // block it owns.
    SNode head = {-1, nullptr};
    EXPECT_TRUE(rw.Read(h, &head, &node));
    ASSERT_NE(head.next, nullptr);
    ASSERT_NE(head.next->next, nullptr);
    EXPECT_EQ(head.next->next->value, 2);
    EXPECT_EQ(head.next->next->next, nullptr);
    CRWStruct::ReleaseRecord(&head, &node);
    EXPECT_EQ(head.next, nullptr);
    rw.Close(h);

    // "NULL" releases a block the field held.
    h = Open("TXT1next ALLOCATE\r\nvalue 1\r\nEndStruct\r\nnext NULL\r\nEndStruct\r\n", "null.dat");
    head = {0, nullptr};
    EXPECT_TRUE(rw.Read(h, &head, &node));
    EXPECT_EQ(head.next, nullptr);
    rw.Close(h);

    // Nesting deeper than the limit fails in both encodings (the blocks made so far stay
    // with the record).
    std::string deep = "TXT1";
    std::string deepBin = "BIN1";
    // One hundred levels, more than the limit. In text any word but NULL opens a block, as "x"
    // does here. In binary each level is the value followed by a byte that is not zero.
    for (int i = 0; i < 100; ++i) {
        deep += "next x\r\n";
        deepBin += Be32(i) + "\x01";
    }
    for (const std::string& bytes : {deep, deepBin}) {
        h = Open(bytes, bytes.substr(0, 4) + "deep.dat");
        head = {0, nullptr};
        EXPECT_FALSE(rw.Read(h, &head, &node));
        int depth = 0;
        for (SNode* n = head.next; n; n = n->next) ++depth;
        // Counts the blocks left in the chain: reading must stop exactly at the limit, not one
        // level before or after it.
        EXPECT_EQ(depth, CRWStruct::kMaxDepth);
        CRWStruct::ReleaseRecord(&head, &node);
        rw.Close(h);
    }
}

TEST_F(RecordTest, UnsoundDescriptorsAndHandlesAreRefused) {
    struct SX {
        int32_t a;
    };
    // An int at offset 2 would end at byte 6 of a 4-byte record.
    const CRWStruct::SField beyond[] = {{"a", CRWStruct::eKind_Int, 2, nullptr, 1}};
    const CRWStruct::SField badKind[] = {{"a", 12, 0, nullptr, 1}};
    const CRWStruct::SField noSub[] = {{"a", CRWStruct::eKind_Record, 0, nullptr, 1}};
    const CRWStruct::SField zeroCount[] = {{"a", CRWStruct::eKind_Int, 0, nullptr, 0}};
    // Besides the tables above, a descriptor with size 0 and no fields, and one that claims a
    // field but has no table.
    const CRWStruct::SStruct bad[] = {
        {sizeof(SX), 1, beyond}, {sizeof(SX), 1, badKind}, {sizeof(SX), 1, noSub},
        {sizeof(SX), 1, zeroCount}, {0, 0, nullptr},       {sizeof(SX), 1, nullptr},
    };
    const int h = Open("TXT1a 1\r\nEndStruct\r\n");
    SX x = {5};
    for (const auto& d : bad) {
        EXPECT_FALSE(CRWStruct::IsValid(&d));
        EXPECT_FALSE(rw.Read(h, &x, &d));
    }
    // The refusal comes before anything is stored, so x keeps its 5.
    EXPECT_EQ(x.a, 5);
    EXPECT_EQ(rw.GetFormat(h), CRWStruct::eFormat_TXT1);

    const CRWStruct::SField good[] = {{"a", CRWStruct::eKind_Int, 0, nullptr, 1}};
    const CRWStruct::SStruct d = {sizeof(SX), 1, good};
    // Below the range, just past the ten handles, far past them, and h + 1, which is in range but
    // not open. Each call, Close included, has to cope with these.
    for (int handle : {-1, 10, 99, h + 1}) {
        EXPECT_FALSE(rw.Read(handle, &x, &d)) << handle;
        EXPECT_EQ(rw.ReadInt(handle), 0);
        EXPECT_FALSE(rw.Write(handle, &x, &d));
        rw.Close(handle);
    }
    EXPECT_FALSE(rw.Read(h, nullptr, &d));
    // The file holds a single record, so reading it now shows that none of the refused calls moved
    // the position.
    EXPECT_TRUE(rw.Read(h, &x, &d));
    EXPECT_EQ(x.a, 1);
}

// The lowest free handle is given out first: 0 to 9 in order, then an error, and after 4 is closed
// the next open gets 4 again. One file may be open through several handles at once.
TEST_F(RecordTest, HandlesRunOutAtTen) {
    AddFile("r.dat", "TXT1EndStruct\r\n");
    int handles[CRWStruct::kNumHandles];
    for (int i = 0; i < CRWStruct::kNumHandles; ++i) {
        handles[i] = rw.OpenRead("r.dat", false);
        EXPECT_EQ(handles[i], i);
    }
    EXPECT_EQ(rw.OpenRead("r.dat", false), CRWStruct::kNoFreeHandle);
    rw.Close(4);
    EXPECT_EQ(rw.OpenRead("r.dat", false), 4);
}

TEST_F(RecordTest, MissingFilesFailAndRetryIsBounded) {
    EXPECT_EQ(rw.OpenRead("absent.dat", false), CRWStruct::kCannotOpen);
    EXPECT_EQ(rw.OpenRead(nullptr, false), CRWStruct::kCannotOpen);

    TestSupport::SettingsScope settings;
    settings->log = true;
    // Three attempts, 20 milliseconds apart. There are two pauses between three attempts, hence
    // the minimum of 40 milliseconds checked below.
    CRWStruct::SetOpenRetry(3, 20);
    const int lookupsBefore = g_ramDrive->lookups;
    const auto start = std::chrono::steady_clock::now();
    testing::internal::CaptureStderr();
    EXPECT_EQ(rw.OpenRead("absent.dat", true), CRWStruct::kCannotOpen);
    const std::string log = testing::internal::GetCapturedStderr();
    const auto waited = std::chrono::steady_clock::now() - start;
    // The retry settings are static and would otherwise carry over into later tests.
    CRWStruct::SetOpenRetry(20, 50);

    // One lookup on the RAM drive per attempt, counted from the value taken just before.
    EXPECT_EQ(g_ramDrive->lookups - lookupsBefore, 3);
    EXPECT_GE(waited, std::chrono::milliseconds(40));
    // A wide upper limit, so that a slow machine does not fail the test while an endless retry
    // would.
    EXPECT_LT(waited, std::chrono::seconds(5));
    EXPECT_NE(log.find("CRWStruct: absent.dat could not be opened after 3 attempts"), std::string::npos) << log;
    // The handle was given back.
    AddFile("r.dat", "TXT1");
    // Handle 0 is the first free one, so getting it shows that the failed opens did not keep it.
    EXPECT_EQ(rw.OpenRead("r.dat", false), 0);
}

// Records written through a handle to a plain file read back through another.
class RecordPlainFileTest : public RecordTest {
protected:
    void SetUp() override {
        RecordTest::SetUp();
        CFileWrapper::SetDefaultFileSystem(&fs);
    }
    // The base fixture goes first because it closes the handles, and their files belong to fs.
    // Only then is the default file system taken away.
    void TearDown() override {
        RecordTest::TearDown();
        CFileWrapper::SetDefaultFileSystem(nullptr);
    }
    // Must stay in front of fs, which takes its folder from dir when it is built.
    TestSupport::TempDir dir;
    IOLibTest::HostFolderFileSystem fs{dir.Path()};
};

TEST_F(RecordPlainFileTest, WrittenThroughHandlesAndReadBack) {
    SSample source;
    SInner spare;
    RecordSample::Fill(source, spare);
    for (int format = 0; format < 4; ++format) {
        const std::string name = "out" + std::to_string(format) + ".dat";
        const int w = rw.OpenWrite(name.c_str(), format);
        ASSERT_GE(w, 0);
        // The number of records is stored first; the reading half below uses it as its loop count.
        EXPECT_TRUE(rw.WriteInt(w, 2));
        EXPECT_TRUE(rw.Write(w, &source, &RecordSample::kSample));
        EXPECT_TRUE(rw.Write(w, &source, &RecordSample::kSample));
        // Closed before the file is compared, so that all that was written is on disk.
        rw.Close(w);
        CRecordWriter::CMemorySink expected;
        CRecordWriter writer(expected, format);
        // The expected bytes include a tag although nothing was called for it on the handle:
        // OpenWrite writes it by itself.
        writer.WriteTag();
        writer.WriteInt(2);
        writer.Write(&source, &RecordSample::kSample);
        writer.Write(&source, &RecordSample::kSample);
        EXPECT_EQ(dir.ReadFile(name),
                  std::string(reinterpret_cast<const char*>(expected.Data()), static_cast<size_t>(expected.Size())));

        const int h = rw.OpenRead(name.c_str(), false);
        ASSERT_GE(h, 0);
        const int count = rw.ReadInt(h);
        EXPECT_EQ(count, 2);
        for (int i = 0; i < count; ++i) {
            SSample r;
            Prefill(r);
            EXPECT_TRUE(rw.Read(h, &r, &RecordSample::kSample)) << format;
            ExpectSameSample(source, r, name);
            CRWStruct::ReleaseRecord(&r, &RecordSample::kSample);
        }
        rw.Close(h);
    }
    // The valid formats are 0 to 3. The numbers on either side get the same error as a file that
    // cannot be opened.
    EXPECT_EQ(rw.OpenWrite("bad.dat", 4), CRWStruct::kCannotOpen);
    EXPECT_EQ(rw.OpenWrite("bad.dat", -1), CRWStruct::kCannotOpen);
}
