// What the race sounds' tests write and read: wave packs of tones with their banks, engine
// scripts written by the record writer with only the fields a test names, and files of
// the sample disc put into the rig's memory files.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "GameLib/Sound/DUX_CarEngineSound.h"
#include "GameLib/Sound/SQW_EngineScriptHeader.h"
#include "GameLib/Sound/SQW_WaveFormRecord.h"
#include "tests/Support/MemoryFileSystem.h"

namespace RaceSoundTest {

// One wave of a pack: a sine of hz at half scale (PCM16, 32 kHz), samples long.
struct Wave {
    std::string name;
    double hz = 440.0;
    unsigned samples = 3200;
    bool loop = false;
    bool positional = false;
    int category = 1;
    float attenuator = 1.0f;
};

// The pack base + ".xml" with its bank base + ".spt" and ".spd".
void PutPack(TestSupport::MemoryFileSystem& files, const std::string& base, const std::vector<Wave>& waves);
// n waves named prefix0, prefix1 ... (looped 200 Hz tones).
std::vector<Wave> Waves(const std::string& prefix, int n, bool positional = false);

// An engine script: the header's fields named in headerFields (all of them when empty),
// then the waveform records, each with only the fields named in its entry of
// recordFields (all when that entry is missing or empty).
struct EngineScript {
    EngineScript();
    SQW_EngineScriptHeader header;
    std::vector<std::string> headerFields;
    std::vector<SQW_WaveFormRecord> records;
    std::vector<std::vector<std::string>> recordFields;
    // The file's bytes, as the record writer writes its text form.
    std::string Text() const;
};
// Where the tests write their engine scripts.
extern const char* const kEngineScript;
// The script written under kEngineScript and read by a new engine sound ("Engine", flag
// true, as the race sound manager makes them); null when ReadScript refuses it.
std::unique_ptr<DUX_CarEngineSound> ReadEngine(TestSupport::MemoryFileSystem& files, const EngineScript& script);
// The same text with its first line starting with key given value instead.
std::string WithValue(const std::string& text, const std::string& key, const std::string& value);

// A waveform record over sample, its frequency factor rising from f0 at x0 to f1 at x1
// in equal steps (points 1 to 7), its gain g everywhere, the gain weight w.
SQW_WaveFormRecord Ramp(int sample, float x0, float x1, float f0, float f1, float g = 1.0f, float w = 0.0f);

// The sample disc's file (relative to the disc folder, with slashes) under name.
void PutDiscFile(TestSupport::MemoryFileSystem& files, const std::string& path, const std::string& name);

}  // namespace RaceSoundTest
