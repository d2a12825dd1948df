// The generic, generic-lighting, sphere-environment, dual-pass and particle materials:
// for each, a table of technique x texture kind giving the set-up sent to the graphics
// processor (stage and texture-coordinate counts, the stages' inputs, the lighting
// channel, the render-state keys written); their defaults, the setters that take a
// fresh configuration id, techniques, copies, accessors and required vertex elements.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/MaterialKindsSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

using namespace NOX;

namespace {

// The values double as indexes into the fixture's m_textures, so NONE is slot 0, which stays null,
// and TWO is slot 3. A further kind needs a larger array and its own branch in Texture. TWO is the
// 32-bit palette case: where its picture is drawn it takes three stages, against one for DIRECT or
// PALETTE.
enum Kind { NONE, DIRECT, PALETTE, TWO };

// One set-up to check: the techniques chosen in turn ('|' between names; null for none)
// after the textures were set (first, and second for materials that keep two), an
// optional change, and what BeginMaterial must send: the last stage and
// texture-coordinate counts, calls among those sent (a name ending in '(' stands for
// any call of that command), calls not sent, and render-state keys with their values.
struct Row {
    // Several names run in order on the same material, so a row can show what an earlier technique
    // leaves behind for a later one.
    const char* technique;
    Kind first;
    Kind second;
    // A plain function pointer, so the lambdas given here must capture nothing. It takes the base
    // class; settings that belong to one material are reached through As.
    void (*configure)(CMaterial&);
    // Compared with the last count sent, so an earlier, smaller count in the same set-up does not
    // matter.
    u32 stages;
    u32 texGens;
    std::vector<std::string> sent;
    std::vector<std::string> unsent;
    // Pairs of an index into the state level's auiValues and the value expected there. Keys that
    // are not listed are not checked.
    std::vector<std::pair<u32, uintptr_t>> keys;
};

// Without a trailing '(' the whole text must be equal, arguments and spacing included. With it
// only the start is compared: "LoadTexObj(" accepts a load on map 0 as well as one on map 2, which
// suits rows that want no texture loaded at all.
bool Matches(const std::string& call, const std::string& wanted) {
    if (!wanted.empty() && wanted.back() == '(') return call.compare(0, wanted.size(), wanted) == 0;
    return call == wanted;
}

// Order and repetition are ignored: one matching call anywhere in the list is enough.
bool Sent(const std::vector<std::string>& calls, const std::string& wanted) {
    for (const std::string& c : calls)
        if (Matches(c, wanted)) return true;
    return false;
}

// The argument of the last call of a one-argument command, or -1.
int Last(const std::vector<std::string>& calls, const std::string& name) {
    // The starting value cannot equal a count in the tables, so a set-up that leaves the command
    // out fails the comparison instead of passing by accident.
    int value = -1;
    for (const std::string& c : calls) {
        // The bracket is part of the comparison, so a longer command name with the same beginning
        // is not taken for this one. std::stoi stops at the closing bracket: "SetNumTevStages(3)"
        // leaves "3)", which gives 3. Each later match overwrites the value, which makes the last
        // call count.
        if (c.compare(0, name.size() + 1, name + "(") == 0) value = std::stoi(c.substr(name.size() + 1));
    }
    return value;
}

// Fixture for the tables. Check builds a material from a row and passes it to Begin, which records
// the calls and stores the state level; Check then compares both with the row. The test framework
// makes a new fixture object for each test, so cached textures are shared between the rows of one
// test but not between tests.
class MaterialKinds : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        // The device has to exist before BeginScene is called on it, and the material classes have
        // to be registered before Check creates the first material.
        MakeDevice();
        MaterialTest::RegisterMaterialClasses();
        m_device->BeginScene("material kinds");
    }
    void TearDown() override {
        // TearDown runs even when SetUp failed part way, hence the test for a device. The scene is
        // closed while the device still exists, and the textures go before the base class takes
        // its environment down.
        if (m_device) m_device->EndScene();
        // These are the fixture's own references. Check has released each material by now, so no
        // material from the tables still holds one of these textures.
        for (CWIITexture2d*& t : m_textures) Release(t);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // One texture of each kind, made on first use.
    const ITexture* Texture(Kind kind) {
        if (kind == NONE) return nullptr;
        if (!m_textures[kind]) {
            // Four opaque pixels of four bytes each: red, green, blue and white. The three kinds
            // hold the same picture, so differences between their rows come from the storage
            // format alone.
            const std::vector<u8> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
            if (kind == DIRECT) m_textures[kind] = DrawTest::MakeTexture(2, 2, rgba);
            if (kind == PALETTE) {
                m_textures[kind] = MaterialTest::MakePaletteTexture(m_fs, "palette", 2, 2, rgba, GX_TL_RGB565);
            }
            if (kind == TWO) {
                m_textures[kind] = DrawTest::MakeTwoPaletteTexture(m_fs, 2, 2, rgba);
                // This kind gets its graphics-side initialisation here, before any material binds
                // it; the two branches above make no such call.
                if (m_textures[kind]) m_textures[kind]->TextureGXInit();
            }
        }
        // A texture that could not be made is reported but does not stop the test: null is
        // returned and the material is then set up as if it had no texture.
        EXPECT_NE(m_textures[kind], nullptr);
        return m_textures[kind];
    }

    // One BeginMaterial with the device holding no set-up: the calls it sent, the state
    // level it left.
    std::vector<std::string> Begin(CMaterial& material) {
        // Clearing the remembered material comes first, so that the set-up of the previous row
        // cannot stand in for this one. Recording starts after that and before the context is
        // made, so the list begins with this material's own calls.
        m_device->SetLastMaterial(0);
        RenderTest::GXCalls calls;
        CRenderDeviceStateContext context(m_device.get());
        EXPECT_EQ(material.BeginMaterial(context), 1);
        // Read after BeginMaterial has returned and kept in the fixture, because the return value
        // is already used for the calls. The next Begin overwrites it.
        m_level = m_device->GetCurrentRenderStates();
        return calls.Calls();
    }

    // T has to be the concrete class: SelectTechniqueByName is called on it directly. Each row
    // gets a new material, so no technique, flag or colour carries over from the row before.
    template <class T>
    void Check(const Row& row) {
        SCOPED_TRACE(::testing::Message() << (row.technique ? row.technique : "(no technique)") << ", textures "
                                          << row.first << " " << row.second);
        T* material = MaterialTest::New<T>();
        ASSERT_NE(material, nullptr);
        // Textures go in before the techniques because some techniques let the texture go:
        // "VertexColor" on a DIRECT texture must end with no texture loaded, which could not be
        // seen if the texture were set afterwards. NONE passes null for the first slot, while the
        // second slot is touched when the row asks for it.
        material->SetTexture(Texture(row.first), 0);
        if (row.second != NONE) material->SetTexture(Texture(row.second), 1);
        if (row.technique) {
            std::string names = row.technique;
            // Splits at the bars. For "A|B" the first pass finds the bar at 1 and selects "A",
            // then moves to 2; the next search finds nothing, so the rest, "B", is selected and
            // the loop ends. A name without a bar goes straight to that last step. The temporary
            // string lives until the call returns, so the pointer handed over stays valid during
            // it.
            for (size_t at = 0;;) {
                const size_t bar = names.find('|', at);
                material->SelectTechniqueByName(names.substr(at, bar == std::string::npos ? bar : bar - at).c_str());
                if (bar == std::string::npos) break;
                at = bar + 1;
            }
        }
        // Runs after the techniques, so a row's change has the last word over anything a technique
        // sets.
        if (row.configure) row.configure(*material);
        const std::vector<std::string> calls = Begin(*material);
        EXPECT_EQ(Last(calls, "SetNumTevStages"), static_cast<int>(row.stages));
        EXPECT_EQ(Last(calls, "SetNumTexGens"), static_cast<int>(row.texGens));
        for (const std::string& s : row.sent) EXPECT_TRUE(Sent(calls, s)) << "not sent: " << s;
        for (const std::string& s : row.unsent) EXPECT_FALSE(Sent(calls, s)) << "sent: " << s;
        for (const auto& key : row.keys) EXPECT_EQ(m_level.auiValues[key.first], key.second) << "key " << key.first;
        Release(material);
    }

    TestSupport::MemoryFileSystem m_fs;
    // Indexed by Kind. Each entry that is not null is one reference owned by the fixture and given
    // back in TearDown.
    CWIITexture2d* m_textures[4] = {nullptr, nullptr, nullptr, nullptr};
    // Holds the result of the latest Begin, so it must be read before the next one.
    SRenderStateLevel m_level;
};

