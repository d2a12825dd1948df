/*
 * Gathers the distinct materials of models together with the colours they had on arrival. Add
 * looks up each mesh's material by pointer and appends only new ones, checking HasRoomFor and
 * calling Reserve beforehand, so that one index fits the inherited list and the four arrays alike.
 */
#include "GameLib/World/NOX_ModelMaterialStore.h"

#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CModel3d.h"

using NOX::CMaterial;
using NOX::GColor;

void NOX_ModelMaterialStore::Reserve(unsigned long count) {
    m_List.reserve(count);
    m_aAlpha.reserve(count);
    m_aRed.reserve(count);
    m_aGreen.reserve(count);
    m_aBlue.reserve(count);
}

bool NOX_ModelMaterialStore::HasRoomFor(unsigned long count) const {
    return m_List.capacity() >= count && m_aAlpha.capacity() >= count && m_aRed.capacity() >= count &&
           m_aGreen.capacity() >= count && m_aBlue.capacity() >= count;
}

int NOX_ModelMaterialStore::Add(const NOX::CModel3d* model) {
    const NOX::CObject3d::MeshArray* meshes = model ? model->GetMeshArray() : nullptr;
    if (!meshes) return -1;
    int result = -1;
    for (unsigned long m = 0; m < meshes->size(); ++m) {
        const NOX::CMesh* mesh = (*meshes)[m];
        CMaterial* material = mesh ? const_cast<CMaterial*>(mesh->GetMaterial()) : nullptr;
        result = -1;
        if (!material) continue;
        const unsigned long held = m_List.size();
        unsigned long index = 0;
        while (index < held && m_List[index] != material) ++index;
        // A full store doubles, with 16 as the smallest step: 100 held entries lead to room for
        // 200, none held to room for 16.
        if (index == held) {
            // The four arrays and the list grow together or not at all.
            if (!HasRoomFor(held + 1)) Reserve(held < 8 ? 16 : 2 * held);
            // Reserve reports no failure, so the capacities are asked again; the material is
            // skipped before anything is appended, and result stays -1.
            if (!HasRoomFor(held + 1)) continue;
            const GColor diffuse = material->GetDiffuse(0);
            const u8 ambientAlpha = material->GetAmbient(0).a;
            TManager::Add(material);
            m_aRed.push_back(diffuse.r);
            m_aGreen.push_back(diffuse.g);
            m_aBlue.push_back(diffuse.b);
            m_aAlpha.push_back(ambientAlpha == 0 ? 255 : ambientAlpha);
        }
        result = static_cast<int>(index);
    }
    return result;
}
