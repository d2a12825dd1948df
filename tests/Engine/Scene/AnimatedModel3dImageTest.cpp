// An image test on the lockstep clock: two instances of one skinned model (a textured
// quad whose left edge follows bone 0 and right edge bone 1; the instances share the
// skeleton and the mesh) are posed differently and drawn in one frame, each from its own
// output buffer: both show their own pose. After the first is destroyed the second still
// draws its pose. The frames, written as PNG, match the pixels computed here.
#include <functional>
#include <string>
#include <vector>

#include "Engine/Animation/CBone.h"
#include "Engine/Animation/CSkeletonManager.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Platform/Host/FrameDump.h"
#include "Platform/Host/PngFile.h"
#include "Platform/Host/XfbFormat.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/Engine/Support/SceneTestSupport.h"
#include "tests/Engine/Support/SkeletonTestSupport.h"
#include "tests/Engine/Support/SkinTestSupport.h"
#include "tests/Support/TempDir.h"

using namespace NOX;
using SkinTest::Vertex;

namespace {

const GColor kClear(40, 60, 90, 255);
const std::vector<u8> kTexel = {230, 180, 20, 255};
const int kWidth = 40, kHeight = 30;  // the quad in bind pose, model space, pixels

// One instance in the picture: where its node is and how far bone 1 moves the right edge.
struct Pose {
    int x, y;
    int stretch;
};

class AnimatedModel3dImage : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MeshTest::RegisterClasses();
        DrawTest::RegisterDrawingClasses();
        CAnimatedModel3d::Register();
    }
    void TearDown() override {
        Release(m_pTexture);
        RenderTest::RenderDeviceTest::TearDown();
    }

    // The quad: corners top-left and bottom-left on bone 0, top-right and bottom-right on
    // bone 1, with texture coordinates drawn beside the skinned output.
    CAnimatedModel3d* MakeModel(CSkeleton* skeleton) {
        const std::vector<SkinTest::SkinVertex> vertices = {
            Vertex(GVector3(0, 0, 0), GVector3(0, 0, 1), {0}, {1}),
            Vertex(GVector3(kWidth, 0, 0), GVector3(0, 0, 1), {1}, {1}),
            Vertex(GVector3(0, kHeight, 0), GVector3(0, 0, 1), {0}, {1}),
            Vertex(GVector3(kWidth, kHeight, 0), GVector3(0, 0, 1), {1}, {1})};
        CMesh* mesh = CMeshManager::Create();
        IVertexBuffer* surface = SkinTest::SurfaceBuffer(vertices);
        IVertexBuffer* influences = SkinTest::InfluenceBuffer(vertices);
        static const SVertexElement uv[] = {{0, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}, SVertexElement::DeclarationEnd()};
        const float coordinates[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
        IVertexBuffer* texcoords = DrawTest::MakeVertices(4, uv, coordinates);
        for (IVertexBuffer* vb : {surface, influences, texcoords}) {
            mesh->AddVertexBuffer(vb);
            Release(vb);
        }
        IIndexBuffer* ib = DrawTest::MakeIndices({0, 1, 2, 2, 1, 3});
        mesh->AddIndexBuffer(ib);
        Release(ib);
        mesh->SetType(eMESHPRIMITIVE_TRIANGLELIST);
        CMaterial* material = MeshTest::MakeMaterial();
        m_pTexture = DrawTest::MakeTexture(1, 1, kTexel);
        material->SetTexture(m_pTexture, 0);
        material->SetAmbient(GColor(255, 255, 255, 255), 0);
        material->SetDiffuse(GColor(255, 255, 255, 255), 0);
        mesh->AddMaterial(material);
        Release(material);

        CAnimatedModel3d* model = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
        model->AddMesh(mesh);
        Release(mesh);
        model->SetSkeleton(skeleton);
        EXPECT_EQ(model->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32), 1);
        return model;
    }

    // One frame as the engine draws it; the picture shown.
    std::vector<u8> Frame(CRenderDevice& device, const std::function<void(const CRenderDeviceStateContext&)>& draw) {
        device.ResetRenderStates();
        device.SetLastMaterial(0);
        device.BeginScene("skinned models");
        // An orthographic camera over the frame in pixels (y down), depth 0 to 1.
        CCamera camera;
        GMatrix turned(GMatrix::IdentityFlag);
        turned(0, 0) = -1.0f;
        turned(2, 2) = -1.0f;
        camera.SetLocalMatrix(turned);
        camera.SetProjectionType(CCamera::ePROJECTION_ORTHOGONAL);
        camera.SetFrustumParams(SFrustumParams(0.0f, -640.0f, 0.0f, 480.0f, 0.0f, 1.0f));
        camera.BeginCameraUpdate(&device);
        {
            CRenderDeviceStateContext context(&device);
            draw(context);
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
    CWIITexture2d* m_pTexture = nullptr;
};

// The expected frame: each pose's quad, bone 1 moving its right edge by the stretch,
// through the display buffer's encoding like the real one.
std::vector<u8> Expected(const std::vector<Pose>& poses) {
    std::vector<u8> rgb(640 * 3), line(Host::XfbStride(640)), expected(640 * 480 * 3);
    for (int y = 0; y < 480; ++y) {
        for (int x = 0; x < 640; ++x) {
            u8* p = &rgb[x * 3];
            bool inside = false;
            for (const Pose& pose : poses) {
                inside = inside || (x >= pose.x && x < pose.x + kWidth + pose.stretch && y >= pose.y && y < pose.y + kHeight);
            }
            p[0] = inside ? kTexel[0] : kClear.r;
            p[1] = inside ? kTexel[1] : kClear.g;
            p[2] = inside ? kTexel[2] : kClear.b;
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

TEST_F(AnimatedModel3dImage, TwoInstancesDrawTheirOwnPosesInOneFrame) {
    SkeletonTest::AnimationClassesScope classes;
    SkinTest::LockedCacheScope cache;
    CRenderDevice& device = MakeDevice(2);
    device.SetClearColor(kClear);
    const ePresentParam noWait = ePRESENT_NOWAIT;
    device.Present(noWait);  // the frame starts cleared to the clear colour

    CSkeleton* skeleton = CSkeletonManager::Create();
    CBone* bones[2];
    for (CBone*& bone : bones) {
        bone = SkeletonTest::NewBone(GMatrix(GMatrix::IdentityFlag));
        skeleton->AddBone(bone);
    }
    CAnimatedModel3d* source = MakeModel(skeleton);
    CAnimatedModel3d* first = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    CAnimatedModel3d* second = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
    source->Instance(*first);
    source->Instance(*second);
    Release(source);
    ASSERT_EQ(first->GetMeshArray()->at(0), second->GetMeshArray()->at(0));
    ASSERT_NE(first->GetOutputBuffers()[0], second->GetOutputBuffers()[0]);
    const Pose a{100, 120, 25}, b{300, 200, -12};
    first->SetLocalMatrix(SceneTest::Translation(static_cast<float>(a.x), static_cast<float>(a.y), -0.5f));
    second->SetLocalMatrix(SceneTest::Translation(static_cast<float>(b.x), static_cast<float>(b.y), -0.5f));

    // The shared bones are posed for each instance just before it draws.
    const auto pose = [&](const Pose& p) { bones[1]->SetLocalMatrix(SceneTest::Translation(static_cast<float>(p.stretch), 0, 0)); };
    const std::vector<u8> both = Frame(device, [&](const CRenderDeviceStateContext& context) {
        pose(a);
        first->Render(context, nullptr, 0);
        pose(b);
        second->Render(context, nullptr, 0);
    });
    EXPECT_TRUE(SamePicture(both, Expected({a, b})));

    Release(first);
    const std::vector<u8> alone = Frame(device, [&](const CRenderDeviceStateContext& context) {
        pose(b);
        second->Render(context, nullptr, 0);
    });
    EXPECT_TRUE(SamePicture(alone, Expected({b})));
    Release(second);
    for (CBone*& bone : bones) Release(bone);
    Release(skeleton);
}
