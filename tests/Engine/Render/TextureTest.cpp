// 2D textures: the layouts Initialize builds, texture files read from disc, the graphics
// objects and their sampling fixes, attributes, screen grabs, and a texture with two
// palettes drawn through the engine.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "Core/CLog.h"
#include "Engine/Render/CTextureLODBiasParamHandler.h"
#include "Engine/Render/CTextureManager.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/GX/GXTexLayout.h"
#include "Platform/Host/ByteOrder.h"
#include "Platform/TPL/TPL.h"
#include "Platform/TPL/TPLWriter.h"
#include "tests/Platform/GX/GXTestScene.h"
#include "tests/Support/LogCapture.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tests/Support/SettingsScope.h"
#include "tests/Support/TempDir.h"

using namespace NOX;

namespace {

// The texture file begins at the first byte of the block, so the tests can check a field of that
// file as b + n with no further base to add.
const u8* Block(const CWIITexture2d& t) { return static_cast<const u8*>(t.GetResourceReference().m_pData); }

// A level count above 1 switches the size call to its mipmapped form, so the vector covers the
// whole chain and not just the largest image. The texels are a plain filler, because the tests
// that use this image look at layout and state, not at colours.
TPLWriter::Image MakeImage(u16 width, u16 height, u32 format, u32 levels) {
    TPLWriter::Image image;
    image.width = width;
    image.height = height;
    image.format = format;
    image.levels = levels;
    image.texels.assign(GXGetTexBufferSize(width, height, format, levels > 1, static_cast<u8>(levels)), 0x77);
    return image;
}

// A failed write is recorded as a test failure but does not stop the test, so the caller goes on
// with whatever the vector holds.
std::string FileOf(const TPLWriter::Image& image) {
    std::vector<u8> file;
    EXPECT_TRUE(TPLWriter::Write({image}, &file));
    return std::string(file.begin(), file.end());
}

using TestSupport::LogCapture;

class Texture : public ::testing::Test {
protected:
    // Registration happens in the constructor of a local object that is gone when SetUp returns.
    // The class entry has to outlast that object, or CTextureManager::Create would not find the
    // class in the tests.
    void SetUp() override { CWIITexture2d::Registerer registered; }
    // A texture read from a file holding image.
    CWIITexture2d* FromFile(const TPLWriter::Image& image) {
        // The file is stored as t.tpl but asked for below as t.png. A result of 1 therefore also
        // shows that the loader looks for the .tpl file whatever extension the caller gives.
        m_fs.Put("host:t.tpl", FileOf(image));
        // The new texture carries one reference, which passes to the calling test; that test has
        // to end with Release.
        CWIITexture2d* texture = static_cast<CWIITexture2d*>(CTextureManager::Create(CWIITexture2d::kClassId));
        EXPECT_EQ(texture->InitializeFromFile("host:t.png", "sky", 0, eTEXTUREMEMPOOL_DEFAULT, 0), 1);
        return texture;
    }
    TestSupport::MemoryFileSystem m_fs;
};

}  // namespace

TEST_F(Texture, TheManagerCreatesRegisteredTextures) {
    ITexture* texture = CTextureManager::Create(0xBABE20C7u);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetRefCount(), 1);
    EXPECT_EQ(texture->GetType(), eTEXTURETYPE_2D);
    EXPECT_EQ(texture->GetClassId(), 0xBABE20C7u);
    // Without a texture file it answers what it can without reading memory it lacks.
    EXPECT_EQ(texture->GetFormat(), eTEXTUREFORMAT_INVALID);
    EXPECT_EQ(texture->GetPaletteFormat(), ePALETTEFORMAT_INVALID);
    EXPECT_EQ(texture->GetDepthBits(), 0);
    EXPECT_EQ(texture->GetNativeSurface(0, 0), nullptr);
    EXPECT_TRUE(texture->GetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS).IsEmpty());
    EXPECT_EQ(texture->GetMemPool(), eTEXTUREMEMPOOL_INVALID);
    texture->SetFlags(0x10, 0xFFFFFFFF);
    // The first call leaves 0x10 set. The second adds 0x02, the bit its two arguments share, and
    // keeps 0x10, which gives 0x12. Bit 0x01 is in the first argument alone and stays clear.
    texture->SetFlags(0x3, 0x12);
    EXPECT_EQ(texture->GetFlags(), 0x12u);
    static_cast<CWIITexture2d*>(texture)->TextureGXInit();  // nothing to build
    Release(texture);
    // An id that no class registered gives null, not some default texture.
    EXPECT_EQ(CTextureManager::Create(0x1234), nullptr);
}

