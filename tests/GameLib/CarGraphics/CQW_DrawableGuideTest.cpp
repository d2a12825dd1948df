// The drawn guide shapes: the ribbon along the guidance samples (its walk, its closing
// pair, its draws of at most 1024 vertices that overlap so no triangle is lost), the
// graphics manager's ribbon (sized by the selected career race, white at half alpha) and
// the check-point lines clipped to the road, never drawn by the world's passes.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CollisionLib/CAdjMapGenerator.h"
#include "CollisionLib/CAdjMapWriter.h"
#include "CollisionLib/CQW_AdjMap.h"
#include "CollisionLib/CQW_CollisionManager.h"
#include "CurveLib/CQW_SplineInfo.h"
#include "Engine/Render/CRenderDeviceStateContext.h"
#include "Engine/Render/CVertexBufferManager.h"
#include "Engine/Render/CWIIVertexBuffer.h"
#include "Engine/Render/IVertexBuffer.h"
#include "Engine/Scene/CObjects3dManager.h"
#include "Engine/World/CWorld.h"
#include "GameLib/CarGraphics/CQW_DrawableLine.h"
#include "GameLib/CarGraphics/CQW_DrawableSpline.h"
#include "GameLib/CarGraphics/IQW_SelectedRaceGuide.h"
#include "GameLib/Collision/CQW_ObstacleManager.h"
#include "GameLib/World/CGameWorld.h"
#include "Platform/GX/GXHost.h"
#include "tests/CollisionLib/AdjMapTestMaps.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/GameLib/CarGraphics/CarFrameRig.h"
#include "tests/GameLib/World/WorldRig.h"
#include "tests/Support/MemoryFileSystem.h"

