// The track map widget over a head-up view on the oval, its draws seen by the drawing
// recorder: the human car at the window's centre pointing up whatever its heading, the map
// turning under it, the other cars' dots inside the window only, hidden opponents and
// unshown ghosts without a dot, the map's name in library, texture and settings, what the
// widget holds given back, and transforms that give the car no place on the map.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Platform/GX/GXEnum.h"
#include "Platform/GX/GXHost.h"
#include "QuibPlayer/Textures/CQW_ZTexture.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"
#include "tests/Engine/Support/DrawingTestSupport.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "tests/Main/Support/WidgetsOverprint.h"
#include "tests/Support/AllocationCount.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr int kChallenge = 1;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kPi = 3.14159265f;
// Position (3 floats), colour (4 bytes), texture coordinates (2 floats).
constexpr size_t kStride = 24;

// The settings file of a map whose transform is the 16 values given, row by row.
std::string MapFile(const std::vector<float>& t) {
    std::string text = "[TrackMap]\nTextureSize = 256 256\nTransform =";
    for (float v : t) text += " " + std::to_string(v);
    return text + "\n";
}
const std::vector<float> kIdentity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

struct Vertex {
    float x, y;
    u8 colour[4];
    float u, v;
};

std::vector<Vertex> Vertices(const DrawTest::Draw& draw) {
    std::vector<Vertex> out;
    EXPECT_EQ(draw.bytes.size(), draw.count * kStride) << "every vertex carries colour and coordinates";
    for (size_t i = 0; i + kStride <= draw.bytes.size(); i += kStride) {
        Vertex v;
        v.x = draw.Read<float>(i);
        v.y = draw.Read<float>(i + 4);
        std::memcpy(v.colour, draw.bytes.data() + i + 12, 4);
        v.u = draw.Read<float>(i + 16);
        v.v = draw.Read<float>(i + 20);
        out.push_back(v);
    }
    return out;
}

class TrackMapWidget : public OverlayRig {
protected:
    void SetUp() override {
        withDevice = true;
        Serve("Data\\Maps\\Oval.map", MapFile(kIdentity));
        Serve("Data\\Maps\\nitro_map.map", MapFile({2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 5, 0, 7, 1}));
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
    }

    // The season race of cars cars, car 0 the human's, every car at the origin facing +z
    // with no centre offset; the map's geometry built by its first draw.
    bool Open(int cars) {
        Race(kSeason, false, cars, 0x1);
        if (!OpenMain()) return false;
        Step(1);
        view = SlotView<CQW_ZVGOCareer>(0);
        if (!view) return false;
        vehicles = race.race->GetBaseVehicleMng();
        for (int i = 0; i < cars; ++i) {
            CQW_PhysicsComponent& p = Car(i);
            p.m_vCGOffset = NOX::GVector3(0.0f, 0.0f, 0.0f);
            Place(i, NOX::GVector3(0.0f, 0.0f, 0.0f), 0.0f);
        }
        view->GetTrackMap().PreDraw(kDt);
        return view->GetTrackMap().IsCreated();
    }
    CQW_PhysicsComponent& Car(int i) { return *vehicles->GetVehicle(i)->GetPhysicsComponent(); }
    // Car i at position, heading degrees from +z toward +x.
    void Place(int i, const NOX::GVector3& position, float degrees) {
        CQW_PhysicsComponent& p = Car(i);
        const float a = degrees * kPi / 180.0f;
        p.m_vPosition = position;
        p.m_aAxis[2] = NOX::GVector3(std::sin(a), 0.0f, std::cos(a));
        p.m_aAxis[1] = NOX::GVector3(0.0f, 1.0f, 0.0f);
        p.m_aAxis[0] = NOX::GVector3(std::cos(a), 0.0f, -std::sin(a));
    }
    // The draws of one later frame of the map.
    std::vector<DrawTest::Draw> Draw() {
        DrawTest::DrawRecorder recorder;
        view->GetTrackMap().PreDraw(kDt);
        return recorder.Draws();
    }
    // The centres of the dot quads after the map's two strips, with their colours.
    struct Dot {
        float x, y;
        bool orange;
    };
    static std::vector<Dot> Dots(const std::vector<DrawTest::Draw>& draws) {
        std::vector<Dot> dots;
        for (size_t d = 2; d < draws.size(); ++d) {
            const std::vector<Vertex> v = Vertices(draws[d]);
            EXPECT_EQ(v.size(), 4u);
            if (v.size() != 4) continue;
            EXPECT_FLOAT_EQ(v[3].x - v[0].x, 16.0f);
            EXPECT_FLOAT_EQ(v[3].y - v[0].y, 16.0f);
            const bool orange = v[0].colour[0] == 255 && v[0].colour[1] == 199 && v[0].colour[2] == 0;
            const bool white = v[0].colour[0] == 255 && v[0].colour[1] == 255 && v[0].colour[2] == 255;
            EXPECT_TRUE(orange || white);
            EXPECT_EQ(v[0].colour[3], 255);
            dots.push_back(Dot{(v[0].x + v[3].x) / 2, (v[0].y + v[3].y) / 2, orange});
        }
        return dots;
    }
    CQW_ZPlacedObj* Window() {
        CQW_ZPlacedObj* map = Find(SlotMovie(0), "MOV_map");
        return map ? map->GetFirstChild() : nullptr;
    }

