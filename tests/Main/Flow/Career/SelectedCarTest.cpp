// The career's car background and the career's pre-race set-up, with the sample career in
// the controller's model: which paintwork the equipped car is shown in, what the car
// preview is told on entry, the hiding states nesting, and the set-up's flags.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GameLib/Sound/CQW_SoundComponent.h"
#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/Flow/Career/CPreRaceInit.h"
#include "Main/Flow/Career/CSelectedCarBackground.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Support/FlowRig.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;

// Runs each test on a freshly set-up career and puts back the two statics the tests overwrite,
// since statics outlive the fixture and would otherwise carry into the next test.
class SelectedCar : public FlowRig {
protected:
    void SetUp() override {
        // Both members are set before the base SetUp runs; the career steps come after it because
        // they use the controller and the player.
        withDevice = true;
        factory = &ZMainCallback;
        FlowRig::SetUp();
        // The access priority is changed only while the career is initialised and reset, then set
        // to file-then-mix for the rest of the test.
        CEnFile::SetAccessPriority(CEnFile::eAP_MixOnly);
        Career().InitRPG_Step1();
        Career().InitRPG_Step2(&player->GetTextMng());
        Career().Reset();
        CEnFile::SetAccessPriority(CEnFile::eAP_FileThenMix);
        m_ratio = CQW_ZPlayerCfg::s_vSizeRatio;
        m_attract = CQW_SoundComponent::s_bForceOneHumanInAttract;
    }
    void TearDown() override {
        CQW_ZPlayerCfg::s_vSizeRatio = m_ratio;
        CQW_SoundComponent::s_bForceOneHumanInAttract = m_attract;
        FlowRig::TearDown();
    }
    CQW_RPG_System& Career() { return *controller->GetGameModel()->GetRPGSystem(); }
    CQW_RPG_DUX_Teams& Teams() { return *Career().GetTeams(); }
    // The preview's own record of what it was told; the tests read its fields instead of looking
    // at a picture.
    CQW_BackgroundCarModel& Car() { return background.GetCarModelMng(); }

private:
    NOX::GVector2 m_ratio;
    bool m_attract = false;
};

// One row of the paintwork table. Array position i goes to GetTeam(i), and driverTeam is such a
// position too, not a paintwork.
struct PaintCase {
    const char* what;
    // Season type and paintwork of the first three teams by id; the driver's team (-1
    // none).
    int seasons[3];
    int paintworks[3];
    int driverTeam;
    int expected;
};

}  // namespace

TEST_F(SelectedCar, ThePaintworkIsTheTeamsOrTheFirstRookieTeamsByID) {
    // Fatal, because the cases below index teams 0 to 2 directly.
    ASSERT_GE(Teams().GetNOfTeams(), 3);
    const PaintCase cases[] = {
        {"the driver's team", {0, 0, 0}, {3, 7, 9}, 2, 9},
        {"no team: the Rookie team of the lowest id", {1, 0, 0}, {3, 7, 9}, -1, 7},
        {"no team, every team of a later season: 0", {1, 2, 3}, {3, 7, 9}, -1, 0},
    };
    for (const PaintCase& c : cases) {
        SCOPED_TRACE(c.what);
        for (int i = 0; i < Teams().GetNOfTeams(); ++i) {
            CQW_RPG_Team* team = Teams().GetTeam(i);
            // Teams past the third get season 3 and paintwork 99, so they cannot be taken for a
            // Rookie team, and a 99 in a failure shows that one was.
            team->iSeason = i < 3 ? c.seasons[i] : 3;
            team->iPaintwork = i < 3 ? c.paintworks[i] : 99;
        }
        // In the second row the driver has no team and team 0 is in season 1, so team 1, the first
        // in season 0, gives 7.
        Career().GetPlayerDriver()->SetTeam(c.driverTeam >= 0 ? Teams().GetTeam(c.driverTeam) : nullptr);
        EXPECT_EQ(G::CSelectedCarBackground::Paintwork(Career()), c.expected);
    }
    // The lowest id wins, wherever the team stands in the table.
    Teams().GetTeam(0)->iId = 5;
    // The last case left the driver without a team and the paintworks at 3, 7 and 9. With both
    // teams in season 0, id 4 beats id 5, so the second table entry's 7 is expected, where a
    // search by position would give 3.
    Teams().GetTeam(1)->iId = 4;
    Teams().GetTeam(1)->iSeason = Teams().GetTeam(0)->iSeason = 0;
    EXPECT_EQ(G::CSelectedCarBackground::Paintwork(Career()), 7);
    Career().GetPlayerDriver()->SetTeam(nullptr);
}

TEST_F(SelectedCar, TheBrandCentreFollowsTheSizeRatio) {
    const struct {
        float rx, ry;
        // The centre is 457, 100 scaled on each axis separately, with the fraction dropped: 457 *
        // 0.5 = 228.5 gives 228.
        int x, y;
    } cases[] = {{1.0f, 1.0f, 457, 100}, {1.0f, 0.92f, 457, 92}, {0.5f, 0.5f, 228, 50}};
    for (const auto& c : cases) {
        CQW_ZPlayerCfg::s_vSizeRatio = NOX::GVector2(c.rx, c.ry);
        int x = 0, y = 0;
        G::CSelectedCarBackground::BrandCenter(&x, &y);
        EXPECT_EQ(x, c.x) << c.rx;
        EXPECT_EQ(y, c.y) << c.ry;
    }
}

