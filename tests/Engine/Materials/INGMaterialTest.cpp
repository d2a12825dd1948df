// The parameter-table material: values and textures found through a shared description
// by semantic and key, what reads as zero, copies that share, and its archive record.
#include <gtest/gtest.h>

#include "Core/GArchive.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Materials/INGMaterial.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/HeapWatch.h"
#include "tests/Support/ImageReferences.h"
#include "tests/Support/MemoryFileSystem.h"

using namespace NOX;

namespace {

constexpr u32 kTestClassId = 0xA5C20107u;

// The drawing operations stay abstract in the interface: a material that draws nothing.
class TestNGMaterial : public INGMaterial {
public:
    TestNGMaterial() : INGMaterial("ng") {}
    explicit TestNGMaterial(SSerializationPrototype p) : INGMaterial(p) {}
    unsigned int GetClassId() const override { return kTestClassId; }
    int BeginMaterial(const CRenderDeviceStateContext&) override { return 1; }
    int EndMaterial(const CRenderDeviceStateContext&) override { return 1; }
    int BeginPass(const unsigned int&, const CRenderDeviceStateContext&) override { return 1; }
    int EndPass() override { return 1; }
};

// Ambient at 0, diffuse at 4, specular at 8, power 12, intensity 13, reflectivity 14;
// texture key 7 in slot 1, key 9 in slot 0, key 11 past the slots.
CMaterialParamsInfo* Description() {
    CMaterialParamsInfo* info = NOX_NEW CMaterialParamsInfo;
    info->AddValue(INGMaterial::SEMANTIC_ENV_REFLECTIVITY, 14);
    info->AddValue(INGMaterial::SEMANTIC_AMBIENT, 0);
    info->AddValue(INGMaterial::SEMANTIC_SPECULAR_POWER, 12);
    info->AddValue(INGMaterial::SEMANTIC_DIFFUSE, 4);
    info->AddValue(INGMaterial::SEMANTIC_SPECULAR, 8);
    info->AddValue(INGMaterial::SEMANTIC_SPECULAR_INTENSITY, 13);
    info->AddTexture(9, 0);
    info->AddTexture(7, 1);
    info->AddTexture(11, 5);
    return info;
}

}  // namespace

TEST(INGMaterial, WithoutADescriptionEverythingReadsZero) {
    TestNGMaterial m;
    m.SetAmbient(GColor(1, 2, 3, 4), 0);
    m.SetSpecularPower(5.0f, 0);
    EXPECT_EQ(m.GetAmbient(0), GColor(0, 0, 0, 0));
    EXPECT_EQ(m.GetSpecular(0), GColor(0, 0, 0, 0));
    EXPECT_EQ(m.GetSpecularPower(0), 0.0f);
    EXPECT_EQ(m.GetEnvReflectivity(0), 0.0f);
    EXPECT_EQ(m.GetTexture(7), nullptr);
    EXPECT_EQ(m.GetSrcBlend(0), eBLEND_SRCALPHA);
    EXPECT_EQ(m.GetDstBlend(0), eBLEND_INVSRCALPHA);
    EXPECT_EQ(m.GetSrcBlendFactor(0), 0u);
    m.SetCullMode(eCULL_BACK, 0);
    EXPECT_EQ(m.GetCullMode(0), eCULL_BACK);
}

