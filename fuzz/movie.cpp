// Movies: any bytes are either refused or give frames whose pictures and sound decode
// from inside the file.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "Platform/THP/THPDecoder.h"
#include "Platform/THP/THPFile.h"

// Copies the input into a heap block of its own size, parses it and decodes at most eight frames.
// The header sizes the picture and sound buffers, the table locates each record, and the parsed
// record locates its picture and sound.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::unique_ptr<u8[]> file(new u8[size ? size : 1]);
    if (size) std::memcpy(file.get(), data, size);
    THPFile::Header h;
    std::vector<THPFile::Entry> table;
    if (!THPFile::ParseMovie(file.get(), size, h, table)) return 0;
    static THPDecoder::Jpeg jpeg;
    std::vector<u8> rgba(size_t(h.width) * h.height * 4);
    // Each track overwrites this buffer, so it is sized for the largest frame; the extra two keep
    // it from being empty.
    std::vector<s16> sound(size_t(h.largestFrameSamples) * 2 + 2);
    for (size_t k = 0; k < table.size() && k < 8; ++k) {
        const u8* record = file.get() + table[k].offset;
        THPFile::Record r;
        if (!THPFile::ParseRecord(record, table[k].bytes, h, r)) return 0;
        jpeg.Decode(record + r.videoOffset, r.videoBytes, h.width, h.height, rgba.data());
        for (u32 t = 0; t < h.tracks; ++t) THPDecoder::DecodeAudio(record, r, h, t, sound.data());
    }
    return 0;
}
