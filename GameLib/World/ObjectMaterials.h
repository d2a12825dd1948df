// Material changes over many scene objects at once, which the race world's scene set-up
// and the car graphics share: the ambient colour of every material of a list's objects,
// and the blend factors of every material of one object. Only an object's own meshes
// are touched, never its children's.
#pragma once
#include "Core/GColor.h"
#include "Engine/Materials/CMaterial.h"
#include "Engine/Render/RenderStates.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CObject3d.h"

namespace NOX {
class CObjects3dManager;
}  // namespace NOX

// Calls f on the material of each of the object's own meshes that has one.
template <class F>
void ForEachOwnMaterial(const NOX::CObject3d& object, F f) {
    const NOX::CObject3d::MeshArray* meshes = object.GetMeshArray();
    for (unsigned long m = 0; meshes && m < meshes->size(); ++m) {
        NOX::CMesh* mesh = (*meshes)[m];
        if (mesh && mesh->GetMaterial()) f(*mesh->GetMaterial());
    }
}

// Every object of the list that has a mesh array and whose class id is classId (any
// class for 0xFFFFFFFF): each mesh's material gets the colour as its pass-0 ambient
// colour with the alpha of its present ambient colour, 255 where that alpha is 0 (a
// ghost's transparency, which lives there, survives a change of the scene's light).
void SetAmbientLight(const NOX::CObjects3dManager* list, NOX::GColor colour, unsigned int classId);

// Every mesh material of the object (when it has a mesh array) gets the pass-0 source
// and destination blend factors with their arguments.
void SetBlendingParamOnAllMaterial(NOX::CObject3d* object, NOX::eBlendFactor source, unsigned int sourceArg,
                                   NOX::eBlendFactor destination, unsigned int destinationArg);
