// The instancing level-of-detail model with 10 000 instances (a 100 x 100 grid, three
// LODs of one small mesh each, thresholds on every LOD boundary), engine side, in the
// graphics stand-in's lockstep mode:
//   SortAndDraw   a frame whose camera moved: swap, keys, partition sort, ranges, and one
//                 draw per record in range;
//   DrawOnly      a frame whose camera stands still: no sort, the same draws;
//   PartitionSort the sort alone; CocktailSort the cocktail sort (no pass limit) of an
//                 order two frames old, as the back buffer holds it;
//   BareDraws     the same draws issued directly (world transform, mesh draw) from
//                 matrices computed beforehand: what drawing costs without the model.
// "Ratio" times them in turn and reports sort+draw / bare draws and sort / frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <vector>

#include "bench/BenchTiming.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/CIndexBufferManager.h"
#include "Engine/Scene/CInstancingLODModel3d.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Scene/CMesh.h"
#include "Engine/Scene/CMeshManager.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Materials/CWIISkinningLightingMaterial.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Platform/Host/Settings.h"
#include "Platform/VI/VI.h"

namespace {

// Builds one scene on first use and times frames, sorts and plain draws on it. The benchmarks
// share that scene, so the camera position, the frame counter and the order of the instance
// records carry over from one to the next. Frame and Sort advance the counter and place the camera
// from it; RecordDraws then reads the ranges left in the model, and BareDraws replays the matrices
// it stored. A replay therefore needs a moving frame and a RecordDraws before it.
constexpr unsigned int kSide = 100;
constexpr unsigned int kInstances = kSide * kSide;

// Only the device is owned through a smart pointer. The raw pointers are filled in by the
// constructor and used for the rest of the run, so code added here can count on them being set
// once TheScene has returned.
struct Scene {
    std::unique_ptr<NOX::CRenderDevice> device;
    NOX::CMaterial* material = nullptr;
    NOX::CMesh* meshes[3] = {};
    NOX::CInstancingLODModel3d* model = nullptr;
    NOX::CCamera* camera = nullptr;
    // Serves both as the frame number given to the device and as the camera's step. It also
    // advances on frames with a still camera, so the next moving frame jumps over the steps those
    // frames used up.
    unsigned int frame = 0;

    Scene() {
        Host::MutableSettings().clock = Host::ClockMode::Lockstep;
        Host::MutableSettings().dumpFrames.clear();
        VIInit();
        // The buffer classes and the material class are registered before the first Create by
        // kClassId further down. The registerers are static so that they outlive this constructor.
        static NOX::CWIIVertexBuffer::Registerer vertices;
        static NOX::CWIIIndexBuffer16::Registerer indices;
        NOX::CWIISkinningLightingMaterial::Register();
        device.reset(new NOX::CRenderDevice());
        static NOX::SEngineParams params;
        params.uiColorBits = 32;
        params.uiDepthBits = 24;
        params.uiSwapInterval = 2;
        device->Initialize(&params, nullptr);
        material = NOX::CMaterialManager::Create(NOX::CWIISkinningLightingMaterial::kClassId, NOX::eMATERIALPIPELINE_1);

        // One small triangle per LOD (3, 6 and 9 indices over it).
        static const NOX::SVertexElement positions[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 0},
                                                        NOX::SVertexElement::DeclarationEnd()};
        for (unsigned int l = 0; l < 3; ++l) {
            NOX::CMesh* mesh = NOX::CMeshManager::Create();
            NOX::IVertexBuffer* vb = NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, 3, positions);
            vb->LockData(NOX::LOCKMODE_DISCARD);
            vb->SetXYZ(0, 0.0f, 0.0f, 0.0f);
            vb->SetXYZ(1, 0.5f, 0.0f, 0.0f);
            vb->SetXYZ(2, 0.0f, 0.5f, 0.0f);
            vb->UnlockData();
            // LOD l gets 3 * (l + 1) indices over the same three vertices. For l = 1 that is six,
            // and i % 3 yields 0 1 2 0 1 2, the same triangle twice. The meshes thus differ in
            // index count but not in shape or bounds.
            NOX::IIndexBuffer* ib = NOX::CIndexBufferManager::Create(NOX::CWIIIndexBuffer16::kClassId, 3 * (l + 1));
            ib->LockData(NOX::LOCKMODE_DISCARD);
            for (unsigned int i = 0; i < 3 * (l + 1); ++i) ib->SetIndex(i, i % 3);
            ib->UnlockData();
            mesh->AddVertexBuffer(vb);
            mesh->AddIndexBuffer(ib);
            mesh->SetType(NOX::eMESHPRIMITIVE_TRIANGLELIST);
            mesh->AddMaterial(material);
            // Gives up the references held since Create; the mesh goes on drawing from both
            // buffers.
            NOX::Release(vb);
            NOX::Release(ib);
            meshes[l] = mesh;
        }

