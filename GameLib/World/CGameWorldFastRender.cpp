// The cars' world seen two ways: the fast-render lists the dynamic passes walk every
// frame (root models in drawing order, a flag byte each, and the model each transparent
// object follows), and copies of hierarchies that let each car own its instance of a
// shared model.
#include <algorithm>

#include "Engine/Animation/CBone.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Scene/CNullObject.h"
#include "GameLib/World/CGameWorld.h"

namespace NOX {

namespace {

// Puts value in front of the array's elements; nothing when the array cannot grow.
template <class T>
void PushFront(CGrowableArray<T>& array, const T& value) {
    const unsigned long before = array.size();
    array.push_back(value);
    if (array.size() == before) return;
    std::rotate(array.begin(), array.end() - 1, array.end());
}

const CObject3d* RootOf(const CObject3d* object) {
    while (object->GetParent()) object = object->GetParent();
    return object;
}

// A node to copy and the clone of its parent (null for the root).
struct SCloneStep {
    const CObject3d* node;
    CObject3d* parent;
};

// A source material and its copy, made once per call.
struct SMaterialClone {
    const CMaterial* source;
    CMaterial* copy;
};

}  // namespace

void CGameWorld::InitFastRenderDynModels(sFastRenderDynModels* lists, const CObjects3dManager* opaqueObjects,
                                         const CObjects3dManager* alphaObjects) {
    if (!lists) return;
    lists->m_poOpaqueManager = opaqueObjects;
    lists->m_poAlphaManager = alphaObjects;
    for (unsigned int i = 0; opaqueObjects && i < opaqueObjects->GetSize(); ++i) {
        CObject3d* object = opaqueObjects->GetAt(i);
        if (!object || object->GetParent()) continue;
        const u32 id = object->GetClassId();
        if (id == CNullObject::kClassId || id == CBone::kClassId) continue;
        // The animated models are drawn last, the others in reverse list order.
        const unsigned long before = lists->m_aModels.size();
        if (id == CAnimatedModel3d::kClassId) lists->m_aModels.push_back(object);
        else PushFront(lists->m_aModels, object);
        if (lists->m_aModels.size() == before) continue;  // the bytes stay in step with the models
        lists->m_aModelDrawnNear.push_back(0);
        lists->m_aModelFlags.push_back(sFastRenderDynModels::kCull);
    }
    for (unsigned int i = 0; alphaObjects && i < alphaObjects->GetSize(); ++i) {
        const CObject3d* object = alphaObjects->GetAt(i);
        s32 owner = -1;
        if (object && object->GetParent()) {
            const CObject3d* root = RootOf(object);
            for (unsigned long m = 0; m < lists->m_aModels.size(); ++m) {
                if (lists->m_aModels[m] == root) {
                    owner = static_cast<s32>(m);
                    break;
                }
            }
        }
        lists->m_aAlphaOwner.push_back(owner);
    }
}

int CGameWorld::CloneHierarchy(const CObject3d* source, const CObject3d** outRoot, bool cloneMeshes) {
    if (!source || !m_poDynamicWorld) return 0;
    CGrowableArray<SCloneStep> queue;
    CGrowableArray<SMaterialClone> materials;
    queue.push_back(SCloneStep{source, nullptr});
    const CObject3d* root = nullptr;
    int result = 1;
    for (unsigned long next = 0; next < queue.size(); ++next) {
        const SCloneStep step = queue[next];
        CObject3d* clone = CObjects3dManager::Create(step.node->GetClassId());
        if (!clone) {
            result = 0;  // a class the scene-node registry cannot make: its sub-tree is left out
            continue;
        }
        if (!root) root = clone;
        m_poDynamicWorld->GetObjects3dManager()->Add(clone);
        if (step.node->GetFlags() & eObject3dAlpha) m_poDynamicWorld->GetAlphaObjects3dManager()->Add(clone);
        step.node->Instance(*clone);

        const CObject3d::MeshArray* meshes = step.node->GetMeshArray();
        CModel3d* model = dynamic_cast<CModel3d*>(clone);
        if (cloneMeshes && model && meshes && !meshes->empty()) {
            model->RemoveAllMeshes();
            for (unsigned long m = 0; m < meshes->size(); ++m) {
                const CMesh* mesh = (*meshes)[m];
                CMesh* copy = mesh ? CMeshManager::Create() : nullptr;
                if (!copy) continue;
                m_poDynamicWorld->GetMeshManager()->Add(copy);
                mesh->Instance(*copy);
                if (const CMaterial* material = mesh->GetMaterial()) {
                    CMaterial* copied = nullptr;
                    for (const SMaterialClone& c : materials) {
                        if (c.source == material) copied = c.copy;
                    }
                    if (!copied) {
                        copied = CMaterialManager::Create(material->GetClassId(), material->GetPipelineType());
                        if (copied) {
                            m_poDynamicWorld->GetMaterialManager()->Add(copied);
                            material->Copy(*copied);
                            materials.push_back(SMaterialClone{material, copied});
                            CMaterial* made = copied;
                            Release(made);  // the world's list holds it
                        }
                    }
                    if (copied) copy->AddMaterial(copied);
                }
                model->AddMesh(copy);
                Release(copy);
            }
        }
        if (step.parent) {
            step.parent->AddChildInPosition(clone);
            clone->SetLocalMatrix(step.node->GetLocalMatrix());
        }
        const CObject3d::ChildArray& children = step.node->GetChildren();
        for (unsigned long c = 0; c < children.size(); ++c) {
            if (children[c]) queue.push_back(SCloneStep{children[c], clone});
        }
        Release(clone);  // the world's list holds it
    }
    if (outRoot) *outRoot = root;
    return result;
}

}  // namespace NOX
