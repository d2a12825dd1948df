// Texture files: binding any bytes either fails or gives images and palettes whose every
// byte lies inside the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "Platform/TPL/TPL.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    // A copy of exactly the input's length, so that a read past its end is caught.
    std::unique_ptr<u8[]> file(new u8[size]);
    if (size) std::memcpy(file.get(), data, size);
    TPLPalette palette;
    if (TPLBind(&palette, file.get(), static_cast<u32>(size)) != TPL_RESULT_OK) return 0;
    volatile u32 sum = 0;
    for (u32 i = 0; i < palette.numDescriptors; ++i) {
        TPLDescriptor* d = TPLGet(&palette, i);
        for (u32 b = 0; b < d->textureHeader->dataSize; ++b) sum = sum + d->textureHeader->data[b];
        if (d->CLUTHeader) {
            for (u32 b = 0; b < d->CLUTHeader->dataSize; ++b) sum = sum + d->CLUTHeader->data[b];
        }
    }
    return 0;
}