// An unchecked cast: the reference must really be a T. That holds in the tables because a row's
// change is run by Check on a material of the table's own class, and elsewhere because the class
// id beside the lambda names the same class.
template <class T>
T& As(CMaterial& m) {
    return static_cast<T&>(m);
}

}  // namespace

// Stage inputs as numbers: colour CPREV 0, APREV 1, C0 2, A0 3, C1 4, TEXC 8, TEXA 9,
// RASC 10, RASA 11, ONE 12, KONST 14, ZERO 15; alpha APREV 0, A0 1, A1 2, TEXA 4, RASA 5,
// KONST 6, ZERO 7. Orders (stage, coordinate, map, channel), 255 for none, 4 for colour
// channel 0 with alpha.
TEST_F(MaterialKinds, GenericTechniquesByTextureKind) {
    // The last row shows which fields feed which keys: the source blend goes to 34 and its factor
    // to 41, the destination blend to 35 and its factor to 42, the cull mode to 43. The values
    // here are what an untouched material sends.
    const std::vector<std::pair<u32, uintptr_t>> keys = {{33, 1}, {34, eBLEND_SRCALPHA}, {35, eBLEND_INVSRCALPHA},
                                                         {41, 0xFFFFFFFFu}, {42, 0xFFFFFFFFu}, {43, eCULL_NONE}, {48, 0}};
    // A stage mixes its first two inputs by the third and adds the fourth. The inputs 15, 8, 2, 4
    // therefore give texture x C0 + C1, with the white diffuse colour in C0 and the black ambient
    // colour in C1, so the texture comes out unchanged. With 15, 8, 10, 15 it is texture x vertex
    // colour. A 32-bit palette texture needs two maps and two stages to rebuild its colour, so the
    // tint moves to a third stage that reads the previous result: 15, 0, 10, 15. The shift
    // techniques show as matrix 30 instead of 60 in the coordinate set-up.
    const Row rows[] = {
        {nullptr, DIRECT, NONE, nullptr, 1, 1,
         {"SetTevOrder(0, 0, 0, 4)", "SetTevColorIn(0, 15, 8, 2, 4)", "SetTevAlphaIn(0, 7, 4, 1, 7)",
          "SetTevColor(1, (255 255 255 255))", "SetTevColor(2, (0 0 0 255))", "LoadTexObj({}, 0)"},
         {"LoadTlut("}, keys},
        {"VertexColor", DIRECT, NONE, nullptr, 1, 0,
         {"SetTevOrder(0, 255, 255, 4)", "SetTevColorIn(0, 10, 15, 15, 15)", "SetTevAlphaIn(0, 5, 7, 7, 7)"},
         {"LoadTexObj("}, {{62, 0}}},
        {"Material", DIRECT, NONE, nullptr, 1, 0,
         {"SetTevOrder(0, 255, 255, 255)", "SetTevColorIn(0, 2, 15, 15, 4)", "SetTevAlphaIn(0, 1, 7, 7, 7)"},
         {"LoadTexObj("}, {}},
        {"TexturedVertexColor", NONE, NONE, nullptr, 1, 0, {"SetTevColorIn(0, 10, 15, 15, 15)"}, {}, {}},
        {"TexturedVertexColor", DIRECT, NONE, nullptr, 1, 1,
         {"SetTevColorIn(0, 15, 8, 10, 15)", "SetTevAlphaIn(0, 7, 4, 5, 7)", "SetTexCoordGen2(0, 1, 4, 60, 0, 125)",
          "SetTevSwapMode(0, 0, 0)"},
         {"LoadTexMtx("}, keys},
        {"TexturedVertexColor", PALETTE, NONE, nullptr, 1, 1, {"LoadTlut({}, 0)", "LoadTexObj({}, 0)"}, {}, {}},
        {"TexturedVertexColor", TWO, NONE, nullptr, 3, 1,
         {"LoadTexObj({}, 1)", "SetTevOrder(2, 255, 255, 4)", "SetTevColorIn(2, 15, 0, 10, 15)"}, {}, {}},
        {"TexturedMaterial", DIRECT, NONE, nullptr, 1, 1, {"SetTevColorIn(0, 15, 8, 2, 4)"}, {}, {}},
        {"TexturedMaterial", TWO, NONE, nullptr, 3, 1,
         {"SetTevColorIn(2, 15, 0, 2, 4)", "SetTevAlphaIn(2, 7, 0, 1, 7)", "SetTevKColor(2, (255 255 0 0))"}, {}, {}},
        {"TexturedVertexColorUVShift", DIRECT, NONE, nullptr, 1, 1,
         {"SetTexCoordGen2(0, 1, 4, 30, 0, 125)", "LoadTexMtx([1 0 0 0 0 1 0 0 0 0 0 0], 30, 1)",
          "SetTevColorIn(0, 15, 8, 10, 15)"},
         {}, {}},
        {"TexturedMaterialUVShift", DIRECT, NONE, nullptr, 1, 1,
         {"SetTexCoordGen2(0, 1, 4, 30, 0, 125)", "SetTevColorIn(0, 15, 8, 2, 4)"}, {}, {}},
        {"TexturedVertexColorMaterialUVShift", DIRECT, NONE, nullptr, 2, 1,
         {"SetTexCoordGen2(0, 1, 4, 30, 0, 125)", "SetTexCoordGen2(1, 1, 4, 60, 0, 125)",
          "SetTevColor(2, (255 255 255 255))", "SetTevColorIn(0, 15, 8, 10, 15)", "SetTevColorIn(1, 15, 0, 4, 15)",
          "SetTevAlphaIn(1, 7, 0, 2, 7)"},
         {}, {}},
        // The vertex colour already on wins: one stage.
        {"TexturedVertexColor|TexturedVertexColorMaterialUVShift", DIRECT, NONE, nullptr, 1, 1,
         {"SetTevColorIn(0, 15, 8, 10, 15)", "SetTexCoordGen2(0, 1, 4, 30, 0, 125)"}, {"SetTevColorIn(1, "}, {}},
        // Without a texture: the material colours; with 32-bit palette entries the flag is
        // not consulted.
        {"TexturedVertexColorMaterialUVShift", NONE, NONE, nullptr, 1, 0, {"SetTevColorIn(0, 2, 15, 15, 4)"}, {}, {}},
        {"TexturedVertexColorMaterialUVShift", TWO, NONE, nullptr, 3, 1, {"SetTevColorIn(2, 15, 0, 2, 4)"}, {}, {}},
        // A name outside the table clears the shift.
        {"TexturedMaterialUVShift|Textured", DIRECT, NONE, nullptr, 1, 1, {"SetTexCoordGen2(0, 1, 4, 60, 0, 125)"},
         {"SetTexCoordGen2(0, 1, 4, 30, 0, 125)"}, {}},
        // The blend fields and cull mode reach their keys.
        {nullptr, NONE, NONE,
         [](CMaterial& m) {
             // The factors 7 and 9 differ from each other and from the default of all ones, so
             // swapped keys or a factor left at its default would show.
             m.SetCullMode(eCULL_BACK, 0);
             m.SetSrcBlend(eBLEND_ONE, 7, 0);
             m.SetDstBlend(eBLEND_ZERO, 9, 0);
         },
         1, 0, {"SetCullMode(2)"}, {},
         {{43, eCULL_BACK}, {34, eBLEND_ONE}, {41, 7}, {35, eBLEND_ZERO}, {42, 9}}},
    };
    for (const Row& row : rows) Check<CWIIGenericMaterial>(row);
}

