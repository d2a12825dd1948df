// The HOME menu's data files of any bytes: the first byte chooses the reader (layout,
// messages, configuration, sound archive), the second the language of the messages.
// No reader crashes or reads past the buffer; what a reader takes is usable.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Platform/HBM/HBMDataFiles.h"

namespace {

void Require(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int reader = data[0] % 4;
    const int language = data[1] % 8;  // 7 is no language of the table
    // A copy of exactly the file's bytes, so that a read past them is seen.
    const std::vector<uint8_t> file(data + 2, data + size);
    const void* bytes = file.empty() ? nullptr : file.data();
    switch (reader) {
        case 0: {
            Host::HomeMenuLayout layout;
            if (Host::ReadHomeMenuLayout(bytes, file.size(), layout)) {
                for (const Host::HomeMenuBox& box : layout.boxes) Require(box.width > 0 && box.height > 0);
            }
            break;
        }
        case 1: {
            Host::HomeMenuTexts texts;
            const bool read = Host::ReadHomeMenuTexts(bytes, file.size(), language, texts);
            Require(!read || language < Host::kHomeMenuLanguages);
            break;
        }
        case 2: {
            Host::HomeMenuConfig config;
            if (Host::ReadHomeMenuConfig(bytes, file.size(), config)) Require(config.dim >= 0 && config.dim <= 255);
            break;
        }
        default: {
            const int kind = Host::ReadHomeMenuSoundKind(bytes, file.size());
            Require(kind >= 0 && kind <= 2);
            break;
        }
    }
    return 0;
}
