// The in-race overlay factory: movie names to rows and to the views (or stand-ins) each
// row builds, no view for the tutorial's layout, an unknown name or without memory; the
// menu factory asks it after its own table, and builds the Nunchuk notice itself.
#include <gtest/gtest.h>

#include <cstring>
#include <strings.h>

#include "Core/IAllocator.h"
#include "Core/NoxNew.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Overlay/CDUX_ZVGOAttract.h"
#include "Main/Overlay/CDUX_ZVGOSResults.h"
#include "Main/Overlay/CDUX_ZVGOStopStart.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/CQW_PadDisconnectedAddOn.h"
#include "Main/Overlay/CQW_RaceOverprint.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "Main/Overlay/Hud/CQW_ZVGOMultiplayer.h"
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "Main/Overlay/Hud/CQW_ZVGOVsClock.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "Main/Overlay/CQW_ZVGOStartingGrid.h"
#include "Main/Overlay/CRXAfterRaceCamera.h"
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"
#include "Main/Overlay/OverprintCallback.h"
#include "Main/Screens/Race/CQW_ZVEndRaceChallenge.h"
#include "Main/Screens/Race/CQW_ZVEndRaceMultiplayer.h"
#include "Main/Screens/Race/CQW_ZVEndraceSeason.h"

namespace {

// What a view built by the factory turned out to be, so that a table of cases can name the
// expected class as a plain value. eNone stands for a null view and ePlain for a view of none of
// the classes KindOf knows. No case expects ePlain, eHeadUp or eAfterRace, so a factory row that
// falls back to one of them fails its comparison.
enum EKind {
    eNone,
    eRaceMain,
    eStopStart,
    eHeadUp,
    eAfterRace,
    eGauge,
    ePlain,
    eEndSeason,
    eEndChallenge,
    eEndMultiplayer,
    eQuickRace,
    eCareer,
    eMultiplayer,
    eVsClock,
    eChallenge,
    eGrid,
    eAttractLayout,
    eSplitResults
};

// Tells the class by trying casts in turn, and the order matters: dynamic_cast also succeeds for a
// base class, so a derived view has to be tried before its base. The starting grid's view is also
// a CQW_GameMain, for example; with that test first it would come out as eRaceMain instead of
// eGrid. Put a new class above those it derives from.
EKind KindOf(CQW_ZView* view) {
    if (!view) return eNone;
    if (dynamic_cast<CDUX_ZVGOStopStart*>(view)) return eStopStart;
    if (dynamic_cast<CQW_ZVGOStartingGrid*>(view)) return eGrid;
    if (dynamic_cast<CDUX_ZVGOAttract*>(view)) return eAttractLayout;
    if (dynamic_cast<CDUX_ZVGOSResults*>(view)) return eSplitResults;
    if (dynamic_cast<CQW_GameMain*>(view)) return eRaceMain;
    if (dynamic_cast<CQW_ZVGOChallenge*>(view)) return eChallenge;
    if (dynamic_cast<CQW_ZVGOCareer*>(view)) return eCareer;
    if (dynamic_cast<CQW_ZVGOMultiplayer*>(view)) return eMultiplayer;
    if (dynamic_cast<CQW_ZVGOQuickRace*>(view)) return eQuickRace;
    if (dynamic_cast<CQW_ZVGOVsClock*>(view)) return eVsClock;
    if (dynamic_cast<CQW_RaceOverprint*>(view)) return eHeadUp;
    if (dynamic_cast<CQW_ZVEndraceSeason*>(view)) return eEndSeason;
    if (dynamic_cast<CQW_ZVEndRaceChallenge*>(view)) return eEndChallenge;
    if (dynamic_cast<CQW_ZVEndRaceMultiplayer*>(view)) return eEndMultiplayer;
    if (dynamic_cast<CRXAfterRaceCamera*>(view)) return eAfterRace;
    if (dynamic_cast<CQW_ZVGOGauge*>(view)) return eGauge;
    return ePlain;
}

// The test owns each view the factory returns and gives it back through NOX's own delete, with the
// call's place passed along.
void Free(CQW_ZView* view) { NOX::NoxDelete(view, NOX::gmem, __FILE__, __LINE__, __func__); }

// Each name is checked twice, once for the row found and once for the view built from it, since
// two rows may build the same class: rows 8 and 15 both give eCareer. The first name's odd
// capitals show that case is ignored in matching.
TEST(OverprintCallback, NamesSelectTheirRowsAndViews) {
    const struct {
        const char* name;
        // Rows count from 1; 0 means that no row matches.
        int row;
        EKind kind;
    } cases[] = {
        {"menu\\STARTING_GRID.vxf", 1, eGrid},
        {"Menu\\GO_StopStart.vxf", 2, eStopStart},
        {"Menu\\Attract.vxf", 3, eRaceMain},
        {"Menu\\GO_Attract.vxf", 4, eAttractLayout},
        {"Menu\\X2_OverPrint.vxf", 5, eQuickRace},
        {"Menu\\X2_vsClock.vxf", 6, eVsClock},
        // "X2_OverPrint." wants a dot where the challenge's name goes on with "_CH".
        {"Menu\\X2_OverPrint_CH.vxf", 7, eChallenge},
        {"Menu\\X2_OverPrint_ch.vxf", 7, eChallenge},
        {"Menu\\X2_Career.vxf", 8, eCareer},
        {"Menu\\rpm_gauge_01.vxf", 9, eGauge},
        // Every two-player gauge is taken by the row before its own.
        {"Menu\\rpm_gauge_mp_01.vxf", 9, eGauge},
        {"Menu\\endrace_season.vxf", 11, eEndSeason},
        {"Menu\\endrace_ch.vxf", 12, eEndChallenge},
        {"Menu\\endrace_multiplayer.vxf", 13, eEndMultiplayer},
        {"Menu\\GO_SRaceResult.vxf", 14, eSplitResults},
        {"Menu\\X2_vsOpp.vxf", 15, eCareer},
        {"Menu\\X2_multiplayer.vxf", 16, eMultiplayer},
        {"Menu\\X2_overprint_tutorial.vxf", 0, eNone},
        {"Menu\\unknown.vxf", 0, eNone},
        {"Menu\\Starting_Grid", 0, eNone},
        {"", 0, eNone},
        {nullptr, 0, eNone},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name ? c.name : "null");
        EXPECT_EQ(OverprintTable::FindRow(c.name), c.row);
        CQW_ZView* view = OverprintCallback(nullptr, c.name);
        EXPECT_EQ(KindOf(view), c.kind);
        // Freed within its own pass, so that the race main view of row 1 or 3 is gone before the
        // next name builds its own.
        if (view) Free(view);
    }
    // The race main view built for a name is the live one until it goes.
    CQW_ZView* grid = OverprintCallback(nullptr, "Menu\\Starting_Grid.vxf");
    EXPECT_EQ(CQW_GameMain::GetInstance(), grid);
    Free(grid);
    EXPECT_EQ(CQW_GameMain::GetInstance(), nullptr);
}

