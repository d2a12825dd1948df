// The save file's image (about 0.5 MB: the settings, five empty profiles, eight ghost
// slots) built from the live game, written with its checksum and read back by another
// slot manager, beside a plain copy and checksum of as many bytes: "Ratio" prints the
// image's round trip / the copy and checksum.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "Main/Model/CDUX_GameModel.h"
#include "Main/Saves/CDUX_WIISaveSlotManager.h"
#include "Main/Saves/SaveChecksum.h"
#include "XMLLib/CQW_XmlMng.h"
#include "bench/BenchTiming.h"
#include "tests/Support/RamDriveFiles.h"

namespace {

struct SRig {
    SRig() : writer(model, nullptr), reader(model, nullptr) {
        // A career of no data files: the blocks keep their fixed parts.
        TestSupport::RamDriveFiles::Scope drive;
        model.GetRPGSystem()->InitRPG_Step1();
        model.GetRPGSystem()->InitRPG_Step2(nullptr);
        model.GetRPGSystem()->Reset();
        size = writer.GetFileVersion();
        image.resize(size);
        copy.resize(size);
        for (uint32_t i = 0; i < size; ++i) image[i] = static_cast<unsigned char>(i * 13);
    }
    // Build, write with the checksum, read back.
    int RoundTrip() {
        writer.Uninit();
        writer.FillWithEmptyData();
        writer.CopyToBuffer(image.data());
        return reader.ReadFromBuffer(image.data(), size);
    }
    // The same bytes copied and summed.
    int CopyAndSum() {
        std::memcpy(copy.data(), image.data(), size);
        return static_cast<int>(SaveChecksum(copy.data(), size));
    }

    CDUX_GameModel model;
    CDUX_WIISaveSlotManager writer;
    CDUX_WIISaveSlotManager reader;
    uint32_t size = 0;
    std::vector<unsigned char> image;
    std::vector<unsigned char> copy;
};

SRig& Rig() {
    static SRig rig;
    return rig;
}

void BM_SaveImageRoundTrip(benchmark::State& state) {
    SRig& rig = Rig();
    state.counters["bytes"] = rig.size;
    BenchTiming::SideBySide(
        state, "RoundTrip", [&] { return rig.RoundTrip(); }, "CopyAndSum", [&] { return rig.CopyAndSum(); }, "Ratio",
        50);
}
BENCHMARK(BM_SaveImageRoundTrip)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
