// Software skinning of a 3000-vertex mesh driven by 30 bones (a third of the vertices on
// one bone, a third on two, a third with three or four influences), built for the locked
// cache (block 32, budget 4096):
//   Skinning   the palette compiled from the bones and the three passes with their
//              kernels, into the model's output buffer;
//   OneMatrix  the same 3000 vertices (position and normal) transformed by one matrix:
//              what moving the vertices costs without the skinning.
// "Ratio" times them in turn and reports skinning / one matrix.
#include <benchmark/benchmark.h>

#include <vector>

#include "Core/GQuaternion.h"
#include "Engine/Animation/CAnimateData.h"
#include "Engine/Animation/CBone.h"
#include "Engine/Animation/CSkeletonManager.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Scene/CAnimatedModel3d.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Scene/SkinningKernels.h"
#include "Platform/OS/OS.h"
#include "bench/BenchTiming.h"

namespace {

// A multiple of three, so the v % 3 split below gives equal thirds of 1000 and the index list
// closes as 1000 triangles. Each index must also fit the 16-bit index buffer.
constexpr unsigned int kVertices = 3000;
constexpr unsigned int kBones = 30;

// Holds the skinned model and a flat copy of its vertices, so both measurements read the same
// positions and normals. The constructor does all the building and allocating; Pose, Skin and
// OneMatrix only rework what it left.
struct Scene {
    NOX::CAnimatedModel3d* model = nullptr;
    std::vector<NOX::CBone*> bones;
    std::vector<float> bind;  // the same vertices, six floats each
    std::vector<float> moved;
    NOX::NMat matrix;
    float turn = 0.0f;

    Scene() {
        using namespace NOX;
        static CWIIVertexBuffer::Registerer vertices;
        static CWIIIndexBuffer16::Registerer indices;
        LCEnable();
        // Offsets are in bytes and follow the element sizes: three floats end at 12, three more at
        // 24, four weights at 40, and four index bytes bring a vertex to 44.
        static const SVertexElement declaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                                     {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                                     {24, DECLTYPE_FLOAT4, DECLUSAGE_BLENDWEIGHT, 0},
                                                     {40, DECLTYPE_UBYTE4, DECLUSAGE_BLENDINDICES, 0},
                                                     SVertexElement::DeclarationEnd()};
        IVertexBuffer* vb = CVertexBufferManager::Create(CWIIVertexBuffer::kClassId, kVertices, declaration);
        vb->LockData(LOCKMODE_DISCARD);
        for (unsigned int v = 0; v < kVertices; ++v) {
            const float f = static_cast<float>(v);
            const float p[6] = {0.01f * f, 1.0f + 0.002f * f, -0.5f + 0.001f * (v % 97), 0.0f, 1.0f, 0.0f};
            bind.insert(bind.end(), p, p + 6);
            vb->SetXYZ(v, p[0], p[1], p[2]);
            vb->SetN(v, p[3], p[4], p[5]);
            // Stepping by 7, which shares no factor with 30, sends consecutive vertices to distant
            // bones (0, 7, 14, 21, 28, 5) and reaches all 30 before repeating.
            const unsigned char b = static_cast<unsigned char>(v * 7 % kBones);
            const unsigned char c = static_cast<unsigned char>((b + 1 + v % 5) % kBones);
            // The four bones of a vertex always differ: the second lies 1 to 5 past the first, the
            // third 4 to 8, the fourth 11. Vertex 5 gets 5, 6, 9 and 16.
            unsigned char boneIndices[4] = {b, c, static_cast<unsigned char>((c + 3) % kBones),
                                            static_cast<unsigned char>((b + 11) % kBones)};
            float weights[4] = {1, 0, 0, 0};
            // Vertices with v % 3 == 0 keep the single full weight. In the last group an odd v has
            // four influences (vertex 5) and an even v three, its fourth weight being zero (vertex
            // 2).
            if (v % 3 == 1) {
                weights[0] = 0.6f, weights[1] = 0.4f;
            } else if (v % 3 == 2) {
                weights[0] = 0.4f, weights[1] = 0.3f, weights[2] = 0.2f, weights[3] = v % 2 ? 0.1f : 0.0f;
            }
            vb->SetW(v, weights);
            vb->SetI(v, boneIndices);
        }
        vb->UnlockData();
        IIndexBuffer* ib = CIndexBufferManager::Create(CWIIIndexBuffer16::kClassId, kVertices);
        ib->LockData(LOCKMODE_DISCARD);
        for (unsigned int i = 0; i < kVertices; ++i) ib->SetIndex(i, i);
        ib->UnlockData();
        CMesh* mesh = CMeshManager::Create();
        mesh->AddVertexBuffer(vb);
        mesh->AddIndexBuffer(ib);
        mesh->SetType(eMESHPRIMITIVE_TRIANGLELIST);
        Release(vb);
        Release(ib);

        CSkeleton* skeleton = CSkeletonManager::Create();
        for (unsigned int k = 0; k < kBones; ++k) {
            CBone* bone = static_cast<CBone*>(CBone::Create());
            // The bones form one chain, so moving a bone carries all those after it. They join the
            // skeleton in the same order as the vector, which the vertices' bone indices count on.
            if (k > 0) bones[k - 1]->AddChild(bone);
            skeleton->AddBone(bone);
            bones.push_back(bone);
        }
        model = static_cast<CAnimatedModel3d*>(CAnimatedModel3d::Create());
        model->AddMesh(mesh);
        Release(mesh);
        model->SetSkeleton(skeleton);
        Release(skeleton);
        // Comes after the mesh and skeleton are attached, and before Skin, which writes to output
        // buffer 0. The budget is passed first, then the block.
        model->CreateSoftwareSkinData(CWIIVertexBuffer::kClassId, 4096, 32);
        moved.resize(bind.size());
        GMatrix m;
        GQuaternion(GVector3(0, 1, 0), 0.3f, eEulerRadFlag).ToMatrix(m);
        m.SetTranslation(GVector3(1, 2, 3));
        ToNMat(m, matrix);
    }

