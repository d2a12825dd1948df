// The slot lists of the driver and ghost screens on the sample disc: a button that shows
// its focused look (its normal look, and so any hit area drawn by that look, off the
// screen) still finds its neighbour, measured through its own hit record.
#include <gtest/gtest.h>

#include <string>

#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Support/MenuApp.h"

using namespace MenuTest;

namespace {

struct NeighbourCase {
    const char* movie;
    const char* from;
    CQW_ZNavigationObj::EDirection direction;
    const char* to;
};

class FocusedButtonNeighbour : public MenuAppTest, public ::testing::WithParamInterface<NeighbourCase> {
protected:
    // The movies' own views are left out: they lock slots by the saves, and the layout
    // is what is measured here.
    void SetUp() override {
        withCareer = false;
        MenuAppTest::SetUp();
    }
};

TEST_P(FocusedButtonNeighbour, FindsItsNeighbour) {
    const NeighbourCase& c = GetParam();
    ASSERT_NE(player->Load(c.movie), 0u);
    Step();
    CQW_ZFlashFile* movie = player->GetFirstFile();
    ASSERT_NE(movie, nullptr);
    auto* from = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, c.from));
    auto* to = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, c.to));
    ASSERT_NE(from, nullptr);
    ASSERT_NE(to, nullptr);
    movie->GetNavigationMng()->SetObjWithFocus(from);
    Step();
    ASSERT_EQ(movie->GetNavigationMng()->GetFocus(), from);
    EXPECT_EQ(from->GetNeighbourObj(c.direction), to);
}

INSTANTIATE_TEST_SUITE_P(
    SlotScreens, FocusedButtonNeighbour,
    ::testing::Values(NeighbourCase{"Menu\\driver_selection.vxf", "BTN_pro1", CQW_ZNavigationObj::eDOWN, "BTN_pro2"},
                      NeighbourCase{"Menu\\driver_selection.vxf", "BTN_new", CQW_ZNavigationObj::eRIGHT, "BTN_save"},
                      NeighbourCase{"Menu\\view_driver.vxf", "BTN_pro2", CQW_ZNavigationObj::eUP, "BTN_pro1"},
                      NeighbourCase{"Menu\\delete_driver.vxf", "BTN_pro1", CQW_ZNavigationObj::eDOWN, "BTN_pro2"},
                      NeighbourCase{"Menu\\delete_ghost.vxf", "BTN_ghost1", CQW_ZNavigationObj::eDOWN, "BTN_ghost2"},
                      NeighbourCase{"Menu\\view_save_ghost.vxf", "BTN_ghost2", CQW_ZNavigationObj::eUP, "BTN_ghost1"},
                      NeighbourCase{"Menu\\Attemp_VsGhost.vxf", "BTN_ghost1", CQW_ZNavigationObj::eDOWN, "BTN_ghost2"},
                      NeighbourCase{"Menu\\Attemp_VsGhost.vxf", "BTN_ghost8", CQW_ZNavigationObj::eDOWN, "BTN_delete"}));

}  // namespace
