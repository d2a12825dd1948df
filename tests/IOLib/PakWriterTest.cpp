/*
 * Checks the container writer by itself: the exact bytes it lays out, the names it refuses and the
 * limit on its directory. Files are added to a CPakWriter and Build then returns the whole
 * container, or nothing when the directory is too long. Numbers are read back as big-endian.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "IOLib/CPakWriter.h"
#include "Platform/Host/ByteOrder.h"

namespace {

std::vector<uint8_t> Bytes(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

}  // namespace

TEST(PakWriter, LayoutOfASmallContainer) {
    CPakWriter writer;
    ASSERT_TRUE(writer.AddFile("A\\b.x", Bytes("hello")));
    ASSERT_TRUE(writer.AddFile("Cd", Bytes("")));
    const std::vector<uint8_t> pak = writer.Build();

    // Entries: 20 fixed bytes, the name and its zero, rounded up to 4.
    const uint32_t first = 28;   // 20 + 6 -> 28
    const uint32_t second = 24;  // 20 + 3 -> 24
    // 8 + 28 + 24 + 5 = 65 bytes: the entries start at 8 and 36, the members' bytes at 60. The
    // empty second member adds an entry but no data.
    ASSERT_EQ(pak.size(), 8u + first + second + 5u);
    EXPECT_EQ(Host::LoadBE32(&pak[4]), 2u);
    EXPECT_EQ(Host::LoadBE32(&pak[8]), first);
    EXPECT_EQ(Host::LoadBE32(&pak[8 + 8]), 5u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&pak[8 + 20]), "A\\b.x");
    EXPECT_EQ(Host::LoadBE32(&pak[8 + first]), second);
    EXPECT_EQ(Host::LoadBE32(&pak[8 + first + 8]), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(&pak[8 + first + 20]), "Cd");
    EXPECT_EQ(std::string(pak.end() - 5, pak.end()), "hello");
    EXPECT_EQ(writer.GetDirectorySize(), 8u + first + second);
}

TEST(PakWriter, RefusesNamesTheDriveCouldNotKeepApart) {
    CPakWriter writer;
    ASSERT_TRUE(writer.AddFile("Data\\Menus\\Main.vxf", Bytes("1")));
    const struct {
        std::string name;
        bool accepted;
    } rows[] = {
        {"", false},
        {std::string("a\0b", 3), false},
        {"DATA\\MENUS\\MAIN.VXF", false},      // the same file for the drive
        {"dvd:\\Data/Menus/main.vxf", false},  // so is this one
        {"Data\\Menus\\Other.vxf", true},
    };
    // The rows share one writer, so the accepted last row also shows that the refusals before it
    // did no harm.
    for (const auto& r : rows) EXPECT_EQ(writer.AddFile(r.name, Bytes("x")), r.accepted) << r.name;
}

TEST(PakWriter, DirectoryMustFitTheFirstChunk) {
    // Each name of 100 characters takes a 124-byte entry: 264 entries reach 32744 bytes
    // with the header, one more passes 32768.
    CPakWriter writer;
    int n = 0;
    while (writer.GetDirectorySize() + CPakWriter::EntryLength(100) <= CPakWriter::kChunkSize) {
        // The number comes first and the padding after it, so the names differ although each has
        // 100 characters.
        std::string name = std::to_string(n++);
        name.resize(100, '_');
        ASSERT_TRUE(writer.AddFile(name, Bytes("z")));
    }
    EXPECT_FALSE(writer.Build().empty());
    // AddFile still takes the entry that makes the directory 32868 bytes long; the limit shows in
    // Build, which returns nothing.
    ASSERT_TRUE(writer.AddFile(std::string(100, 'L'), Bytes("z")));
    EXPECT_TRUE(writer.Build().empty());
}
