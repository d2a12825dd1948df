// The career bars over a written movie and the sample career: a skill bar's car value
// with its items' bonus and penalty, the bars bound only inside their clip, and the XP
// bar of the current race against the least maximum.
#include <gtest/gtest.h>

#include <string>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_ZOProgressBar.h"
#include "Main/FrontEnd/CDUX_ZOSkillBar.h"
#include "Main/FrontEnd/CDUX_ZOSlider.h"
#include "Main/FrontEnd/CDUX_ZOXpBar.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "Main/Model/CDUX_GameModel.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

struct CareerBars {
    CDUX_ZOSkillBar* skill = nullptr;
    CDUX_ZOXpBar* xp = nullptr;
};
CareerBars* g_bars = nullptr;

// A skill bar of Grip in "MC_skill" and an XP bar in "MC_xp".
class CareerBarsView : public CDUX_ZView {
public:
    explicit CareerBarsView(CQW_ZFlashFile* file) : CDUX_ZView(file, nullptr) {
        m_oBars.skill = NOX_NEW CDUX_ZOSkillBar(this, "MC_skill", "BAR_main", "BAR_slave", 0);
        m_oBars.xp = NOX_NEW CDUX_ZOXpBar(this, "MC_xp", "BAR_main", "BAR_slave");
        g_bars = &m_oBars;
    }
    ~CareerBarsView() override {
        NOX::NOX_SAFE_DELETE(m_oBars.skill);
        NOX::NOX_SAFE_DELETE(m_oBars.xp);
        g_bars = nullptr;
    }
    bool RegisterObj(CQW_ZCallbackObj* obj, const char* name) override {
        return m_oBars.skill->SetCallbackObj(obj, name) || m_oBars.xp->SetCallbackObj(obj, name) ||
               CDUX_ZView::RegisterObj(obj, name);
    }
    using CDUX_ZView::RegisterObj;

private:
    CareerBars m_oBars;
};
CQW_ZView* CareerBarsFactory(CQW_ZFlashFile* file, const char*) { return NOX_NEW CareerBarsView(file); }

// Each clip holds a frame sprite that holds the three bars; one more "BAR_main" stands
// outside any clip.
std::string CareerBarsMovie() {
    const std::string bars = "DefineSprite id=2\n" + Place(1, 1, "BAR_main") + Place(2, 1, "BAR_slave") +
                             Place(3, 1, "BAR_slave_neg") + "ShowFrame\nEndSprite\n";
    return "header rate=30 characters=10\n" + Rect(1, 144, 10, "0,200,0,255") + bars + "DefineSprite id=3\n" +
           Place(1, 2, "MC_frame") + "ShowFrame\nEndSprite\n" + Place(1, 3, "MC_skill", 100, 100) +
           Place(2, 3, "MC_xp", 100, 200) + Place(3, 1, "BAR_main", 100, 300) + "DoAction Stop\nShowFrame\n";
}

class CareerBarsTest : public MenuAppTest {
protected:
    void SetUp() override {
        factory = &CareerBarsFactory;
        Serve("Menu\\career_bars.vxf", Movie(CareerBarsMovie()));
        MenuAppTest::SetUp();
        ASSERT_NE(player->Load("Menu\\career_bars.vxf"), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(g_bars, nullptr);
    }
    CQW_RPG_System& Career() { return *model->GetRPGSystem(); }
    CQW_RPG_Driver& Player() { return *Career().GetPlayerDriver(); }
    // The player's items of the four types: none fitted but the given ones, whose Grip
    // is set.
    void FitGrip(const std::vector<std::pair<int, int>>& typeAndGrip) {
        for (int type = 0; type < 4; ++type)
            for (int i = 0; i < CQW_RPG_Driver::kNItemsPerType; ++i) Player().SetItemFitted(type, i, false);
        for (const auto& tg : typeAndGrip) {
            CQW_RPG_Item* item = Career().GetDUXItems()->GetItem(tg.first, 0);
            ASSERT_NE(item, nullptr) << tg.first;
            item->aiStats[0] = tg.second;
            Player().SetItemFitted(tg.first, 0, true);
        }
    }
    CQW_ZFlashFile* movie = nullptr;
};

TEST_F(CareerBarsTest, BarsBindOnlyInsideTheirClip) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_NE(g_bars->skill->GetBar(i)->GetCallbackObj(), nullptr) << i;
        EXPECT_NE(g_bars->xp->GetBar(i)->GetCallbackObj(), nullptr) << i;
    }
    EXPECT_STREQ(g_bars->skill->GetBar(2)->GetName(), "BAR_slave_neg");
    // The stray "BAR_main" at the top is no bar's.
    CQW_ZPlacedObj* stray = Find(movie, "MC_xp")->GetNext();
    ASSERT_NE(stray, nullptr);
    EXPECT_EQ(stray->GetCallbackInterface(), nullptr);
}

