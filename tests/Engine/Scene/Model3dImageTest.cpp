// An image test on the lockstep clock: a model of two textured meshes (an indexed list
// and a strip without indices, each with its own material and texture) is drawn
// through the render device in two frames, the first recording the meshes' display
// lists and the second replaying them; both frames, written as PNG, match the pixels
// computed here.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Engine/Camera/CCamera.h"
#include "Engine/Scene/CModel3d.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Platform/Host/FrameDump.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/XfbFormat.h"
#include "Platform/MTX/MTX.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/MeshTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/SceneTestSupport.h"
#include "tests/Support/TempDir.h"

using namespace NOX;

namespace {

const GColor kClear(40, 60, 90, 255);

struct Quad {
    int x0, y0, x1, y1;  // model space, pixels
    u32 texWidth, texHeight;
    std::vector<u8> texels;  // RGBA rows
};

const Quad kListQuad{0, 0, 80, 60, 2, 2, {230, 30, 20, 255, 20, 200, 40, 255, 30, 50, 220, 255, 250, 250, 240, 255}};
const Quad kStripQuad{100, 10, 140, 50, 2, 1, {240, 220, 10, 255, 200, 20, 190, 255}};
const int kModelX = 200, kModelY = 150;

// Position and texture coordinates per vertex.
const SVertexElement kDeclaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                       {12, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0},
                                       SVertexElement::DeclarationEnd()};

// The quad's corners top-left, top-right, bottom-left, bottom-right with their texture
// coordinates.
IVertexBuffer* QuadVertices(const Quad& q) {
    const float v[4][5] = {{float(q.x0), float(q.y0), 0, 0, 0},
                           {float(q.x1), float(q.y0), 0, 1, 0},
                           {float(q.x0), float(q.y1), 0, 0, 1},
                           {float(q.x1), float(q.y1), 0, 1, 1}};
    return DrawTest::MakeVertices(4, kDeclaration, v);
}

class Model3dImage : public RenderTest::RenderDeviceTest {
protected:
    void TearDown() override {
        for (CMesh*& mesh : m_meshes) Release(mesh);
        for (CWIITexture2d*& texture : m_textures) Release(texture);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // A mesh of the quad with a skinning-lighting material that shows its texture as is
    // (white ambient and diffuse, no lights).
    CMesh* TexturedMesh(const Quad& q, bool indexed) {
        CMesh* mesh = CMeshManager::Create();
        IVertexBuffer* vb = QuadVertices(q);
        mesh->AddVertexBuffer(vb);
        Release(vb);
        if (indexed) {
            IIndexBuffer* ib = DrawTest::MakeIndices({0, 1, 2, 2, 1, 3});
            mesh->AddIndexBuffer(ib);
            Release(ib);
            mesh->SetType(eMESHPRIMITIVE_TRIANGLELIST);
        } else {
            mesh->SetType(eMESHPRIMITIVE_TRIANGLESTRIP);
        }
        CMaterial* material = MeshTest::MakeMaterial();
        m_textures.push_back(DrawTest::MakeTexture(q.texWidth, q.texHeight, q.texels));
        material->SetTexture(m_textures.back(), 0);
        material->SetAmbient(GColor(255, 255, 255, 255), 0);
        material->SetDiffuse(GColor(255, 255, 255, 255), 0);
        mesh->AddMaterial(material);
        Release(material);
        m_meshes.push_back(mesh);
        return mesh;
    }

    // One frame as the engine draws it; the picture shown, and the drawings sent.
    std::vector<u8> Frame(CRenderDevice& device, const std::function<void(const CRenderDeviceStateContext&)>& draw,
                          size_t& drawings) {
        device.ResetRenderStates();
        device.SetLastMaterial(0);
        device.BeginScene("models");
        // An orthographic camera over the frame in pixels (y down): turned half round Y so
        // that its view is the identity, its box 640 x 480 from the top-left, depth 0 to 1.
        CCamera camera;
        GMatrix turned(GMatrix::IdentityFlag);
        turned(0, 0) = -1.0f;
        turned(2, 2) = -1.0f;
        camera.SetLocalMatrix(turned);
        camera.SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
        camera.SetFrustumParams(SFrustumParams(0.0f, -640.0f, 0.0f, 480.0f, 0.0f, 1.0f));
        camera.BeginCameraUpdate(&device);
        {
            DrawTest::DrawRecorder draws;
            CRenderDeviceStateContext context(&device);
            draw(context);
            drawings = draws.Draws().size();
        }
        device.EndScene();

        m_settings->dumpDir = m_dir.Path();
        const u64 shownAt = Host::RetraceCount() + 1;
        m_settings->dumpFrames = std::to_string(shownAt);
        const ePresentParam wait = ePRESENT_WAIT;
        device.Present(wait);
        std::vector<u8> picture;
        u32 width = 0, height = 0;
        EXPECT_TRUE(Host::ReadPng(Host::FrameDump::PathFor(shownAt), picture, width, height));
        EXPECT_EQ(width, 640u);
        EXPECT_EQ(height, 480u);
        return picture;
    }

    TestSupport::TempDir m_dir;
    std::vector<CMesh*> m_meshes;
    std::vector<CWIITexture2d*> m_textures;
};

// The texel a pixel centre of the quad samples (nearest), or false outside the quad.
bool Texel(const Quad& q, int x, int y, const u8*& texel) {
    const int px = x - kModelX, py = y - kModelY;
    if (px < q.x0 || px >= q.x1 || py < q.y0 || py >= q.y1) return false;
    const float s = (px + 0.5f - q.x0) / float(q.x1 - q.x0);
    const float t = (py + 0.5f - q.y0) / float(q.y1 - q.y0);
    const u32 column = static_cast<u32>(s * q.texWidth), row = static_cast<u32>(t * q.texHeight);
    texel = &q.texels[(row * q.texWidth + column) * 4];
    return true;
}

// The expected frame, through the display buffer's encoding like the real one.
std::vector<u8> Expected() {
    std::vector<u8> rgb(640 * 3), line(Host::XfbStride(640)), expected(640 * 480 * 3);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            u8* p = &rgb[x * 3];
            const u8* texel = nullptr;
            if (Texel(kListQuad, x, y, texel) || Texel(kStripQuad, x, y, texel)) {
                p[0] = texel[0], p[1] = texel[1], p[2] = texel[2];
            } else {
                p[0] = kClear.r, p[1] = kClear.g, p[2] = kClear.b;
            }
        }
        Host::EncodeXfbLine(rgb.data(), 640, line.data());
        Host::DecodeXfbLine(line.data(), 640, &expected[static_cast<size_t>(y) * 640 * 3]);
    }
    return expected;
}