// The two layouts the console's empty textures take: a mipmapped RGBA8 image and a C8
// image whose one palette entry lies inside the block.
TEST_F(Texture, InitializeBuildsTheTextureFileInItsBlock) {
    CWIITexture2d rgba;
    // A level count of 0 asks for the full chain. From 256 by 128 the larger side halves through
    // 256, 128, 64, 32, 16, 8, 4, 2 and 1, which makes the 9 levels expected below.
    ASSERT_EQ(rgba.Initialize(256, 128, 0, eTEXTUREFORMAT_A8R8G8B8, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0,
                              0, eMultisampleType_None),
              1);
    EXPECT_EQ(rgba.GetNumMipmapLevels(), 9u);
    EXPECT_EQ(rgba.GetFormat(), eTEXTUREFORMAT_A8R8G8B8);
    EXPECT_EQ(rgba.GetDepthBits(), 32);
    // Level 2 is the base halved twice: 256 / 4 = 64.
    EXPECT_EQ(rgba.GetWidth(2), 64u);
    EXPECT_EQ(rgba.GetHeight(0), 128u);
    EXPECT_EQ(rgba.GetKind(), CWIITexture2d::KIND_BOUND);
    EXPECT_STREQ(rgba.DebugGetName().c_str(), "GenerateTxt2d");
    const u8* b = Block(rgba);
    // The fields are read big-endian by byte offset, whatever the host's own order, since the
    // block holds the file in the console's format.
    EXPECT_EQ(Host::LoadBE32(b), 0x0020AF30u);
    EXPECT_EQ(Host::LoadBE32(b + 16), 0u);   // no palette
    // The records before the texels end at byte 56, and the texels start on the next 32-byte
    // boundary, 64. The field holds that offset from the start of the block and not an address,
    // which is why GetNativeSurface is expected to give b + 64.
    EXPECT_EQ(Host::LoadBE32(b + 28), 64u);  // texels after a 64-byte header area
    EXPECT_EQ(Host::LoadBE32(b + 40), static_cast<u32>(GX_NEAR_MIP_NEAR));
    // Levels count from 0, so a chain of 9 ends at level 8.
    EXPECT_EQ(b[54], 8);  // maximum LOD
    EXPECT_EQ(rgba.GetResourceReference().m_uiSize, 64 + GXGetTexBufferSize(256, 128, GX_TF_RGBA8, GX_TRUE, 9));
    EXPECT_EQ(rgba.GetNativeSurface(0, 0), b + 64);

    CWIITexture2d c8;
    ASSERT_EQ(c8.Initialize(64, 64, 1, eTEXTUREFORMAT_P8, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0, 0,
                            eMultisampleType_None),
              1);
    b = Block(c8);
    EXPECT_EQ(c8.GetFormat(), eTEXTUREFORMAT_P8);
    EXPECT_EQ(c8.GetNumMipmapLevels(), 1u);
    // With a palette, its header follows the image header at byte 56. The last field read from it,
    // at 64, takes four bytes and ends at 68, so the texels move up to the next 32-byte boundary,
    // 96.
    EXPECT_EQ(Host::LoadBE32(b + 16), 56u);
    EXPECT_EQ(Host::LoadBE32(b + 28), 96u);
    // One level needs no mipmap filter, so this image gets GX_LINEAR where the nine-level one got
    // GX_NEAR_MIP_NEAR.
    EXPECT_EQ(Host::LoadBE32(b + 40), static_cast<u32>(GX_LINEAR));
    EXPECT_EQ(Host::LoadBE16(b + 56), 1u);
    EXPECT_EQ(Host::LoadBE32(b + 60), static_cast<u32>(GX_TL_RGB5A3));
    EXPECT_EQ(c8.GetPaletteFormat(), ePALETTEFORMAT_RGB5A3);
    // The palette lies inside the block the texture owns.
    const u32 palette = Host::LoadBE32(b + 64);
    // C8 stores one byte per texel, so 64 by 64 texels take 4096 bytes and the palette starts
    // right behind them at 96 + 4096 = 4192.
    EXPECT_EQ(palette, 96 + 64u * 64u);
    // The single RGB5A3 entry is two bytes long, and both must still fall within the size the
    // block reports.
    EXPECT_LE(palette + 2, c8.GetResourceReference().m_uiSize);
    EXPECT_EQ(c8.GetWrapS(), static_cast<u32>(GX_CLAMP));

    // Levels beyond the chain are cut to it; formats without a layout are refused.
    CWIITexture2d more;
    // An 8 by 4 image has the levels 8, 4, 2 and 1 along its larger side, so a request for 7 ends
    // up as 4.
    ASSERT_EQ(more.Initialize(8, 4, 7, eTEXTUREFORMAT_R5G6B5, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0, 0,
                              eMultisampleType_None),
              1);
    EXPECT_EQ(more.GetNumMipmapLevels(), 4u);
    EXPECT_EQ(more.Initialize(8, 8, 1, eTEXTUREFORMAT_A8, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0, 0,
                              eMultisampleType_None),
              -1);
    // A side of zero is refused just like a format without a layout. Both refusals have to come
    // before the old block is touched, because the four levels built above must still be there
    // afterwards.
    EXPECT_EQ(more.Initialize(0, 8, 1, eTEXTUREFORMAT_R5G6B5, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0, 0,
                              eMultisampleType_None),
              -1);
    EXPECT_EQ(more.GetNumMipmapLevels(), 4u);  // unchanged
}

