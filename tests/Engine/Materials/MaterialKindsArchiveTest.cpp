// The five materials in archive images, written by the project's archive writer with
// their resource file and loaded in place: a generic, a dual-pass and a
// sphere-environment material sharing one texture load one texture object that each
// reference holds once; each material gets a fresh configuration id; the environment
// texture never comes from the image. Every class's fields come back as written.
#include <cstring>
#include <string>
#include <vector>

#include "Core/GArchive.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Engine/Support/MaterialKindsSupport.h"
#include "tests/Support/ImageReferences.h"

using namespace NOX;

namespace {

// Writes the roots as "host:<name>.bin" (with its pointer and resource files).
template <class... T>
void Write(const char* name, T*... roots) {
    CWIIArchive::Registerer archiveClass;
    CWIIArchive writer;
    writer.StartWrite();
    (writer.AddRoot(roots), ...);
    ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
    ASSERT_EQ(writer.SaveFiles(name), ARCHIVE_OK);
}

// The image offset of the first 8-byte word holding value, or npos.
size_t FindWord(const std::string& image, u64 value) {
    for (size_t at = 0; at + 8 <= image.size(); at += 8) {
        u64 word;
        std::memcpy(&word, image.data() + at, 8);
        if (word == value) return at;
    }
    return std::string::npos;
}

}  // namespace

TEST(MaterialKindsArchive, ThreeMaterialsShareOneTextureAndTheEnvironmentStaysOut) {
    TestSupport::MemoryFileSystem fs;
    MaterialTest::RegisterMaterialClasses();
    CWIITexture2d* shared = DrawTest::MakeTexture(4, 4, std::vector<u8>(64, 0x42));
    CWIITexture2d* environment = DrawTest::MakeTexture(4, 4, std::vector<u8>(64, 0xE7));
    CWIIGenericMaterial* generic = MaterialTest::New<CWIIGenericMaterial>();
    CWIIDualPassMaterial* dual = MaterialTest::New<CWIIDualPassMaterial>();
    CWIISphereEnvMaterial* sphere = MaterialTest::New<CWIISphereEnvMaterial>();
    generic->SetName("generic");
    generic->SetTexture(shared, 0);
    dual->SetTexture(shared, 0);
    dual->SetTexture(shared, 1);
    sphere->SetTexture(shared, 0);
    sphere->SetTexture(environment, 1);
    sphere->SelectTechniqueByName("TexturedMaterial_Normals");
    Release(shared);  // the materials hold it: four references
    const u32 written[3] = {generic->GetCfgID(), dual->GetCfgID(), sphere->GetCfgID()};
    Write("host:kinds.bin", generic, dual, sphere);
    Release(generic);
    Release(dual);
    Release(sphere);
    EXPECT_EQ(environment->GetRefCount(), 1);
    // Not one texel of the environment went into the resource file.
    EXPECT_EQ(fs.Get("host:kinds.res").find(std::string(64, '\xE7')), std::string::npos);

    // An image whose environment slot holds a value (here the base texture's own offset)
    // still loads without an environment.
    std::string image = fs.Get("host:kinds.bin");
    const size_t at = FindWord(image, CWIISphereEnvMaterial::kClassId);
    ASSERT_NE(at, std::string::npos);
    const size_t slot = at + sizeof(CWIISphereEnvMaterial) - 8;
    u64 base = 0, env = 1;
    std::memcpy(&base, image.data() + slot - 8, 8);
    std::memcpy(&env, image.data() + slot, 8);
    ASSERT_NE(base, 0u);  // the base texture's slot, just before
    ASSERT_EQ(env, 0u);   // written as null
    std::memcpy(&image[slot], &base, 8);
    fs.Put("host:kinds.bin", image);

    const u32 before = CMaterial::GetLastCfgID();
    EngineTest::HeapWatch heaps;
    {
        CWIIArchiveMemory memory;
        CWIIGenericMaterial* g = nullptr;
        CWIIDualPassMaterial* d = nullptr;
        CWIISphereEnvMaterial* s = nullptr;
        {
            CWIIArchive archive("host:kinds.bin");
            ASSERT_EQ(archive.StartLoad("host:kinds.bin", memory), ARCHIVE_OK);
            archive.GetDeserializedData(g);
            archive.GetDeserializedData(d);
            archive.GetDeserializedData(s);
            ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
            archive.EndLoad();
        }
        ASSERT_NE(g, nullptr);
        ASSERT_NE(d, nullptr);
        ASSERT_NE(s, nullptr);
        const ITexture* loaded = g->GetTexture(0);
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(d->GetTexture(0), loaded);
        EXPECT_EQ(d->GetTexture(1), loaded);
        EXPECT_EQ(s->GetTexture(0), loaded);
        EXPECT_EQ(s->GetTexture(1), nullptr);
        EXPECT_EQ(static_cast<const u8*>(loaded->GetNativeSurface(0, 0))[0], 0x42);
        // One for each reference the loaded materials took; none of the writer's.
        EXPECT_EQ(loaded->GetRefCount(), 4);
        // Fresh configuration ids, each its own.
        const u32 ids[3] = {g->GetCfgID(), d->GetCfgID(), s->GetCfgID()};
        for (int i = 0; i < 3; ++i) {
            EXPECT_GT(ids[i], before);
            EXPECT_NE(ids[i], written[i]);
            for (int j = 0; j < i; ++j) EXPECT_NE(ids[i], ids[j]);
        }
        EXPECT_TRUE(g->GetId().IsEqual("generic"));
        EXPECT_TRUE(g->GetId().HasSharedName());
        EXPECT_EQ(s->GetEnvMode(), 3u);

        // The race world hands the environment over after loading.
        s->SetTexture(environment, 1);
        EXPECT_EQ(environment->GetRefCount(), 2);
        s->SetTexture(nullptr, 1);

        // The roots go, each giving its textures back: the shared texture goes with the
        // last of them, and its external memory with it.
        memory.ReleaseMemory();
        EXPECT_TRUE(
            TestSupport::EveryObjectReleasedOnce(fs.Get("host:kinds.bin"), fs.Get("host:kinds.ptr"), memory.begin(), 3));
    }
    EXPECT_TRUE(heaps.Balanced());
    EXPECT_EQ(environment->GetRefCount(), 1);
    Release(environment);
}

