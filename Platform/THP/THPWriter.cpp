/*
 * Builds a whole movie file in memory from raw pictures and sound. THPWriteMovie checks the
 * source, reserves room for the header and frame table, then appends one record per frame: a
 * compressed picture followed by each track's share of the sound. Each table entry is filled in as
 * its record is placed, and the header comes last, because it holds sizes known only after all the
 * records. The sound is split by FirstSample, so the shares join without gap or overlap.
 */
#include "Platform/THP/THPWriter.h"

#include <turbojpeg.h>

#include <cstring>

#include "Platform/AX/AXAdpcm.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/SP/SPAdpcmEncoder.h"

namespace {

using namespace Host;

// Returns false so that a check can store its reason and leave in one statement; error may be
// null.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

void Pad(std::vector<u8>& v, size_t to) {
    while (v.size() % to) v.push_back(0);
}

// The first sample of frame k: frames split the sound at k * rate / fps, rounded down.
u64 FirstSample(u64 k, const THPMovieSource& s, u32 rate) { return k * rate * s.rateDen / s.rateNum; }

// With a null buffer and size 0 the library allocates the output itself, so it is copied into jpeg
// and given back with tjFree on success and failure alike. The pitch of 0 means tightly packed
// rows.
bool Compress(const std::vector<u8>& rgb, u32 width, u32 height, int quality, std::vector<u8>& jpeg) {
    tjhandle h = tjInitCompress();
    if (!h) return false;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    int result = tjCompress2(h, rgb.data(), static_cast<int>(width), 0, static_cast<int>(height), TJPF_RGB, &out, &size,
                             TJSAMP_420, quality, TJFLAG_ACCURATEDCT);
    if (result == 0) jpeg.assign(out, out + size);
    tjFree(out);
    tjDestroy(h);
    return result == 0;
}

// One channel of a track's frame: samples [first, first + n), silence past its end.
std::vector<s16> Channel(const Host::WavSound& t, u32 c, u64 first, u32 n) {
    std::vector<s16> out(n, 0);
    for (u32 i = 0; i < n; ++i) {
        const u64 at = first + i;
        if (at < t.Frames()) out[i] = t.samples[at * t.channels + c];
    }
    return out;
}

}  // namespace