TEST_F(Texture, TextureFilesAreReadWholeOrNotAtAll) {
    CWIITexture2d* texture = FromFile(MakeImage(32, 16, GX_TF_RGB565, 2));
    EXPECT_EQ(texture->GetWidth(0), 32u);
    EXPECT_EQ(texture->GetNumMipmapLevels(), 2u);
    EXPECT_EQ(texture->GetFormat(), eTEXTUREFORMAT_R5G6B5);
    EXPECT_STREQ(texture->DebugGetName().c_str(), "sky");
    EXPECT_EQ(texture->GetKind(), CWIITexture2d::KIND_BOUND);
    // A missing file leaves the texture as it was.
    EXPECT_EQ(texture->InitializeFromFile("host:none.tpl", "x", 0, eTEXTUREMEMPOOL_DEFAULT, 0), -1);
    EXPECT_EQ(texture->GetWidth(0), 32u);
    // A cut file is not bound.
    std::string cut = FileOf(MakeImage(32, 16, GX_TF_RGB565, 2));
    // A block is rounded up to 32-byte lines, which can add back at most 31 bytes. Taking away 40
    // keeps the rounded block shorter than the real file, so the padding cannot hide the cut.
    cut.resize(cut.size() - 40);
    m_fs.Put("host:cut.tpl", cut);
    EXPECT_EQ(texture->InitializeFromFile("host:cut.tpl", "x", 0, eTEXTUREMEMPOOL_DEFAULT, 0), -1);
    // Unlike a missing file, a file that was read but found short costs the texture its earlier
    // image: there is no TPL left and the format is invalid.
    EXPECT_EQ(texture->GetTPL(), nullptr);
    EXPECT_EQ(texture->GetFormat(), eTEXTUREFORMAT_INVALID);
    // With no image bound, this call must simply return without building objects.
    texture->TextureGXInit();
    Release(texture);
}