TEST_F(MaterialKinds, GenericLightingTechniquesByTextureKind) {
    // The two blend factor keys of the generic table are missing because this material does not
    // write them. Key 48 is 1 here and 0 for the unlit material.
    const std::vector<std::pair<u32, uintptr_t>> keys = {
        {33, 1}, {34, eBLEND_SRCALPHA}, {35, eBLEND_INVSRCALPHA}, {43, eCULL_NONE}, {48, 1}};
    // The lit material picks its colour source in the lighting channel, not in the stages. The
    // fourth argument of SetChanCtrl is 1 when the vertex colour is used and 0 when the colour
    // comes from SetChanMatColor. The stages then multiply the texture by the lit result in both
    // cases, which is why "TexturedMaterial" on a 32-bit palette reads input 10 here, while the
    // generic material reads C0 and C1 for the same name.
    const Row rows[] = {
        {"VertexColor", DIRECT, NONE, nullptr, 1, 0,
         {"SetChanCtrl(4, 1, 0, 1, 0, 2, 2)", "SetTevOrder(0, 255, 255, 4)", "SetTevColorIn(0, 10, 15, 15, 15)",
          "SetTevAlphaIn(0, 7, 7, 7, 5)"},
         {"LoadTexObj(", "SetChanMatColor("}, keys},
        {"Material", DIRECT, NONE, nullptr, 1, 0,
         {"SetChanCtrl(4, 1, 0, 0, 0, 2, 2)", "SetChanMatColor(4, (255 255 255 255))",
          "SetChanAmbColor(4, (0 0 0 255))"},
         {}, {}},
        {"TexturedVertexColor", DIRECT, NONE, nullptr, 1, 1,
         {"SetChanCtrl(4, 1, 0, 1, 0, 2, 2)", "SetTexCoordGen2(0, 1, 4, 60, 0, 125)", "SetTevOrder(0, 0, 0, 4)",
          "SetTevColorIn(0, 15, 8, 10, 15)", "SetTevAlphaIn(0, 7, 4, 5, 7)"},
         {}, keys},
        {"TexturedMaterial", PALETTE, NONE, nullptr, 1, 1, {"LoadTlut({}, 0)", "SetChanCtrl(4, 1, 0, 0, 0, 2, 2)"}, {}, {}},
        {"TexturedMaterial", TWO, NONE, nullptr, 3, 1, {"SetTevOrder(2, 255, 255, 4)", "SetTevColorIn(2, 15, 0, 10, 15)"},
         {}, {}},
        {"TexturedVertexColorUVShift", DIRECT, NONE, nullptr, 1, 1, {"SetTexCoordGen2(0, 1, 4, 30, 0, 125)"}, {}, {}},
        {"TexturedMaterialUVShift", TWO, NONE, nullptr, 3, 1, {"SetTexCoordGen2(0, 1, 4, 30, 0, 125)"}, {}, {}},
        // Not a technique of the lit material: only the shift is cleared.
        {"TexturedMaterialUVShift|TexturedVertexColorMaterialUVShift", DIRECT, NONE, nullptr, 1, 1,
         {"SetChanCtrl(4, 1, 0, 0, 0, 2, 2)"}, {"SetTexCoordGen2(0, 1, 4, 30, 0, 125)"}, {}},
        // Alpha as specular: opaque, whatever the blend fields hold; the constants unwritten.
        {nullptr, DIRECT, NONE,
         [](CMaterial& m) {
             // The source blend is set after the flag on purpose: the flag still decides, and
             // eBLEND_DESTCOLOR does not reach key 34.
             As<CWIIGenericLightingMaterial>(m).SetAlphaAsSpecular(true);
             m.SetSrcBlend(eBLEND_DESTCOLOR, 3, 0);
         },
         1, 1, {"SetBlendMode(1, 1, 0, 3)"}, {}, {{34, eBLEND_ONE}, {35, eBLEND_ZERO}}},
    };
    for (const Row& row : rows) Check<CWIIGenericLightingMaterial>(row);
}

// Textures: first the base, second the environment.
TEST_F(MaterialKinds, SphereEnvironmentTechniquesByTextureKind) {
    // One and zero mean the result replaces what is in the frame buffer. These hold in each row
    // that lists them, including the one that calls the blend setters.
    const std::vector<std::pair<u32, uintptr_t>> keys = {{33, 1}, {34, eBLEND_ONE}, {35, eBLEND_ZERO}, {48, 1}};
    // The environment stage follows the base stages and takes coordinate 1. A direct base uses
    // stage 0 and map 0, so it lands on stage 1 and map 1; a 32-bit palette base uses stages 0 to
    // 2 and maps 0 and 1, so it lands on stage 3 and map 2. Without a base, one stage still
    // carries the lit colour and the environment stays on map 1. The 0.5 matrix turns a normal's
    // -1..1 into 0..1, with y flipped: y = 1 gives 0. Inputs 15, 8, 14, 0 add environment x
    // intensity to the previous result.
    const Row rows[] = {
        {"TexturedMaterial_Normals", DIRECT, DIRECT, nullptr, 2, 2,
         {"SetTevOrder(0, 0, 0, 4)", "SetChanCtrl(4, 1, 0, 0, 0, 2, 2)", "SetTexCoordGen2(1, 0, 1, 30, 1, 64)",
          "LoadTexMtx([0.5 0 0 0.5 0 -0.5 0 0.5 0 0 0 1], 64, 0)", "LoadTexObj({}, 1)", "SetTevSwapMode(1, 0, 0)",
          "SetTevOrder(1, 1, 1, 4)", "SetTevKColor(1, (255 255 255 255))", "SetTevKColorSel(1, 13)",
          "SetTevColorIn(1, 15, 8, 14, 0)", "SetTevAlphaIn(1, 7, 7, 7, 0)"},
         {}, keys},
        // Behind the three stages of a 32-bit palette base, on map 2.
        {"TexturedMaterial_Normals", TWO, DIRECT, nullptr, 4, 2,
         {"SetTevOrder(3, 1, 2, 4)", "LoadTexObj({}, 2)", "SetTevSwapMode(3, 0, 0)"}, {}, {}},
        // No base: the environment over the lit colour.
        {"TexturedMaterial_Normals", NONE, DIRECT, nullptr, 2, 2,
         {"SetTevOrder(0, 255, 255, 4)", "SetTevOrder(1, 1, 1, 4)"}, {}, {{62, 0}}},
        {"TexturedMaterial_Normals", DIRECT, NONE, nullptr, 1, 1, {}, {"SetTexCoordGen2(1, "}, {}},
        // A palettised environment keeps its palette apart from the base's.
        {"TexturedMaterial_Normals", PALETTE, PALETTE, nullptr, 2, 2, {"LoadTlut({}, 0)", "LoadTlut({}, 2)"}, {}, {}},
        // The other modes have no environment stage and count none.
        {"TexturedVertexColor", DIRECT, DIRECT, nullptr, 1, 1, {"SetChanCtrl(4, 1, 0, 1, 0, 2, 2)"},
         {"SetNumTevStages(2)", "SetNumTexGens(2)", "LoadTexObj({}, 1)"}, {}},
        {"TexturedMaterial_CameraSpacePosition", DIRECT, DIRECT, nullptr, 1, 1, {},
         {"SetNumTevStages(2)", "SetTevOrder(1, "}, {}},
        {"TexturedMaterial_CameraSpaceReflectionVector", TWO, DIRECT, nullptr, 3, 1, {}, {"SetNumTevStages(4)"}, {}},
        {nullptr, DIRECT, DIRECT, nullptr, 1, 1, {}, {"SetNumTevStages(2)"}, {}},
        // The environment weighted by the alpha before it.
        {"TexturedMaterial_Normals", DIRECT, DIRECT,
         [](CMaterial& m) { As<CWIISphereEnvMaterial>(m).SetUseAlphaTextureForEnvIntensity(true); }, 2, 2,
         {"SetTevKAlphaSel(1, 0)", "SetTevColorIn(1, 15, 8, 1, 0)", "SetTevAlphaIn(1, 7, 7, 7, 6)"},
         {"SetTevKColorSel(1, 13)"}, {}},
        {"TexturedMaterial_Normals", DIRECT, DIRECT,
         [](CMaterial& m) { As<CWIISphereEnvMaterial>(m).SetEnvIntensity(0.5f); }, 2, 2,
         {"SetTevKColor(1, (127 127 127 127))"}, {}, {}},
        // The cull mode is written; the blend setters change nothing.
        {"TexturedMaterial_Normals", DIRECT, DIRECT,
         [](CMaterial& m) {
             // Front culling differs from the value the other rows use for back or none, so the
             // key shows that the setter was obeyed, while keys 34 and 35 show that the blend
             // setters were not.
             m.SetCullMode(eCULL_FRONT, 0);
             m.SetSrcBlend(eBLEND_SRCALPHA, 1, 0);
             m.SetDstBlend(eBLEND_INVSRCALPHA, 1, 0);
         },
         2, 2, {"SetCullMode(1)"}, {}, {{43, eCULL_FRONT}, {34, eBLEND_ONE}, {35, eBLEND_ZERO}}},
    };
    for (const Row& row : rows) Check<CWIISphereEnvMaterial>(row);
}

