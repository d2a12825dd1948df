// The screen sprite: its quad, indices and material as built; placing and sizing in
// pixels through its local matrix; opacity through the material's diffuse alpha; pictures
// imported from texture archives written by the texture writer (the size follows the last
// picture; an archive or name that is not there leaves the sprite as it was); and drawn
// with its own camera: a display-sized sprite at the display's centre covers the screen,
// one at (0, 0) shows only its lower-right quarter, opacity 0 hides it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Core/NoxNew.h"
#include "Core/TRegistry.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/ITexture.h"
#include "Engine/Scene/CMesh.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/NOX_Sprite.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/World/FramePixels.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/MemoryFileSystem.h"
#include "tools/texwrite/TextureArchiveWriter.h"

using namespace NOX;
using FramePixels::Rgb;

namespace {

// Makes a sprite through the object registry and checks it from two sides: the state its mesh,
// matrix and material hold, and the pixels it leaves on the screen. The fixture stores two
// quadrant pictures in a memory file system, and tests import them by name into the sprite. A test
// of pixels imports a picture, then sets size, place and opacity, calls Frame, and only then
// samples the screen. As the quadrants differ in colour, a sample tells which part of the picture
// landed there, so a flipped or shifted sprite fails as well as an absent one.
const GColor kClear(10, 20, 30, 255);
// The quadrants of the pictures: top left, top right, bottom left, bottom right.
const Rgb kQuadrants[4] = {{250, 0, 0}, {0, 250, 0}, {0, 0, 250}, {250, 250, 0}};

// A page of width x height in four one-colour quadrants.
TexWrite::Page Quadrants(const std::string& name, u32 width, u32 height) {
    TexWrite::Page page;
    page.name = name;
    page.width = width;
    page.height = height;
    for (u32 y = 0; y < height; ++y)
        for (u32 x = 0; x < width; ++x) {
            // The row half adds 2 and the column half adds 1. In an 8 x 4 page, pixel (5, 1) gives
            // 0 + 1, the top right colour, and (5, 3) gives 2 + 1, the bottom right.
            const Rgb& c = kQuadrants[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
            // Pixels go in row by row from the top, four bytes each, so an 8 x 4 page ends with
            // 128 bytes. Alpha is 255 throughout, which leaves the sprite's own opacity as the
            // only source of transparency.
            page.rgba.insert(page.rgba.end(), {static_cast<u8>(c.r), static_cast<u8>(c.g), static_cast<u8>(c.b), 255});
        }
    return page;
}

class Sprite : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice(2);
        GameWorldTest::RegisterWorldClasses();
        Put("Gfx\\Logo", {Quadrants("Logo.tga", 8, 4)});
        Put("Gfx\\Badge", {Quadrants("Badge.tga", 16, 16)});
        // The create function is called without a check, so the classes have to be registered
        // before this lookup.
        CObject3d* made = TRegistry<CObject3d>::GetInstance()->GetCreateFunc(NOX_Sprite::kClassId)();
        sprite = dynamic_cast<NOX_Sprite*>(made);
        ASSERT_NE(sprite, nullptr);
        for (CArchiveMemory*& memory : memories) memory = CArchiveMemory::Create();
    }
    void TearDown() override {
        // SetUp can stop before there is a device. With one, an open scene is closed first, then
        // the streams and index buffer are let go, since the last draw may have left the sprite's
        // buffers bound; only then is the sprite released.
        if (m_device) {
            if (m_device->IsInScene()) m_device->EndScene();
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        Release(sprite);
        // Handed back after the sprite is released, because its pictures were imported through
        // these memories.
        for (CArchiveMemory*& memory : memories) {
            CArchiveMemory::HandBack(memory);
            memory = nullptr;
        }
        // This cache belongs to the class and not to one device, so it would carry over into the
        // next test if it were not reset here.
        CRenderDevice::ResetImmediateTextureCache();
        RenderTest::RenderDeviceTest::TearDown();
    }
    void Put(const std::string& base, const std::vector<TexWrite::Page>& pages) {
        TexWrite::TextureArchiveFiles files;
        std::string error;
        // On failure this returns from Put before any of the three files is stored. For a base of
        // Gfx\Logo they are Logo.bin, Logo.ptr and Logo.res, which the tests reach as Logo.tga in
        // Gfx\.
        ASSERT_TRUE(TexWrite::BuildTextureArchive(pages, files, error)) << error;
        disc.Put(base + ".bin", files.image);
        disc.Put(base + ".ptr", files.pointers);
        disc.Put(base + ".res", files.resources);
    }
    // One frame with the sprite alone, drawn by the screens' protocol.
    void Frame() {
        m_device->SetClearColor(kClear);
        const ePresentParam noWait = ePRESENT_NOWAIT;
        m_device->Present(noWait);
        FramePixels::ResetForFrame(*m_device);
        m_device->BeginScene("sprite");
        // Depth testing and culling are off, so neither the quad's depth nor its winding can hide
        // it. The blend is source times alpha plus screen times (1 - alpha): at alpha 0 the clear
        // colour stays as it was, which the opacity test relies on.
        auto set = [&](auto key, uintptr_t value) { m_device->SetRenderState(key, RenderStateValue(value)); };
        set(eRSPT_ZENABLE, 0);
        set(eRSPT_ZWRITEENABLE, 0);
        set(eRSPT_ALPHATESTENABLE, 0);
        set(eRSM_CULLMODE, eCULL_NONE);
        set(eRSB_BLENDENABLE, 1);
        set(eRSB_SRCBLEND, eBLEND_SRCALPHA);
        set(eRSB_DESTBLEND, eBLEND_INVSRCALPHA);
        sprite->BeforeRender(nullptr, m_device.get());
        {
            // The inner scope ends the state context before AfterRender and EndScene run.
            CRenderDeviceStateContext states(m_device.get());
            sprite->Render(states, sprite->GetCamera(), 0);
        }
        sprite->AfterRender(nullptr, m_device.get());
        m_device->EndScene();
    }
    static bool IsClear(int x, int y) { return FramePixels::Pixel(x, y) == FramePixels::Of(kClear); }

    TestSupport::MemoryFileSystem disc;
    NOX_Sprite* sprite = nullptr;
    // One for each picture a test imports, so a second import does not go into the memory the
    // first one used.
    CArchiveMemory* memories[2] = {nullptr, nullptr};
};

}  // namespace

