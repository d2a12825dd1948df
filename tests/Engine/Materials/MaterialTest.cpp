// The material base and the skinning-lighting material: configuration ids and the
// device's cache of the last set-up, creation by class id, the setters that take a
// fresh id and those that do not, techniques, copies, the set-up sent to the graphics
// processor, and materials in archive images.
#include <string>
#include <vector>

#include "Core/GArchive.h"
#include "Core/Hash64.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CDirectionalLight.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXTexEncode.h"
#include "Platform/TPL/TPL.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Support/ImageReferences.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;

namespace {

// Registers the drawing classes before asking the manager for the material, because Create answers
// null for a class id it does not know. The caller owns the single reference it gets and has to
// release it.
CWIISkinningLightingMaterial* NewMaterial() {
    DrawTest::RegisterDrawingClasses();
    return static_cast<CWIISkinningLightingMaterial*>(
        CMaterialManager::Create(CWIISkinningLightingMaterial::kClassId, eMATERIALPIPELINE_1));
}

// Gives each test a device inside an open scene, one material and a list of textures. Tests drive
// the material through Begin, which returns the commands sent and leaves the render states in
// m_level.
class Material : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
        m_material = NewMaterial();
        ASSERT_NE(m_material, nullptr);
        // Left open for the whole test and closed by EndScene in TearDown.
        m_device->BeginScene("material");
    }
    void TearDown() override {
        // The query is static and would outlive the test, so a later test would go on asking
        // Recording.
        CMaterial::SetRecordingQuery(nullptr);
        // TearDown runs even when SetUp stopped at a failed assertion, hence the test for a
        // device.
        if (m_device) m_device->EndScene();
        // The material gives back its reference on the current texture first; the fixture's own
        // references, taken when the textures were made, go after it.
        Release(m_material);
        for (CWIITexture2d*& t : m_textures) Release(t);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // Makes a texture with every byte 77, four bytes a texel, so the default 2 x 2 takes 16 bytes.
    // The list keeps the creation reference, so a test may hand the texture to a material and
    // never release it.
    CWIITexture2d* Texture(u32 w = 2, u32 h = 2) {
        m_textures.push_back(DrawTest::MakeTexture(w, h, std::vector<u8>(w * h * 4, 77)));
        return m_textures.back();
    }
    // One BeginMaterial in a state scope; the graphics commands it sent. The scope's
    // states as the material left them are kept in m_level.
    std::vector<std::string> Begin(CMaterial& material) {
        // Recording starts before the state scope opens. The returned list is taken before the
        // scope is destroyed, so anything sent as it closes is not in it.
        RenderTest::GXCalls calls;
        CRenderDeviceStateContext context(m_device.get());
        EXPECT_EQ(material.BeginMaterial(context), 1);
        // Copied while the scope is still open; once Begin returns, the scope and its level are
        // gone.
        m_level = m_device->GetCurrentRenderStates();
        return calls.Calls();
    }
    // Compares the whole text of a call, so one differing argument makes it a different command.
    static bool Sent(const std::vector<std::string>& calls, const std::string& call) {
        for (const std::string& c : calls)
            if (c == call) return true;
        return false;
    }
    // Counts calls by name, whatever their arguments. The opening bracket is part of the
    // comparison, so a longer name that merely begins with the same letters is not counted.
    static size_t Count(const std::vector<std::string>& calls, const std::string& name) {
        size_t n = 0;
        for (const std::string& c : calls) n += c.compare(0, name.size() + 1, name + "(") == 0;
        return n;
    }

    CWIISkinningLightingMaterial* m_material = nullptr;
    std::vector<CWIITexture2d*> m_textures;
    // Overwritten by every Begin, so it describes the latest one only.
    SRenderStateLevel m_level;
};

bool s_recording = false;
// SetRecordingQuery takes a plain function, so the answer comes from a variable at namespace scope
// that a test can switch.
bool Recording() { return s_recording; }

}  // namespace