// A texture file's block is whole 32-byte lines, whatever the file's length; the bytes
// past the file are zero.
TEST_F(Texture, AFileBlockIsRoundedUpToWholeLines) {
    // The block size is the file length rounded up to a multiple of 32: 32 stays 32, 33 becomes
    // 64, and 1000 needs 32 lines, which is 1024.
    const struct {
        u32 file, block;
    } cases[] = {{1, 32}, {31, 32}, {32, 32}, {33, 64}, {1000, 1024}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // The filler is not zero, so the last byte of the file can be told from the zero padding
        // behind it.
        m_fs.Put("host:r.tpl", std::string(c.file, '\x7F'));
        CWIITexture2d texture;
        texture.InitializeFromFile("host:r.tpl", "r", 0, eTEXTUREMEMPOOL_DEFAULT, 0);  // no texture file: -1
        // The block stays with the texture even though its content is rejected, and that is what
        // lets the test look at the padding.
        ASSERT_NE(texture.GetResourceReference().m_pData, nullptr);
        EXPECT_EQ(texture.GetResourceReference().m_uiSize, c.block);
        const unsigned char* bytes = static_cast<const unsigned char*>(texture.GetResourceReference().m_pData);
        EXPECT_EQ(bytes[c.file - 1], 0x7F);
        // For a length of exactly 32 there is no padding and the loop body does not run.
        for (u32 i = c.file; i < c.block; ++i) EXPECT_EQ(bytes[i], 0) << i;
    }
}

