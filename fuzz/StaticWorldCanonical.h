// The static track world the static-world fuzz target edits, and its seed test writes
// edits of: a static world (a PVS world with the track's scene settings) holding opaque
// and alpha locator nodes, one sector of four slices and its settings strings, written
// by the archive writer as an image and pointer file.
#pragma once
#include <cstdint>
#include <string>

#include "Core/CSerializationRegistry.h"
#include "Core/GArchive.h"
#include "Core/GString.h"
#include "Core/NoxNew.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CNullObject.h"
#include "Engine/World/LightAndPVSClasses.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "tests/Support/MemoryFileSystem.h"

namespace StaticWorldCanonical {

struct Files {
    std::string bin, ptr;
    // Offsets in the image file: the settings record, and its climate word.
    uint32_t settings = 0, climate = 0;
};

inline void Register() {
    NOX::RegisterSceneNodeClasses();
    NOX::RegisterMeshClasses();
    NOX::RegisterWorldClasses();
    NOX::RegisterLightAndPVSClasses();
    NOX::CGameStaticWorld::Register();
}

inline Files Build() {
    Register();
    Files files;
    TestSupport::MemoryFileSystem fs;
    NOX::CGameStaticWorld* world = static_cast<NOX::CGameStaticWorld*>(NOX::CGameStaticWorld::Create());
    world->SetName(NOX::GString("track"));
    NOX::SceneEnvParams& scene = world->GetSceneEnvParams();
    scene.m_sSceneName = "Harbour";
    scene.m_sSkyFilename = "Data\\Tracks\\Harbour\\Sky.bin";
    scene.m_eClimate = NOX::WORLD_CLIMATE_RAIN;
    scene.m_bFogEnable = true;
    scene.m_uiTrackVariant = 2;
    NOX::CObject3d* nodes[6];
    for (int i = 0; i < 6; ++i) {
        nodes[i] = NOX_NEW NOX::CNullObject;
        nodes[i]->SetTranslation(NOX::GVector3(float(i) * 4.0f - 10.0f, 0.0f, 15.0f));
        nodes[i]->SetLocalBoundingSphere(NOX::CBoundingSphere(NOX::GVector3(0, 0, 0), 1.0f + i % 2));
        if (i >= 4) nodes[i]->SetFlags(NOX::eObject3dAlpha, 0xFFFFFFFFu);
        (i < 4 ? world->GetObjects3dManager() : world->GetAlphaObjects3dManager())->Add(nodes[i]);
    }
    NOX::CPVSSector sector(-30.0f, 30.0f, 60.0f, 60.0f, 4);
    for (unsigned int k = 0; k < sector.GetSliceCount(); ++k) sector.GetOpaqueVisibility(k).SetBit(k);
    world->GetSectorGrid().AddSector(sector);
    world->SyncBitArrayAndWorldBSpheres();
    NOX::GArchive writer;
    writer.StartWrite();
    writer.AddRoot(static_cast<NOX::CWorld*>(world));
    if (writer.EndWrite() == NOX::ARCHIVE_OK && writer.SaveFiles("host:seed") == NOX::ARCHIVE_OK) {
        files.bin = fs.Get("host:seed.bin");
        files.ptr = fs.Get("host:seed.ptr");
    }
    // The world's place in the image is its root slot's value, the image after the
    // file's 32-byte header.
    uint64_t root = 0;
    for (int b = 7; b >= 0 && files.bin.size() >= 40; --b)
        root = root << 8 | static_cast<unsigned char>(files.bin[32 + b]);
    const char* base = reinterpret_cast<const char*>(world);
    files.settings = static_cast<uint32_t>(32 + root + (reinterpret_cast<const char*>(&scene) - base));
    files.climate = static_cast<uint32_t>(32 + root + (reinterpret_cast<const char*>(&scene.m_eClimate) - base));
    NOX::Release(world);
    for (NOX::CObject3d*& node : nodes) NOX::Release(node);
    return files;
}

}  // namespace StaticWorldCanonical
