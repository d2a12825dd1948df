// What the level-of-detail and instancing model tests share: cameras placed by hand, a
// recorder of what each mesh draw saw (the device's world transform when the mesh's
// display list was called), and meshes that tell apart by their index counts.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Platform/GX/GXHost.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/SceneTestSupport.h"

namespace LODTest {

// A perspective camera (vertical field of view in degrees, aspect 1, near 1, far 1000)
// at position, looking along +Z.
inline NOX::CCamera* MakeCamera(const NOX::GVector3& position, float fovDeg = 45.0f) {
    NOX::CCamera* camera = NOX::CCamera::Create();
    camera->SetProjPerspective(fovDeg, 1.0f, 1.0f, 1000.0f);
    camera->SetLocalMatrix(SceneTest::Translation(position.x, position.y, position.z));
    return camera;
}

// Every mesh draw that reaches the graphics processor calls one display list (recorded
// by the mesh's first draw); at each call the device's world transform and the number
// of indices drawn by the list's recording are noted.
class MeshDraws {
public:
    explicit MeshDraws(const NOX::CRenderDevice& device) : m_pDevice(&device) {
        GXHost::SetCommandObserver(&Command, this);
    }
    ~MeshDraws() { GXHost::SetCommandObserver(nullptr, nullptr); }
    MeshDraws(const MeshDraws&) = delete;
    MeshDraws& operator=(const MeshDraws&) = delete;

    size_t Count() const { return m_worlds.size(); }
    const std::vector<NOX::GMatrix>& Worlds() const { return m_worlds; }
    void Clear() {
        m_worlds.clear();
        m_lists.clear();
    }
    // Draws of the mesh (calls of its recorded list).
    size_t CountOf(const NOX::CMesh& mesh) const {
        if (!mesh.GetCommandsBuffer()) return 0;
        const std::string list = RenderTest::PointerText(mesh.GetCommandsBuffer()->m_pData);
        size_t n = 0;
        for (const std::string& args : m_lists) n += args.find(list) != std::string::npos ? 1 : 0;
        return n;
    }

private:
    static void Command(void* user, const char* name, const char* args) {
        MeshDraws* self = static_cast<MeshDraws*>(user);
        if (std::strcmp(name, "CallDisplayList") == 0) {
            self->m_worlds.push_back(self->m_pDevice->GetTransform(NOX::eTRANSFORM_WORLD));
            self->m_lists.push_back(args);
        }
    }
    const NOX::CRenderDevice* m_pDevice;
    std::vector<NOX::GMatrix> m_worlds;
    std::vector<std::string> m_lists;
};

// A triangle-list mesh over the unit square in z = 0 drawing indexCount indices (a
// multiple of 3), with the material; the count tells meshes apart in draws.
inline NOX::CMesh* CountedMesh(unsigned int indexCount, NOX::CMaterial* material) {
    std::vector<unsigned int> indices;
    static const unsigned int square[6] = {0, 1, 2, 2, 1, 3};
    for (unsigned int i = 0; i < indexCount; ++i) indices.push_back(square[i % 6]);
    NOX::CMesh* mesh = MeshTest::MakeMesh(NOX::eMESHPRIMITIVE_TRIANGLELIST, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}},
                                          indices, true);
    if (material) mesh->AddMaterial(material);
    return mesh;
}

}  // namespace LODTest