// The fixes of the first binding: mipmaps with a filter that ignores them, palettised
// images with a filter they cannot use, a mipmap filter for magnification, repeat on a
// side that is not a power of two; each logged.
TEST_F(Texture, GraphicsObjectsCorrectFiltersAndWraps) {
    // A row gives the size, format and filters written to the file, then the filters and wraps
    // expected once the objects are built. An empty message means that the log must stay empty,
    // not that its text is ignored.
    struct Case {
        const char* what;
        u16 width, height;
        u32 format, levels, minFilter, magFilter;
        u32 wantMin, wantMag, wantWrapS, wantWrapT;
        const char* message;
    } cases[] = {
        {"near with mipmaps", 64, 64, GX_TF_RGBA8, 3, GX_NEAR, GX_LINEAR, GX_NEAR_MIP_NEAR, GX_LINEAR, GX_REPEAT,
         GX_REPEAT, "equals to GX_NEAR; force use by GX_NEAR_MIP_NEAR"},
        {"linear with mipmaps", 64, 64, GX_TF_RGBA8, 2, GX_LINEAR, GX_NEAR, GX_LIN_MIP_NEAR, GX_NEAR, GX_REPEAT,
         GX_REPEAT, "equals to GX_LINEAR; force use by GX_LIN_MIP_NEAR"},
        {"palettised near-mip-linear", 16, 16, GX_TF_C8, 2, GX_NEAR_MIP_LIN, GX_NEAR, GX_NEAR_MIP_NEAR, GX_NEAR,
         GX_REPEAT, GX_REPEAT, "cannot use the GX_NEAR_MIP_LIN filter mode"},
        {"palettised linear-mip-linear", 16, 16, GX_TF_C4, 2, GX_LIN_MIP_LIN, GX_NEAR, GX_LIN_MIP_NEAR, GX_NEAR,
         GX_REPEAT, GX_REPEAT, "cannot use the GX_LIN_MIP_LIN filter mode"},
        {"mipmap magnification", 64, 64, GX_TF_RGB5A3, 1, GX_LINEAR, GX_LIN_MIP_LIN, GX_LINEAR, GX_NEAR, GX_REPEAT,
         GX_REPEAT, "magnification filter allows only GX_NEAR or GX_LINEAR"},
        {"100 wide", 100, 64, GX_TF_RGB565, 1, GX_LINEAR, GX_LINEAR, GX_LINEAR, GX_LINEAR, GX_CLAMP, GX_REPEAT, ""},
        {"48 high", 64, 48, GX_TF_RGB565, 1, GX_LINEAR, GX_LINEAR, GX_LINEAR, GX_LINEAR, GX_REPEAT, GX_CLAMP, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TPLWriter::Image image = MakeImage(c.width, c.height, c.format, c.levels);
        image.minFilter = c.minFilter;
        image.magFilter = c.magFilter;
        // The rows expect GX_REPEAT on sides that are powers of two. With GX_CLAMP in the file, a
        // wrap copied from the image would show up as a failure there.
        image.wrapS = image.wrapT = GX_CLAMP;  // the image's own wraps are not used
        // Palettised formats need a palette before they can be bound. Two entries of two bytes
        // make the four zero bytes; their colours play no part here.
        if (c.format == GX_TF_C8 || c.format == GX_TF_C4) {
            image.hasPalette = true;
            image.paletteFormat = GX_TL_RGB565;
            image.paletteEntries = 2;
            image.palette.assign(4, 0);
        }
        CWIITexture2d* texture = FromFile(image);
        std::string log;
        {
            // The capture covers just the building of the objects, so messages from reading the
            // file do not count. Its text is copied out before the scope ends the capture.
            LogCapture capture;
            texture->TextureGXInit();
            log = capture.Text();
        }
        EXPECT_EQ(texture->GetMinFilter(), c.wantMin);
        EXPECT_EQ(texture->GetMagFilter(), c.wantMag);
        EXPECT_EQ(texture->GetWrapS(), c.wantWrapS);
        EXPECT_EQ(texture->GetWrapT(), c.wantWrapT);
        const GXTexObj& obj = texture->GetTexObj(0);
        // The wrap is checked in the built object as well as in the texture's field, because the
        // two are stored apart. The sides are judged separately: 100 by 64 clamps S and still
        // repeats T.
        EXPECT_EQ(GXGetTexObjWrapS(&obj), c.wantWrapS);
        EXPECT_EQ(GXGetTexObjWrapT(&obj), c.wantWrapT);
        EXPECT_EQ(GXGetTexObjData(&obj), texture->GetNativeSurface(0, 0));
        EXPECT_EQ(GXGetTexObjMipMap(&obj), c.levels > 1 ? GX_TRUE : GX_FALSE);
        if (*c.message) {
            EXPECT_NE(log.find(c.message), std::string::npos) << log;
        } else {
            EXPECT_EQ(log, "");
        }
        // Building the objects moves the texture on from KIND_BOUND to a kind that tells whether a
        // palette goes with the image.
        EXPECT_EQ(texture->GetKind(), image.hasPalette ? CWIITexture2d::KIND_PALETTE : CWIITexture2d::KIND_DIRECT);
        Release(texture);
    }
}

TEST_F(Texture, AttributesReachTheImageAndTheTextureObjects) {
    CWIITexture2d* texture = FromFile(MakeImage(16, 16, GX_TF_RGBA8, 1));
    texture->TextureGXInit();
    GVariant bias = texture->GetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS);
    EXPECT_EQ(bias.GetType(), static_cast<unsigned int>(GVariant::TYPE_REAL));
    EXPECT_EQ(bias.GetReal(), 0.0f);
    texture->SetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS, GVariant(-1.5f));
    EXPECT_EQ(texture->GetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS).GetReal(), -1.5f);
    // The object keeps the bias as a signed number in steps of 1/256, so -1.5 is stored as -384.
    EXPECT_EQ(texture->GetTexObj(0).lodBias, static_cast<s16>(-1.5f * 256));
    GVariant address;
    address.SetInt(eTEXTUREADDRESS_MIRROR);
    texture->SetAttribute(eTEXTUREATTRIBUTE_ADDRESS_T, address);
    EXPECT_EQ(GXGetTexObjWrapT(&texture->GetTexObj(0)), static_cast<u32>(GX_MIRROR));
    EXPECT_EQ(GXGetTexObjWrapS(&texture->GetTexObj(0)), static_cast<u32>(GX_REPEAT));
    EXPECT_EQ(texture->GetWrapT(), static_cast<u32>(GX_REPEAT));  // the field keeps its value
    address.SetInt(eTEXTUREADDRESS_BORDER);                        // no graphics mode: nothing
    texture->SetAttribute(eTEXTUREATTRIBUTE_ADDRESS_S, address);
    EXPECT_EQ(GXGetTexObjWrapS(&texture->GetTexObj(0)), static_cast<u32>(GX_REPEAT));

    // The tuning handler gives the texture its held bias, then steps it.
    CTextureLODBiasParamHandler handler(texture, -2.0f, 2.0f, 0.5f);
    handler.incAction(0);
    EXPECT_EQ(texture->GetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS).GetReal(), 0.0f);
    EXPECT_EQ(handler.GetBias(), 0.5f);
    // Ten more steps of 0.5 would take the bias from 0.5 to 5.5, but it stops at the handler's
    // upper limit of 2.0.
    for (int i = 0; i < 10; ++i) handler.incAction(0);
    EXPECT_EQ(handler.GetBias(), 2.0f);
    handler.analogAction(0, -1.0f, 0, 0, 0);
    EXPECT_EQ(handler.GetBias(), -0.5f);

    // Once uninitialised, the texture answers nothing and its objects read no memory.
    texture->Uninitialize();
    EXPECT_TRUE(texture->GetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS).IsEmpty());
    // The texture object outlives the image, so its data pointer has to be cleared; otherwise it
    // would still point into the old block.
    EXPECT_EQ(GXGetTexObjData(&texture->GetTexObj(0)), nullptr);
    // Setting an attribute without an image must be harmless. The handler call after it gets an
    // empty answer from the texture, so the handler's own bias stays at -0.5.
    texture->SetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS, GVariant(1.0f));
    handler.incAction(0);
    EXPECT_EQ(handler.GetBias(), -0.5f);  // no real answer: nothing happens
    Release(texture);
}

