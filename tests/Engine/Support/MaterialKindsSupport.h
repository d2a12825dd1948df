// What the tests of the console's materials share: their registration, creation by
// class, textures of each kind (direct colour, one palette, two palettes), and the
// texture-environment and blending arithmetic of the graphics stand-in, to compute the
// pixels a set-up should draw.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIDualPassMaterial.h"
#include "Engine/Materials/CWIIGenericLightingMaterial.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Materials/CWIIParticleMaterial.h"
#include "Engine/Materials/CWIISphereEnvMaterial.h"
#include "Engine/Render/CTextureManager.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/TPL/TPLWriter.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Support/MemoryFileSystem.h"

namespace MaterialTest {

// Every time: an engine destroyed by an earlier test takes its registries with it.
inline void RegisterMaterialClasses() {
    DrawTest::RegisterDrawingClasses();
    NOX::CMaterialManager::RegisterClasses();
}

template <class T>
T* New() {
    RegisterMaterialClasses();
    return NOX::CMaterialManager::Create<T>(NOX::eMATERIALPIPELINE_1);
}

// A colour-indexed texture with one palette of the given format (GX_TL_RGB565,
// GX_TL_RGB5A3 or GX_TL_IA8), sampled nearest, read from a texture file the project's
// writer wrote into the file system under name.
inline NOX::CWIITexture2d* MakePaletteTexture(TestSupport::MemoryFileSystem& fs, const std::string& name, u32 width,
                                              u32 height, const std::vector<u8>& rgba, u32 paletteFormat) {
    RegisterMaterialClasses();
    TPLWriter::Image image;
    if (!TPLWriter::MakeIndexedImage(rgba.data(), width, height, GX_TF_C8, 1, paletteFormat, &image)) return nullptr;
    image.minFilter = image.magFilter = GX_NEAR;
    std::vector<u8> file;
    if (!TPLWriter::Write({image}, &file)) return nullptr;
    const std::string path = "host:" + name + ".tpl";
    fs.Put(path, std::string(file.begin(), file.end()));
    NOX::CWIITexture2d* texture =
        static_cast<NOX::CWIITexture2d*>(NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId));
    if (texture && texture->InitializeFromFile(path.c_str(), name.c_str(), 0, NOX::eTEXTUREMEMPOOL_DEFAULT, 0) != 1) {
        NOX::Release(texture);
    }
    if (texture) texture->TextureGXInit();
    return texture;
}

// ---- The graphics stand-in's arithmetic --------------------------------------------

inline int Clamp8(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// One texture-environment operation: d + (1 - c) a + c b, 255 weighing as a whole, clamped.
inline u8 Tev(int a, int b, int c, int d) {
    c += c >> 7;
    return static_cast<u8>(Clamp8((d * 256 + a * (256 - c) + b * c) >> 8));
}
// b x c.
inline u8 Mul(int b, int c) { return Tev(0, b, c, 0); }

// Blending of a pixel of alpha sa over the frame with the factors source alpha and
// inverse source alpha.
inline u8 Over(int s, int d, int sa) { return static_cast<u8>((s * sa + d * (255 - sa) + 127) / 255); }

// The colour channel's value for a material colour lit by the ambient colour alone (no
// light in the mask), as the rasteriser rounds it.
inline u8 Lit(u8 material, u8 ambient) {
    const float light = static_cast<float>(ambient) / 255.0f;
    return static_cast<u8>(static_cast<float>(material) * light + 0.5f);
}

}  // namespace MaterialTest