TEST_F(CareerBarsTest, SkillBarAddsTheItemsBonusAndShowsThePenalty) {
    CQW_RPG_Car* car = Career().GetDUXCars()->GetCarOfType(0);
    ASSERT_NE(car, nullptr);
    car->aiStats[0] = 15;
    Player().SetEquipedCar(car);
    const struct {
        std::vector<std::pair<int, int>> items;
        float slave, negative;
        bool slaveShown, negativeShown;
    } cases[] = {
        {{{0, 4}, {1, -2}}, 17.0f, 19.0f, true, true},
        {{{2, 8}}, 20.0f, 20.0f, true, false},
        {{}, 0.0f, 15.0f, false, false},
        // A penalty alone: nothing outweighs it.
        {{{3, -3}}, 0.0f, 15.0f, false, false},
    };
    for (const auto& c : cases) {
        FitGrip(c.items);
        g_bars->skill->Reset();
        EXPECT_EQ(g_bars->skill->GetSlider()->GetVal(), 15000);
        EXPECT_FLOAT_EQ(g_bars->skill->GetBar(0)->GetValue(), 15.0f);
        EXPECT_FLOAT_EQ(g_bars->skill->GetBar(1)->GetValue(), c.slave) << c.items.size();
        EXPECT_FLOAT_EQ(g_bars->skill->GetBar(2)->GetValue(), c.negative) << c.items.size();
        EXPECT_EQ(g_bars->skill->GetBar(1)->GetCallbackObj()->IsVisible(), c.slaveShown) << c.items.size();
        EXPECT_EQ(g_bars->skill->GetBar(2)->GetCallbackObj()->IsVisible(), c.negativeShown) << c.items.size();
        // 144 units over 0 to 20: the main bar at 15 is three quarters long.
        EXPECT_FLOAT_EQ(g_bars->skill->GetBar(0)->GetBarTransform().m[0][0], 0.75f);
    }
    // Nothing of the career changes through the bar.
    EXPECT_FALSE(g_bars->skill->ApplyIncChange());
    EXPECT_EQ(car->aiStats[0], 15);
}

TEST_F(CareerBarsTest, XpBarScalesAgainstTheLeastMaximum) {
    CQW_RPG_DynastyMode& dynasty = *Career().GetDynastyMode();
    ASSERT_GT(dynasty.GetNOfCareerRaces(), 0);
    CQW_RPG_Race* race = dynasty.GetCareerRace(0);
    CQW_RPG_DynastyMode::SSelection& s = dynasty.GetSelection();
    s = CQW_RPG_DynastyMode::SSelection();
    s.iMode = race->GetDynastyMode();
    s.iSeason = race->GetSeason();
    s.iChampionship = race->GetChampionship();
    s.iChallengeType = race->GetChallengeType();
    s.iTournamentType = race->GetTournamentType();
    ASSERT_EQ(dynasty.GetSelectedRace(), race);
    race->ClearResults();
    for (bool record : {false, true}) {
        race->GetRaceResults(0)->bRaceRecord = record;
        g_bars->xp->Reset();
        const float xp = static_cast<float>(race->GetTotalXPGained(&Player(), race->GetRaceResults(0)));
        ASSERT_LT(xp, 2500.0f);
        // A race record earns something; an empty result nothing, shown as a sliver.
        EXPECT_EQ(xp > 0.0f, record);
        EXPECT_EQ(g_bars->xp->GetMinimum(), 0.0f);
        EXPECT_EQ(g_bars->xp->GetMaximum(), 2500.0f);
        EXPECT_EQ(g_bars->xp->GetBar(1)->GetInputMax(), 2500.0f);
        EXPECT_FLOAT_EQ(g_bars->xp->GetBar(1)->GetValue(), xp > 0.1f ? xp : 0.1f) << record;
        EXPECT_EQ(g_bars->xp->GetBar(1)->GetSize(), 85.0f);
    }
    EXPECT_FALSE(g_bars->xp->ApplyIncChange());
}

}  // namespace
