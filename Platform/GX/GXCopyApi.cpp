// Copies out of the embedded frame buffer: the display copy into a display buffer and
// the texture copy into texture memory, each optionally clearing what it copied.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXDrawThreads.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXFrameReuse.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/OS/OS.h"
#include "Platform/VI/VIDisplay.h"

namespace GXImpl {

namespace {

using FB = GXFrameBuffer;

struct Rect {
    u32 left, top, width, height;  // clipped to the frame buffer
};

Rect ClipRect(u32 left, u32 top, u32 width, u32 height) {
    Rect r{left, top, width, height};
    if (r.left > FB::kWidth) r.left = FB::kWidth;
    if (r.top > FB::kHeight) r.top = FB::kHeight;
    if (r.left + r.width > FB::kWidth) r.width = FB::kWidth - r.left;
    if (r.top + r.height > FB::kHeight) r.height = FB::kHeight - r.top;
    return r;
}

// Lines a band of a copy or a clear holds: a band costs a few microseconds to hand over.
constexpr u32 kCopyLinesPerBand = 32;

// Runs lines(j0, j1) over the lines 0 .. count - 1, in bands on the drawing threads.
template <typename Lines>
void RunInBands(u32 count, const Lines& lines) {
    struct Job {
        const Lines* lines;
        u32 count;
    } job{&lines, count};
    const auto band = [](void* context, u32 b) {
        const Job& j = *static_cast<const Job*>(context);
        const u32 j0 = b * kCopyLinesPerBand;
        (*j.lines)(j0, std::min(j.count, j0 + kCopyLinesPerBand));
    };
    GXDrawThreads::Run((count + kCopyLinesPerBand - 1) / kCopyLinesPerBand, band, &job);
}

// Clears the bits of count colour words that keep leaves out to those of value (the
// colour without alpha, or the alpha alone).
void ClearMasked(u32* c, u32 count, u32 keep, u32 value) {
    const u32 set = value & ~keep;
    u32 x = 0;
#if defined(__SSE2__)
    const __m128i kept = _mm_set1_epi32(static_cast<int>(keep)), cleared = _mm_set1_epi32(static_cast<int>(set));
    for (; x + 4 <= count; x += 4) {
        __m128i* at = reinterpret_cast<__m128i*>(c + x);
        _mm_storeu_si128(at, _mm_or_si128(_mm_and_si128(_mm_loadu_si128(at), kept), cleared));
    }
#endif
    for (; x < count; ++x) c[x] = (c[x] & keep) | set;
}

// The clear that a copy does: colour, alpha and depth each only where their update
// switch is on. Rows are cleared apart, so bands of them go to the drawing threads.
void ClearRect(const GXState& st, const Rect& r) {
    bool hasAlpha = st.pixelFmt == GX_PF_RGBA6_Z24;
    bool color = st.colorUpdate, alpha = st.alphaUpdate && hasAlpha, depth = st.zUpdate;
    u32 clearRgb = FB::PackColor(st.clearColor.r, st.clearColor.g, st.clearColor.b, 0);
    u32 clearA = static_cast<u32>(st.clearColor.a) << 24;
    const u32 keep = (color ? 0u : 0x00FFFFFFu) | (alpha ? 0u : 0xFF000000u);
    const u32 value = clearRgb | clearA;
    const u32 clearZ = st.clearZ & 0xFFFFFF;
    if (keep == 0xFFFFFFFFu && !depth) return;
    // The rectangle and values as the lambda's own, so that the writes to the rows are
    // not taken as changing them.
    const u32 left = r.left, top = r.top, width = r.width;
    RunInBands(r.height, [=](u32 j0, u32 j1) {
        for (u32 y = top + j0; y < top + j1; ++y) {
            u32* c = FB::RawColor() + static_cast<size_t>(y) * FB::kWidth + left;
            u32* z = FB::RawDepth() + static_cast<size_t>(y) * FB::kWidth + left;
            if (keep == 0) std::fill(c, c + width, value);
            else if (keep != 0xFFFFFFFFu) ClearMasked(c, width, keep, value);
            if (depth) std::fill(z, z + width, clearZ);
        }
    });
}

// A texture copy into RGBA8 without mipmaps: what EncodeLevel writes from the copied
// pixels (alpha 255 without an alpha channel), texels past the copied rectangle and the
// level's padding 0.
void CopyRGBA8(const Rect& r, u32 dw, u32 dh, bool hasAlpha, u8* dest) {
    const u32 w = std::min(dw, r.width), h = std::min(dh, r.height);
    const size_t rowBytes = static_cast<size_t>(dw) * 4;
    for (u32 y = 0; y < h; ++y) {
        const u32* src = FB::RawColor() + static_cast<size_t>(r.top + y) * FB::kWidth + r.left;
        u8* out = dest + y * rowBytes;
        const u32 alpha = hasAlpha ? 0u : 0xFF000000u;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        // A little-endian word is its bytes R, G, B, A already.
        if (!alpha) {
            std::memcpy(out, src, static_cast<size_t>(w) * 4);
            out += static_cast<size_t>(w) * 4;
        } else {
            for (u32 x = 0; x < w; ++x, out += 4) {
                const u32 c = src[x] | alpha;
                std::memcpy(out, &c, 4);
            }
        }
#else
        for (u32 x = 0; x < w; ++x, out += 4) {
            const u32 c = src[x] | alpha;
            out[0] = static_cast<u8>(c);
            out[1] = static_cast<u8>(c >> 8);
            out[2] = static_cast<u8>(c >> 16);
            out[3] = static_cast<u8>(c >> 24);
        }
#endif
        std::memset(out, 0, static_cast<size_t>(dw - w) * 4);
    }
    const size_t written = static_cast<size_t>(h) * rowBytes;
    std::memset(dest + written, 0, GXTexLayout::LevelSize(dw, dh, GX_TF_RGBA8) - written);
}

u16 NumLines(u32 height, f32 scale) {
    f32 lines = static_cast<f32>(height) * scale + 0.5f;
    if (!(lines >= 1.0f)) return height ? 1 : 0;
    if (lines > 4096.0f) lines = 4096.0f;
    return static_cast<u16>(lines);
}

// Gamma table of the display copy.
struct GammaTables {
    u8 t[3][256];
    GammaTables() {
        const double exponents[3] = {1.0, 1.0 / 1.7, 1.0 / 2.2};
        for (int g = 0; g < 3; ++g)
            for (int v = 0; v < 256; ++v) t[g][v] = static_cast<u8>(std::lround(255.0 * std::pow(v / 255.0, exponents[g])));
    }
};

const u8* GammaTable(u32 gamma) {
    static const GammaTables tables;
    return tables.t[gamma < 3 ? gamma : 0];
}

// The vertical filter of one display line: per channel (sum of tap weight x tap line's
// value + 32) / 64, at most 255, into out (alpha left 0). Where the weights sum to at most
// 256 the sums fit 16 bits and 4 pixels go at a time; out has room for a group past width.
void FilterLine(const u32* const (&taps)[7], const u8 (&weights)[7], u32 width, u32* out) {
    u32 sum = 0;
    for (u8 w : weights) sum += w;
    u32 x = 0;
#if defined(__SSE2__)
    if (sum <= 256) {
        const __m128i zero = _mm_setzero_si128(), round = _mm_set1_epi16(32);
        const __m128i rgb = _mm_set1_epi32(0x00FFFFFF);
        for (; x + 4 <= width; x += 4) {
            __m128i lo = round, hi = round;
            for (int k = 0; k < 7; ++k) {
                if (!weights[k]) continue;
                const __m128i w = _mm_set1_epi16(weights[k]);
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(taps[k] + x));
                lo = _mm_add_epi16(lo, _mm_mullo_epi16(_mm_unpacklo_epi8(c, zero), w));
                hi = _mm_add_epi16(hi, _mm_mullo_epi16(_mm_unpackhi_epi8(c, zero), w));
            }
            const __m128i v = _mm_packus_epi16(_mm_srli_epi16(lo, 6), _mm_srli_epi16(hi, 6));  // at most 255
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_and_si128(v, rgb));
        }
    }
#endif
    for (; x < width; ++x) {
        s32 acc[3] = {0, 0, 0};
        for (int k = 0; k < 7; ++k) {
            if (!weights[k]) continue;
            const u32 c = taps[k][x];
            acc[0] += weights[k] * static_cast<s32>(c & 255);
            acc[1] += weights[k] * static_cast<s32>((c >> 8) & 255);
            acc[2] += weights[k] * static_cast<s32>((c >> 16) & 255);
        }
        u32 v = 0;
        for (int c = 0; c < 3; ++c) {
            const s32 a = (acc[c] + 32) >> 6;
            v |= static_cast<u32>(a > 255 ? 255 : a) << (8 * c);
        }
        out[x] = v;
    }
}

}  // namespace