TEST_F(Texture, SaveImageWritesABottomUpTarga) {
    TestSupport::TempDir dir;
    TestSupport::SettingsScope settings;
    settings->hostDir = dir.Path();
    GXInit(nullptr, 0);
    // Two opposite corners get different colours, so a picture flipped in either direction, or
    // with its channels swapped, fails the checks below.
    GXPokeARGB(0, 0, 0x80102030);
    GXPokeARGB(639, 479, 0xFF405060);
    CWIITexture2d texture;
    // The name passed in has no effect, and null is accepted too. The files are numbered, so the
    // second grab lands beside the first and, with the screen unchanged, has the same bytes.
    ASSERT_TRUE(texture.SaveImage("ignored"));
    ASSERT_TRUE(texture.SaveImage(nullptr));
    const std::string first = dir.ReadFile("Grab_WII_00000000.tga");
    EXPECT_EQ(dir.ReadFile("Grab_WII_00000001.tga"), first);
    // An 18-byte header is followed by four bytes per pixel: 18 + 1228800 = 1228818.
    ASSERT_EQ(first.size(), 18u + 640u * 480u * 4u);
    const u8* b = reinterpret_cast<const u8*>(first.data());
    EXPECT_EQ(b[0], 0);
    EXPECT_EQ(b[1], 0);
    // Type 2 is an uncompressed true-colour Targa. The zeros before it mean no id text and no
    // colour map, so the pixels start straight after the header.
    EXPECT_EQ(b[2], 2);
    EXPECT_EQ(Host::LoadLE16(b + 12), 640u);
    EXPECT_EQ(Host::LoadLE16(b + 14), 480u);
    EXPECT_EQ(b[16], 32);
    EXPECT_EQ(b[17], 0);
    // The last row comes first; each pixel is blue, green, red, alpha.
    const u8* topLeft = b + 18 + 479u * 640u * 4u;
    EXPECT_EQ(topLeft[0], 0x30);
    EXPECT_EQ(topLeft[1], 0x20);
    EXPECT_EQ(topLeft[2], 0x10);
    EXPECT_EQ(topLeft[3], 0x80);
    // Screen row 479 is the first row in the file, so its last pixel lies 639 pixels after the
    // header.
    const u8* bottomRight = b + 18 + 639u * 4u;
    EXPECT_EQ(bottomRight[2], 0x40);
    EXPECT_EQ(bottomRight[3], 0xFF);
    settings->hostDir = dir.Join("missing/folder");
    // A folder that does not exist makes the grab report failure.
    EXPECT_FALSE(texture.SaveImage(nullptr));
}

