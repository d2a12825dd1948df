// The world builder's picture decoding (PNG and JPEG, as files beside a scene or embedded
// in it) and the resampling of what it decoded to the sides the graphics processor takes.
// A picture is decoded or refused with a reason, never read past; what decodes has
// width x height texels and resamples to the nearest allowed sides.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/worldbuild/TexturePicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WorldBuild::TextureDesc texture;
    std::string error;
    if (!WorldBuild::DecodePicture(data, size, texture, error)) {
        if (error.empty()) std::abort();
        return 0;
    }
    if (texture.rgba.size() != static_cast<size_t>(texture.width) * texture.height * 4) std::abort();
    // Resampling large pictures is slow and adds nothing the small ones do not show.
    if (texture.width <= 256 && texture.height <= 256) {
        const uint32_t width = WorldBuild::NearestTextureSide(texture.width);
        const uint32_t height = WorldBuild::NearestTextureSide(texture.height);
        WorldBuild::ResampleTexture(texture, width, height);
        if (texture.width != width || texture.height != height || texture.rgba.size() != size_t(width) * height * 4) {
            std::abort();
        }
    }
    return 0;
}
