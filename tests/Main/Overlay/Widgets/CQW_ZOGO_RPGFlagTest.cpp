// The opponent flag over the career head-up view on the oval: the view aims it at the car
// one place ahead; the flag stands over that car where race camera 0 projects the point
// 2.0 above it (computed here from the camera's field of view and the screen), hides
// beyond the viewing distance, behind the camera, off the screen and in camera mode 1,
// names the car, and pulses only its bar while the opponent's driver is exhausted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "CameraLib/CCameraItem.h"
#include "CameraLib/CCameraMng.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Render/SViewport.h"
#include "GameLib/Camera/CQW_CameraComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/CQW_PlayManager.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFlag.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Overlay/OverlayRig.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "Main/FrontEnd/CDUX_ZOTextEntry.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace {

using OverlayTest::OverlayRig;

constexpr int kSeason = 0;
constexpr float kDt = 1.0f / 60.0f;
constexpr float kFov = 60.0f;
constexpr int kAhead = 2;

class OpponentFlag : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(OverlayTest::WidgetsMovie()));
    }
    void TearDown() override {
        if (cameras) cameras->SetActiveCamera(m_savedItem);
        OverlayRig::TearDown();
    }
    // Car 0 third behind car 2, both with career records; race camera 0 at the origin
    // looking along +z.
    bool Open() {
        if (!OverlayTest::OverlayRace::Select(*model, kSeason, false)) return false;
        Race(kSeason, false, 6, 0x1);
        if (!OpenMain()) return false;
        // The race is on: the grid's camera flight no longer moves race camera 0.
        CQW_GameMain::GetInstance()->FrameLabel("FRM_GO");
        Step(1);
        view = SlotView<CQW_ZVGOCareer>(0);
        if (!view || !view->GetFlag().GetCallbackObj() || !view->GetFlag().GetNameText().GetCallbackObj()) return false;
        vehicles = race.race->GetBaseVehicleMng();
        for (int car : {0, kAhead}) {
            params[car] = sQW_RPGGameParameters();
            results[car] = sRPGSystem_RaceResults();
            params[car].fCarConditionStart = params[car].fCarConditionMax = 100.0f;
            params[car].fDriverConditionMax = 100.0f;
            results[car].fCarCondition = 100.0f;
            results[car].fDriverCondition = 80.0f;
            vehicles->GetVehicle(car)->GetPlayComponent()->SetRPGRecords(&params[car], &results[car]);
        }
        SQW_RankEntry* ranks = vehicles->GetPlayManager()->GetVehicleRanks();
        const int order[] = {1, kAhead, 0, 3, 4, 5};
        for (int r = 0; r < 6; ++r) {
            ranks[r].iVehicle = order[r];
            ranks[r].iPosition = r;
            vehicles->GetVehicle(order[r])->GetPlayComponent()->m_cRacePosition = static_cast<int8_t>(r);
        }
        cameras = vehicles->GetVehicle(0)->GetCameraComponent();
        m_savedItem = cameras ? cameras->GetCameraItem() : nullptr;
        CCameraMng* manager = race.race->GetCameraMng(0);
        camera = manager ? manager->GetEngineCamera() : nullptr;
        if (!camera) return false;
        screen = CQW_ZPlayerCfg::s_vScreenSize;
        logical = CQW_ZPlayerCfg::s_vLogicalSize;
        camera->SetViewport(NOX::SViewport{0, 0, static_cast<s32>(screen.x), static_cast<s32>(screen.y)});
        camera->SetProjPerspective(kFov, screen.x / screen.y, 0.5f, 1000.0f);
        camera->LookAtWorld(NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 1.0f),
                            NOX::GVector3(0.0f, 1.0f, 0.0f));
        Put(0, NOX::GVector3(0.0f, 0.0f, -5.0f));
        view->AimFlag(kDt);
        return view->GetFlag().HasData();
    }
    // The car's body moved so that the point the flag marks (2.0 up) is at point.
    void Put(int car, const NOX::GVector3& point) {
        CQW_PhysicsComponent* body = vehicles->GetVehicle(car)->GetPhysicsComponent();
        NOX::GVector3 up;
        body->RotateVector(up, NOX::GVector3(0.0f, 1.0f, 0.0f));
        body->Move(point - up * 2.0f - body->GetCM());
    }
    void Frames(int n = 1) {
        for (int i = 0; i < n; ++i) {
            view->AimFlag(kDt);
            view->GetFlag().Frame(kDt);
        }
    }
    CQW_ZPlacedObj* Flag() { return view->GetFlag().GetCallbackObj(); }
    float FlagX() { return Flag()->GetTransform().m[3][0]; }
    float FlagY() { return Flag()->GetTransform().m[3][1]; }
    int BarAlpha() {
        CQW_ZPlacedObj* bar = view->GetFlag().GetBar().GetCallbackObj();
        return bar->HasCXForm() ? bar->GetCXForm().sAlphaMult : 256;
    }
    int FlagAlpha() { return Flag()->HasCXForm() ? Flag()->GetCXForm().sAlphaMult : 256; }

    CQW_ZVGOCareer* view = nullptr;
    CQW_BaseVehicleManager* vehicles = nullptr;
    CQW_CameraComponent* cameras = nullptr;
    NOX::CCamera* camera = nullptr;
    NOX::GVector2 screen, logical;
    sQW_RPGGameParameters params[6]{};
    sRPGSystem_RaceResults results[6]{};