namespace {

using NOX::GColor;
using NOX::GVector3;

// count samples along +z, 10 m apart, side +x, 5 m free each way; each links to the next,
// the last to loopTo (-1: none).
std::unique_ptr<CQW_SplineInfo[]> Samples(int count, int loopTo) {
    std::unique_ptr<CQW_SplineInfo[]> s(new CQW_SplineInfo[count]);
    for (int i = 0; i < count; ++i) {
        s[i].m_vPosition = GVector3(0.0f, 0.0f, 10.0f * i);
        s[i].m_vSide = GVector3(1.0f, 0.0f, 0.0f);
        s[i].m_fDistance = 10.0f * (count - 1 - i);
        s[i].m_fHalfWidthSide = s[i].m_fHalfWidthOpposite = 5.0f;
        const int next = i + 1 < count ? i + 1 : loopTo;
        if (next >= 0) {
            EXPECT_TRUE(s[i].SetNext(&next, 1, s.get()));
        }
    }
    return s;
}

GVector3 Vertex(NOX::IVertexBuffer* buffer, unsigned int v) {
    buffer->LockData(NOX::LOCKMODE_READONLY);
    float x = 0, y = 0, z = 0;
    buffer->GetXYZ(v, x, y, z);
    buffer->UnlockData();
    return GVector3(x, y, z);
}

void ExpectNear(const GVector3& a, const GVector3& b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(GuideRibbon, TheWalkGivesAPairPerSampleAndClosesOnTheFirst) {
    struct Case {
        const char* what;
        int count, loopTo, maxSteps, pairs;
    } cases[] = {
        {"a lap of 5 samples", 5, 0, 5, 6},
        {"a walk that ends", 5, -1, 5, 6},
        // Successors that loop without passing the first sample: the walk stops after as
        // many steps as there are samples.
        {"a loop that misses the first", 5, 2, 5, 7},
        {"a single sample", 1, -1, 1, 2},
    };
    GameWorldTest::RegisterWorldClasses();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<CQW_SplineInfo[]> s = Samples(c.count, c.loopTo);
        NOX::CQW_DrawableSpline* ribbon = NOX_NEW NOX::CQW_DrawableSpline;
        EXPECT_FALSE(ribbon->IsBuilt());
        ASSERT_TRUE(ribbon->MakeSpline(s.get(), nullptr, "DrawSpline", GColor(1, 2, 3, 4), 2.0f, 0.5f, c.maxSteps));
        EXPECT_TRUE(ribbon->IsBuilt());
        EXPECT_EQ(ribbon->GetNumSamples(), c.pairs);
        NOX::IVertexBuffer* vb = ribbon->GetVertexBuffer();
        ASSERT_EQ(vb->GetNumElements(), 2u * c.pairs);
        EXPECT_EQ(ribbon->GetColor().AsWord(), GColor(1, 2, 3, 4).AsWord());
        // Left and right of the first sample, raised; the last pair on the first.
        ExpectNear(Vertex(vb, 0), GVector3(1.0f, 0.5f, 0.0f));
        ExpectNear(Vertex(vb, 1), GVector3(-1.0f, 0.5f, 0.0f));
        if (c.count > 1) ExpectNear(Vertex(vb, 2), GVector3(1.0f, 0.5f, 10.0f));
        ExpectNear(Vertex(vb, 2 * c.pairs - 2), Vertex(vb, 0));
        ExpectNear(Vertex(vb, 2 * c.pairs - 1), Vertex(vb, 1));
        EXPECT_TRUE(ribbon->GetId().IsEqual("DrawSpline"));
        // Its sphere holds it: the world's car pass tests it.
        EXPECT_GE(ribbon->GetLocalBoundingSphere().GetRadius(), 5.0f * (c.count - 1));
        NOX::Release(ribbon);
    }
}

TEST(GuideRibbon, DrawsOfAtMost1024VerticesOverlapByTwo) {
    struct Case {
        int vertices;
        std::vector<int> firsts, counts;
    } cases[] = {
        {4000, {0, 1022, 2044, 3066}, {1024, 1024, 1024, 934}},
        {1024, {0}, {1024}},
        {1025, {0, 1022}, {1024, 3}},
        {12, {0}, {12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.vertices);
        std::vector<int> firsts, counts;
        int first = 0, count = 0;
        for (int n = 0; NOX::CQW_DrawableSpline::GetDraw(c.vertices, n, first, count); ++n) {
            firsts.push_back(first);
            counts.push_back(count);
        }
        EXPECT_EQ(firsts, c.firsts);
        EXPECT_EQ(counts, c.counts);
    }
}

// The guide shapes drawn through a device in a scene, the drawings recorded.
class GuideDraws : public RenderTest::RenderDeviceTest {
protected:
    struct Drawn {
        u32 primitive, count;
    };
    void SetUp() override {
        RenderTest::RenderDeviceTest::SetUp();
        GameWorldTest::RegisterWorldClasses();
        MakeDevice(2);
        m_device->BeginScene("guide");
        GXHost::SetDrawObserver(&Record, this);
    }
    void TearDown() override {
        GXHost::SetDrawObserver(nullptr, nullptr);
        if (m_device->IsInScene()) m_device->EndScene();
        m_device->GetVertexStreams().clear();
        m_device->SetIndexBuffer(nullptr);
        RenderTest::RenderDeviceTest::TearDown();
    }
    static void Record(void* user, u32 primitive, u32, u32 count, const u8*, u32) {
        static_cast<GuideDraws*>(user)->drawn.push_back(Drawn{primitive, count});
    }
    std::vector<Drawn> drawn;
};

TEST_F(GuideDraws, ARibbonOf2000SamplesTakesFourDraws) {
    std::unique_ptr<CQW_SplineInfo[]> s = Samples(1999, 0);
    NOX::CQW_DrawableSpline* ribbon = NOX_NEW NOX::CQW_DrawableSpline;
    NOX::CRenderDeviceStateContext context(m_device.get());
    ribbon->Render(context, nullptr, 0);
    EXPECT_TRUE(drawn.empty());  // nothing before it is built
    ASSERT_TRUE(ribbon->MakeSpline(s.get(), nullptr, "DrawSpline", GColor(255, 255, 255, 128), 1.0f, 0.1f, 1999));
    EXPECT_EQ(ribbon->GetNumSamples(), 2000);
    EXPECT_EQ(ribbon->GetVertexBuffer()->GetNumElements(), 4000u);
    ribbon->Render(context, nullptr, 0);
    ASSERT_EQ(drawn.size(), 4u);
    const u32 counts[] = {1024, 1024, 1024, 934};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(drawn[i].count, counts[i]) << i;
    NOX::Release(ribbon);
}

TEST_F(GuideDraws, TheLinesAreOneListOfTheirWholeBuffer) {
    std::unique_ptr<CQW_SplineInfo[]> s = Samples(11, 0);
    NOX::CQW_DrawableLine* lines = NOX_NEW NOX::CQW_DrawableLine;
    NOX::CRenderDeviceStateContext context(m_device.get());
    const float at[] = {28.0f, 50.0f, 71.0f};
    ASSERT_TRUE(lines->MakeLine(1.0f, 0.05f, at, 3, GColor(200, 200, 200, 120), nullptr, s.get(), 11));
    lines->Render(context, nullptr, 0);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].count, 30u);
    NOX::Release(lines);
}

