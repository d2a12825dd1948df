// The menu player's texts and pools: GetString in a 2000-entry dictionary, each key
// hashed by QBID at the call as the screens do, beside std::lower_bound over a plain
// array of the same ids; and taking and returning a slot of a 768-slot pool with 700
// slots in use, beside an empty pool. The ratios are printed as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "GenericLib/QWHash.h"
#include "IOLib/CEnFile.h"
#include "IOLib/IRamDrive.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "bench/BenchTiming.h"
#include "tools/ztiwrite/ZtiWriter.h"

namespace {

constexpr int kKeys = 2000;

std::string Key(int i) { return "MENU_TEXT_KEY_" + std::to_string(i); }

const std::string& DictionaryBytes() {
    static const std::string bytes = [] {
        std::string source;
        for (int i = 0; i < kKeys; ++i) source += Key(i) + "\n  the text of " + Key(i) + "\n";
        std::string out, error;
        if (!Zti::Write(source, &out, &error)) std::abort();
        return out;
    }();
    return bytes;
}

class OneFileRamDrive : public IRamDrive {
public:
    bool FindFileData(const char* name, const void** data, int* size) override {
        if (!CEnFile::IsSameFileName(name, "Menu\\Text\\bench.zti")) return false;
        *data = DictionaryBytes().data();
        *size = static_cast<int>(DictionaryBytes().size());
        return true;
    }
};

IRamDrive* MakeRamDrive() { return NOX_NEW OneFileRamDrive(); }

struct Texts {
    CQW_ZTextDictionary* dictionary;
    std::vector<std::string> keys;  // in a shuffled order of lookups
    std::vector<s32> ids;           // sorted, as a plain array
    Texts() {
        CEnFile::SetRamDriveFactory(&MakeRamDrive);
        CEnFile::AllocStaticResources();
        dictionary = CQW_ZTextDictionary::LoadBinary(nullptr, nullptr, "Menu\\Text\\bench.zti");
        if (!dictionary) std::abort();
        for (int i = 0; i < kKeys; ++i) keys.push_back(Key((i * 7919) % kKeys));
        for (const std::string& k : keys) ids.push_back(static_cast<s32>(QBID(k.c_str())));
        std::sort(ids.begin(), ids.end());
    }
};

Texts& TheTexts() {
    static Texts* t = new Texts;
    return *t;
}

unsigned int DictionaryLookups() {
    Texts& t = TheTexts();
    unsigned int sum = 0;
    for (const std::string& k : t.keys) sum += t.dictionary->GetString(static_cast<s32>(QBID(k.c_str())), 0)[0];
    return sum;
}

unsigned int ArrayLookups() {
    Texts& t = TheTexts();
    unsigned int sum = 0;
    for (const std::string& k : t.keys) {
        const s32 id = static_cast<s32>(QBID(k.c_str()));
        sum += static_cast<unsigned int>(std::lower_bound(t.ids.begin(), t.ids.end(), id) - t.ids.begin());
    }
    return sum;
}

void BM_DictionaryGetString(benchmark::State& state) {
    TheTexts();
    for (auto _ : state) benchmark::DoNotOptimize(DictionaryLookups());
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_DictionaryGetString);

void BM_PlainArrayLowerBound(benchmark::State& state) {
    TheTexts();
    for (auto _ : state) benchmark::DoNotOptimize(ArrayLookups());
    state.SetItemsProcessed(state.iterations() * kKeys);
}
BENCHMARK(BM_PlainArrayLowerBound);

void BM_DictionaryOverPlainArray(benchmark::State& state) {
    TheTexts();
    double ratio = 0;
    for (auto _ : state) {
        ratio = BenchTiming::Seconds([] { benchmark::DoNotOptimize(DictionaryLookups()); }, 200) /
                BenchTiming::Seconds([] { benchmark::DoNotOptimize(ArrayLookups()); }, 200);
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_DictionaryOverPlainArray)->Iterations(3)->Unit(benchmark::kMillisecond);

// A pool of 768 slots with the given number in use: taken as the pool hands them out,
// from the top, so that the scan passes every full word before it finds a free slot.
struct Pool {
    CQW_ZAllocator::SQW_Data<CQW_ZPlacedObj> data;
    explicit Pool(int used) {
        data.Init(768);
        for (int i = 0; i < used; ++i) data.Take();
    }
    ~Pool() { data.Free(); }
};

constexpr int kRounds = 1000;

void TakeAndReturn(Pool& pool) {
    for (int i = 0; i < kRounds; ++i) {
        void* slot = pool.data.Take();
        benchmark::DoNotOptimize(slot);
        pool.data.Return(slot);
    }
}

void BM_PoolSlot700InUse(benchmark::State& state) {
    Pool pool(700);
    for (auto _ : state) TakeAndReturn(pool);
    state.SetItemsProcessed(state.iterations() * kRounds);
}
BENCHMARK(BM_PoolSlot700InUse);

void BM_PoolSlotEmpty(benchmark::State& state) {
    Pool pool(0);
    for (auto _ : state) TakeAndReturn(pool);
    state.SetItemsProcessed(state.iterations() * kRounds);
}
BENCHMARK(BM_PoolSlotEmpty);

void BM_PoolFullOverEmpty(benchmark::State& state) {
    Pool full(700), empty(0);
    double ratio = 0;
    for (auto _ : state) {
        ratio = BenchTiming::Seconds([&] { TakeAndReturn(full); }, 2000) /
                BenchTiming::Seconds([&] { TakeAndReturn(empty); }, 2000);
    }
    state.counters["ratio"] = ratio;
}
BENCHMARK(BM_PoolFullOverEmpty)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
