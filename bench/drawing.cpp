// The render device's two drawing paths beside the bare graphics calls they make.
// Mesh draw: one indexed draw of a 10 000-triangle mesh (a 100 x 50 grid over the frame,
// positions and colours, 16-bit indices) from the device's streams, against the same
// attribute set-up and index writes sent directly. 2D quads: 500 textured, coloured
// quads a frame through the immediate draw (states flushed, stages set, the texture
// cache hit), against one direct set-up and the same 500 strips of vertices. Both sides
// rasterize the same pixels; "Ratio" times each pair in turn and reports device / bare,
// and the engine's own share per call in microseconds. The mesh is timed a second time
// with every triangle culled, which leaves the sending of the indices and the stand-in's
// vertex work, where the engine's share shows best.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "bench/BenchDevice.h"
#include "bench/BenchTiming.h"
#include "Core/GVector2.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/CWIIIndexBuffer.h"
#include "Engine/Render/CWIITexture2d.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Platform/GX/GX.h"
#include "Platform/GX/GXTexEncode.h"

namespace {

using namespace NOX;

constexpr u32 kColumns = 100, kRows = 50;  // 2 x 100 x 50 = 10 000 triangles
constexpr u32 kVertices = (kColumns + 1) * (kRows + 1);
constexpr u32 kTriangles = 2 * kColumns * kRows;
constexpr int kQuads = 500;

struct Vertex {
    float x, y, z;
    u8 r, g, b, a;
};

struct Scene {
    std::unique_ptr<CRenderDevice> device;
    CWIIVertexBuffer* vertices = nullptr;
    CWIIIndexBuffer16* indices = nullptr;
    CWIITexture2d* texture = nullptr;
    std::vector<GVector2> positions, uv;
    std::vector<GColor> colours;
};

Scene& S() {
    static Scene* scene = [] {
        Scene* s = new Scene;
        s->device = BenchDevice::Start();
        // A pixel camera, the view and world identities.
        Mtx44 ortho;
        C_MTXOrtho(ortho, 0, 480, 0, 640, 0, 1);
        GMatrix projection;
        std::memcpy(projection.m, ortho, sizeof ortho);
        s->device->SetTransform(eTRANSFORM_PROJECTION, projection);
        s->device->SetTransform(eTRANSFORM_WORLD, GMatrix(GMatrix::IdentityFlag));

        const SVertexElement declaration[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                              {12, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0},
                                              SVertexElement::DeclarationEnd()};
        s->vertices = static_cast<CWIIVertexBuffer*>(CWIIVertexBuffer::Create());
        s->vertices->Init(kVertices, declaration);
        Vertex* v = static_cast<Vertex*>(s->vertices->LockData(LOCKMODE_DISCARD));
        for (u32 j = 0; j <= kRows; ++j) {
            for (u32 i = 0; i <= kColumns; ++i) {
                *v++ = Vertex{6.4f * i, 9.6f * j, -0.5f, static_cast<u8>(2 * i), static_cast<u8>(4 * j), 128, 255};
            }
        }
        s->vertices->UnlockData();
        s->indices = static_cast<CWIIIndexBuffer16*>(CWIIIndexBuffer16::Create(3 * kTriangles));
        u16* index = static_cast<u16*>(s->indices->LockData(LOCKMODE_DISCARD));
        for (u32 j = 0; j < kRows; ++j) {
            for (u32 i = 0; i < kColumns; ++i) {
                const u16 a = static_cast<u16>(j * (kColumns + 1) + i), b = static_cast<u16>(a + 1);
                const u16 c = static_cast<u16>(a + kColumns + 1), d = static_cast<u16>(c + 1);
                const u16 quad[6] = {a, b, d, a, d, c};
                for (u16 q : quad) *index++ = q;
            }
        }
        s->indices->UnlockData();

        s->texture = static_cast<CWIITexture2d*>(CWIITexture2d::Create());
        s->texture->Initialize(16, 16, 1, eTEXTUREFORMAT_A8R8G8B8, ePALETTEFORMAT_NONE, eTEXTUREMEMPOOL_DEFAULT, 0, 0,
                               eMultisampleType_None);
        std::vector<u8> texels(16 * 16 * 4, 180);
        GXTexEncode::EncodeLevel(texels.data(), 16, 16, GX_TF_RGBA8, static_cast<u8*>(s->texture->GetNativeSurface(0, 0)));
        s->texture->TextureGXInit();
        // 500 quads of 16 x 12 pixels in rows over the frame, as the menus draw them.
        for (int q = 0; q < kQuads; ++q) {
            const float x = 20.0f * (q % 30) + 10, y = 18.0f * (q / 30) + 10;
            const GVector2 corners[4] = {{x, y}, {x + 16, y}, {x, y + 12}, {x + 16, y + 12}};
            const GVector2 st[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
            for (int k = 0; k < 4; ++k) {
                s->positions.push_back(corners[k]);
                s->uv.push_back(st[k]);
                s->colours.push_back(GColor(255, 255, 255, 255));
            }
        }
        return s;
    }();
    return *scene;
}

// ---- mesh draw

void DeviceMesh() {
    Scene& s = S();
    s.device->GetVertexStreams().clear();
    s.device->GetVertexStreams().push_back(s.vertices);
    s.device->SetIndexBuffer(s.indices);
    s.device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 0, kVertices, 0, kTriangles);
}

void BareMesh() {
    Scene& s = S();
    const u8* data = s.vertices->GetData().begin();
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetArray(GX_VA_POS, data, sizeof(Vertex));
    GXSetVtxDesc(GX_VA_CLR0, GX_INDEX16);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetArray(GX_VA_CLR0, data + 12, sizeof(Vertex));
    const u16* index = reinterpret_cast<const u16*>(s.indices->GetData().begin());
    GXBegin(GX_TRIANGLES, GX_VTXFMT1, static_cast<u16>(3 * kTriangles));
    for (u32 i = 0; i < 3 * kTriangles; ++i) {
        GXPosition1x16(index[i]);
        GXColor1x16(index[i]);
    }
    GXEnd();
}

// The stages both mesh sides draw with: the vertex colour.
void VertexColourStage() {
    GXSetNumChans(1);
    GXSetChanCtrl(GX_COLOR0A0, GX_FALSE, GX_SRC_REG, GX_SRC_VTX, 0, GX_DF_NONE, GX_AF_NONE);
    GXSetNumTexGens(0);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD_NULL, GX_TEXMAP_NULL, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_PASSCLR);
}