TEST(MaterialManager, CreatesRegisteredClassesOnly) {
    CWIISkinningLightingMaterial* material = NewMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetClassId(), 0xBABE2A9Cu);
    EXPECT_EQ(material->GetRefCount(), 1);
    // The class's own pipeline, whatever was asked.
    CMaterial* other = CMaterialManager::Create(CWIISkinningLightingMaterial::kClassId, eMATERIALPIPELINE_0);
    EXPECT_EQ(other->GetPipelineType(), eMATERIALPIPELINE_1);
    EXPECT_TRUE(material->GetId().IsEqual("UnknownMaterial"));
    // Zero is what the device's last material is reset to, so a material with that id would pass
    // for one already set up.
    EXPECT_NE(material->GetCfgID(), 0u);
    // Ids come from one running counter: the second material, made with nothing taking an id in
    // between, gets the next number.
    EXPECT_EQ(other->GetCfgID(), material->GetCfgID() + 1);
    EXPECT_EQ(CMaterialManager::Create(0x12345678u, eMATERIALPIPELINE_1), nullptr);
    // The base class has a class id too, but nothing can be created from it.
    EXPECT_EQ(CMaterialManager::Create(CMaterial::kClassId, eMATERIALPIPELINE_1), nullptr);
    EXPECT_EQ(material->CreateFromFile("a", "b"), -1);
    Release(other);
    Release(material);
}

TEST(MaterialManager, ANewSkinningMaterialHasTheDefaults) {
    CWIISkinningLightingMaterial* m = NewMaterial();
    EXPECT_EQ(m->GetCullMode(0), eCULL_NONE);
    EXPECT_EQ(m->GetSrcBlend(0), eBLEND_SRCALPHA);
    // Index 3 was never set, yet it answers with the default; the specular power below is asked
    // for at index 5 in the same way.
    EXPECT_EQ(m->GetDstBlend(3), eBLEND_INVSRCALPHA);
    EXPECT_EQ(m->GetSrcBlendFactor(0), 0xFFFFFFFFu);
    EXPECT_EQ(m->GetDstBlendFactor(0), 0xFFFFFFFFu);
    EXPECT_EQ(m->GetAmbient(0), GColor(0, 0, 0, 255));
    EXPECT_EQ(m->GetDiffuse(0), GColor(255, 255, 255, 255));
    EXPECT_EQ(m->GetTexture(0), nullptr);
    EXPECT_FALSE(m->GetAlphaAsSpecular());
    EXPECT_FALSE(m->GetVertexColor());
    EXPECT_FALSE(m->GetUVShiftTimeAnimated());
    // Compared bit for bit, so a value that is merely close does not pass. The copy through memcpy
    // reads the bits without breaking the aliasing rules.
    const float power = m->GetSpecularPower(5);
    u32 bits;
    std::memcpy(&bits, &power, 4);
    EXPECT_EQ(bits, 0x358637BDu);
    // The starting values 7 and 8 are markers: finding them unchanged shows that GetUVShift writes
    // nothing when no shift is set.
    float u = 7, v = 8;
    m->GetUVShift(u, v, 0);
    EXPECT_EQ(u, 7.0f);
    EXPECT_EQ(v, 8.0f);
    Release(m);
}

