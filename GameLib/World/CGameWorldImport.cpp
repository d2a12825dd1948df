// Filling the race world while the race loads: the track's settings and archive into
// the static world, each car's archive into the cars' world, and the cars' shadow models
// out of the cars' world into the shadow list. Archives are loaded in place; their
// memories live until the world goes (CGameWorld.cpp hands them back last).
#include <cstring>

#include "Core/ArchiveFileFormat.h"
#include "Core/GString.h"
#include "Core/Hash64.h"
#include "Engine/World/CPVSWorld.h"
#include "Engine/World/WorldImage.h"
#include "GameLib/Base/CArchiveMemory.h"
#include "GameLib/World/CGameStaticWorld.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

namespace {

// The objects whose name hashes to id.
struct NamedBy {
    u64 id;
    bool operator()(const CObject3d* object) const { return object && object->GetId().GetHash() == id; }
};

// The track's files and layout variant from the path's stem (the path without its
// extension): "#" after the stem's first character followed by a digit 1 to 9 selects
// that variant and cuts the base name before the "#"; any other stem is the base name
// whole with variant 0. A stem holding "Rain" (this case only) reads the "_Rain" files.
void TrackNames(const char* path, GString& base, u8& variant) {
    GString stem, extension;
    GString(path).FindFilenameExtension(stem, extension);
    base = stem;
    variant = 0;
    const int hash = stem.Find('#');
    if (hash > 0) {
        const char digit = stem.c_str()[hash + 1];
        if (digit >= '1' && digit <= '9') {
            variant = static_cast<u8>(digit - '0');
            base = stem.Left(hash);
        }
    }
    if (std::strstr(stem.c_str(), "Rain")) base += GString("_Rain");
}

}  // namespace

int CGameWorld::ImportTrack(const char* path, bool loadArchive) {
    if (!path || !m_poStaticWorld) return -1;
    GString base;
    u8 variant = 0;
    TrackNames(path, base, variant);
    m_poStaticWorld->GetSceneEnvParams().m_uiTrackVariant = variant;
    if (m_poStaticWorld->ImportSceneEnvParams((base + GString(".xge")).c_str()) == 0) return -1;

    bool loaded = false;
    if (loadArchive) {
        m_poTrackArchiveWorld = nullptr;
        CArchiveMemory* memory = CArchiveMemory::Create();
        CWorld* world = nullptr;
        if (memory && LoadWorldImage((base + GString(".bin")).c_str(), *memory, world) == ARCHIVE_OK) {
            // A track imported before keeps its memory until the world goes: its objects
            // are still listed.
            if (m_poTrackArchiveMemory) m_aCarArchives.push_back(m_poTrackArchiveMemory);
            m_poTrackArchiveMemory = memory;
            m_poTrackArchiveWorld = world;
        } else {
            NOX_FreeArchive(memory);
        }
        if (world) {
            m_bStaticWorldIsPVS = world->GetClassId() == CPVSWorld::kClassId;
            m_poStaticWorld->TransferResources(world->GetObjects3dManager(), world->GetAlphaObjects3dManager(),
                                               world->GetMeshManager(), world->GetMaterialManager(),
                                               world->GetTextureManager(), world->GetAnimationManager(),
                                               world->GetAnimatorManager(), nullptr);
            loaded = true;
        } else {
            m_bStaticWorldIsPVS = false;
        }
    }
    if (!loaded) {
        ImportColladaData(m_poStaticWorld, path, nullptr, nullptr);
        return -1;
    }
    return 1;
}

bool CGameWorld::ImportSerialisedData(CWorld* target, CArchiveMemory* memory, const char* path,
                                      CObjects3dManager* outObjects) {
    if (!target || !memory || !path) return false;
    GString drive, directory, file, stem, extension;
    GString(path).FindDrivePathFilename(drive, directory, file);
    file.FindFilenameExtension(stem, extension);
    const GString archive = drive + directory + stem + GString(".bin");
    CWorld* world = nullptr;
    if (LoadWorldImage(archive.c_str(), *memory, world) != ARCHIVE_OK) return false;
    target->TransferResources(world->GetObjects3dManager(), world->GetAlphaObjects3dManager(), world->GetMeshManager(),
                              world->GetMaterialManager(), world->GetTextureManager(), world->GetAnimationManager(),
                              world->GetAnimatorManager(), nullptr);
    if (outObjects) *outObjects = *world->GetObjects3dManager();
    return true;
}

int CGameWorld::ImportCar(const char* path, CObjects3dManager* outObjects, bool serialised) {
    if (serialised) {
        // Room for the memory first: once loaded it must be kept.
        const unsigned long held = m_aCarArchives.size();
        if (m_aCarArchives.capacity() == held) m_aCarArchives.reserve(held < 8 ? 16 : 2 * held);
        CArchiveMemory* memory =
            m_aCarArchives.capacity() > held ? CArchiveMemory::Create() : nullptr;
        if (memory && ImportSerialisedData(m_poDynamicWorld, memory, path, outObjects)) {
            m_aCarArchives.push_back(memory);
            return 1;
        }
        NOX_FreeArchive(memory);
    }
    ImportColladaData(m_poDynamicWorld, path, nullptr, outObjects);
    return -1;
}

int CGameWorld::ImportColladaData(CWorld*, const char*, const char*, CObjects3dManager*) { return 0; }

void CGameWorld::AppendShadow(CObject3d* object) {
    const unsigned long before = m_aShadowFlags.size();
    m_aShadowFlags.push_back(1);
    if (m_aShadowFlags.size() == before) return;
    m_oShadowObjects.Add(object);
    if (m_oShadowObjects.GetSize() != m_aShadowFlags.size()) m_aShadowFlags.resize(before);
}

bool CGameWorld::AddShadowObject(CObject3d* object) {
    if (!object) return false;
    const unsigned long before = m_oShadowObjects.GetSize();
    AppendShadow(object);
    return m_oShadowObjects.GetSize() > before;
}

int CGameWorld::ImportShadow(const GString& name) {
    if (!m_poDynamicWorld) return 1;
    const NamedBy named{Hash64(name.c_str())};
    for (CObjects3dManager* list : {m_poDynamicWorld->GetObjects3dManager(), m_poDynamicWorld->GetAlphaObjects3dManager()}) {
        while (CObject3d* object = list->Find(named)) {
            object->SetFlags(eObject3dHidden, 0xFFFFFFFFu);
            if (!m_oShadowObjects.Contains(object)) AppendShadow(object);
            list->Remove(object);
        }
    }
    return 1;
}

int CGameWorld::ClearShadows(const GString& name) {
    if (!m_poDynamicWorld) return 1;
    const NamedBy named{Hash64(name.c_str())};
    for (CObjects3dManager* list : {m_poDynamicWorld->GetObjects3dManager(), m_poDynamicWorld->GetAlphaObjects3dManager()}) {
        while (CObject3d* object = list->Find(named)) list->Remove(object);
    }
    return 1;
}

}  // namespace NOX
