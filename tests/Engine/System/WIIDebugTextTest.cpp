// The debug text's sizes and advances with the ROM font, the disc-error message sets by
// language and region, the title put into a message, and the world-state helper's
// nesting.
#include <gtest/gtest.h>

#include <string>

#include "Core/TSingleton.h"
#include "Engine/System/CCheckErrorsThread.h"
#include "Engine/Render/CRenderDevice.h"
#include "Engine/System/WIIDebugText.h"
#include "Engine/System/WIIErrorMessages.h"
#include "Engine/System/WorldStateHelper.h"
#include "Platform/OS/OSFont.h"
#include "tests/Engine/Support/EngineTestSupport.h"

namespace {

// The advance of one character of the font, in pixels as WII_RFPuts counts them.
int AdvanceOf(char c) {
    const char text[2] = {c, 0};
    s32 width = 0;
    OSGetFontWidth(text, &width);
    return NOX::FontSpace + NOX::FontSize * width / NOX::s_pFontData->cellWidth;
}

class DebugText : public ::testing::Test {
protected:
    void SetUp() override { NOX::CWIIDebugText::GetFontSize(&m_width, &m_lineHeight); }
    void TearDown() override { NOX::TSingleton<NOX::CDebugText>::ReleaseInstance(); }
    EngineTest::Scope m_scope;
    int m_width = 0, m_lineHeight = 0;
};

}  // namespace

TEST_F(DebugText, TheFontGivesSixteenPixelGlyphsOnThirtyTwoPixelLines) {
    EXPECT_EQ(m_width, 16);
    EXPECT_EQ(m_lineHeight, 32);
    ASSERT_TRUE(NOX::CWIIDebugText::IsFontLoaded());
    EXPECT_EQ(NOX::FontSize, 256);
    EXPECT_EQ(NOX::FontSpace, -16);
    int lineHeight = 0;
    NOX::CWIIDebugText::GetFontSize(nullptr, &lineHeight);  // either pointer may be null
    EXPECT_EQ(lineHeight, 32);
    NOX::CWIIDebugText::GetFontSize(nullptr, nullptr);
    // The glyph sheets are I4, as the text draws them.
    EXPECT_EQ(NOX::s_pFontData->sheetFormat, 0u);
}

TEST_F(DebugText, WidthsTabsAndLineFeeds) {
    const NOX::GColor white(255, 255, 255, 255);
    // 0x7F has no letter: it shows the full-width box.
    const std::string box = "\x7f";
    ASSERT_EQ(AdvanceOf(0x7f), 240);
    const int a = AdvanceOf('A');
    ASSERT_GT(a, 0);
    ASSERT_LT(a, 1920);
    struct Case {
        std::string text;
        int width;
    } cases[] = {
        {"", 0},
        {box + box, 30},                  // 15 pixels a full glyph
        {"\t", 120},                      // a tab at the line's start: the first stop
        {box + "\t", 120},                // after one full glyph: the same stop
        {"\t\t", 240},
        {"A\tA", (1920 + a + 15) / 16},   // the next glyph starts at the stop
        {box + box + "\n" + box, 15},     // a line feed starts the count again
        {"AAAA\n", 0},
        {"A", (a + 15) / 16},             // rounded up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NOX::WII_RFPuts(10, 40, 0, c.text.c_str(), white), c.width) << "\"" << c.text << "\"";
    }
    // Nine full glyphs pass the first stop: a tab goes to the second one.
    std::string nine;
    for (int i = 0; i < 9; ++i) nine += box;
    EXPECT_EQ(NOX::WII_RFPuts(0, 40, 0, (nine + "\t").c_str(), white), 240);
    // The colour and sheet set-up is loaded with the first glyph of each string.
    EXPECT_NE(NOX::s_pLastSheet, nullptr);
}

TEST_F(DebugText, ReleasingTheSingletonGivesTheFontBack) {
    ASSERT_NE(NOX::s_pFontData, nullptr);
    NOX::TSingleton<NOX::CDebugText>::ReleaseInstance();
    EXPECT_EQ(NOX::s_pFontData, nullptr);
    EXPECT_EQ(NOX::s_pLastSheet, nullptr);
}

TEST(DiscErrorMessages, TheSetFollowsLanguageAndRegion) {
    using namespace NOX::WIIErrorMessages;
    struct Case {
        u32 language;
        eMessageSet europe, elsewhere;
    } cases[] = {
        {0, ENGLISH, ENGLISH_NOA},  {1, ENGLISH, ENGLISH_NOA}, {2, GERMAN, GERMAN},
        {3, FRENCH, FRENCH_NOA},    {4, SPANISH, SPANISH_NOA}, {5, ITALIAN, ITALIAN},
        {6, DUTCH, DUTCH},          {7, ENGLISH, ENGLISH_NOA}, {255, ENGLISH, ENGLISH_NOA},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChooseMessageSet(c.language, 1), c.europe) << c.language;
        EXPECT_EQ(ChooseMessageSet(c.language, 0), c.elsewhere) << c.language;
        EXPECT_EQ(ChooseMessageSet(c.language, 2), c.elsewhere) << c.language;
    }
    // Every set has all four texts, and the no-disc and wrong-disc texts are the same.
    for (int s = 0; s < MESSAGE_SET_COUNT; ++s) {
        const SMessageSet& set = GetMessageSet(static_cast<eMessageSet>(s));
        ASSERT_TRUE(set.pFatalError && set.pNoDisk && set.pWrongDisk && set.pRetry) << s;
        EXPECT_STREQ(set.pNoDisk, set.pWrongDisk) << s;
        EXPECT_NE(std::string(set.pNoDisk).find("%1"), std::string::npos) << s;
    }
    EXPECT_STREQ(GetMessageSet(ENGLISH).pNoDisk, "Please insert the %1 Disc.");
    EXPECT_STREQ(GetMessageSet(FRENCH_NOA).pRetry,
                 "Impossible de lire le disque.\nVeuillez vous r\xe9" "f\xe9rer au Mode d'emploi\nde la Wii pour plus de "
                 "d\xe9tails.");
    EXPECT_STREQ(GetMessageSet(FRENCH_NOA).pFatalError, GetMessageSet(FRENCH).pFatalError);
    // ISO 8859-1: one byte a letter.
    EXPECT_STREQ(GetMessageSet(GERMAN).pNoDisk, "Bitte schiebe die %1-Disc ein.");
    EXPECT_NE(std::string(GetMessageSet(GERMAN).pFatalError).find("Dr\xfc" "cke"), std::string::npos);
    EXPECT_NE(std::string(GetMessageSet(SPANISH_NOA).pFatalError).find("Ocurri\xf3"), std::string::npos);
    EXPECT_EQ(WINDOW_SIZE.x, 400.0f);
    EXPECT_EQ(WINDOW_SIZE.y, 200.0f);
}

