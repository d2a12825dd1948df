// Fuzz target of worlds read from archive images: a generic world with opaque and alpha
// locator nodes (one with a child, one listed in both lists), an empty slot and a name,
// written by the archive writer, edited, loaded in place, then used the way the engine
// uses a loaded world: a live world takes its resources, the particle update, visibility
// ranges in both modes, the far-to-near sort, copies and instances.
//
// Input: 4-byte edit records after a first byte, as for the scene-node target: flags
// (bit 0: the pointer file rather than the image file; bit 1: cut the file at the offset
// instead of writing a byte), a little-endian 16-bit offset (modulo the file's size), a
// byte value.
#include <cstdint>
#include <string>

#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/World/CGenericWorld.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/World/ReversedCameraDistancePred.h"
#include "Engine/World/WorldClasses.h"
#include "fuzz/FuzzParts.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

struct Canonical {
    std::string bin, ptr;
    Canonical() {
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::RegisterWorldClasses();
        TestSupport::MemoryFileSystem fs;
        NOX::CGenericWorld* world = static_cast<NOX::CGenericWorld*>(NOX::CGenericWorld::Create());
        world->Initialize();
        world->SetFlags(3);
        world->SetName(NOX::GString("fuzz"));
        NOX::CObject3d* nodes[5];
        for (int i = 0; i < 5; ++i) {
            nodes[i] = NOX_NEW NOX::CNullObject;
            nodes[i]->SetTranslation(NOX::GVector3(float(i), 1.0f, 10.0f * i));
            nodes[i]->SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0, 0, 1), 1.0f + i));
        }
        nodes[0]->AddChild(nodes[1]);
        nodes[3]->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
        nodes[4]->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
        world->GetObjects3dManager()->Add(nodes[0]);
        world->GetObjects3dManager()->Add(nodes[2]);
        world->GetObjects3dManager()->Add(nullptr);
        world->GetObjects3dManager()->Add(nodes[3]);
        world->GetAlphaObjects3dManager()->Add(nodes[3]);
        world->GetAlphaObjects3dManager()->Add(nodes[4]);
        world->GetLightManager()->Add(nodes[2]);
        NOX::GArchive writer;
        writer.StartWrite();
        writer.AddRoot(static_cast<NOX::CWorld*>(world));
        if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:seed") == NOX::ARCHIVE_OK) {
            bin = fs.Get("host:seed.bin");
            ptr = fs.Get("host:seed.ptr");
        }
        NOX::Release(world);
        for (NOX::CObject3d*& node : nodes) NOX::Release(node);
    }
};

unsigned long Use(NOX::CWorld& loaded) {
    unsigned long sum = loaded.GetFlags() + (loaded.GetName().IsEqual("fuzz") ? 1 : 0);
    NOX::CWorld* live = NOX::CGenericWorld::Create();
    live->Initialize();
    live->TransferResources(loaded.GetObjects3dManager(), loaded.GetAlphaObjects3dManager(), loaded.GetMeshManager(),
                            loaded.GetMaterialManager(), loaded.GetTextureManager(), loaded.GetAnimationManager(),
                            loaded.GetAnimatorManager(), nullptr);
    live->TransferResources(loaded.GetObjects3dManager(), loaded.GetAlphaObjects3dManager(), nullptr, nullptr, nullptr,
                            nullptr, nullptr, nullptr);
    live->Update(1.0f, 0.5f);
    NOX::CCamera* camera = loaded.GetPrivateCamera();
    if (camera) {
        const unsigned int count = live->GetObjects3dManager()->GetSize();
        NOX::CGrowableArray<const NOX::CObject3d*> visible;
        for (unsigned int flags : {0u, 2u}) {
            live->ComputeVisibilityRange(camera, 0, count ? count - 1 : 0, flags, visible);
            live->ComputeVisibilityRange(camera, 1, count + 3, flags, visible);
        }
        sum += visible.size();
        live->GetAlphaObjects3dManager()->Sort(NOX::ReversedCameraDistance_Pred(camera->GetWorldMatrix().GetTranslation()));
    }
    loaded.Instance(*live);
    loaded.Copy(*live);
    sum += live->GetObjects3dManager()->GetSize() + live->GetAlphaObjects3dManager()->GetSize();
    NOX::Release(live);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    // The world root is destroyed with the image: it gives back the camera it made while
    // it was read. Its lists' elements lie in the image, which frees none of them.
    FuzzParts::LoadEditedRoot<NOX::CWorld, NOX::CWorld>(data, size, canonical.bin, canonical.ptr,
                                                   [](NOX::CWorld& world) { return Use(world); });
    return 0;
}
