// The render device's draw calls as the graphics processor receives them: the indices
// the indexed draw sends for every primitive type and count, the copies per vertex its
// streams ask for, what it refuses to draw; the buffer draw; the 2D immediate draw's
// vertex layouts and its texture cache.
#include <cstring>
#include <vector>

#include "Core/GVector2.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Materials/CWIISkinningLightingMaterial.h"
#include "Platform/GX/GX.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"

using namespace NOX;
using DrawTest::Draw;
using DrawTest::DrawRecorder;

namespace {

const SVertexElement kEnd = SVertexElement::DeclarationEnd();
const SVertexElement kPositionColour[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                          {12, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0}, kEnd};
const SVertexElement kPositionNormal[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                          {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0}, kEnd};
const SVertexElement kColourTexture[] = {{0, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0},
                                         {4, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}, kEnd};
const SVertexElement kEverything[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                      {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                      {24, DECLTYPE_COLOR8888, DECLUSAGE_COLOR, 0},
                                      {28, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0},
                                      {36, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 1}, kEnd};
const SVertexElement kPositionOnly[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0}, kEnd};
const SVertexElement kWithTangents[] = {{0, DECLTYPE_FLOAT3, DECLUSAGE_POSITION, 0},
                                        {12, DECLTYPE_FLOAT3, DECLUSAGE_NORMAL, 0},
                                        {24, DECLTYPE_FLOAT3, DECLUSAGE_TANGENT, 0},
                                        {36, DECLTYPE_FLOAT2, DECLUSAGE_TEXCOORD, 0}, kEnd};

constexpr u32 kVertices = 64;

class DrawCalls : public RenderTest::RenderDeviceTest {
protected:
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        MakeDevice();
        DrawTest::RegisterDrawingClasses();
    }
    void TearDown() override {
        if (m_device) {
            m_device->GetVertexStreams().clear();
            m_device->SetIndexBuffer(nullptr);
        }
        for (IVertexBuffer*& vb : m_buffers) Release(vb);
        for (IIndexBuffer*& ib : m_indexBuffers) Release(ib);
        RenderTest::RenderDeviceTest::TearDown();
    }

    IVertexBuffer* Stream(const SVertexElement* declaration, u32 count = kVertices) {
        m_buffers.push_back(DrawTest::MakeVertices(count, declaration));
        m_device->GetVertexStreams().push_back(m_buffers.back());
        return m_buffers.back();
    }
    IIndexBuffer* Indices(const std::vector<u16>& indices) {
        m_indexBuffers.push_back(DrawTest::MakeIndices(indices));
        return m_indexBuffers.back();
    }

    std::vector<IVertexBuffer*> m_buffers;
    std::vector<IIndexBuffer*> m_indexBuffers;
};

// Index buffer 63, 62, ..., 24 (forty indices, each naming a vertex of the streams).
std::vector<u16> Reversed() {
    std::vector<u16> out;
    for (u16 i = 0; i < 40; ++i) out.push_back(static_cast<u16>(63 - i));
    return out;
}

}  // namespace

