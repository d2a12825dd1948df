#include "Platform/GX/GXLighting.h"

#include <cmath>

namespace GXImpl {

namespace {

f32 Clamp01(f32 v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Contribution of one light to a vertex: the light's colour scale (0 to 1 per light
// colour unit), computed once for the colour and once for the alpha channel.
f32 LightFactor(const GXLightObj& light, const ChannelControl& ctrl, const f32 pos[3], const f32 n[3]) {
    f32 l[3];
    f32 dist = 0.0f;
    bool infinite = light.placement != 1;
    if (infinite) {
        if (light.placement == 2) {
            l[0] = light.pos[0]; l[1] = light.pos[1]; l[2] = light.pos[2];
        } else {
            // Never placed: the light acts from the opposite of its direction.
            f32 len = std::sqrt(light.dir[0] * light.dir[0] + light.dir[1] * light.dir[1] + light.dir[2] * light.dir[2]);
            if (len == 0.0f) return 0.0f;
            l[0] = -light.dir[0] / len; l[1] = -light.dir[1] / len; l[2] = -light.dir[2] / len;
        }
    } else {
        l[0] = light.pos[0] - pos[0];
        l[1] = light.pos[1] - pos[1];
        l[2] = light.pos[2] - pos[2];
        dist = std::sqrt(l[0] * l[0] + l[1] * l[1] + l[2] * l[2]);
        if (dist > 0.0f) {
            l[0] /= dist; l[1] /= dist; l[2] /= dist;
        }
    }
    f32 ndotl = n[0] * l[0] + n[1] * l[1] + n[2] * l[2];
    f32 diffuse;
    switch (ctrl.diffFn) {
    case GX_DF_SIGN: diffuse = ndotl; break;
    case GX_DF_CLAMP: diffuse = ndotl > 0.0f ? ndotl : 0.0f; break;
    default: diffuse = 1.0f; break;
    }

    f32 atten = 1.0f;
    if (ctrl.attnFn == GX_AF_SPOT) {
        // Angle between the spot axis and the way from the light to the vertex.
        f32 cosAngle = -(l[0] * light.dir[0] + l[1] * light.dir[1] + l[2] * light.dir[2]);
        f32 angular = light.a[0] + light.a[1] * cosAngle + light.a[2] * cosAngle * cosAngle;
        if (angular < 0.0f) angular = 0.0f;
        f32 distance = light.k[0] + light.k[1] * dist + light.k[2] * dist * dist;
        atten = distance > 0.0f ? angular / distance : 0.0f;
    } else if (ctrl.attnFn == GX_AF_SPEC) {
        // Specular: the half-angle between the light and a viewer on +z drives the curve.
        f32 h[3] = {l[0], l[1], l[2] + 1.0f};
        f32 hl = std::sqrt(h[0] * h[0] + h[1] * h[1] + h[2] * h[2]);
        f32 ndoth = hl > 0.0f ? (n[0] * h[0] + n[1] * h[1] + n[2] * h[2]) / hl : 0.0f;
        if (ndotl <= 0.0f || ndoth < 0.0f) ndoth = 0.0f;
        f32 angular = light.a[0] + light.a[1] * ndoth + light.a[2] * ndoth * ndoth;
        if (angular < 0.0f) angular = 0.0f;
        f32 distance = light.k[0] + light.k[1] * ndoth + light.k[2] * ndoth * ndoth;
        atten = distance > 0.0f ? angular / distance : 0.0f;
    }
    return diffuse * atten;
}

// One channel (colour: components 0-2, or alpha: component 3) of one colour channel.
void ComputePart(const GXState& state, const ChannelControl& ctrl, int channel, int first, int last,
                 const f32 pos[3], const f32 n[3], const FetchedVertex& in, TransformedVertex& out) {
    const GXColor& matReg = state.matColor[channel];
    const GXColor& ambReg = state.ambColor[channel];
    const u8 mat8[4] = {matReg.r, matReg.g, matReg.b, matReg.a};
    const u8 amb8[4] = {ambReg.r, ambReg.g, ambReg.b, ambReg.a};
    f32 mat[4], lit[4];
    for (int c = first; c <= last; ++c) {
        mat[c] = ctrl.matSrc == GX_SRC_VTX ? in.color[channel][c] : static_cast<f32>(mat8[c]);
        lit[c] = (ctrl.ambSrc == GX_SRC_VTX ? in.color[channel][c] : static_cast<f32>(amb8[c])) / 255.0f;
    }
    if (!ctrl.enable) {
        for (int c = first; c <= last; ++c) out.color[channel][c] = mat[c];
        return;
    }
    for (int i = 0; i < kMaxLights; ++i) {
        if (!(ctrl.lightMask & (1u << i))) continue;
        const GXLightObj& light = state.lights[i];
        f32 f = LightFactor(light, ctrl, pos, n);
        const u8 col[4] = {light.color.r, light.color.g, light.color.b, light.color.a};
        for (int c = first; c <= last; ++c) lit[c] += col[c] / 255.0f * f;
    }
    for (int c = first; c <= last; ++c) out.color[channel][c] = mat[c] * Clamp01(lit[c]);
}

}  // namespace

void GXLighting::Compute(const GXState& state, const f32 eyePos[3], const f32 eyeNormal[3],
                         const FetchedVertex& in, TransformedVertex& out) {
    for (int channel = 0; channel < 2; ++channel) {
        if (static_cast<u32>(channel) >= state.numChans) {
            for (f32& c : out.color[channel]) c = 0.0f;
            continue;
        }
        const ChannelControl& color = state.chanCtrl[channel];
        const ChannelControl& alpha = state.chanCtrl[2 + channel];
        // Colour and alpha lit alike (GX_COLOR0A0, the usual set-up): each light's factor
        // is the same for both, so one pass gives all four components, each worked out as
        // its own pass would.
        if (color.enable == alpha.enable && color.ambSrc == alpha.ambSrc && color.matSrc == alpha.matSrc &&
            color.lightMask == alpha.lightMask && color.diffFn == alpha.diffFn && color.attnFn == alpha.attnFn) {
            ComputePart(state, color, channel, 0, 3, eyePos, eyeNormal, in, out);
            continue;
        }
        ComputePart(state, color, channel, 0, 2, eyePos, eyeNormal, in, out);
        ComputePart(state, alpha, channel, 3, 3, eyePos, eyeNormal, in, out);
    }
}

}  // namespace GXImpl