// ---- 2D quads

void DeviceQuads() {
    Scene& s = S();
    s.device->SetRenderState(eRSM_TEXTURE, s.texture);
    const GColor white(255, 255, 255, 255);
    for (int q = 0; q < kQuads; ++q) {
        s.device->DrawIndexedPrimitiveUP(eMESHPRIMITIVE_TRIANGLESTRIP, &s.positions[4 * q], &s.uv[4 * q],
                                         &s.colours[4 * q], 4, 2, white, eTEXTUREFILTER_POINT, eTEXTUREFILTER_POINT,
                                         eTEXTUREFILTER_POINT, eTEXTUREADDRESS_CLAMP, eTEXTUREADDRESS_CLAMP);
    }
}

void BareQuads() {
    Scene& s = S();
    GXLoadTexObj(&s.texture->GetTexObj(0), GX_TEXMAP0);
    GXSetTexCoordGen2(GX_TEXCOORD0, GX_TG_MTX2x4, GX_TG_TEX0, GX_IDENTITY, GX_FALSE, GX_PTIDENTITY);
    GXClearVtxDesc();
    GXSetVtxDesc(GX_VA_POS, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_POS, GX_POS_XYZ, GX_F32, 0);
    GXSetVtxDesc(GX_VA_CLR0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_CLR0, GX_CLR_RGBA, GX_RGBA8, 0);
    GXSetVtxDesc(GX_VA_TEX0, GX_DIRECT);
    GXSetVtxAttrFmt(GX_VTXFMT1, GX_VA_TEX0, GX_TEX_ST, GX_F32, 0);
    GXSetNumChans(1);
    GXSetNumTexGens(1);
    GXSetNumTevStages(1);
    GXSetTevOrder(GX_TEVSTAGE0, GX_TEXCOORD0, GX_TEXMAP0, GX_COLOR0A0);
    GXSetTevOp(GX_TEVSTAGE0, GX_MODULATE);
    for (int q = 0; q < kQuads; ++q) {
        GXBegin(GX_TRIANGLESTRIP, GX_VTXFMT1, 4);
        for (int k = 0; k < 4; ++k) {
            const GVector2& p = s.positions[4 * q + k];
            const GColor& c = s.colours[4 * q + k];
            GXPosition3f32(p.x, p.y, 0.00001f);
            GXColor4u8(c.r, c.g, c.b, c.a);
            GXTexCoord2f32(s.uv[4 * q + k].x, s.uv[4 * q + k].y);
        }
        GXEnd();
    }
}

