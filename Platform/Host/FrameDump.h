// Writing shown frames as PNG files when the stand-in's settings ask for it
// (RR_DUMP_FRAMES: "all", or a comma list of retrace numbers; RR_DUMP_DIR: the folder).
// A frame is named after the retrace at which it was on display: frame_000123.png.
#pragma once
#include <cstdint>
#include <string>

namespace Host {

class FrameDump {
public:
    // Whether anything is to be dumped at all.
    static bool Enabled();
    // Whether the picture shown at retrace number frame is to be written; changed says
    // whether it differs from the picture of the previous retrace ("all" writes each
    // picture once, a listed retrace is always written).
    static bool Wanted(uint64_t frame, bool changed);
    // The file the picture of that retrace goes to.
    static std::string PathFor(uint64_t frame);
    // Writes the picture (R, G, B bytes); false when the file cannot be written.
    static bool Write(uint64_t frame, const uint8_t* rgb, uint32_t width, uint32_t height);
};

}  // namespace Host
