// Buffers, meshes and a material for the mesh and model tests.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "Core/CSerializationRegistry.h"
#include "Core/NoxNew.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Materials/CWIISkinningLightingMaterial.h"
#include "Engine/Render/CWIIVertexBuffer.h"

namespace MeshTest {

using NOX::GVector3;

// The table is a function-local static, so the returned pointer stays valid after the call;
// DeclarationEnd() closes the list in place of a count.
inline const NOX::SVertexElement* PositionDeclaration() {
    static const NOX::SVertexElement d[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 0},
                                            NOX::SVertexElement::DeclarationEnd()};
    return d;
}

// The colour starts at byte 12 because the position before it takes three 4-byte floats.
inline const NOX::SVertexElement* PositionColourDeclaration() {
    static const NOX::SVertexElement d[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 0},
                                            {12, NOX::DECLTYPE_COLOR8888, NOX::DECLUSAGE_COLOR, 0},
                                            NOX::SVertexElement::DeclarationEnd()};
    return d;
}

// Colour alone, so it sits at offset 0. MakePositions never picks this layout; a test that wants a
// buffer without positions passes it to the buffer manager itself.
inline const NOX::SVertexElement* ColourDeclaration() {
    static const NOX::SVertexElement d[] = {{0, NOX::DECLTYPE_COLOR8888, NOX::DECLUSAGE_COLOR, 0},
                                            NOX::SVertexElement::DeclarationEnd()};
    return d;
}

// The buffer classes, the mesh classes in the serialization registry.
inline void RegisterClasses() {
    // The two buffer registerers are built on every call, while the mesh classes go in once per
    // process, through the static's initialiser below.
    NOX::CWIIVertexBuffer::Registerer vertices;
    NOX::CWIIIndexBuffer16::Registerer indices;
    // The comma expression calls RegisterMeshClasses() for its effect and yields true, so the
    // static has a value to hold.
    static bool meshes = (NOX::RegisterMeshClasses(), true);
    (void)meshes;
}

// A buffer of the positions (and colours, grey levels 0 to 255, when given).
inline NOX::IVertexBuffer* MakePositions(const std::vector<GVector3>& positions,
                                        const std::vector<unsigned char>& greys = {}) {
    RegisterClasses();
    // Passing greys is what selects the layout with colour. There must then be at least one grey
    // per position, since greys[v] is read without a bounds check.
    const NOX::SVertexElement* declaration = greys.empty() ? PositionDeclaration() : PositionColourDeclaration();
    NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId,
                                                               static_cast<unsigned int>(positions.size()), declaration);
    // An empty list gives back the new buffer without locking it; a failed creation gives back
    // null.
    if (!vb || positions.empty()) return vb;
    vb->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int v = 0; v < positions.size(); ++v) {
        vb->SetXYZ(v, positions[v].x, positions[v].y, positions[v].z);
        // One level fills red, green and blue, scaled to 0..1 with full alpha: 51 becomes 0.2 in
        // each.
        if (!greys.empty()) vb->SetC(v, greys[v] / 255.0f, greys[v] / 255.0f, greys[v] / 255.0f, 1.0f);
    }
    vb->UnlockData();
    return vb;
}

// Values go into a 16-bit index buffer, so each should fit in 16 bits.
inline NOX::IIndexBuffer* MakeIndices(const std::vector<unsigned int>& indices) {
    RegisterClasses();
    NOX::IIndexBuffer* ib =
        NOX::CIndexBufferManager::Create(NOX::CWIIIndexBuffer16::kClassId, static_cast<unsigned int>(indices.size()));
    if (!ib || indices.empty()) return ib;
    ib->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int i = 0; i < indices.size(); ++i) ib->SetIndex(i, indices[i]);
    ib->UnlockData();
    return ib;
}

// A mesh of the primitive kind over the positions, indexed when indices are given; the
// mesh holds the only references to its buffers.
inline NOX::CMesh* MakeMesh(NOX::eMeshPrimitiveType type, const std::vector<GVector3>& positions,
                            const std::vector<unsigned int>& indices = {}, bool indexed = false,
                            const std::vector<unsigned char>& greys = {}) {
    NOX::CMesh* mesh = NOX::CMeshManager::Create();
    NOX::IVertexBuffer* vb = MakePositions(positions, greys);
    mesh->AddVertexBuffer(vb);
    NOX::Release(vb);
    // With indexed true and no indices the mesh still gets an index buffer, an empty one; with
    // both left at their defaults it gets none.
    if (indexed || !indices.empty()) {
        NOX::IIndexBuffer* ib = MakeIndices(indices);
        mesh->AddIndexBuffer(ib);
        NOX::Release(ib);
    }
    mesh->SetType(type);
    return mesh;
}

// Vertex v's position in buffer b of the mesh.
inline GVector3 Position(const NOX::CMesh& mesh, unsigned int b, unsigned int v) {
    const NOX::IVertexBuffer* vb = mesh.GetVertexBuffer(b);
    // A value no test mesh is likely to use, so a read that writes nothing shows up in the
    // comparison.
    GVector3 p(-999.0f, -999.0f, -999.0f);
    vb->LockData(NOX::LOCKMODE_READONLY);
    vb->GetXYZ(v, p.x, p.y, p.z);
    vb->UnlockData();
    return p;
}

// Returns entry i of the mesh's index buffer, which must exist: the pointer is used unchecked.
inline unsigned int Index(const NOX::CMesh& mesh, unsigned int i) {
    const NOX::IIndexBuffer* ib = mesh.GetIndexBuffer();
    // No 16-bit index can equal this start value, so it cannot be mistaken for a stored one.
    unsigned int index = 0xFFFFFFFFu;
    ib->LockData(NOX::LOCKMODE_READONLY);
    ib->GetIndex(i, &index);
    ib->UnlockData();
    return index;
}

// A skinning-lighting material made through the material manager.
inline NOX::CMaterial* MakeMaterial() {
    // Registration comes first because the manager is asked for the material by class id.
    NOX::CWIISkinningLightingMaterial::Register();
    return NOX::CMaterialManager::Create(NOX::CWIISkinningLightingMaterial::kClassId, NOX::eMATERIALPIPELINE_1);
}

}  // namespace MeshTest