void Exec::SetDispCopySrc(u16 left, u16 top, u16 width, u16 height) {
    GXState& st = State();
    st.dispSrcLeft = left;
    st.dispSrcTop = top;
    st.dispSrcWidth = width;
    st.dispSrcHeight = height;
}

void Exec::SetDispCopyDst(u16 width, u16 height) {
    State().dispDstWidth = width;
    State().dispDstHeight = height;
}

void Exec::SetDispCopyYScale(f32 scale) { State().dispYScale = scale > 0.0f ? scale : 1.0f; }

void Exec::SetCopyFilter(FilterArgs args) {
    GXState& st = State();
    st.copyAa = args.aa != 0;
    st.copyVf = args.vf != 0;
    std::memcpy(st.copyVFilter, args.vfilter, sizeof st.copyVFilter);
}

void Exec::SetCopyClamp(u32 clamp) { State().copyClamp = clamp & 3; }
void Exec::SetDispCopyGamma(u32 gamma) { State().copyGamma = gamma; }

void Exec::SetFieldMode(u8 fieldMode, u8 halfAspect) {
    State().fieldMode = fieldMode != 0;
    State().halfAspect = halfAspect != 0;
}

void Exec::SetCopyClear(GXColor color, u32 z) {
    State().clearColor = color;
    State().clearZ = z & 0xFFFFFF;
}