TEST_F(MaterialKinds, DualPassTechniquesByTextureKind) {
    // Builds the keys common to this material's rows around one pair of blend modes. Keys 33 and
    // 48 are the same for each technique; the pair is what the technique and the specular flag
    // change.
    auto blend = [](uintptr_t source, uintptr_t destination) {
        return std::vector<std::pair<u32, uintptr_t>>{{33, 1}, {34, source}, {35, destination}, {48, 0}};
    };
    // Shared by four rows, since the flag acts differently by technique: it makes
    // "TexturedVertexColor" opaque, swaps the pair for "TexturedMaterial" and leaves the pair of
    // both shift techniques as it was.
    auto alphaAsSpecular = [](CMaterial& m) { As<CWIIDualPassMaterial>(m).SetAlphaAsSpecular(true); };
    // Stage 0 writes its result to C0, as the last argument of its colour and alpha operations
    // shows, and may read C0 as the diffuse colour before that. Stage 1 reads it back: inputs 2,
    // 8, 9, 15 go from the first result to the second texture by the second texture's alpha, so an
    // alpha of a quarter gives three quarters base and one quarter overlay. Stage and coordinate
    // counts stay at 2 even when a texture is missing; ONE stands in for the first, and C0 is
    // passed through for the second.
    const Row rows[] = {
        // No technique chosen: drawn as "TexturedMaterial", stages and blending programmed.
        {nullptr, DIRECT, DIRECT, nullptr, 2, 2,
         {"SetTexCoordGen2(0, 1, 4, 60, 0, 125)", "SetTexCoordGen2(1, 1, 5, 60, 0, 125)", "LoadTexObj({}, 0)",
          "LoadTexObj({}, 1)", "SetTevColor(1, (255 255 255 255))", "SetTevColor(2, (0 0 0 255))",
          "SetTevOrder(0, 0, 0, 4)", "SetTevColorIn(0, 15, 8, 2, 4)", "SetTevAlphaIn(0, 7, 7, 7, 4)",
          "SetTevColorOp(0, 0, 0, 0, 1, 1)", "SetTevAlphaOp(0, 0, 0, 0, 1, 1)", "SetTevOrder(1, 1, 1, 4)",
          "SetTevColorIn(1, 2, 8, 9, 15)", "SetTevAlphaIn(1, 7, 7, 7, 1)", "SetTevColorOp(1, 0, 0, 0, 1, 0)",
          "SetBlendMode(1, 4, 5, 3)"},
         {}, blend(eBLEND_SRCALPHA, eBLEND_INVSRCALPHA)},
        {"TexturedVertexColor", DIRECT, DIRECT, nullptr, 2, 2,
         {"SetTevColorIn(0, 15, 8, 10, 15)", "SetTevAlphaIn(0, 7, 4, 5, 7)", "SetTevColorIn(1, 2, 8, 9, 15)",
          "SetTevAlphaIn(1, 7, 7, 7, 1)"},
         {"SetTevColor("}, blend(eBLEND_SRCALPHA, eBLEND_INVSRCALPHA)},
        {"TexturedVertexColor", DIRECT, DIRECT, alphaAsSpecular, 2, 2, {}, {}, blend(eBLEND_ONE, eBLEND_ZERO)},
        {"TexturedMaterial", DIRECT, DIRECT, alphaAsSpecular, 2, 2, {"SetTevAlphaIn(1, 1, 7, 4, 7)"}, {},
         blend(eBLEND_INVSRCALPHA, eBLEND_SRCALPHA)},
        {"TexturedVertexColorUVShift", DIRECT, DIRECT, alphaAsSpecular, 2, 2,
         {"SetTevColorIn(0, 15, 8, 10, 15)", "SetTevAlphaIn(0, 7, 7, 7, 4)", "SetTevColorIn(1, 15, 8, 3, 2)",
          "SetTevAlphaIn(1, 7, 7, 7, 5)", "SetTevOrder(1, 1, 1, 4)"},
         {}, blend(eBLEND_SRCALPHA, eBLEND_INVSRCALPHA)},
        {"TexturedMaterialUVShift", DIRECT, DIRECT, alphaAsSpecular, 2, 2,
         {"SetTevOrder(1, 0, 1, 4)", "SetTevAlphaIn(0, 7, 4, 5, 7)", "SetTevColorIn(1, 2, 8, 9, 15)"}, {},
         blend(eBLEND_SRCALPHA, eBLEND_INVSRCALPHA)},
        // A missing first texture reads as opaque white; a missing second adds nothing.
        {"TexturedVertexColor", NONE, DIRECT, nullptr, 2, 2,
         {"SetTevOrder(0, 255, 255, 4)", "SetTevKAlphaSel(0, 0)", "SetTevColorIn(0, 15, 12, 10, 15)",
          "SetTevAlphaIn(0, 7, 6, 5, 7)", "LoadTexObj({}, 1)"},
         {"LoadTexObj({}, 0)"}, {{62, 0}}},
        {"TexturedVertexColor", DIRECT, NONE, nullptr, 2, 2,
         {"SetTevOrder(1, 255, 255, 4)", "SetTevColorIn(1, 2, 15, 15, 15)", "SetTevAlphaIn(1, 7, 7, 7, 1)"},
         {"LoadTexObj({}, 1)"}, {}},
        {"TexturedMaterial", NONE, NONE, nullptr, 2, 2, {"SetTevColorIn(0, 15, 12, 2, 4)", "SetTevColorIn(1, 2, 15, 15, 15)"},
         {"LoadTexObj("}, {}},
        // Two palettised textures each keep their own palette.
        {"TexturedMaterial", PALETTE, PALETTE, nullptr, 2, 2, {"LoadTlut({}, 0)", "LoadTlut({}, 2)", "LoadTexObj({}, 1)"},
         {}, {}},
        {"TexturedMaterial", DIRECT, DIRECT, [](CMaterial& m) { m.SetCullMode(eCULL_BACK, 0); }, 2, 2, {"SetCullMode(2)"},
         {}, {{43, eCULL_BACK}}},
    };
    for (const Row& row : rows) Check<CWIIDualPassMaterial>(row);
}

