// Vertex descriptor, formats, arrays, GXBegin and the immediate vertex writers.
#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

void Exec::ClearVtxDesc() {
    // With no attribute present, GXVertexLayout::Build gives a vertex size of zero, and the stream
    // then accepts no vertex data.
    for (u8& d : State().vtxDesc) d = GX_NONE;
}

void Exec::SetVtxDesc(u32 attr, u32 type) {
    // Both values are checked before the write: attr indexes the table, and type must be one of
    // the modes Build can size. A rejected call leaves the earlier entry as it was.
    if (attr >= GX_VA_MAX_ATTR || type > GX_INDEX16) return;
    State().vtxDesc[attr] = static_cast<u8>(type);
}

void Exec::SetVtxAttrFmt(u32 fmt, u32 attr, u32 cnt, u32 type, u8 frac) {
    if (fmt >= GX_MAX_VTXFMT || attr >= GX_VA_MAX_ATTR) return;
    State().vtxFmt[fmt][attr] = AttrFormat{static_cast<u8>(cnt), static_cast<u8>(type), frac};
}

void Exec::SetArray(u32 attr, const void* base, u8 stride) {
    if (attr >= GX_VA_MAX_ATTR) return;
    // The elements are not copied. They are read through this pointer when a vertex is decoded, so
    // the array must stay alive and unchanged until the drawing that uses it is done.
    State().arrays[attr] = ArraySource{static_cast<const u8*>(base), stride};
}

namespace {
// Sends a value as its bytes in memory, so the argument type fixes the length: three f32 make 12
// bytes, three s8 make 3. The stream carries no type marks, so the writers called must match the
// descriptor and format in size and order.
template <typename T>
inline void Put(T v) {
    GXCommand::VertexBytes(&v, sizeof v);
}
// A u16 argument picks this overload over the template; an s16 still goes through the template.
inline void Put(u16 v) { GXCommand::VertexU16(v); }
}  // namespace

}  // namespace GXImpl

using GXImpl::Put;

void GXClearVtxDesc() { GX_SUBMIT(ClearVtxDesc); }
void GXSetVtxDesc(GXAttr attr, GXAttrType type) { GX_SUBMIT(SetVtxDesc, attr, type); }
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac) {
    GX_SUBMIT(SetVtxAttrFmt, fmt, attr, cnt, type, frac);
}
void GXSetArray(GXAttr attr, const void* base, u8 stride) { GX_SUBMIT(SetArray, attr, base, stride); }
void GXInvalidateVtxCache() { GXImpl::GXCommand::CheckThread(); }

void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 nverts) { GXImpl::GXCommand::BeginDraw(type, fmt, nverts); }
void GXEnd() { GXImpl::GXCommand::EndDraw(); }

void GXMatrixIndex1x8(u8 index) { Put(index); }
void GXPosition3f32(f32 x, f32 y, f32 z) { Put(x); Put(y); Put(z); }
void GXPosition2f32(f32 x, f32 y) { Put(x); Put(y); }
void GXPosition3s16(s16 x, s16 y, s16 z) { Put(x); Put(y); Put(z); }
void GXPosition2s16(s16 x, s16 y) { Put(x); Put(y); }
void GXPosition3u16(u16 x, u16 y, u16 z) { Put(x); Put(y); Put(z); }
void GXPosition3s8(s8 x, s8 y, s8 z) { Put(x); Put(y); Put(z); }
void GXPosition3u8(u8 x, u8 y, u8 z) { Put(x); Put(y); Put(z); }
void GXPosition1x16(u16 index) { Put(index); }
void GXPosition1x8(u8 index) { Put(index); }
void GXNormal3f32(f32 x, f32 y, f32 z) { Put(x); Put(y); Put(z); }
void GXNormal3s16(s16 x, s16 y, s16 z) { Put(x); Put(y); Put(z); }
void GXNormal3s8(s8 x, s8 y, s8 z) { Put(x); Put(y); Put(z); }
void GXNormal1x16(u16 index) { Put(index); }
void GXNormal1x8(u8 index) { Put(index); }
void GXColor4u8(u8 r, u8 g, u8 b, u8 a) {
    const u8 c[4] = {r, g, b, a};
    GXImpl::GXCommand::VertexBytes(c, 4);
}
void GXColor3u8(u8 r, u8 g, u8 b) {
    // Three bytes fit a format such as GX_RGB8. Under a four-byte format the first byte of the
    // next value would be taken as the fourth.
    const u8 c[3] = {r, g, b};
    GXImpl::GXCommand::VertexBytes(c, 3);
}
void GXColor1u32(u32 rgba) {
    // Red is the top byte: 0x11223344 sends 0x11, 0x22, 0x33, 0x44. Splitting by shifts keeps this
    // order whatever the byte order of the host.
    GXColor4u8(static_cast<u8>(rgba >> 24), static_cast<u8>(rgba >> 16), static_cast<u8>(rgba >> 8), static_cast<u8>(rgba));
}
void GXColor1u16(u16 packed) { Put(packed); }
void GXColor1x16(u16 index) { Put(index); }
void GXColor1x8(u8 index) { Put(index); }
void GXTexCoord2f32(f32 s, f32 t) { Put(s); Put(t); }
void GXTexCoord1f32(f32 s) { Put(s); }
void GXTexCoord2s16(s16 s, s16 t) { Put(s); Put(t); }
void GXTexCoord2u16(u16 s, u16 t) { Put(s); Put(t); }
void GXTexCoord2s8(s8 s, s8 t) { Put(s); Put(t); }
void GXTexCoord2u8(u8 s, u8 t) { Put(s); Put(t); }
void GXTexCoord1x16(u16 index) { Put(index); }
void GXTexCoord1x8(u8 index) { Put(index); }