private:
    CCameraItem* m_savedItem = nullptr;
};

TEST_F(OpponentFlag, StandsWhereTheRaceCameraProjectsThePointAboveTheCarAhead) {
    ASSERT_TRUE(Open());
    const float t = std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = screen.x / screen.y;
    struct Case {
        float x, y, z;  // the point, in the camera's frame
    } const cases[] = {{0.0f, 0.0f, 20.0f}, {0.0f, 3.0f, 20.0f}, {4.0f, -2.0f, 30.0f}};
    for (const Case& c : cases) {
        Put(kAhead, NOX::GVector3(c.x, c.y, c.z));
        Frames();
        SCOPED_TRACE(c.y);
        ASSERT_TRUE(Flag()->IsVisible());
        // Viewport pixels (y down), then the movie's logical units.
        const float px = (1.0f + c.x / (c.z * t * aspect)) * 0.5f * screen.x;
        const float py = (1.0f - c.y / (c.z * t)) * 0.5f * screen.y;
        EXPECT_NEAR(std::fabs(FlagX() - logical.x * 0.5f), std::fabs(px * logical.x / screen.x - logical.x * 0.5f), 0.05f);
        EXPECT_NEAR(FlagY(), py * logical.y / screen.y, 0.05f);
    }
    // The name is that of the car's index on the grid.
    const CQW_RPG_Race* grid = model->GetRPGSystem()->GetDynastyMode()->GetSelectedRace();
    ASSERT_GT(grid->GetTotalNumberOfRunners(), kAhead);
    EXPECT_EQ(view->GetFlag().GetShownIndex(), kAhead);
    EXPECT_EQ(MenuTest::Narrow(view->GetFlag().GetNameText().GetText().m_pwszLiteral),
              MenuTest::Narrow(grid->GetGridDriverName(kAhead)));
    EXPECT_TRUE(view->GetFlag().GetNameText().GetCallbackObj()->IsVisible());
}

// A car ahead near a side of the screen: the flag's name (the test layout's starts at the
// flag and runs right) would run off the screen's right edge from the point; there the
// flag moves left just far enough to end the name's letters at the edge, and keeps its
// height. Where the name fits the flag stands at the point.
// With a drawing device: the font's letters are loaded, so the name is laid out.
class OpponentFlagDrawn : public OpponentFlag {
protected:
    void SetUp() override {
        withDevice = true;
        OpponentFlag::SetUp();
    }
};

TEST_F(OpponentFlagDrawn, NearAnEdgeMovesInJustFarEnoughToKeepTheNameOnTheScreen) {
    ASSERT_TRUE(Open());
    const float t = std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = screen.x / screen.y;
    CQW_ZPlacedObj* name = view->GetFlag().GetNameText().GetCallbackObj();
    ASSERT_EQ(name->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT);
    CQW_ZEditText* field = static_cast<CQW_ZEditText*>(name->GetCharacter());
    // The flag names the car ahead; the sample grid's drivers have no names here, so the
    // name shown is given one.
    Put(kAhead, NOX::GVector3(0.0f, 0.0f, 20.0f));
    Frames();
    ASSERT_EQ(view->GetFlag().GetShownIndex(), kAhead);
    CQW_ZTextEntry& text = view->GetFlag().GetNameText().GetText();
    text.SetText(u"Alessandro Bertolini", false);
    text.m_bChanged = 1;
    name->CreateText(text);
    CDUX_ZOTextEntry::ShowIn(name, &text);
    int moved = 0;
    for (float side : {-0.97f, 0.0f, 0.97f}) {
        SCOPED_TRACE(side);
        const float z = 20.0f;
        const NOX::GVector3 point(side * z * t * aspect, 0.0f, z);
        Put(kAhead, point);
        Frames();
        ASSERT_TRUE(Flag()->IsVisible());
        ASSERT_TRUE(name->IsVisible());
        NOX::GVector2 pixel;
        ASSERT_TRUE(camera->ProjectPoint(point, pixel));
        const float at = pixel.x * logical.x / screen.x;
        // The letters as laid out, from the flag's origin, in the screen's logical units.
        const TQW_Rect<float> ink = field->GetTextRect(name);
        ASSERT_GT(ink.right, 20.0f) << "a name of some letters";
        const float end = name->GetTransform().m[3][0] + ink.right;
        if (at + end <= logical.x) {
            EXPECT_NEAR(FlagX(), at, 0.05f) << "the name fits: at the point";
        } else {
            ++moved;
            EXPECT_LE(FlagX() + end, logical.x + 0.01f) << "the name ends on the screen";
            EXPECT_GE(FlagX() + end, logical.x - 1.0f) << "no further in than the name needs";
        }
        EXPECT_GE(FlagX() + name->GetTransform().m[3][0], 0.0f);
        EXPECT_NEAR(FlagY(), 0.5f * logical.y, 0.05f);
    }
    EXPECT_EQ(moved, 1) << "one side's point leaves too little room for the name";
}