TEST_F(MaterialKinds, ParticleByTextureKind) {
    // The same defaults as the unlit generic material. The last row shows that just the two blend
    // modes among them follow the setters.
    const std::vector<std::pair<u32, uintptr_t>> keys = {{43, eCULL_NONE}, {33, 1},           {34, eBLEND_SRCALPHA},
                                                         {41, 0xFFFFFFFFu}, {35, eBLEND_INVSRCALPHA}, {42, 0xFFFFFFFFu},
                                                         {48, 0}};
    // Changes five values at once, so that one row can tell the setters that reach the hardware
    // from those that do not: both blend modes arrive, while the cull mode and the factors 5 and 6
    // do not.
    auto changed = [](CMaterial& m) {
        m.SetCullMode(eCULL_BACK, 0);
        m.SetSrcBlend(eBLEND_ONE, 5, 0);
        m.SetDstBlend(eBLEND_ONE, 6, 0);
    };
    // Without a texture the stage adds C0 and C1, white plus nothing, and is given no colour
    // channel, so vertex colours cannot take part. With a texture of any kind the vertex colour
    // multiplies it, and the technique name makes no difference.
    const Row rows[] = {
        // Opaque white, whatever the vertex colours.
        {nullptr, NONE, NONE, nullptr, 1, 0,
         {"SetTevColor(1, (255 255 255 255))", "SetTevColor(2, (0 0 0 0))", "SetTevOrder(0, 255, 255, 255)",
          "SetTevColorIn(0, 2, 15, 15, 4)", "SetTevAlphaIn(0, 1, 7, 7, 7)"},
         {}, keys},
        {nullptr, DIRECT, NONE, nullptr, 1, 1,
         {"SetTevOrder(0, 0, 0, 4)", "SetTexCoordGen2(0, 1, 4, 60, 0, 125)", "SetTevColorIn(0, 15, 8, 10, 15)",
          "SetTevAlphaIn(0, 7, 4, 5, 7)"},
         {}, keys},
        {"anything", PALETTE, NONE, nullptr, 1, 1, {"LoadTlut({}, 0)"}, {}, {}},
        {nullptr, TWO, NONE, nullptr, 3, 1, {"SetTevColorIn(2, 15, 0, 10, 15)"}, {}, {}},
        // Never culled; the constants always all ones.
        {nullptr, DIRECT, NONE, changed, 1, 1, {"SetCullMode(0)"}, {},
         {{43, eCULL_NONE}, {34, eBLEND_ONE}, {35, eBLEND_ONE}, {41, 0xFFFFFFFFu}, {42, 0xFFFFFFFFu}}},
    };
    for (const Row& row : rows) Check<CWIIParticleMaterial>(row);
}

// ---- Creation, defaults, configuration ids ------------------------------------------

TEST(MaterialKindsCreation, ClassIdsNamesPipelinesAndDefaults) {
    // Local to this test and unrelated to the set-up row of the same name above.
    struct Row {
        u32 classId;
        const char* name;
        eMaterialPipeline pipeline;
    };
    // The ids are written as literals instead of taken from kClassId, so a changed class id fails
    // here. Each material is created with eMATERIALPIPELINE_0 as the request, yet three of the
    // five report pipeline 1: the answer belongs to the class, not to the request.
    const Row rows[] = {{0xBABE2A68u, "UnknownMaterial", eMATERIALPIPELINE_1},
                        {0xBABEAE11u, "UnknownMaterial", eMATERIALPIPELINE_1},
                        {0xBABE2D88u, "UnknownMaterial", eMATERIALPIPELINE_0},
                        {0xBABEA125u, "UnknownMaterial", eMATERIALPIPELINE_0},
                        {0xD629559Au, "ParticleMaterial", eMATERIALPIPELINE_1}};
    MaterialTest::RegisterMaterialClasses();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << row.classId);
        // Read immediately before the creation. The check for before + 1 then proves that making a
        // material uses up exactly one configuration id, so no other material may be created in
        // between.
        const u32 before = CMaterial::GetLastCfgID();
        CMaterial* m = CMaterialManager::Create(row.classId, eMATERIALPIPELINE_0);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetClassId(), row.classId);
        EXPECT_EQ(m->GetRefCount(), 1);
        EXPECT_TRUE(m->GetId().IsEqual(row.name));
        EXPECT_EQ(m->GetPipelineType(), row.pipeline);
        EXPECT_EQ(m->GetCfgID(), before + 1);
        EXPECT_EQ(m->GetTexture(0), nullptr);
        Release(m);
    }
    // By class: the registered class must be the one asked for.
    CWIIDualPassMaterial* dual = CMaterialManager::Create<CWIIDualPassMaterial>();
    ASSERT_NE(dual, nullptr);
    Release(dual);

    CWIIGenericMaterial* generic = MaterialTest::New<CWIIGenericMaterial>();
    // Both start at 1 so that a getter that leaves them alone cannot pass for a default of 0.
    float u = 1, v = 1;
    generic->GetUVShift(u, v, 0);
    EXPECT_EQ(u, 0.0f);
    EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(generic->GetAmbient(0), GColor(0, 0, 0, 255));
    EXPECT_EQ(generic->GetDiffuse(0), GColor(255, 255, 255, 255));
    EXPECT_EQ(generic->GetSrcBlendFactor(0), 0xFFFFFFFFu);
    const float power = generic->GetSpecularPower(0);
    u32 bits;
    // Compares the exact bit pattern, which is the float nearest to 0.000001. Copying the bytes
    // avoids reading the float through a pointer of another type.
    std::memcpy(&bits, &power, 4);
    EXPECT_EQ(bits, 0x358637BDu);
    Release(generic);

    CWIIDualPassMaterial* d = MaterialTest::New<CWIIDualPassMaterial>();
    // The two elements start as mirror images. The pair at index 1 equals the one sent by default
    // in the dual-pass table, and the pair at index 0 equals the one sent for "TexturedMaterial"
    // with alpha as specular.
    EXPECT_EQ(d->GetSrcBlend(0), eBLEND_INVSRCALPHA);
    EXPECT_EQ(d->GetSrcBlend(1), eBLEND_SRCALPHA);
    EXPECT_EQ(d->GetDstBlend(0), eBLEND_SRCALPHA);
    EXPECT_EQ(d->GetDstBlend(1), eBLEND_INVSRCALPHA);
    EXPECT_EQ(d->GetSrcBlendFactor(1), 0x00FFFFFFu);
    EXPECT_EQ(d->GetDstBlendFactor(0), 0xFFFFFFFFu);
    EXPECT_EQ(d->GetTechnique(), 0u);
    EXPECT_EQ(d->GetSpecularPower(0), -1.0f);
    Release(d);

    CWIISphereEnvMaterial* s = MaterialTest::New<CWIISphereEnvMaterial>();
    EXPECT_EQ(s->GetEnvIntensity(), 1.0f);
    // Zero means that no technique has been chosen; the names this material knows give 2 to 5.
    EXPECT_EQ(s->GetEnvMode(), 0u);
    EXPECT_EQ(s->GetDiffuse(1), GColor(255, 255, 255, 255));
    // The blend accessors answer zero although the set-up writes one and zero to the keys, so they
    // cannot be used to learn what this material sends.
    EXPECT_EQ(s->GetSrcBlend(0), eBLEND_ZERO);
    EXPECT_EQ(s->GetDstBlendFactor(0), 0u);
    Release(s);

    CWIIParticleMaterial* p = MaterialTest::New<CWIIParticleMaterial>();
    // The particle material keeps its blend modes behind accessors of its own. The general
    // GetSrcBlend answers eBLEND_ZERO whatever is stored, so a check of the stored value has to
    // use these.
    EXPECT_EQ(p->GetStoredSrcBlend(), eBLEND_SRCALPHA);
    EXPECT_EQ(p->GetStoredDstBlend(), eBLEND_INVSRCALPHA);
    EXPECT_EQ(p->GetSrcBlend(0), eBLEND_ZERO);
    EXPECT_EQ(p->GetSpecularPower(0), -1.0f);
    Release(p);
}

