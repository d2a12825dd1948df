// Texture environment stages, registers, konstant colours and swap tables.
#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

namespace {
// Gives the state entry of one stage for the setters below to fill in, or null for an index of
// kMaxTevStages or more, in which case the setter does nothing. The pixel configuration is marked
// dirty here, so a per-stage setter need not do it, and it is marked even when the values written
// turn out the same.
TevStage* Stage(u32 stage) {
    if (stage >= static_cast<u32>(kMaxTevStages)) return nullptr;
    GXState& st = State();
    st.pixelConfigDirty = true;
    return &st.tev[stage];
}
}  // namespace

void Exec::SetNumTevStages(u32 n) {
    GXState& st = State();
    // Kept within 1..kMaxTevStages: a count of 0 still runs one stage, and loops over the stages
    // stay inside tev.
    st.numTevStages = n < 1 ? 1 : (n > static_cast<u32>(kMaxTevStages) ? kMaxTevStages : n);
    st.pixelConfigDirty = true;
}

void Exec::SetTevOrder(u32 stage, u32 coord, u32 map, u32 color) {
    if (TevStage* s = Stage(stage)) {
        s->texCoord = static_cast<u8>(coord);
        s->texMap = static_cast<u8>(map);
        s->channel = static_cast<u8>(color);
    }
}

void Exec::SetTevColorIn(u32 stage, u32 a, u32 b, u32 c, u32 d) {
    if (TevStage* s = Stage(stage)) {
        // Four bits hold a colour argument, three an alpha argument. The order matters: the stage
        // blends from input 0 to input 1 by input 2, then adds input 3.
        s->colorIn[0] = static_cast<u8>(a & 15);
        s->colorIn[1] = static_cast<u8>(b & 15);
        s->colorIn[2] = static_cast<u8>(c & 15);
        s->colorIn[3] = static_cast<u8>(d & 15);
    }
}

void Exec::SetTevAlphaIn(u32 stage, u32 a, u32 b, u32 c, u32 d) {
    if (TevStage* s = Stage(stage)) {
        s->alphaIn[0] = static_cast<u8>(a & 7);
        s->alphaIn[1] = static_cast<u8>(b & 7);
        s->alphaIn[2] = static_cast<u8>(c & 7);
        s->alphaIn[3] = static_cast<u8>(d & 7);
    }
}

void Exec::SetTevColorOp(u32 stage, u32 op, u32 bias, u32 scale, u8 clamp, u32 out) {
    if (TevStage* s = Stage(stage)) {
        // The operation and bias are stored unmasked, only narrowed to a byte, while scale and
        // output register are cut to two bits. The output register is where later stages find this
        // result, and the last stage's one supplies the pixel.
        s->colorOp = static_cast<u8>(op);
        s->colorBias = static_cast<u8>(bias);
        s->colorScale = static_cast<u8>(scale & 3);
        s->colorClamp = clamp != 0;
        s->colorOut = static_cast<u8>(out & 3);
    }
}

void Exec::SetTevAlphaOp(u32 stage, u32 op, u32 bias, u32 scale, u8 clamp, u32 out) {
    if (TevStage* s = Stage(stage)) {
        s->alphaOp = static_cast<u8>(op);
        s->alphaBias = static_cast<u8>(bias);
        s->alphaScale = static_cast<u8>(scale & 3);
        s->alphaClamp = clamp != 0;
        s->alphaOut = static_cast<u8>(out & 3);
    }
}

void Exec::SetTevColor(u32 id, GXColorS10 color) {
    // GX_TEVREG2 is itself a valid register, hence > here where SetTevKColor compares its count
    // with >=.
    if (id > GX_TEVREG2) return;
    GXState& st = State();
    // Components are signed and not clamped here, so a register can hold values outside 0..255. A
    // stage clamps them when it reads them as a, b or c, but takes d as it is.
    st.tevRegs[id][0] = color.r;
    st.tevRegs[id][1] = color.g;
    st.tevRegs[id][2] = color.b;
    st.tevRegs[id][3] = color.a;
    st.pixelConfigDirty = true;
}

void Exec::SetTevKColor(u32 id, GXColor color) {
    if (id >= GX_MAX_KCOLOR) return;
    GXState& st = State();
    st.kColors[id] = color;
    st.pixelConfigDirty = true;
}

void Exec::SetTevKColorSel(u32 stage, u32 sel) {
    if (TevStage* s = Stage(stage)) s->kColorSel = static_cast<u8>(sel);
}

void Exec::SetTevKAlphaSel(u32 stage, u32 sel) {
    if (TevStage* s = Stage(stage)) s->kAlphaSel = static_cast<u8>(sel);
}

void Exec::SetTevSwapMode(u32 stage, u32 rasSel, u32 texSel) {
    if (TevStage* s = Stage(stage)) {
        // Each selector picks one of the four swap tables, one for the rasterized colour and one
        // for the texel.
        s->rasSwap = static_cast<u8>(rasSel & 3);
        s->texSwap = static_cast<u8>(texSel & 3);
    }
}

void Exec::SetTevSwapModeTable(u32 table, u32 r, u32 g, u32 b, u32 a) {
    if (table >= GX_MAX_TEVSWAP) return;
    GXState& st = State();
    // Entry i names the source channel that is read as channel i. With r, g and b all 3, a texel's
    // alpha is read as its red, green and blue.
    st.swapTable[table][0] = static_cast<u8>(r & 3);
    st.swapTable[table][1] = static_cast<u8>(g & 3);
    st.swapTable[table][2] = static_cast<u8>(b & 3);
    st.swapTable[table][3] = static_cast<u8>(a & 3);
    st.pixelConfigDirty = true;
}

}  // namespace GXImpl

