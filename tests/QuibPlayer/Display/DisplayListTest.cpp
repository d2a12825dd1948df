// Placed objects and the display list: depth order, name options, cached transforms and
// colour transforms, framing, masks as the device sees them, and the pools left free by
// rewinds, jumps and resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Engine/Render/CRenderDevice.h"
#include "Engine/Render/RenderStates.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Parser/CQW_ZBinParser.h"
#include "QuibPlayer/Parser/CQW_ZBinSpriteBookMark.h"
#include "QuibPlayer/Text/CQW_ZTextEntry.h"
#include "QuibPlayer/Views/CQW_ZAction.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "tests/Engine/Support/RenderDeviceFixture.h"
#include "tests/QuibPlayer/Support/PlacedObjTestSupport.h"

using namespace QuibTest;

namespace {

NOX::GMatrix2D Translation(float x, float y) {
    NOX::GMatrix2D m;
    m.m[3][0] = x;
    m.m[3][1] = y;
    return m;
}

NOX::GMatrix2D Scale(float s) {
    NOX::GMatrix2D m;
    m.m[0][0] = s;
    m.m[1][1] = s;
    return m;
}

// Where the combined transform takes the point (x, y).
NOX::GVector2 Apply(const NOX::GMatrix2D& m, float x, float y) {
    return NOX::GVector2(x * m.m[0][0] + y * m.m[1][0] + m.m[3][0], x * m.m[0][1] + y * m.m[1][1] + m.m[3][1]);
}

class DisplayList : public PlacedObjTest {};

TEST_F(DisplayList, SiblingsStayInDepthOrder) {
    CQW_ZPlacedObj* firstFive = Place(5);
    Place(3);
    CQW_ZPlacedObj* secondFive = Place(5);
    Place(1);
    EXPECT_EQ(Depths(list->GetFirstObj()), (std::vector<int>{1, 3, 5, 5}));
    EXPECT_EQ(firstFive->GetNext(), secondFive);
    // Children of an object keep the same order among themselves.
    CQW_ZPlacedObj* parent = list->GetFirstObj();
    Place(9, parent);
    Place(2, parent);
    Place(4, parent);
    EXPECT_EQ(Depths(parent->GetFirstChild()), (std::vector<int>{2, 4, 9}));
    EXPECT_EQ(parent->GetFirstChild()->GetParent(), parent);
    // Removing the first, a middle and the last object keeps the links.
    CQW_ZPlacedObj* middle = firstFive;
    middle->Uninit();
    pools->Delete(middle);
    EXPECT_EQ(Depths(list->GetFirstObj()), (std::vector<int>{1, 3, 5}));
    list->GetFirstObj()->Uninit();  // takes its three children with it
    EXPECT_EQ(Depths(list->GetFirstObj()), (std::vector<int>{3, 5}));
    EXPECT_EQ(pools->CountInUse(), 3u);  // the uninitialised one waits for its Delete
}

TEST_F(DisplayList, NameOptions) {
    const struct {
        const char* name;
        const char* label;
        s32 vertical, horizontal;
        bool enabled, visible, shadow;
        u32 platform;
    } kCases[] = {
        {"TL_BUTTON", "BUTTON", CQW_ZPlacedObj::eVALIGN_TOP, CQW_ZPlacedObj::eHALIGN_LEFT, true, true, false, 0xFF},
        {"br_x", "x", CQW_ZPlacedObj::eVALIGN_BOTTOM, CQW_ZPlacedObj::eHALIGN_RIGHT, true, true, false, 0xFF},
        {"B_", "", CQW_ZPlacedObj::eVALIGN_BOTTOM, 0, true, true, false, 0xFF},
        {"LL_BUTTON", "LL_BUTTON", 0, 0, true, true, false, 0xFF},
        {"BTN_start", "BTN_start", 0, 0, true, true, false, 0xFF},
        {"TB_x", "TB_x", 0, 0, true, true, false, 0xFF},
        {"PS2_O_ICON", "ICON", 0, 0, false, true, true, 2},
        {"O_PS2_ICON", "ICON", 0, 0, false, true, true, 2},
        {"wii_TXT_a", "TXT_a", 0, 0, true, true, false, 0x80},
        {"PC_a", "a", 0, 0, false, true, false, 1},
        {"XBOX_a", "a", 0, 0, false, true, false, 4},
        {"GC_a", "a", 0, 0, false, true, false, 8},
        {"HIDE_TXT_title", "TXT_title", 0, 0, true, false, false, 0xFF},
        {"PCBTN_confirm", "PCBTN_confirm", 0, 0, true, true, false, 0xFF},
        {"T_WII_HIDE_O_", "", CQW_ZPlacedObj::eVALIGN_TOP, 0, true, false, true, 0x80},
        // A second alignment prefix sets only the axis it names.
        {"L_b_c", "c", CQW_ZPlacedObj::eVALIGN_BOTTOM, CQW_ZPlacedObj::eHALIGN_LEFT, true, true, false, 0xFF},
        {"T_R_c", "c", CQW_ZPlacedObj::eVALIGN_TOP, CQW_ZPlacedObj::eHALIGN_RIGHT, true, true, false, 0xFF},
    };
    for (const auto& c : kCases) {
        log.clear();
        CQW_ZPlacedObj* obj = Place(1, nullptr, c.name);
        ASSERT_NE(obj, nullptr);
        EXPECT_STREQ(obj->GetName(), c.label) << c.name;
        EXPECT_EQ(obj->GetVAlign(), c.vertical) << c.name;
        EXPECT_EQ(obj->GetHAlign(), c.horizontal) << c.name;
        EXPECT_EQ(obj->IsEnabled(), c.enabled) << c.name;
        EXPECT_EQ(obj->IsVisible(), c.visible) << c.name;
        EXPECT_EQ(obj->HasDropShadow(), c.shadow) << c.name;
        EXPECT_EQ(obj->GetPlatformMask(), c.platform) << c.name;
        // Named, enabled objects are offered to the view; others are not.
        const bool offered = c.label[0] && c.enabled;
        EXPECT_EQ(Seen("RegisterObj").size(), offered ? 1u : 0u) << c.name;
        // An object of another platform cannot be enabled.
        obj->SetEnabled(true);
        EXPECT_EQ(obj->IsEnabled(), c.platform != 1 && c.platform != 2 && c.platform != 4 && c.platform != 8);
        obj->Uninit();
        pools->Delete(obj);
    }
}

TEST_F(DisplayList, HiddenAndDisabledSubtrees) {
    CQW_ZPlacedObj* parent = Place(1);
    CQW_ZPlacedObj* child = Place(1, parent);
    CQW_ZPlacedObj* grandchild = Place(1, child);
    CQW_ZPlacedObj* other = Place(2, child, "PS2_x");
    parent->SetVisible(false);
    EXPECT_FALSE(grandchild->IsVisible());
    parent->SetEnabled(false);
    EXPECT_FALSE(grandchild->IsEnabled());
    parent->SetEnabled(true);
    EXPECT_TRUE(grandchild->IsEnabled());
    EXPECT_FALSE(other->IsEnabled());
}

TEST_F(DisplayList, TransformsCombineAndStayCached) {
    CQW_ZPlacedObj* parent = Place(1);
    CQW_ZPlacedObj* child = Place(1, parent);
    const NOX::GMatrix2D move = Translation(10.0f, 20.0f);
    parent->SetTransform(move);
    child->SetTransform(Scale(2.0f));
    NOX::GVector2 p = Apply(child->GetTransformRec(), 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 22.0f);
    EXPECT_FALSE(child->IsTransformDirty());
    // The same matrix again keeps every cache.
    parent->SetTransform(move);
    EXPECT_FALSE(child->IsTransformDirty());
    EXPECT_FALSE(parent->IsTransformDirty());
    // Another one dirties the subtree.
    parent->SetTransform(Translation(0.0f, 5.0f));
    EXPECT_TRUE(child->IsTransformDirty());
    // The user transform comes first, the movie's offset last.
    const NOX::GMatrix2D user = Translation(1.0f, 0.0f);
    child->SetUserTransform(&user);
    list->SetOffset(100.0f, 0.0f);
    p = Apply(child->GetTransformRec(), 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(p.x, 104.0f);  // ((1 + 1) x 2 + 0) + 100
    EXPECT_FLOAT_EQ(p.y, 7.0f);    // (1 x 2 + 5)
    // SetPosition moves an object without transform by its translation alone.
    CQW_ZPlacedObj* plain = Place(3);
    plain->SetPosition(3.0f, 4.0f);
    p = Apply(plain->GetTransformRec(), 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(p.x, 103.0f);
    EXPECT_FLOAT_EQ(p.y, 4.0f);
    // Forgetting the own transform is seen at once.
    plain->ResetPosition();
    EXPECT_FLOAT_EQ(Apply(plain->GetTransformRec(), 0.0f, 0.0f).x, 100.0f);
}

TEST_F(DisplayList, ColourTransformsMultiply) {
    CQW_ZPlacedObj* parent = Place(1);
    CQW_ZPlacedObj* child = Place(1, parent);
    CQW_ZPlacedObj* plain = Place(2);
    CQW_ZCXForm half = CQW_ZCXForm::Identity();
    half.sAlphaMult = 128;
    half.sRedAdd = 10;
    parent->SetUserCXForm(&half);
    child->SetCXForm(half);
    bool notIdentity = false;
    const CQW_ZCXForm& combined = child->GetCXFormRec(&notIdentity);
    EXPECT_TRUE(notIdentity);
    EXPECT_EQ(combined.sAlphaMult, 64);
    EXPECT_EQ(combined.sRedMult, 256);
    EXPECT_EQ(combined.sRedAdd, 20);  // the child's 10, then the parent's x1 + 10
    EXPECT_FALSE(child->IsCXFormDirty());
    child->SetCXForm(half);
    EXPECT_FALSE(child->IsCXFormDirty());
    EXPECT_TRUE(plain->GetCXFormRec(&notIdentity) == CQW_ZCXForm::Identity());
    EXPECT_FALSE(notIdentity);
    parent->SetUserCXForm(nullptr);
    EXPECT_EQ(child->GetCXFormRec(nullptr).sAlphaMult, 128);
}

TEST_F(DisplayList, MoviesFrameTheirEnabledObjects) {
    Character(1);
    CQW_ZPlacedObj* a = Place(1, nullptr, "a", 1);
    Place(1, a, "a_child", 1);
    Place(2, nullptr, "PS2_b", 1);
    CQW_ZPlacedObj* c = Place(3, nullptr, "c", 1);
    c->SetVisible(false);  // hidden objects are framed all the same
    log.clear();
    player->Frame(0.01f);
    EXPECT_EQ(Seen("c1 Frame"), (Log{"c1 Frame a", "c1 Frame a_child", "c1 Frame c"}));
}

// A sprite that goes takes the actions its timeline queued with it.
TEST_F(DisplayList, UninitialisingASpriteDropsItsQueuedActions) {
    CQW_ZPlacedObj* sprite = Place(1);
    CQW_ZBinSpriteBookMark* bookmark = pools->NewBookMark();
    ASSERT_NE(bookmark, nullptr);
    bookmark->Set(nullptr, sprite, "sprite");
    sprite->SetBookMark(bookmark);
    movie->AddAction(pools->NewActionPlay(bookmark));
    CQW_ZAction* mainPlay = pools->NewActionPlay(nullptr);
    movie->AddAction(mainPlay);
    movie->AddAction(pools->NewActionPlay(bookmark));
    sprite->Uninit();
    pools->Delete(sprite);
    EXPECT_EQ(movie->GetFirstAction(), mainPlay);
    EXPECT_EQ(mainPlay->GetNext(), nullptr);
    EXPECT_EQ(pools->GetBookMarkPool().CountInUse(), 0u);
    EXPECT_EQ(pools->GetActionPool().CountInUse(), 1u);
}

TEST_F(DisplayList, BackwardJumpsRebuildTheTimelineFromNothing) {
    player->Frame(0.04f);
    player->Frame(0.04f);
    ASSERT_EQ(movie->GetParser()->GetMainFrame(), 2);
    CQW_ZPlacedObj* kept = Place(1);
    Place(1, kept);
    movie->GetParser()->GoToFrame(1, nullptr);
    EXPECT_EQ(list->GetFirstObj(), nullptr);
    EXPECT_EQ(pools->CountInUse(), 0u);
    // Objects placed without Init (as a replay places them) are initialised after a jump.
    Character(4);
    CQW_ZPlacedObj* waiting = pools->NewPlacedObj(1, nullptr, list);
    waiting->SetCharacterID(4);
    CQW_ZPlacedObj* inner = pools->NewPlacedObj(1, waiting, list);
    CQW_ZPlacedObj* next = pools->NewPlacedObj(2, nullptr, list);
    movie->GetParser()->GoToFrame(1, nullptr);
    EXPECT_TRUE(waiting->IsInitialized());
    EXPECT_TRUE(inner->IsInitialized());
    EXPECT_TRUE(next->IsInitialized());
    EXPECT_EQ(characters->GetCharacter(4)->GetReferences(), 1);
}

TEST_F(DisplayList, ReloadedTextsAreMarkedChanged) {
    CQW_ZPlacedObj* parent = Place(1);
    CQW_ZPlacedObj* child = Place(1, parent);
    CQW_ZTextEntry entry;
    entry.m_bChanged = 0;
    child->SetTextEntry(&entry);
    movie->ReloadText();
    EXPECT_EQ(entry.m_bChanged, 1);
    child->SetTextEntry(nullptr);
}

// Rewinding a resident movie, and resetting any movie, leaves every slot free.
TEST_F(DisplayList, RewindsAndResetsFreeEveryPoolSlot) {
    disc.Put("Menu\\r.vxf", Movie("header characters=10\nShowFrame\nShowFrame\n"));
    const u32 id = player->LoadInMemory("Menu\\r.vxf", true);
    const u32 index = player->ExecuteFromMemory("Menu\\r.vxf", true);
    CQW_ZFlashFile* resident = player->GetFile(index);
    ASSERT_NE(resident, nullptr);
    CQW_ZDisplayList* residentList = resident->GetDisplayList();
    NOX_NEW TestCharacter(resident->GetCharacterMng(), 1, &log);
    for (int d = 1; d <= 5; ++d) {
        CQW_ZPlacedObj* obj = pools->NewPlacedObj(static_cast<u16>(d), nullptr, residentList);
        obj->SetCharacterID(1);
        obj->Init();
        pools->NewPlacedObj(1, obj, residentList)->Init();
        pools->NewNavigationObj(2, obj, residentList, resident->GetNavigationMng())->Init();
    }
    Place(1, nullptr, "in_m");
    EXPECT_EQ(pools->CountInUse(), 16u);
    player->Unload(index);
    EXPECT_EQ(residentList->GetFirstObj(), nullptr);
    EXPECT_EQ(resident->GetNavigationMng()->GetFirstObj(), nullptr);
    // The clean-characters flag: the table is empty again.
    EXPECT_EQ(resident->GetCharacterMng()->GetCharacter(1), nullptr);
    EXPECT_EQ(pools->CountInUse(), 1u);
    player->UnloadFromMemory(id);
    player->Unload(movie->GetLoadIndex());
    EXPECT_EQ(pools->CountInUse(), 0u);
}

// A hook bound to an object frames and draws around it (the binding itself belongs to
// the views; here it only stands in for one).
class Hook : public CQW_ZCallbackInterface {
public:
    explicit Hook(Log* log) : CQW_ZCallbackInterface("hooked"), m_log(log) {}
    void Frame(float) override { m_log->push_back("hook Frame"); }
    bool PreDraw(float) override {
        m_log->push_back("hook PreDraw");
        return false;
    }
    void PostDraw(float) override { m_log->push_back("hook PostDraw"); }
    void Uninit() override {
        m_log->push_back("hook Uninit");
        CQW_ZCallbackInterface::Uninit();
    }

private:
    Log* m_log;
};

TEST_F(DisplayList, BoundHooksFrameAndDrawAroundTheirObject) {
    Character(1);
    Hook hook(&log);
    CQW_ZPlacedObj* obj = Place(1, nullptr, "hooked", 1);
    ASSERT_TRUE(hook.SetCallbackObj(obj));
    Place(1, obj, "inner", 1);
    log.clear();
    obj->Frame(0.0f);
    list->Draw(0.0f);
    EXPECT_EQ(log, (Log{"c1 Frame hooked", "hook Frame", "c1 Frame inner", "hook PreDraw", "hook PostDraw"}));
    log.clear();
    obj->Uninit();
    pools->Delete(obj);
    EXPECT_EQ(Seen("hook Uninit").size(), 1u);
    EXPECT_EQ(hook.GetCallbackObj(), nullptr);
}

// The display list drawn by the player's world on a real device: masks and their
// scopes as the device's depth states show them.
class DisplayListDrawing : public PlacedObjTest {
protected:
    DisplayListDrawing() { withDevice = true; }
    void Render() {
        device->ResetRenderStates();
        const float t = 0.0f, dt = 0.0f;
        player->GetDrawingWorld()->Render(device, t, dt);
        device->Present(NOX::ePRESENT_NOWAIT);
    }
};

TEST_F(DisplayListDrawing, AMaskClipsItsSiblingsUpToItsClipDepth) {
    Character(1);
    CQW_ZPlacedObj* mask = Place(4, nullptr, "mask", 1);
    ASSERT_NE(device, nullptr);
    mask->SetClipDepth(10);
    Place(6, nullptr, "six", 1);
    CQW_ZPlacedObj* inner = Place(7, nullptr, "inner_mask", 1);
    inner->SetClipDepth(12);
    Place(9, nullptr, "nine", 1);
    Place(12, nullptr, "twelve", 1);
    Place(2, nullptr, "two", 1);
    RenderTest::GXCalls calls;
    log.clear();
    Render();
    // z: depth test, w: depth writes, f: compare (7 always, 3 less or equal), c: colours.
    EXPECT_EQ(Seen("c1 Draw"), (Log{"c1 Draw two z0 w0 f3 c15", "c1 Draw mask z1 w1 f7 c0", "c1 Draw six z1 w0 f3 c15",
                                    "c1 Draw nine z1 w0 f3 c15", "c1 Draw twelve z0 w0 f3 c15"}));
    // The quad that fills the depth buffer went out with depth always on and colours off.
    const auto zModes = calls.Named("SetZMode");
    ASSERT_FALSE(zModes.empty());
    EXPECT_NE(std::find(zModes.begin(), zModes.end(), "SetZMode(1, 7, 1)"), zModes.end());
    EXPECT_EQ(list->GetOpenMask(), nullptr);
}

TEST_F(DisplayListDrawing, HiddenListsAndHeldBackViewsDrawNothing) {
    Character(1);
    Place(1, nullptr, "one", 1);
    Place(2, nullptr, "HIDE_two", 1);
    Place(3, nullptr, "PS2_three", 1);
    log.clear();
    Render();
    EXPECT_EQ(Seen("c1 Draw").size(), 1u);
    list->SetVisible(false);
    log.clear();
    Render();
    EXPECT_TRUE(Seen("c1 Draw").empty());
    list->SetVisible(true);
    plan.preDraw = false;
    log.clear();
    Render();
    EXPECT_TRUE(Seen("c1 Draw").empty());
    EXPECT_EQ(Seen("PostDraw").size(), 1u);
}

}  // namespace
