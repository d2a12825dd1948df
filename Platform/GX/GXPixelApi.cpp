// Pixel-engine switches and direct access to the embedded frame buffer.
#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXFrameBuffer.h"
#include "Platform/GX/GXFrameReuse.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

namespace {
// Setters store pixel-engine state and raise a dirty flag, while peeks and pokes touch the frame
// buffer's words directly. A GXSet call goes through GX_SUBMIT to the Exec method of the same
// name, which writes the shared GXState. Setters that take their state from Dirty() mark the pixel
// configuration as changed, even when the new value equals the old; those that use State() leave
// the flag alone. Peeks and pokes skip that route: they call GXFrameReuse::Settle first, then
// check the coordinates and index the raw arrays.
GXState& Dirty() {
    GXState& st = State();
    st.pixelConfigDirty = true;
    return st;
}
}  // namespace

void Exec::SetZMode(u8 enable, u32 func, u8 update) {
    GXState& st = Dirty();
    st.zEnable = enable != 0;
    // The mask keeps the compare within 0..7, so a value of 9 is stored as 1.
    st.zFunc = func & 7;
    st.zUpdate = update != 0;
}

void Exec::SetZCompLoc(u8 beforeTex) { Dirty().zBeforeTex = beforeTex != 0; }

void Exec::SetZScaleOffset(f32 scale, f32 offset) {
    // Uses State(), so a new scale or offset does not raise pixelConfigDirty.
    GXState& st = State();
    st.zScale = scale;
    st.zOffset = offset;
}

void Exec::SetAlphaCompare(u32 comp0, u8 ref0, u32 op, u32 comp1, u8 ref1) {
    GXState& st = Dirty();
    st.alphaComp0 = comp0 & 7;
    st.alphaRef0 = ref0;
    st.alphaOp = op & 3;
    st.alphaComp1 = comp1 & 7;
    st.alphaRef1 = ref1;
}

void Exec::SetBlendMode(u32 type, u32 src, u32 dst, u32 logicOp) {
    GXState& st = Dirty();
    st.blendType = type & 3;
    st.blendSrc = src & 7;
    st.blendDst = dst & 7;
    st.logicOp = logicOp & 15;
}

void Exec::SetColorUpdate(u8 enable) { Dirty().colorUpdate = enable != 0; }
void Exec::SetAlphaUpdate(u8 enable) { Dirty().alphaUpdate = enable != 0; }

void Exec::SetDstAlpha(u8 enable, u8 alpha) {
    GXState& st = Dirty();
    st.dstAlphaEnable = enable != 0;
    st.dstAlpha = alpha;
}

void Exec::SetFog(u32 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
    GXState& st = Dirty();
    // Stored as given, without the masking that the compare and blend settings get.
    st.fog.type = type;
    st.fog.startZ = startZ;
    st.fog.endZ = endZ;
    st.fog.nearZ = nearZ;
    st.fog.farZ = farZ;
    st.fog.color = color;
}

void Exec::SetPixelFmt(u32 pixFmt, u32 zFmt) {
    GXState& st = Dirty();
    st.pixelFmt = pixFmt;
    st.zFmt = zFmt;
}

void Exec::SetLineWidth(u8 width) { State().lineWidth = width; }
void Exec::SetPointSize(u8 size) { State().pointSize = size; }

}  // namespace GXImpl

void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable) {
    GX_SUBMIT(SetZMode, compareEnable, func, updateEnable);
}
void GXSetZCompLoc(GXBool beforeTex) { GX_SUBMIT(SetZCompLoc, beforeTex); }
void GXSetZScaleOffset(f32 scale, f32 offset) { GX_SUBMIT(SetZScaleOffset, scale, offset); }
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1) {
    GX_SUBMIT(SetAlphaCompare, comp0, ref0, op, comp1, ref1);
}
void GXSetBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op) {
    GX_SUBMIT(SetBlendMode, type, srcFactor, dstFactor, op);
}
void GXSetColorUpdate(GXBool updateEnable) { GX_SUBMIT(SetColorUpdate, updateEnable); }
void GXSetAlphaUpdate(GXBool updateEnable) { GX_SUBMIT(SetAlphaUpdate, updateEnable); }
void GXSetDstAlpha(GXBool enable, u8 alpha) { GX_SUBMIT(SetDstAlpha, enable, alpha); }
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color) {
    GX_SUBMIT(SetFog, type, startZ, endZ, nearZ, farZ, color);
}
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt) { GX_SUBMIT(SetPixelFmt, pixFmt, zFmt); }
// Has no Exec counterpart: the argument is dropped and no state changes, but the thread check
// still runs.
void GXSetDither(GXBool) { GXImpl::GXCommand::CheckThread(); }
void GXSetLineWidth(u8 width, GXTexOffset) { GX_SUBMIT(SetLineWidth, width); }
void GXSetPointSize(u8 size, GXTexOffset) { GX_SUBMIT(SetPointSize, size); }

namespace {
// The coordinates are unsigned, so a negative value converted by the caller becomes large and
// fails here too.
bool InFrame(u16 x, u16 y) { return x < GXImpl::GXFrameBuffer::kWidth && y < GXImpl::GXFrameBuffer::kHeight; }
// Row-major index. It needs InFrame first: x equal to kWidth would land on the first pixel of the
// next row.
size_t At(u16 x, u16 y) { return static_cast<size_t>(y) * GXImpl::GXFrameBuffer::kWidth + x; }
}  // namespace

void GXPeekARGB(u16 x, u16 y, u32* color) {
    // Comes before the null and range checks, so even a call that reads nothing settles.
    GXImpl::GXFrameReuse::Settle(true);
    if (!color) return;
    if (!InFrame(x, y)) {
        *color = 0;
        return;
    }
    u32 c = GXImpl::GXFrameBuffer::RawColor()[At(x, y)];
    // The stored word has red in its low byte and alpha in its high byte, so red and blue swap
    // places: 0x80332211 is returned as 0x80112233.
    u32 r = c & 255, g = (c >> 8) & 255, b = (c >> 16) & 255, a = c >> 24;
    *color = (a << 24) | (r << 16) | (g << 8) | b;
}

void GXPokeARGB(u16 x, u16 y, u32 color) {
    GXImpl::GXFrameReuse::Settle(false);
    if (!InFrame(x, y)) return;
    // Replaces the whole pixel without consulting blending, the update switches or the alpha
    // compare.
    GXImpl::GXFrameBuffer::RawColor()[At(x, y)] =
        GXImpl::GXFrameBuffer::PackColor((color >> 16) & 255, (color >> 8) & 255, color & 255, color >> 24);
}

void GXPeekZ(u16 x, u16 y, u32* z) {
    GXImpl::GXFrameReuse::Settle(true);
    if (!z) return;
    *z = InFrame(x, y) ? GXImpl::GXFrameBuffer::RawDepth()[At(x, y)] : 0;
}

void GXPokeZ(u16 x, u16 y, u32 z) {
    GXImpl::GXFrameReuse::Settle(false);
    // Depth keeps its low 24 bits: 0x12345678 is stored as 0x345678. No depth compare is made, and
    // a position outside the frame is ignored.
    if (InFrame(x, y)) GXImpl::GXFrameBuffer::RawDepth()[At(x, y)] = z & 0xFFFFFF;
}
