/*
 * Builds textures for drawing tests from plain RGBA bytes, by two routes. One encodes the texels
 * straight into the surface of a new texture; the other writes a palette texture file into the
 * memory file system and has the engine load it. Both register the drawing classes first, since
 * creation goes by class id, and the caller releases the result.
 */
#include "tests/Engine/Support/DrawingTestSupport.h"

#include "Engine/Render/CTextureManager.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/TPL/TPL.h"
#include "Platform/TPL/TPLWriter.h"

namespace DrawTest {

NOX::CWIITexture2d* MakeTexture(u32 width, u32 height, const std::vector<u8>& rgba) {
    RegisterDrawingClasses();
    NOX::CWIITexture2d* texture =
        static_cast<NOX::CWIITexture2d*>(NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId));
    if (!texture) return nullptr;
    if (texture->Initialize(width, height, 1, NOX::eTEXTUREFORMAT_A8R8G8B8, NOX::ePALETTEFORMAT_NONE,
                            NOX::eTEXTUREMEMPOOL_DEFAULT, 0, 0, NOX::eMultisampleType_None) != 1) {
        NOX::Release(texture);
        return nullptr;
    }
    // The encoder reads width * height RGBA texels, four bytes each, so rgba must hold at least
    // that many.
    GXTexEncode::EncodeLevel(rgba.data(), width, height, GX_TF_RGBA8,
                             static_cast<u8*>(texture->GetNativeSurface(0, 0)));
    texture->UnlockSurface(0, 0);
    return texture;
}

NOX::CWIITexture2d* MakeTwoPaletteTexture(TestSupport::MemoryFileSystem& fs, u32 width, u32 height,
                                          const std::vector<u8>& rgba) {
    RegisterDrawingClasses();
    TPLWriter::Image image;
    if (!TPLWriter::MakeIndexedImage(rgba.data(), width, height, GX_TF_C8, 1, TPL_CLUT_FORMAT_TWO_IA8, &image)) {
        return nullptr;
    }
    // Set before Write so that the file carries it; nearest sampling keeps neighbouring texels
    // from blending.
    image.minFilter = image.magFilter = GX_NEAR;
    std::vector<u8> file;
    if (!TPLWriter::Write({image}, &file)) return nullptr;
    // The name is fixed, so each call stores its file under the same one.
    fs.Put("host:two-palettes.tpl", std::string(file.begin(), file.end()));
    NOX::CWIITexture2d* texture =
        static_cast<NOX::CWIITexture2d*>(NOX::CTextureManager::Create(NOX::CWIITexture2d::kClassId));
    if (texture && texture->InitializeFromFile("host:two-palettes.tpl", "two", 0, NOX::eTEXTUREMEMPOOL_DEFAULT, 0) != 1) {
        NOX::Release(texture);
    }
    return texture;
}

}  // namespace DrawTest