TEST(DiscErrorMessages, TheTitleReplacesTheFirstTagOnly) {
    struct Case {
        const char* text;
        int number;
        const char* replacement;
        const char* result;
    } cases[] = {
        {"Please insert the %1 Disc.", 1, "Ridge Runners", "Please insert the Ridge Runners Disc."},
        {"%1 and %1", 1, "X", "X and %1"},
        {"no tag here", 1, "X", "no tag here"},
        {"%2 then %1", 1, "X", "%2 then X"},
        {"%1", 0, "X", "%1"},      // numbers start at 1
        {"%1", -3, "X", "%1"},
        {"%1", 1, nullptr, "%1"},  // nothing to put in
        {"%12 %1", 12, "X", "X %1"},
        {"", 1, "X", ""},
    };
    for (const Case& c : cases) {
        NOX::GString text(c.text);
        NOX::CCheckErrorsThread::ReplaceTagWithText(&text, c.number, c.replacement);
        EXPECT_STREQ(text.c_str(), c.result) << c.text;
    }
    NOX::CCheckErrorsThread::ReplaceTagWithText(nullptr, 1, "X");  // no text: nothing
}

TEST(WorldState, NestedSwitchesGiveTheWorldsBackOnlyAtTheLastRestore) {
    EngineTest::Scope scope;
    EngineTest::Log log;
    NOX::CEngine engine;
    NOX::WorldStateHelper helper;
    helper.SetEngine(&engine);
    u32 flags[] = {1, 2, 3, 0, 0x81};
    NOX::CWorld* worlds[5];
    for (int i = 0; i < 5; ++i) {
        NOX::CWorld* world = NOX_NEW EngineTest::LoggingWorld(&log, "w");
        worlds[i] = world;
        world->SetFlags(flags[i]);
        engine.GetWorldManager()->Add(world);
        NOX::Release(world);
    }
    helper.DisableWorlds();  // the HOME menu
    EXPECT_EQ(helper.GetSavedCount(), 4u);  // the world neither updated nor drawn is left
    for (int i = 0; i < 5; ++i) EXPECT_EQ(worlds[i]->GetFlags(), 0u) << i;
    helper.DisableWorlds();  // a disc error meanwhile
    EXPECT_EQ(helper.GetNestingCount(), 2);
    helper.RestoreWorldsEnable();  // the error ends: the menu is still open
    for (int i = 0; i < 5; ++i) EXPECT_EQ(worlds[i]->GetFlags(), 0u) << i;
    // A world taken out of the list meanwhile is not touched again.
    NOX::CWorld* removed = worlds[1];
    NOX::AddRef(removed);
    engine.GetWorldManager()->Remove(removed);
    helper.RestoreWorldsEnable();  // the menu closes
    EXPECT_EQ(worlds[0]->GetFlags(), 1u);
    EXPECT_EQ(removed->GetFlags(), 0u);
    EXPECT_EQ(worlds[2]->GetFlags(), 3u);
    EXPECT_EQ(worlds[3]->GetFlags(), 0u);
    EXPECT_EQ(worlds[4]->GetFlags(), 0x81u);
    EXPECT_EQ(helper.GetSavedCount(), 0u);
    helper.RestoreWorldsEnable();  // one too many: nothing
    EXPECT_EQ(helper.GetNestingCount(), 0);
    NOX::Release(removed);
    engine.Terminate();
}

// The engine logo: off from the start, with no picture, name or camera; its hook at the
// end of each frame leaves the frame as it was.
TEST(EngineLogo, TheLogoIsOffAndItsHookLeavesTheFrameAlone) {
    EngineTest::Scope scope;
    NOX::CEngine engine;
    NOX::SEngineParams params;
    params.uiSwapInterval = 2;
    ASSERT_EQ(engine.Initialize(&params), 1);
    ASSERT_EQ(engine.InitRenderDevice(&params), 1);
    NOX::CRenderDevice* device = engine.GetRenderDevice();
    EXPECT_FALSE(device->IsLogoEnabled());
    EXPECT_EQ(device->GetLogoTexture(), nullptr);
    EXPECT_STREQ(device->GetLogoFileName(), "");
    EXPECT_EQ(device->GetLogoCamera(), nullptr);
    const u32 flags = device->GetClearFlags();
    const float t = 1.0f, dt = 0.5f;
    device->RenderLogo(t, dt);
    EXPECT_EQ(device->GetClearFlags(), flags);
    Host::MutableSettings().frames = 2;
    EXPECT_EQ(engine.Run(), 1);
    engine.Terminate();
}
