// The services the race world and the car graphics rely on: the model material store,
// the texture look-ups by name, the overlay objects of the skid marks, and the hand-back
// of a whole array of archive memories.
#include <gtest/gtest.h>

#include <memory>

#include "Core/NoxNew.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Materials/CWIIGenericMaterial.h"
#include "Engine/Render/CWIIDepthStencil.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Runtime/CEngine.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CModel3d.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/COverlayObj.h"
#include "GameLib/World/NOX_ModelMaterialStore.h"
#include "tests/Engine/Support/EngineTestSupport.h"
#include "tests/GameLib/World/WorldRig.h"

using namespace NOX;

namespace {

CWIIGenericMaterial* Material(GColor diffuse, u8 ambientAlpha) {
    CWIIGenericMaterial* material = CMaterialManager::Create<CWIIGenericMaterial>();
    material->SetDiffuse(diffuse, 0);
    material->SetAmbient(GColor(0, 0, 0, ambientAlpha), 0);
    return material;
}

// A model with one mesh per material given.
CModel3d* ModelWith(std::initializer_list<CMaterial*> materials) {
    CModel3d* model = NOX_NEW CModel3d;
    for (CMaterial* material : materials) {
        CMesh* mesh = CMeshManager::Create();
        mesh->AddMaterial(material);
        model->AddMesh(mesh);
        Release(mesh);
    }
    return model;
}

ITexture* Named(ITexture* texture, const char* name) {
    texture->SetName(GString(name));
    return texture;
}

}  // namespace

TEST(ModelMaterialStore, AddsEachMaterialOnceWithItsFirstColours) {
    GameWorldTest::RegisterWorldClasses();
    CWIIGenericMaterial* body = Material(GColor(200, 10, 20, 255), 128);
    CWIIGenericMaterial* glass = Material(GColor(1, 2, 3, 255), 0);  // ambient alpha 0
    CWIIGenericMaterial* tyre = Material(GColor(30, 30, 30, 255), 255);
    CModel3d* car = ModelWith({body, glass});
    CModel3d* wheel = ModelWith({body, tyre});
    NOX_ModelMaterialStore store;
    store.Reserve(NOX_ModelMaterialStore::kReservedEntries);

    EXPECT_EQ(store.Add(car), 1);
    EXPECT_EQ(store.Add(car), 1);  // nothing added: the index of the last mesh's material
    ASSERT_EQ(store.GetSize(), 2u);
    // The shared body is kept with the colours it had when the first model brought it.
    body->SetDiffuse(GColor(9, 9, 9, 255), 0);
    EXPECT_EQ(store.Add(wheel), 2);  // the wheel's new tyre after its known body
    ASSERT_EQ(store.GetSize(), 3u);
    EXPECT_EQ(store.GetAt(0), body);
    EXPECT_EQ(store.GetAt(1), glass);
    EXPECT_EQ(store.GetAt(2), tyre);
    EXPECT_EQ(store.GetRed()[0], 200);
    EXPECT_EQ(store.GetGreen()[0], 10);
    EXPECT_EQ(store.GetBlue()[0], 20);
    EXPECT_EQ(store.GetAlpha()[0], 128);
    EXPECT_EQ(store.GetAlpha()[1], 255);  // ambient alpha 0 is kept as 255
    EXPECT_EQ(store.GetRed()[2], 30);
    EXPECT_EQ(store.GetAlpha()[2], 255);
    for (const auto* a : {&store.GetAlpha(), &store.GetRed(), &store.GetGreen(), &store.GetBlue()})
        EXPECT_EQ(a->size(), 3u);
    EXPECT_EQ(body->GetRefCount(), 1 + 2 + 1);  // ours, two meshes, the store

    CModel3d* empty = NOX_NEW CModel3d;
    EXPECT_EQ(store.Add(empty), -1);
    EXPECT_EQ(store.Add(nullptr), -1);
    EXPECT_EQ(store.GetSize(), 3u);
    for (CModel3d* m : {car, wheel, empty}) Release(m);
    for (CWIIGenericMaterial* m : {body, glass, tyre}) Release(m);
}

TEST(GameWorldTextures, TheFirstTextureOfThatNameAndClass) {
    GameWorldTest::RegisterWorldClasses();
    CGameWorld* world = static_cast<CGameWorld*>(CGameWorld::Create());
    ASSERT_EQ(world->Initialize(), 1);
    ITexture* depth = Named(CWIIDepthStencil::Create(), "Skid");
    ITexture* first = Named(CWIITexture2d::Create(), "Skid");
    ITexture* second = Named(CWIITexture2d::Create(), "Skid");
    ITexture* paint = Named(CWIITexture2d::Create(), "Paint");
    for (ITexture* t : {depth, first, second}) world->GetStaticWorld()->GetTextureManager()->Add(t);
    world->GetDynamicWorld()->GetTextureManager()->Add(paint);

    EXPECT_EQ(world->FindTextureByNameStaticWorld(GString("Skid")), first);
    EXPECT_EQ(world->FindTextureByNameStaticWorld(GString("Paint")), nullptr);
    EXPECT_EQ(world->FindTextureByName(GString("Paint")), paint);
    EXPECT_EQ(world->FindTextureByName(GString("Skid")), nullptr);  // the track's are not the cars'
    // Only 2D textures count, whatever else has the name.
    world->GetDynamicWorld()->GetTextureManager()->Add(depth);
    EXPECT_EQ(world->FindTextureByName(GString("Skid")), nullptr);
    for (ITexture* t : {depth, first, second, paint}) Release(t);
    Release(world);
}