// Each class's own fields come back as written; flag and enumeration words outside their
// values come back settled.
TEST(MaterialKindsArchive, EveryClassKeepsItsFields) {
    TestSupport::MemoryFileSystem fs;
    MaterialTest::RegisterMaterialClasses();
    CWIIGenericMaterial* generic = MaterialTest::New<CWIIGenericMaterial>();
    generic->SelectTechniqueByName("TexturedVertexColorMaterialUVShift");
    generic->SetUVShift(0.25f, -1.5f, 0);
    generic->SetUVShiftTimeAnimated(true);
    generic->SetCullMode(eCULL_BACK, 0);
    generic->SetSrcBlend(eBLEND_DESTALPHA, 0x11, 0);
    generic->SetDstBlend(eBLEND_ONE, 0x22, 0);
    generic->SetAmbient(GColor(1, 2, 3, 4), 0);
    CWIIGenericLightingMaterial* lighting = MaterialTest::New<CWIIGenericLightingMaterial>();
    lighting->SelectTechniqueByName("VertexColor");
    lighting->SetUVShift(2.0f, 3.0f, 0);
    lighting->SetDiffuse(GColor(5, 6, 7, 8), 0);
    lighting->SetDstBlend(eBLEND_SRCCOLOR, 0x33, 0);
    CWIIDualPassMaterial* dual = MaterialTest::New<CWIIDualPassMaterial>();
    dual->SelectTechniqueByName("TexturedVertexColorUVShift");
    dual->SetAlphaAsSpecular(true);
    dual->SetUVShiftTimeAnimated(true);
    dual->SetUVShift(0.5f, 0.75f, 0);
    dual->SetAmbient(GColor(9, 10, 11, 12), 1);
    dual->SetSrcBlend(eBLEND_ONE, 0x44, 1);
    dual->SetDstBlend(eBLEND_ZERO, 0x55, 0);
    dual->SetCullMode(eCULL_FRONT, 0);
    CWIISphereEnvMaterial* sphere = MaterialTest::New<CWIISphereEnvMaterial>();
    sphere->SelectTechniqueByName("TexturedMaterial_CameraSpaceReflectionVector");
    sphere->SetEnvIntensity(0.5f);
    sphere->SetUseAlphaTextureForEnvIntensity(true);
    sphere->SetCullMode(eCULL_ALL, 0);
    sphere->SetDiffuse(GColor(13, 14, 15, 16), 1);
    CWIIParticleMaterial* particle = MaterialTest::New<CWIIParticleMaterial>();
    particle->SetSrcBlend(eBLEND_ONE, 0x66, 0);
    particle->SetDstBlend(eBLEND_INVDESTCOLOR, 0x77, 0);
    Write("host:fields.bin", generic, lighting, dual, sphere, particle);
    Release(generic);
    Release(lighting);
    Release(dual);
    Release(sphere);
    Release(particle);

    // In the generic material's record, found by its two blend constants: the cull mode
    // (20 bytes before the first constant) becomes 9, the alpha-as-specular byte (16
    // before) 7, the source blend (8 before) 0x40.
    std::string image = fs.Get("host:fields.bin");
    const size_t record = FindWord(image, CWIIGenericMaterial::kClassId);
    ASSERT_NE(record, std::string::npos);
    size_t constants = std::string::npos;
    for (size_t at = record; at + 8 <= image.size() && at < record + sizeof(CWIIGenericMaterial); at += 4) {
        u32 pair[2];
        std::memcpy(pair, image.data() + at, 8);
        if (pair[0] == 0x11 && pair[1] == 0x22) constants = at;
    }
    ASSERT_NE(constants, std::string::npos);
    const u32 cull = 9, source = 0x40;
    std::memcpy(&image[constants - 20], &cull, 4);
    image[constants - 16] = 7;
    std::memcpy(&image[constants - 8], &source, 4);
    fs.Put("host:fields.bin", image);

    CWIIArchiveMemory memory;
    CWIIGenericMaterial* g = nullptr;
    CWIIGenericLightingMaterial* l = nullptr;
    CWIIDualPassMaterial* d = nullptr;
    CWIISphereEnvMaterial* s = nullptr;
    CWIIParticleMaterial* p = nullptr;
    {
        CWIIArchive archive("host:fields.bin");
        ASSERT_EQ(archive.StartLoad("host:fields.bin", memory), ARCHIVE_OK);
        archive.GetDeserializedData(g);
        archive.GetDeserializedData(l);
        archive.GetDeserializedData(d);
        archive.GetDeserializedData(s);
        archive.GetDeserializedData(p);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
    }
    ASSERT_TRUE(g && l && d && s && p);
    float u, v;
    EXPECT_EQ(g->GetPipelineType(), eMATERIALPIPELINE_1);
    EXPECT_TRUE(g->GetVertexColorWithMaterial());
    EXPECT_TRUE(g->GetUVShiftOn());
    EXPECT_TRUE(g->GetUVShiftTimeAnimated());
    EXPECT_TRUE(g->GetAlphaAsSpecular());
    g->GetUVShift(u, v, 0);
    EXPECT_EQ(u, 0.25f);
    EXPECT_EQ(v, -1.5f);
    EXPECT_EQ(g->GetCullMode(0), eCULL_NONE);        // 9 is no cull mode
    EXPECT_EQ(g->GetSrcBlend(0), eBLEND_SRCALPHA);   // nor 0x40 a blend factor
    EXPECT_EQ(g->GetSrcBlendFactor(0), 0x11u);
    EXPECT_EQ(g->GetDstBlendFactor(0), 0x22u);
    EXPECT_EQ(g->GetAmbient(0), GColor(1, 2, 3, 4));

    EXPECT_TRUE(l->GetVertexColor());
    l->GetUVShift(u, v, 0);
    EXPECT_EQ(u, 2.0f);
    EXPECT_EQ(v, 3.0f);
    EXPECT_EQ(l->GetDiffuse(0), GColor(5, 6, 7, 8));
    EXPECT_EQ(l->GetDstBlend(0), eBLEND_SRCCOLOR);
    EXPECT_EQ(l->GetDstBlendFactor(0), 0x33u);

    EXPECT_EQ(d->GetPipelineType(), eMATERIALPIPELINE_0);
    EXPECT_EQ(d->GetTechnique(), 4u);
    EXPECT_TRUE(d->GetVertexColor());
    EXPECT_TRUE(d->GetAlphaAsSpecular());
    EXPECT_TRUE(d->GetUVShiftTimeAnimated());
    d->GetUVShift(u, v, 0);
    EXPECT_EQ(u, 0.5f);
    EXPECT_EQ(v, 0.75f);
    EXPECT_EQ(d->GetAmbient(1), GColor(9, 10, 11, 12));
    EXPECT_EQ(d->GetSrcBlend(1), eBLEND_ONE);
    EXPECT_EQ(d->GetSrcBlendFactor(1), 0x44u);
    EXPECT_EQ(d->GetDstBlend(0), eBLEND_ZERO);
    EXPECT_EQ(d->GetDstBlendFactor(0), 0x55u);
    EXPECT_EQ(d->GetCullMode(0), eCULL_FRONT);

    EXPECT_EQ(s->GetEnvMode(), 5u);
    EXPECT_EQ(s->GetEnvIntensity(), 127 / 255.0f);
    EXPECT_TRUE(s->GetUseAlphaTextureForEnvIntensity());
    EXPECT_EQ(s->GetCullMode(0), eCULL_ALL);
    EXPECT_EQ(s->GetDiffuse(1), GColor(13, 14, 15, 16));

    EXPECT_TRUE(p->GetId().IsEqual("ParticleMaterial"));
    EXPECT_EQ(p->GetStoredSrcBlend(), eBLEND_ONE);
    EXPECT_EQ(p->GetStoredDstBlend(), eBLEND_INVDESTCOLOR);
    memory.ReleaseMemory();
}

