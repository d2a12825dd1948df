// The stand-in's own settings. The game has no command line and no environment;
// the stand-in reads these from environment variables prefixed "RR_" (see README).
#pragma once
#include <string>
#include <vector>

namespace Host {

enum class ClockMode { RealTime, Lockstep };

struct Settings {
    std::string discDir = "disc";    // RR_DISC: folder that stands for the game disc (read only)
    std::string flashDir = "flash";  // RR_FLASH: folder that stands for the console's flash memory
    std::string hostDir = "host";    // RR_HOST: folder of the "host:" device
    // Flash space, in 16 KB blocks and file entries: the title's quota, and what the whole
    // flash has free while the title stores nothing (the title's files take from both).
    unsigned flashQuotaBlocks = 1024;  // RR_FLASH_BLOCKS
    unsigned flashQuotaInodes = 32;    // RR_FLASH_INODES
    unsigned flashFreeBlocks = 8192;   // RR_FLASH_FREE_BLOCKS
    unsigned flashFreeInodes = 4096;   // RR_FLASH_FREE_INODES
    bool window = false;             // RR_WINDOW=1: show frames in a window (headless by default)
    int frames = 0;                  // RR_FRAMES: frames to run before leaving (0 = no limit)
    std::string dumpFrames;          // RR_DUMP_FRAMES: "all" or a comma list of frame numbers to write as PNG
    std::string dumpDir = ".";       // RR_DUMP_DIR: where frame PNGs go
    std::string inputScript;         // RR_INPUT: per-frame input script file
    bool autopilot = false;          // RR_AUTOPILOT=1: every car a player would drive goes to the race's autopilot when the race starts
    ClockMode clock = ClockMode::RealTime;  // RR_CLOCK=lockstep|real
    std::string language = "ENG";    // RR_LANGUAGE: console language
    std::string soundMode = "stereo";  // RR_SOUND_MODE: console sound mode, "mono", "stereo" or "surround"
    std::string aspect = "4:3";      // RR_ASPECT: "4:3" or "16:9"
    std::string tvFormat = "ntsc";   // RR_TV_FORMAT: "ntsc", "pal", "mpal" or "eurgb60"
    bool progressive = false;        // RR_PROGRESSIVE=1
    unsigned drawThreads = 0;        // RR_DRAW_THREADS: threads that draw large primitives (0: one per core)
    std::string gxSimd;              // RR_GX_SIMD: "sse2" keeps the graphics' per-pixel kernels on SSE2 (else AVX2 where the processor has it)
    bool log = false;                // RR_LOG=1: engine and OS logs go to standard error
    bool screenCheck = false;        // RR_SCREEN_CHECK=1: the menu player checks what each frame shows and logs its findings
    std::string audioOut;            // RR_AUDIO: "sdl", a .wav file name, or empty for none
    std::vector<unsigned char> mixKey;  // RR_MIX_KEY: hex key stream that scrambles archive names
};

// The settings in force: read from the environment on first use.
const Settings& GetSettings();
// Tests and the launcher may change them; changes take effect for later calls.
Settings& MutableSettings();
// Re-reads the environment, replacing the settings in force.
void ReloadSettings();

}  // namespace Host