// Index counts by primitive type and count, from the start index on, never past the end
// of the buffer and only whole primitives; a count of 0, an unknown type or a start at
// the end draw nothing.
TEST_F(DrawCalls, IndexCountsByTypeAndCount) {
    Stream(kPositionColour);
    m_device->SetIndexBuffer(Indices(Reversed()));
    struct Row {
        int type;
        u32 primitives;
        u32 start;
        u32 primitive;  // 0: nothing drawn
        u32 count;
    };
    const Row rows[] = {
        {eMESHPRIMITIVE_TRIANGLELIST, 2, 0, GX_TRIANGLES, 6},
        {eMESHPRIMITIVE_TRIANGLEFAN, 4, 0, GX_TRIANGLEFAN, 6},
        {eMESHPRIMITIVE_TRIANGLESTRIP, 4, 0, GX_TRIANGLESTRIP, 6},
        {eMESHPRIMITIVE_LINELIST, 3, 0, GX_LINES, 6},
        {eMESHPRIMITIVE_LINESTRIP, 3, 0, GX_LINESTRIP, 4},
        {eMESHPRIMITIVE_POINTLIST, 5, 0, GX_POINTS, 5},
        {eMESHPRIMITIVE_QUADLIST, 2, 0, GX_QUADS, 8},
        {eMESHPRIMITIVE_TRIANGLELIST, 2, 6, GX_TRIANGLES, 6},      // the start index is honoured
        {eMESHPRIMITIVE_TRIANGLELIST, 20, 0, GX_TRIANGLES, 39},    // 60 asked, 40 held: 13 triangles
        {eMESHPRIMITIVE_TRIANGLELIST, 5, 30, GX_TRIANGLES, 9},     // 10 left from 30: 3 triangles
        {eMESHPRIMITIVE_QUADLIST, 3, 30, GX_QUADS, 8},             // 10 left: 2 quads
        {eMESHPRIMITIVE_TRIANGLESTRIP, 100, 35, GX_TRIANGLESTRIP, 5},
        {eMESHPRIMITIVE_TRIANGLESTRIP, 4, 38, 0, 0},               // 2 left: no triangle
        {eMESHPRIMITIVE_TRIANGLELIST, 0, 0, 0, 0},                 // no primitives: nothing
        {eMESHPRIMITIVE_TRIANGLELIST, 1, 40, 0, 0},                // start at the end
        {0, 2, 0, 0, 0},
        {8, 2, 0, 0, 0},
    };
    DrawRecorder recorder;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << "type " << row.type << " primitives " << row.primitives << " start "
                                          << row.start);
        recorder.Clear();
        EXPECT_EQ(m_device->DrawIndexedPrimitive(static_cast<eMeshPrimitiveType>(row.type), 0, 0, kVertices, row.start,
                                                 row.primitives),
                  1);
        if (row.primitive == 0) {
            EXPECT_TRUE(recorder.Draws().empty());
            continue;
        }
        ASSERT_EQ(recorder.Draws().size(), 1u);
        const Draw& draw = recorder.Draws()[0];
        EXPECT_EQ(draw.primitive, row.primitive);
        EXPECT_EQ(draw.format, static_cast<u32>(GX_VTXFMT1));
        EXPECT_EQ(draw.count, row.count);
        std::vector<u16> expected;
        for (u32 i = 0; i < row.count; ++i) expected.push_back(static_cast<u16>(63 - row.start - i));
        EXPECT_EQ(draw.Vertices(2), expected);
    }
}

// Each vertex index is written once per attribute of the streams together; a stream
// combination the draw has no layout for draws nothing, and tangents are left out.
TEST_F(DrawCalls, CopiesPerVertexFollowTheStreams) {
    struct Row {
        std::vector<const SVertexElement*> streams;
        u32 copies;  // 0: nothing drawn
    };
    const Row rows[] = {
        {{kPositionColour}, 2},
        {{kPositionNormal, kColourTexture}, 4},
        {{kEverything}, 5},
        {{kPositionNormal}, 2},
        {{kPositionOnly}, 0},
        {{kColourTexture}, 0},
        {{kWithTangents}, 3},
        {{}, 0},
    };
    RenderTest::GXCalls calls;
    DrawRecorder recorder;
    m_device->SetIndexBuffer(Indices({0, 1, 2, 2, 1, 3}));
    for (size_t r = 0; r < sizeof rows / sizeof rows[0]; ++r) {
        SCOPED_TRACE(r);
        m_device->GetVertexStreams().clear();
        for (const SVertexElement* declaration : rows[r].streams) Stream(declaration);
        recorder.Clear();
        calls.Clear();
        m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 0, kVertices, 0, 2);
        if (rows[r].copies == 0) {
            EXPECT_TRUE(recorder.Draws().empty());
            continue;
        }
        ASSERT_EQ(recorder.Draws().size(), 1u);
        EXPECT_EQ(recorder.Draws()[0].bytes.size(), 6u * rows[r].copies * 2);
        EXPECT_EQ(recorder.Draws()[0].Vertices(rows[r].copies), (std::vector<u16>{0, 1, 2, 2, 1, 3}));
        // The tangent stream's attribute is switched off before the draw.
        const bool tangents = rows[r].streams.size() == 1 && rows[r].streams[0] == kWithTangents;
        const std::vector<std::string> descs = calls.Named("SetVtxDesc");
        ASSERT_FALSE(descs.empty());
        EXPECT_EQ(descs.back() == "SetVtxDesc(25, 0)", tangents) << descs.back();
    }
}

// An index naming a vertex the streams do not hold draws nothing; so does a draw
// whose streams hold fewer vertices than one of its indices needs.
TEST_F(DrawCalls, IndicesPastTheVerticesDrawNothing) {
    Stream(kPositionColour, 8);
    m_device->SetIndexBuffer(Indices({0, 1, 2, 2, 7, 8}));
    DrawRecorder recorder;
    m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 0, 8, 0, 2);
    EXPECT_TRUE(recorder.Draws().empty());
    m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 0, 8, 0, 1);
    ASSERT_EQ(recorder.Draws().size(), 1u);
    EXPECT_EQ(recorder.Draws()[0].Vertices(2), (std::vector<u16>{0, 1, 2}));
}

