// The graphics commands as the stand-in carries them out. Each public GX call that
// changes graphics state or draws submits one of these (GXCommand.h): run at once, or
// recorded into a display list with its arguments and run when the list is called.
// Arguments are plain values (matrices travel in small wrapper records) so that a
// recorded list holds no pointer into itself.
#pragma once
#include "Platform/GX/GXStruct.h"

namespace GXImpl {

struct MtxRows {
    f32 m[3][4];
};
struct Mtx33Rows {
    f32 m[3][3];
};
struct ProjArgs {
    f32 p[6];
};
struct FilterArgs {
    u8 aa;
    u8 vf;
    u8 vfilter[7];
};

// Every command, in opcode order (opcode 0 is the padding no-op, GXCommand.h).
#define GX_COMMAND_LIST(X)                                                                    \
    X(ClearVtxDesc) X(SetVtxDesc) X(SetVtxAttrFmt) X(SetArray)                                \
    X(LoadPosMtx) X(LoadNrmMtx) X(LoadTexMtx) X(SetCurrentMtx) X(SetProjection)               \
    X(SetViewport) X(SetScissor) X(SetCullMode) X(SetClipMode)                                \
    X(SetNumChans) X(SetChanCtrl) X(SetChanAmbColor) X(SetChanMatColor) X(LoadLightObj)       \
    X(SetNumTexGens) X(SetTexCoordGen2)                                                       \
    X(SetNumTevStages) X(SetTevOrder) X(SetTevColorIn) X(SetTevAlphaIn) X(SetTevColorOp)      \
    X(SetTevAlphaOp) X(SetTevColor) X(SetTevKColor) X(SetTevKColorSel) X(SetTevKAlphaSel)     \
    X(SetTevSwapMode) X(SetTevSwapModeTable)                                                  \
    X(LoadTexObj) X(LoadTlut)                                                                 \
    X(SetZMode) X(SetZCompLoc) X(SetZScaleOffset) X(SetAlphaCompare) X(SetBlendMode)          \
    X(SetColorUpdate) X(SetAlphaUpdate) X(SetDstAlpha) X(SetFog) X(SetPixelFmt)               \
    X(SetLineWidth) X(SetPointSize)                                                           \
    X(SetDispCopySrc) X(SetDispCopyDst) X(SetDispCopyYScale) X(SetCopyFilter) X(SetCopyClamp) \
    X(SetDispCopyGamma) X(SetFieldMode) X(SetCopyClear) X(CopyDisp)                           \
    X(SetTexCopySrc) X(SetTexCopyDst) X(CopyTex)                                              \
    X(CallDisplayList)

namespace Exec {

// vertices (GXVertexApi.cpp)
void ClearVtxDesc();
void SetVtxDesc(u32 attr, u32 type);
void SetVtxAttrFmt(u32 fmt, u32 attr, u32 cnt, u32 type, u8 frac);
void SetArray(u32 attr, const void* base, u8 stride);

// transforms (GXTransformApi.cpp)
void LoadPosMtx(MtxRows m, u32 id);
void LoadNrmMtx(Mtx33Rows m, u32 id);
void LoadTexMtx(MtxRows m, u32 id, u32 type);
void SetCurrentMtx(u32 id);
void SetProjection(ProjArgs p, u32 type);
void SetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void SetScissor(u32 left, u32 top, u32 width, u32 height);
void SetCullMode(u32 mode);
void SetClipMode(u32 mode);

// lighting (GXLightApi.cpp)
void SetNumChans(u32 n);
void SetChanCtrl(u32 chan, u8 enable, u32 ambSrc, u32 matSrc, u32 mask, u32 diffFn, u32 attnFn);
void SetChanAmbColor(u32 chan, GXColor color);
void SetChanMatColor(u32 chan, GXColor color);
void LoadLightObj(GXLightObj light, u32 id);

// texture coordinates (GXTexGenApi.cpp)
void SetNumTexGens(u32 n);
void SetTexCoordGen2(u32 dst, u32 func, u32 src, u32 mtx, u8 normalize, u32 postMtx);

// texture environment (GXTevApi.cpp)
void SetNumTevStages(u32 n);
void SetTevOrder(u32 stage, u32 coord, u32 map, u32 color);
void SetTevColorIn(u32 stage, u32 a, u32 b, u32 c, u32 d);
void SetTevAlphaIn(u32 stage, u32 a, u32 b, u32 c, u32 d);
void SetTevColorOp(u32 stage, u32 op, u32 bias, u32 scale, u8 clamp, u32 out);
void SetTevAlphaOp(u32 stage, u32 op, u32 bias, u32 scale, u8 clamp, u32 out);
void SetTevColor(u32 id, GXColorS10 color);
void SetTevKColor(u32 id, GXColor color);
void SetTevKColorSel(u32 stage, u32 sel);
void SetTevKAlphaSel(u32 stage, u32 sel);
void SetTevSwapMode(u32 stage, u32 rasSel, u32 texSel);
void SetTevSwapModeTable(u32 table, u32 r, u32 g, u32 b, u32 a);

// textures (GXTextureApi.cpp)
void LoadTexObj(GXTexObj obj, u32 map);
void LoadTlut(GXTlutObj obj, u32 name);

// pixel engine (GXPixelApi.cpp)
void SetZMode(u8 enable, u32 func, u8 update);
void SetZCompLoc(u8 beforeTex);
void SetZScaleOffset(f32 scale, f32 offset);
void SetAlphaCompare(u32 comp0, u8 ref0, u32 op, u32 comp1, u8 ref1);
void SetBlendMode(u32 type, u32 src, u32 dst, u32 logicOp);
void SetColorUpdate(u8 enable);
void SetAlphaUpdate(u8 enable);
void SetDstAlpha(u8 enable, u8 alpha);
void SetFog(u32 type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void SetPixelFmt(u32 pixFmt, u32 zFmt);
void SetLineWidth(u8 width);
void SetPointSize(u8 size);

// copies (GXCopyApi.cpp)
void SetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void SetDispCopyDst(u16 width, u16 height);
void SetDispCopyYScale(f32 scale);
void SetCopyFilter(FilterArgs args);
void SetCopyClamp(u32 clamp);
void SetDispCopyGamma(u32 gamma);
void SetFieldMode(u8 fieldMode, u8 halfAspect);
void SetCopyClear(GXColor color, u32 z);
void CopyDisp(void* dest, u8 clear);
void SetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
void SetTexCopyDst(u16 width, u16 height, u32 format, u8 mipmap);
void CopyTex(void* dest, u8 clear);

// display lists (GXCommand.cpp)
void CallDisplayList(const void* list, u32 nbytes);

}  // namespace Exec
}  // namespace GXImpl
