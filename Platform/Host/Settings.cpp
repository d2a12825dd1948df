/*
 * Builds the settings from environment variables on top of the defaults in Settings. The first
 * access through Storage runs Read once, and all three public functions then work on that one
 * object.
 */
#include "Platform/Host/Settings.h"

#include <cstdlib>
#include <cstring>

namespace Host {
namespace {

// An empty variable counts as unset, so it keeps the default.
const char* Env(const char* name) {
    const char* v = std::getenv(name);
    return (v && *v) ? v : nullptr;
}

bool Flag(const char* v) {
    return v && (std::strcmp(v, "1") == 0 || std::strcmp(v, "yes") == 0 || std::strcmp(v, "on") == 0 ||
                 std::strcmp(v, "true") == 0);
}

// Accepts a plain decimal number only: "12" gives 12, while "12k" or an absent value gives the
// fallback.
unsigned Count(const char* v, unsigned fallback) {
    if (!v) return fallback;
    char* end = nullptr;
    unsigned long n = std::strtoul(v, &end, 10);
    // The minus sign is refused because strtoul accepts it and wraps the value to a huge one.
    if (end == v || *end || n > 0xFFFFFFFFul || v[0] == '-') return fallback;
    return static_cast<unsigned>(n);
}

// Pairs up hex digits and skips other characters: "1A:2b" gives the bytes 0x1A and 0x2B. A last
// digit without a partner is dropped, so "1A2" gives only 0x1A.
std::vector<unsigned char> Hex(const char* v) {
    std::vector<unsigned char> out;
    int hi = -1;
    for (; v && *v; ++v) {
        int d;
        if (*v >= '0' && *v <= '9') d = *v - '0';
        else if (*v >= 'a' && *v <= 'f') d = *v - 'a' + 10;
        else if (*v >= 'A' && *v <= 'F') d = *v - 'A' + 10;
        else continue;
        if (hi < 0) hi = d;
        else {
            out.push_back(static_cast<unsigned char>(hi * 16 + d));
            hi = -1;
        }
    }
    return out;
}

Settings Read() {
    Settings s;
    if (const char* v = Env("RR_DISC")) s.discDir = v;
    if (const char* v = Env("RR_FLASH")) s.flashDir = v;
    if (const char* v = Env("RR_HOST")) s.hostDir = v;
    s.flashQuotaBlocks = Count(Env("RR_FLASH_BLOCKS"), s.flashQuotaBlocks);
    s.flashQuotaInodes = Count(Env("RR_FLASH_INODES"), s.flashQuotaInodes);
    s.flashFreeBlocks = Count(Env("RR_FLASH_FREE_BLOCKS"), s.flashFreeBlocks);
    s.flashFreeInodes = Count(Env("RR_FLASH_FREE_INODES"), s.flashFreeInodes);
    s.window = Flag(Env("RR_WINDOW"));
    // Text that is not a number reads as 0, which means no limit.
    if (const char* v = Env("RR_FRAMES")) s.frames = std::atoi(v);
    if (const char* v = Env("RR_DUMP_FRAMES")) s.dumpFrames = v;
    if (const char* v = Env("RR_DUMP_DIR")) s.dumpDir = v;
    if (const char* v = Env("RR_INPUT")) s.inputScript = v;
    s.autopilot = Flag(Env("RR_AUTOPILOT"));
    // Any value other than "lockstep" selects real time.
    if (const char* v = Env("RR_CLOCK")) s.clock = std::strcmp(v, "lockstep") == 0 ? ClockMode::Lockstep : ClockMode::RealTime;
    if (const char* v = Env("RR_LANGUAGE")) s.language = v;
    if (const char* v = Env("RR_SOUND_MODE")) s.soundMode = v;
    if (const char* v = Env("RR_ASPECT")) s.aspect = v;
    if (const char* v = Env("RR_TV_FORMAT")) s.tvFormat = v;
    s.progressive = Flag(Env("RR_PROGRESSIVE"));
    s.drawThreads = Count(Env("RR_DRAW_THREADS"), s.drawThreads);
    if (const char* v = Env("RR_GX_SIMD")) s.gxSimd = v;
    s.log = Flag(Env("RR_LOG"));
    s.screenCheck = Flag(Env("RR_SCREEN_CHECK"));
    if (const char* v = Env("RR_AUDIO")) s.audioOut = v;
    if (const char* v = Env("RR_MIX_KEY")) s.mixKey = Hex(v);
    return s;
}

Settings& Storage() {
    static Settings s = Read();
    return s;
}

}  // namespace

const Settings& GetSettings() { return Storage(); }
Settings& MutableSettings() { return Storage(); }
// Assigns into the same object, so references from GetSettings stay valid and see the new values;
// changes made through MutableSettings are lost.
void ReloadSettings() { Storage() = Read(); }

}  // namespace Host
