// Decoding one frame record of a movie: its picture (JPEG, through libjpeg-turbo) and one
// track of its sound, as 16-bit stereo.
#pragma once
#include "Platform/THP/THPFile.h"

namespace THPDecoder {

// A libjpeg-turbo decompressor, one per decoding thread.
class Jpeg {
public:
    Jpeg();
    ~Jpeg();
    Jpeg(const Jpeg&) = delete;
    Jpeg& operator=(const Jpeg&) = delete;
    // Decodes a picture of exactly width x height into RGBA bytes; false for a picture
    // that is not a JPEG of that size or cannot be decoded.
    bool Decode(const u8* jpeg, u32 bytes, u32 width, u32 height, u8* rgba);

private:
    void* m_handle;
};

// The sound of one track of a checked record: record.samples stereo frames into out
// (a mono track goes to both sides).
void DecodeAudio(const u8* recordStart, const THPFile::Record& record, const THPFile::Header& header, u32 track,
                 s16* out);

}  // namespace THPDecoder