namespace {

class TwoPaletteTexture : public GXTest::GXScene {
protected:
    TestSupport::MemoryFileSystem m_fs;
};

}  // namespace

// A C8 texture with 32-bit palette entries, written by the texture writer, read from
// its file and drawn through the two maps the engine builds for it: every texel comes
// back in its own colour, blue and alpha included.
TEST_F(TwoPaletteTexture, DrawsItsOwnColours) {
    // This fixture builds on the drawing scene and not on Texture, so the class has to be
    // registered here.
    CWIITexture2d::Registerer registered;
    const GXColor colours[4] = {{12, 200, 99, 255}, {255, 0, 128, 7}, {1, 2, 3, 4}, {250, 251, 252, 253}};
    TPLWriter::Image image;
    image.width = image.height = 2;
    image.format = GX_TF_C8;
    const u16 indices[4] = {0, 1, 2, 3};
    // C8 is stored in whole tiles of 8 by 4 texels, so even a 2 by 2 image takes 32 bytes.
    // EncodeIndices then puts the four indices at their places within the tile.
    image.texels.resize(GXTexLayout::LevelSize(2, 2, GX_TF_C8));
    GXTexEncode::EncodeIndices(indices, 2, 2, GX_TF_C8, image.texels.data());
    // Nearest sampling returns one palette entry unmixed, which the exact colour comparison at the
    // end depends on.
    image.minFilter = image.magFilter = GX_NEAR;
    image.hasPalette = true;
    image.paletteFormat = TPL_CLUT_FORMAT_TWO_IA8;
    image.paletteEntries = 4;
    // Four entries of two bytes in two palettes make 16 bytes: the red-green palette fills bytes 0
    // to 7 and the blue-alpha palette bytes 8 to 15.
    image.palette.resize(16);
    for (int i = 0; i < 4; ++i) {
        // An IA8 entry has room for two channels, so red travels as intensity and green as alpha.
        // The first colour (12, 200, 99, 255) becomes the pairs 12, 200 and 99, 255.
        const u16 rg = GXTexEncode::EncodeTlutEntry(colours[i].r, 0, 0, colours[i].g, GX_TL_IA8);
        const u16 ba = GXTexEncode::EncodeTlutEntry(colours[i].b, 0, 0, colours[i].a, GX_TL_IA8);
        std::memcpy(&image.palette[2 * i], &rg, 2);
        std::memcpy(&image.palette[8 + 2 * i], &ba, 2);
    }
    m_fs.Put("host:two.tpl", FileOf(image));
    CWIITexture2d* texture = static_cast<CWIITexture2d*>(CTextureManager::Create(CWIITexture2d::kClassId));
    ASSERT_EQ(texture->InitializeFromFile("host:two.tpl", "two", 0, eTEXTUREMEMPOOL_DEFAULT, 0), 1);
    texture->SetAttribute(eTEXTUREATTRIBUTE_LOD_BIAS, GVariant(0.0f));
    texture->TextureGXInit();
    ASSERT_EQ(texture->GetKind(), CWIITexture2d::KIND_TWO_PALETTES);
    // The file was written with TPL_CLUT_FORMAT_TWO_IA8. Once the objects are built, the header
    // must name plain GX_TL_IA8, a format the hardware can load.
    EXPECT_EQ(TPLGet(texture->GetTPL(), 0)->CLUTHeader->format, static_cast<u32>(GX_TL_IA8));
    EXPECT_EQ(texture->GetPaletteFormat(), ePALETTEFORMAT_INVALID);
    // TextureGXInit loaded the two palettes; the maps are the material's to load.
    GXLoadTexObj(&texture->GetTexObj(0), GX_TEXMAP0);
    GXLoadTexObj(&texture->GetTexObj(1), GX_TEXMAP1);

    GXSetNumChans(1);
    // Lighting is off and the material colour comes from the vertex, so the rasterised colour used
    // in stage 2 is the vertex colour itself.
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(1);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    // Stage 0: red and green from map 0; stage 1: adds blue from map 1 and takes its
    // alpha; stage 2: times the (white) vertex colour.
    GXSetTevKColor(GX_KCOLOR2, GXColor{255, 255, 0, 0});
    GXSetTevKColor(GX_KCOLOR3, GXColor{0, 0, 255, 255});
    // Sampling IA8 gives intensity in red, green and blue, and the second value in alpha. This
    // table turns map 0 into red, green, green; the next one spreads map 1's intensity over the
    // three colours and keeps its alpha.
    GXSetTevSwapModeTable(GX_TEV_SWAP1, GX_CH_RED, GX_CH_ALPHA, GX_CH_ALPHA, GX_CH_ALPHA);
    GXSetTevSwapModeTable(GX_TEV_SWAP2, GX_CH_BLUE, GX_CH_BLUE, GX_CH_BLUE, GX_CH_ALPHA);
    GXSetTevSwapMode(GX_TEVSTAGE0, GX_TEV_SWAP0, GX_TEV_SWAP1);
    GXSetTevSwapMode(GX_TEVSTAGE1, GX_TEV_SWAP0, GX_TEV_SWAP2);
    GXSetTevKColorSel(GX_TEVSTAGE0, GX_TEV_KCSEL_K2);
    GXSetTevKColorSel(GX_TEVSTAGE1, GX_TEV_KCSEL_K3);
    // With zero for the first and last inputs the stage yields texture times constant. The
    // constant (255, 255, 0) keeps red and green and drops blue, so the first colour is 12, 200, 0
    // after this stage.
    GXSetTevColorIn(GX_TEVSTAGE0, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE0, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_FALSE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE0, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR_NULL);
    // The last input is now the previous result, so the constant (0, 0, 255) adds blue alone: 12,
    // 200, 0 becomes 12, 200, 99.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_TEXC, GX_CC_KONST, GX_CC_CPREV);
    // Stage 0 left green in the alpha register; this stage replaces it with the real alpha from
    // map 1.
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_TEXA);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevOrder(GX_TEVSTAGE1, GX_TEXCOORD0, GX_TEXMAP1, GX_COLOR_NULL);
    GXSetNumTevStages(3);
    GXSetTevOrder(GX_TEVSTAGE2, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevColorIn(GX_TEVSTAGE2, GX_CC_ZERO, GX_CC_CPREV, GX_CC_RASC, GX_CC_ZERO);
    GXSetTevAlphaIn(GX_TEVSTAGE2, GX_CA_ZERO, GX_CA_APREV, GX_CA_RASA, GX_CA_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaOp(GX_TEVSTAGE2, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);

    // Two pixels span coordinates 0 to 1, so the pixel centres fall at 0.25 and 0.75, in the
    // middle of the two texels. One pixel therefore shows one texel.
    Rect(0, 0, 2, 2, -0.5f, GXTest::kWhite, true, 0, 0, 1, 1);
    EXPECT_EQ(Pixel(0, 0), colours[0]);
    EXPECT_EQ(Pixel(1, 0), colours[1]);
    EXPECT_EQ(Pixel(0, 1), colours[2]);
    EXPECT_EQ(Pixel(1, 1), colours[3]);
    Release(texture);
}
