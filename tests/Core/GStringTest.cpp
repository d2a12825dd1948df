/*
 * Pins down the string's text results together with the count and capacity of the array beneath
 * it. The stored count includes the terminating zero, so it is one more than Length. Most groups
 * are tables of cases run in a loop, with SCOPED_TRACE naming the case that failed. Aliasing,
 * where a source or an output is the string itself, is tested throughout, because growth moves the
 * storage. The image test builds a string inside a locked archive image and watches which blocks
 * are freed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Core/GString.h"
#include "tests/Core/FakeImage.h"
#include "tests/Core/RecordingAllocator.h"

using CoreTest::AllocatorCall;
using CoreTest::FakeImage;
using CoreTest::RecordingAllocator;
using NOX::GString;

namespace {
unsigned long Count(const GString& s) { return s.GetCharArray().size(); }
unsigned long Capacity(const GString& s) { return s.GetCharArray().capacity(); }
}  // namespace

TEST(GString, ConstructionSizesStorageAsTheArrayGrows) {
    struct Case {
        const char* text;
        int length;
        unsigned long capacity;
    };
    // The zero counts toward the capacity: 15 characters need 16 places and still fit, 16 need 17
    // and double the storage to 32, and 32 need 33 and take it to 64.
    const Case cases[] = {{"", 0, 16}, {"abc", 3, 16}, {"123456789012345", 15, 16}, {"1234567890123456", 16, 32},
                          {"12345678901234567890123456789012", 32, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GString s(c.text);
        EXPECT_EQ(s.Length(), c.length);
        EXPECT_EQ(Count(s), static_cast<unsigned long>(c.length) + 1);
        EXPECT_EQ(Capacity(s), c.capacity);
        EXPECT_STREQ(s.c_str(), c.text);
        GString copy(s);
        EXPECT_EQ(Capacity(copy), Count(s));  // copies carry no slack
        EXPECT_STREQ(copy.c_str(), c.text);
    }
    GString empty;
    EXPECT_EQ(empty.Length(), 0);
    EXPECT_EQ(Count(empty), 1u);
    EXPECT_EQ(Capacity(empty), 16u);
    // A null text gives an empty string, not a failure.
    EXPECT_STREQ(GString(static_cast<const char*>(nullptr)).c_str(), "");
}

TEST(GString, AssignmentKeepsOrGrowsTheStorage) {
    GString s("a fairly long text of thirty-six ch");
    unsigned long capacity = Capacity(s);
    s = "short";
    EXPECT_STREQ(s.c_str(), "short");
    // A shorter text reuses the storage, so the capacity never shrinks on this path.
    EXPECT_EQ(Capacity(s), capacity);
    GString big("0123456789012345678901234567890123456789012345678901234567890123456789");
    s = big;
    EXPECT_EQ(s, big);
    // 70 characters and the zero give a capacity of 71. Assignment doesn't round up or double as
    // appending does.
    EXPECT_EQ(Capacity(s), Count(big));  // grown to exactly what was needed
    s = s;
    EXPECT_EQ(s, big);
    // The source lies inside the storage being overwritten, so the text must be read before the
    // string is emptied or its block released. Offset 60 of 70 leaves the last 10 characters.
    s = s.c_str() + 60;  // a text inside the string's own storage
    EXPECT_STREQ(s.c_str(), "0123456789");
    s = static_cast<const char*>(nullptr);
    EXPECT_STREQ(s.c_str(), "");
}

TEST(GString, EqualityAndOrder) {
    struct Case {
        const char* a;
        const char* b;
        bool less;
        bool equal;
    };
    // Length decides first and bytes second: "z" comes before "ab" because it is shorter, though z
    // is the greater letter. At equal length the first differing byte decides, so "AB" precedes
    // "ab" (65 against 97).
    const Case cases[] = {
        {"z", "ab", true, false},      {"ab", "z", false, false},     {"ab", "ac", true, false},
        {"ab", "ab", false, true},     {"", "", false, true},         {"", "a", true, false},
        {"\x80", "a", true, false},    // bytes compare signed: 0x80 is -128
        {"AB", "ab", true, false},     {"abc", "abC", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.a << "\" vs \"" << c.b << '"');
        GString a(c.a), b(c.b);
        EXPECT_EQ(a < b, c.less);
        EXPECT_EQ(a == b, c.equal);
        EXPECT_EQ(a != c.b, !c.equal);
        EXPECT_EQ(a == c.b, c.equal);
    }
    // Null compares equal to an empty string.
    EXPECT_FALSE(GString("") != static_cast<const char*>(nullptr));
}

TEST(GString, FindCharacters) {
    GString s("a.b.c");
    EXPECT_EQ(s.Find('.'), 1);
    EXPECT_EQ(s.FindLast('.'), 3);
    // The zero sits at index 5, which equals the length, so a result of 5 is not the index of a
    // visible character.
    EXPECT_EQ(s.Find('\0'), 5);  // the stored zero is searched too
    EXPECT_EQ(s.FindLast('\0'), 5);
    EXPECT_EQ(s.Find('x'), -1);
    EXPECT_EQ(s.FindLast('x'), -1);
}

TEST(GString, FindTextIgnoresCase) {
    struct Case {
        const char* text;
        const char* wanted;
        int at;
    };
    // An empty search text is found at 0, and of overlapping matches the first one counts, as "aa"
    // in "aaa" shows.
    const Case cases[] = {{"file.bin", "BIN", 5}, {"file.bin", "", 0}, {"File.Bin", "file.bin", 0},
                          {"file.bin", "exe", -1}, {"", "a", -1},        {"aaa", "aa", 0},
                          {"x\xC9y", "\xE9", -1}};  // only ASCII letters fold
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << " / " << c.wanted);
        GString text(c.text);
        EXPECT_EQ(text.Find(GString(c.wanted)), c.at);
        EXPECT_STREQ(text.c_str(), c.text);  // the search works on copies
    }
}

TEST(GString, AppendCharactersAndStrings) {
    GString s;
    for (char c = 'a'; c < 'a' + 20; ++c) s += c;
    EXPECT_STREQ(s.c_str(), "abcdefghijklmnopqrst");
    // 20 characters and the zero need 21 places, so the first 16 were doubled once.
    EXPECT_EQ(Capacity(s), 32u);

    GString full("abcdefghijklmno");  // 16 stored characters: the next append grows
    ASSERT_EQ(Count(full), Capacity(full));
    // The appended character lies in the storage that this append replaces. It has to be read
    // before the old block goes, or the last letter would not be d.
    full += full.GetCharArray()[3];  // one of its own characters
    EXPECT_STREQ(full.c_str(), "abcdefghijklmnod");

    GString path("dvd:");
    path += GString("Data\\");
    EXPECT_STREQ(path.c_str(), "dvd:Data\\");
    GString joined = path + GString("x.bin");
    EXPECT_STREQ(joined.c_str(), "dvd:Data\\x.bin");
    EXPECT_STREQ(path.c_str(), "dvd:Data\\");

    GString twice("abcdefghijklm");  // 13 characters: appending itself must grow
    // 13 characters and the zero take 14 of 16 places, while the result needs 27. The source moves
    // along with the target, and its length must be fixed before the append changes it.
    twice += twice;
    EXPECT_STREQ(twice.c_str(), "abcdefghijklmabcdefghijklm");
    EXPECT_EQ(twice.Length(), 26);
}

TEST(GString, LeftAndRight) {
    struct Case {
        const char* text;
        int n;
        const char* left;
        const char* right;
    };
    // Counts outside the text are clamped: -3 gives an empty string and 100 the whole text.
    const Case cases[] = {{"abc", -3, "", ""},   {"abc", 0, "", ""},      {"abc", 1, "a", "c"},
                          {"abc", 2, "ab", "bc"}, {"abc", 3, "abc", "abc"}, {"abc", 100, "abc", "abc"},
                          {"", 2, "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text << ' ' << c.n);
        GString text(c.text);
        GString left = text.Left(c.n);
        GString right = text.Right(c.n);
        EXPECT_STREQ(left.c_str(), c.left);
        EXPECT_STREQ(right.c_str(), c.right);
        EXPECT_EQ(Capacity(left), Count(left));  // sized exactly
        EXPECT_EQ(Capacity(right), Count(right));
    }
}

TEST(GString, CaseMappingTouchesOnlyAsciiLetters) {
    // The byte 0xE9 must pass through both mappings unchanged, whatever the locale would make of
    // it.
    GString s("a1\xE9Z");
    s.ToUpperCase();
    EXPECT_STREQ(s.c_str(), "A1\xE9Z");
    s.ToLowerCase();
    EXPECT_STREQ(s.c_str(), "a1\xE9z");
    EXPECT_EQ(s.Length(), 4);
}

TEST(GString, ReplaceCharacters) {
    GString s("Data\\Cars\\x.bin");
    s.Replace('\\', '/');
    EXPECT_STREQ(s.c_str(), "Data/Cars/x.bin");
    s.Replace('/', '/');
    EXPECT_STREQ(s.c_str(), "Data/Cars/x.bin");
    // Overwriting the zero would leave the text without an end; the length of 15 shows that it is
    // still in place.
    s.Replace('\0', 'x');  // the terminator is never replaced
    EXPECT_EQ(s.Length(), 15);
    EXPECT_STREQ(s.c_str(), "Data/Cars/x.bin");
}

TEST(GString, SplitsDevicePathAndFile) {
    struct Case {
        const char* text;
        const char* drive;
        const char* path;
        const char* file;
    };
    // The text is cut twice. The device ends at its mark and always comes out with a colon, so
    // "host$a/b" gives "host:". The rest is cut after its last slash or backslash, which stays
    // with the path: "a/" and "b".
    const Case cases[] = {
        {"dvd:Data\\Cars\\x.bin", "dvd:", "Data\\Cars\\", "x.bin"},
        {"x.bin", "", "", "x.bin"},
        {"host$a/b", "host:", "a/", "b"},
        {"d:", "d:", "", ""},
        {"dvd$data/file", "dvd:", "data/", "file"},
        {"", "", "", ""},
        {"Data/Cars\\", "", "Data/Cars\\", ""},
        {"a:b$c/d", "a:b:", "c/", "d"},       // the later of the first '$' and the first ':'
        {"dir/x:y", "dir/x:", "", "y"},       // a separator before the device counts for nothing
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The outputs start with old text, so an expected empty part proves that it was cleared
        // and not just left alone.
        GString drive("old"), path("old"), file("old");
        GString(c.text).FindDrivePathFilename(drive, path, file);
        EXPECT_STREQ(drive.c_str(), c.drive);
        EXPECT_STREQ(path.c_str(), c.path);
        EXPECT_STREQ(file.c_str(), c.file);
    }
    GString name("dvd:Data\\x.bin"), path, file;
    // The device overwrites the source, so path and file come out right only if the original text
    // is still available when they are cut.
    name.FindDrivePathFilename(name, path, file);  // an output may be the string itself
    EXPECT_STREQ(name.c_str(), "dvd:");
    EXPECT_STREQ(path.c_str(), "Data\\");
    EXPECT_STREQ(file.c_str(), "x.bin");
}

TEST(GString, SplitsNameAndExtension) {
    struct Case {
        const char* text;
        const char* name;
        const char* extension;
    };
    // The cut is at the last dot, and the dot belongs to neither part. Directories are not
    // considered: the dot in "dir.d/file" is the last one, so the slash ends up in the extension.
    const Case cases[] = {{"a.b.c", "a.b", "c"}, {"noext", "noext", ""}, {".bin", "", "bin"},
                          {"dir.d/file", "dir", "d/file"}, {"x.", "x", ""}, {"", "", ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        GString name, extension;
        GString(c.text).FindFilenameExtension(name, extension);
        EXPECT_STREQ(name.c_str(), c.name);
        EXPECT_STREQ(extension.c_str(), c.extension);
    }
    GString file("world.bin"), extension;
    // Here the name output is the source, so the extension must not be cut from the shortened
    // text.
    file.FindFilenameExtension(file, extension);
    EXPECT_STREQ(file.c_str(), "world");
    EXPECT_STREQ(extension.c_str(), "bin");
}

TEST(GString, FormatFillsTheStringAtAndBeyondTheBuffer) {
    struct Case {
        int width;  // characters the format asks for
        int length;
    };
    // The width pads an empty text with blanks, so it sets the length directly. 1023 is the
    // longest result; 1024 and 5000 are cut to it, and the zero still follows.
    const Case cases[] = {{0, 0}, {5, 5}, {1023, 1023}, {1024, 1023}, {5000, 1023}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        GString s;
        s.Format("%*s", c.width, "");
        EXPECT_EQ(s.Length(), c.length);
        EXPECT_EQ(Count(s), static_cast<unsigned long>(c.length) + 1);
        EXPECT_EQ(std::strlen(s.c_str()), static_cast<size_t>(c.length));
    }
    GString s("a longer text that will shrink");
    unsigned long capacity = Capacity(s);
    s.Format("%d-%s", 42, "x");
    EXPECT_STREQ(s.c_str(), "42-x");
    // Formatting keeps storage that is large enough and, as the next case shows, grows it to the
    // exact need: 100 characters and the zero make 101.
    EXPECT_EQ(Capacity(s), capacity);
    s.Format("%s", std::string(100, 'q').c_str());
    EXPECT_EQ(Capacity(s), 101u);  // grown to exactly the formatted text
    EXPECT_EQ(s.Length(), 100);
}

TEST(GStringInImage, GrowingCopiesOutAndFreesOnlyTheNewStorage) {
    FakeImage image;
    const char text[] = "dvd:Data";
    std::memcpy(image.At(512), text, sizeof text);
    image.AddManagedBlock(512, sizeof text);
    // sizeof counts the zero, so 8 characters give 9 for both count and capacity. The string is
    // full, and appending 5 more characters must move it out of the image.
    unsigned int count = sizeof text, capacity = sizeof text;
    void* data = image.At(512);
    std::memcpy(image.At(0), &count, 4);
    std::memcpy(image.At(4), &capacity, 4);
    std::memcpy(image.At(8), &data, sizeof data);
    GString* s = std::launder(reinterpret_cast<GString*>(image.At(0)));
    image.Lock();

    EXPECT_STREQ(s->c_str(), "dvd:Data");
    EXPECT_EQ(s->Find(GString("DATA")), 4);
    GString tail("\\Cars");
    // Built after tail and the temporary search text, so their allocations stay out of the record.
    RecordingAllocator recorder;
    *s += tail;
    EXPECT_STREQ(s->c_str(), "dvd:Data\\Cars");
    // Writes within the old capacity land in the image (the string's own block), never past it.
    EXPECT_EQ(std::memcmp(image.At(512), "dvd:Data\\", 9), 0);
    // Offset 521 is the first byte after the string's block. The image starts zeroed, so a write
    // past the old capacity would show here.
    EXPECT_EQ(*image.At(512 + sizeof text), 0);
    // Taken before the destructor runs, as the address can't be asked for afterwards.
    const void* fresh = s->c_str();
    s->~GString();
    std::vector<AllocatorCall> frees = recorder.Calls(AllocatorCall::kDealloc);
    // One free, of the new block: the image's block was neither freed during growth nor at the
    // end, since it belongs to the image's buffer.
    ASSERT_EQ(frees.size(), 1u);
    EXPECT_EQ(frees[0].block, fresh);
}

TEST(GString, StringsInGrowableArraysSurviveGrowth) {
    NOX::CGrowableArray<GString> names;
    for (int i = 0; i < 16; ++i) names.push_back(GString().Format("name %d", i));
    // The argument refers to an element of the storage being replaced, so it must be copied before
    // the old elements are destroyed.
    names.push_back(names[3]);  // full: storage moves during the push
    names.erase(names.begin());
    ASSERT_EQ(names.size(), 16u);
    // Of 17 names the erased first one leaves 16, each shifted down by one: "name 1" moves to
    // index 0 and the pushed copy of "name 3" from 16 to 15.
    EXPECT_STREQ(names[0].c_str(), "name 1");
    EXPECT_STREQ(names[15].c_str(), "name 3");
}