void Exec::CopyDisp(void* dest, u8 clear) {
    GXState& st = State();
    Rect r = ClipRect(st.dispSrcLeft, st.dispSrcTop, st.dispSrcWidth, st.dispSrcHeight);
    GXFrameReuse::Lines written{0, 0, 0};
    if (dest && r.width && r.height) {
        u32 width = r.width < st.dispDstWidth ? r.width : st.dispDstWidth;
        u32 lines = NumLines(r.height, st.dispYScale);
        if (lines > st.dispDstHeight) lines = st.dispDstHeight;
        const u32 stride = Host::XfbStride(st.dispDstWidth);
        // Pixels go in pairs: an odd line's last pixel is written as a pair with itself.
        written = GXFrameReuse::Lines{lines, stride, 2 * (width + (width & 1))};
        if (GXFrameReuse::CopyKept(dest, written, clear)) {
            VIImpl::VIDisplay::NoteFrameBufferWritten(dest);
            return;
        }
        const u8* gamma = GammaTable(st.copyGamma);
        // Gamma 1.0 leaves every value as it is: the pixels are encoded as they stand.
        const bool identity = gamma == GammaTable(GX_GM_1_0);
        // A filter of the centre line alone at 64 gives every value back ((v 64 + 32) / 64
        // = v; the alpha it leaves 0 is not encoded): the lines are encoded as they stand.
        static constexpr u8 kCentreOnly[7] = {0, 0, 0, 64, 0, 0, 0};
        const bool filter = st.copyVf && std::memcmp(st.copyVFilter, kCentreOnly, sizeof kCentreOnly) != 0;
        const s32 minY = (st.copyClamp & GX_CLAMP_TOP) ? static_cast<s32>(r.top) : 0;
        const s32 maxY = (st.copyClamp & GX_CLAMP_BOTTOM) ? static_cast<s32>(r.top + r.height - 1)
                                                           : static_cast<s32>(FB::kHeight - 1);
        // Lines j0 .. j1 - 1 of the display copy; each line is written from the frame buffer
        // alone, so bands of lines may be encoded by the drawing threads in any order.
        const auto copyLines = [&](u32 j0, u32 j1) {
            // On the stack: a copy allocates nothing (width is at most the frame buffer's).
            u8 rgbLine[FB::kWidth * 3];
            u32 filteredLine[FB::kWidth + 3];
            u8* const rgbData = rgbLine;
            u32* const filteredData = filteredLine;
            for (u32 j = j0; j < j1; ++j) {
                // Source line of this display line (nearest), then the vertical filter.
                s32 sy = static_cast<s32>(r.top) + static_cast<s32>((j + 0.5f) / st.dispYScale);
                if (sy > static_cast<s32>(r.top + r.height - 1)) sy = static_cast<s32>(r.top + r.height - 1);
                const u32* row = FB::RawColor() + static_cast<size_t>(sy) * FB::kWidth + r.left;
                if (filter) {
                    // The taps' lines, clamped to the copy or the frame buffer.
                    const u32* taps[7];
                    for (int k = 0; k < 7; ++k) {
                        s32 y = sy + k - 3;
                        y = y < minY ? minY : (y > maxY ? maxY : y);
                        taps[k] = FB::RawColor() + static_cast<size_t>(y) * FB::kWidth + r.left;
                    }
                    FilterLine(taps, st.copyVFilter, width, filteredData);
                    row = filteredData;
                }
                u8* const line = static_cast<u8*>(dest) + static_cast<size_t>(j) * stride;
                if (identity) {
                    Host::EncodeXfbPixels(row, width, line);
                    continue;
                }
                u8* out = rgbData;
                for (u32 x = 0; x < width; ++x, out += 3) {
                    const u32 c = row[x];
                    out[0] = gamma[c & 255];
                    out[1] = gamma[(c >> 8) & 255];
                    out[2] = gamma[(c >> 16) & 255];
                }
                Host::EncodeXfbLine(rgbData, width, line);
            }
        };
        RunInBands(lines, copyLines);
        VIImpl::VIDisplay::NoteFrameBufferWritten(dest);
    } else {
        GXFrameReuse::Settle(false);
    }
    if (clear) ClearRect(st, r);
    GXFrameReuse::CopyDone(written.count ? dest : nullptr, written, clear);
}

