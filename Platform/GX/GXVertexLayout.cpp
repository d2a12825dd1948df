/*
 * Turns the bytes of one vertex into a FetchedVertex. Build walks the descriptor in stream order
 * and makes a table of the attributes present, with their offsets, component types and scales.
 * Decode fills in defaults, then follows the table, taking values straight from the stream or
 * through an index into an array. The table holds copies of the formats, array addresses and
 * strides, so a state change takes effect at the next Build. Multi-byte values are read with
 * memcpy because offsets need not be aligned.
 */
#include "Platform/GX/GXVertexLayout.h"

#include <cstring>

namespace GXImpl {

namespace {

u32 ComponentSize(u32 type) {
    switch (type) {
    case GX_U8: case GX_S8: return 1;
    case GX_U16: case GX_S16: return 2;
    // GX_F32 lands here, as does any type value not listed; ReadComponents uses the same four-byte
    // step.
    default: return 4;
    }
}

// Must cover the bytes ReadColor consumes. GX_RGBX8 takes four bytes through the default case
// although its last byte is not read.
u32 ColorSize(u32 format) {
    switch (format) {
    case GX_RGB565: case GX_RGBA4: return 2;
    case GX_RGB8: case GX_RGBA6: return 3;
    default: return 4;
    }
}

f32 ReadComponent(const u8* p, u32 type) {
    switch (type) {
    case GX_U8: return static_cast<f32>(p[0]);
    case GX_S8: return static_cast<f32>(static_cast<s8>(p[0]));
    case GX_U16: { u16 v; std::memcpy(&v, p, 2); return static_cast<f32>(v); }
    case GX_S16: { s16 v; std::memcpy(&v, p, 2); return static_cast<f32>(v); }
    default: { f32 v; std::memcpy(&v, p, 4); return v; }
    }
}

// count components of one type times scale, the type looked at once for them all.
void ReadComponents(const u8* p, u32 type, u32 count, f32 scale, f32* out) {
    switch (type) {
    case GX_U8:
    case GX_S8:
        for (u32 i = 0; i < count; ++i) out[i] = ReadComponent(p + i, type) * scale;
        break;
    case GX_U16:
    case GX_S16:
        for (u32 i = 0; i < count; ++i) out[i] = ReadComponent(p + 2 * i, type) * scale;
        break;
    default:
        for (u32 i = 0; i < count; ++i) {
            f32 v;
            std::memcpy(&v, p + 4 * i, 4);
            out[i] = v * scale;
        }
        break;
    }
}

// The top bits are repeated in the low bits, so that the ends of the range stay the ends: a 5-bit
// 31 gives 248 | 7 = 255, 16 gives 128 | 4 = 132, and 0 stays 0.
u8 Expand4(u32 v) { return static_cast<u8>((v << 4) | v); }
u8 Expand5(u32 v) { return static_cast<u8>((v << 3) | (v >> 2)); }
u8 Expand6(u32 v) { return static_cast<u8>((v << 2) | (v >> 4)); }

void ReadColor(const u8* p, u32 format, f32 out[4]) {
    // Formats without alpha keep this 255 and read as opaque.
    u32 r, g, b, a = 255;
    switch (format) {
    case GX_RGB565: {
        u16 v;
        std::memcpy(&v, p, 2);
        r = Expand5(v >> 11); g = Expand6((v >> 5) & 63); b = Expand5(v & 31);
        break;
    }
    case GX_RGB8: r = p[0]; g = p[1]; b = p[2]; break;
    case GX_RGBX8: r = p[0]; g = p[1]; b = p[2]; break;
    case GX_RGBA4: {
        u16 v;
        std::memcpy(&v, p, 2);
        r = Expand4(v >> 12); g = Expand4((v >> 8) & 15); b = Expand4((v >> 4) & 15); a = Expand4(v & 15);
        break;
    }
    case GX_RGBA6: {
        // Four 6-bit channels in three bytes, the first byte highest: FC 00 00 gives v = 0xFC0000,
        // whose top six bits are 63, so red becomes 255 and the others 0.
        u32 v = (u32(p[0]) << 16) | (u32(p[1]) << 8) | p[2];
        r = Expand6(v >> 18); g = Expand6((v >> 12) & 63); b = Expand6((v >> 6) & 63); a = Expand6(v & 63);
        break;
    }
    default: r = p[0]; g = p[1]; b = p[2]; a = p[3]; break;
    }
    out[0] = static_cast<f32>(r);
    out[1] = static_cast<f32>(g);
    out[2] = static_cast<f32>(b);
    out[3] = static_cast<f32>(a);
}

}  // namespace

// A format out of range, or a descriptor with nothing set, leaves Size() at 0.
void GXVertexLayout::Build(const GXState& state, u32 fmt) {
    m_count = 0;
    m_size = 0;
    if (fmt >= GX_MAX_VTXFMT) return;
    const AttrFormat* formats = state.vtxFmt[fmt];

    auto add = [&](u32 attr, Kind kind, u8 slot) {
        u32 mode = state.vtxDesc[attr];
        if (mode == GX_NONE) return;
        Attr a{};
        a.kind = kind;
        a.slot = slot;
        a.mode = static_cast<u8>(mode);
        // The running size is the offset. The largest vertex has 9 matrix bytes, 12 for position,
        // 36 for normals, 8 for colours and 64 for texture coordinates, 129 in all, so a byte
        // holds any offset.
        a.offset = static_cast<u8>(m_size);
        a.base = state.arrays[attr].base;
        a.stride = state.arrays[attr].stride;
        const AttrFormat& f = formats[attr];
        a.type = f.type;
        a.scale = 1.0f;
        u32 direct = 0;
        switch (kind) {
        case kPosMtx:
        case kTexMtx:
            // Matrix indices are always one direct byte.
            a.mode = GX_DIRECT;
            a.type = GX_U8;
            a.count = 1;
            direct = 1;
            break;
        case kPosition:
            a.count = f.count == GX_POS_XY ? 2 : 3;
            // Integer positions are fixed point: with frac 8 the scale is 1/256, and a stored 384
            // reads as 1.5. The mask keeps the shift below 32, beyond which it would be undefined.
            if (f.type != GX_F32) a.scale = 1.0f / static_cast<f32>(1u << (f.frac & 31));
            direct = a.count * ComponentSize(f.type);
            break;
        case kNormal:
            a.count = 3;
            // Normals have a fixed point of their own: signed bytes hold 1 as 64, signed
            // shorts as 16384; unsigned types use the format's fraction bits.
            if (f.type == GX_S8) a.scale = 1.0f / 64.0f;
            else if (f.type == GX_S16) a.scale = 1.0f / 16384.0f;
            else if (f.type != GX_F32) a.scale = 1.0f / static_cast<f32>(1u << (f.frac & 31));
            // With binormal and tangent nine components lie in the stream, 18 bytes for s16, while
            // count stays 3. The size steps over all nine, so the attributes after them are still
            // found.
            direct = (f.count == GX_NRM_XYZ ? 3u : 9u) * ComponentSize(f.type);
            break;
        case kColor:
            a.count = 4;
            direct = ColorSize(f.type);
            break;
        case kTexCoord:
            a.count = f.count == GX_TEX_S ? 1 : 2;
            if (f.type != GX_F32) a.scale = 1.0f / static_cast<f32>(1u << (f.frac & 31));
            direct = a.count * ComponentSize(f.type);
            break;
        }
        // An indexed attribute takes up just its index: a position of three f32 adds 12 bytes when
        // direct, 1 with GX_INDEX8 and 2 with GX_INDEX16.
        if (a.mode == GX_DIRECT) m_size += direct;
        else if (a.mode == GX_INDEX8) m_size += 1;
        else m_size += 2;
        m_attrs[m_count++] = a;
    };

    // The order of these calls is the order of the attributes in the stream. Moving one would
    // shift the offsets of those behind it.
    add(GX_VA_PNMTXIDX, kPosMtx, 0);
    for (u8 t = 0; t < 8; ++t) add(GX_VA_TEX0MTXIDX + t, kTexMtx, t);
    add(GX_VA_POS, kPosition, 0);
    // The normal and the normal-binormal-tangent attributes share one place in the vertex.
    if (state.vtxDesc[GX_VA_NBT] != GX_NONE) add(GX_VA_NBT, kNormal, 0);
    else add(GX_VA_NRM, kNormal, 0);
    add(GX_VA_CLR0, kColor, 0);
    add(GX_VA_CLR1, kColor, 1);
    for (u8 t = 0; t < 8; ++t) add(GX_VA_TEX0 + t, kTexCoord, t);
}

void GXVertexLayout::DecodeValue(const Attr& a, const u8* src, FetchedVertex& out) const {
    switch (a.kind) {
    case kPosMtx:
        out.posMtx = src[0];
        out.hasPosMtx = true;
        break;
    case kTexMtx:
        out.texMtx[a.slot] = src[0];
        out.hasTexMtx[a.slot] = true;
        break;
    case kPosition:
        ReadComponents(src, a.type, a.count, a.scale, out.pos);
        break;
    case kNormal:
        ReadComponents(src, a.type, 3, a.scale, out.normal);
        out.hasNormal = true;
        break;
    case kColor:
        ReadColor(src, a.type, out.color[a.slot]);
        out.hasColor[a.slot] = true;
        break;
    case kTexCoord:
        ReadComponents(src, a.type, a.count, a.scale, out.tex[a.slot]);
        break;
    }
}

void GXVertexLayout::Decode(const u8* bytes, FetchedVertex& out) const {
    // The caller reuses out from vertex to vertex, so values of the last one must not show
    // through. The matrix ids are not cleared; their flags tell whether they hold anything.
    out.hasPosMtx = false;
    out.hasNormal = false;
    out.hasColor[0] = out.hasColor[1] = false;
    for (bool& b : out.hasTexMtx) b = false;
    out.pos[0] = out.pos[1] = out.pos[2] = 0.0f;
    out.normal[0] = out.normal[1] = out.normal[2] = 0.0f;
    // A colour the vertex does not carry reads as opaque white.
    for (auto& c : out.color) c[0] = c[1] = c[2] = c[3] = 255.0f;
    for (auto& t : out.tex) t[0] = t[1] = 0.0f;

    for (u32 i = 0; i < m_count; ++i) {
        const Attr& a = m_attrs[i];
        const u8* src = bytes + a.offset;
        if (a.mode == GX_INDEX8 || a.mode == GX_INDEX16) {
            u32 index;
            if (a.mode == GX_INDEX8) {
                index = src[0];
            } else {
                u16 v;
                std::memcpy(&v, src, 2);
                index = v;
            }
            if (!a.base) continue;  // no array set: the attribute keeps its default
            // Index 5 with stride 12 reads 60 bytes into the array. A stride of 0 gives all
            // vertices the first element.
            src = a.base + static_cast<size_t>(index) * a.stride;
        }
        DecodeValue(a, src, out);
    }
}

}  // namespace GXImpl