// A frame's start for the device: the caches and states as the frame loop leaves them.
void FrameStart() {
    S().device->SetLastMaterial(0);
    CRenderDevice::ResetImmediateTextureCache();
    S().device->ResetRenderStates();
    S().device->FlushRenderStates();
}

void BM_DeviceMeshDraw10k(benchmark::State& state) {
    FrameStart();
    VertexColourStage();
    for (auto _ : state) DeviceMesh();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}
BENCHMARK(BM_DeviceMeshDraw10k)->Unit(benchmark::kMillisecond);

void BM_BareMeshDraw10k(benchmark::State& state) {
    FrameStart();
    VertexColourStage();
    for (auto _ : state) BareMesh();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}
BENCHMARK(BM_BareMeshDraw10k)->Unit(benchmark::kMillisecond);

// Every triangle culled: the indices are sent and the vertices transformed, nothing is
// rasterized.
struct CullAll {
    CullAll() { GXSetCullMode(GX_CULL_ALL); }
    ~CullAll() { GXSetCullMode(GX_CULL_NONE); }
};

void BM_DeviceMeshSubmit10k(benchmark::State& state) {
    FrameStart();
    VertexColourStage();
    CullAll cull;
    for (auto _ : state) DeviceMesh();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}
BENCHMARK(BM_DeviceMeshSubmit10k)->Unit(benchmark::kMillisecond);

void BM_BareMeshSubmit10k(benchmark::State& state) {
    FrameStart();
    VertexColourStage();
    CullAll cull;
    for (auto _ : state) BareMesh();
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kTriangles);
}
BENCHMARK(BM_BareMeshSubmit10k)->Unit(benchmark::kMillisecond);

void BM_DeviceQuads500(benchmark::State& state) {
    for (auto _ : state) {
        FrameStart();
        DeviceQuads();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQuads);
}
BENCHMARK(BM_DeviceQuads500)->Unit(benchmark::kMillisecond);

void BM_BareQuads500(benchmark::State& state) {
    for (auto _ : state) {
        FrameStart();
        BareQuads();
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kQuads);
}
BENCHMARK(BM_BareQuads500)->Unit(benchmark::kMillisecond);

using BenchTiming::Seconds;

void BM_Ratio(benchmark::State& state) {
    S();
    double mesh = 0, quads = 0, submit = 0, meshEngineUs = 0, quadEngineUs = 0;
    for (auto _ : state) {
        FrameStart();
        VertexColourStage();
        const double device = Seconds(DeviceMesh, 10), bare = Seconds(BareMesh, 10);
        mesh = device / bare;
        {
            CullAll cull;
            const double deviceSubmit = Seconds(DeviceMesh, 30), bareSubmit = Seconds(BareMesh, 30);
            submit = deviceSubmit / bareSubmit;
            meshEngineUs = (deviceSubmit - bareSubmit) * 1e6;
        }
        const double deviceQuads = Seconds([] { FrameStart(); DeviceQuads(); }, 10);
        const double bareQuads = Seconds([] { FrameStart(); BareQuads(); }, 10);
        quads = deviceQuads / bareQuads;
        quadEngineUs = (deviceQuads - bareQuads) * 1e6 / kQuads;
    }
    state.counters["mesh_vs_bare"] = mesh;
    state.counters["mesh_submit_vs_bare"] = submit;
    state.counters["mesh_engine_us"] = meshEngineUs;
    state.counters["quads_vs_bare"] = quads;
    state.counters["engine_us_per_quad"] = quadEngineUs;
}
BENCHMARK(BM_Ratio)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