    CQW_ZVGOCareer* view = nullptr;
    CQW_BaseVehicleManager* vehicles = nullptr;
};

// Over the identity transform one window unit is one world unit: a car 40 ahead of the
// human car is drawn 40 above the window's centre, and the map's texel 44 above the
// centre is the one 44 ahead of the car, whatever the heading.
TEST_F(TrackMapWidget, CarAheadSitsAboveTheCentreAndTheMapTurnsWithTheCar) {
    ASSERT_TRUE(Open(3));
    ASSERT_FLOAT_EQ(view->GetTrackMap().GetWindowWidth(), 128.0f);
    ASSERT_FLOAT_EQ(view->GetTrackMap().GetWindowHeight(), 128.0f);
    ASSERT_NE(view->GetTrackMap().GetMapTexture(), nullptr);
    ASSERT_NE(view->GetTrackMap().GetDotTexture(), nullptr);
    for (float heading : {0.0f, 90.0f, 217.0f}) {
        SCOPED_TRACE(heading);
        const float a = heading * kPi / 180.0f;
        const NOX::GVector3 forward(std::sin(a), 0.0f, std::cos(a));
        const NOX::GVector3 at(100.0f, 3.0f, 50.0f);
        Place(0, at, heading);
        Place(1, at + forward * 40.0f, heading + 30.0f);
        Place(2, at - forward * 300.0f, heading);  // far outside the window
        const std::vector<DrawTest::Draw> draws = Draw();
        ASSERT_EQ(draws.size(), 4u);
        EXPECT_EQ(draws[0].primitive, static_cast<u32>(GX_TRIANGLESTRIP));
        EXPECT_EQ(draws[0].count, 10u);
        EXPECT_EQ(draws[1].count, 4u);
        const std::vector<Vertex> ring = Vertices(draws[0]), inner = Vertices(draws[1]);
        ASSERT_EQ(ring.size(), 10u);
        ASSERT_EQ(inner.size(), 4u);
        // The ring's outer corners are clear, its inner ones and the inner strip opaque.
        for (size_t i = 0; i < ring.size(); ++i) EXPECT_EQ(ring[i].colour[3], i < 9 && i % 2 == 0 ? 0 : 255) << i;
        for (const Vertex& v : inner) EXPECT_EQ(v.colour[3], 255);
        // Inner strip: (108, 20), (20, 20), (108, 108), (20, 108); its middle is the car.
        EXPECT_FLOAT_EQ(inner[1].x, 20.0f);
        EXPECT_FLOAT_EQ(inner[2].y, 108.0f);
        EXPECT_NEAR((inner[1].u + inner[2].u) / 2 * 255, at.x, 1e-3);
        EXPECT_NEAR((inner[1].v + inner[2].v) / 2 * 255, at.z, 1e-3);
        // The middle of the inner strip's top edge, 44 above the centre.
        EXPECT_NEAR((inner[0].u + inner[1].u) / 2 * 255, at.x + 44 * forward.x, 1e-2);
        EXPECT_NEAR((inner[0].v + inner[1].v) / 2 * 255, at.z + 44 * forward.z, 1e-2);

        const std::vector<Dot> dots = Dots(draws);
        ASSERT_EQ(dots.size(), 2u);
        EXPECT_FALSE(dots[0].orange);
        EXPECT_NEAR(dots[0].x, 64.0f, 1e-3);
        EXPECT_NEAR(dots[0].y, 24.0f, 1e-3);
        EXPECT_TRUE(dots[1].orange) << "the human car's dot comes last";
        EXPECT_NEAR(dots[1].x, 64.0f, 1e-3);
        EXPECT_NEAR(dots[1].y, 64.0f, 1e-3);
    }
}

