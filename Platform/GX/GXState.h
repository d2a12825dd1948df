// Everything the graphics processor stand-in holds between calls: vertex formats,
// matrices, lights, texture-coordinate generation, TEV stages, bound textures and
// palettes, pixel-engine switches and copy settings. One instance per process; only the
// graphics thread touches it.
#pragma once
#include <atomic>

#include "Platform/GX/GXStruct.h"

namespace GXImpl {

constexpr int kMaxTevStages = 16;
constexpr int kMaxTexGens = 8;
constexpr int kMaxTexMaps = 8;
constexpr int kMaxTluts = 20;
constexpr int kMaxLights = 8;
constexpr int kMatrixRows = 64;      // position and texture matrices share this memory (row = id)
constexpr int kPostMatrixRows = 64;  // post-transform matrices (row = id - 64)
constexpr int kNormalMatrices = 10;

struct AttrFormat {
    u8 count = 0;  // GXCompCnt
    u8 type = 0;   // GXCompType
    u8 frac = 0;
};

struct ArraySource {
    const u8* base = nullptr;
    u8 stride = 0;
};

struct ChannelControl {
    bool enable = false;
    u8 ambSrc = 0;  // GXColorSrc
    u8 matSrc = 0;
    u8 lightMask = 0;
    u8 diffFn = 0;
    u8 attnFn = 2;
};

struct TexGen {
    u8 func = 1;     // GXTexGenType
    u8 src = 4;      // GXTexGenSrc
    u8 mtx = 60;     // GXTexMtx
    bool normalize = false;
    u8 postMtx = 125;
};

struct TevStage {
    u8 texCoord = 0xFF;
    u8 texMap = 0xFF;
    u8 channel = 0xFF;
    u8 colorIn[4] = {15, 15, 15, 10};  // GXTevColorArg a, b, c, d
    u8 alphaIn[4] = {7, 7, 7, 5};      // GXTevAlphaArg
    u8 colorOp = 0, colorBias = 0, colorScale = 0, colorOut = 0;
    bool colorClamp = true;
    u8 alphaOp = 0, alphaBias = 0, alphaScale = 0, alphaOut = 0;
    bool alphaClamp = true;
    u8 kColorSel = 0;
    u8 kAlphaSel = 0;
    u8 rasSwap = 0;
    u8 texSwap = 0;
};

struct TlutSlot {
    const u8* data = nullptr;
    u16 numEntries = 0;
    u8 format = 0;
};

struct FogState {
    u32 type = 0;
    f32 startZ = 0.0f, endZ = 1.0f, nearZ = 0.1f, farZ = 1.0f;
    GXColor color = {0, 0, 0, 0};
};

class GXState {
public:
    // Puts every value back to the defaults GXInit gives (docs/formats/graphics.md).
    void Reset();

    // vertices
    u8 vtxDesc[GX_VA_MAX_ATTR];
    AttrFormat vtxFmt[GX_MAX_VTXFMT][GX_VA_MAX_ATTR];
    ArraySource arrays[GX_VA_MAX_ATTR];

    // transforms
    f32 matrixRows[kMatrixRows][4];
    f32 postMatrixRows[kPostMatrixRows][4];
    f32 normalMatrices[kNormalMatrices][3][3];
    u32 currentPosMtx;  // GXPosNrmMtx id
    u32 projType;
    f32 proj[6];        // p00, p02 or p03, p11, p12 or p13, p22, p23
    f32 vpLeft, vpTop, vpWidth, vpHeight, vpNear, vpFar;
    f32 zScale, zOffset;
    u32 scissorLeft, scissorTop, scissorWidth, scissorHeight;
    u32 cullMode;
    bool clipEnabled;

    // lighting
    u32 numChans;
    ChannelControl chanCtrl[4];  // COLOR0, COLOR1, ALPHA0, ALPHA1
    GXColor ambColor[2];
    GXColor matColor[2];
    GXLightObj lights[kMaxLights];

    // texture coordinates
    u32 numTexGens;
    TexGen texGens[kMaxTexGens];

    // texture environment
    u32 numTevStages;
    TevStage tev[kMaxTevStages];
    s16 tevRegs[4][4];     // PREV, REG0, REG1, REG2 as RGBA
    GXColor kColors[4];
    u8 swapTable[4][4];

    // textures
    GXTexObj texMaps[kMaxTexMaps];
    bool texMapLoaded[kMaxTexMaps];
    TlutSlot tluts[kMaxTluts];

    // pixel engine
    bool zEnable, zUpdate, zBeforeTex;
    u32 zFunc;
    u32 alphaComp0, alphaComp1, alphaOp;
    u8 alphaRef0, alphaRef1;
    u32 blendType, blendSrc, blendDst, logicOp;
    bool colorUpdate, alphaUpdate;
    bool dstAlphaEnable;
    u8 dstAlpha;
    FogState fog;
    u32 pixelFmt, zFmt;
    u8 lineWidth, pointSize;

    // copies
    u16 dispSrcLeft, dispSrcTop, dispSrcWidth, dispSrcHeight;
    u16 dispDstWidth, dispDstHeight;
    f32 dispYScale;
    bool copyAa, copyVf;
    u8 copyVFilter[7];
    u32 copyClamp;
    u32 copyGamma;
    bool fieldMode, halfAspect;
    GXColor clearColor;
    u32 clearZ;
    u16 texSrcLeft, texSrcTop, texSrcWidth, texSrcHeight;
    u16 texDstWidth, texDstHeight;
    u32 texDstFormat;
    bool texDstMipmap;

    // Set by every call that changes how pixels are shaded; the rasterizer rebuilds its
    // per-draw set-up when it finds it set.
    bool pixelConfigDirty;
};

// The one instance, made on first use. Found through a pointer read inline (a plain load
// on the host, atomic so that a first use racing another thread's stays well defined):
// commands, vertices and triangles all ask for it.
GXState* MakeState();
extern std::atomic<GXState*> g_state;
inline GXState& State() {
    GXState* s = g_state.load(std::memory_order_acquire);
    if (!s) s = MakeState();
    return *s;
}

}  // namespace GXImpl