// Which setters take a fresh configuration id (so the next BeginMaterial programs
// again) and which only store.
TEST(MaterialManager, SettersThatTakeAFreshId) {
    CWIISkinningLightingMaterial* m = NewMaterial();
    // The setters are captureless lambdas, which convert to plain function pointers. All rows run
    // on the same material in order, so each starts from what the earlier ones left.
    struct Row {
        const char* name;
        void (*set)(CWIISkinningLightingMaterial&);
        bool fresh;
    };
    // The first row sets null over null and still expects a fresh id: the setter does not look for
    // a real change. The same goes for "material", which differs from a known technique only in
    // case.
    const Row rows[] = {
        {"texture", [](CWIISkinningLightingMaterial& x) { x.SetTexture(nullptr, 0); }, true},
        {"ambient", [](CWIISkinningLightingMaterial& x) { x.SetAmbient(GColor(1, 2, 3, 4), 0); }, true},
        {"diffuse", [](CWIISkinningLightingMaterial& x) { x.SetDiffuse(GColor(1, 2, 3, 4), 0); }, true},
        {"technique", [](CWIISkinningLightingMaterial& x) { x.SelectTechniqueByName("Material"); }, true},
        {"unknown technique", [](CWIISkinningLightingMaterial& x) { x.SelectTechniqueByName("material"); }, true},
        {"cull", [](CWIISkinningLightingMaterial& x) { x.SetCullMode(eCULL_BACK, 0); }, false},
        {"source blend", [](CWIISkinningLightingMaterial& x) { x.SetSrcBlend(eBLEND_ONE, 3, 0); }, false},
        {"destination blend", [](CWIISkinningLightingMaterial& x) { x.SetDstBlend(eBLEND_ONE, 4, 0); }, false},
        {"alpha as specular", [](CWIISkinningLightingMaterial& x) { x.SetAlphaAsSpecular(true); }, false},
        {"specular", [](CWIISkinningLightingMaterial& x) { x.SetSpecular(GColor(1, 1, 1, 1), 0); }, false},
        {"emissive", [](CWIISkinningLightingMaterial& x) { x.SetEmissive(GColor(1, 1, 1, 1), 0); }, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const u32 before = m->GetCfgID();
        row.set(*m);
        if (row.fresh) {
            EXPECT_GT(m->GetCfgID(), before);
            // The id must be the newest one handed out, not just a larger one, or it could collide
            // with another material's.
            EXPECT_EQ(m->GetCfgID(), CMaterial::GetLastCfgID());
        } else {
            EXPECT_EQ(m->GetCfgID(), before);
        }
    }
    // The blend rows kept the id but did store their factors, 3 and 4.
    EXPECT_EQ(m->GetSrcBlendFactor(0), 3u);
    EXPECT_EQ(m->GetDstBlendFactor(0), 4u);
    Release(m);
}

TEST(MaterialManager, TechniquesChooseVertexColourAndKeepOrLetGoTheTexture) {
    CWIISkinningLightingMaterial* m = NewMaterial();
    CWIITexture2d* texture = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 1));
    struct Row {
        const char* name;
        bool vertexColour;
        bool keeps;
    };
    const Row rows[] = {{"TexturedVertexColor", true, true},
                        {"TexturedMaterial", false, true},
                        {"VertexColor", true, false},
                        {"Material", false, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set again for each row because the untextured techniques drop it. After a row that kept
        // it, this sets the same texture twice, and the count must still be 2: one for the test,
        // one for the material.
        m->SetTexture(texture, 0);
        EXPECT_EQ(texture->GetRefCount(), 2);
        m->SelectTechniqueByName(row.name);
        EXPECT_EQ(m->GetVertexColor(), row.vertexColour);
        EXPECT_EQ(m->GetTexture(0), row.keeps ? texture : nullptr);
        EXPECT_EQ(texture->GetRefCount(), row.keeps ? 2 : 1);
    }
    m->SetTexture(texture, 0);
    // An unknown name changes neither setting: the texture stays, and vertex colour is still off
    // from the last row, "Material".
    m->SelectTechniqueByName("VertexColor2");
    EXPECT_EQ(m->GetTexture(0), texture);
    EXPECT_FALSE(m->GetVertexColor());
    Release(m);  // gives the texture back
    EXPECT_EQ(texture->GetRefCount(), 1);
    Release(texture);
}