::testing::AssertionResult SamePicture(const std::vector<u8>& picture, const std::vector<u8>& expected) {
    if (picture.size() != expected.size()) return ::testing::AssertionFailure() << "sizes differ";
    size_t mismatches = 0, first = 0;
    for (size_t i = 0; i < expected.size(); ++i) {
        if (picture[i] != expected[i] && mismatches++ == 0) first = i;
    }
    if (mismatches == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << mismatches << " values differ, the first at pixel " << first / 3 % 640
                                         << ", " << first / 3 / 640;
}

}  // namespace

TEST_F(Model3dImage, TwoTexturedMeshesDrawTheSameRecordedAndReplayed) {
    CRenderDevice& device = MakeDevice(2);
    device.SetClearColor(kClear);
    const ePresentParam noWait = ePRESENT_NOWAIT;
    device.Present(noWait);  // the frame starts cleared to the clear colour

    CModel3d* model = static_cast<CModel3d*>(CModel3d::Create());
    model->AddMesh(TexturedMesh(kListQuad, true));
    model->AddMesh(TexturedMesh(kStripQuad, false));
    model->SetLocalMatrix(SceneTest::Translation(kModelX, kModelY, -0.5f));
    const std::vector<u8> expected = Expected();

    const auto drawModel = [&](const CRenderDeviceStateContext& context) { model->Render(context, nullptr, 0); };
    size_t drawings = 0;
    const std::vector<u8> recorded = Frame(device, drawModel, drawings);
    EXPECT_EQ(drawings, 2u);  // both meshes recorded
    EXPECT_TRUE(m_meshes[0]->HasCommandsBuffer());
    EXPECT_TRUE(m_meshes[1]->HasCommandsBuffer());
    EXPECT_TRUE(SamePicture(recorded, expected));

    const std::vector<u8> replayed = Frame(device, drawModel, drawings);
    EXPECT_EQ(drawings, 0u);  // nothing but the lists
    EXPECT_TRUE(SamePicture(replayed, expected));

    // Unrecorded: each mesh's buffers passed as other streams, at the model's placement.
    const auto drawUnrecorded = [&](const CRenderDeviceStateContext& context) {
        context.GetRenderDevice()->SetTransform(eTRANSFORM_WORLD, model->GetWorldMatrix());
        for (CMesh* mesh : m_meshes) {
            const CMesh::VertexBufferArray streams = mesh->GetVertexBuffers();
            mesh->Render(context, nullptr, nullptr, &streams);
        }
    };
    const std::vector<u8> direct = Frame(device, drawUnrecorded, drawings);
    EXPECT_EQ(drawings, 2u);
    EXPECT_TRUE(SamePicture(direct, expected));
    Release(model);
}
