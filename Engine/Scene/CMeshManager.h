// The reference-counting list of meshes that each world keeps (one reference per listed
// mesh), and the creation of empty meshes.
#pragma once
#include "Core/TManager.h"
#include "Engine/Scene/CMesh.h"

namespace NOX {

class CMeshManager : public TManager<CMesh> {
public:
    static constexpr u32 kClassId = 0xB257DF44u;

    CMeshManager() {}
    // The other's meshes, each with one more reference.
    CMeshManager(const CMeshManager& other) : TManager<CMesh>(other) {}
    CMeshManager& operator=(const CMeshManager& other) {
        TManager<CMesh>::operator=(other);
        return *this;
    }

    // A new empty mesh (CMesh's defaults) with reference count 1, in no list; null
    // without memory.
    static CMesh* Create();
};

// Enters the mesh classes in the serialization registry: the skin data, the mesh and
// the mesh list, in that order.
void RegisterMeshClasses();

}  // namespace NOX