TEST(MaterialManager, RequiredVertexElements) {
    CWIISkinningLightingMaterial* m = NewMaterial();
    const SVertexElement end = SVertexElement::DeclarationEnd();
    struct Row {
        SVertexElement element;
        bool wanted;
    };
    // Both usage and usage index have to match: texture coordinate 0 is wanted and 1 is not, and
    // likewise position 0 and position 1.
    const Row rows[] = {
        {{0, DECLTYPE_FLOAT4, DECLUSAGE_BLENDWEIGHT, 0}, true}, {{0, DECLTYPE_UBYTE4, DECLUSAGE_BLENDINDICES, 0}, true},
        {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0}, true},    {{0, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0}, true},
        {{0, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, true},    {{0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}, true},
        {{0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 1}, false},   {{0, DECLTYPE_FLOAT3, DECLUSAGE_TANGENT, 0}, false},
        {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 1}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "usage " << int(row.element.m_uiUsage) << " index "
                                          << int(row.element.m_uiUsageIndex));
        // One element and the end marker, so the answer depends on that element alone.
        const SVertexElement declaration[] = {row.element, end};
        IVertexBuffer* vb = DrawTest::MakeVertices(1, declaration);
        EXPECT_EQ(m->HasAnyRequiredVElem(vb, 0, 0), row.wanted);
        Release(vb);
    }
    // No vertex buffer counts as having none of the elements, and is not an error.
    EXPECT_FALSE(m->HasAnyRequiredVElem(nullptr, 0, 0));
    Release(m);
}

// A copy shares the texture and the configuration id; copying onto a material whose
// name is the one shared by everything loaded from archives leaves that name alone.
TEST(MaterialManager, CopySharesTheTextureAndTheSetUp) {
    CWIISkinningLightingMaterial* source = NewMaterial();
    CWIISkinningLightingMaterial* target = NewMaterial();
    CWIITexture2d* first = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 1));
    CWIITexture2d* second = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 2));
    source->SetName("copied");
    source->SetTexture(first, 0);
    source->SetAmbient(GColor(10, 20, 30, 40), 0);
    source->SetCullMode(eCULL_FRONT, 0);
    source->SetDstBlend(eBLEND_ONE, 9, 0);
    // This technique keeps the texture set above; an untextured one would have dropped it before
    // the copy.
    source->SelectTechniqueByName("TexturedVertexColor");
    target->SetTexture(second, 0);
    // The copy goes from the object called to the argument: target is overwritten and source is
    // not.
    EXPECT_EQ(source->Copy(*target), 1);
    EXPECT_EQ(target->GetTexture(0), first);
    // Three references: the test, source and target. The texture that target held before is back
    // to the test's single one.
    EXPECT_EQ(first->GetRefCount(), 3);
    EXPECT_EQ(second->GetRefCount(), 1);
    EXPECT_EQ(target->GetCfgID(), source->GetCfgID());
    EXPECT_TRUE(target->GetId().IsEqual("copied"));
    EXPECT_STREQ(target->GetId().GetName().c_str(), "copied");
    EXPECT_EQ(target->GetAmbient(0), GColor(10, 20, 30, 40));
    EXPECT_EQ(target->GetCullMode(0), eCULL_FRONT);
    EXPECT_EQ(target->GetDstBlendFactor(0), 9u);
    EXPECT_TRUE(target->GetVertexColor());
    // Copying onto itself must leave the count at 3, neither losing the material's reference nor
    // adding one.
    EXPECT_EQ(source->Copy(*source), 1);
    EXPECT_EQ(first->GetRefCount(), 3);
    Release(target);
    Release(source);
    EXPECT_EQ(first->GetRefCount(), 1);
    Release(first);
    Release(second);
}