TEST(OverprintCallback, EachPrefixSelectsItsOwnRowButTheTwoPlayerGauge) {
    for (int row = 1; row <= OverprintTable::kRows; ++row) {
        // The lookup settles on the lower row when two prefixes fit: the prefix of row 10 gives 9,
        // while that of row 11 gives 11.
        const int expected = row == 10 ? 9 : row;
        EXPECT_EQ(OverprintTable::FindRow(OverprintTable::GetPrefix(row)), expected) << row;
    }
    // The numbers just outside the table, 0 and kRows + 1, have no prefix.
    EXPECT_EQ(OverprintTable::GetPrefix(0), nullptr);
    EXPECT_EQ(OverprintTable::GetPrefix(OverprintTable::kRows + 1), nullptr);
}

TEST(OverprintCallback, TheMenuFactoryAsksItAfterItsTable) {
    EXPECT_EQ(ZMainCallbackTable::GetOverprintCallback(), &OverprintCallback);
    CQW_ZView* career = ZMainCallback(nullptr, "Menu\\X2_vsOpp.vxf");
    EXPECT_EQ(KindOf(career), eCareer);
    // Checked with a cast of its own because KindOf has no value for the notice's class.
    CQW_ZView* notice = ZMainCallback(nullptr, "Menu\\NunchukDisconnected2.vxf");
    EXPECT_NE(dynamic_cast<CQW_PadDisconnectedAddOn*>(notice), nullptr);
    // The expectations above don't stop the test, so either view may still be null here.
    for (CQW_ZView* v : {career, notice})
        if (v) Free(v);
}

// An allocator without memory, for the test's lifetime.
class NoMemory : public NOX::IAllocator {
public:
    // The current allocator is saved in the initialiser, before the body puts this one in its
    // place.
    NoMemory() : m_saved(NOX::IAllocator::Instance()) { NOX::IAllocator::Instance() = this; }
    ~NoMemory() override { NOX::IAllocator::Instance() = m_saved; }
    void* Alloc(unsigned long, const char*, unsigned int, const char*, NOX::eAllocType) override { return nullptr; }
    void* Calloc(unsigned long, unsigned long, const char*, unsigned int, const char*) override { return nullptr; }
    void* Realloc(void*, unsigned long, const char*, unsigned int, const char*) override { return nullptr; }
    // Frees still go to the saved allocator: this one hands out no blocks, so whatever is released
    // while it is installed was allocated elsewhere.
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
    // Borrowed, not owned; the destructor puts it back.
    NOX::IAllocator* m_saved;
};

// For each row's prefix the factory has to return null when its allocation fails, rather than
// construct a view on a null pointer.
TEST(OverprintCallback, NoViewWithoutMemory) {
    NoMemory none;
    for (int row = 1; row <= OverprintTable::kRows; ++row)
        EXPECT_EQ(OverprintCallback(nullptr, OverprintTable::GetPrefix(row)), nullptr) << row;
    // A race main view that could not be built must not be left registered as the live one.
    EXPECT_EQ(CQW_GameMain::GetInstance(), nullptr);
}

}  // namespace
