/*
 * Creates empty meshes on the heap and registers the mesh classes for serialization; without a
 * registry instance the registration returns quietly, having entered nothing.
 */
#include "Engine/Scene/CMeshManager.h"

#include "Core/CSerializationRegistry.h"
#include "Core/NoxNew.h"
#include "Engine/Animation/CAnimateData.h"

namespace NOX {

CMesh* CMeshManager::Create() { return NOX_NEW CMesh; }

void RegisterMeshClasses() {
    CSerializationRegistry* stored = TSingleton<CSerializationRegistry>::GetInstance();
    if (!stored) return;
    stored->Register<CAnimateData>(CAnimateData::kClassId);
    stored->Register<CMesh>(CMesh::kClassId);
    stored->Register<CMeshManager>(CMeshManager::kClassId);
}

}  // namespace NOX
