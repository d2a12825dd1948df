// Fuzz target of sectorized worlds and debug shapes read from archive images: a
// sectorized world with sectors, its outline switch on, and debug shapes among its nodes
// (a box with a sphere child, an arrow, a convex body with a buffer of its own), written
// by the archive writer, edited, loaded in place, then used: the loaded world starts
// without sectors whatever the image holds in their place, takes sectors built in code,
// and its grid is tested against a frustum; a live world takes its nodes; the shapes'
// buffers and sizes are read.
//
// Input: 4-byte edit records after a first byte, as for the world target: flags (bit 0:
// the pointer file rather than the image file; bit 1: cut the file at the offset instead
// of writing a byte), a little-endian 16-bit offset (modulo the file's size), a byte value.
#include <cstdint>
#include <string>

#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CArrow.h"
#include "Engine/Scene/CBox.h"
#include "Engine/Scene/CFrustum.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/World/CSectorizedWorld.h"
#include "Engine/Scene/CSphere.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Scene/ConvexBodyObj3d.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/World/SectorCameraAndShapeClasses.h"
#include "Engine/World/WorldClasses.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

void Register() {
    static NOX::CWIIVertexBuffer::Registerer vertices;
    NOX::RegisterSceneNodeClasses();
    NOX::RegisterMeshClasses();
    NOX::RegisterWorldClasses();
    NOX::RegisterSectorCameraAndShapeClasses();
}

struct Canonical {
    std::string bin, ptr;
    Canonical() {
        Register();
        TestSupport::MemoryFileSystem fs;
        NOX::CSectorizedWorld* world = static_cast<NOX::CSectorizedWorld*>(NOX::CSectorizedWorld::Create());
        world->Initialize();
        world->GetGrid().SetRect(-50.0f, 50.0f, 100.0f, 100.0f);
        world->SetDrawSectors(true);
        NOX::CBox* box = static_cast<NOX::CBox*>(NOX::CBox::Create());
        box->SetSize(NOX::GVector3(1.0f, 2.0f, 3.0f));
        NOX::CObject3d* sphere = NOX::CSphere::Create();
        box->AddChild(sphere);
        NOX::CObject3d* arrow = NOX::CArrow::Create();
        NOX::ConvexBodyObj3d* body = static_cast<NOX::ConvexBodyObj3d*>(NOX::ConvexBodyObj3d::Create());
        static const NOX::SVertexElement layout[] = {
            NOX::SVertexElement(0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 0),
            NOX::SVertexElement::DeclarationEnd()};
        NOX::IVertexBuffer* buffer = NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, 3, layout);
        if (buffer && buffer->LockData(NOX::LOCKMODE_DISCARD)) {
            for (unsigned int v = 0; v < 3; ++v) buffer->SetXYZ(v, float(v), float(v & 1), 1.0f);
        }
        if (buffer) buffer->UnlockData();
        body->SetMeshBuffer(buffer);
        NOX::Release(buffer);
        world->GetObjects3dManager()->Add(box);
        world->GetObjects3dManager()->Add(arrow);
        world->GetObjects3dManager()->Add(body);
        const int first = world->AddSector(-10.0f, 10.0f, 20.0f, 20.0f);
        const int second = world->AddSector(10.0f, 10.0f, 20.0f, 20.0f);
        world->AddNodeIndexToSector(first, 0);
        world->AddNodeIndexToSector(first, 2);
        world->AddNodeIndexToSector(second, 1);
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(static_cast<NOX::CWorld*>(world));
        if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:seed") == NOX::ARCHIVE_OK) {
            bin = fs.Get("host:seed.bin");
            ptr = fs.Get("host:seed.ptr");
        }
        NOX::Release(world);
        NOX::Release(box);
        NOX::Release(sphere);
        NOX::Release(arrow);
        NOX::Release(body);
    }
};

unsigned long Shapes(const NOX::CObject3d* node) {
    unsigned long sum = 0;
    if (!node) return sum;
    if (const NOX::CBox* box = dynamic_cast<const NOX::CBox*>(node)) {
        sum += box->GetColor().r + (box->GetSize().x > 0.0f ? 1 : 0);
        if (box->GetMeshBuffer()) sum += box->GetMeshBuffer()->GetNumElements();
    } else if (const NOX::ConvexBodyObj3d* body = dynamic_cast<const NOX::ConvexBodyObj3d*>(node)) {
        if (body->GetMeshBuffer()) sum += body->GetMeshBuffer()->GetNumElements();
    } else if (const NOX::CArrow* arrow = dynamic_cast<const NOX::CArrow*>(node)) {
        sum += arrow->GetLength() > 0.0f ? 1 : 0;
    }
    for (unsigned long i = 0; i < node->GetChildren().size(); ++i) sum += Shapes(node->GetChildren()[i]);
    return sum;
}

unsigned long Use(NOX::CSectorizedWorld& loaded) {
    unsigned long sum = loaded.GetGrid().GetSectorCount() + loaded.GetFrameBits().size();
    const NOX::CObjects3dManager* opaque = loaded.GetObjects3dManager();
    for (unsigned int i = 0; i < opaque->GetSize(); ++i) sum += Shapes(opaque->GetAt(i));
    // Sectors built in code on the loaded world, tested against a frustum along +Z.
    const int sector = loaded.AddSector(-5.0f, 20.0f, 10.0f, 10.0f);
    for (unsigned int i = 0; sector >= 0 && i < opaque->GetSize(); ++i) loaded.AddNodeIndexToSector(sector, i);
    NOX::CFrustum frustum;
    frustum.SetupPerspective(NOX::SFrustumParams(0.5f, -0.5f, 0.5f, -0.5f, 0.1f, 100.0f), NOX::eCoordSystemLH);
    NOX::CBitArray out;
    out.resize(opaque->GetSize() / 8 + 1);
    out.Zero();
    sum += loaded.GetGrid().IsVisible(frustum, NOX::GVector3(0.0f, 0.0f, 0.0f), out) ? 1 : 0;
    NOX::CWorld* live = NOX::CSectorizedWorld::Create();
    live->Initialize();
    live->TransferResources(loaded.GetObjects3dManager(), loaded.GetAlphaObjects3dManager(), loaded.GetMeshManager(),
                            loaded.GetMaterialManager(), loaded.GetTextureManager(), loaded.GetAnimationManager(),
                            loaded.GetAnimatorManager(), nullptr);
    sum += live->GetObjects3dManager()->GetSize();
    NOX::Release(live);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    // The world root is destroyed with the image, with the sector built on it.
    FuzzParts::LoadEditedRoot<NOX::CWorld, NOX::CSectorizedWorld>(data, size, canonical.bin, canonical.ptr,
                                                   [](NOX::CSectorizedWorld& world) { return Use(world); });
    return 0;
}