TEST_F(Sprite, ItsQuadIndicesAndMaterialAsBuilt) {
    EXPECT_EQ(sprite->GetClassId(), 0xEBA0BABEu);
    ASSERT_EQ(sprite->GetMeshArray()->size(), 1u);
    const CMesh& mesh = *(*sprite->GetMeshArray())[0];
    EXPECT_EQ(mesh.GetPrimitiveType(), eMESHPRIMITIVE_TRIANGLESTRIP);
    const IVertexBuffer* vertices = mesh.GetVertexBuffer(0);
    ASSERT_NE(vertices, nullptr);
    EXPECT_EQ(vertices->GetClassId(), CWIIVertexBuffer::kClassId);
    ASSERT_EQ(vertices->GetNumElements(), 4u);
    ASSERT_NE(vertices->LockData(LOCKMODE_READONLY), nullptr);
    // A unit square centred on 0: scaled by the size it measures that many pixels, and the
    // translation is its centre. The order left top, left bottom, right top, right bottom makes
    // strip triangles 0-1-2 and 1-2-3 cover it. The t coordinate grows with y, as rows do down the
    // screen.
    const float expected[4][5] = {
        {-0.5f, -0.5f, 0.5f, 0, 0}, {-0.5f, 0.5f, 0.5f, 0, 1}, {0.5f, -0.5f, 0.5f, 1, 0}, {0.5f, 0.5f, 0.5f, 1, 1}};
    for (unsigned int v = 0; v < 4; ++v) {
        float x, y, z, s, t;
        vertices->GetXYZ(v, x, y, z);
        vertices->GetU0V0(v, s, t);
        // Comparing whole vectors prints all five numbers on a mismatch. Exact equality works
        // because 0, 0.5 and 1 have exact float forms.
        EXPECT_EQ((std::vector<float>{x, y, z, s, t}),
                  (std::vector<float>(expected[v], expected[v] + 5)))
            << v;
    }
    vertices->UnlockData();
    const IIndexBuffer* indices = mesh.GetIndexBuffer();
    ASSERT_NE(indices, nullptr);
    EXPECT_EQ(indices->GetClassId(), CWIIIndexBuffer16::kClassId);
    ASSERT_EQ(indices->GetNumElements(), 4u);
    ASSERT_NE(indices->LockData(LOCKMODE_READONLY), nullptr);
    for (unsigned int i = 0; i < 4; ++i) {
        // 99 lies outside 0 to 3, so an index that GetIndex leaves unwritten fails the check.
        unsigned int index = 99;
        indices->GetIndex(i, &index);
        EXPECT_EQ(index, i);
    }
    indices->UnlockData();
    const CMaterial* material = mesh.GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetClassId(), CWIIGenericMaterial::kClassId);
    EXPECT_EQ(material->GetPipelineType(), eMATERIALPIPELINE_1);
    EXPECT_FALSE(static_cast<const CWIIGenericMaterial*>(material)->GetVertexColor());  // "TexturedMaterial"
    ASSERT_NE(sprite->GetCamera(), nullptr);
    EXPECT_EQ(sprite->GetCamera()->GetProjectionType(), CCamera::ePROJECTION_ORTHOGONAL);
}