// Which setters take a fresh configuration id, class by class.
TEST(MaterialKindsCreation, SettersThatTakeAFreshId) {
    struct Row {
        u32 classId;
        const char* name;
        void (*set)(CMaterial&);
        // True when the setter must move the material to a new id, false when the id must stay as
        // it was.
        bool fresh;
    };
    // A fresh id does not depend on a real change: setting a null texture over none takes one, and
    // so does a technique name the material does not know. The same kind of setter can differ by
    // class: the blend setters and alpha as specular take an id on the dual-pass material but not
    // on the generic ones.
    const Row rows[] = {
        {CWIIGenericMaterial::kClassId, "texture", [](CMaterial& m) { m.SetTexture(nullptr, 0); }, true},
        {CWIIGenericMaterial::kClassId, "diffuse", [](CMaterial& m) { m.SetDiffuse(GColor(1, 2, 3, 4), 0); }, true},
        {CWIIGenericMaterial::kClassId, "any name", [](CMaterial& m) { As<CWIIGenericMaterial>(m).SelectTechniqueByName("x"); }, true},
        {CWIIGenericMaterial::kClassId, "shift", [](CMaterial& m) { As<CWIIGenericMaterial>(m).SetUVShift(1, 2, 0); }, false},
        {CWIIGenericMaterial::kClassId, "cull", [](CMaterial& m) { m.SetCullMode(eCULL_BACK, 0); }, false},
        {CWIIGenericMaterial::kClassId, "blend", [](CMaterial& m) { m.SetSrcBlend(eBLEND_ONE, 0, 0); }, false},
        {CWIIGenericLightingMaterial::kClassId, "ambient", [](CMaterial& m) { m.SetAmbient(GColor(1, 2, 3, 4), 0); }, true},
        {CWIIGenericLightingMaterial::kClassId, "alpha as specular",
         [](CMaterial& m) { As<CWIIGenericLightingMaterial>(m).SetAlphaAsSpecular(true); }, false},
        {CWIISphereEnvMaterial::kClassId, "environment", [](CMaterial& m) { m.SetTexture(nullptr, 1); }, true},
        {CWIISphereEnvMaterial::kClassId, "diffuse 1", [](CMaterial& m) { m.SetDiffuse(GColor(1, 2, 3, 4), 1); }, true},
        {CWIISphereEnvMaterial::kClassId, "specular", [](CMaterial& m) { m.SetSpecular(GColor(1, 2, 3, 4), 0); }, true},
        {CWIISphereEnvMaterial::kClassId, "intensity", [](CMaterial& m) { As<CWIISphereEnvMaterial>(m).SetEnvIntensity(0.2f); }, false},
        {CWIISphereEnvMaterial::kClassId, "use alpha",
         [](CMaterial& m) { As<CWIISphereEnvMaterial>(m).SetUseAlphaTextureForEnvIntensity(true); }, false},
        {CWIISphereEnvMaterial::kClassId, "cull", [](CMaterial& m) { m.SetCullMode(eCULL_BACK, 0); }, false},
        {CWIIDualPassMaterial::kClassId, "blend", [](CMaterial& m) { m.SetDstBlend(eBLEND_ONE, 3, 1); }, true},
        {CWIIDualPassMaterial::kClassId, "alpha as specular",
         [](CMaterial& m) { As<CWIIDualPassMaterial>(m).SetAlphaAsSpecular(true); }, true},
        {CWIIDualPassMaterial::kClassId, "specular power", [](CMaterial& m) { m.SetSpecularPower(2.0f, 0); }, true},
        {CWIIDualPassMaterial::kClassId, "shift", [](CMaterial& m) { As<CWIIDualPassMaterial>(m).SetUVShift(1, 2, 0); }, false},
        {CWIIDualPassMaterial::kClassId, "cull", [](CMaterial& m) { m.SetCullMode(eCULL_BACK, 0); }, false},
        {CWIIParticleMaterial::kClassId, "any name", [](CMaterial& m) { As<CWIIParticleMaterial>(m).SelectTechniqueByName("y"); }, true},
        {CWIIParticleMaterial::kClassId, "blend", [](CMaterial& m) { m.SetSrcBlend(eBLEND_ONE, 0, 0); }, false},
    };
    MaterialTest::RegisterMaterialClasses();
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << row.classId << " " << row.name);
        CMaterial* m = CMaterialManager::Create(row.classId, eMATERIALPIPELINE_1);
        // Taken after creation, which itself used an id, so what follows measures the setter
        // alone.
        const u32 before = m->GetCfgID();
        row.set(*m);
        if (row.fresh) {
            // Being equal to the newest id given out shows that the id was really drawn from the
            // common counter; differing from the old one shows that it was drawn by this call.
            EXPECT_EQ(m->GetCfgID(), CMaterial::GetLastCfgID());
            EXPECT_NE(m->GetCfgID(), before);
        } else {
            EXPECT_EQ(m->GetCfgID(), before);
        }
        Release(m);
    }
}

// ---- Techniques and fields ------------------------------------------------------------

TEST(MaterialKindsFields, GenericTechniquesSetFlagsAndLetTheTextureGo) {
    // Sixteen equal bytes make a 2 x 2 picture at four bytes a pixel. The content is irrelevant;
    // the texture is here for its reference count.
    CWIITexture2d* texture = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 9));
    struct Row {
        const char* name;
        bool vertexColor;
        bool shift;
        // Whether the texture is still held after the technique was chosen. The two names without
        // "Textured" give it up.
        bool keeps;
    };
    const Row rows[] = {{"VertexColor", true, false, false},
                        {"Material", false, false, false},
                        {"TexturedVertexColor", true, false, true},
                        {"TexturedMaterial", false, false, true},
                        {"TexturedVertexColorUVShift", true, true, true},
                        {"TexturedMaterialUVShift", false, true, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CWIIGenericMaterial* g = MaterialTest::New<CWIIGenericMaterial>();
        CWIIGenericLightingMaterial* l = MaterialTest::New<CWIIGenericLightingMaterial>();
        g->SetTexture(texture, 0);
        l->SetTexture(texture, 0);
        g->SelectTechniqueByName(row.name);
        l->SelectTechniqueByName(row.name);
        EXPECT_EQ(g->GetVertexColor(), row.vertexColor);
        EXPECT_EQ(l->GetVertexColor(), row.vertexColor);
        EXPECT_EQ(g->GetUVShiftOn(), row.shift);
        EXPECT_EQ(l->GetUVShiftOn(), row.shift);
        EXPECT_EQ(g->GetTexture(0), row.keeps ? texture : nullptr);
        EXPECT_EQ(l->GetTexture(0), row.keeps ? texture : nullptr);
        // Three owners when it is kept: this test and the two materials. When both let it go, the
        // test's own reference is left, which proves a release and not just a cleared pointer.
        EXPECT_EQ(texture->GetRefCount(), row.keeps ? 3 : 1);
        Release(g);
        Release(l);
    }
    CWIIGenericMaterial* g = MaterialTest::New<CWIIGenericMaterial>();
    // This technique sets a flag of its own and leaves the plain vertex colour flag alone. That is
    // why, in the set-up table, a vertex colour switched on earlier still wins and gives one stage
    // instead of two.
    g->SelectTechniqueByName("TexturedVertexColorMaterialUVShift");
    EXPECT_TRUE(g->GetVertexColorWithMaterial());
    EXPECT_FALSE(g->GetVertexColor());
    g->SelectTechniqueByName("VertexColor");  // no technique clears it
    EXPECT_TRUE(g->GetVertexColorWithMaterial());
    Release(g);
    EXPECT_EQ(texture->GetRefCount(), 1);
    Release(texture);
}