TEST(INGMaterial, ValuesAndTexturesByTheDescription) {
    CMaterialParamsInfo* info = Description();
    TestNGMaterial m;
    m.SetParamsInfo(info, 15, 2);
    EXPECT_EQ(info->GetRefCount(), 2);
    m.SetAmbient(GColor(255, 0, 255, 0), 0);
    m.SetDiffuse(GColor(0, 255, 0, 255), 0);
    m.SetSpecularPower(0.5f, 0);
    m.SetSpecularIntensity(2.0f, 0);
    m.SetEnvReflectivity(0.25f, 0);
    EXPECT_EQ(m.GetAmbient(0), GColor(255, 0, 255, 0));
    EXPECT_EQ(m.GetDiffuse(0), GColor(0, 255, 0, 255));
    EXPECT_EQ(m.GetSpecular(0), GColor(0, 0, 0, 0));
    EXPECT_EQ(m.GetSpecularPower(0), 0.5f);
    EXPECT_EQ(m.GetSpecularIntensity(0), 2.0f);
    EXPECT_EQ(m.GetEnvReflectivity(0), 0.25f);

    CWIITexture2d* texture = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 3));
    m.SetTexture(texture, 7);
    EXPECT_EQ(m.GetTexture(7), texture);
    EXPECT_EQ(m.GetTexture(9), nullptr);
    EXPECT_EQ(texture->GetRefCount(), 2);
    m.SetTexture(texture, 8);   // no such key
    m.SetTexture(texture, 11);  // a slot past the material's
    EXPECT_EQ(texture->GetRefCount(), 2);
    m.SetTexture(nullptr, 7);
    EXPECT_EQ(texture->GetRefCount(), 1);
    m.SetTexture(texture, 7);

    // A copy shares the textures and the description and takes the values.
    TestNGMaterial copy;
    m.Copy(copy);
    EXPECT_EQ(copy.GetTexture(7), texture);
    EXPECT_EQ(texture->GetRefCount(), 3);
    EXPECT_EQ(copy.GetParamsInfo(), info);
    EXPECT_EQ(info->GetRefCount(), 3);
    EXPECT_EQ(copy.GetDiffuse(0), GColor(0, 255, 0, 255));
    EXPECT_EQ(copy.GetCfgID(), m.GetCfgID());
    m.Copy(m);
    EXPECT_EQ(texture->GetRefCount(), 3);
    Release(texture);
    Release(info);
}

// The record walks the base part, the texture slots, the values and the cull mode; the
// description is not part of the image, and every loaded texture takes a reference.
TEST(INGMaterial, ArchiveRecordLoadsInPlace) {
    TestSupport::MemoryFileSystem fs;
    CWIIArchive::Registerer archiveClass;
    DrawTest::RegisterDrawingClasses();
    TSingleton<CSerializationRegistry>::GetInstance()->Register<TestNGMaterial>(kTestClassId);
    CMaterialParamsInfo* info = Description();
    TestNGMaterial* m = NOX_NEW TestNGMaterial;
    m->SetParamsInfo(info, 15, 2);
    Release(info);
    m->SetDiffuse(GColor(0, 255, 255, 0), 0);
    m->SetEnvReflectivity(0.75f, 0);
    m->SetCullMode(eCULL_FRONT, 0);
    CWIITexture2d* texture = DrawTest::MakeTexture(2, 2, std::vector<u8>(16, 0x33));
    m->SetTexture(texture, 9);
    Release(texture);
    {
        CWIIArchive writer;
        writer.StartWrite();
        writer.AddRoot(m);
        ASSERT_EQ(writer.EndWrite(), ARCHIVE_OK) << writer.GetWriteError();
        ASSERT_EQ(writer.SaveFiles("host:ng.bin"), ARCHIVE_OK);
    }
    Release(m);

    EngineTest::HeapWatch heaps;
    {
        CWIIArchiveMemory memory;
        TestNGMaterial* loaded = nullptr;
        {
            CWIIArchive archive("host:ng.bin");
            ASSERT_EQ(archive.StartLoad("host:ng.bin", memory), ARCHIVE_OK);
            archive.GetDeserializedData(loaded);
            ASSERT_FALSE(archive.IsCorrupt()) << archive.GetCorruptionReason();
            archive.EndLoad();
        }
        ASSERT_NE(loaded, nullptr);
        EXPECT_EQ(loaded->GetParamsInfo(), nullptr);
        EXPECT_EQ(loaded->GetCullMode(0), eCULL_FRONT);
        // Without a description nothing is found; with one again, the values are there.
        EXPECT_EQ(loaded->GetDiffuse(0), GColor(0, 0, 0, 0));
        CMaterialParamsInfo* again = Description();
        loaded->SetParamsInfo(again, 0, 0);
        Release(again);
        EXPECT_EQ(loaded->GetDiffuse(0), GColor(0, 255, 255, 0));
        EXPECT_EQ(loaded->GetEnvReflectivity(0), 0.75f);
        const ITexture* t = loaded->GetTexture(9);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(static_cast<const u8*>(t->GetNativeSurface(0, 0))[0], 0x33);
        EXPECT_EQ(t->GetRefCount(), 1);  // the material's
        // The image goes: the material, its texture with its block, and the description
        // given to it since.
        memory.ReleaseMemory();
        EXPECT_TRUE(TestSupport::EveryObjectReleasedOnce(fs.Get("host:ng.bin"), fs.Get("host:ng.ptr"), memory.begin(), 1));
    }
    EXPECT_TRUE(heaps.Balanced());
}
