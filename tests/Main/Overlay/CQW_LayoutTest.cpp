// The race camera layout: its camera file beside the track, the camera manager of its
// player with the track's "TV" cameras and the running race's spline, its viewport sized
// and placed from its movie, and the "IMG_gfx" pictures it binds.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "Engine/Camera/CCamera.h"
#include "GameLib/Race/CAbsRace.h"
#include "Main/Overlay/CQW_RaceOverprint.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "tests/Main/Overlay/OverlayRig.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr int kInstantAction = 3;

TEST(CQW_LayoutCameraFile, TheCamFileLiesBesideTheTrack) {
    const std::string longName = "Data\\" + std::string(300, 'a') + ".bin";
    const std::string longFolder = std::string(300, 'd') + "\\Oval.bin";
    const std::string fits = "Data\\" + std::string(250, 'b') + ".bin";
    const std::string fitsCam = "Data\\" + std::string(250, 'b') + ".cam";
    const std::string longBase = std::string(256, 'c') + ".bin";
    const struct {
        const char* track;
        size_t size;
        const char* file;  // null: no name
    } cases[] = {
        {"Data\\Tracks\\Oval\\Oval.bin", 260, "Data\\Tracks\\Oval\\Oval.cam"},
        {"d:Data/Tracks/Oval.x.bin", 260, "d:Data/Tracks/Oval.x.cam"},
        {"Oval", 260, "Oval.cam"},
        {"Data\\Tracks\\Oval\\Oval.bin", 26, "Data\\Tracks\\Oval\\Oval.cam"},
        // One character short: nothing, never a cut name.
        {"Data\\Tracks\\Oval\\Oval.bin", 25, nullptr},
        {longName.c_str(), 260, nullptr},
        {longFolder.c_str(), 600, nullptr},
        {fits.c_str(), 260, fitsCam.c_str()},
        // The base name's own buffer holds 255 characters.
        {longBase.c_str(), 600, nullptr},
        {"", 260, nullptr},
        {nullptr, 260, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.track ? std::string(c.track).substr(0, 40) : "null");
        std::vector<char> out(c.size, 'x');
        EXPECT_EQ(CQW_Layout::CameraFileName(c.track, out.data(), out.size()), c.file != nullptr);
        EXPECT_STREQ(out.data(), c.file ? c.file : "");
    }
}

// The oval's ".cam" on the sample disc, written by the track generator: one TV camera for
// each of the four shares of the lap.
constexpr int kOvalCameras = 4;

class Layout : public OverlayRig {
protected:
    static int TVCameras(CCameraMng* cameras) {
        for (int g = 0; cameras && g < cameras->GetNumGroups(); ++g)
            if (std::strcmp(cameras->GetGroup(g)->szName, "TV") == 0) return cameras->GetGroup(g)->iNumCameras;
        return -1;
    }
};

TEST_F(Layout, TheViewportFollowsTheMovie) {
    const float w = CQW_ZPlayerCfg::s_vScreenSize.x;
    const float h = CQW_ZPlayerCfg::s_vScreenSize.y;
    const struct {
        const char* what;
        bool multiplayer;
        unsigned int humans;
        int slot;
        NOX::SViewport viewport;
        float offset;
    } cases[] = {
        {"448 units: the whole screen", false, 0x1, 0, {0, 0, int(w), int(h)}, 0.0f},
        {"224 units: the top half", true, 0x3, 0, {0, 0, int(w), int(h / 2)}, 0.0f},
        // Moved by the viewport's top in the menus' logical units, not by its own 224.
        {"224 units, player 1: the bottom half", true, 0x3, 1, {0, int(h / 2), int(w), int(h / 2)},
         h / 2 / CQW_ZPlayerCfg::s_vSizeRatio.y},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Race(c.multiplayer ? kInstantAction : kSeason, c.multiplayer, 3, c.humans);
        ASSERT_NE(OpenMain(), nullptr);
        CQW_Layout* layout = SlotView<CQW_Layout>(c.slot);
        ASSERT_NE(layout, nullptr);
        EXPECT_EQ(layout->GetPlayer(), c.slot);
        CCameraMng* cameras = layout->GetCameraMng();
        ASSERT_NE(cameras, nullptr);
        EXPECT_EQ(cameras, CCameraMng::GetPoolEntry(c.slot).poManager);
        EXPECT_EQ(TVCameras(cameras), kOvalCameras);
        NOX::CCamera* camera = cameras->GetEngineCamera();
        ASSERT_NE(camera, nullptr);
        const NOX::SViewport& v = camera->GetViewport();
        EXPECT_EQ(v.x, c.viewport.x);
        EXPECT_EQ(v.y, c.viewport.y);
        EXPECT_EQ(v.width, c.viewport.width);
        EXPECT_EQ(v.height, c.viewport.height);
        const NOX::SFrustumParams& f = camera->GetFrustumParams();
        EXPECT_NEAR((f.right - f.left) / (f.top - f.bottom), float(c.viewport.width) / float(c.viewport.height), 1e-4f);
        const float offset = SlotMovie(c.slot)->GetDisplayList()->GetOffsetY();
        EXPECT_FLOAT_EQ(offset, c.offset);
        // The movie stands in its viewport as a movie that covers the screen stands on the
        // screen: its top row as far below the viewport's top (moved by its own 224 units,
        // the second player's layout stood 33 rows higher in its half than the first
        // player's in theirs, its top 3.4 rows over the first player's picture).
        EXPECT_NEAR(CQW_ZPlayerCfg::LogicalToScreen(0.0f, offset).y - float(v.y),
                    CQW_ZPlayerCfg::LogicalToScreen(0.0f, 0.0f).y, 1e-3f);
        // The race moves the manager.
        bool added = false;
        for (int i = 0; i < race.race->GetNumCameraMngs(); ++i) added |= race.race->GetCameraMng(i) == cameras;
        EXPECT_TRUE(added);
        CloseMain();
        // Closing takes the manager off the race and frees it.
        EXPECT_EQ(race.race->GetNumCameraMngs(), 0);
        EXPECT_EQ(CCameraMng::GetPoolEntry(c.slot).poManager, nullptr);
        race.End();
    }
}