// Two BeginMaterial calls in a row program the graphics processor once; a fresh id, a
// new frame (the device's last material at 0) or another material in between make the
// next one program again. While a display list records, the set-up is not counted.
TEST_F(Material, SetUpIsSentOnceUntilSomethingChanges) {
    const std::vector<std::string> first = Begin(*m_material);
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(m_device->GetLastMaterial(), m_material->GetCfgID());
    // Empty means no command at all, so the render states are not sent again either.
    EXPECT_TRUE(Begin(*m_material).empty());

    m_material->SetTexture(Texture(), 0);
    EXPECT_FALSE(Begin(*m_material).empty());
    EXPECT_TRUE(Begin(*m_material).empty());

    m_device->SetLastMaterial(0);  // what the frame loop does before each frame
    EXPECT_FALSE(Begin(*m_material).empty());

    CWIISkinningLightingMaterial* other = NewMaterial();
    EXPECT_FALSE(Begin(*other).empty());
    // The device remembers only one id. The other material replaced it, so this one has to be sent
    // again although nothing in it changed.
    EXPECT_FALSE(Begin(*m_material).empty());
    Release(other);

    CMaterial::SetRecordingQuery(&Recording);
    s_recording = true;
    m_device->SetLastMaterial(0);
    EXPECT_FALSE(Begin(*m_material).empty());
    // The commands went out, but the last id stays at 0, so the next call sends them again instead
    // of relying on a recorded set-up.
    EXPECT_EQ(m_device->GetLastMaterial(), 0u);
    EXPECT_FALSE(Begin(*m_material).empty());
    s_recording = false;
    // The first call after recording still finds 0 and programs; only this one is remembered,
    // which makes the call after it empty.
    EXPECT_FALSE(Begin(*m_material).empty());
    EXPECT_TRUE(Begin(*m_material).empty());
}