void Exec::SetTexCopySrc(u16 left, u16 top, u16 width, u16 height) {
    GXState& st = State();
    st.texSrcLeft = left;
    st.texSrcTop = top;
    st.texSrcWidth = width;
    st.texSrcHeight = height;
}

void Exec::SetTexCopyDst(u16 width, u16 height, u32 format, u8 mipmap) {
    GXState& st = State();
    st.texDstWidth = width;
    st.texDstHeight = height;
    st.texDstFormat = format;
    st.texDstMipmap = mipmap != 0;
}

void Exec::CopyTex(void* dest, u8 clear) {
    GXFrameReuse::TextureCopy(clear);
    GXState& st = State();
    Rect r = ClipRect(st.texSrcLeft, st.texSrcTop, st.texSrcWidth, st.texSrcHeight);
    const u32 dw = st.texDstWidth, dh = st.texDstHeight;
    if (dest && dw && dh && r.width && r.height) {
        if (GXTexLayout::BitsPerTexel(st.texDstFormat) == 0 || st.texDstFormat >= GX_TF_C4) {
            OSReport("GXCopyTex: copy format %u is not supported\n", st.texDstFormat);
        } else {
            const bool hasAlpha = st.pixelFmt == GX_PF_RGBA6_Z24;
            if (!st.texDstMipmap && st.texDstFormat == GX_TF_RGBA8) {
                // The frame buffer's colour words are the texels' bytes R, G, B, A: copied
                // row by row into the texture (a scene's back copy is taken every frame).
                CopyRGBA8(r, dw, dh, hasAlpha, static_cast<u8*>(dest));
                if (clear) ClearRect(st, r);
                return;
            }
            static std::vector<u8> rgba;
            rgba.assign(static_cast<size_t>(dw) * dh * 4, 0);
            auto pixel = [&](u32 x, u32 y, u32 out[4]) {
                u32 c = FB::RawColor()[static_cast<size_t>(r.top + y) * FB::kWidth + r.left + x];
                out[0] = c & 255;
                out[1] = (c >> 8) & 255;
                out[2] = (c >> 16) & 255;
                out[3] = hasAlpha ? c >> 24 : 255;
            };
            if (st.texDstMipmap) {
                // 2 x 2 box filter: destination texel (x, y) averages source pixels
                // (2x..2x+1, 2y..2y+1) of the source rectangle.
                for (u32 y = 0; y < dh && 2 * y < r.height; ++y) {
                    for (u32 x = 0; x < dw && 2 * x < r.width; ++x) {
                        u32 sum[4] = {0, 0, 0, 0}, p[4];
                        for (u32 k = 0; k < 4; ++k) {
                            u32 sx = 2 * x + (k & 1), sy = 2 * y + (k >> 1);
                            if (sx >= r.width) sx = r.width - 1;
                            if (sy >= r.height) sy = r.height - 1;
                            pixel(sx, sy, p);
                            for (int c = 0; c < 4; ++c) sum[c] += p[c];
                        }
                        for (int c = 0; c < 4; ++c) rgba[4 * (static_cast<size_t>(y) * dw + x) + c] = static_cast<u8>((sum[c] + 2) / 4);
                    }
                }
            } else {
                for (u32 y = 0; y < dh && y < r.height; ++y) {
                    for (u32 x = 0; x < dw && x < r.width; ++x) {
                        u32 p[4];
                        pixel(x, y, p);
                        for (int c = 0; c < 4; ++c) rgba[4 * (static_cast<size_t>(y) * dw + x) + c] = static_cast<u8>(p[c]);
                    }
                }
            }
            GXTexEncode::EncodeLevel(rgba.data(), dw, dh, st.texDstFormat, static_cast<u8*>(dest));
        }
    }
    if (clear) ClearRect(st, r);
}

}  // namespace GXImpl

