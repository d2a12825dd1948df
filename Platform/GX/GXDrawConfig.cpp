/*
 * Boils the GX state down to what drawing one primitive needs. Build resolves the stages first,
 * because the samplers and colours they use decide which varyings get a slot. It then works out
 * the depth, alpha, blend and fog settings, and last asks which pixels the blend leaves unchanged
 * and has the span kernels chosen, since both steps read the configuration already filled in.
 */
#include "Platform/GX/GXDrawConfig.h"

#include <cstring>

#include "Platform/GX/GXSpanKernels.h"
#include "Platform/GX/GXSpanStages.h"

namespace GXImpl {

namespace {

bool Compare(u32 func, u32 value, u32 ref) {
    switch (func) {
    case GX_NEVER: return false;
    case GX_LESS: return value < ref;
    case GX_EQUAL: return value == ref;
    case GX_LEQUAL: return value <= ref;
    case GX_GREATER: return value > ref;
    case GX_NEQUAL: return value != ref;
    case GX_GEQUAL: return value >= ref;
    default: return true;
    }
}

// The fractions the konstant selections offer, in 8 bits.
const u8 kFractions[8] = {255, 223, 191, 159, 127, 95, 63, 31};

u8 KonstComponent(const GXState& state, u32 sel, int channel, bool alpha) {
    // Selections 0 to 7 are constants: 1 gives 223.
    if (sel < 8) return kFractions[sel];
    if (!alpha && sel >= GX_TEV_KCSEL_K0 && sel <= GX_TEV_KCSEL_K3) {
        const GXColor& k = state.kColors[sel - GX_TEV_KCSEL_K0];
        const u8 rgba[4] = {k.r, k.g, k.b, k.a};
        return rgba[channel];
    }
    // The low two bits pick the register and the group of four picks the channel: 22 is register
    // 22 & 3 = 2, channel (22 - 16) / 4 = 1, green.
    if (sel >= 16 && sel < 32) {
        const GXColor& k = state.kColors[sel & 3];
        const u8 rgba[4] = {k.r, k.g, k.b, k.a};
        return rgba[(sel - 16) / 4];
    }
    return 255;
}

// Gives -1 when the stage takes no colour channel or one beyond numChans: GX_COLOR1A1 with one
// channel enabled gives -1.
s32 RasChannel(u32 channel, u32 numChans) {
    s32 c;
    switch (channel) {
    case GX_COLOR0: case GX_ALPHA0: case GX_COLOR0A0: c = 0; break;
    case GX_COLOR1: case GX_ALPHA1: case GX_COLOR1A1: c = 1; break;
    default: return -1;
    }
    return static_cast<u32>(c) < numChans ? c : -1;
}

// The weights a blend factor f gives at a stored alpha a when they follow it alone (-1
// where they follow the source or the stored colour), as the shader reads the factors.
s32 SrcWeight(u32 f, s32 a) {
    return f == GX_BL_ZERO ? 0 : (f == GX_BL_DSTALPHA ? a : (f >= GX_BL_INVDSTALPHA ? 255 - a : -1));
}
// A factor of one is a fixed weight here, while zero falls to -1, which can't match the 255 that
// LeaveAloneOf looks for.
s32 DstWeight(u32 f, s32 a) {
    return f == GX_BL_ONE ? 255 : (f == GX_BL_DSTALPHA ? a : (f >= GX_BL_INVDSTALPHA ? 255 - a : -1));
}

// GXDrawConfig::leaveAlone of cfg, whose pixel-engine switches are set. A blend weighing
// the source by 0 and the destination by 255 gives (0 + d 255 + 127) / 255 = d in every
// channel, the alpha too.
s16 LeaveAloneOf(const GXDrawConfig& cfg) {
    // Keeping the colour is not enough where a pixel may still have its depth to write.
    if (cfg.zEnable && cfg.zUpdate && !GXSpanStages::DepthFirst(cfg)) return GXDrawConfig::kLeaveNone;
    if (!cfg.colorUpdate && !cfg.alphaUpdate) return GXDrawConfig::kLeaveEvery;
    if (cfg.blendType != GX_BM_BLEND || cfg.dstAlphaEnable) return GXDrawConfig::kLeaveNone;
    const auto leaves = [&cfg](s32 a) { return SrcWeight(cfg.blendSrc, a) == 0 && DstWeight(cfg.blendDst, a) == 255; };
    // Without alpha the stored alpha reads as 255 and is never written.
    if (!cfg.hasAlpha) return leaves(255) ? GXDrawConfig::kLeaveEvery : GXDrawConfig::kLeaveNone;
    // Each weight is constant, a or 255 - a, so only a constant pair (zero, one) passes at both
    // ends.
    if (leaves(0) && leaves(255) && SrcWeight(cfg.blendSrc, 128) == 0 && DstWeight(cfg.blendDst, 128) == 255)
        return GXDrawConfig::kLeaveEvery;
    // Source GX_BL_DSTALPHA with destination GX_BL_INVDSTALPHA weighs 0 and 255 at a stored alpha
    // of 0, so just those pixels stay as they are. The swapped pair does so at 255.
    if (leaves(0)) return 0;
    if (leaves(255)) return 255;
    return GXDrawConfig::kLeaveNone;
}

}  // namespace

void GXDrawConfig::Build(const GXState& state) {
    numStages = state.numTevStages;
    if (numStages < 1) numStages = 1;
    if (numStages > static_cast<u32>(kMaxTevStages)) numStages = kMaxTevStages;
    numSamplers = 0;
    bool colorUsed[2] = {false, false};
    for (u32 s = 0; s < numStages; ++s) {
        const TevStage& st = state.tev[s];
        stages[s] = st;
        stageRas[s] = RasChannel(st.channel, state.numChans);
        if (stageRas[s] >= 0) colorUsed[stageRas[s]] = true;
        stageSampler[s] = -1;
        if (st.texMap < kMaxTexMaps) {
            // A coordinate that is not generated becomes 0xFF: the stage keeps its sampler, but
            // the coordinate gets no varying slot below.
            u32 coord = (st.texCoord < state.numTexGens && st.texCoord < kMaxTexGens) ? st.texCoord : 0xFFu;
            s32 found = -1;
            // Stages with the same map and coordinate share a sampler: map 0 with coordinates 0,
            // 1, 0 gives samplers 0, 1, 0.
            for (u32 s2 = 0; s2 < s; ++s2) {
                if (stageSampler[s2] >= 0 && stages[s2].texMap == st.texMap && samplerCoord[stageSampler[s2]] == coord) {
                    found = stageSampler[s2];
                    break;
                }
            }
            if (found < 0) {
                found = static_cast<s32>(numSamplers++);
                if (state.texMapLoaded[st.texMap]) {
                    samplers[found].Build(state, state.texMaps[st.texMap]);
                } else {
                    // A map never loaded is sampled through an all-zero texture object, so the
                    // sampler is still built.
                    GXTexObj none;
                    std::memset(&none, 0, sizeof none);
                    samplers[found].Build(state, none);
                }
                samplerCoord[found] = coord;
            }
            stageSampler[s] = found;
        }
        for (int c = 0; c < 3; ++c) stageKonst[s][c] = KonstComponent(state, st.kColorSel, c, false);
        stageKonst[s][3] = KonstComponent(state, st.kAlphaSel, 3, true);
    }

    // Slots are handed out in order after slot 0: 4 for a used colour, 3 for a coordinate, 1 for
    // fog. With colour 0, one coordinate and fog, they start at 1, 5 and 8, and numVaryings ends
    // at 9.
    numVaryings = 1;
    for (int c = 0; c < 2; ++c) {
        colorAt[c] = -1;
        if (colorUsed[c]) {
            colorAt[c] = static_cast<s32>(numVaryings);
            numVaryings += 4;
        }
    }
    for (s32& t : texAt) t = -1;
    for (bool& q : texQIsW) q = false;
    for (u32 k = 0; k < numSamplers; ++k) {
        u32 coord = samplerCoord[k];
        // Two samplers on one coordinate share its slots, hence the check for a place already
        // given.
        if (coord < 8 && texAt[coord] < 0) {
            texAt[coord] = static_cast<s32>(numVaryings);
            numVaryings += 3;
            const TexGen& gen = state.texGens[coord];
            // A 2x4 matrix yields only s and t, so q stays constant unless a post matrix or
            // normalising changes it.
            texQIsW[coord] = gen.func == GX_TG_MTX2x4 && gen.postMtx == GX_PTIDENTITY && !gen.normalize;
        }
    }

    std::memcpy(initialRegs, state.tevRegs, sizeof initialRegs);
    std::memcpy(swapTable, state.swapTable, sizeof swapTable);

    // A test every pixel passes that writes nothing (a transparent layer's) changes no
    // pixel: no depth is worked out for it.
    zEnable = state.zEnable && !(state.zFunc == GX_ALWAYS && !state.zUpdate);
    // Depth is never written with the test off, whatever the state's update switch says.
    zUpdate = zEnable && state.zUpdate;
    zBeforeTex = state.zBeforeTex;
    zFunc = state.zFunc;
    z16 = state.pixelFmt == GX_PF_RGB565_Z16;
    alphaComp0 = state.alphaComp0;
    alphaComp1 = state.alphaComp1;
    alphaOp = state.alphaOp;
    alphaRef0 = state.alphaRef0;
    alphaRef1 = state.alphaRef1;
    alphaTest = false;
    // Both comparisons are worked out once for each alpha, leaving a table lookup per pixel.
    // alphaTest is set only if some alpha fails: GX_GREATER 0 AND GX_ALWAYS fails just alpha 0,
    // which is enough.
    for (u32 a = 0; a < 256; ++a) {
        bool p0 = Compare(alphaComp0, a, alphaRef0), p1 = Compare(alphaComp1, a, alphaRef1);
        bool pass;
        switch (alphaOp) {
        case GX_AOP_AND: pass = p0 && p1; break;
        case GX_AOP_OR: pass = p0 || p1; break;
        case GX_AOP_XOR: pass = p0 != p1; break;
        // The remaining operation passes when both comparisons agree, even if both fail.
        default: pass = p0 == p1; break;
        }
        alphaPass[a] = pass ? 1 : 0;
        if (!pass) alphaTest = true;
    }
    blendType = state.blendType;
    blendSrc = state.blendSrc;
    blendDst = state.blendDst;
    logicOp = state.logicOp;
    colorUpdate = state.colorUpdate;
    hasAlpha = state.pixelFmt == GX_PF_RGBA6_Z24;
    alphaUpdate = state.alphaUpdate && hasAlpha;
    dstAlphaEnable = state.dstAlphaEnable;
    dstAlpha = state.dstAlpha;

    u32 curve = state.fog.type & 7;
    // Only the low three bits count, so type 10 becomes curve 2. Curves 0, 1 and 3 mean no fog and
    // take no varying slot.
    fogCurve = (curve == 2 || curve >= 4) ? curve : 0;
    fogStart = state.fog.startZ;
    fogEnd = state.fog.endZ;
    fogColor[0] = state.fog.color.r;
    fogColor[1] = state.fog.color.g;
    fogColor[2] = state.fog.color.b;
    fogAt = -1;
    if (fogCurve) {
        fogAt = static_cast<s32>(numVaryings);
        numVaryings += 1;
    }

    leaveAlone = LeaveAloneOf(*this);
    GXSpanKernels::Choose(*this);
}

}  // namespace GXImpl