TEST_F(Sprite, SizeAndPlaceAreTheLocalMatrix) {
    sprite->SetSize(64, 32);
    // If sizes were multiplied into the matrix, this second call would make the x axis 4096 long
    // instead of 64.
    sprite->SetSize(64, 32);
    sprite->SetPos(100, 50);
    const GMatrix& m = sprite->GetLocalMatrix();
    EXPECT_FLOAT_EQ(m.GetXAxis().Length(), 64.0f);
    EXPECT_FLOAT_EQ(m.GetYAxis().Length(), 32.0f);
    EXPECT_FLOAT_EQ(m.GetZAxis().Length(), 1.0f);
    EXPECT_FLOAT_EQ(m.GetTranslation().x, 100.0f);
    EXPECT_FLOAT_EQ(m.GetTranslation().y, 50.0f);
    sprite->SetSize(10, 20);  // replaces the scale
    EXPECT_FLOAT_EQ(sprite->GetLocalMatrix().GetXAxis().Length(), 10.0f);
    EXPECT_FLOAT_EQ(sprite->GetLocalMatrix().GetYAxis().Length(), 20.0f);
    int w = 0, h = 0;
    sprite->GetSize(w, h);
    EXPECT_EQ(w, 10);
    EXPECT_EQ(h, 20);
    sprite->SetOpacity(255);
    EXPECT_FLOAT_EQ(sprite->GetOpacity(), 1.0f);
    // Opacity goes in as 0 to 255 and comes back as 0 to 1: 51 / 255 = 0.2. The material must
    // still hold exactly 51, with nothing lost in rounding.
    sprite->SetOpacity(51);
    EXPECT_FLOAT_EQ(sprite->GetOpacity(), 0.2f);
    const GColor diffuse = (*sprite->GetMeshArray())[0]->GetMaterial()->GetDiffuse(0);
    EXPECT_EQ(diffuse.a, 51);
}