// Without an index buffer the vertices go in order from the minimum index, as many as
// the streams hold.
TEST_F(DrawCalls, WithoutIndexBufferTheVerticesGoInOrder) {
    Stream(kPositionColour, 10);
    DrawRecorder recorder;
    m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_LINESTRIP, 0, 3, 5, 0, 0);
    m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 4, 100, 0, 0);  // 6 held from 4
    m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 0, 0, 0, 0);
    m_device->DrawIndexedPrimitive(eMESHPRIMITIVE_TRIANGLELIST, 0, 10, 3, 0, 0);
    ASSERT_EQ(recorder.Draws().size(), 2u);
    EXPECT_EQ(recorder.Draws()[0].primitive, static_cast<u32>(GX_LINESTRIP));
    EXPECT_EQ(recorder.Draws()[0].Vertices(2), DrawTest::Sequence(3, 5));
    EXPECT_EQ(recorder.Draws()[1].Vertices(2), DrawTest::Sequence(4, 6));
}

// The buffer draw goes through the indexed draw with the caller's buffers, then keeps
// neither, and leaves no material or immediate-draw set-up current.
TEST_F(DrawCalls, BufferDrawKeepsNoBuffers) {
    IVertexBuffer* own = Stream(kPositionNormal);
    IVertexBuffer* vb = DrawTest::MakeVertices(kVertices, kPositionColour);
    IIndexBuffer* ib = DrawTest::MakeIndices({5, 6, 7});
    m_device->SetLastMaterial(77);
    s_pLastTextureUP = reinterpret_cast<ITexture2d*>(own);
    DrawRecorder recorder;
    const GColor white(255, 255, 255, 255);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(eMESHPRIMITIVE_TRIANGLELIST, 0, 3, 1, vb, ib, white,
                                               eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_LINEAR,
                                               eTEXTUREADDRESS_WRAP, eTEXTUREADDRESS_WRAP),
              1);
    ASSERT_EQ(recorder.Draws().size(), 1u);
    EXPECT_EQ(recorder.Draws()[0].Vertices(2), (std::vector<u16>{5, 6, 7}));
    EXPECT_TRUE(m_device->GetVertexStreams().empty());
    EXPECT_EQ(m_device->GetIndexBuffer(), nullptr);
    EXPECT_EQ(m_device->GetLastMaterial(), 0u);
    EXPECT_EQ(s_pLastTextureUP, nullptr);
    // The caller's references are untouched.
    EXPECT_EQ(vb->GetRefCount(), 1);
    EXPECT_EQ(ib->GetRefCount(), 1);
    Release(vb);
    Release(ib);
}

TEST_F(DrawCalls, ClearRenderTargetAndInstanceBufferDoNothing) {
    RenderTest::GXCalls calls;
    EXPECT_EQ(m_device->ClearRenderTarget(7, GColor(1, 2, 3, 4), 1.0f, 0), -1);
    EXPECT_EQ(m_device->SetInstanceBuffer(nullptr, 1, 2, 3), 1);
    EXPECT_TRUE(calls.Calls().empty());
}

namespace {

class ImmediateDraw : public DrawCalls {
protected:
    void SetUp() override {
        DrawCalls::SetUp();
        std::vector<u8> texels(4 * 4 * 4, 200);
        m_texture = DrawTest::MakeTexture(4, 4, texels);
        ASSERT_NE(m_texture, nullptr);
        CRenderDevice::ResetImmediateTextureCache();
    }
    void TearDown() override {
        CRenderDevice::ResetImmediateTextureCache();
        Release(m_texture);
        DrawCalls::TearDown();
    }

    void UseTexture(ITexture2d* texture) {
        m_device->SetRenderState(eRSM_TEXTURE, texture);
    }
    int Quad(const GVector2* uv, const GColor* colours, eTEXTUREFILTER mag = eTEXTUREFILTER_POINT,
             eTEXTUREFILTER min = eTEXTUREFILTER_LINEAR, eTEXTUREFILTER mip = eTEXTUREFILTER_POINT,
             eTEXTUREADDRESS s = eTEXTUREADDRESS_CLAMP, eTEXTUREADDRESS t = eTEXTUREADDRESS_MIRROR) {
        return m_device->DrawIndexedPrimitiveUP(eMESHPRIMITIVE_TRIANGLESTRIP, kPositions, uv, colours, 4, 2, kModulate,
                                                mag, min, mip, s, t);
    }