bool THPWriteMovie(const THPMovieSource& s, std::vector<u8>& file, std::string* error) {
    using namespace THPFile;
    if (s.frames.empty() || s.frames.size() > kMaxFrames) return Fail(error, "a movie has 1 to 2^20 frames");
    if (s.width == 0 || s.height == 0 || s.width > kMaxSide || s.height > kMaxSide) {
        return Fail(error, "frames are 1 to 1024 pixels wide and high");
    }
    if (s.rateDen == 0 || s.rateDen > kMaxRateDenominator || s.rateNum == 0 ||
        s.rateNum > u64(kMaxFramesPerSecond) * s.rateDen) {
        return Fail(error, "the frame rate is above 0 and at most 60 per second");
    }
    if (s.quality < 1 || s.quality > 100) return Fail(error, "the JPEG quality is 1 to 100");
    if (s.tracks.size() > kMaxTracks) return Fail(error, "a movie has at most 8 sound tracks");
    Header h;
    h.frameCount = static_cast<u32>(s.frames.size());
    h.width = s.width;
    h.height = s.height;
    h.rateNum = s.rateNum;
    h.rateDen = s.rateDen;
    h.tracks = static_cast<u32>(s.tracks.size());
    if (h.tracks) {
        h.channels = s.tracks[0].channels;
        h.sampleRate = s.tracks[0].sampleRate;
        h.audioFormat = s.audioFormat;
        for (const auto& t : s.tracks) {
            if (t.channels != h.channels || t.sampleRate != h.sampleRate) {
                return Fail(error, "every sound track has the same rate and channels");
            }
        }
        if (h.channels < 1 || h.channels > 2) return Fail(error, "sound tracks are mono or stereo");
        if (h.sampleRate < 8000 || h.sampleRate > 48000) return Fail(error, "sound runs at 8000 to 48000 Hz");
        // Equals the sum of all the frames' sample counts, since each frame ends where the next
        // begins.
        h.samplesPerTrack = static_cast<u32>(FirstSample(h.frameCount, s, h.sampleRate));
    }
    h.tableOffset = kHeaderBytes;

    // The table takes 8 bytes a frame and stays zero until the loop fills it; padding makes the
    // first record start on a 32-byte boundary.
    std::vector<u8> out(kHeaderBytes + u64(h.frameCount) * 8, 0);
    Pad(out, 32);
    for (u32 k = 0; k < h.frameCount; ++k) {
        if (s.frames[k].size() != u64(s.width) * s.height * 3) return Fail(error, "a picture is not width x height RGB");
        std::vector<u8> jpeg;
        if (!Compress(s.frames[k], s.width, s.height, s.quality, jpeg)) return Fail(error, "JPEG compression failed");
        u64 first = 0;
        u32 n = 0;
        if (h.tracks) {
            first = FirstSample(k, s, h.sampleRate);
            // Taking the difference of two rounded positions keeps the error from building up. At
            // 32000 Hz and 30000/1001 frames per second the first three frames get 1067, 1068 and
            // 1068 samples, 3203 in all.
            n = static_cast<u32>(FirstSample(k + 1, s, h.sampleRate) - first);
        }
        std::vector<u8> record(kRecordHeaderBytes, 0);
        // The picture's size is stored before padding, so the sound has to be found by rounding it
        // up to 4 bytes.
        StoreLE32(&record[0], static_cast<u32>(jpeg.size()));
        StoreLE32(&record[4], n);
        StoreLE32(&record[8], AudioBytes(h, n));
        record.insert(record.end(), jpeg.begin(), jpeg.end());
        Pad(record, 4);
        for (const auto& t : s.tracks) {
            const size_t at = record.size();
            if (h.audioFormat == kPcm16) {
                record.resize(at + u64(n) * h.channels * 2);
                for (u32 i = 0; i < n; ++i) {
                    for (u32 c = 0; c < h.channels; ++c) {
                        const u64 src = first + i;
                        const s16 v = src < t.Frames() ? t.samples[src * h.channels + c] : 0;
                        StoreLE16(&record[at + (u64(i) * h.channels + c) * 2], static_cast<u16>(v));
                    }
                }
            } else {
                for (u32 c = 0; c < h.channels; ++c) {
                    std::vector<s16> pcm = Channel(t, c, first, n);
                    s16 coefs[16];
                    // Coefficients are chosen from this frame's samples alone and stored ahead of
                    // its data, so a record carries its own set for each channel of each track.
                    SPAdpcmEncoder::ChooseCoefficients(pcm.data(), n, coefs);
                    std::vector<u8> frames = SPAdpcmEncoder::Encode(pcm.data(), n, coefs);
                    const size_t c0 = record.size();
                    record.resize(c0 + kAdpcmChannelHeaderBytes, 0);
                    for (int i = 0; i < 16; ++i) StoreLE16(&record[c0 + 2 * i], static_cast<u16>(coefs[i]));
                    record.insert(record.end(), frames.begin(), frames.end());
                }
            }
            Pad(record, 4);
        }
        Pad(record, 32);
        // The largest counts go into the header, where the player can size its buffers from them
        // before reading any record.
        if (n > h.largestFrameSamples) h.largestFrameSamples = n;
        if (record.size() > h.largestRecord) h.largestRecord = static_cast<u32>(record.size());
        // Offsets and the file size are stored in 32 bits; this bound is the last multiple of 32
        // below 2^32.
        if (out.size() + record.size() > 0xFFFFFFE0u) return Fail(error, "the movie outgrows 4 GB");
        // The offset is the file's length before the record is appended, so the entry has to be
        // written before the insert.
        StoreLE32(&out[kHeaderBytes + 8 * u64(k)], static_cast<u32>(out.size()));
        StoreLE32(&out[kHeaderBytes + 8 * u64(k) + 4], static_cast<u32>(record.size()));
        out.insert(out.end(), record.begin(), record.end());
    }
    h.fileBytes = static_cast<u32>(out.size());
    StoreLE32(&out[0], kMagic);
    StoreLE32(&out[4], kVersion);
    // The order is the file format: field i lies at byte 8 + 4 * i, so the 14 fields end at byte
    // 64.
    const u32 fields[] = {h.frameCount, h.width,          h.height,        h.rateNum,      h.rateDen,
                          h.tracks,     h.channels,       h.sampleRate,    h.audioFormat,  h.samplesPerTrack,
                          h.largestRecord, h.largestFrameSamples, h.tableOffset, h.fileBytes};
    for (size_t i = 0; i < sizeof fields / sizeof fields[0]; ++i) StoreLE32(&out[8 + 4 * i], fields[i]);
    // The caller's vector changes only here, so a failed call leaves it as it was.
    file.swap(out);
    return true;
}
