// What the race world's image tests share: the frame's pixels read back from the embedded
// frame buffer (colour without alpha), the fog the graphics processor adds, and what the
// frame loop does before a world draws.
#pragma once
#include <algorithm>
#include <cmath>
#include <ostream>

#include "Core/GColor.h"
#include "Engine/Render/CRenderDevice.h"
#include "Platform/GX/GXHost.h"

namespace FramePixels {

struct Rgb {
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
inline std::ostream& operator<<(std::ostream& out, const Rgb& c) { return out << c.r << " " << c.g << " " << c.b; }

inline Rgb Pixel(int x, int y) {
    const GXColor c = GXHost::ReadColor(static_cast<u32>(x), static_cast<u32>(y));
    return Rgb{c.r, c.g, c.b};
}
inline Rgb Of(const NOX::GColor& c) { return Rgb{c.r, c.g, c.b}; }

// The fog the graphics processor adds: its exponential curve of the depth between the
// fog's start and end (none before the start), in 256ths.
inline Rgb Fogged(const Rgb& c, const NOX::GColor& fog, float depth, float start, float end) {
    const float t = std::max(0.0f, (depth - start) / (end - start));
    const int f = static_cast<int>((1.0f - std::exp2(-8.0f * t)) * 256.0f + 0.5f);
    auto mix = [f](int a, int b) { return (a * (256 - f) + b * f + 128) >> 8; };
    return Rgb{mix(c.r, fog.r), mix(c.g, fog.g), mix(c.b, fog.b)};
}

// What the frame loop does before a world draws: no material or texture taken as already
// set, every render state back to its default.
inline void ResetForFrame(NOX::CRenderDevice& device) {
    device.SetLastMaterial(0);
    NOX::CRenderDevice::ResetImmediateTextureCache();
    device.ResetRenderStates();
}

}  // namespace FramePixels