    static const GVector2 kPositions[4];
    static const GVector2 kUV[4];
    static const GColor kColours[4];
    static const GColor kModulate;
    CWIITexture2d* m_texture = nullptr;
};

const GVector2 ImmediateDraw::kPositions[4] = {{10, 20}, {30, 20}, {10, 40}, {30, 40}};
const GVector2 ImmediateDraw::kUV[4] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const GColor ImmediateDraw::kColours[4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}};
const GColor ImmediateDraw::kModulate(90, 80, 70, 60);

}  // namespace

// A textured quad with coordinates and colours: one strip of four vertices, each three
// floats (z always 1e-5), four colour bytes and two floats.
TEST_F(ImmediateDraw, QuadWritesPositionColourAndCoordinates) {
    UseTexture(m_texture);
    DrawRecorder recorder;
    EXPECT_EQ(Quad(kUV, kColours), 1);
    ASSERT_EQ(recorder.Draws().size(), 1u);
    const Draw& draw = recorder.Draws()[0];
    EXPECT_EQ(draw.primitive, static_cast<u32>(GX_TRIANGLESTRIP));
    EXPECT_EQ(draw.format, static_cast<u32>(GX_VTXFMT1));
    EXPECT_EQ(draw.count, 4u);
    ASSERT_EQ(draw.bytes.size(), 4u * 24u);
    for (size_t v = 0; v < 4; ++v) {
        const size_t at = v * 24;
        EXPECT_EQ(draw.Read<float>(at), kPositions[v].x);
        EXPECT_EQ(draw.Read<float>(at + 4), kPositions[v].y);
        EXPECT_EQ(draw.Read<float>(at + 8), 0.00001f);
        EXPECT_EQ(draw.bytes[at + 12], kColours[v].r);
        EXPECT_EQ(draw.bytes[at + 15], kColours[v].a);
        EXPECT_EQ(draw.Read<float>(at + 16), kUV[v].x);
        EXPECT_EQ(draw.Read<float>(at + 20), kUV[v].y);
    }
}

// The layouts: what each vertex carries and how the modulating colour enters the stage.
TEST_F(ImmediateDraw, LayoutsFollowTheArraysGiven) {
    struct Row {
        bool texture, uv, colours;
        size_t vertexBytes;
        const char* colourIn;  // the stage's colour inputs
    };
    const Row rows[] = {
        {true, true, true, 24, "SetTevColorIn(0, 15, 8, 10, 15)"},    // texture x rasterised
        {true, true, false, 20, "SetTevColorIn(0, 15, 8, 2, 15)"},    // texture x register 0
        {true, false, true, 16, "SetTevColorIn(0, 15, 10, 2, 15)"},   // no coordinates: colours x register 0
        {false, true, true, 16, "SetTevColorIn(0, 15, 10, 2, 15)"},   // no texture: the same
        {false, false, false, 12, "SetTevColorIn(0, 15, 15, 15, 2)"}, // register 0 alone
    };
    RenderTest::GXCalls calls;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colourIn);
        UseTexture(row.texture ? m_texture : nullptr);
        DrawRecorder recorder;
        calls.Clear();
        Quad(row.uv ? kUV : nullptr, row.colours ? kColours : nullptr);
        ASSERT_EQ(recorder.Draws().size(), 1u);
        EXPECT_EQ(recorder.Draws()[0].bytes.size(), 4 * row.vertexBytes);
        EXPECT_EQ(calls.Named("SetTevColorIn").back(), row.colourIn);
        EXPECT_EQ(calls.Named("SetTevColor").back(), "SetTevColor(1, (90 80 70 60))");
        EXPECT_EQ(calls.Named("SetNumTevStages").back(), "SetNumTevStages(1)");
    }
}

TEST_F(ImmediateDraw, NoVerticesOrUnknownTypeDrawNothing) {
    DrawRecorder recorder;
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(eMESHPRIMITIVE_TRIANGLESTRIP, kPositions, nullptr, nullptr, 0, 0,
                                               kModulate, eTEXTUREFILTER_POINT, eTEXTUREFILTER_POINT,
                                               eTEXTUREFILTER_POINT, eTEXTUREADDRESS_WRAP, eTEXTUREADDRESS_WRAP),
              1);
    EXPECT_EQ(m_device->DrawIndexedPrimitiveUP(static_cast<eMeshPrimitiveType>(9), kPositions, nullptr, nullptr, 4, 2,
                                               kModulate, eTEXTUREFILTER_POINT, eTEXTUREFILTER_POINT,
                                               eTEXTUREFILTER_POINT, eTEXTUREADDRESS_WRAP, eTEXTUREADDRESS_WRAP),
              1);
    EXPECT_TRUE(recorder.Draws().empty());
}