TEST(OverlayObject, ItsMeshMaterialAndVertexLayouts) {
    GameWorldTest::RegisterWorldClasses();
    CGameWorld* world = static_cast<CGameWorld*>(CGameWorld::Create());
    ASSERT_EQ(world->Initialize(), 1);
    ITexture* skid = Named(CWIITexture2d::Create(), "CarSkid");
    world->GetStaticWorld()->GetTextureManager()->Add(skid);

    COverlayObj* marks = NOX_NEW COverlayObj;
    marks->CreateMesh(*world, GString("CarSkid"), GString("CarSkid"), true);
    ASSERT_NE(marks->GetMesh(), nullptr);
    EXPECT_EQ(marks->GetMesh()->GetPrimitiveType(), eMESHPRIMITIVE_TRIANGLESTRIP);
    EXPECT_EQ(marks->GetLocalBoundingSphere().GetRadius(), COverlayObj::kNeverCulledRadius);
    const CMaterial* material = marks->GetMesh()->GetMaterial();
    ASSERT_NE(material, nullptr);
    EXPECT_EQ(material->GetClassId(), CWIIGenericMaterial::kClassId);
    EXPECT_EQ(material->GetTexture(0), skid);
    EXPECT_EQ(material->GetRefCount(), 1);  // the mesh's

    // A texture the track does not have: no material, drawn as nothing.
    COverlayObj* plain = NOX_NEW COverlayObj;
    plain->CreateMesh(*world, GString("Other"), GString("NoSuchTexture"), false);
    ASSERT_NE(plain->GetMesh(), nullptr);
    EXPECT_EQ(plain->GetMesh()->GetMaterial(), nullptr);

    // Vertex layouts: position, colour at 12 and coordinates at 16; or coordinates at 12.
    marks->CreateVertexBuffer(8, true);
    plain->CreateVertexBuffer(6, false);
    const struct {
        COverlayObj* object;
        unsigned int vertices;
        std::vector<SVertexElement> layout;
    } expected[] = {
        {marks, 8, {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0}, {12, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0},
                    {16, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}}},
        {plain, 6, {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0}, {12, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}}},
    };
    for (const auto& e : expected) {
        ASSERT_EQ(e.object->GetMesh()->GetVertexBuffers().size(), 1u);
        const IVertexBuffer* buffer = e.object->GetMesh()->GetVertexBuffer(0);
        EXPECT_EQ(buffer->GetNumElements(), e.vertices);
        EXPECT_EQ(buffer->GetRefCount(), 1);  // the mesh's
        const IVertexBuffer::Declaration& layout = *buffer->GetVertexDeclaration();
        ASSERT_GE(layout.size(), e.layout.size());
        for (size_t i = 0; i < e.layout.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(layout[i].m_uiOffset, e.layout[i].m_uiOffset);
            EXPECT_EQ(layout[i].m_uiType, e.layout[i].m_uiType);
            EXPECT_EQ(layout[i].m_uiUsage, e.layout[i].m_uiUsage);
        }
        if (layout.size() > e.layout.size()) {
            EXPECT_TRUE(layout[e.layout.size()].IsEnd());
        }
    }
    Release(marks);
    Release(plain);
    Release(skid);
    Release(world);
}

// Three memories handed back as one array wait, in order, for the engine's next release;
// the array is left empty with its storage.
TEST(ArchiveRelease, AnArrayOfMemoriesWaitsForTheNextFrame) {
    EngineTest::Scope scope;
    std::unique_ptr<CEngine> engine(new CEngine);
    CArchiveManager* pending = engine->GetArchiveManager();
    CGrowableArray<GArchiveMemory*> memories;
    for (int i = 0; i < 3; ++i) memories.push_back(CArchiveMemory::Create());
    const unsigned long capacity = memories.capacity();
    NOX_FreeArchiveArray(memories);
    EXPECT_EQ(memories.size(), 0u);
    EXPECT_EQ(memories.capacity(), capacity);
    EXPECT_EQ(pending->GetPendingCount(), 3u);
    NOX_FreeArchive(nullptr);  // harmless
    pending->ReleaseArchives();
    EXPECT_EQ(pending->GetPendingCount(), 0u);
    engine.reset();

    // Without an engine nothing could still draw from them: they go at once.
    for (int i = 0; i < 2; ++i) memories.push_back(CArchiveMemory::Create());
    NOX_FreeArchiveArray(memories);
    EXPECT_EQ(memories.size(), 0u);
}
