// Loading a track-sized world archive with its resource file: 300 sets of a vertex buffer
// (500 vertices), an index buffer (1500 indices) and a mipmapped 64 x 64 texture, 900
// resources in all, each read into its own block of external memory and claimed by its
// object while the image is walked; then the release of everything. Beside it, a plain
// read of the same three files through the same file API, and their ratio.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "bench/BenchTiming.h"
#include "tests/Engine/Support/ResourceArchiveTypes.h"

using namespace ResourceTest;

namespace {

constexpr int kSets = 300;

struct Files {
    TestSupport::MemoryFileSystem fs;
    Files() {
        RegisterTypes();
        Shelf* shelf = NOX_NEW Shelf;
        for (int i = 0; i < kSets; ++i) {
            Set* set = NOX_NEW Set;
            set->m_pVertices = MakeVertices(500, static_cast<float>(i));
            set->m_pIndices = MakeIndices(1500, static_cast<unsigned int>(i));
            set->m_pTexture = MakeTexture(64, 64, static_cast<u8>(i));
            shelf->m_Sets.push_back(set);
        }
        NOX::CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(shelf);
        if (writer.EndWrite() != NOX::ARCHIVE_OK || writer.SaveFiles("host:track.bin") != NOX::ARCHIVE_OK) std::abort();
        NOX::Release(shelf);
    }
    size_t Bytes() {
        return fs.Get("host:track.bin").size() + fs.Get("host:track.ptr").size() + fs.Get("host:track.res").size();
    }
};

Files& TheFiles() {
    static Files files;
    return files;
}

void Load() {
    NOX::CWIIArchiveMemory memory;
    {
        NOX::CWIIArchive archive;
        if (archive.StartLoad("host:track.bin", memory) != NOX::ARCHIVE_OK) std::abort();
        Shelf* root = nullptr;
        archive.GetDeserializedData(root);
        if (!root || root->m_Sets.size() != kSets || archive.GetResourceFailures() != 0) std::abort();
        benchmark::DoNotOptimize(root->m_Sets[kSets - 1]->m_pTexture->GetNativeSurface(0, 0));
        archive.EndLoad();
    }
    memory.ReleaseMemory();
}

void PlainRead() {
    static NOX::GArchiveMemory buffer;
    for (const char* name : {"host:track.bin", "host:track.ptr", "host:track.res"}) {
        NOX::GFile* file = NOX::fopen(name, "rb");
        u32 size = static_cast<u32>(NOX::fsize(file));
        buffer.resize(size);
        if (NOX::fread(buffer.begin(), 1, size, file) != size) std::abort();
        NOX::fclose(file);
        benchmark::DoNotOptimize(buffer.begin());
    }
}

void BM_LoadWithResources(benchmark::State& state) {
    Files& files = TheFiles();
    for (auto _ : state) Load();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Bytes()));
    state.counters["resources"] = 3 * kSets;
}
BENCHMARK(BM_LoadWithResources)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
    Files& files = TheFiles();
    for (auto _ : state) PlainRead();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Bytes()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

// How many plain reads of the same bytes one load costs.
void BM_LoadOverPlainRead(benchmark::State& state) {
    TheFiles();
    double ratio = 0;
    for (auto _ : state) ratio = Seconds(Load, 10) / Seconds(PlainRead, 10);
    state.counters["ratio"] = ratio;
    state.counters["MiB"] = static_cast<double>(TheFiles().Bytes()) / (1024.0 * 1024.0);
}
BENCHMARK(BM_LoadOverPlainRead)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
