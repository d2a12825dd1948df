// The per-draw set-up of the pixel pipeline, compiled from the graphics state when it
// changed: which interpolated values the stages need, where they sit, the samplers of
// the texture maps the stages read, and the pixel-engine switches.
#pragma once
#include "Platform/GX/GXSpan.h"
#include "Platform/GX/GXSpanKernel.h"
#include "Platform/GX/GXState.h"
#include "Platform/GX/GXTexSampler.h"

namespace GXImpl {

class GXDrawConfig {
public:
    void Build(const GXState& state);

    // interpolated values
    u32 numVaryings = 1;
    s32 colorAt[2] = {-1, -1};   // first of R, G, B, A of colour channel 0 / 1
    s32 texAt[8] = {-1, -1, -1, -1, -1, -1, -1, -1};  // s, t, q of texture coordinate n
    s32 fogAt = -1;              // eye depth
    bool texQIsW[8] = {};        // coordinate n has q = 1 (its q/w is 1/w)

    // texture environment
    u32 numStages = 1;
    TevStage stages[kMaxTevStages];
    s32 stageSampler[kMaxTevStages];  // sampler of the stage's map, -1 for none
    s32 stageRas[kMaxTevStages];      // colour channel the stage reads, -1 for zero
    u8 stageKonst[kMaxTevStages][4];  // konstant R, G, B (colour selection) and A
    u32 numSamplers = 0;
    SamplerSetup samplers[kMaxTevStages];
    u32 samplerCoord[kMaxTevStages];  // texture coordinate each sampler reads
    s16 initialRegs[4][4];
    u8 swapTable[4][4];

    // pixel engine
    bool zEnable = true, zUpdate = true, zBeforeTex = true;
    u32 zFunc = GX_LEQUAL;
    bool z16 = false;
    bool alphaTest = false;      // false: every pixel passes
    u32 alphaComp0 = GX_ALWAYS, alphaComp1 = GX_ALWAYS, alphaOp = GX_AOP_AND;
    u8 alphaRef0 = 0, alphaRef1 = 0;
    u8 alphaPass[256];           // whether each alpha value passes the two comparisons
    u32 blendType = GX_BM_NONE, blendSrc = GX_BL_ONE, blendDst = GX_BL_ZERO, logicOp = GX_LO_COPY;
    bool colorUpdate = true, alphaUpdate = true, hasAlpha = true;
    bool dstAlphaEnable = false;
    u8 dstAlpha = 0;
    u32 fogCurve = 0;            // 0 none, 2 linear, 4 exp, 5 exp2, 6 reverse exp, 7 reverse exp2
    f32 fogStart = 0.0f, fogEnd = 1.0f;
    u8 fogColor[3] = {0, 0, 0};
    // Pixels the write leaves as they are, whatever their source colour, and that need not
    // be shaded: those whose stored alpha is leaveAlone (0 or 255: a blend that weighs the
    // source by zero and the destination by one there, as a pass masked by the frame's
    // alpha does), every pixel (kLeaveEvery: nothing is written, or the blend never changes
    // the destination), or none (kLeaveNone). None where a pixel's depth write waits for
    // the alpha test, which needs its colour.
    static constexpr s16 kLeaveNone = -1, kLeaveEvery = 256;
    s16 leaveAlone = kLeaveNone;

    // The specialised kernel that shades this set-up, chosen by its key; none (a null TEV
    // part) leaves it to the general shader.
    GXSpanKey key;
    GXSpanKernel kernel;
};

}  // namespace GXImpl
