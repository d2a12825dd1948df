// Loading a serialized archive of 100 000 objects in place (read, fix-ups, lock, the
// walk from its root, then the release of the load memory), beside a plain read of the
// same two files through the same file API, and the writer that built it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "tests/Core/ArchiveTestTypes.h"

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

struct Files {
    TestSupport::MemoryFileSystem fs;
    Files() {
        LeafManager* manager = BuildGraph();
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(manager);
        if (writer.EndWrite() != NOX::ARCHIVE_OK || writer.SaveFiles("host:bench") != NOX::ARCHIVE_OK) std::abort();
        NOX::NOX_SAFE_DELETE(manager);
    }
    size_t Bytes() { return fs.Get("host:bench.bin").size() + fs.Get("host:bench.ptr").size(); }
};

Files& TheFiles() {
    static Files files;
    return files;
}

void BM_LoadAndWalk(benchmark::State& state) {
    Files& files = TheFiles();
    NOX::GLoadArchiveMemory memory;  // reused, as a loader reusing its buffer would
    for (auto _ : state) {
        NOX::GArchive archive;
        if (archive.StartLoad("host:bench", memory) != NOX::ARCHIVE_OK) std::abort();
        LeafManager* root = nullptr;
        archive.GetDeserializedData(root);
        if (!root || root->GetSize() != kLeaves) std::abort();
        archive.EndLoad();
        memory.ReleaseMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Bytes()));
    state.counters["objects"] = kLeaves;
}
BENCHMARK(BM_LoadAndWalk)->Unit(benchmark::kMillisecond);

void BM_PlainRead(benchmark::State& state) {
    Files& files = TheFiles();
    NOX::GArchiveMemory buffer;
    for (auto _ : state) {
        for (const char* name : {"host:bench.bin", "host:bench.ptr"}) {
            NOX::GFile* file = NOX::fopen(name, "rb");
            u32 size = static_cast<u32>(NOX::fsize(file));
            buffer.resize(size);
            if (NOX::fread(buffer.begin(), 1, size, file) != size) std::abort();
            NOX::fclose(file);
            benchmark::DoNotOptimize(buffer.begin());
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(files.Bytes()));
}
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);

void BM_Write(benchmark::State& state) {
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