// Lines at distances travelled along a lap of 11 samples (0 to 100 m along +z), 5 m of
// free width each side; with the track's map, a straight road 6 m wide between walls.
class CheckPointLines : public ::testing::Test {
protected:
    CheckPointLines() : samples(Samples(11, 0)) { GameWorldTest::RegisterWorldClasses(); }
    void UseMap() {
        CAdjMapWriter writer;
        ASSERT_TRUE(CAdjMapGenerator::StraightRoad(writer, 6.0f, 100.0f, 10));
        const std::vector<uint8_t> bytes = writer.Build();
        TestSupport::MemoryFileSystem fs;
        fs.Put("host:track.adj", std::string(bytes.begin(), bytes.end()));
        ASSERT_NE(collision.AddADJObstacle("host:track.adj", &trackId), nullptr);
        obstacles.InitCollisionManager(&collision, static_cast<int>(trackId));
    }
    std::unique_ptr<CQW_SplineInfo[]> samples;
    CQW_CollisionManager collision;
    unsigned int trackId = 0;
    CQW_ObstacleManager obstacles;
};

TEST_F(CheckPointLines, EachLineFillsSixOfItsTenVerticesAcrossTheTrack) {
    for (bool map : {false, true}) {
        SCOPED_TRACE(map ? "clipped to the road" : "the spline's free width");
        if (map) UseMap();
        NOX::CQW_DrawableLine* lines = NOX_NEW NOX::CQW_DrawableLine;
        EXPECT_TRUE(lines->GetId().IsEqual("DrawLine"));
        // The lap is 103 m (the last sample's distance 0 counts 3 m): 28 m travelled lies
        // half way between the samples at 20 m and 30 m.
        const float at[] = {28.0f, 53.0f};
        ASSERT_TRUE(lines->MakeLine(1.0f, 0.05f, at, 2, GColor(200, 200, 200, 120), &obstacles, samples.get(), 11));
        EXPECT_TRUE(lines->IsBuilt());
        EXPECT_EQ(lines->GetColor().AsWord(), GColor(200, 200, 200, 120).AsWord());
        EXPECT_EQ(lines->GetLocalBoundingSphere().GetRadius(), 1000000.0f);
        NOX::IVertexBuffer* vb = lines->GetVertexBuffer();
        ASSERT_EQ(vb->GetNumElements(), 20u);
        const float edge = map ? 3.0f : 5.0f;
        for (int line = 0; line < 2; ++line) {
            const float z = line == 0 ? 25.0f : 50.0f;
            // (A - ef, A + ef, B + ef), (A - ef, B - ef, B + ef), A on the +side.
            const float xs[] = {edge, edge, -edge, edge, -edge, -edge};
            const float dz[] = {-0.5f, 0.5f, 0.5f, -0.5f, -0.5f, 0.5f};
            for (int k = 0; k < 6; ++k) {
                const GVector3 v = Vertex(vb, 6 * line + k);
                EXPECT_NEAR(v.x, xs[k], 2e-2f) << line << "," << k;
                EXPECT_NEAR(v.z, z + dz[k], 1e-3f) << line << "," << k;
                if (!map) {
                    EXPECT_NEAR(v.y, 0.1f, 1e-4f);
                }
            }
        }
        for (unsigned int v = 12; v < 20; ++v) EXPECT_EQ(Vertex(vb, v), GVector3(0, 0, 0)) << v;
        NOX::Release(lines);
    }
}

