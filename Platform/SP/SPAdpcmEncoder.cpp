/*
 * Encodes 16-bit samples into ADPCM frames of 14 samples behind one header byte, and decodes them
 * again. ChooseCoefficients comes first, and its 16 values must go unchanged to Encode, Decode and
 * StateBefore, since the frames name a pair merely by number. Encode carries the decoded samples,
 * not the original ones, from frame to frame as history, so its errors are those a decoder will
 * really produce. Nothing is kept between calls.
 */
#include "Platform/SP/SPAdpcmEncoder.h"

#include <cmath>
#include <cstring>

#include "Platform/AX/AXAdpcm.h"

namespace SPAdpcmEncoder {

namespace {

// The pair's number goes into the upper four bits of a frame's header byte, and two values for
// each pair fill the 16 coefficients.
constexpr u32 kPairs = 8;
// At scale 12 a nibble step is 4096, so nibbles -8 to 7 reach from -32768 to 28672, nearly the
// whole 16-bit range.
constexpr u32 kLargestScale = 12;

// Sums of the normal equations of a second-order predictor over some samples.
struct Moments {
    // These six sums are enough to work out the error of any pair without going back to the
    // samples, and the sums of several frames simply add up.
    double r11 = 0, r12 = 0, r22 = 0, c1 = 0, c2 = 0, energy = 0;
    void Add(double x, double x1, double x2) {
        r11 += x1 * x1;
        r12 += x1 * x2;
        r22 += x2 * x2;
        c1 += x * x1;
        c2 += x * x2;
        energy += x * x;
    }
    void Add(const Moments& m) {
        r11 += m.r11;
        r12 += m.r12;
        r22 += m.r22;
        c1 += m.c1;
        c2 += m.c2;
        energy += m.energy;
    }
    // The prediction error of a pair (a1, a2).
    double Error(double a1, double a2) const {
        // This is the sum of (x - a1*x1 - a2*x2) squared, multiplied out. For the pair (0, 0) it
        // is just the energy.
        return energy - 2 * a1 * c1 - 2 * a2 * c2 + a1 * a1 * r11 + 2 * a1 * a2 * r12 + a2 * a2 * r22;
    }
    // The best pair, kept where the decoder stays stable.
    void Solve(double& a1, double& a2) const {
        // The small addition keeps the system solvable when the samples carry too little
        // information: silence gives eps 1, det 1 and the pair (0, 0).
        const double eps = 1e-3 * (r11 + r22) + 1.0;
        const double m11 = r11 + eps, m22 = r22 + eps;
        const double det = m11 * m22 - r12 * r12;
        if (det <= 0) {
            a1 = a2 = 0;
            return;
        }
        a1 = (c1 * m22 - c2 * r12) / det;
        a2 = (c2 * m11 - c1 * r12) / det;
        a2 = std::fmax(-0.998, std::fmin(0.998, a2));
        a1 = std::fmax(-1.998, std::fmin(1.998, a1));
    }
};

// Fixed point with 11 fraction bits: 1.5 becomes 3072 and -0.75 becomes -1536.
s16 Q11(double a) {
    long v = std::lround(a * 2048.0);
    return static_cast<s16>(v > 32767 ? 32767 : (v < -32768 ? -32768 : v));
}

// Positions outside the signal read as 0, which matches the decoder's starting history and the
// padding of the last frame.
s16 At(const s16* pcm, u32 count, s64 i) { return i >= 0 && i < static_cast<s64>(count) ? pcm[i] : 0; }

// Encodes one frame of 14 samples (real of them count towards the error) from the history;
// returns the squared error and fills the frame when out is given.
u64 EncodeFrame(const s16* target, u32 real, const s16* coefs, u32 predictor, u32 scale, s16& yn1, s16& yn2,
                u8* out) {
    const u32 predScale = (predictor << 4) | scale;
    const double c1 = coefs[2 * predictor], c2 = coefs[2 * predictor + 1];
    u64 error = 0;
    if (out) {
        // Cleared first because the nibbles are ORed in two to a byte.
        std::memset(out, 0, AXAdpcm::kBytesPerFrame);
        out[0] = static_cast<u8>(predScale);
    }
    for (u32 i = 0; i < AXAdpcm::kSamplesPerFrame; ++i) {
        // The 1024 is half of the Q11 unit, for rounding. With history 1000 and 900 and
        // coefficients 3072 and -1536 this gives 825.5.
        const double prediction = (c1 * yn1 + c2 * yn2 + 1024.0) / 2048.0;
        long guess = std::lround((target[i] - prediction) / double(1u << scale));
        s32 best = 0;
        s16 bestValue = 0;
        s64 bestError = -1;
        // The guess comes from floating point, so its neighbours are tried too and the real
        // decoder's result decides. A guess far out of range, say 20, clamps to 7 in all three
        // tries.
        for (long n = guess - 1; n <= guess + 1; ++n) {
            const s32 nibble = static_cast<s32>(n < -8 ? -8 : (n > 7 ? 7 : n));
            // Each try works on copies, as only the chosen nibble may move the history on.
            s16 h1 = yn1, h2 = yn2;
            const s16 v = AXAdpcm::DecodeSample(nibble, predScale, coefs, h1, h2);
            // Widened before multiplying: a difference can reach 65535, whose square does not fit
            // in 32 signed bits.
            const s64 e = s64(v - target[i]) * (v - target[i]);
            if (bestError < 0 || e < bestError) {
                bestError = e;
                best = nibble;
                bestValue = v;
            }
        }
        yn2 = yn1;
        yn1 = bestValue;
        if (i < real) error += static_cast<u64>(bestError);
        // Even samples take the high nibble and odd ones the low: samples 0 and 1 share byte 1,
        // and sample 13 ends byte 7.
        if (out) out[1 + i / 2] |= static_cast<u8>((best & 0xF) << ((i & 1) ? 0 : 4));
    }
    return error;
}

}  // namespace

void ChooseCoefficients(const s16* pcm, u32 count, s16* coefs16) {
    // Starting pairs spread over the usual shapes: none, held, the slopes of smooth and
    // of resonant signals.
    double pairs[kPairs][2] = {{0, 0},        {1.0, 0},      {2.0, -1.0},    {1.8, -0.9},
                               {1.5, -0.75},  {1.2, -0.4},   {0.6, 0},       {-0.5, 0}};
    const u32 frames = (count + AXAdpcm::kSamplesPerFrame - 1) / AXAdpcm::kSamplesPerFrame;
    std::vector<Moments> moments(frames);
    for (u32 f = 0; f < frames; ++f) {
        for (u32 i = 0; i < AXAdpcm::kSamplesPerFrame; ++i) {
            const s64 n = s64(f) * AXAdpcm::kSamplesPerFrame + i;
            moments[f].Add(At(pcm, count, n), At(pcm, count, n - 1), At(pcm, count, n - 2));
        }
    }
    std::vector<u32> group(frames, 0);
    // Each round gives every frame the pair that predicts it best, then refits each pair to the
    // frames it won. Ties go to the lower number, and a pair that won no frame keeps its values.
    for (int round = 0; round < 8; ++round) {
        for (u32 f = 0; f < frames; ++f) {
            double best = 0;
            for (u32 p = 0; p < kPairs; ++p) {
                double e = moments[f].Error(pairs[p][0], pairs[p][1]);
                if (p == 0 || e < best) {
                    best = e;
                    group[f] = p;
                }
            }
        }
        for (u32 p = 1; p < kPairs; ++p) {  // pair 0 stays "no prediction" for noise and onsets
            Moments sum;
            bool any = false;
            for (u32 f = 0; f < frames; ++f) {
                if (group[f] == p) {
                    sum.Add(moments[f]);
                    any = true;
                }
            }
            if (any) sum.Solve(pairs[p][0], pairs[p][1]);
        }
    }
    for (u32 p = 0; p < kPairs; ++p) {
        coefs16[2 * p] = Q11(pairs[p][0]);
        coefs16[2 * p + 1] = Q11(pairs[p][1]);
    }
}

std::vector<u8> Encode(const s16* pcm, u32 count, const s16* coefs16) {
    const u32 frames = (count + AXAdpcm::kSamplesPerFrame - 1) / AXAdpcm::kSamplesPerFrame;
    std::vector<u8> out(u64(frames) * AXAdpcm::kBytesPerFrame);
    s16 yn1 = 0, yn2 = 0;
    for (u32 f = 0; f < frames; ++f) {
        s16 target[AXAdpcm::kSamplesPerFrame] = {};
        const u32 first = f * AXAdpcm::kSamplesPerFrame;
        // With 20 samples the second frame has 6 real ones; the other 8 stay 0 and are encoded but
        // not scored.
        const u32 real = count - first < AXAdpcm::kSamplesPerFrame ? count - first : AXAdpcm::kSamplesPerFrame;
        std::memcpy(target, pcm + first, real * sizeof(s16));
        u64 bestError = 0;
        u32 bestPredictor = 0, bestScale = 0;
        bool found = false;
        for (u32 p = 0; p < kPairs; ++p) {
            for (u32 s = 0; s <= kLargestScale; ++s) {
                s16 h1 = yn1, h2 = yn2;
                // A trial run: no output and copied history, so all 104 combinations of pair and
                // scale start from the same state.
                u64 e = EncodeFrame(target, real, coefs16, p, s, h1, h2, nullptr);
                if (!found || e < bestError) {
                    found = true;
                    bestError = e;
                    bestPredictor = p;
                    bestScale = s;
                }
            }
        }
        // The winner runs again on the real history, which both writes the frame and leaves the
        // history the next frame starts from.
        EncodeFrame(target, real, coefs16, bestPredictor, bestScale, yn1, yn2, &out[u64(f) * AXAdpcm::kBytesPerFrame]);
    }
    return out;
}

std::vector<s16> Decode(const u8* frames, u32 count, const s16* coefs16) {
    std::vector<s16> out(count);
    s16 yn1 = 0, yn2 = 0;
    for (u32 first = 0; first < count; first += AXAdpcm::kSamplesPerFrame) {
        s16 block[AXAdpcm::kSamplesPerFrame];
        AXAdpcm::DecodeFrame(frames + u64(first / AXAdpcm::kSamplesPerFrame) * AXAdpcm::kBytesPerFrame, coefs16, yn1,
                             yn2, block);
        // Frames decode whole, so the last one's surplus samples are dropped here.
        for (u32 i = 0; i < AXAdpcm::kSamplesPerFrame && first + i < count; ++i) out[first + i] = block[i];
    }
    return out;
}

void StateBefore(const u8* frames, u32 index, const s16* coefs16, u16& predScale, s16& yn1, s16& yn2) {
    // Decodes from the very start, since each sample depends on those before it; the cost grows
    // with index. For index 14 the header byte is that of the second frame, and the history is
    // samples 13 and 12.
    std::vector<s16> decoded = Decode(frames, index, coefs16);
    predScale = frames[u64(index / AXAdpcm::kSamplesPerFrame) * AXAdpcm::kBytesPerFrame];
    yn1 = index >= 1 ? decoded[index - 1] : 0;
    yn2 = index >= 2 ? decoded[index - 2] : 0;
}

}  // namespace SPAdpcmEncoder
