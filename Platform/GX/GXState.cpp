/*
 * Gives the graphics state its starting values and creates the single instance that holds it.
 * MakeState allocates the object on first use, runs Reset on it and publishes its address in
 * g_state, where the inline State() finds it from then on. Reset assigns the fields group by group
 * and can be run again at any time to return to the same defaults.
 */
#include "Platform/GX/GXState.h"

#include <cstring>

namespace GXImpl {

namespace {

// The column of the 1 follows the row modulo 3, so any row whose id is a multiple of 3 starts an
// identity: row 4 gets its 1 in column 1.
void IdentityRows(f32 (*rows)[4], int count) {
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < 4; ++c) rows[r][c] = (c == r % 3) ? 1.0f : 0.0f;
    }
}

}  // namespace

void GXState::Reset() {
    std::memset(vtxDesc, 0, sizeof vtxDesc);
    for (auto& fmt : vtxFmt) {
        for (auto& a : fmt) a = AttrFormat{};
        // Attributes not named here keep the zeros of AttrFormat.
        fmt[GX_VA_POS] = {GX_POS_XYZ, GX_F32, 0};
        fmt[GX_VA_NRM] = {GX_NRM_XYZ, GX_F32, 0};
        fmt[GX_VA_NBT] = {GX_NRM_NBT, GX_F32, 0};
        fmt[GX_VA_CLR0] = {GX_CLR_RGBA, GX_RGBA8, 0};
        fmt[GX_VA_CLR1] = {GX_CLR_RGBA, GX_RGBA8, 0};
        for (int t = 0; t < 8; ++t) fmt[GX_VA_TEX0 + t] = {GX_TEX_ST, GX_F32, 0};
    }
    for (auto& a : arrays) a = ArraySource{};

    // Every matrix slot starts as the identity: rows id, id + 1, id + 2 of a slot hold
    // (1,0,0,0), (0,1,0,0), (0,0,1,0).
    IdentityRows(matrixRows, kMatrixRows);
    IdentityRows(postMatrixRows, kPostMatrixRows);
    for (auto& m : normalMatrices) {
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = r == c ? 1.0f : 0.0f;
    }
    currentPosMtx = GX_PNMTX0;
    projType = GX_ORTHOGRAPHIC;
    // Scales of 1 and offsets of 0, so x, y and z pass through unchanged.
    proj[0] = 1.0f; proj[1] = 0.0f; proj[2] = 1.0f; proj[3] = 0.0f; proj[4] = 1.0f; proj[5] = 0.0f;
    vpLeft = 0.0f; vpTop = 0.0f; vpWidth = 640.0f; vpHeight = 480.0f; vpNear = 0.0f; vpFar = 1.0f;
    zScale = 1.0f;
    zOffset = 0.0f;
    scissorLeft = 0; scissorTop = 0; scissorWidth = 640; scissorHeight = 480;
    cullMode = GX_CULL_BACK;
    clipEnabled = true;

    numChans = 0;
    for (auto& c : chanCtrl) c = ChannelControl{};
    ambColor[0] = ambColor[1] = GXColor{0, 0, 0, 0};
    matColor[0] = matColor[1] = GXColor{255, 255, 255, 255};
    std::memset(lights, 0, sizeof lights);

    numTexGens = 1;
    for (int i = 0; i < kMaxTexGens; ++i) {
        texGens[i] = TexGen{};
        texGens[i].src = static_cast<u8>(GX_TG_TEX0 + i);
    }

    numTevStages = 1;
    for (int i = 0; i < kMaxTevStages; ++i) {
        tev[i] = TevStage{};
        // There are only eight coordinates and maps, so stages 8 to 15 keep the 0xFF that TevStage
        // starts with.
        if (i < 8) {
            tev[i].texCoord = static_cast<u8>(i);
            tev[i].texMap = static_cast<u8>(i);
        }
        tev[i].channel = GX_COLOR0A0;
    }
    std::memset(tevRegs, 0, sizeof tevRegs);
    std::memset(kColors, 0, sizeof kColors);
    // Each row lists the source channel for R, G, B and A: the first changes nothing, the others
    // spread red, green or blue over all three colours and keep alpha.
    const u8 swaps[4][4] = {{0, 1, 2, 3}, {0, 0, 0, 3}, {1, 1, 1, 3}, {2, 2, 2, 3}};
    std::memcpy(swapTable, swaps, sizeof swapTable);

    std::memset(texMaps, 0, sizeof texMaps);
    for (bool& b : texMapLoaded) b = false;
    for (auto& t : tluts) t = TlutSlot{};

    zEnable = true;
    zUpdate = true;
    zBeforeTex = true;
    zFunc = GX_LEQUAL;
    alphaComp0 = GX_ALWAYS;
    alphaComp1 = GX_ALWAYS;
    alphaOp = GX_AOP_AND;
    alphaRef0 = alphaRef1 = 0;
    blendType = GX_BM_NONE;
    blendSrc = GX_BL_ONE;
    blendDst = GX_BL_ZERO;
    logicOp = GX_LO_COPY;
    colorUpdate = true;
    alphaUpdate = true;
    dstAlphaEnable = false;
    dstAlpha = 0;
    fog = FogState{};
    pixelFmt = GX_PF_RGBA6_Z24;
    zFmt = GX_ZC_LINEAR;
    lineWidth = 6;
    pointSize = 6;

    dispSrcLeft = 0; dispSrcTop = 0; dispSrcWidth = 640; dispSrcHeight = 480;
    dispDstWidth = 640; dispDstHeight = 480;
    dispYScale = 1.0f;
    copyAa = false;
    copyVf = false;
    // The whole weight of 64 lies on the middle tap, so a display copy takes each line unmixed
    // with its neighbours.
    const u8 identityFilter[7] = {0, 0, 0, 64, 0, 0, 0};
    std::memcpy(copyVFilter, identityFilter, sizeof copyVFilter);
    copyClamp = GX_CLAMP_TOP | GX_CLAMP_BOTTOM;
    copyGamma = GX_GM_1_0;
    fieldMode = false;
    halfAspect = false;
    clearColor = GXColor{0, 0, 0, 0};
    // The largest 24-bit depth: with zFunc at GX_LEQUAL, whatever is drawn first over a cleared
    // pixel passes.
    clearZ = 0xFFFFFF;
    texSrcLeft = texSrcTop = texSrcWidth = texSrcHeight = 0;
    texDstWidth = texDstHeight = 0;
    texDstFormat = GX_TF_RGBA8;
    texDstMipmap = false;

    // Set last because the values above change how pixels are shaded; the rasterizer has to drop
    // the set-up it built from the old ones.
    pixelConfigDirty = true;
}

std::atomic<GXState*> g_state{nullptr};

GXState* MakeState() {
    // The language runs a local static's initialiser once even when threads race, so all callers
    // get the same object. It is never deleted and stays valid until the process ends.
    static GXState* state = [] {
        GXState* s = new GXState();
        s->Reset();
        return s;
    }();
    // Release pairs with the acquire load in State(): a thread that sees the pointer also sees the
    // fields Reset wrote. Racing callers store the same address, so repeating the store does no
    // harm.
    g_state.store(state, std::memory_order_release);
    return state;
}

}  // namespace GXImpl