// The texture is bound (with its filters and wrap modes) on the first draw of the frame
// only; a second draw with other filters keeps the first's.
TEST_F(ImmediateDraw, SameTextureIsBoundOncePerFrame) {
    UseTexture(m_texture);
    RenderTest::GXCalls calls;
    Quad(kUV, kColours, eTEXTUREFILTER_POINT, eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_POINT, eTEXTUREADDRESS_CLAMP,
         eTEXTUREADDRESS_MIRROR);
    EXPECT_EQ(calls.Named("LoadTexObj").size(), 1u);
    EXPECT_EQ(calls.Named("SetTexCoordGen2").size(), 1u);
    EXPECT_EQ(m_texture->GetMinFilter(), static_cast<u32>(GX_LIN_MIP_NEAR));
    EXPECT_EQ(m_texture->GetMagFilter(), static_cast<u32>(GX_NEAR));
    EXPECT_EQ(m_texture->GetWrapS(), static_cast<u32>(GX_CLAMP));
    EXPECT_EQ(m_texture->GetWrapT(), static_cast<u32>(GX_MIRROR));
    EXPECT_EQ(GXGetTexObjWrapT(&m_texture->GetTexObj(0)), static_cast<u32>(GX_MIRROR));
    EXPECT_EQ(s_pLastTextureUP, m_texture);

    calls.Clear();
    Quad(kUV, kColours, eTEXTUREFILTER_LINEAR, eTEXTUREFILTER_POINT, eTEXTUREFILTER_LINEAR, eTEXTUREADDRESS_WRAP,
         eTEXTUREADDRESS_WRAP);
    EXPECT_TRUE(calls.Named("LoadTexObj").empty());
    EXPECT_EQ(m_texture->GetMinFilter(), static_cast<u32>(GX_LIN_MIP_NEAR));
    EXPECT_EQ(m_texture->GetWrapS(), static_cast<u32>(GX_CLAMP));

    // A value without a graphics counterpart keeps the texture's own.
    CRenderDevice::ResetImmediateTextureCache();
    Quad(kUV, kColours, eTEXTUREFILTER_ANISOTROPIC, eTEXTUREFILTER_NONE, eTEXTUREFILTER_POINT, eTEXTUREADDRESS_BORDER,
         eTEXTUREADDRESS_WRAP);
    EXPECT_EQ(m_texture->GetMinFilter(), static_cast<u32>(GX_LIN_MIP_NEAR));
    EXPECT_EQ(m_texture->GetMagFilter(), static_cast<u32>(GX_NEAR));
    EXPECT_EQ(m_texture->GetWrapS(), static_cast<u32>(GX_CLAMP));
    EXPECT_EQ(m_texture->GetWrapT(), static_cast<u32>(GX_REPEAT));
}

// Whatever else loads texture map 0 empties the cache, so the next immediate draw binds
// its texture again; the immediate draw in turn leaves no material's set-up current.
TEST_F(ImmediateDraw, OthersLoadingMapZeroEmptyTheCache) {
    UseTexture(m_texture);
    Quad(kUV, kColours);
    ASSERT_EQ(s_pLastTextureUP, m_texture);

    CWIISkinningLightingMaterial material;
    std::vector<u8> texels(16, 9);
    CWIITexture2d* other = DrawTest::MakeTexture(2, 2, texels);
    material.SetTexture(other, 0);
    m_device->BeginScene("cache");
    {
        CRenderDeviceStateContext context(m_device.get());
        material.BeginMaterial(context);
        EXPECT_EQ(m_device->GetLastMaterial(), material.GetCfgID());
        EXPECT_EQ(s_pLastTextureUP, nullptr);
    }
    m_device->EndScene();

    UseTexture(m_texture);
    RenderTest::GXCalls calls;
    Quad(kUV, kColours);
    EXPECT_EQ(calls.Named("LoadTexObj").size(), 1u);
    EXPECT_EQ(m_device->GetLastMaterial(), 0u);
    material.SetTexture(nullptr, 0);
    Release(other);
}