// The set-up: render states written into the current level and flushed, one stage of
// texture x lit colour (three for a two-palette texture), the lit colour alone without a
// texture, and the lighting channel on the device's light mask.
TEST_F(Material, SetUpProgramsStatesChannelAndStages) {
    m_material->SetCullMode(eCULL_BACK, 0);
    m_material->SetSrcBlend(eBLEND_ONE, 0x11, 0);
    m_material->SetDstBlend(eBLEND_ZERO, 0x22, 0);
    m_material->SetAmbient(GColor(5, 6, 7, 8), 0);
    m_material->SetDiffuse(GColor(50, 60, 70, 80), 0);
    CDirectionalLight* light = static_cast<CDirectionalLight*>(CDirectionalLight::Create());
    // Only the light in slot 2 is set, so the mask is 1 << 2 = 4, the fifth argument of
    // SetChanCtrl below.
    m_device->SetLightsNum(3);
    m_device->SetLight(2, light);
    // The test's reference goes at once; the light must still be in the mask when the material is
    // set up.
    Release(light);

    std::vector<std::string> calls = Begin(*m_material);
    // A reference to the fixture's copy, not a second copy, so after the next Begin the same name
    // shows the new states.
    const SRenderStateLevel& level = m_level;
    EXPECT_EQ(level.auiValues[eRSM_CULLMODE], static_cast<uintptr_t>(eCULL_BACK));
    EXPECT_EQ(level.auiValues[eRSB_BLENDENABLE], 1u);
    EXPECT_EQ(level.auiValues[eRSB_SRCBLEND], static_cast<uintptr_t>(eBLEND_ONE));
    // Slots 41 and 42 hold the source and destination blend factors set above.
    EXPECT_EQ(level.auiValues[41], 0x11u);
    EXPECT_EQ(level.auiValues[eRSB_DESTBLEND], static_cast<uintptr_t>(eBLEND_ZERO));
    EXPECT_EQ(level.auiValues[42], 0x22u);
    EXPECT_EQ(level.auiValues[eRSM_LIGHTING], 1u);
    EXPECT_EQ(level.auiValues[eRSM_TEXTURE], 0u);
    EXPECT_TRUE(Sent(calls, "SetCullMode(2)"));
    EXPECT_TRUE(Sent(calls, "SetBlendMode(1, 1, 0, 3)"));
    EXPECT_TRUE(Sent(calls, "SetNumTexGens(0)"));
    // The fourth argument is the source of the material colour: 0 takes the colour register, and
    // it becomes 1, the vertex colour, once the technique changes below.
    EXPECT_TRUE(Sent(calls, "SetChanCtrl(4, 1, 0, 0, 4, 2, 2)"));
    EXPECT_TRUE(Sent(calls, "SetChanMatColor(4, (50 60 70 80))"));
    EXPECT_TRUE(Sent(calls, "SetChanAmbColor(4, (5 6 7 8))"));
    // 255 stands for no texture coordinate and no texture map; 4 is the lit colour channel.
    EXPECT_TRUE(Sent(calls, "SetTevOrder(0, 255, 255, 4)"));
    // The stage computes a * (1 - c) + b * c + d. With a = 10, the lit colour, and the rest 15,
    // zero, the lit colour passes through unchanged. The alpha line does the same with 5 and 7.
    EXPECT_TRUE(Sent(calls, "SetTevColorIn(0, 10, 15, 15, 15)"));
    EXPECT_TRUE(Sent(calls, "SetTevAlphaIn(0, 5, 7, 7, 7)"));

    // Alpha as specular switches blending off and leaves the constants alone.
    m_material->SetAlphaAsSpecular(true);
    // Neither this nor the alpha switch takes a fresh id. The technique and the texture set next
    // do, and without them Begin would send nothing.
    m_material->SetSrcBlend(eBLEND_ONE, 0x33, 0);
    m_material->SelectTechniqueByName("TexturedVertexColor");
    CWIITexture2d* texture = Texture();
    m_material->SetTexture(texture, 0);
    calls = Begin(*m_material);
    EXPECT_EQ(level.auiValues[eRSB_BLENDENABLE], 0u);
    // Each Begin opens a new state scope, so the slot shows the default and not the 0x11 of the
    // first set-up.
    EXPECT_EQ(level.auiValues[41], g_aRenderStateDefaults[41]);  // 0x33 was not written
    // The state holds the address as an ITexture2d. The static cast comes first because a base
    // subobject may lie at another address than the whole object.
    EXPECT_EQ(level.auiValues[eRSM_TEXTURE], reinterpret_cast<uintptr_t>(static_cast<ITexture2d*>(texture)));
    EXPECT_EQ(level.aucDirty[eRSM_TEXTURE], 1);
    EXPECT_TRUE(Sent(calls, "SetBlendMode(0, 1, 1, 15)"));
    EXPECT_TRUE(Sent(calls, "SetNumTexGens(1)"));
    EXPECT_TRUE(Sent(calls, "SetTexCoordGen2(0, 1, 4, 60, 0, 125)"));
    EXPECT_TRUE(Sent(calls, "SetChanCtrl(4, 1, 0, 1, 4, 2, 2)"));
    // The vertices supply the colour now, so the colour register is not sent.
    EXPECT_FALSE(Sent(calls, "SetChanMatColor(4, (50 60 70 80))"));
    EXPECT_EQ(Count(calls, "LoadTexObj"), 1u);
    EXPECT_TRUE(Sent(calls, "SetTevOrder(0, 0, 0, 4)"));
    // With a = 15, b = 8, c = 10 and d = 15 the formula leaves b * c, the texture colour times the
    // lit colour.
    EXPECT_TRUE(Sent(calls, "SetTevColorIn(0, 15, 8, 10, 15)"));
    EXPECT_EQ(calls.back(), "SetTevAlphaOp(0, 0, 0, 0, 1, 0)");
    EXPECT_TRUE(Sent(calls, "SetNumTevStages(1)"));
    EXPECT_FALSE(Sent(calls, "SetNumTevStages(3)"));
}

