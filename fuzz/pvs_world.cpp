// Fuzz target of potentially-visible-set worlds read from archive images: a PVS world
// with opaque locator nodes (one with a child), an empty slot, alpha nodes, two sectors
// (four and two slices) and the cached bit set and spheres, written by the archive
// writer, edited, loaded in place, then used the way the engine uses one: sectors chosen
// for cameras inside, outside and on an edge, visibility over opaque and alpha ranges
// (the alpha list sorted with its spheres), a live world taking its resources, copies
// and instances.
//
// Input: 4-byte edit records after a first byte, as for the world target: flags (bit 0:
// the pointer file rather than the image file; bit 1: cut the file at the offset instead
// of writing a byte), a little-endian 16-bit offset (modulo the file's size), a byte value.
#include <cstdint>
#include <string>

#include "Core/GArchive.h"
#include "Core/GLoadArchiveMemory.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/World/CPVSWorld.h"
#include "Engine/World/LightAndPVSClasses.h"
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
        NOX::RegisterLightAndPVSClasses();
        TestSupport::MemoryFileSystem fs;
        NOX::CPVSWorld* world = static_cast<NOX::CPVSWorld*>(NOX::CPVSWorld::Create());
        world->Initialize();
        world->SetName(NOX::GString("pvs"));
        NOX::CObject3d* nodes[12];
        for (int i = 0; i < 12; ++i) {
            nodes[i] = NOX_NEW NOX::CNullObject;
            nodes[i]->SetTranslation(NOX::GVector3(float(i % 4) * 5.0f - 8.0f, 0.0f, i < 6 ? 20.0f : -20.0f));
            nodes[i]->SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0, 0, 0), 1.0f + i % 3));
        }
        nodes[0]->AddChild(nodes[1]);
        for (int i = 0; i < 9; ++i) world->GetObjects3dManager()->Add(nodes[i]);
        world->GetObjects3dManager()->Add(nullptr);
        for (int i = 9; i < 12; ++i) {
            nodes[i]->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
            world->GetAlphaObjects3dManager()->Add(nodes[i]);
        }
        for (int s = 0; s < 2; ++s) {
            NOX::CPVSSector sector(s == 0 ? -30.0f : 30.0f, 30.0f, 60.0f, 60.0f, s == 0 ? 4 : 2);
            for (unsigned int k = 0; k < sector.GetSliceCount(); ++k) {
                for (unsigned int bit = k; bit < 10; bit += 2 + s) sector.GetOpaqueVisibility(k).SetBit(bit);
            }
            world->GetSectorGrid().AddSector(sector);
        }
        world->SyncBitArrayAndWorldBSpheres();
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

unsigned long Visible(NOX::CPVSWorld& world, NOX::CCamera* camera) {
    NOX::CGrowableArray<const NOX::CObject3d*> visible;
    const unsigned int opaque = world.GetObjects3dManager()->GetSize();
    const unsigned int alpha = world.GetAlphaObjects3dManager()->GetSize();
    world.ComputeVisibilityRange(camera, 0, opaque ? opaque - 1 : 0, 0, visible);
    world.ComputeVisibilityRange(camera, 3, 12, 0, visible);
    world.ComputeVisibilityRange(camera, 0, alpha ? alpha - 1 : 0, NOX::CPVSWorld::kRangeAlphaList, visible);
    world.ComputeVisibilityRange(camera, 1, 1, NOX::CPVSWorld::kRangeAlphaList | 2, visible);
    return visible.size();
}

unsigned long Use(NOX::CPVSWorld& loaded) {
    unsigned long sum = loaded.GetName().IsEqual("pvs") ? 1 : 0;
    NOX::CCamera* camera = loaded.GetPrivateCamera();
    if (!camera) return sum;
    const NOX::GVector3 places[] = {NOX::GVector3(0, 0, 0), NOX::GVector3(30, 0, 0), NOX::GVector3(500, 0, 0),
                                    NOX::GVector3(30, 0, 30)};
    const NOX::GVector3 directions[] = {NOX::GVector3(0, 0, 1), NOX::GVector3(0, 0, -1), NOX::GVector3(-1, 0, 0),
                                        NOX::GVector3(0, 0, 0)};
    for (int i = 0; i < 4; ++i) {
        NOX::GMatrix look;
        look.LookAt(places[i], places[i] + NOX::GVector3(0, 0, 1), NOX::GVector3(0, 1, 0));
        camera->SetLocalMatrix(look);
        loaded.SetRenderSector(places[i], directions[i]);
        sum += static_cast<unsigned long>(loaded.GetCurrentSector() + 2) + Visible(loaded, camera);
    }
    NOX::CPVSWorld* live = static_cast<NOX::CPVSWorld*>(NOX::CPVSWorld::Create());
    live->Initialize();
    live->TransferResources(loaded.GetObjects3dManager(), loaded.GetAlphaObjects3dManager(), loaded.GetMeshManager(),
                            loaded.GetMaterialManager(), loaded.GetTextureManager(), loaded.GetAnimationManager(),
                            loaded.GetAnimatorManager(), nullptr);
    live->Update(1.0f, 0.5f);
    live->SetRenderSector(places[0], directions[0]);
    sum += Visible(*live, camera);
    loaded.Copy(*live);
    live->SetRenderSector(places[1], directions[2]);
    sum += Visible(*live, camera);
    loaded.Instance(*live);
    live->SetRenderSector(places[0], directions[1]);
    sum += Visible(*live, camera);
    NOX::Release(live);
    return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Canonical canonical;
    // The world root is destroyed with the image: it gives back the camera it made while
    // it was read. Its lists' elements lie in the image, which frees none of them.
    FuzzParts::LoadEditedRoot<NOX::CWorld, NOX::CPVSWorld>(data, size, canonical.bin, canonical.ptr,
                                                   [](NOX::CPVSWorld& world) { return Use(world); });
    return 0;
}
