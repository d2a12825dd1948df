// The console's graphics library, as the game uses it, drawn by the stand-in's own
// software rasterizer into an embedded frame buffer (docs/formats/graphics.md).
//
// Every state or drawing call either takes effect at once or, between GXBeginDisplayList
// and GXEndDisplayList, is recorded into the display list. Object set-up calls
// (GXInitTexObj, GXInitLight..., GXGetTexBufferSize, the MTX library) work on the
// caller's memory and are never recorded. Drawing is synchronous: when a drawing call
// returns, its pixels are in the frame buffer.
#pragma once
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXStruct.h"
#include "Platform/MTX/MTX.h"

// ---- set-up and synchronisation ----------------------------------------------------------
// Resets every graphics state to its default and clears the frame buffer; the command
// FIFO memory is accepted but not needed. The calling thread becomes the graphics thread.
GXFifoObj* GXInit(void* base, u32 size);
void GXFlush();
void GXDrawDone();
void GXSetDrawDone();
void GXWaitDrawDone();
void GXPixModeSync();
void GXInvalidateVtxCache();
void GXInvalidateTexAll();
// The calling thread becomes the one thread allowed to send graphics commands; a call
// from any other thread is reported through the OS log.
void GXSetCurrentGXThread();

// ---- display lists ---------------------------------------------------------------------------
// Records the following commands into list (size bytes) instead of running them.
void GXBeginDisplayList(void* list, u32 size);
// Ends the recording; returns the list's length (a multiple of 32), or 0 when it overflowed.
u32 GXEndDisplayList();
// Runs a recorded list (it may have been copied since it was recorded).
void GXCallDisplayList(const void* list, u32 nbytes);

// ---- vertices ----------------------------------------------------------------------------------
void GXClearVtxDesc();
void GXSetVtxDesc(GXAttr attr, GXAttrType type);
void GXSetVtxAttrFmt(GXVtxFmt fmt, GXAttr attr, GXCompCnt cnt, GXCompType type, u8 frac);
// Indexed attributes are read from base + index * stride, in host byte order.
void GXSetArray(GXAttr attr, const void* base, u8 stride);
// Exactly nverts vertices follow, each with its attributes in attribute order.
void GXBegin(GXPrimitive type, GXVtxFmt fmt, u16 nverts);
void GXEnd();

void GXMatrixIndex1x8(u8 index);
void GXPosition3f32(f32 x, f32 y, f32 z);
void GXPosition2f32(f32 x, f32 y);
void GXPosition3s16(s16 x, s16 y, s16 z);
void GXPosition2s16(s16 x, s16 y);
void GXPosition3u16(u16 x, u16 y, u16 z);
void GXPosition3s8(s8 x, s8 y, s8 z);
void GXPosition3u8(u8 x, u8 y, u8 z);
void GXPosition1x16(u16 index);
void GXPosition1x8(u8 index);
void GXNormal3f32(f32 x, f32 y, f32 z);
void GXNormal3s16(s16 x, s16 y, s16 z);
void GXNormal3s8(s8 x, s8 y, s8 z);
void GXNormal1x16(u16 index);
void GXNormal1x8(u8 index);
void GXColor4u8(u8 r, u8 g, u8 b, u8 a);
void GXColor3u8(u8 r, u8 g, u8 b);
// rgba = 0xRRGGBBAA.
void GXColor1u32(u32 rgba);
void GXColor1u16(u16 packed);
void GXColor1x16(u16 index);
void GXColor1x8(u8 index);
void GXTexCoord2f32(f32 s, f32 t);
void GXTexCoord1f32(f32 s);
void GXTexCoord2s16(s16 s, s16 t);
void GXTexCoord2u16(u16 s, u16 t);
void GXTexCoord2s8(s8 s, s8 t);
void GXTexCoord2u8(u8 s, u8 t);
void GXTexCoord1x16(u16 index);
void GXTexCoord1x8(u8 index);