// The window is only the map's frame: its first draw hides it, and a later one hides it
// again when something showed it.
TEST_F(TrackMapWidget, TheWindowStaysHidden) {
    ASSERT_TRUE(Open(2));
    ASSERT_NE(Window(), nullptr);
    EXPECT_FALSE(Window()->IsVisible());
    Window()->SetVisible(true);
    Draw();
    EXPECT_FALSE(Window()->IsVisible());
}

// A car exactly half the window's width (or height) from the centre is drawn; a little
// further is not.
TEST_F(TrackMapWidget, DotOnTheWindowEdgeIsDrawnBeyondItIsNot) {
    ASSERT_TRUE(Open(5));
    // Facing +z the car's left (-x) is the window's right.
    Place(1, NOX::GVector3(-64.0f, 0.0f, 0.0f), 0.0f);
    Place(2, NOX::GVector3(-64.5f, 0.0f, 0.0f), 0.0f);
    Place(3, NOX::GVector3(0.0f, 0.0f, 64.0f), 0.0f);
    Place(4, NOX::GVector3(0.0f, 0.0f, 64.5f), 0.0f);
    const std::vector<Dot> dots = Dots(Draw());
    ASSERT_EQ(dots.size(), 3u);
    EXPECT_NEAR(dots[0].x, 128.0f, 1e-3);
    EXPECT_NEAR(dots[0].y, 64.0f, 1e-3);
    EXPECT_NEAR(dots[1].x, 64.0f, 1e-3);
    EXPECT_NEAR(dots[1].y, 0.0f, 1e-3);
    EXPECT_TRUE(dots[2].orange);
}

// A hidden opponent and a ghost that is not shown have no dot; a shown ghost, and a car
// whose shown byte is 0 but is no ghost, have one.
TEST_F(TrackMapWidget, HiddenCarsAndUnshownGhostsGetNoDot) {
    struct Case {
        u32 flags;
        u8 shown;
        bool dot;
    };
    const Case cases[] = {
        {CVehicle::eFlag_Hidden, 1, false},
        {CVehicle::eFlag_Ghost, 0, false},
        {CVehicle::eFlag_Ghost, 1, true},
        {0, 0, true},
        {CVehicle::eFlag_Hidden | CVehicle::eFlag_Ghost, 1, false},
    };
    ASSERT_TRUE(Open(2));
    Place(1, NOX::GVector3(0.0f, 0.0f, 40.0f), 0.0f);
    CQW_PhysicsComponent& car = Car(1);
    const u32 flags = car.m_uiFlags;
    const u8 shown = car.m_aucControls[CVehicle::eControl_Enabled];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " shown " << int(c.shown));
        car.m_uiFlags = (flags & ~(CVehicle::eFlag_Hidden | CVehicle::eFlag_Ghost)) | c.flags;
        car.m_aucControls[CVehicle::eControl_Enabled] = c.shown;
        const std::vector<Dot> dots = Dots(Draw());
        ASSERT_EQ(dots.size(), c.dot ? 2u : 1u);
        EXPECT_TRUE(dots.back().orange);
        if (c.dot) {
            EXPECT_NEAR(dots[0].y, 24.0f, 1e-3);
        }
    }
    car.m_uiFlags = flags;
    car.m_aucControls[CVehicle::eControl_Enabled] = shown;
}

