// Runs a fuzz target without libFuzzer: every file of the seed folder, then a fixed
// number of deterministic mutations of them (bit flips, truncations, byte runs).
//   fuzz_replay TARGET SEED_FOLDER [MUTATIONS]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "fuzz/FuzzTargets.h"

int main(int argc, char** argv) {
    const FuzzTarget* target = nullptr;
    for (size_t i = 0; argc > 1 && i < kFuzzTargetCount; ++i) {
        if (std::strcmp(kFuzzTargets[i].name, argv[1]) == 0) target = &kFuzzTargets[i];
    }
    if (!target) {
        std::fprintf(stderr, "usage: %s TARGET SEED_FOLDER [MUTATIONS]; the targets:\n", argv[0]);
        for (size_t i = 0; i < kFuzzTargetCount; ++i) std::fprintf(stderr, "  %s\n", kFuzzTargets[i].name);
        return 2;
    }
    // The target's arguments follow its name.
    --argc;
    ++argv;
    const auto LLVMFuzzerTestOneInput = target->run;
    std::vector<std::vector<uint8_t>> seeds;
    if (argc > 1) {
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(argv[1], ec)) {
            std::ifstream in(e.path(), std::ios::binary);
            seeds.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
    }
    if (seeds.empty()) seeds.push_back({});
    long runs = argc > 2 ? std::atol(argv[2]) : 1000;
    for (const auto& s : seeds) LLVMFuzzerTestOneInput(s.data(), s.size());
    // FUZZ_LAST_INPUT names a file that holds each mutated input while it runs.
    const char* last = std::getenv("FUZZ_LAST_INPUT");
    std::mt19937 rng(12345);
    for (long i = 0; i < runs; ++i) {
        std::vector<uint8_t> d = seeds[rng() % seeds.size()];
        int edits = 1 + rng() % 8;
        for (int k = 0; k < edits; ++k) {
            switch (rng() % 5) {
                case 0:
                    if (!d.empty()) d[rng() % d.size()] ^= uint8_t(1u << (rng() % 8));
                    break;
                case 1:
                    if (!d.empty()) d.resize(rng() % d.size());
                    break;
                case 2:
                    if (!d.empty()) d[rng() % d.size()] = uint8_t(rng());
                    break;
                case 3:
                    if (!d.empty()) {
                        size_t at = rng() % d.size();
                        uint8_t v = (rng() & 1) ? 0xFF : 0x00;
                        for (size_t j = at; j < d.size() && j < at + 4; ++j) d[j] = v;
                    }
                    break;
                default:
                    d.push_back(uint8_t(rng()));
                    break;
            }
        }
        if (last) {
            // Kept before the run, so the input that brought a run down can be replayed.
            std::ofstream out(last, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(d.data()), static_cast<std::streamsize>(d.size()));
        }
        LLVMFuzzerTestOneInput(d.data(), d.size());
    }
    std::printf("%zu seeds and %ld mutations ran\n", seeds.size(), runs);
    return 0;
}
