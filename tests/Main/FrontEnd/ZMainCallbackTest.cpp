// The view factory: names to rows of the prefix table, the overlay hook before the
// dialog models, the views built, and no view for an unknown name or without memory.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>
#include <strings.h>

#include "Core/IAllocator.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/FrontEnd/CDUX_ZVDialog.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Overlay/CQW_PadDisconnectedAddOn.h"
#include "Main/Screens/Menus/CDUX_ZVCredits.h"
#include "Main/Screens/Menus/CDUX_ZVMainPage.h"
#include "Main/Screens/Menus/CDUX_ZVMultiPlrMenu.h"
#include "Main/Screens/Menus/CDUX_ZVPracticeMenu.h"
#include "Main/Screens/Menus/CDUX_ZVVsClockMenu.h"
#include "Main/Screens/Options/CDUX_ZVAudio.h"
#include "Main/Screens/Options/CDUX_ZVControllerSetup.h"
#include "Main/Screens/Options/CDUX_ZVDrivingAids.h"
#include "Main/Screens/Options/CDUX_ZVLanguageSelection.h"
#include "Main/Screens/Options/CDUX_ZVOptions.h"
#include "Main/Screens/Results/CDUX_ZVRaceResult2.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

// FindRow returns a row counted from 1, with 0 for no match. It compares without regard to case
// and by prefix, not by the whole name: both loading_screen.vxf and loading_screen2.vxf give row
// 39. A name that stops short of its prefix fails, so "Menu\main_page" gives 0 though
// "Menu\main_page.vxf" gives 10. The empty and null names must give 0 as well.
TEST(ZMainCallbackTable, NamesSelectTheirRows) {
    const struct {
        const char* name;
        int row;
    } cases[] = {
        {"menu\\main_page.vxf", 10},
        {"Menu\\Main_page.vxf", 10},
        {"Menu\\loading_screen2.vxf", 39},
        {"Menu\\loading_screen.vxf", 39},
        {"Menu\\season_overview_2.vxf", 63},
        // "multiplayerrace_result." wants a dot where this name has an s.
        {"Menu\\multiplayerrace_results2.vxf", 43},
        {"Menu\\multiplayerrace_result.vxf", 41},
        {"Menu\\credits.vxf", 52},
        {"Menu\\splash.vxf", 1},
        {"Menu\\practice_menu.vxf", 66},
        {"Menu\\language_menu_US.vxf", 9},
        {"Menu\\language_menu.vxf", 8},
        {"Menu\\NunchukDisconnected2.vxf", 31},
        {"Menu\\credits2.vxf", 0},
        {"Menu\\unknown.vxf", 0},
        {"Menu\\main_page", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ZMainCallbackTable::FindRow(c.name), c.row) << (c.name ? c.name : "null");
}

// If one prefix began another, a name could fit two rows and the result would depend on the order
// of the search. This keeps the order of rows free: a new row has to differ from each existing
// prefix within the shorter one's length.
TEST(ZMainCallbackTable, NoPrefixBeginsAnother) {
    // Each pair is tried in both orders, because strncasecmp over pa's length only shows that pa
    // begins pb. Two equal prefixes fail here too.
    for (int a = 1; a <= ZMainCallbackTable::kRows; ++a)
        for (int b = 1; b <= ZMainCallbackTable::kRows; ++b) {
            if (a == b) continue;
            const char* pa = ZMainCallbackTable::GetPrefix(a);
            const char* pb = ZMainCallbackTable::GetPrefix(b);
            EXPECT_NE(strncasecmp(pb, pa, std::strlen(pa)), 0) << pa << " begins " << pb;
            // Each prefix selects its own row.
        }
    for (int row = 1; row <= ZMainCallbackTable::kRows; ++row)
        EXPECT_EQ(ZMainCallbackTable::FindRow(ZMainCallbackTable::GetPrefix(row)), row);
    // Rows run from 1 to 66, so the numbers just outside, 0 and 67, have no prefix. Adding a row
    // to the table means raising the 67.
    EXPECT_EQ(ZMainCallbackTable::GetPrefix(0), nullptr);
    EXPECT_EQ(ZMainCallbackTable::GetPrefix(67), nullptr);
}

// Dialog models set for a test and put back.
class DialogModels {
public:
    explicit DialogModels(std::initializer_list<const char*> names) : m_saved(CQW_ZPlayerCfg::s_psCfgData) {
        // Sized once before the names are copied, so the pointer from data() stays good for the
        // object's lifetime.
        m_models.resize(names.size());
        size_t i = 0;
        // At most size - 1 characters are copied, which leaves the last byte as resize set it, to
        // end a name that fills the array.
        for (const char* n : names) std::strncpy(m_models[i++].szName, n, sizeof m_models[0].szName - 1);
        m_data.iCount = static_cast<s32>(m_models.size());
        m_data.pModels = m_models.data();
        // The configuration now points into this object, so it must outlive every lookup that uses
        // these models.
        CQW_ZPlayerCfg::s_psCfgData = &m_data;
    }
    ~DialogModels() { CQW_ZPlayerCfg::s_psCfgData = m_saved; }

private:
    CQW_ZPlayerCfg::SCfgData* m_saved;
    CQW_ZPlayerCfg::SCfgData m_data{};
    std::vector<CQW_ZPlayerCfg::SCfgDialogData> m_models;
};

// FindDialogModel returns an index counted from 0, with -1 for no match, unlike FindRow, where 0
// means none. The extension takes no part, so a .vxf name finds an .xml model, and case is
// ignored.
TEST(ZMainCallbackTable, DialogModelsMatchOnTheNamesStem) {
    DialogModels models({"Menu\\dlg_ok.xml", "Menu\\dlg_yesno.xml"});
    EXPECT_EQ(ZMainCallbackTable::FindDialogModel("Menu\\Dlg_YesNo.vxf"), 1);
    // Only the stem's characters are compared: a shorter stem matches a longer model.
    EXPECT_EQ(ZMainCallbackTable::FindDialogModel("Menu\\dlg_yes.vxf"), 1);
    // The stem is longer than the model's: after "Menu\dlg_yesno" it has an m where the model has
    // a dot, so nothing matches.
    EXPECT_EQ(ZMainCallbackTable::FindDialogModel("Menu\\dlg_yesnomaybe.vxf"), -1);
    // Without an extension the whole name is the stem, and "Menu\dlg_o" begins model 0,
    // "Menu\dlg_ok.xml".
    EXPECT_EQ(ZMainCallbackTable::FindDialogModel("Menu\\dlg_o"), 0);
}

// The overlay hook, counting its calls; it builds a view for "Menu\hud".
int g_overlayCalls = 0;
// The last view the hook built, kept so that a test can tell by pointer whether the factory
// returned that very view.
CQW_ZView* g_overlayView = nullptr;
// The comparison covers the 8 characters of "Menu\hud" and minds case. Any other name gets null,
// which lets the factory go on to the dialog models. The test that receives the view has to free
// it.
CQW_ZView* Overlay(CQW_ZFlashFile* file, const char* name) {
    ++g_overlayCalls;
    if (std::strncmp(name, "Menu\\hud", 8) != 0) return nullptr;
    g_overlayView = NOX_NEW CQW_ZView(file);
    return g_overlayView;
}

// Installs the counting hook for each test and puts the former one back afterwards. The counter
// and the view pointer are globals that outlast a test, so SetUp clears them for the exact call
// counts to hold.
class Factory : public ::testing::Test {
protected:
    void SetUp() override {
        g_overlayCalls = 0;
        g_overlayView = nullptr;
        m_saved = ZMainCallbackTable::GetOverprintCallback();
        ZMainCallbackTable::SetOverprintCallback(&Overlay);
    }
    void TearDown() override { ZMainCallbackTable::SetOverprintCallback(m_saved); }
    static void Free(CQW_ZView* view) { NOX::NoxDelete(view, NOX::gmem, __FILE__, __LINE__, __func__); }
    ZViewFactory m_saved = nullptr;
};

TEST_F(Factory, BuildsTheRowsViewsBeforeAskingTheOverlayHook) {
    CQW_ZView* main = ZMainCallback(nullptr, "menu\\main_page.vxf");
    // A dynamic_cast of null yields null, so this one check covers both a missing view and one of
    // the wrong class.
    EXPECT_NE(dynamic_cast<CDUX_ZVMainPage*>(main), nullptr);
    CQW_ZView* credits = ZMainCallback(nullptr, "Menu\\credits.vxf");
    EXPECT_NE(dynamic_cast<CDUX_ZVCredits*>(credits), nullptr);
    CQW_ZView* pad = ZMainCallback(nullptr, "Menu\\NunchukDisconnected1.vxf");
    ASSERT_NE(pad, nullptr);
    EXPECT_NE(dynamic_cast<CQW_PadDisconnectedAddOn*>(pad), nullptr);
    // Zero calls show that a name found in the prefix table never reaches the hook.
    EXPECT_EQ(g_overlayCalls, 0);
    for (CQW_ZView* v : {main, credits, pad}) Free(v);
}

// Gives each view class a plain function of the same signature, so the table below can hold the
// expected class as a function pointer. A null view counts as false.
template <class View>
bool Is(CQW_ZView* view) {
    return dynamic_cast<View*>(view) != nullptr;
}

TEST_F(Factory, MenuAndOptionRowsGetTheirOwnViews) {
    const std::pair<const char*, bool (*)(CQW_ZView*)> rows[] = {
        {"Menu\\language_menu.vxf", &Is<CDUX_ZVLanguageSelection>},
        {"Menu\\language_menu_US.vxf", &Is<CDUX_ZVLanguageSelection>},
        {"Menu\\multiplayer_menu.vxf", &Is<CDUX_ZVMultiPlrMenu>},
        {"Menu\\vs_clock_menu.vxf", &Is<CDUX_ZVVsClockMenu>},
        {"Menu\\audio.vxf", &Is<CDUX_ZVAudio>},
        {"Menu\\language_selection.vxf", &Is<CDUX_ZVLanguageSelection>},
        {"Menu\\language_selection_US.vxf", &Is<CDUX_ZVLanguageSelection>},
        {"Menu\\controller_setup.vxf", &Is<CDUX_ZVControllerSetup>},
        {"Menu\\driving_aids.vxf", &Is<CDUX_ZVDrivingAids>},
        {"Menu\\options.vxf", &Is<CDUX_ZVOptions>},
        {"Menu\\options_US.vxf", &Is<CDUX_ZVOptions>},
        {"Menu\\options_PC.vxf", &Is<CDUX_ZVOptions>},
        {"Menu\\practice_menu.vxf", &Is<CDUX_ZVPracticeMenu>},
        {"Menu\\Race_Result2.vxf", &Is<CDUX_ZVRaceResult2>},
    };
    // Each name is printed on failure, and EXPECT rather than ASSERT lets the remaining rows still
    // be tried.
    for (const auto& row : rows) {
        CQW_ZView* view = ZMainCallback(nullptr, row.first);
        EXPECT_TRUE(row.second(view)) << row.first;
        Free(view);
    }
}

TEST_F(Factory, OverlayHookComesBeforeTheDialogModels) {
    DialogModels models({"Menu\\hud_dialog.xml", "Menu\\Dlg_YesNo.xml"});
    // This name suits both the hook and model 0, so getting the hook's own pointer back proves
    // which is asked first.
    CQW_ZView* hud = ZMainCallback(nullptr, "Menu\\hud_dialog.vxf");
    EXPECT_EQ(hud, g_overlayView);
    EXPECT_EQ(g_overlayCalls, 1);
    // The hook is asked and returns null, then model 1 matches and a dialog view is built.
    CQW_ZView* dialog = ZMainCallback(nullptr, "Menu\\Dlg_YesNo.vxf");
    EXPECT_NE(dynamic_cast<CDUX_ZVDialog*>(dialog), nullptr);
    EXPECT_EQ(g_overlayCalls, 2);
    // Neither the table, the hook nor a model knows this name. The hook is still asked, which
    // brings the count to 3.
    EXPECT_EQ(ZMainCallback(nullptr, "Menu\\unknown.vxf"), nullptr);
    EXPECT_EQ(g_overlayCalls, 3);
    Free(hud);
    Free(dialog);
}

// An allocator that has no memory, for the test's lifetime.
class NoMemory : public NOX::IAllocator {
public:
    // Instance() gives a reference to the current allocator pointer, so assigning to it swaps the
    // allocator until the destructor puts the saved one back.
    NoMemory() : m_saved(NOX::IAllocator::Instance()) { NOX::IAllocator::Instance() = this; }
    ~NoMemory() override { NOX::IAllocator::Instance() = m_saved; }
    void* Alloc(unsigned long, const char*, unsigned int, const char*, NOX::eAllocType) override { return nullptr; }
    void* Calloc(unsigned long, unsigned long, const char*, unsigned int, const char*) override { return nullptr; }
    void* Realloc(void*, unsigned long, const char*, unsigned int, const char*) override { return nullptr; }
    // Releases go on to the saved allocator, since any block freed meanwhile came from there and
    // not from this class.
    void Dealloc(void* p, const char* f, unsigned int l, const char* fn, NOX::eAllocType k) override {
        m_saved->Dealloc(p, f, l, fn, k);
    }
    void* MemAlign(unsigned long, unsigned long, const char*, unsigned int, const char*, NOX::eAllocType) override {
        return nullptr;
    }
    void* MemAlignRealloc(void*, unsigned long, unsigned long, const char*, unsigned int, const char*) override {
        return nullptr;
    }
    void MemAlignFree(void* p, const char* f, unsigned int l, const char* fn, NOX::eAllocType k) override {
        m_saved->MemAlignFree(p, f, l, fn, k);
    }

private:
    NOX::IAllocator* m_saved;
};

// These names build views in the first Factory test, so null here comes from the failed allocation
// and not from an unknown name. The factory must pass the failure on as null without constructing
// a view.
TEST_F(Factory, NoViewWithoutMemory) {
    NoMemory none;
    for (const char* name : {"menu\\main_page.vxf", "Menu\\credits.vxf", "Menu\\NunchukDisconnected1.vxf"})
        EXPECT_EQ(ZMainCallback(nullptr, name), nullptr) << name;
}

}  // namespace