TEST_F(CheckPointLines, OnlyTheRoadsMaterialsHoldALine) {
    CAdjMapWriter writer;
    const char* materials[] = {"TARMAC", "TUNNEL", "TARMAC1", "TARMAC2", "WET", "GRASS", "CORDOLO", "SAND"};
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(writer.AddTriangle(AdjMapTest::Triangle({float(i), 0, 0}, {i + 1.0f, 0, 0}, {float(i), 0, 1},
                                                            materials[i], "TARMAC")));
    const std::vector<uint8_t> bytes = writer.Build();
    TestSupport::MemoryFileSystem fs;
    fs.Put("host:materials.adj", std::string(bytes.begin(), bytes.end()));
    CQW_AdjMap map;
    ASSERT_EQ(map.Load("host:materials.adj"), 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(NOX::CQW_DrawableLine::DrawLineTrackMaterial(i, &map), i < 5) << materials[i];
    EXPECT_FALSE(NOX::CQW_DrawableLine::DrawLineTrackMaterial(8, &map));
    EXPECT_FALSE(NOX::CQW_DrawableLine::DrawLineTrackMaterial(0, nullptr));
}

// The career race's guide values as a test gives them; put back afterwards.
class GuideValues : public IQW_SelectedRaceGuide {
public:
    GuideValues(float width, float height) : m_width(width), m_height(height), m_saved(GetAppInstance()) {
        SetAppInstance(this);
    }
    ~GuideValues() override { SetAppInstance(m_saved); }
    bool GetGuideSpline(float& width, float& height) const override {
        width = m_width;
        height = m_height;
        return true;
    }

private:
    float m_width, m_height;
    IQW_SelectedRaceGuide* m_saved;
};

// A graphics manager over a race world and the lap's samples.
class GuideManager : public ::testing::Test {
protected:
    GuideManager() : samples(Samples(11, 0)) {
        GameWorldTest::RegisterWorldClasses();
        world = static_cast<NOX::CGameWorld*>(NOX::CGameWorld::Create());
        EXPECT_EQ(world->Initialize(), 1);
        manager.reset(new CQW_GraphicsManager);
        manager->SetScene(world);
        manager->SetSpline(samples.get(), 11);
    }
    ~GuideManager() override {
        manager.reset();
        NOX::Release(world);
    }
    const NOX::CObjects3dManager& Cars() const { return *world->GetDynamicWorld()->GetObjects3dManager(); }

    std::unique_ptr<CQW_SplineInfo[]> samples;
    NOX::CGameWorld* world = nullptr;
    std::unique_ptr<CQW_GraphicsManager> manager;
    CarFrameTest::SlotPoolsScope pools;
};

TEST_F(GuideManager, TheRibbonTakesTheCareerRacesSizeInWhiteAtHalfAlpha) {
    // Before the ribbon exists its colour goes nowhere.
    manager->SetSplineColor(GColor(255, 0, 0, 255));
    EXPECT_EQ(manager->GetDrawSpline(), nullptr);
    // No career race selected: no size, no ribbon.
    {
        IQW_SelectedRaceGuide* saved = IQW_SelectedRaceGuide::GetAppInstance();
        IQW_SelectedRaceGuide::SetAppInstance(nullptr);
        EXPECT_FALSE(manager->CreateDrawSpline(false, 0.0f, 0.0f, nullptr));
        IQW_SelectedRaceGuide::SetAppInstance(saved);
        EXPECT_EQ(manager->GetDrawSpline(), nullptr);
    }
    GuideValues career(0.2f, 0.06f);
    const GColor given(10, 20, 30, 40);
    ASSERT_TRUE(manager->CreateDrawSpline(false, 7.0f, 7.0f, &given));
    NOX::CQW_DrawableSpline* ribbon = manager->GetDrawSpline();
    ASSERT_NE(ribbon, nullptr);
    EXPECT_EQ(ribbon->GetColor().AsWord(), GColor(255, 255, 255, 128).AsWord());
    ExpectNear(Vertex(ribbon->GetVertexBuffer(), 0), GVector3(0.1f, 0.06f, 0.0f));
    EXPECT_TRUE(Cars().Contains(ribbon));
    manager->SetSplineColor(GColor(200, 10, 10, 90));
    EXPECT_EQ(ribbon->GetColor().AsWord(), GColor(200, 10, 10, 90).AsWord());
    // Given values are used as given; the ribbon made before goes. The new one may be
    // made in the old one's memory, so the list is told by its size: the new ribbon in the
    // old one's stead.
    const unsigned int listed = Cars().GetSize();
    ASSERT_TRUE(manager->CreateDrawSpline(true, 3.0f, 1.0f, &given));
    EXPECT_EQ(Cars().GetSize(), listed);
    EXPECT_TRUE(Cars().Contains(manager->GetDrawSpline()));
    EXPECT_EQ(manager->GetDrawSpline()->GetColor().AsWord(), given.AsWord());
    ExpectNear(Vertex(manager->GetDrawSpline()->GetVertexBuffer(), 1), GVector3(-1.5f, 1.0f, 0.0f));
}

TEST_F(GuideManager, TheRibbonIsDrawnUntestedAndTheLinesNeverByTheWorld) {
    GuideValues career(0.2f, 0.06f);
    ASSERT_TRUE(manager->CreateDrawSpline(false, 0.0f, 0.0f, nullptr));
    ASSERT_NE(manager->GetDrawLine(), nullptr);
    EXPECT_TRUE(Cars().Contains(manager->GetDrawLine()));
    NOX::sFastRenderDynModels& lists = world->GetFastRenderDynModels();
    world->InitFastRenderDynModels(&lists, world->GetDynamicWorld()->GetObjects3dManager(),
                                   world->GetDynamicWorld()->GetAlphaObjects3dManager());
    manager->Init();
    int seen = 0;
    for (unsigned long i = 0; i < lists.m_aModels.size(); ++i) {
        if (lists.m_aModels[i] == manager->GetDrawSpline()) {
            EXPECT_EQ(lists.m_aModelFlags[i], 8);
            ++seen;
        }
        if (lists.m_aModels[i] == manager->GetDrawLine()) {
            EXPECT_EQ(lists.m_aModelFlags[i], 16);
            ++seen;
        }
    }
    EXPECT_EQ(seen, 2);
    // The check points' lines, in their grey.
    const float at[] = {28.0f, 53.0f, 80.0f};
    manager->MakeCheckPointLines(at, 3);
    EXPECT_TRUE(manager->GetDrawLine()->IsBuilt());
    EXPECT_EQ(manager->GetDrawLine()->GetColor().AsWord(), GColor(200, 200, 200, 120).AsWord());
    EXPECT_EQ(manager->GetDrawLine()->GetVertexBuffer()->GetNumElements(), 30u);
}

}  // namespace