TEST_F(Material, TwoPaletteTextureTakesThreeStages) {
    TestSupport::MemoryFileSystem fs;
    const std::vector<u8> rgba = {10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 110, 120, 130, 140, 150, 160};
    CWIITexture2d* texture = DrawTest::MakeTwoPaletteTexture(fs, 2, 2, rgba);
    ASSERT_NE(texture, nullptr);
    // Handed to the list so that TearDown releases it, even if a later assertion ends the test.
    m_textures.push_back(texture);
    texture->TextureGXInit();
    ASSERT_EQ(texture->GetKind(), CWIITexture2d::KIND_TWO_PALETTES);
    m_material->SetTexture(texture, 0);
    const std::vector<std::string> calls = Begin(*m_material);
    // One texture object and one palette load for each of the two palettes.
    EXPECT_EQ(Count(calls, "LoadTexObj"), 2u);
    EXPECT_EQ(Count(calls, "LoadTlut"), 2u);
    EXPECT_TRUE(Sent(calls, "SetNumTevStages(3)"));
    EXPECT_TRUE(Sent(calls, "SetTevKColor(2, (255 255 0 0))"));
    EXPECT_TRUE(Sent(calls, "SetTevSwapModeTable(1, 0, 3, 3, 3)"));
    EXPECT_TRUE(Sent(calls, "SetTevColorOp(0, 0, 0, 0, 0, 0)"));  // the first stage is not clamped
    // The third stage reads no texture; it brings in the lit colour after the first two have dealt
    // with the texture.
    EXPECT_TRUE(Sent(calls, "SetTevOrder(2, 255, 255, 4)"));

    // A texture without an image is still the immediate-draw texture, loads nothing and
    // takes one stage.
    CWIITexture2d* empty = static_cast<CWIITexture2d*>(CWIITexture2d::Create());
    m_textures.push_back(empty);
    // Setting the texture takes a fresh id, so the second Begin is not skipped as already sent.
    m_material->SetTexture(empty, 0);
    const std::vector<std::string> again = Begin(*m_material);
    EXPECT_EQ(Count(again, "LoadTexObj"), 0u);
    EXPECT_TRUE(Sent(again, "SetNumTevStages(1)"));
    EXPECT_FALSE(Sent(again, "SetNumTevStages(3)"));
    EXPECT_EQ(m_level.auiValues[eRSM_TEXTURE],
              reinterpret_cast<uintptr_t>(static_cast<ITexture2d*>(empty)));
}

