// The input script of the stand-in's setting RR_INPUT: per frame (retrace number),
// changes to what the remotes and GameCube controllers report. The format is described
// in docs/formats/input-script.md.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Host/ControllerState.h"

namespace Host {

struct InputChange {
    enum Op : uint8_t {
        kProbe,         // remote: probe, deviceType (kKeepType: unchanged); pad: probe
        kHold,          // bits become the held buttons
        kPress,         // bits are added
        kRelease,       // bits are taken away
        kAccel,         // remote acceleration: value[0..2]
        kStick,         // Nunchuk stick value[0..1]; pad main stick number[0..1]
        kNunchukAccel,  // value[0..2]
        kPointer,       // value[0..1]
        kPointerOff,
        kCStick,        // pad: number[0..1]
        kTriggers,      // pad: number[0..1]
        kAnalog,        // pad: number[0..1]
        kDrive,         // the disc drive: probe is its state (0 when the disc is fine)
    };
    static constexpr uint32_t kKeepType = 0xFFFFFFFFu;

    uint64_t frame = 0;
    bool pad = false;  // a GameCube port, else a remote (or the drive, for kDrive)
    uint8_t index = 0;
    Op op = kHold;
    int32_t probe = 0;
    uint32_t deviceType = kKeepType;
    uint32_t bits = 0;
    float value[3] = {0, 0, 0};
    int32_t number[2] = {0, 0};
};

class InputScript {
public:
    // Larger scripts are refused before they are read.
    static constexpr size_t kMaxBytes = 16u << 20;
    // Frames above this are refused (relative frames cannot overflow).
    static constexpr uint64_t kMaxFrame = 1ull << 48;

    // Reads a whole script. On the first fault: false, "line N: what" in error, no
    // changes kept.
    bool Parse(const char* text, size_t size, std::string& error);
    // Parse of a file's contents; false also when it cannot be read or is too large.
    bool Load(const std::string& path, std::string& error);

    // In script order, frames never decreasing.
    const std::vector<InputChange>& Changes() const { return m_changes; }

    static void Apply(const InputChange& change, ControllerSet& set);

private:
    std::vector<InputChange> m_changes;
};

}  // namespace Host