TEST_F(Layout, PicturesBindInPlacementOrderUpToTen) {
    std::vector<std::string> names = {"img_GFX_a", "TXT_title", "IMG_gfx2", "IMG_gf1"};
    for (int i = 3; i <= 11; ++i) names.push_back("IMG_gfx" + std::to_string(i));
    Replace("Menu\\X2_OverPrint.vxf", MenuTest::Movie(OverlayTest::Layout(448, names)));
    Race(kInstantAction, false, 2, 0x1);
    ASSERT_NE(OpenMain(), nullptr);
    Step(1);
    ASSERT_EQ(SlotName(0), "Menu\\X2_OverPrint.vxf");
    CQW_Layout* layout = SlotView<CQW_Layout>(0);
    ASSERT_NE(layout, nullptr);
    const char* bound[CQW_Layout::kImages] = {"img_GFX_a", "IMG_gfx2", "IMG_gfx3", "IMG_gfx4", "IMG_gfx5",
                                              "IMG_gfx6",  "IMG_gfx7", "IMG_gfx8", "IMG_gfx9", "IMG_gfx10"};
    for (int i = 0; i < CQW_Layout::kImages; ++i) {
        const CQW_ZPlacedObj* obj = layout->GetImage(i).GetCallbackObj();
        ASSERT_NE(obj, nullptr) << i;
        EXPECT_STREQ(obj->GetName(), bound[i]);
        EXPECT_STREQ(layout->GetImage(i).GetName(), bound[i]);
    }
    for (const char* free : {"IMG_gfx11", "IMG_gf1", "TXT_title"}) {
        CQW_ZPlacedObj* obj = Find(SlotMovie(0), free);
        ASSERT_NE(obj, nullptr) << free;
        EXPECT_EQ(obj->GetCallbackInterface(), nullptr) << free;
    }
}

TEST_F(Layout, EachRacesCamerasFollowItsOwnSpline) {
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        Race(kSeason, false, 2, 0x1);
        CQW_HermiteCurveGraph* spline = race.race->GetTrackSpline();
        ASSERT_NE(spline, nullptr);
        ASSERT_NE(OpenMain(), nullptr);
        EXPECT_EQ(CCameraMng::m_poSpline, spline);
        // The TV cameras placed along this race's spline.
        CCameraMng* cameras = SlotView<CQW_Layout>(0)->GetCameraMng();
        cameras->SetAfterRaceCamera();
        race.race->Frame(1.0f / 60.0f);
        CloseMain();
        // The race takes its spline off the managers when it goes.
        CQW_RaceView::s_poRace = nullptr;
        delete race.race;
        race.race = nullptr;
        EXPECT_EQ(CCameraMng::m_poSpline, nullptr);
        race.End();
    }
}

TEST_F(Layout, WithoutARaceNoManagerIsTaken) {
    Race(kSeason, false, 2, 0x1);
    CQW_RaceView::s_poRace = nullptr;
    CQW_GameMain* main = OpenMain();
    ASSERT_NE(main, nullptr);
    CQW_Layout* layout = SlotView<CQW_Layout>(0);
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetCameraMng(), nullptr);
    EXPECT_EQ(CCameraMng::GetPoolEntry(0).poManager, nullptr);
    EXPECT_EQ(race.race->GetListenerList(), nullptr);
}

}  // namespace