void GXSetNumTevStages(u8 nStages) { GX_SUBMIT(SetNumTevStages, nStages); }

void GXSetTevOrder(GXTevStageID stage, GXTexCoordID coord, u32 map, GXChannelID color) {
    GX_SUBMIT(SetTevOrder, stage, coord, map, color);
}

// Sets a stage up for a preset mode through the public setters, so each part is submitted like a
// direct call. With c scaled so that 255 counts as 256, the stage gives d + (a (256 - c) + b c) /
// 256, and each mode chooses a to d for it. The texture and colour channel the stage reads are not
// touched: they come from GXSetTevOrder.
void GXSetTevOp(GXTevStageID stage, GXTevMode mode) {
    // Stage 0 starts from the rasterized colour, later stages from the previous result.
    u32 carryC = stage == GX_TEVSTAGE0 ? GX_CC_RASC : GX_CC_CPREV;
    u32 carryA = stage == GX_TEVSTAGE0 ? GX_CA_RASA : GX_CA_APREV;
    switch (mode) {
    case GX_MODULATE:
        // With a and d zero only b times c is left: a texel of 128 under a carried 255 gives 128 x
        // 256 / 256 = 128, unchanged.
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_TEXC, carryC, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, carryA, GX_CA_ZERO);
        break;
    case GX_DECAL:
        // The texel's alpha blends from the carried colour to the texel: carried 200, texel 100
        // and alpha 128 (read as 129) give (200 x 127 + 100 x 129) / 256 = 149. The carried alpha
        // passes through d.
        GXSetTevColorIn(stage, carryC, GX_CC_TEXC, GX_CC_TEXA, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, carryA);
        break;
    case GX_BLEND:
        // The texel moves the carried colour towards full: 0 keeps it, 255 gives 255. Alpha is
        // multiplied as in GX_MODULATE.
        GXSetTevColorIn(stage, carryC, GX_CC_ONE, GX_CC_TEXC, GX_CC_ZERO);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_TEXA, carryA, GX_CA_ZERO);
        break;
    case GX_REPLACE:
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, GX_CC_TEXC);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
        break;
    default:  // pass the colour on
        GXSetTevColorIn(stage, GX_CC_ZERO, GX_CC_ZERO, GX_CC_ZERO, carryC);
        GXSetTevAlphaIn(stage, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, carryA);
        break;
    }
    // The result must go to GX_TEVPREV, since the next stage's carried inputs, GX_CC_CPREV and
    // GX_CA_APREV, read that register.
    GXSetTevColorOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(stage, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
}

void GXSetTevColorIn(GXTevStageID stage, GXTevColorArg a, GXTevColorArg b, GXTevColorArg c, GXTevColorArg d) {
    GX_SUBMIT(SetTevColorIn, stage, a, b, c, d);
}

void GXSetTevAlphaIn(GXTevStageID stage, GXTevAlphaArg a, GXTevAlphaArg b, GXTevAlphaArg c, GXTevAlphaArg d) {
    GX_SUBMIT(SetTevAlphaIn, stage, a, b, c, d);
}

void GXSetTevColorOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID outReg) {
    GX_SUBMIT(SetTevColorOp, stage, op, bias, scale, clamp, outReg);
}

void GXSetTevAlphaOp(GXTevStageID stage, GXTevOp op, GXTevBias bias, GXTevScale scale, GXBool clamp,
                     GXTevRegID outReg) {
    GX_SUBMIT(SetTevAlphaOp, stage, op, bias, scale, clamp, outReg);
}

void GXSetTevColor(GXTevRegID id, GXColor color) {
    // Widening leaves 0..255 as it is, so both colour forms share one Exec method.
    GXColorS10 c = {color.r, color.g, color.b, color.a};
    GX_SUBMIT(SetTevColor, id, c);
}

void GXSetTevColorS10(GXTevRegID id, GXColorS10 color) { GX_SUBMIT(SetTevColor, id, color); }
void GXSetTevKColor(GXTevKColorID id, GXColor color) { GX_SUBMIT(SetTevKColor, id, color); }
void GXSetTevKColorSel(GXTevStageID stage, GXTevKColorSel sel) { GX_SUBMIT(SetTevKColorSel, stage, sel); }
void GXSetTevKAlphaSel(GXTevStageID stage, GXTevKAlphaSel sel) { GX_SUBMIT(SetTevKAlphaSel, stage, sel); }
void GXSetTevSwapMode(GXTevStageID stage, GXTevSwapSel rasSel, GXTevSwapSel texSel) {
    GX_SUBMIT(SetTevSwapMode, stage, rasSel, texSel);
}
void GXSetTevSwapModeTable(GXTevSwapSel table, GXTevColorChan red, GXTevColorChan green, GXTevColorChan blue,
                           GXTevColorChan alpha) {
    GX_SUBMIT(SetTevSwapModeTable, table, red, green, blue, alpha);
}
// This call and the next run only the thread check: their arguments are ignored and nothing is
// submitted.
void GXSetTevDirect(GXTevStageID) { GXImpl::GXCommand::CheckThread(); }
void GXSetNumIndStages(u8) { GXImpl::GXCommand::CheckThread(); }
