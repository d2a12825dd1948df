// Colour channels and light objects.
#include <cmath>
#include <cstring>

#include "Platform/GX/GX.h"
#include "Platform/GX/GXCommand.h"
#include "Platform/GX/GXState.h"

namespace GXImpl {

void Exec::SetNumChans(u32 n) {
    GXState& st = State();
    // GXLighting::Compute handles two channels and writes zeros for those at or past this count.
    st.numChans = n > 2 ? 2 : n;
    st.pixelConfigDirty = true;
}

void Exec::SetChanCtrl(u32 chan, u8 enable, u32 ambSrc, u32 matSrc, u32 mask, u32 diffFn, u32 attnFn) {
    ChannelControl ctrl;
    ctrl.enable = enable != 0;
    ctrl.ambSrc = static_cast<u8>(ambSrc);
    ctrl.matSrc = static_cast<u8>(matSrc);
    ctrl.lightMask = static_cast<u8>(mask);
    ctrl.diffFn = static_cast<u8>(diffFn);
    ctrl.attnFn = static_cast<u8>(attnFn);
    GXState& st = State();
    // chanCtrl holds the colour halves at 0 and 1 and the alpha halves at 2 and 3, so a combined
    // id writes two entries: GX_COLOR0A0 sets 0 and 2. Other ids change nothing.
    switch (chan) {
    case GX_COLOR0: case GX_COLOR1: case GX_ALPHA0: case GX_ALPHA1: st.chanCtrl[chan] = ctrl; break;
    case GX_COLOR0A0: st.chanCtrl[0] = st.chanCtrl[2] = ctrl; break;
    case GX_COLOR1A1: st.chanCtrl[1] = st.chanCtrl[3] = ctrl; break;
    default: break;
    }
}

namespace {

// Ambient and material registers hold one GXColor per channel, so a colour id must keep the stored
// alpha and an alpha id the stored r, g and b; only the combined ids replace all four.
void SetChannelColor(GXColor* colors, u32 chan, GXColor color) {
    switch (chan) {
    case GX_COLOR0: case GX_COLOR1: {
        GXColor& c = colors[chan];
        c.r = color.r; c.g = color.g; c.b = color.b;
        break;
    }
    case GX_ALPHA0: case GX_ALPHA1: colors[chan - GX_ALPHA0].a = color.a; break;
    case GX_COLOR0A0: colors[0] = color; break;
    case GX_COLOR1A1: colors[1] = color; break;
    default: break;
    }
}

}  // namespace

void Exec::SetChanAmbColor(u32 chan, GXColor color) { SetChannelColor(State().ambColor, chan, color); }
void Exec::SetChanMatColor(u32 chan, GXColor color) { SetChannelColor(State().matColor, chan, color); }

// The id is a bit mask, but one call loads one light: the lowest set bit wins, so 6 fills slot 1
// and leaves slot 2 alone. The slot holds a copy, so later edits to the program's object need
// another load.
void Exec::LoadLightObj(GXLightObj light, u32 id) {
    for (int i = 0; i < kMaxLights; ++i) {
        if (id & (1u << i)) {
            State().lights[i] = light;
            return;
        }
    }
}

}  // namespace GXImpl

void GXSetNumChans(u8 nChans) { GX_SUBMIT(SetNumChans, nChans); }

void GXSetChanCtrl(GXChannelID chan, GXBool enable, GXColorSrc ambSrc, GXColorSrc matSrc, u32 lightMask,
                   GXDiffuseFn diffFn, GXAttnFn attnFn) {
    GX_SUBMIT(SetChanCtrl, chan, enable, ambSrc, matSrc, lightMask, diffFn, attnFn);
}

void GXSetChanAmbColor(GXChannelID chan, GXColor color) { GX_SUBMIT(SetChanAmbColor, chan, color); }
void GXSetChanMatColor(GXChannelID chan, GXColor color) { GX_SUBMIT(SetChanMatColor, chan, color); }

void GXInitLightColor(GXLightObj* lt, GXColor color) { lt->color = color; }

void GXInitLightPos(GXLightObj* lt, f32 x, f32 y, f32 z) {
    // Placement 1 makes LightFactor measure direction and distance from this point to each vertex.
    lt->placement = 1;
    lt->pos[0] = x;
    lt->pos[1] = y;
    lt->pos[2] = z;
}

void GXInitLightDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz) {
    f32 len = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero vector stays zero instead of dividing by zero; (0, 0, -5) becomes (0, 0, -1).
    f32 r = len > 0.0f ? 1.0f / len : 0.0f;
    lt->dir[0] = nx * r;
    lt->dir[1] = ny * r;
    lt->dir[2] = nz * r;
}

void GXInitSpecularDir(GXLightObj* lt, f32 nx, f32 ny, f32 nz) {
    f32 len = std::sqrt(nx * nx + ny * ny + nz * nz);
    f32 r = len > 0.0f ? 1.0f / len : 0.0f;
    // Placement 2 marks pos as a unit vector towards the light, hence the negation. It shares pos
    // with GXInitLightPos, so whichever is called last decides. LightFactor then takes the
    // distance as 0.
    lt->placement = 2;
    lt->pos[0] = -nx * r;
    lt->pos[1] = -ny * r;
    lt->pos[2] = -nz * r;
}