// ---- transforms -------------------------------------------------------------------------------
void GXLoadPosMtxImm(const f32 mtx[3][4], u32 id);
// Loads the 3 x 3 part of mtx as the normal matrix of slot id.
void GXLoadNrmMtxImm(const f32 mtx[3][4], u32 id);
void GXLoadNrmMtxImm3x3(const f32 mtx[3][3], u32 id);
// id GX_TEXMTX0..9 (2 x 4 or 3 x 4 by type) or GX_PTTEXMTX0..19 (always 3 x 4).
void GXLoadTexMtxImm(const f32 mtx[][4], u32 id, GXTexMtxType type);
void GXSetCurrentMtx(u32 id);
// Perspective uses elements [0][0], [0][2], [1][1], [1][2], [2][2], [2][3] with w = -z;
// orthographic uses [0][0], [0][3], [1][1], [1][3], [2][2], [2][3] with w = 1.
void GXSetProjection(const f32 mtx[4][4], GXProjectionType type);
void GXSetViewport(f32 left, f32 top, f32 width, f32 height, f32 nearZ, f32 farZ);
void GXSetScissor(u32 left, u32 top, u32 width, u32 height);
void GXGetScissor(u32* left, u32* top, u32* width, u32* height);
// Front faces are clockwise on screen (x right, y down).
void GXSetCullMode(GXCullMode mode);
void GXSetClipMode(GXClipMode mode);

// ---- lighting ----------------------------------------------------------------------------------
void GXSetNumChans(u8 nChans);
void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn);
void GXSetChanAmbColor(GXChannelID chan, GXColor color);
void GXSetChanMatColor(GXChannelID chan, GXColor color);
void GXInitLightColor(GXLightObj* lt, GXColor color);
// Eye-space position of a local light.
void GXInitLightPos(GXLightObj* lt, f32 x, f32 y, f32 z);
// Direction the light shines along (spot axis); a light never given a position acts
// from the opposite of this direction, infinitely far.
void GXInitLightDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz);
// Makes the light infinitely far, shining along (nx, ny, nz).
void GXInitSpecularDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz);
void GXInitLightAttn(GXLightObj* lt, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2);
void GXInitLightAttnA(GXLightObj* lt, f32 a0, f32 a1, f32 a2);
void GXInitLightAttnK(GXLightObj* lt, f32 k0, f32 k1, f32 k2);
void GXInitLightDistAttn(GXLightObj* lt, f32 refDistance, f32 refBrightness, GXDistAttnFn distFn);
void GXInitLightSpot(GXLightObj* lt, f32 cutoffDeg, GXSpotFn spotFn);
void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light);

// ---- texture coordinates -------------------------------------------------------------------
void GXSetNumTexGens(u8 nTexGens);
void GXSetTexCoordGen2(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx, GXBool normalize,
                       u32 postMtx);
void GXSetTexCoordGen(GXTexCoordID dst, GXTexGenType func, GXTexGenSrc src, u32 mtx);

// ---- texture environment ----------------------------------------------------------------------
// Each stage computes d + (1 - c) * a + c * b (or d - ...), then bias, scale and clamp.
void GXSetNumTevStages(u8 nStages);
void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID color);
void GXSetTevOp(GXTevStageID stage, GXTevMode mode);
void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d);
void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d);
void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID outReg);
void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID outReg);
void GXSetTevColor(GXTevRegID id, GXColor color);
void GXSetTevColorS10(GXTevRegID id, GXColorS10 color);
void GXSetTevKColor(GXTevKColorID id, GXColor color);
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel);
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel);
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel);
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha);
// Indirect texturing is not used by the game: these keep call sites honest.
void GXSetTevDirect(GXTevStageID stage);
void GXSetNumIndStages(u8 nStages);

// ---- textures ------------------------------------------------------------------------------------
void GXInitTexObj(GXTexObj* obj, void* image, u16 width, u16 height, GXTexFmt format, GXTexWrapMode wrapS,
                  GXTexWrapMode wrapT, GXBool mipmap);
void GXInitTexObjCI(GXTexObj* obj, void* image, u16 width, u16 height, GXCITexFmt format, GXTexWrapMode wrapS,
                    GXTexWrapMode wrapT, GXBool mipmap, u32 tlutName);
void GXInitTexObjLOD(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter, f32 minLod, f32 maxLod,
                     f32 lodBias, GXBool biasClamp, GXBool doEdgeLod, GXAnisotropy maxAniso);