// The skinning-lighting material settles its damaged words too: a cull mode, a flag byte
// and blend factors outside their values come back as the defaults.
TEST(MaterialKindsArchive, SkinningLightingSettlesDamagedWords) {
    TestSupport::MemoryFileSystem fs;
    MaterialTest::RegisterMaterialClasses();
    CWIISkinningLightingMaterial* skin = MaterialTest::New<CWIISkinningLightingMaterial>();
    ASSERT_NE(skin, nullptr);
    skin->SetCullMode(eCULL_BACK, 0);
    skin->SetSrcBlend(eBLEND_ONE, 0x5A5A0011u, 0);
    skin->SetDstBlend(eBLEND_ZERO, 0x5A5A0022u, 0);
    Write("host:skin.bin", skin);
    Release(skin);

    // Found by the two blend constants: the blends lie 8 and 4 bytes before them, the cull
    // mode 16 before and the alpha-as-specular byte 12 before.
    std::string image = fs.Get("host:skin.bin");
    size_t constants = std::string::npos;
    for (size_t at = 0; at + 8 <= image.size(); at += 4) {
        u32 pair[2];
        std::memcpy(pair, image.data() + at, 8);
        if (pair[0] == 0x5A5A0011u && pair[1] == 0x5A5A0022u) constants = at;
    }
    ASSERT_NE(constants, std::string::npos);
    ASSERT_GE(constants, 16u);
    const u32 cull = 9, source = 0x40, destination = 0x50000001u;
    std::memcpy(&image[constants - 16], &cull, 4);
    image[constants - 12] = 7;
    std::memcpy(&image[constants - 8], &source, 4);
    std::memcpy(&image[constants - 4], &destination, 4);
    fs.Put("host:skin.bin", image);

    CWIIArchiveMemory memory;
    CWIISkinningLightingMaterial* loaded = nullptr;
    {
        CWIIArchive archive("host:skin.bin");
        ASSERT_EQ(archive.StartLoad("host:skin.bin", memory), ARCHIVE_OK);
        archive.GetDeserializedData(loaded);
        ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
        archive.EndLoad();
    }
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetCullMode(0), eCULL_NONE);
    EXPECT_TRUE(loaded->GetAlphaAsSpecular());
    EXPECT_EQ(loaded->GetSrcBlend(0), eBLEND_SRCALPHA);
    EXPECT_EQ(loaded->GetDstBlend(0), eBLEND_INVSRCALPHA);
    EXPECT_EQ(loaded->GetSrcBlendFactor(0), 0x5A5A0011u);
    memory.ReleaseMemory();
}
