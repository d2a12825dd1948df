/*
 * Loads a world archive into memory the caller supplies, and searches a world's node hierarchies
 * by name.
 */
#include "Engine/World/WorldImage.h"

#include "Core/ArchiveFileFormat.h"
#include "Engine/Render/CWIIArchive.h"
#include "Engine/Render/CWIIArchiveMemory.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/Scene/ForEachInHierDepthFirst.h"
#include "Engine/World/CWorld.h"

namespace NOX {

int LoadWorldImage(const char* path, CWIIArchiveMemory& memory, CWorld*& world) {
    world = nullptr;
    CWIIArchive archive(path);
    const int result = archive.StartLoad(GString(path), memory);
    if (result != ARCHIVE_OK) return result;
    archive.GetDeserializedData(world);
    // The corrupt mark is read while the load is still open and judged after EndLoad, so a damaged
    // image is ended like a good one.
    const bool corrupt = archive.IsCorrupt();
    archive.EndLoad();
    if (corrupt || !world) {
        // The world lies in the memory about to be released, so the caller's pointer is cleared
        // first.
        world = nullptr;
        memory.ReleaseMemory();
        return kWorldImageDamaged;
    }
    return ARCHIVE_OK;
}

CObject3d* FindWorldNode(CWorld* world, const char* name, bool (*accept)(const CObject3d&)) {
    CObject3d* found = nullptr;
    if (!world || !name) return nullptr;
    for (CObjects3dManager* list : {world->GetObjects3dManager(), world->GetAlphaObjects3dManager()}) {
        for (unsigned int i = 0; list && !found && i < list->GetSize(); ++i) {
            ForEachInHierDepthFirst(list->GetAt(i), [&](const CObject3d* node) {
                // Testing found again keeps the first match even if the walk goes on to further
                // nodes; the loop condition then skips the remaining roots and the second list.
                if (!found && node->GetId().IsEqual(name) && (!accept || accept(*node)))
                    found = const_cast<CObject3d*>(node);
                return !found;
            });
        }
    }
    return found;
}

}  // namespace NOX