void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height) { GX_SUBMIT(SetDispCopySrc, left, top, width, height); }
void GXSetDispCopyDst(u16 width, u16 height) { GX_SUBMIT(SetDispCopyDst, width, height); }

u32 GXSetDispCopyYScale(f32 yScale) {
    GX_SUBMIT(SetDispCopyYScale, yScale);
    return GXGetNumXfbLines(GXImpl::State().dispSrcHeight, yScale);
}

f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight) {
    if (!efbHeight) return 1.0f;
    return static_cast<f32>(xfbHeight) / static_cast<f32>(efbHeight);
}

u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale) { return GXImpl::NumLines(efbHeight, yScale > 0.0f ? yScale : 1.0f); }

void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]) {
    (void)samplePattern;  // anti-aliased sampling is not emulated
    GXImpl::FilterArgs args{};
    args.aa = aa;
    args.vf = vf;
    if (vfilter) std::memcpy(args.vfilter, vfilter, sizeof args.vfilter);
    else args.vf = 0;
    GX_SUBMIT(SetCopyFilter, args);
}

void GXSetCopyClamp(GXFBClamp clamp) { GX_SUBMIT(SetCopyClamp, clamp); }
void GXSetDispCopyGamma(GXGamma gamma) { GX_SUBMIT(SetDispCopyGamma, gamma); }
void GXSetFieldMode(GXBool fieldMode, GXBool halfAspectRatio) { GX_SUBMIT(SetFieldMode, fieldMode, halfAspectRatio); }
void GXSetCopyClear(GXColor clearColor, u32 clearZ) { GX_SUBMIT(SetCopyClear, clearColor, clearZ); }
void GXCopyDisp(void* dest, GXBool clear) { GX_SUBMIT(CopyDisp, dest, clear); }
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height) { GX_SUBMIT(SetTexCopySrc, left, top, width, height); }
void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap) {
    GX_SUBMIT(SetTexCopyDst, width, height, format, mipmap);
}
void GXCopyTex(void* dest, GXBool clear) { GX_SUBMIT(CopyTex, dest, clear); }