    // Gives each bone a new local matrix: a turn about z and a 0.1 step along x. On the first call
    // bone 4 turns by 0.01 * 0.1 * 4 = 0.004 radians, while bones 0, 5, 10 and so on never turn.
    void Pose() {
        turn += 0.01f;
        for (unsigned int k = 0; k < kBones; ++k) {
            NOX::GMatrix local;
            NOX::GQuaternion(NOX::GVector3(0, 0, 1), turn * 0.1f * static_cast<float>(k % 5), NOX::eEulerRadFlag).ToMatrix(local);
            local.SetTranslation(NOX::GVector3(0.1f, 0, 0));
            bones[k]->SetLocalMatrix(local);
        }
    }

    void Skin() {
        // The palette has to be compiled first, since the passes take the bones' current pose from
        // it.
        model->CompileSkinMatrixPalette();
        model->SoftwareSkinning(*model->GetMeshArray()->at(0), *model->GetOutputBuffers()[0]);
    }

    void OneMatrix() {
        NOX::SKN1Vecs16Norms16(matrix, bind.data(), moved.data(), kVertices);
        benchmark::DoNotOptimize(moved.data());
    }
};

// Built on the first call and shared by the benchmarks, which fetch it before their loops so that
// construction stays out of the timings.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_Skinning(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) {
        // Posing is inside the timed loop here, so this figure includes setting 30 local matrices;
        // BM_Ratio leaves it out.
        scene.Pose();
        scene.Skin();
    }
}
BENCHMARK(BM_Skinning)->Unit(benchmark::kMicrosecond);

void BM_OneMatrix(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) scene.OneMatrix();
}
BENCHMARK(BM_OneMatrix)->Unit(benchmark::kMicrosecond);

void BM_Ratio(benchmark::State& state) {
    Scene& scene = TheScene();
    double ratio = 0;
    for (auto _ : state) {
        scene.Pose();
        // All 200 skinnings use the one pose set above, and both sides make the same number of
        // calls, so the quotient compares call with call. Each iteration overwrites the ratio, and
        // the counter reports the last.
        const double skinning = BenchTiming::Seconds([&] { scene.Skin(); }, 200);
        const double plain = BenchTiming::Seconds([&] { scene.OneMatrix(); }, 200);
        ratio = skinning / plain;
    }
    state.counters["skinning_vs_one_matrix"] = ratio;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
