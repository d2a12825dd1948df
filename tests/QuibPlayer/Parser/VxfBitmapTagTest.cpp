// The movie writer's DefineBits line: its body, and the lines it refuses.
#include <gtest/gtest.h>

#include <string>

#include "Platform/Host/ByteOrder.h"
#include "tools/vxfwrite/VxfWriter.h"

// Writes one DefineBits line, reads the tag back at fixed offsets after the file header, then
// checks that malformed lines are refused with a message.
TEST(VxfBitmapTag, DefineBitsWritesIdTextureAndSize) {
    std::string file, error;
    ASSERT_TRUE(Vxf::Writer::Write("header\nDefineBits id=3 texture=-2 width=640 height=7\n", &file, &error)) << error;
    const unsigned char* tag = reinterpret_cast<const unsigned char*>(file.data()) + Vxf::Writer::kHeaderSize;
    EXPECT_EQ(Host::LoadLE16(tag), 6);
    // The body is an id of 2 bytes, a texture of 4, and a width and height of 2 each: 10 in all.
    EXPECT_EQ(Host::LoadLE32(tag + 2), 10u);
    EXPECT_EQ(Host::LoadLE16(tag + 6), 3);
    EXPECT_EQ(Host::LoadLE32(tag + 8), 0xFFFFFFFEu);
    EXPECT_EQ(Host::LoadLE16(tag + 12), 640);
    EXPECT_EQ(Host::LoadLE16(tag + 14), 7);
    // In turn: no height, an id above 65535, values without keys, an unknown field.
    for (const char* line : {"DefineBits id=3 texture=1 width=2", "DefineBits id=70000 texture=1 width=2 height=2",
                             "DefineBits 3 1 2 2", "DefineBits id=1 texture=1 width=2 height=2 depth=1"}) {
        EXPECT_FALSE(Vxf::Writer::Write(std::string("header\n") + line + "\n", &file, &error)) << line;
        EXPECT_FALSE(error.empty()) << line;
    }
}