// Two materials sharing a texture, written by the project's archive writer and loaded
// in place: the texture is read once and each material takes a reference on it; each
// material gets a fresh configuration id and keeps only the hash of its name.
TEST(MaterialArchive, MaterialsSharingATextureLoadInPlace) {
    TestSupport::MemoryFileSystem fs;
    CWIIArchive::Registerer archiveClass;
    DrawTest::RegisterDrawingClasses();
    CWIISkinningLightingMaterial* a = NewMaterial();
    CWIISkinningLightingMaterial* b = NewMaterial();
    CWIITexture2d* texture = DrawTest::MakeTexture(4, 4, std::vector<u8>(64, 0x42));
    a->SetName("first");
    a->SetTexture(texture, 0);
    a->SetAmbient(GColor(1, 2, 3, 4), 0);
    a->SetDiffuse(GColor(5, 6, 7, 8), 0);
    a->SetCullMode(eCULL_BACK, 0);
    a->SetAlphaAsSpecular(true);
    a->SelectTechniqueByName("TexturedVertexColor");
    a->SetSrcBlend(eBLEND_ONE, 0x1234, 0);
    a->SetDstBlend(eBLEND_SRCCOLOR, 0x5678, 0);
    b->SetTexture(texture, 0);
    Release(texture);  // the two materials hold it
    // Kept as a number because the material is released before the loaded one is compared with it.
    const u32 storedA = a->GetCfgID();
    {
        CWIIArchive writer;
        writer.StartWrite();
        // The loader hands the roots back in the order they were added, so a has to come first to
        // arrive as la.
        writer.AddRoot(a);
        writer.AddRoot(b);
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:materials.bin"), ARCHIVE_OK);
    }
    Release(a);
    Release(b);

    CWIISkinningLightingMaterial* fresh = NewMaterial();
    fresh->SetName("fresh");
    EngineTest::HeapWatch heaps;
    {
        // Declared outside the archive's block because the loaded objects live in this memory and
        // are used after the archive is gone.
        CWIIArchiveMemory memory;
        CWIISkinningLightingMaterial* la = nullptr;
        CWIISkinningLightingMaterial* lb = nullptr;
        {
            CWIIArchive archive("host:materials.bin");
            ASSERT_EQ(archive.StartLoad("host:materials.bin", memory), ARCHIVE_OK);
            archive.GetDeserializedData(la);
            archive.GetDeserializedData(lb);
            ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
            archive.EndLoad();
        }
        ASSERT_NE(la, nullptr);
        ASSERT_NE(lb, nullptr);
        EXPECT_EQ(la->GetClassId(), CWIISkinningLightingMaterial::kClassId);
        // An id taken over from the file could equal that of a live material, and the device would
        // then skip a set-up it needs.
        EXPECT_NE(la->GetCfgID(), storedA);
        EXPECT_NE(la->GetCfgID(), lb->GetCfgID());
        EXPECT_TRUE(la->GetId().IsEqual("first"));
        EXPECT_TRUE(la->GetId().HasSharedName());
        EXPECT_TRUE(lb->GetId().IsEqual("UnknownMaterial"));
        EXPECT_EQ(la->GetPipelineType(), eMATERIALPIPELINE_1);
        EXPECT_EQ(la->GetAmbient(0), GColor(1, 2, 3, 4));
        EXPECT_EQ(la->GetDiffuse(0), GColor(5, 6, 7, 8));
        EXPECT_EQ(la->GetCullMode(0), eCULL_BACK);
        EXPECT_TRUE(la->GetAlphaAsSpecular());
        EXPECT_TRUE(la->GetVertexColor());
        EXPECT_FALSE(lb->GetVertexColor());
        EXPECT_EQ(la->GetSrcBlend(0), eBLEND_ONE);
        EXPECT_EQ(la->GetSrcBlendFactor(0), 0x1234u);
        EXPECT_EQ(la->GetDstBlend(0), eBLEND_SRCCOLOR);
        EXPECT_EQ(la->GetDstBlendFactor(0), 0x5678u);
        const ITexture* loaded = la->GetTexture(0);
        ASSERT_NE(loaded, nullptr);
        // The same address in both materials shows that the texture was loaded once and not once
        // for each.
        EXPECT_EQ(lb->GetTexture(0), loaded);
        EXPECT_EQ(loaded->GetWidth(0), 4u);
        // All 64 source bytes (4 x 4 texels of 4 bytes) are 0x42, so the first byte is the same
        // however the native layout orders them.
        EXPECT_EQ(static_cast<const u8*>(loaded->GetNativeSurface(0, 0))[0], 0x42);
        EXPECT_EQ(loaded->GetRefCount(), 2);  // one for each material

        // A copy onto a loaded material gives it a name of its own and leaves the shared one
        // alone.
        fresh->Copy(*lb);
        // The texture checks had to come before the copy, since a copy also replaces the target's
        // texture.
        EXPECT_FALSE(lb->GetId().HasSharedName());
        EXPECT_STREQ(lb->GetId().GetName().c_str(), "fresh");
        EXPECT_STREQ(CObjectId::m_sSerializationString.c_str(), "");

        // The roots go, each giving its texture back: the texture goes with its block.
        memory.ReleaseMemory();
        // Looks at the block after the release, so it has to run while memory is still in scope.
        EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(fs.Get("host:materials.bin"), fs.Get("host:materials.ptr"),
                                                         memory.begin(), 2));
    }
    Release(fresh);
    // Asked last, when the archive, its memory and the material made for copying are all gone.
    EXPECT_TRUE(heaps.Balanced());
}