TEST(MaterialKindsFields, SphereAndDualPassTechniques) {
    struct Row {
        const char* name;
        bool vertexColor;
        // The environment mode in the first table, the technique number in the second.
        u32 value;
    };
    const Row sphere[] = {{"TexturedVertexColor", true, 2},
                          {"TexturedMaterial_Normals", false, 3},
                          {"TexturedMaterial_CameraSpacePosition", false, 4},
                          {"TexturedMaterial_CameraSpaceReflectionVector", false, 5}};
    for (const Row& row : sphere) {
        CWIISphereEnvMaterial* m = MaterialTest::New<CWIISphereEnvMaterial>();
        m->SelectTechniqueByName(row.name);
        EXPECT_EQ(m->GetVertexColor(), row.vertexColor) << row.name;
        EXPECT_EQ(m->GetEnvMode(), row.value) << row.name;
        // Names are compared with their case, so this spelling is unknown and the mode chosen
        // before must survive it.
        m->SelectTechniqueByName("texturedmaterial_normals");
        EXPECT_EQ(m->GetEnvMode(), row.value) << row.name;
        Release(m);
    }
    // The numbers do not follow the order of the names. Zero is missing because it is the state
    // before any choice, which is drawn like "TexturedMaterial".
    const Row dual[] = {{"TexturedVertexColor", true, 2},
                        {"TexturedMaterial", false, 1},
                        {"TexturedVertexColorUVShift", true, 4},
                        {"TexturedMaterialUVShift", false, 3}};
    for (const Row& row : dual) {
        CWIIDualPassMaterial* m = MaterialTest::New<CWIIDualPassMaterial>();
        m->SelectTechniqueByName(row.name);
        EXPECT_EQ(m->GetVertexColor(), row.vertexColor) << row.name;
        EXPECT_EQ(m->GetTechnique(), row.value) << row.name;
        // A technique of the generic materials but not of this one: the number already chosen
        // stays.
        m->SelectTechniqueByName("Material");
        EXPECT_EQ(m->GetTechnique(), row.value) << row.name;
        Release(m);
    }
}

// The intensity is x 255 truncated as a 32-bit integer, its low byte kept.
TEST(MaterialKindsFields, EnvironmentIntensity) {
    struct Row {
        float set;
        u8 stored;
    };
    // 1.5 gives 382.5, cut to 382, which is 0x17E, and the low byte 0x7E is 126. -0.004 gives
    // -1.02, cut to -1, whose low byte is 255, while -0.001 is cut to 0. -1.0 gives -255, whose
    // low byte is 1. 1e30 is far outside the integer range and must give 255, the low byte of the
    // largest 32-bit integer.
    const Row rows[] = {{1.0f, 255}, {0.5f, 127}, {1.5f, 126}, {0.0f, 0}, {-0.001f, 0}, {-0.004f, 255}, {-1.0f, 1}, {1e30f, 255}};
    CWIISphereEnvMaterial* m = MaterialTest::New<CWIISphereEnvMaterial>();
    for (const Row& row : rows) {
        m->SetEnvIntensity(row.set);
        // The getter returns the stored byte divided by 255, so what is read need not be what was
        // set: 0.5 comes back as 127 / 255, slightly less.
        EXPECT_EQ(m->GetEnvIntensity(), row.stored / 255.0f) << row.set;
    }
    Release(m);
}

// Two-element fields answer indexes 0 and 1; other indexes are ignored by the setters
// and read as nothing.
TEST(MaterialKindsFields, TwoElementAccessorsCheckTheirIndex) {
    CWIITexture2d* texture = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 9));
    CWIIDualPassMaterial* d = MaterialTest::New<CWIIDualPassMaterial>();
    CWIISphereEnvMaterial* s = MaterialTest::New<CWIISphereEnvMaterial>();
    // Runs through the base class, so the same calls are checked on both materials that keep two
    // textures and two colours.
    for (CMaterial* m : {static_cast<CMaterial*>(d), static_cast<CMaterial*>(s)}) {
        const u32 id = m->GetCfgID();
        // Three indexes out of range: the first one past the end, a larger one, and the largest
        // unsigned value, which would look like -1 to a signed comparison.
        m->SetTexture(texture, 2);
        m->SetAmbient(GColor(1, 1, 1, 1), 7);
        m->SetDiffuse(GColor(1, 1, 1, 1), 0xFFFFFFFFu);
        // An ignored setter must not take a configuration id either, although the same setter with
        // a valid index does.
        EXPECT_EQ(m->GetCfgID(), id);
        EXPECT_EQ(m->GetTexture(2), nullptr);
        // Nothing reads as a colour with alpha 0. The default ambient colour is black with alpha
        // 255, so the two cannot be mistaken for each other.
        EXPECT_EQ(m->GetAmbient(7), GColor(0, 0, 0, 0));
        EXPECT_EQ(m->GetDiffuse(0), GColor(255, 255, 255, 255));
        // Writes element 1 and then reads both, to show that the elements are stored apart and
        // that index 1 does not land on 0.
        m->SetAmbient(GColor(9, 8, 7, 6), 1);
        EXPECT_EQ(m->GetAmbient(1), GColor(9, 8, 7, 6));
        EXPECT_EQ(m->GetAmbient(0), GColor(0, 0, 0, 255));
        m->SetTexture(texture, 1);
        EXPECT_EQ(m->GetTexture(1), texture);
        EXPECT_EQ(m->GetTexture(0), nullptr);
    }
    d->SetSrcBlend(eBLEND_ONE, 5, 3);
    d->SetDstBlend(eBLEND_ONE, 5, 2);
    EXPECT_EQ(d->GetSrcBlend(3), eBLEND_ZERO);
    EXPECT_EQ(d->GetSrcBlendFactor(3), 0u);
    // Still the default, so the write to index 2 did not wrap round to element 0.
    EXPECT_EQ(d->GetDstBlend(0), eBLEND_SRCALPHA);
    d->SetSrcBlend(eBLEND_DESTCOLOR, 5, 1);
    EXPECT_EQ(d->GetSrcBlend(1), eBLEND_DESTCOLOR);
    EXPECT_EQ(d->GetSrcBlendFactor(1), 5u);
    // The test's own reference and one for slot 1 of each material. The attempts at index 2 must
    // not have added any.
    EXPECT_EQ(texture->GetRefCount(), 3);
    Release(d);
    Release(s);
    EXPECT_EQ(texture->GetRefCount(), 1);
    Release(texture);
}

TEST(MaterialKindsFields, RequiredVertexElements) {
    const SVertexElement end = SVertexElement::DeclarationEnd();
    struct Row {
        SVertexElement element;
        // Whether each material reports a required element when the vertex buffer holds this
        // element and nothing else.
        bool generic, lighting, sphere, dual, particle;
    };
    // The usage index matters as well as the usage: position 0 is wanted by all five, position 1
    // by the particle material alone. The second texture coordinate separates the materials with
    // two textures from the generic pair. The particle material answers yes to each row, even to
    // blend weights.
    const Row rows[] = {
        {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0}, true, true, true, true, true},
        {{0, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0}, false, true, true, false, true},
        {{0, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, true, true, true, true, true},
        {{0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}, true, true, true, true, true},
        {{0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 1}, false, false, true, true, true},
        {{0, DECLTYPE_FLOAT4, DECLUSAGE_BLENDWEIGHT, 0}, false, false, false, false, true},
        {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 1}, false, false, false, false, true},
    };
    CMaterial* materials[5] = {MaterialTest::New<CWIIGenericMaterial>(), MaterialTest::New<CWIIGenericLightingMaterial>(),
                               MaterialTest::New<CWIISphereEnvMaterial>(), MaterialTest::New<CWIIDualPassMaterial>(),
                               MaterialTest::New<CWIIParticleMaterial>()};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "usage " << int(row.element.m_uiUsage) << " index "
                                          << int(row.element.m_uiUsageIndex));
        // A declaration is a list closed by the end marker, so the single element needs the marker
        // behind it.
        const SVertexElement declaration[] = {row.element, end};
        IVertexBuffer* vb = DrawTest::MakeVertices(1, declaration);
        // The order must match that of the materials array, since both are read with the same
        // index.
        const bool wanted[5] = {row.generic, row.lighting, row.sphere, row.dual, row.particle};
        for (int i = 0; i < 5; ++i) EXPECT_EQ(materials[i]->HasAnyRequiredVElem(vb, 0, 0), wanted[i]) << "material " << i;
        Release(vb);
    }
    for (CMaterial*& m : materials) Release(m);
}

