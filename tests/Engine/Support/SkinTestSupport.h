// Skinned meshes for the skin data and skinned model tests, and the reference skinning
// the tests compare with: each vertex transformed the plain way, straight from its
// influences.
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Core/GMatrix.h"
#include "Engine/Animation/CAnimateData.h"
#include "Engine/Render/IIndexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "Platform/OS/OS.h"
#include "tests/Engine/Support/MeshTestSupport.h"

namespace SkinTest {

using NOX::GMatrix;
using NOX::GVector3;

struct SkinVertex {
    GVector3 position;
    GVector3 normal;
    unsigned int bones[4];
    float weights[4];
};

// Position and normal at offsets 0 and 12.
inline const NOX::SVertexElement* SurfaceDeclaration() {
    static const NOX::SVertexElement d[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 0},
                                            {12, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_NORMAL, 0},
                                            NOX::SVertexElement::DeclarationEnd()};
    return d;
}

// Four weights, then four bone indices of a byte each.
inline const NOX::SVertexElement* InfluenceDeclaration() {
    static const NOX::SVertexElement d[] = {{0, NOX::DECLTYPE_FLOAT4, NOX::DECLUSAGE_BLENDWEIGHT, 0},
                                            {16, NOX::DECLTYPE_UBYTE4, NOX::DECLUSAGE_BLENDINDICES, 0},
                                            NOX::SVertexElement::DeclarationEnd()};
    return d;
}

inline NOX::IVertexBuffer* SurfaceBuffer(const std::vector<SkinVertex>& vertices) {
    MeshTest::RegisterClasses();
    NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(
        NOX::CWIIVertexBuffer::kClassId, static_cast<unsigned int>(vertices.size()), SurfaceDeclaration());
    vb->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int v = 0; v < vertices.size(); ++v) {
        vb->SetXYZ(v, vertices[v].position.x, vertices[v].position.y, vertices[v].position.z);
        vb->SetN(v, vertices[v].normal.x, vertices[v].normal.y, vertices[v].normal.z);
    }
    vb->UnlockData();
    return vb;
}

inline NOX::IVertexBuffer* InfluenceBuffer(const std::vector<SkinVertex>& vertices, unsigned int extra = 0) {
    MeshTest::RegisterClasses();
    NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(
        NOX::CWIIVertexBuffer::kClassId, static_cast<unsigned int>(vertices.size()) + extra, InfluenceDeclaration());
    vb->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int v = 0; v < vertices.size(); ++v) {
        const unsigned char bones[4] = {static_cast<unsigned char>(vertices[v].bones[0]),
                                        static_cast<unsigned char>(vertices[v].bones[1]),
                                        static_cast<unsigned char>(vertices[v].bones[2]),
                                        static_cast<unsigned char>(vertices[v].bones[3])};
        vb->SetW(v, vertices[v].weights);
        vb->SetI(v, bones);
    }
    vb->UnlockData();
    return vb;
}

// A grey level per vertex: a buffer the skinning leaves to be drawn beside its output.
inline NOX::IVertexBuffer* ColourBuffer(unsigned int count) {
    MeshTest::RegisterClasses();
    NOX::IVertexBuffer* vb =
        NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, count, MeshTest::ColourDeclaration());
    vb->LockData(NOX::LOCKMODE_DISCARD);
    for (unsigned int v = 0; v < count; ++v) vb->SetC(v, (v % 7) / 7.0f, 0.5f, 1.0f, 1.0f);
    vb->UnlockData();
    return vb;
}

// An indexed triangle list over the vertices: the surface buffer, the influence buffer
// and (when asked) a colour buffer; no index buffer when indices is empty.
inline NOX::CMesh* MakeSkinMesh(const std::vector<SkinVertex>& vertices, const std::vector<unsigned int>& indices,
                                bool colours = false) {
    NOX::CMesh* mesh = NOX::CMeshManager::Create();
    NOX::IVertexBuffer* surface = SurfaceBuffer(vertices);
    NOX::IVertexBuffer* influences = InfluenceBuffer(vertices);
    mesh->AddVertexBuffer(surface);
    mesh->AddVertexBuffer(influences);
    NOX::Release(surface);
    NOX::Release(influences);
    if (colours) {
        NOX::IVertexBuffer* grey = ColourBuffer(static_cast<unsigned int>(vertices.size()));
        mesh->AddVertexBuffer(grey);
        NOX::Release(grey);
    }
    if (!indices.empty()) {
        NOX::IIndexBuffer* ib = MeshTest::MakeIndices(indices);
        mesh->AddIndexBuffer(ib);
        NOX::Release(ib);
    }
    mesh->SetType(NOX::eMESHPRIMITIVE_TRIANGLELIST);
    return mesh;
}