        // The grid: translation, scale, key.
        static const NOX::SVertexElement layout[] = {{0, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 6},
                                                     {12, NOX::DECLTYPE_FLOAT3, NOX::DECLUSAGE_POSITION, 4},
                                                     {24, NOX::DECLTYPE_FLOAT1, NOX::DECLUSAGE_OTHER, 0},
                                                     NOX::SVertexElement::DeclarationEnd()};
        // A record is 28 bytes: three floats of translation at 0, three of scale at 12 and one
        // float at 24. The loop below fills the first two elements and leaves the float at 24
        // alone.
        NOX::IVertexBuffer* records =
            NOX::CVertexBufferManager::Create(NOX::CWIIVertexBuffer::kClassId, kInstances, layout);
        records->LockData(NOX::LOCKMODE_DISCARD);
        for (unsigned int i = 0; i < kInstances; ++i) {
            // Spacing is 2 units, centred near the origin: i = 250 is column 50, row 2, so x = 0
            // and z = -96. The factor 2.0f makes the whole expression float; in unsigned
            // arithmetic, subtracting kSide would wrap instead of going negative.
            const float translation[3] = {2.0f * (i % kSide) - kSide, 0.0f, 2.0f * (i / kSide) - kSide};
            // Heights cycle through seven values, 1.0 to 1.6, so neighbouring records have
            // different matrices.
            const float scale[3] = {1.0f, 1.0f + 0.1f * (i % 7), 1.0f};
            records->Set(NOX::DECLUSAGE_POSITION, 6, i, translation, 3);
            records->Set(NOX::DECLUSAGE_POSITION, 4, i, scale, 3);
        }
        records->UnlockData();
        model = static_cast<NOX::CInstancingLODModel3d*>(NOX::CInstancingLODModel3d::Create());
        model->AddInstanceGroup(records);
        NOX::Release(records);
        // Neighbouring entries bound one LOD: 0 to 30, 30 to 80 and 80 to 400. Each upper bound is
        // also added as a threshold, so a change here moves both together.
        const float bounds[4] = {0.0f, 30.0f, 80.0f, 400.0f};
        for (unsigned int l = 0; l < 3; ++l) {
            model->AddLOD(bounds[l], bounds[l + 1]);
            model->AddLODMesh(l, meshes[l], 0);
            model->AddLODThreshold(bounds[l + 1]);
        }
        // Computed once the meshes, LODs and records are all in the model. Sort passes this stored
        // radius on to both sorting methods.
        model->SetInstanceRadius(model->ComputeInstanceRadius());