TEST_F(SelectedCar, EnteringShowsTheEquippedCarAndHidingStatesNest) {
    // Pinned to 1 so that the brand centre expected below is the unscaled 457, 100.
    CQW_ZPlayerCfg::s_vSizeRatio = NOX::GVector2(1.0f, 1.0f);
    Career().GetPlayerDriver()->SetTeam(nullptr);
    // Taken from the same function the first test checks, so this test covers only whether the
    // value reaches the car.
    const int paintwork = G::CSelectedCarBackground::Paintwork(Career());
    const int equipped = Career().GetDynastyMode()->GetCurEquipedCarId();

    CPlain* home = Add<CPlain>("home");
    auto* selected = Add<G::CSelectedCarBackground>("selected");
    selected->m_pszMovie = "SfMenu";
    selected->m_pszScene = "Tracks\\CarSel\\CarSel.rws";
    CPlain* hub = Add<CPlain>("hub", selected);
    // The hiding states stand beside the selected car's state, not under it. Going from hub to
    // board therefore enters outer and inner together.
    auto* outer = Add<G::CHideSelectedCarBackground>("outer");
    auto* inner = Add<G::CHideSelectedCarBackground>("inner", outer);
    CPlain* board = Add<CPlain>("board", inner);
    Go(home, "go", hub);
    Go(hub, "hide", board);
    Go(board, "up", outer);
    Go(outer, "back", hub);
    Start();
    Take();

    PostView("go");
    Frame();
    EXPECT_EQ(Car().uiCamera, G::CSelectedCarBackground::kCamera);
    EXPECT_TRUE(Car().oCarFade.bFadeIn && Car().oCarFade.bFadeOut);
    EXPECT_FLOAT_EQ(Car().oCarFade.fDuration, 0.25f);
    EXPECT_TRUE(Car().oBrandFade.bFadeIn && Car().oBrandFade.bFadeOut);
    EXPECT_FLOAT_EQ(Car().oBrandFade.fDuration, 0.25f);
    // The selected car turns by itself.
    EXPECT_TRUE(Car().bRotation);
    EXPECT_FALSE(Car().bPadMode);
    EXPECT_FLOAT_EQ(Car().fRotationSpeed, -20.0f);
    EXPECT_EQ(Car().iBrandX, 457);
    EXPECT_EQ(Car().iBrandY, 100);
    EXPECT_EQ(Car().iSelectedCar, equipped);
    EXPECT_EQ(Car().iPaintworkVariant, 0);
    // A racing car wears the paintwork; a road car takes it as its colour.
    EXPECT_EQ(Car().bRacing ? Car().iColourRequest : Car().iColour, paintwork);
    EXPECT_EQ(Car().iHideCount, 0);

    // Collected first and compared as a whole, so a failure shows the full sequence of counts.
    std::vector<int> counts;
    for (const char* event : {"hide", "up", "back"}) {
        PostView(event);
        Frame();
        counts.push_back(Car().iHideCount);
    }
    // Both hiding states, then only the outer one, then none.
    EXPECT_EQ(counts, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(Current(), hub);
}

TEST_F(SelectedCar, ThePreRaceSetUpClearsTheFlagsForOneHuman) {
    CDUX_GameModel& model = *controller->GetGameModel();
    CPlain* home = Add<CPlain>("home");
    auto* setUp = Add<G::CPreRaceInit>("setUp");
    CPlain* race = Add<CPlain>("race");
    Go(home, "go", setUp);
    // The test posts only "go"; PROCEED has to come from the set-up state itself, within the same
    // frame.
    Go(setUp, "PROCEED", race);
    Start();
    Take();
    model.SetMenuMode(CDUX_GameModel::eMM_Career);
    // Each value from here to the sound flag is the opposite of what is expected afterwards, so a
    // set-up that did nothing would fail.
    model.SetArcadePlayerCount(2);
    model.SetRaceEnded(true);
    model.SetAwardsUpdated(true);
    model.SetEventAwardPending(true);
    model.SetSeasonUnlockLatched(true);
    CQW_SoundComponent::s_bForceOneHumanInAttract = true;

    PostView("go");
    Frame();
    EXPECT_EQ(Current(), race);
    EXPECT_EQ(model.GetArcadePlayerCount(), 1);
    EXPECT_FALSE(model.IsRaceEnded());
    EXPECT_FALSE(model.AreAwardsUpdated());
    EXPECT_FALSE(model.IsEventAwardPending());
    // No new season in a fresh career: the unlock counts as not shown.
    EXPECT_FALSE(model.IsSeasonUnlockLatched());
    EXPECT_FALSE(CQW_SoundComponent::s_bForceOneHumanInAttract);
    // The menu mode is the one setting that must come through unchanged.
    EXPECT_EQ(model.GetMenuMode(), CDUX_GameModel::eMM_Career);
}