// A vertex of one influence, or of several (weights of the slots not named are 0).
inline SkinVertex Vertex(const GVector3& p, const GVector3& n, std::vector<unsigned int> bones, std::vector<float> weights) {
    SkinVertex v{p, n, {0, 0, 0, 0}, {0, 0, 0, 0}};
    for (size_t s = 0; s < bones.size() && s < 4; ++s) v.bones[s] = bones[s];
    for (size_t s = 0; s < weights.size() && s < 4; ++s) v.weights[s] = weights[s];
    return v;
}

inline GVector3 Point(const GVector3& p, const GMatrix& m) {
    return GVector3(p.x * m(0, 0) + p.y * m(1, 0) + p.z * m(2, 0) + m(3, 0),
                    p.x * m(0, 1) + p.y * m(1, 1) + p.z * m(2, 1) + m(3, 1),
                    p.x * m(0, 2) + p.y * m(1, 2) + p.z * m(2, 2) + m(3, 2));
}

inline GVector3 Direction(const GVector3& n, const GMatrix& m) {
    return GVector3(n.x * m(0, 0) + n.y * m(1, 0) + n.z * m(2, 0), n.x * m(0, 1) + n.y * m(1, 1) + n.z * m(2, 1),
                    n.x * m(0, 2) + n.y * m(1, 2) + n.z * m(2, 2));
}

// The skinned vertex the plain way: one influence takes its bone's slot whole, whatever
// its weight; more take the weighted sum of every influence's transform, as stored (a
// fourth influence on the third's bone replaces the third's weight). No renormalising.
inline void Reference(const SkinVertex& v, const std::vector<GMatrix>& palette, GVector3& position, GVector3& normal) {
    unsigned int influences = 0;
    while (influences < 4 && v.weights[influences] > 0.0f) ++influences;
    if (influences == 1) {
        position = Point(v.position, palette[v.bones[0]]);
        normal = Direction(v.normal, palette[v.bones[0]]);
        return;
    }
    position = GVector3(0, 0, 0);
    normal = GVector3(0, 0, 0);
    for (unsigned int s = 0; s < influences; ++s) {
        if (s == 2 && influences == 4 && v.bones[3] == v.bones[2]) continue;
        position = position + Point(v.position, palette[v.bones[s]]) * v.weights[s];
        normal = normal + Direction(v.normal, palette[v.bones[s]]) * v.weights[s];
    }
}

inline ::testing::AssertionResult Near(const GVector3& a, const GVector3& b, float tolerance = 1e-5f) {
    if (std::fabs(a.x - b.x) > tolerance || std::fabs(a.y - b.y) > tolerance || std::fabs(a.z - b.z) > tolerance) {
        return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") against (" << b.x << ", "
                                             << b.y << ", " << b.z << ")";
    }
    return ::testing::AssertionSuccess();
}

// Vertex v (position and normal) of a buffer of the skin declaration, or of a mesh's
// buffer b.
inline void ReadVertex(const NOX::IVertexBuffer& vb, unsigned int v, GVector3& position, GVector3& normal) {
    vb.LockData(NOX::LOCKMODE_READONLY);
    vb.GetXYZ(v, position.x, position.y, position.z);
    vb.GetN(v, normal.x, normal.y, normal.z);
    vb.UnlockData();
}

// The locked cache switched on (or off) for a test, as it was afterwards.
class LockedCacheScope {
public:
    explicit LockedCacheScope(bool enabled = true) : m_bWas(LCIsEnabled() != FALSE) {
        if (enabled) {
            LCEnable();
        } else {
            LCDisable();
        }
    }
    ~LockedCacheScope() {
        if (m_bWas) {
            LCEnable();
        } else {
            LCDisable();
        }
    }
    LockedCacheScope(const LockedCacheScope&) = delete;
    LockedCacheScope& operator=(const LockedCacheScope&) = delete;

private:
    bool m_bWas;
};

}  // namespace SkinTest