        camera = NOX::CCamera::Create();
        camera->SetProjPerspective(60.0f, 4.0f / 3.0f, 1.0f, 1000.0f);
        Place(0.0f);
        device->ResetRenderStates();
        device->FlushRenderStates();
        // Opened once for the whole run. Frame and BareDraws draw inside this scene and neither
        // calls Present, so presenting is not part of their times.
        device->BeginScene("forest");
    }

    // The camera above the grid's near edge at step t, swaying, looking along +Z and
    // down a little: it always sees a good part of the grid.
    void Place(float t) {
        NOX::GMatrix m;
        // At t = 0 the eye is at (0, 12, -110), 10 units before the first row at z = -100. One
        // step moves it at most 0.2 units sideways and 0.07 along z, so the distances change
        // little from frame to frame.
        const NOX::GVector3 eye(20.0f * std::sin(t * 0.01f), 12.0f, -110.0f + 10.0f * std::sin(t * 0.007f));
        // The target is the eye plus a fixed offset, so the camera sways without turning.
        m.LookAt(eye, eye + NOX::GVector3(0.0f, -0.3f, 1.0f), NOX::GVector3(0.0f, 1.0f, 0.0f));
        camera->SetLocalMatrix(m);
    }

    void Frame(bool move) {
        ++frame;
        if (move) Place(static_cast<float>(frame));
        // The number is new even when the camera stands still, so a frame without a sort is due to
        // the unchanged camera and not to a repeated frame number.
        device->SetFrameTime(frame, 0.0f, 0.0f);
        NOX::CRenderDeviceStateContext context(device.get());
        model->Render(context, camera, 0);
    }

    // Runs one sort directly on the model, without drawing. The camera is placed first, so that
    // the frustum and the eye both belong to the new position.
    void Sort(bool cocktail) {
        ++frame;
        Place(static_cast<float>(frame));
        NOX::CFrustum frustum;
        camera->BuildWorldFrustum(frustum);
        const NOX::GVector3 eye = camera->GetWorldMatrix().GetTranslation();
        if (cocktail) {
            model->SortInstancesWithCocktailSort(eye, frustum, model->GetInstanceRadius(), 0, 1.0f);
        } else {
            model->SortInstancesByPartitions(eye, frustum, model->GetInstanceRadius(), 1.0f);
        }
    }

    // The world matrices of the records the last frame drew, per LOD.
    std::vector<NOX::GMatrix> drawn[3];
    // Must follow a frame, whose LOD ranges it reads from the model's single group. The lists are
    // cleared first, so a second call replaces the matrices instead of adding to them.
    void RecordDraws() {
        const NOX::CInstancingLODModel3d::SInstanceGroup& group = *model->GetInstanceGroups()[0];
        NOX::IVertexBuffer* buffer = group.m_poVertexBuffer;
        const NOX::SVertexElement *scale, *rotation, *translation;
        NOX::GetInstanceVertexElements(buffer, &scale, &rotation, &translation);
        buffer->LockData(NOX::LOCKMODE_READONLY);
        for (unsigned int l = 0; l < 3; ++l) {
            drawn[l].clear();
            // Ranges are half-open: begin 40 and end 100 give 60 matrices, and equal ends give
            // none. Records outside the three ranges are left out.
            for (unsigned int i = group.m_aLODRanges[l].m_uiBegin; i < group.m_aLODRanges[l].m_uiEnd; ++i) {
                NOX::GMatrix m;
                NOX::GetTransform(m, i, buffer, scale, rotation, translation);
                drawn[l].push_back(m);
            }
        }
        buffer->UnlockData();
    }
    size_t DrawnCount() const { return drawn[0].size() + drawn[1].size() + drawn[2].size(); }
    // Only sets transforms and draws, since the matrices were worked out in RecordDraws. With
    // empty lists it draws nothing, which would make any ratio against it meaningless.
    void BareDraws() {
        NOX::CRenderDeviceStateContext context(device.get());
        for (unsigned int l = 0; l < 3; ++l) {
            for (const NOX::GMatrix& m : drawn[l]) {
                device->SetTransform(NOX::eTRANSFORM_WORLD, m);
                meshes[l]->Render(context, nullptr, nullptr, nullptr);
            }
        }
    }
};

// Built on the first call. The benchmarks fetch it before their timed loops, which keeps the
// set-up out of the results.
Scene& TheScene() {
    static Scene scene;
    return scene;
}

void BM_SortAndDraw(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) scene.Frame(true);
    // Done after the loop so that reading the buffer back is not timed. The counter is the draw
    // count of the last frame, not a sum over the iterations.
    scene.RecordDraws();
    state.counters["draws"] = static_cast<double>(scene.DrawnCount());
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SortAndDraw)->Unit(benchmark::kMillisecond);

void BM_DrawOnly(benchmark::State& state) {
    Scene& scene = TheScene();
    // An untimed moving frame brings the records into order for the present camera, which an
    // earlier benchmark may have left elsewhere.
    scene.Frame(true);
    for (auto _ : state) scene.Frame(false);
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DrawOnly)->Unit(benchmark::kMillisecond);

void BM_PartitionSort(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) scene.Sort(false);
    // Counts all 10 000 instances per sort, whether or not the camera sees them.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInstances);
}
BENCHMARK(BM_PartitionSort)->Unit(benchmark::kMillisecond);

void BM_CocktailSort(benchmark::State& state) {
    Scene& scene = TheScene();
    for (auto _ : state) scene.Sort(true);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kInstances);
}
BENCHMARK(BM_CocktailSort)->Unit(benchmark::kMillisecond);

void BM_BareDraws(benchmark::State& state) {
    Scene& scene = TheScene();
    scene.Frame(true);
    // Without this the replay would use no matrices, or those of an earlier benchmark.
    scene.RecordDraws();
    for (auto _ : state) scene.BareDraws();
    state.counters["draws"] = static_cast<double>(scene.DrawnCount());
}
BENCHMARK(BM_BareDraws)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    Scene& scene = TheScene();
    double frameVsBare = 0, sortShare = 0;
    for (auto _ : state) {
        const double frame = Seconds([&] { scene.Frame(true); }, 10);
        // Taken right after the frames and before Sort moves the camera and reorders the records,
        // so the bare draws match the last frame timed.
        scene.RecordDraws();
        const double bare = Seconds([&] { scene.BareDraws(); }, 10);
        const double sort = Seconds([&] { scene.Sort(false); }, 10);
        // Frame 6 ms, bare 4 ms and sort 1.5 ms would give 1.5 and 0.25. Each iteration overwrites
        // both values, so the counters show the last of the three.
        frameVsBare = frame / bare;
        sortShare = sort / frame;
    }
    state.counters["frame_vs_bare_draws"] = frameVsBare;
    state.counters["sort_share_of_frame"] = sortShare;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
