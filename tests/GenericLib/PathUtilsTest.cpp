/*
 * Pins down how paths are split into drive, directory, name and extension, joined again, given
 * another extension, and how strings are trimmed in place. A split leaves the colon, the last
 * separator and the dot on their parts, so joining the parts gives back the same text. When a
 * buffer is too small the result is cut but still terminated, and the forms that take sizes report
 * this by returning false.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "GenericLib/PathUtils.h"

TEST(PathUtils, SplitPath) {
    struct Row {
        const char* path;
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
    };
    // The extension starts at the first dot of the name, so a.b.c gives a and .b.c, while a dot in
    // a directory does not count. Both slash kinds separate directories and are kept as written. A
    // part that is absent comes back as an empty string.
    const Row rows[] = {
        {"Data\\Cars\\Globals.dat", "", "Data\\Cars\\", "Globals", ".dat"},
        {"a.b.c", "", "", "a", ".b.c"},
        {"dvd:Data/file.xml", "dvd:", "Data/", "file", ".xml"},
        {"host:/x\\y/z", "host:", "/x\\y/", "z", ""},
        {"dir.d\\name", "", "dir.d\\", "name", ""},
        {"", "", "", "", ""},
        {"c:", "c:", "", "", ""},
        {".ext", "", "", "", ".ext"},
    };
    for (const Row& r : rows) {
        char drive[kPathDriveSize], dir[kPathPartSize], fname[kPathPartSize], ext[kPathPartSize];
        _splitpath(r.path, drive, dir, fname, ext);
        EXPECT_STREQ(drive, r.drive) << r.path;
        EXPECT_STREQ(dir, r.dir) << r.path;
        EXPECT_STREQ(fname, r.fname) << r.path;
        EXPECT_STREQ(ext, r.ext) << r.path;
    }
}

TEST(PathUtils, SplitPathSkipsNullOutputsAndNullPath) {
    char fname[kPathPartSize] = "junk";
    splitpath("a\\b.c", nullptr, nullptr, fname, nullptr);
    EXPECT_STREQ(fname, "b");
    // Filled beforehand so the checks prove that a null path overwrites the outputs with empty
    // strings instead of leaving them alone.
    char drive[kPathDriveSize] = "x", dir[kPathPartSize] = "x", ext[kPathPartSize] = "x";
    _splitpath(nullptr, drive, dir, fname, ext);
    EXPECT_STREQ(drive, "");
    EXPECT_STREQ(dir, "");
    EXPECT_STREQ(fname, "");
    EXPECT_STREQ(ext, "");
}

// A drive "of any length" used to be copied whole into a 16-byte buffer.
TEST(PathUtils, SplitPathNeverWritesPastItsBuffers) {
    // The guard lies directly behind the drive buffer, so a write past the end would change its G
    // characters.
    struct Guarded {
        char drive[kPathDriveSize];
        char guard[16];
    } g;
    memset(g.guard, 'G', sizeof g.guard);
    // The drive is 41 characters with its colon and gets cut, yet the name is still found, so
    // parsing does not depend on the shortened copy.
    const std::string longDrive = std::string(40, 'd') + ":file.txt";
    char fname[kPathPartSize], ext[kPathPartSize];
    _splitpath(longDrive.c_str(), g.drive, nullptr, fname, ext);
    EXPECT_EQ(strlen(g.drive), kPathDriveSize - 1);
    EXPECT_EQ(std::string(g.guard, sizeof g.guard), std::string(16, 'G'));
    EXPECT_STREQ(fname, "file");

    char smallDir[4];
    EXPECT_FALSE(SplitPath("abc\\def\\x.y", nullptr, 0, smallDir, sizeof smallDir, nullptr, 0, nullptr, 0));
    EXPECT_STREQ(smallDir, "abc");
    char dir[kPathPartSize];
    EXPECT_TRUE(SplitPath("abc\\def\\x.y", nullptr, 0, dir, sizeof dir, nullptr, 0, nullptr, 0));
    EXPECT_STREQ(dir, "abc\\def\\");
}

TEST(PathUtils, MakePath) {
    struct Row {
        const char* drive;
        const char* dir;
        const char* fname;
        const char* ext;
        const char* want;
    };
    // Joining adds a colon, a backslash or a dot only where a non-empty part lacks it, so dvd and
    // dvd: give the same drive. A directory that ends in a forward slash keeps it, and null or
    // empty parts add nothing.
    const Row rows[] = {
        {"dvd", "Data", "file", "xml", "dvd:Data\\file.xml"},
        {"dvd:", "Data/", "file", ".xml", "dvd:Data/file.xml"},
        {nullptr, "Data\\", "file", "", "Data\\file"},
        {"", "", "file", nullptr, "file"},
        {"host:", nullptr, nullptr, "bin", "host:.bin"},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const Row& r : rows) {
        char out[kPathPartSize];
        _makepath(out, r.drive, r.dir, r.fname, r.ext);
        EXPECT_STREQ(out, r.want);
    }
}

TEST(PathUtils, SplitThenMakeRebuildsThePath) {
    const char* paths[] = {"Data\\Cars\\Globals.dat", "dvd:Data/file.xml", "a.b.c", "host:x\\"};
    for (const char* p : paths) {
        char drive[kPathDriveSize], dir[kPathPartSize], fname[kPathPartSize], ext[kPathPartSize], out[kPathPartSize];
        _splitpath(p, drive, dir, fname, ext);
        _makepath(out, drive, dir, fname, ext);
        EXPECT_STREQ(out, p);
    }
}

TEST(PathUtils, MakePathNeverWritesPastItsBuffer) {
    struct Guarded {
        char out[8];
        char guard[8];
    } g;
    memset(g.guard, 'G', sizeof g.guard);
    // The full path dvd:Data\file.xml needs 17 characters; 8 bytes keep the first 7 and the
    // terminator.
    EXPECT_FALSE(MakePath(g.out, sizeof g.out, "dvd", "Data", "file", "xml"));
    EXPECT_STREQ(g.out, "dvd:Dat");
    EXPECT_EQ(std::string(g.guard, 8), "GGGGGGGG");

    const std::string longName(400, 'n');
    char out[kPathPartSize];
    // This form takes no size and may fill kPathPartSize characters, terminator included, so the
    // caller's buffer must be at least that large.
    _makepath(out, nullptr, nullptr, longName.c_str(), "x");
    EXPECT_EQ(strlen(out), kPathPartSize - 1);
}

TEST(PathUtils, ForceFileExtension) {
    char out[kPathPartSize];
    EXPECT_TRUE(ForceFileExtension(out, "Data\\Menus\\Main.dat", "bml"));
    EXPECT_STREQ(out, "Data\\Menus\\Main.bml");
    // With no extension to replace, the new one is appended, and its dot may be given or left out.
    EXPECT_TRUE(ForceFileExtension(out, "dvd:noext", ".glw"));
    EXPECT_STREQ(out, "dvd:noext.glw");

    // A null extension is refused before anything is written, so the old contents survive.
    strcpy(out, "untouched");
    EXPECT_FALSE(ForceFileExtension(out, "a.b", nullptr));
    EXPECT_STREQ(out, "untouched");

    char small[6];
    // The result name.bml needs 9 bytes with its terminator, so 6 bytes hold only name. and the
    // call fails.
    EXPECT_FALSE(ForceFileExtension(small, sizeof small, "name.dat", "bml"));
    EXPECT_STREQ(small, "name.");
}

TEST(PathUtils, TrimString) {
    // Must be a writable array, since trimming moves the text to the front and ends it early. The
    // inner space stays, which gives length 7.
    char text[] = "  abc def\t\n";
    EXPECT_EQ(TrimString(text), 7);
    EXPECT_STREQ(text, "abc def");

    struct Row {
        const char* in;
        const char* out;
    };
    // Only the ASCII white space characters are trimmed; the byte 0xA0 stays. Text made of nothing
    // else shrinks to an empty string with length 0.
    const Row rows[] = {
        {"", ""}, {" \t\r\n\v\f", ""}, {"x", "x"}, {"\xa0x\xa0", "\xa0x\xa0"}, {" a b ", "a b"},
    };
    for (const Row& r : rows) {
        char buf[32];
        strcpy(buf, r.in);
        EXPECT_EQ(TrimString(buf), static_cast<int>(strlen(r.out)));
        EXPECT_STREQ(buf, r.out);
    }
    EXPECT_EQ(TrimString(nullptr), 0);
}