void GXInitTexObjLODBias(GXTexObj* obj, f32 lodBias);
void GXInitTexObjFilter(GXTexObj* obj, GXTexFilter minFilter, GXTexFilter magFilter);
void GXInitTexObjWrapMode(GXTexObj* obj, GXTexWrapMode wrapS, GXTexWrapMode wrapT);
void GXInitTexObjData(GXTexObj* obj, void* image);
void GXInitTexObjTlut(GXTexObj* obj, u32 tlutName);
void GXInitTexObjUserData(GXTexObj* obj, void* userData);
void* GXGetTexObjData(const GXTexObj* obj);
u16 GXGetTexObjWidth(const GXTexObj* obj);
u16 GXGetTexObjHeight(const GXTexObj* obj);
GXTexFmt GXGetTexObjFmt(const GXTexObj* obj);
GXTexWrapMode GXGetTexObjWrapS(const GXTexObj* obj);
GXTexWrapMode GXGetTexObjWrapT(const GXTexObj* obj);
GXBool GXGetTexObjMipMap(const GXTexObj* obj);
void GXInitTlutObj(GXTlutObj* obj, void* lut, GXTlutFmt format, u16 numEntries);
void GXLoadTexObj(const GXTexObj* obj, GXTexMapID map);
void GXLoadTlut(const GXTlutObj* obj, u32 tlutName);
// Bytes the texels take in memory: level 0, or levels 0 to maxLod - 1 when mipmapped.
u32 GXGetTexBufferSize(u16 width, u16 height, u32 format, GXBool mipmap, u8 maxLod);

// ---- pixel engine -------------------------------------------------------------------------------
void GXSetZMode(GXBool compareEnable, GXCompare func, GXBool updateEnable);
// GX_TRUE: depth is tested (and written) before texturing, so pixels the alpha test
// kills still write depth; GX_FALSE: after texturing and the alpha test.
void GXSetZCompLoc(GXBool beforeTex);
// depth = viewport depth x scale + offset, before it is compared and written.
void GXSetZScaleOffset(f32 scale, f32 offset);
void GXSetAlphaCompare(GXCompare comp0, u8 ref0, GXAlphaOp op, GXCompare comp1, u8 ref1);
void GXSetBlendMode(GXBlendMode type, GXBlendFactor srcFactor, GXBlendFactor dstFactor, GXLogicOp op);
void GXSetColorUpdate(GXBool updateEnable);
void GXSetAlphaUpdate(GXBool updateEnable);
void GXSetDstAlpha(GXBool enable, u8 alpha);
void GXSetFog(GXFogType type, f32 startZ, f32 endZ, f32 nearZ, f32 farZ, GXColor color);
void GXSetPixelFmt(GXPixelFmt pixFmt, GXZFmt16 zFmt);
void GXSetDither(GXBool dither);
// Widths in sixths of a pixel.
void GXSetLineWidth(u8 width, GXTexOffset texOffsets);
void GXSetPointSize(u8 size, GXTexOffset texOffsets);
// Embedded frame buffer access: colour as 0xAARRGGBB, depth as 24 bits.
void GXPeekARGB(u16 x, u16 y, u32* color);
void GXPokeARGB(u16 x, u16 y, u32 color);
void GXPeekZ(u16 x, u16 y, u32* z);
void GXPokeZ(u16 x, u16 y, u32 z);

// ---- copies ---------------------------------------------------------------------------------------
void GXSetDispCopySrc(u16 left, u16 top, u16 width, u16 height);
void GXSetDispCopyDst(u16 width, u16 height);
// Returns the number of display-buffer lines the copy writes.
u32 GXSetDispCopyYScale(f32 yScale);
f32 GXGetYScaleFactor(u16 efbHeight, u16 xfbHeight);
u16 GXGetNumXfbLines(u16 efbHeight, f32 yScale);
void GXSetCopyFilter(GXBool aa, const u8 samplePattern[12][2], GXBool vf, const u8 vfilter[7]);
void GXSetCopyClamp(GXFBClamp clamp);
void GXSetDispCopyGamma(GXGamma gamma);
void GXSetFieldMode(GXBool fieldMode, GXBool halfAspectRatio);
// Colour and depth that a copy with clear leaves in the copied rectangle.
void GXSetCopyClear(GXColor clearColor, u32 clearZ);
// Copies the display-copy rectangle into the display buffer dest (docs/formats/graphics.md);
// clear then clears the rectangle (honouring the colour, alpha and depth update switches).
void GXCopyDisp(void* dest, GXBool clear);
void GXSetTexCopySrc(u16 left, u16 top, u16 width, u16 height);
// mipmap: the copy is reduced by a 2 x 2 box filter (width and height are the reduced size).
void GXSetTexCopyDst(u16 width, u16 height, GXTexFmt format, GXBool mipmap);
// Copies the texture-copy rectangle into dest in the texture layout of the format.
void GXCopyTex(void* dest, GXBool clear);

// ---- video modes -----------------------------------------------------------------------------------
extern GXRenderModeObj GXNtsc480Int;
extern GXRenderModeObj GXNtsc480IntDf;
extern GXRenderModeObj GXNtsc480IntAa;
extern GXRenderModeObj GXPal528Int;
extern GXRenderModeObj GXPal528IntDf;
extern GXRenderModeObj GXPal524IntAa;
