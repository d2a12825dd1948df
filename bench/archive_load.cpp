// Loading a serialized archive of 100 000 objects in place (read, fix-ups, lock, the
// walk from its root, then the release of the load memory), beside a plain read of the
// same two files through the same file API, and the writer that built it.
//
// The files are read from real host files (the "host:" device of the engine's own file
// system, served from the page cache) and from memory. "LoadOverRead" times a load and a
// plain read of the host files in turn and reports their ratio: what loading in place
// costs beyond reading the bytes.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "Core/CFileSystem.h"
#include "Platform/Host/Settings.h"
#include "tests/Core/ArchiveTestTypes.h"
#include "tests/Support/TempDir.h"

using namespace ArchiveTest;

namespace {

constexpr int kLeaves = 100000;

// A manager holding every leaf; each leaf has a name of its own.
LeafManager* BuildGraph() {
    RegisterTypes();
    LeafManager* manager = NOX_NEW LeafManager;
    char name[32];
    for (int i = 0; i < kLeaves; ++i) {
        Leaf* leaf = NOX_NEW Leaf;
        leaf->m_iValue = i;
        std::snprintf(name, sizeof name, "leaf %d", i);
        leaf->m_Name = name;
        manager->Add(leaf);
        NOX::Release(leaf);
    }
    return manager;
}

// The archive in memory and as files of a host folder; either file system can be made
// the current one.
struct Files {
    TestSupport::MemoryFileSystem memory;
    TestSupport::TempDir folder;
    NOX::CFileSystem host;

    Files() {
        LeafManager* manager = BuildGraph();
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(manager);
        if (writer.EndWrite() != NOX::ARCHIVE_OK || writer.SaveFiles("host:bench") != NOX::ARCHIVE_OK) std::abort();
        NOX::NOX_SAFE_DELETE(manager);
        folder.WriteFile("bench.bin", memory.Get("host:bench.bin"));
        folder.WriteFile("bench.ptr", memory.Get("host:bench.ptr"));
        Host::Settings& settings = Host::MutableSettings();
        settings.hostDir = folder.Path();
        settings.discDir = folder.Path();
        settings.flashDir = folder.Path();
        NOX::IFileSystem* saved = NOX::g_pFileSystem;
        if (host.Initialize() != 1) std::abort();
        NOX::g_pFileSystem = saved;
    }
    size_t Bytes() { return memory.Get("host:bench.bin").size() + memory.Get("host:bench.ptr").size(); }
    void UseHost() { NOX::g_pFileSystem = &host; }
    void UseMemory() { NOX::g_pFileSystem = &memory; }
};

Files& TheFiles() {
    static Files files;
    return files;
}

struct Loader {
    NOX::GLoadArchiveMemory memory;  // reused, as a loader reusing its buffer would
    void Run() {
        NOX::GArchive archive;
        if (archive.StartLoad("host:bench", memory) != NOX::ARCHIVE_OK) std::abort();
        LeafManager* root = nullptr;
        archive.GetDeserializedData(root);
        if (!root || root->GetSize() != kLeaves) std::abort();
        archive.EndLoad();
        memory.ReleaseMemory();
    }
};

struct Reader {
    NOX::GArchiveMemory buffer;  // reused, like the loader's
    void Run() {
        for (const char* name : {"host:bench.bin", "host:bench.ptr"}) {
            NOX::GFile* file = NOX::fopen(name, "rb");
            if (!file) std::abort();
            u32 size = static_cast<u32>(NOX::fsize(file));
            buffer.resize(size);
            if (NOX::fread(buffer.begin(), 1, size, file) != size) std::abort();
            NOX::fclose(file);
            benchmark::DoNotOptimize(buffer.begin());
        }
    }
};

void SetBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(TheFiles().Bytes()));
}

void BM_LoadAndWalk_HostFile(benchmark::State& state) {
    TheFiles().UseHost();
    Loader loader;
    for (auto _ : state) loader.Run();
    SetBytes(state);
    state.counters["objects"] = kLeaves;
}
BENCHMARK(BM_LoadAndWalk_HostFile)->Unit(benchmark::kMillisecond);

void BM_PlainRead_HostFile(benchmark::State& state) {
    TheFiles().UseHost();
    Reader reader;
    for (auto _ : state) reader.Run();
    SetBytes(state);
}
BENCHMARK(BM_PlainRead_HostFile)->Unit(benchmark::kMillisecond);

void BM_LoadAndWalk_Memory(benchmark::State& state) {
    TheFiles().UseMemory();
    Loader loader;
    for (auto _ : state) loader.Run();
    SetBytes(state);
    state.counters["objects"] = kLeaves;
}
BENCHMARK(BM_LoadAndWalk_Memory)->Unit(benchmark::kMillisecond);

void BM_PlainRead_Memory(benchmark::State& state) {
    TheFiles().UseMemory();
    Reader reader;
    for (auto _ : state) reader.Run();
    SetBytes(state);
}
BENCHMARK(BM_PlainRead_Memory)->Unit(benchmark::kMillisecond);

template <class F>
double Seconds(F& f, int runs) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i) f.Run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / runs;
}

// Load and walk over a plain read of the same host files, timed in turn.
void BM_LoadOverRead(benchmark::State& state) {
    TheFiles().UseHost();
    Loader loader;
    Reader reader;
    loader.Run();
    reader.Run();
    double ratio = 0;
    for (auto _ : state) ratio = Seconds(loader, 10) / Seconds(reader, 50);
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_LoadOverRead)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
    TheFiles().UseMemory();
    LeafManager* manager = BuildGraph();
    for (auto _ : state) {
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(manager);
        if (writer.EndWrite() != NOX::ARCHIVE_OK) std::abort();
        benchmark::DoNotOptimize(writer.GetData());
    }
    NOX::NOX_SAFE_DELETE(manager);
    state.counters["objects"] = kLeaves;
}
BENCHMARK(BM_Write)->Unit(benchmark::kMillisecond);

}  // namespace
