/*
 * Decodes the two halves of a movie record: Jpeg turns the picture into RGBA, and DecodeAudio
 * turns one track into interleaved 16-bit stereo. Both write into buffers the caller has sized
 * from the movie's header. DecodeAudio checks nothing itself and relies on a record and header
 * that THPFile has accepted.
 */
#include "Platform/THP/THPDecoder.h"

#include <turbojpeg.h>

#include "Platform/AX/AXAdpcm.h"
#include "Platform/Host/ByteOrder.h"

namespace THPDecoder {

Jpeg::Jpeg() : m_handle(tjInitDecompress()) {}

Jpeg::~Jpeg() {
    if (m_handle) tjDestroy(static_cast<tjhandle>(m_handle));
}

bool Jpeg::Decode(const u8* jpeg, u32 bytes, u32 width, u32 height, u8* rgba) {
    tjhandle h = static_cast<tjhandle>(m_handle);
    if (!h || !jpeg || bytes == 0) return false;
    int w = 0, hh = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(h, jpeg, bytes, &w, &hh, &subsampling, &colourspace) != 0) return false;
    // The output buffer is sized for width x height, so a picture with other dimensions must be
    // refused before any pixel is written.
    if (w != static_cast<int>(width) || hh != static_cast<int>(height)) return false;
    if (tjDecompress2(h, jpeg, bytes, rgba, w, 0, hh, TJPF_RGBA, TJFLAG_ACCURATEDCT) != 0) {
        // A picture with damaged data still decodes (with a warning); only errors refuse it.
        if (tjGetErrorCode(h) != TJERR_WARNING) return false;
    }
    return true;
}

void DecodeAudio(const u8* recordStart, const THPFile::Record& r, const THPFile::Header& h, u32 track, s16* out) {
    // Tracks start on 4-byte boundaries: 1001 mono PCM samples take 2002 bytes, so the next track
    // starts 2004 bytes on.
    const u8* chunk = recordStart + r.audioOffset + u64(track) * ((r.audioBytesPerTrack + 3) & ~u32(3));
    if (h.audioFormat == THPFile::kPcm16) {
        for (u32 i = 0; i < r.samples; ++i) {
            const s16 l = static_cast<s16>(Host::LoadLE16(chunk + (u64(i) * h.channels) * 2));
            const s16 rr = h.channels == 2 ? static_cast<s16>(Host::LoadLE16(chunk + (u64(i) * 2 + 1) * 2)) : l;
            out[2 * i] = l;
            out[2 * i + 1] = rr;
        }
        return;
    }
    const u32 channelBytes = THPFile::kAdpcmChannelHeaderBytes + static_cast<u32>(AXAdpcm::BytesForSamples(r.samples));
    // The output always has two sides, so a mono track is decoded twice from the same channel.
    for (u32 c = 0; c < 2; ++c) {
        const u8* ch = chunk + u64(h.channels == 2 ? c : 0) * channelBytes;
        s16 coefs[16];
        for (int i = 0; i < 16; ++i) coefs[i] = static_cast<s16>(Host::LoadLE16(ch + 2 * i));
        // Each record carries its own decoder history after the 32 bytes of coefficients, so it
        // decodes without the record before it.
        s16 yn1 = static_cast<s16>(Host::LoadLE16(ch + 32));
        s16 yn2 = static_cast<s16>(Host::LoadLE16(ch + 34));
        const u8* frames = ch + THPFile::kAdpcmChannelHeaderBytes;
        for (u32 first = 0; first < r.samples; first += AXAdpcm::kSamplesPerFrame) {
            s16 block[AXAdpcm::kSamplesPerFrame];
            AXAdpcm::DecodeFrame(frames + u64(first / AXAdpcm::kSamplesPerFrame) * AXAdpcm::kBytesPerFrame, coefs, yn1,
                                 yn2, block);
            // The last ADPCM frame may hold more samples than the record needs; going through
            // block keeps the surplus from running past the end of out.
            for (u32 i = 0; i < AXAdpcm::kSamplesPerFrame && first + i < r.samples; ++i) out[2 * (first + i) + c] = block[i];
        }
    }
}

}  // namespace THPDecoder