// A car ahead near each edge of the player's picture, on the whole screen and on either
// half of a split screen (the lower half's head-up movie is drawn moved down): the name's
// letters, where the menus' camera draws them (lower by its offset), stay inside the
// picture; where they fit at the point the flag stands there. Also with the name drawn
// larger than its field's units (a movie may scale its text).
TEST_F(OpponentFlagDrawn, NearEveryEdgeOfEveryPictureTheNameStaysInside) {
    ASSERT_TRUE(Open());
    CQW_ZPlacedObj* name = view->GetFlag().GetNameText().GetCallbackObj();
    ASSERT_EQ(name->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT);
    CQW_ZEditText* field = static_cast<CQW_ZEditText*>(name->GetCharacter());
    Put(kAhead, NOX::GVector3(0.0f, 0.0f, 20.0f));
    Frames();
    ASSERT_EQ(view->GetFlag().GetShownIndex(), kAhead);
    CQW_ZTextEntry& text = view->GetFlag().GetNameText().GetText();
    text.SetText(u"Alessandro Bertolini", false);
    text.m_bChanged = 1;
    name->CreateText(text);
    CDUX_ZOTextEntry::ShowIn(name, &text);
    CQW_ZDisplayList* list = Flag()->GetDisplayList();
    ASSERT_NE(list, nullptr);
    const float savedX = list->GetOffsetX(), savedY = list->GetOffsetY();
    const float sx = screen.x / logical.x, sy = screen.y / logical.y;
    const float cameraOffset = CQW_ZPlayerCfg::GetCameraOffsetY();
    const float t = std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    const float w = screen.x, h = screen.y;
    struct Picture {
        const char* name;
        float top, height;
    } const pictures[] = {{"whole screen", 0.0f, h}, {"upper half", 0.0f, h * 0.5f}, {"lower half", h * 0.5f, h * 0.5f}};
    struct Edge {
        const char* name;
        float u, v;  // where the point lies in the camera's frame, -1 to 1 (v up)
    } const edges[] = {{"one side", -0.97f, 0.0f}, {"other side", 0.97f, 0.0f}, {"top", 0.0f, 0.97f},
                       {"bottom", 0.0f, -0.97f}};
    const NOX::GMatrix2D unscaled = name->GetTransform();
    for (float scale : {1.0f, 1.5f})
    for (const Picture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        SCOPED_TRACE(scale);
        NOX::GMatrix2D scaled = unscaled;
        scaled.m[0][0] *= scale;
        scaled.m[1][1] *= scale;
        name->SetTransform(scaled);
        camera->SetViewport(NOX::SViewport{0, static_cast<s32>(picture.top), static_cast<s32>(w),
                                           static_cast<s32>(picture.height)});
        const float aspect = w / picture.height;
        camera->SetProjPerspective(kFov, aspect, 0.5f, 1000.0f);
        list->SetOffset(0.0f, picture.top / sy);
        for (const Edge& edge : edges) {
            SCOPED_TRACE(edge.name);
            const float z = 20.0f;
            const NOX::GVector3 point(edge.u * z * t * aspect, edge.v * z * t, z);
            Put(kAhead, point);
            Frames();
            ASSERT_TRUE(Flag()->IsVisible());
            ASSERT_TRUE(name->IsVisible());
            // The point in screen pixels (the picture's own from its corner), then the
            // flag's place for it in its movie.
            NOX::GVector2 pixel;
            ASSERT_TRUE(camera->ProjectPoint(point, pixel));
            EXPECT_NEAR(pixel.y, (1.0f - edge.v) * 0.5f * picture.height, 0.05f);
            const float px = pixel.x, py = picture.top + pixel.y;
            const float atX = px / sx - list->GetOffsetX(), atY = py / sy - list->GetOffsetY();
            // The letters where they are drawn, in screen pixels.
            const TQW_Rect<float> ink = field->GetTextRect(name);
            ASSERT_GT(ink.right, 20.0f) << "a name of some letters";
            const float nx = name->GetTransform().m[3][0], ny = name->GetTransform().m[3][1];
            auto drawnX = [&](float fx, float lx) { return (fx + list->GetOffsetX() + nx + scale * lx) * sx; };
            auto drawnY = [&](float fy, float ly) {
                return (fy + list->GetOffsetY() + ny + scale * ly - cameraOffset) * sy;
            };
            const float left = drawnX(FlagX(), ink.left), right = drawnX(FlagX(), ink.right);
            const float top = drawnY(FlagY(), ink.top), bottom = drawnY(FlagY(), ink.bottom);
            EXPECT_GE(left, -0.5f);
            EXPECT_LE(right, w + 0.5f);
            EXPECT_GE(top, picture.top - 0.5f);
            EXPECT_LE(bottom, picture.top + picture.height + 0.5f);
            const bool fitsX = drawnX(atX, ink.left) >= 0.0f && drawnX(atX, ink.right) <= w;
            const bool fitsY = drawnY(atY, ink.top) >= picture.top &&
                               drawnY(atY, ink.bottom) <= picture.top + picture.height;
            // No further in than the name needs: at the point, or against the edge.
            if (fitsX) EXPECT_NEAR(FlagX(), atX, 0.05f);
            else EXPECT_TRUE(std::fabs(left) < 1.0f || std::fabs(right - w) < 1.0f) << left << " " << right;
            if (fitsY) EXPECT_NEAR(FlagY(), atY, 0.05f);
            else EXPECT_TRUE(std::fabs(top - picture.top) < 1.0f ||
                             std::fabs(bottom - picture.top - picture.height) < 1.0f) << top << " " << bottom;
        }
    }
    name->SetTransform(unscaled);
    list->SetOffset(savedX, savedY);
}

