/*
 * Sets one ambient colour over a list, or one pair of blend factors on an object, by handing a
 * lambda to ForEachOwnMaterial. A material shared by several meshes is written once per mesh, with
 * the same outcome each time.
 */
#include "GameLib/World/ObjectMaterials.h"

#include "Engine/Materials/CMaterial.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CObjects3dManager.h"

void SetAmbientLight(const NOX::CObjects3dManager* list, NOX::GColor colour, unsigned int classId) {
    if (!list) return;
    for (unsigned int i = 0; i < list->GetSize(); ++i) {
        const NOX::CObject3d* object = list->GetAt(i);
        if (!object || (classId != 0xFFFFFFFFu && object->GetClassId() != classId)) continue;
        ForEachOwnMaterial(*object, [&colour](NOX::CMaterial& material) {
            // The given colour's own alpha is ignored: a present alpha of 128 stays 128, and 0
            // becomes 255.
            const unsigned char alpha = material.GetAmbient(0).a;
            material.SetAmbient(NOX::GColor(colour.r, colour.g, colour.b, alpha ? alpha : 255), 0);
        });
    }
}

void SetBlendingParamOnAllMaterial(NOX::CObject3d* object, NOX::eBlendFactor source, unsigned int sourceArg,
                                   NOX::eBlendFactor destination, unsigned int destinationArg) {
    if (!object) return;
    ForEachOwnMaterial(*object, [&](NOX::CMaterial& material) {
        material.SetSrcBlend(source, sourceArg, 0);
        material.SetDstBlend(destination, destinationArg, 0);
    });
}