// The second picture's size, not a product of the two; a missing archive or name keeps
// the picture and size.
TEST_F(Sprite, ImportingPicturesSizesTheSprite) {
    ASSERT_EQ(sprite->ImportSerialisedTexture(memories[0], GString("Logo.tga"), GString("Gfx\\")), 1);
    ITexture* logo = sprite->GetTexture();
    ASSERT_NE(logo, nullptr);
    int w = 0, h = 0;
    sprite->GetSize(w, h);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(h, 4);
    ASSERT_EQ(sprite->ImportSerialisedTexture(memories[1], GString("Badge.tga"), GString("Gfx\\")), 1);
    sprite->GetSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
    // Multiplying the two pictures' sizes would give 128 by 64 here.
    EXPECT_FLOAT_EQ(sprite->GetLocalMatrix().GetXAxis().Length(), 16.0f);
    EXPECT_FLOAT_EQ(sprite->GetLocalMatrix().GetYAxis().Length(), 16.0f);
    const ITexture* badge = sprite->GetTexture();
    EXPECT_NE(badge, logo);

    CArchiveMemory* spare = CArchiveMemory::Create();
    // SetUp stored neither Missing nor Other, so both imports answer 0. They use a memory of their
    // own, apart from the one behind the badge still on the sprite.
    EXPECT_EQ(sprite->ImportSerialisedTexture(spare, GString("Missing.tga"), GString("Gfx\\")), 0);
    EXPECT_EQ(sprite->ImportSerialisedTexture(spare, GString("Other.tga"), GString("Gfx\\Badge")), 0);
    CArchiveMemory::HandBack(spare);
    EXPECT_EQ(sprite->GetTexture(), badge);
    sprite->GetSize(w, h);
    EXPECT_EQ(w, 16);
    EXPECT_EQ(h, 16);
}

TEST_F(Sprite, ADisplaySizedSpriteAtTheCentreCoversTheScreen) {
    ASSERT_EQ(sprite->ImportSerialisedTexture(memories[0], GString("Badge.tga"), GString("Gfx\\")), 1);
    // Has to follow the import, which sets the size to the picture's 16 x 16. Centred at (320,
    // 240), the quad then spans 0 to 640 and 0 to 480.
    sprite->SetSize(640, 480);
    sprite->SetPos(320, 240);
    sprite->SetOpacity(255);
    Frame();
    // Each quadrant of the picture on its quarter of the screen, every corner covered.
    const int xs[2] = {2, 637}, ys[2] = {2, 477};
    // Bit 0 of q picks the column and bit 1 the row: q = 2 samples (2, 477) and (160, 360), both
    // in the bottom left colour.
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(FramePixels::Pixel(xs[q & 1], ys[q >> 1]), kQuadrants[q]) << q;
        EXPECT_EQ(FramePixels::Pixel(q & 1 ? 480 : 160, q >> 1 ? 360 : 120), kQuadrants[q]) << q;
    }
    // Opacity 0: nothing shows.
    sprite->SetOpacity(0);
    Frame();
    for (int x : {2, 320, 637}) EXPECT_TRUE(IsClear(x, 240)) << x;
}

// At (0, 0) the centre is the top-left corner: only the picture's lower-right quarter,
// over the screen's top-left width / 2 x height / 2 pixels.
TEST_F(Sprite, AtTheOriginOnlyAQuarterShows) {
    ASSERT_EQ(sprite->ImportSerialisedTexture(memories[0], GString("Badge.tga"), GString("Gfx\\")), 1);
    int w = 0, h = 0;
    sprite->GetSize(w, h);
    // 128 pixels centred on 0 run from -64 to 64, so 0 to 63 is on the screen. The samples at 62
    // lie just inside that edge and those at 66 just outside it, one for each axis.
    sprite->SetSize(w * 8, h * 8);  // 128 x 128
    sprite->SetPos(0, 0);
    sprite->SetOpacity(255);
    Frame();
    EXPECT_EQ(FramePixels::Pixel(1, 1), kQuadrants[3]);
    EXPECT_EQ(FramePixels::Pixel(62, 62), kQuadrants[3]);
    EXPECT_TRUE(IsClear(66, 10));
    EXPECT_TRUE(IsClear(10, 66));
}