// The map's name picks the library, the texture and the settings file alike: the track's
// model for a season race, the challenge's own map name, and nothing at all for a model
// whose name does not fit. Each widget gives back what it took when it goes.
TEST_F(TrackMapWidget, TheRacesMapNameNamesLibraryTextureAndSettings) {
    ASSERT_TRUE(Open(2));
    CQW_ZFlashFile* movie = SlotMovie(0);
    CQW_ZTextureMng* textures = movie->GetTextureMng();
    auto holds = [&] {
        std::vector<int> out;
        for (int i = 0; i < CQW_ZTextureMng::kMaxEntries; ++i)
            out.push_back(textures->GetEntry(i).poLibrary ? textures->GetEntry(i).iReferences : 0);
        return out;
    };
    const std::vector<int> before = holds();
    const s32 mapReferences = view->GetTrackMap().GetMapTexture()->GetReferences();
    const s32 dotReferences = view->GetTrackMap().GetDotTexture()->GetReferences();

    struct Case {
        int mode;
        std::string model;  // replaces the track's model when not empty
        std::string name;
        float t00, t30;  // from the settings file read, 1 and 0 when none was
        bool map;
        bool dot;
    };
    const std::string tooLong = "Data\\Tracks\\Oval\\" + std::string(70, 'x') + ".dat";
    const Case cases[] = {
        {kSeason, "", "Oval", 1, 0, true, true},
        {kSeason, tooLong, "", 1, 0, false, false},
        // The challenge's own map (the disc carries its library; the settings served here).
        {kChallenge, "", "nitro_map", 2, 5, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(OverlayTest::OverlayRace::Select(*model, c.mode, false));
        CQW_RPG_Race* selected = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
        CQW_RPG_Track* track = model->GetRPGSystem()->GetTracks()->GetTrack(selected->GetTrackId());
        ASSERT_NE(track, nullptr);
        const std::string saved = track->szModel;
        if (!c.model.empty()) std::snprintf(track->szModel, sizeof track->szModel, "%s", c.model.c_str());
        {
            CQW_ZOGOTrackMap map(movie);
            EXPECT_EQ(std::string(map.GetMapName()), c.name);
            EXPECT_FLOAT_EQ(map.GetSettings().m_mTransform(0, 0), c.t00);
            EXPECT_FLOAT_EQ(map.GetSettings().m_mTransform(3, 0), c.t30);
            EXPECT_EQ(map.GetMapTexture() != nullptr, c.map);
            EXPECT_EQ(map.GetDotTexture() != nullptr, c.dot);
            if (map.GetMapTexture() && c.name == view->GetTrackMap().GetMapName()) {
                EXPECT_EQ(map.GetMapTexture(), view->GetTrackMap().GetMapTexture()) << "the texture of the map's own name";
                EXPECT_EQ(map.GetMapTexture()->GetReferences(), mapReferences + 1);
            }
            if (c.name.empty()) {
                EXPECT_EQ(holds(), before) << "no library is asked for";
            }
        }
        if (c.map || c.name.empty()) {
            EXPECT_EQ(holds(), before);
        }
        EXPECT_EQ(view->GetTrackMap().GetMapTexture()->GetReferences(), mapReferences);
        EXPECT_EQ(view->GetTrackMap().GetDotTexture()->GetReferences(), dotReferences);
        std::snprintf(track->szModel, sizeof track->szModel, "%s", saved.c_str());
    }
}

// Ten seconds of the map of a six-car race, the cars driving round and turning, some
// entering and leaving the window: drawing allocates nothing.
TEST_F(TrackMapWidget, SixHundredFramesOfTheMapAllocateNothing) {
    if (!TestSupport::AllocationCount::Available()) GTEST_SKIP() << "allocations are not counted in this build";
    ASSERT_TRUE(Open(6));
    // Six hundred frames that never end: the graphics stand-in's record of a frame's
    // still start would grow through them (a game's frames end and reuse it), so only the
    // whole-frame keeping runs here and the map's own allocations are what is counted.
    const bool parts = GXHost::FramePartsReuse();
    GXHost::SetFramePartsReuse(false);
    auto frame = [&](int f) {
        for (int i = 0; i < 6; ++i) {
            const float a = 0.01f * f + 0.3f * i;
            Place(i, NOX::GVector3(100.0f * std::sin(a), 0.0f, 60.0f * std::cos(a)), a * 180.0f / kPi + 90.0f);
        }
        view->GetTrackMap().PreDraw(kDt);
    };
    for (int f = 0; f < 60; ++f) frame(f);
    const long before = TestSupport::AllocationCount::Now();
    for (int f = 0; f < 600; ++f) frame(f);
    EXPECT_EQ(TestSupport::AllocationCount::Now() - before, 0);
    GXHost::SetFramePartsReuse(parts);
}

// A transform that sends the car to w' = 0, or flattens the world's x axis to a point,
// gives the car no place on the map: nothing is drawn that frame (no infinity or NaN
// reaches the device).
class TrackMapWithoutAPlace : public TrackMapWidget, public testing::WithParamInterface<std::vector<float>> {};

TEST_P(TrackMapWithoutAPlace, DrawsNothing) {
    Replace("Data\\Maps\\Oval.map", MapFile(GetParam()));
    ASSERT_TRUE(Open(2));
    Place(1, NOX::GVector3(0.0f, 0.0f, 40.0f), 0.0f);
    EXPECT_TRUE(Draw().empty());
}

INSTANTIATE_TEST_SUITE_P(Transforms, TrackMapWithoutAPlace,
                         testing::Values(std::vector<float>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0},
                                         std::vector<float>{0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

}  // namespace