// The rev counter's gear beside the head-up view: a car ahead low on the right would put
// its driver's name over the gear the player reads. The name rises just clear of the
// gear's field and keeps its side-to-side place; a name already clear of it stands at the
// point; with the gear hidden the flag stands at the point again.
class OpponentFlagBesideTheGauge : public OpponentFlagDrawn {
protected:
    void SetUp() override {
        Serve("Menu\\rpm_gauge_01.vxf",
              MenuTest::Movie("header rate=30 characters=1 stage=0,0,640,448\n"
                              "DefineEditText id=1 bounds=0,0,30,30 font=\"Menu Font\" height=28 text=MULTIPLAYER\n"
                              "PlaceObject2 depth=1 id=1 name=TXT_gear matrix=1,1,0,0,400,300\n"
                              "DoAction Stop\nShowFrame\n"));
        OpponentFlagDrawn::SetUp();
    }
};

TEST_F(OpponentFlagBesideTheGauge, TheNameKeepsClearOfTheGear) {
    ASSERT_TRUE(Open());
    ASSERT_NE(view->GetGauge(), nullptr);
    CQW_ZPlacedObj* gear = view->GetGauge()->GetGear().GetText().GetCallbackObj();
    ASSERT_NE(gear, nullptr);
    ASSERT_TRUE(gear->IsVisible());
    CQW_ZPlacedObj* name = view->GetFlag().GetNameText().GetCallbackObj();
    CQW_ZEditText* field = static_cast<CQW_ZEditText*>(name->GetCharacter());
    // The sample grid's drivers have no names here: the name shown is given one.
    Put(kAhead, NOX::GVector3(0.0f, 0.0f, 20.0f));
    Frames();
    ASSERT_EQ(view->GetFlag().GetShownIndex(), kAhead);
    CQW_ZTextEntry& text = view->GetFlag().GetNameText().GetText();
    text.SetText(u"Vic Nakamura", false);
    text.m_bChanged = 1;
    name->CreateText(text);
    CDUX_ZOTextEntry::ShowIn(name, &text);
    const CQW_ZDisplayList* flagList = Flag()->GetDisplayList();
    const CQW_ZDisplayList* gearList = gear->GetDisplayList();
    ASSERT_TRUE(flagList && gearList);
    // The gear's field, in the screen's logical units.
    const float gx = gear->GetTransform().m[3][0] + gearList->GetOffsetX();
    const float gy = gear->GetTransform().m[3][1] + gearList->GetOffsetY();
    const TQW_Rect<float> gearBox = {gx, gy, gx + 30.0f, gy + 30.0f};
    const float t = std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = screen.x / screen.y;
    const float z = 20.0f;
    // The point whose flag would stand at (fx, fy) in logical units (the camera looks along
    // +z with +x to the screen's left).
    auto pointFor = [&](float fx, float fy) {
        const float u = 1.0f - 2.0f * (fx + flagList->GetOffsetX()) / logical.x;
        const float v = 1.0f - 2.0f * (fy + flagList->GetOffsetY()) / logical.y;
        return NOX::GVector3(u * z * t * aspect, v * z * t, z);
    };
    const TQW_Rect<float> ink = field->GetTextRect(name);
    ASSERT_GT(ink.right, ink.left);
    const float nx = name->GetTransform().m[3][0], ny = name->GetTransform().m[3][1];
    // Where the flag stands for the name's letters to be centred on (cx, cy).
    const float toCentreX = flagList->GetOffsetX() + nx + 0.5f * (ink.left + ink.right);
    const float toCentreY = flagList->GetOffsetY() + ny + 0.5f * (ink.top + ink.bottom);
    struct Case {
        const char* name;
        float cx, cy;  // the letters' centre at the point
        bool overGear;
    } const cases[] = {
        {"on the gear", gearBox.left + 15.0f, gearBox.top + 15.0f, true},
        {"over its top edge", gearBox.left, gearBox.top + 2.0f, true},
        {"well above it", gearBox.left + 15.0f, gearBox.top - 60.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float atX = c.cx - toCentreX, atY = c.cy - toCentreY;
        Put(kAhead, pointFor(atX, atY));
        Frames();
        ASSERT_TRUE(Flag()->IsVisible());
        ASSERT_TRUE(name->IsVisible());
        const float left = FlagX() + flagList->GetOffsetX() + nx + ink.left;
        const float right = FlagX() + flagList->GetOffsetX() + nx + ink.right;
        const float top = FlagY() + flagList->GetOffsetY() + ny + ink.top;
        const float bottom = FlagY() + flagList->GetOffsetY() + ny + ink.bottom;
        EXPECT_NEAR(FlagX(), atX, 0.05f) << "its place across the screen stays";
        const bool overlaps =
            right > gearBox.left && left < gearBox.right && bottom > gearBox.top + 0.05f && top < gearBox.bottom;
        EXPECT_FALSE(overlaps) << left << " " << top << " " << right << " " << bottom;
        if (c.overGear) {
            EXPECT_NEAR(bottom, gearBox.top, 0.1f) << "no higher than the name needs";
        } else {
            EXPECT_NEAR(FlagY(), atY, 0.05f) << "clear already: at the point";
        }
    }
    // The gear hidden (its gauge switched off): the flag stands at the point.
    gear->SetVisible(false);
    const float atX = gearBox.left + 15.0f - toCentreX, atY = gearBox.top + 15.0f - toCentreY;
    Put(kAhead, pointFor(atX, atY));
    Frames();
    EXPECT_NEAR(FlagY(), atY, 0.05f);
    gear->SetVisible(true);
}

// The head-up layout's panels: the positions' at the top right and the map's at the
// bottom left, as the game's layouts place them. A car ahead high on the right put its
// driver's name over the positions' panel: the name moves the shorter way just off a
// panel (down from the top one's lower edge, up from the map's upper edge), keeps its
// place across the screen, lands on no other panel, and stands at the point where it
// is clear or where the panel is hidden.
class OpponentFlagBesideThePanels : public OpponentFlagDrawn {
protected:
    static constexpr float kTopX = 436.0f, kTopY = 8.0f, kTopW = 192.0f, kTopH = 68.0f;
    static constexpr float kMapX = 12.0f, kMapY = 292.0f, kMapW = 136.0f, kMapH = 136.0f;
    void SetUp() override {
        OpponentFlagDrawn::SetUp();
        std::string movie = OverlayTest::WidgetsMovie();
        const std::string end = "DoAction Stop\nShowFrame\n";
        ASSERT_EQ(movie.compare(movie.size() - end.size(), end.size(), end), 0);
        movie.insert(movie.size() - end.size(),
                     MenuTest::Rect(390, static_cast<int>(kTopW), static_cast<int>(kTopH), "18,26,44,255") +
                         MenuTest::Rect(391, static_cast<int>(kMapW), static_cast<int>(kMapH), "18,26,44,255") +
                         MenuTest::Place(250, 390, "IMG_gfx1", static_cast<int>(kTopX), static_cast<int>(kTopY)) +
                         MenuTest::Place(251, 391, "IMG_gfx2", static_cast<int>(kMapX), static_cast<int>(kMapY)));
        Replace(OverlayTest::kWidgetsMovie, MenuTest::Movie(movie));
    }
};

TEST_F(OpponentFlagBesideThePanels, TheNameKeepsClearOfThePanels) {
    ASSERT_TRUE(Open());
    CQW_ZPlacedObj* top = view->GetImage(0).GetCallbackObj();
    CQW_ZPlacedObj* map = view->GetImage(1).GetCallbackObj();
    ASSERT_TRUE(top && map);
    ASSERT_TRUE(top->IsVisible() && map->IsVisible());
    CQW_ZPlacedObj* name = view->GetFlag().GetNameText().GetCallbackObj();
    CQW_ZEditText* field = static_cast<CQW_ZEditText*>(name->GetCharacter());
    Put(kAhead, NOX::GVector3(0.0f, 0.0f, 20.0f));
    Frames();
    ASSERT_EQ(view->GetFlag().GetShownIndex(), kAhead);
    CQW_ZTextEntry& text = view->GetFlag().GetNameText().GetText();
    text.SetText(u"Bo Tillman", false);
    text.m_bChanged = 1;
    name->CreateText(text);
    CDUX_ZOTextEntry::ShowIn(name, &text);
    const CQW_ZDisplayList* list = Flag()->GetDisplayList();
    ASSERT_NE(list, nullptr);
    // The panels in the screen's logical units (the flag shares their movie).
    const float ox = list->GetOffsetX(), oy = list->GetOffsetY();
    const TQW_Rect<float> panels[] = {{kTopX + ox, kTopY + oy, kTopX + kTopW + ox, kTopY + kTopH + oy},
                                      {kMapX + ox, kMapY + oy, kMapX + kMapW + ox, kMapY + kMapH + oy}};
    const float t = std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = screen.x / screen.y;
    const float z = 20.0f;
    auto pointFor = [&](float fx, float fy) {
        const float u = 1.0f - 2.0f * (fx + ox) / logical.x;
        const float v = 1.0f - 2.0f * (fy + oy) / logical.y;
        return NOX::GVector3(u * z * t * aspect, v * z * t, z);
    };
    const TQW_Rect<float> ink = field->GetTextRect(name);
    ASSERT_GT(ink.right, ink.left);
    const float nx = name->GetTransform().m[3][0], ny = name->GetTransform().m[3][1];
    const float toCentreX = ox + nx + 0.5f * (ink.left + ink.right);
    const float toCentreY = oy + ny + 0.5f * (ink.top + ink.bottom);
    enum EExpect { eAtPoint, eBelowTop, eAboveMap };
    struct Case {
        const char* name;
        float cx, cy;  // the letters' centre at the point
        EExpect expect;
    } const cases[] = {
        {"over the positions' lower edge", kTopX + ox + 60.0f, kTopY + oy + kTopH - 3.0f, eBelowTop},
        {"across the positions' left edge", kTopX + ox, kTopY + oy + kTopH - 8.0f, eBelowTop},
        {"over the map's upper edge", kMapX + ox + 70.0f, kMapY + oy + 4.0f, eAboveMap},
        {"between them", 320.0f, 200.0f, eAtPoint},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const float atX = c.cx - toCentreX, atY = c.cy - toCentreY;
        Put(kAhead, pointFor(atX, atY));
        Frames();
        ASSERT_TRUE(Flag()->IsVisible());
        ASSERT_TRUE(name->IsVisible());
        const float left = FlagX() + ox + nx + ink.left, right = FlagX() + ox + nx + ink.right;
        const float topEdge = FlagY() + oy + ny + ink.top, bottom = FlagY() + oy + ny + ink.bottom;
        EXPECT_NEAR(FlagX(), atX, 0.05f) << "its place across the screen stays";
        for (const TQW_Rect<float>& p : panels)
            EXPECT_FALSE(right > p.left && left < p.right && bottom > p.top + 0.05f && topEdge < p.bottom - 0.05f)
                << left << " " << topEdge << " " << right << " " << bottom;
        switch (c.expect) {
        case eAtPoint: EXPECT_NEAR(FlagY(), atY, 0.05f) << "clear already: at the point"; break;
        case eBelowTop: EXPECT_NEAR(topEdge, panels[0].bottom, 0.1f) << "just below the panel"; break;
        case eAboveMap: EXPECT_NEAR(bottom, panels[1].top, 0.1f) << "just above the map"; break;
        }
    }
    // The positions' panel hidden: the flag stands at the point over where it was.
    top->SetVisible(false);
    const float atX = kTopX + ox + 60.0f - toCentreX, atY = kTopY + oy + kTopH - 3.0f - toCentreY;
    Put(kAhead, pointFor(atX, atY));
    Frames();
    EXPECT_NEAR(FlagY(), atY, 0.05f);
    top->SetVisible(true);
}

TEST_F(OpponentFlag, HiddenFarAwayBehindTheCameraOffTheScreenAndInCameraModeOne) {
    ASSERT_TRUE(Open());
    ASSERT_NE(cameras, nullptr);
    CCameraItem grid;
    grid.m_eMode = CCameraItem::MODE_STARTING_GRID;
    struct Case {
        const char* name;
        NOX::GVector3 own, ahead;
        bool gridCamera;
        bool inRange;
    } const cases[] = {
        {"beyond the viewing distance", {0.0f, 0.0f, 10.0f}, {0.0f, 0.0f, 215.0f}, false, false},
        {"behind the camera", {0.0f, 0.0f, -30.0f}, {0.0f, 0.0f, -20.0f}, false, true},
        {"off the screen", {0.0f, 0.0f, 10.0f}, {150.0f, 0.0f, 20.0f}, false, true},
        {"camera mode 1", {0.0f, 0.0f, -5.0f}, {0.0f, 0.0f, 20.0f}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Put(0, c.own);
        Put(kAhead, NOX::GVector3(0.0f, 0.0f, 20.0f));
        cameras->SetActiveCamera(nullptr);
        Frames();
        ASSERT_TRUE(Flag()->IsVisible());
        Put(kAhead, c.ahead);
        if (c.gridCamera) cameras->SetActiveCamera(&grid);
        Frames();
        EXPECT_FALSE(Flag()->IsVisible());
        if (!c.gridCamera) {
            EXPECT_EQ(view->GetFlag().IsInRange(), c.inRange);
        }
    }
    cameras->SetActiveCamera(nullptr);
}

TEST_F(OpponentFlag, AnExhaustedOpponentPulsesOnlyTheBarUntilHeRecovers) {
    ASSERT_TRUE(Open());
    Put(kAhead, NOX::GVector3(0.0f, 0.0f, 20.0f));
    Frames();
    EXPECT_EQ(view->GetFlag().GetPulseStep(), 0);
    results[kAhead].fDriverCondition = 0.0f;
    // Out over 0.2 s, in over 0.2 s.
    int lowest = 256, outFrames = 0;
    for (int f = 0; f < 12; ++f) {
        Frames();
        lowest = std::min(lowest, BarAlpha());
        if (view->GetFlag().GetPulseStep() == 1) ++outFrames;
    }
    EXPECT_EQ(outFrames, 12);
    Frames();
    EXPECT_EQ(BarAlpha(), 0);
    EXPECT_EQ(FlagAlpha(), 256);  // the flag itself does not fade
    int frames = 0;
    while (BarAlpha() < 256 && frames < 30) {
        Frames();
        ++frames;
    }
    EXPECT_GE(frames, 12);
    EXPECT_LE(frames, 14);
    // He recovers mid-pulse: the pulse runs to its end, then the flag is steady.
    Frames(4);
    ASSERT_EQ(view->GetFlag().GetPulseStep(), 1);
    results[kAhead].fDriverCondition = 50.0f;
    Frames();
    EXPECT_EQ(view->GetFlag().GetPulseStep(), 1);
    for (int f = 0; f < 40 && view->GetFlag().GetPulseStep() != 0; ++f) Frames();
    Frames(2);
    EXPECT_EQ(BarAlpha(), 256);
    EXPECT_EQ(view->GetFlag().GetPulseStep(), 0);
    EXPECT_EQ(FlagAlpha(), 256);
}

// A split screen: player 1's flag is placed through player 1's own camera (the race's
// second camera manager, filming the lower half) and lies in its layout, which is drawn
// 224 units lower; a point that player 1's camera puts outside its half hides the flag.
// Player 0's camera looks the other way, so a flag placed through it would hide.
class SplitOpponentFlag : public OverlayRig {
protected:
    void SetUp() override {
        OverlayRig::SetUp();
        std::ifstream in(discDir + "/Menu/X2_multiplayer.vxf", std::ios::binary);
        Replace("Menu\\X2_multiplayer.vxf", std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

TEST_F(SplitOpponentFlag, PlayerOnesFlagStandsInItsHalfWhereItsOwnCameraPutsTheCarAhead) {
    constexpr int kInstantAction = 3;
    Race(kInstantAction, true, 4, 0x3);
    ASSERT_NE(OpenMain(), nullptr);
    CQW_GameMain::GetInstance()->FrameLabel("FRM_GO");
    Step(1);
    CQW_ZVGOQuickRace* view = SlotView<CQW_ZVGOQuickRace>(1);
    ASSERT_NE(view, nullptr);
    CQW_ZOGO_RPGFlag& flag = view->GetFlag();
    ASSERT_NE(flag.GetCallbackObj(), nullptr);
    ASSERT_EQ(flag.GetOwn(), race.race->GetHumanVehicle(1));
    const float offset = view->GetFile()->GetDisplayList()->GetOffsetY();
    ASSERT_FLOAT_EQ(offset, CQW_Layout::MovieOffset(224.0f));
    CQW_BaseVehicleManager* vehicles = race.race->GetBaseVehicleMng();
    // Car 1 right behind car 2.
    SQW_RankEntry* ranks = vehicles->GetPlayManager()->GetVehicleRanks();
    const int order[] = {0, 2, 1, 3};
    for (int r = 0; r < 4; ++r) {
        ranks[r].iVehicle = order[r];
        ranks[r].iPosition = r;
        vehicles->GetVehicle(order[r])->GetPlayComponent()->m_cRacePosition = static_cast<int8_t>(r);
    }
    const NOX::GVector2 screen = CQW_ZPlayerCfg::s_vScreenSize, logical = CQW_ZPlayerCfg::s_vLogicalSize;
    const s32 half = static_cast<s32>(screen.y / 2);
    NOX::CCamera* cameras[2] = {};
    for (int p = 0; p < 2; ++p) {
        CCameraMng* manager = race.race->GetCameraMng(p);
        cameras[p] = manager ? manager->GetEngineCamera() : nullptr;
        ASSERT_NE(cameras[p], nullptr);
        cameras[p]->SetViewport(NOX::SViewport{0, p * half, static_cast<s32>(screen.x), half});
        cameras[p]->SetProjPerspective(kFov, screen.x / static_cast<float>(half), 0.5f, 1000.0f);
    }
    cameras[0]->LookAtWorld(NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, -1.0f),
                            NOX::GVector3(0.0f, 1.0f, 0.0f));
    cameras[1]->LookAtWorld(NOX::GVector3(0.0f, 0.0f, 0.0f), NOX::GVector3(0.0f, 0.0f, 1.0f),
                            NOX::GVector3(0.0f, 1.0f, 0.0f));
    auto put = [&](int car, const NOX::GVector3& point) {
        CQW_PhysicsComponent* body = vehicles->GetVehicle(car)->GetPhysicsComponent();
        NOX::GVector3 up;
        body->RotateVector(up, NOX::GVector3(0.0f, 1.0f, 0.0f));
        body->Move(point - up * 2.0f - body->GetCM());
    };
    put(1, NOX::GVector3(0.0f, 0.0f, -5.0f));
    const float t = std::tan(kFov * 0.5f * 3.14159265f / 180.0f);
    const float aspect = screen.x / static_cast<float>(half);
    struct Case {
        float x, y, z;  // the point over car 2, in player 1's camera's frame
        bool shown;
    } const cases[] = {{0.0f, 0.0f, 20.0f, true}, {4.0f, -2.0f, 30.0f, true}, {0.0f, 15.0f, 20.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        put(2, NOX::GVector3(c.x, c.y, c.z));
        for (int f = 0; f < 2; ++f) {
            view->AimFlag(kDt);
            flag.Frame(kDt);
        }
        ASSERT_TRUE(flag.HasData());
        ASSERT_EQ(flag.GetOpponent(), vehicles->GetVehicle(2));
        CQW_ZPlacedObj* obj = flag.GetCallbackObj();
        EXPECT_EQ(obj->IsVisible(), c.shown);
        if (!c.shown) continue;
        // Pixels of player 1's viewport, then the screen's logical units, less the offset
        // its layout is drawn with.
        const float px = (1.0f + c.x / (c.z * t * aspect)) * 0.5f * screen.x;
        const float py = half + (1.0f - c.y / (c.z * t)) * 0.5f * half;
        EXPECT_NEAR(std::fabs(obj->GetTransform().m[3][0] - logical.x * 0.5f),
                    std::fabs(px * logical.x / screen.x - logical.x * 0.5f), 0.05f);
        EXPECT_NEAR(obj->GetTransform().m[3][1], py * logical.y / screen.y - offset, 0.05f);
        // Drawn in player 1's half.
        EXPECT_GT(obj->GetTransform().m[3][1] + offset, logical.y * 0.5f);
    }
}

}  // namespace
