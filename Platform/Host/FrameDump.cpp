/*
 * Selects which shown pictures are saved and under what name, consulting the settings on each call
 * and keeping no state of its own.
 */
#include "Platform/Host/FrameDump.h"

#include <cstdio>
#include <cstdlib>

#include "Platform/Host/PngFile.h"
#include "Platform/Host/Settings.h"

namespace Host {

bool FrameDump::Enabled() { return !GetSettings().dumpFrames.empty(); }

bool FrameDump::Wanted(uint64_t frame, bool changed) {
    const std::string& list = GetSettings().dumpFrames;
    if (list.empty()) return false;
    if (list == "all") return changed;
    const char* p = list.c_str();
    while (*p) {
        char* end = nullptr;
        // With "5,12" and frame 12, this reads 5, steps over the comma, then reads 12 and matches.
        unsigned long long n = std::strtoull(p, &end, 10);
        if (end == p) {
            ++p;  // skip separators and anything that is not a number
            continue;
        }
        if (n == frame) return true;
        p = end;
    }
    return false;
}

std::string FrameDump::PathFor(uint64_t frame) {
    char name[32];
    // Six digits is a minimum: even a 20-digit number fits, taking 31 bytes with the terminator.
    std::snprintf(name, sizeof name, "frame_%06llu.png", static_cast<unsigned long long>(frame));
    std::string dir = GetSettings().dumpDir;
    // Must come before back(), which is undefined on an empty string.
    if (dir.empty()) dir = ".";
    if (dir.back() != '/') dir += '/';
    return dir + name;
}

bool FrameDump::Write(uint64_t frame, const uint8_t* rgb, uint32_t width, uint32_t height) {
    return WritePng(PathFor(frame), rgb, width, height);
}

}  // namespace Host