void GXInitLightAttn(GXLightObj* lt, f32 a0, f32 a1, f32 a2, f32 k0, f32 k1, f32 k2) {
    GXInitLightAttnA(lt, a0, a1, a2);
    GXInitLightAttnK(lt, k0, k1, k2);
}

// Coefficients of a0 + a1*c + a2*c*c, where c is the spot-angle cosine under GX_AF_SPOT or the
// half-angle cosine under GX_AF_SPEC. LightFactor raises a negative result to 0.
void GXInitLightAttnA(GXLightObj* lt, f32 a0, f32 a1, f32 a2) {
    lt->a[0] = a0;
    lt->a[1] = a1;
    lt->a[2] = a2;
}

// Coefficients of the divisor k0 + k1*d + k2*d*d, with d the distance under GX_AF_SPOT but the
// half-angle cosine under GX_AF_SPEC. A divisor of 0 or less turns the light off.
void GXInitLightAttnK(GXLightObj* lt, f32 k0, f32 k1, f32 k2) {
    lt->k[0] = k0;
    lt->k[1] = k1;
    lt->k[2] = k2;
}

void GXInitLightDistAttn(GXLightObj* lt, f32 refDistance, f32 refBrightness, GXDistAttnFn distFn) {
    if (refDistance < 0.0f || refBrightness <= 0.0f || refBrightness >= 1.0f) distFn = GX_DA_OFF;
    // Each curve gives refBrightness at refDistance.
    f32 k = distFn == GX_DA_OFF ? 0.0f : (1.0f - refBrightness) / refBrightness;
    // For distance 100 and brightness 0.5, k is 1: the medium curve gets 1, 0.005 and 0.00005, so
    // its divisor at 100 is 1 + 0.5 + 0.5 = 2, which halves the light.
    f32 d = refDistance;
    switch (distFn) {
    case GX_DA_GENTLE: GXInitLightAttnK(lt, 1.0f, k / d, 0.0f); break;
    case GX_DA_MEDIUM: GXInitLightAttnK(lt, 1.0f, 0.5f * k / d, 0.5f * k / (d * d)); break;
    case GX_DA_STEEP: GXInitLightAttnK(lt, 1.0f, 0.0f, k / (d * d)); break;
    default: GXInitLightAttnK(lt, 1.0f, 0.0f, 0.0f); break;
    }
}

void GXInitLightSpot(GXLightObj* lt, f32 cutoffDeg, GXSpotFn spotFn) {
    if (cutoffDeg <= 0.0f || cutoffDeg > 90.0f) spotFn = GX_SP_OFF;
    // With a cut-off of 60 degrees, cr and span are 0.5, mid is 0.75 and k is 4. The axis that the
    // angle is measured from comes from GXInitLightDir.
    f32 cr = std::cos(cutoffDeg * 3.14159265358979f / 180.0f);
    f32 span = 1.0f - cr;
    f32 mid = 0.5f * (1.0f + cr);
    f32 k = span > 0.0f ? 2.0f / span : 0.0f;
    // Angle curves of cos(angle): 0 at the cut-off and 1 on the axis, except the rings,
    // which peak half way.
    switch (spotFn) {
    // A steep line rather than a step: at 60 degrees it is 0 at the edge and 500 on the axis, and
    // ComputePart clamps the summed light to 1.
    case GX_SP_FLAT: GXInitLightAttnA(lt, -1000.0f * cr, 1000.0f, 0.0f); break;
    case GX_SP_COS: GXInitLightAttnA(lt, -cr / span, 1.0f / span, 0.0f); break;
    case GX_SP_COS2: GXInitLightAttnA(lt, 0.0f, -cr / span, 1.0f / span); break;
    case GX_SP_SHARP: {
        f32 d = span * span;
        // Expands 1 - ((1 - c) / span)^2; at 60 degrees that is -3 + 8c - 4c*c.
        GXInitLightAttnA(lt, cr * (cr - 2.0f) / d, 2.0f / d, -1.0f / d);
        break;
    }
    case GX_SP_RING1: GXInitLightAttnA(lt, 1.0f - k * k * mid * mid, 2.0f * mid * k * k, -k * k); break;
    // Expands 1 - 2*(k*(c - mid))^2, a narrower ring than RING1: it reaches -1 at the axis and the
    // cut-off, which LightFactor raises to 0.
    case GX_SP_RING2: GXInitLightAttnA(lt, 1.0f - 2.0f * k * k * mid * mid, 4.0f * mid * k * k, -2.0f * k * k); break;
    default: GXInitLightAttnA(lt, 1.0f, 0.0f, 0.0f); break;
    }
}

void GXLoadLightObjImm(const GXLightObj* lt, GXLightID light) { GX_SUBMIT(LoadLightObj, *lt, light); }