// ---- Copies -------------------------------------------------------------------------

// A copy shares the textures (one reference more each, the target's previous ones given
// back) and the configuration id.
TEST(MaterialKindsCopy, CopiesMoveTextureReferences) {
    // The source gets a and b, and the target starts with c. Whatever c loses and a and b gain
    // during a copy can then be read from the three counts.
    CWIITexture2d* a = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 1));
    CWIITexture2d* b = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 2));
    CWIITexture2d* c = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 3));
    const u32 ids[] = {CWIIGenericMaterial::kClassId, CWIIGenericLightingMaterial::kClassId,
                       CWIISphereEnvMaterial::kClassId, CWIIDualPassMaterial::kClassId,
                       CWIIParticleMaterial::kClassId};
    MaterialTest::RegisterMaterialClasses();
    for (u32 id : ids) {
        SCOPED_TRACE(::testing::Message() << std::hex << id);
        // The sphere-environment and dual-pass materials keep a second texture; for the other
        // three, slot 1 is left alone and b is not used.
        const bool two = id == CWIISphereEnvMaterial::kClassId || id == CWIIDualPassMaterial::kClassId;
        CMaterial* source = CMaterialManager::Create(id, eMATERIALPIPELINE_1);
        CMaterial* target = CMaterialManager::Create(id, eMATERIALPIPELINE_1);
        source->SetName("source");
        source->SetTexture(a, 0);
        if (two) source->SetTexture(b, 1);
        target->SetTexture(c, 0);
        if (two) target->SetTexture(c, 1);
        // Copy writes from the object it is called on into its argument, so the target here is the
        // one that changes.
        EXPECT_EQ(source->Copy(*target), 1);
        EXPECT_EQ(target->GetTexture(0), a);
        EXPECT_EQ(a->GetRefCount(), 3);
        // Back to the test's own reference, down from two, or from three where the target held c
        // in both slots. A target that overwrote its pointers without releasing them would leave
        // the count high.
        EXPECT_EQ(c->GetRefCount(), 1);
        if (two) {
            EXPECT_EQ(target->GetTexture(1), b);
            EXPECT_EQ(b->GetRefCount(), 3);
        }
        EXPECT_EQ(target->GetCfgID(), source->GetCfgID());
        EXPECT_STREQ(target->GetId().GetName().c_str(), "source");
        // Copying onto itself has to succeed and leave the counts as they were.
        EXPECT_EQ(source->Copy(*source), 1);
        EXPECT_EQ(a->GetRefCount(), 3);
        // A material of another class takes only the base part.
        CMaterial* other = CMaterialManager::Create(id == CWIIGenericMaterial::kClassId ? CWIIParticleMaterial::kClassId
                                                                                        : CWIIGenericMaterial::kClassId,
                                                    eMATERIALPIPELINE_1);
        // Zero reports that the classes differ. The texture slot of the other material stays empty
        // and no reference is taken.
        EXPECT_EQ(source->Copy(*other), 0);
        EXPECT_EQ(other->GetTexture(0), nullptr);
        EXPECT_EQ(a->GetRefCount(), 3);
        Release(other);
        Release(source);
        Release(target);
        // With source and target gone, their references must have been given back, so the next
        // class starts from a count of one again.
        EXPECT_EQ(a->GetRefCount(), 1);
        EXPECT_EQ(b->GetRefCount(), 1);
    }
    Release(a);
    Release(b);
    Release(c);
}

TEST(MaterialKindsCopy, CopiesCarryTheOwnFields) {
    CWIIGenericMaterial* g = MaterialTest::New<CWIIGenericMaterial>();
    CWIIGenericMaterial* g2 = MaterialTest::New<CWIIGenericMaterial>();
    // Each value set here differs from what a new material holds, so a field the copy leaves out
    // would show in the target as its default. The shifts are sums of powers of two and compare
    // exactly as floats.
    g->SelectTechniqueByName("TexturedVertexColorMaterialUVShift");
    g->SetUVShift(0.25f, 0.75f, 0);
    g->SetUVShiftTimeAnimated(true);
    g->SetAlphaAsSpecular(true);
    g->SetDstBlend(eBLEND_ONE, 42, 0);
    g->Copy(*g2);
    // Filled by GetUVShift before each use, and used again for the dual-pass material further
    // down.
    float u, v;
    g2->GetUVShift(u, v, 0);
    EXPECT_EQ(u, 0.25f);
    EXPECT_EQ(v, 0.75f);
    EXPECT_TRUE(g2->GetUVShiftOn());
    EXPECT_TRUE(g2->GetUVShiftTimeAnimated());
    EXPECT_TRUE(g2->GetVertexColorWithMaterial());
    EXPECT_TRUE(g2->GetAlphaAsSpecular());
    EXPECT_EQ(g2->GetDstBlendFactor(0), 42u);
    Release(g);
    Release(g2);

    CWIISphereEnvMaterial* s = MaterialTest::New<CWIISphereEnvMaterial>();
    CWIISphereEnvMaterial* s2 = MaterialTest::New<CWIISphereEnvMaterial>();
    s->SelectTechniqueByName("TexturedMaterial_Normals");
    s->SetEnvIntensity(0.5f);
    s->SetUseAlphaTextureForEnvIntensity(true);
    s->SetCullMode(eCULL_BACK, 0);
    s->SetDiffuse(GColor(1, 2, 3, 4), 1);
    s->Copy(*s2);
    EXPECT_EQ(s2->GetEnvMode(), 3u);
    // The byte is copied, not the 0.5 that was set, so the value read back is the truncated one.
    EXPECT_EQ(s2->GetEnvIntensity(), 127 / 255.0f);
    EXPECT_TRUE(s2->GetUseAlphaTextureForEnvIntensity());
    EXPECT_EQ(s2->GetCullMode(0), eCULL_BACK);
    EXPECT_EQ(s2->GetDiffuse(1), GColor(1, 2, 3, 4));
    Release(s);
    Release(s2);

    CWIIDualPassMaterial* d = MaterialTest::New<CWIIDualPassMaterial>();
    CWIIDualPassMaterial* d2 = MaterialTest::New<CWIIDualPassMaterial>();
    d->SelectTechniqueByName("TexturedVertexColorUVShift");
    d->SetSrcBlend(eBLEND_DESTCOLOR, 77, 1);
    d->SetUVShift(0.5f, 0.125f, 0);
    d->Copy(*d2);
    // The technique number and the vertex colour flag come from the one name chosen, but are
    // separate fields, and both have to arrive.
    EXPECT_EQ(d2->GetTechnique(), 4u);
    EXPECT_TRUE(d2->GetVertexColor());
    EXPECT_EQ(d2->GetSrcBlend(1), eBLEND_DESTCOLOR);
    EXPECT_EQ(d2->GetSrcBlendFactor(1), 77u);
    d2->GetUVShift(u, v, 0);
    EXPECT_EQ(u, 0.5f);
    EXPECT_EQ(v, 0.125f);
    Release(d);
    Release(d2);

    // The particle material's blend factors stay the target's own.
    CWIIParticleMaterial* p = MaterialTest::New<CWIIParticleMaterial>();
    CWIIParticleMaterial* p2 = MaterialTest::New<CWIIParticleMaterial>();
    // Source and target are each changed in a different field. Afterwards the target's source
    // blend is still the default, not the eBLEND_ONE of the source, and its destination blend is
    // still its own eBLEND_ZERO, so neither field was copied.
    p->SetSrcBlend(eBLEND_ONE, 0, 0);
    p2->SetDstBlend(eBLEND_ZERO, 0, 0);
    p->Copy(*p2);
    EXPECT_EQ(p2->GetStoredSrcBlend(), eBLEND_SRCALPHA);
    EXPECT_EQ(p2->GetStoredDstBlend(), eBLEND_ZERO);
    Release(p);
    Release(p2);
}
