// The common view's getters on the sample disc's career: the game-mode description's
// row for every mode, the season, the level, the event's name; and what they give
// without an application, a selected race or a driver.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/FrontEnd/CDUX_ZView.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

// The tests steer the static getters of CDUX_ZView through shared state: they write the dynasty
// mode's selection, or the menu mode, ghost or driver, then call a getter and compare the returned
// entry's text id, row or resolved text. Select and SelectMode reset the whole selection before
// filling it, so nothing from an earlier step leaks into the next. The state has to be in place
// before Row is called, because it asks the view anew each time.
class Getters : public MenuAppTest {
protected:
    CQW_RPG_DynastyMode& Dynasty() { return *model->GetRPGSystem()->GetDynastyMode(); }
    // The selection of the race of that tag (its mode, season, championship, types).
    void Select(const char* tag) {
        // A fatal assertion leaves only this helper, not the test that called it, so after an
        // unknown tag the test would go on with the previous selection.
        const int id = Dynasty().FindRaceIdByTag(tag);
        ASSERT_GE(id, 0) << tag;
        CQW_RPG_Race* race = nullptr;
        // Races are matched by id, not by list index. The multiplayer list is searched only when
        // the career list had no match.
        for (int i = 0; i < Dynasty().GetNOfCareerRaces() && !race; ++i)
            if (Dynasty().GetCareerRace(i)->GetId() == id) race = Dynasty().GetCareerRace(i);
        for (int i = 0; i < Dynasty().GetNOfMultiplayerRaces() && !race; ++i)
            if (Dynasty().GetMultiplayerRace(i)->GetId() == id) race = Dynasty().GetMultiplayerRace(i);
        ASSERT_NE(race, nullptr);
        // A reference to the live selection: the assignments below take effect at once.
        CQW_RPG_DynastyMode::SSelection& s = Dynasty().GetSelection();
        s = CQW_RPG_DynastyMode::SSelection();
        s.iMode = race->GetDynastyMode();
        s.iSeason = race->GetSeason();
        s.iChampionship = race->GetChampionship();
        s.iChallengeType = race->GetChallengeType();
        s.iTournamentType = race->GetTournamentType();
        // The event id stays at its default, so this fails for a tag whose race cannot be found
        // again from the copied fields alone.
        ASSERT_EQ(Dynasty().GetSelectedRace(), race) << tag;
    }
    // Takes a plain int so that a test can also pass a number with no case of its own, such as 9.
    void SelectMode(int mode) {
        Dynasty().GetSelection() = CQW_RPG_DynastyMode::SSelection();
        Dynasty().GetSelection().iMode = mode;
    }
    // The key's id and the row of the description, -1 when it is empty.
    int Row() {
        const CDUX_ZOTextEntry& e = CDUX_ZView::GetGameModeDescText(nullptr, 0.0f);
        // Any literal entry counts as empty here, whatever its text, so a test that needs the text
        // itself to be empty must check that as well.
        if (e.m_bLiteral) return -1;
        EXPECT_EQ(e.m_iTextId, static_cast<s32>(QBID("GAME_MODES_LOADING_SCREEN")));
        return e.m_usRow;
    }
    std::string Text(const CDUX_ZOTextEntry& e) { return Shown(&e, player->GetTextMng()); }
};

TEST_F(Getters, GameModeRowFollowsTheModeAndTheSelectedRace) {
    struct Case {
        const char* what;
        std::function<void()> select;
        int row;
    };
    // Looked up before the table is built, because the challenge case computes its expected row
    // there: a challenge type of 2 would give row 6 + 2 = 8.
    CQW_RPG_Race* nitro = nullptr;
    for (int i = 0; i < Dynasty().GetNOfCareerRaces(); ++i)
        if (std::string(Dynasty().GetCareerRace(i)->GetTag()) == "NitroChallenge") nitro = Dynasty().GetCareerRace(i);
    ASSERT_NE(nitro, nullptr);
    const std::vector<Case> cases = {
        // Amateur's Pick Up championship (championship 1).
        {"season", [&] { Select("Amateur_PickUp_1"); }, 1},
        {"challenge", [&] { Select("NitroChallenge"); }, 6 + nitro->GetChallengeType()},
        {"time attack", [&] { SelectMode(CQW_RPG_Race::eTimeAttack); }, 17},
        {"instant action", [&] { SelectMode(CQW_RPG_Race::eInstantAction); }, 15},
        {"instant action, multiplayer list",
         [&] {
             // Same mode as the case before; only the multiplayer flag moves the row from 15 to
             // 21.
             SelectMode(CQW_RPG_Race::eInstantAction);
             Dynasty().SetMultiplayerMode(true);
         },
         21},
        {"practice", [&] { SelectMode(CQW_RPG_Race::ePractice); }, 16},
        {"tutorial", [&] { SelectMode(CQW_RPG_Race::eTutorial); }, 22},
        {"tournament", [&] { SelectMode(CQW_RPG_Race::eTournament); }, 20},
        {"survivor", [&] { SelectMode(CQW_RPG_Race::eSurvivor); }, 19},
        {"another mode", [&] { SelectMode(9); }, 0},
    };
    for (const Case& c : cases) {
        // Neither select helper calls SetMultiplayerMode, so without this the cases after the
        // multiplayer one would start with the flag still on.
        Dynasty().SetMultiplayerMode(false);
        c.select();
        EXPECT_EQ(Row(), c.row) << c.what;
        // Every row the view chooses is a text of the disc.
        EXPECT_NE(Text(CDUX_ZView::GetGameModeDescText(nullptr, 0.0f)), "#UNDEF#") << c.what;
    }
    Dynasty().SetMultiplayerMode(false);
}

TEST_F(Getters, AttractModeWinsOverTheSelection) {
    // This selection alone gives row 1, so the 23 below can only come from the attract mode.
    Select("Amateur_PickUp_1");
    model->SetMenuMode(CDUX_GameModel::eMM_Attract);
    EXPECT_EQ(Row(), 23);
    model->UninitArcadeMode();
}

TEST_F(Getters, TimeAttackWithALoadedGhost) {
    SelectMode(CQW_RPG_Race::eTimeAttack);
    // A refused ghost block leaves an empty ghost: no ghost to race against.
    const unsigned char junk[16] = {};
    EXPECT_EQ(ghosts->LoadGhost(junk, sizeof junk), 0);
    EXPECT_EQ(Row(), 17);
    // Makes a best ghost without driving a race. Saving it to a buffer yields a block that
    // LoadGhost accepts, and the row then goes from 17 to 18.
    ghosts->SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, nullptr);
    // Room for the base part and the full replay data together.
    std::vector<unsigned char> block(CDUX_ReplayInfo::kBaseSize + CDUX_ReplayInfo::kReplaySize);
    ASSERT_EQ(ghosts->GetBestReplayInfo()->SaveToBuffer(block.data(), static_cast<unsigned int>(block.size())), 1);
    ASSERT_EQ(ghosts->LoadGhost(block.data(), static_cast<unsigned int>(block.size())), 1);
    EXPECT_EQ(Row(), 18);
    ghosts->Reset();
}

TEST_F(Getters, SeasonLevelAndEventTexts) {
    Select("Amateur_PickUp_1");
    const CDUX_ZOTextEntry& season = CDUX_ZView::GetSeasonNameText(nullptr, 0.0f);
    EXPECT_EQ(season.m_iTextId, static_cast<s32>(QBID("TOUR_SEL")));
    EXPECT_EQ(season.m_usRow, 1);
    EXPECT_EQ(Text(season), "Amateur");

    model->GetRPGSystem()->GetPlayerDriver()->SetName(u"Jo Ridge");
    EXPECT_EQ(Text(CDUX_ZView::GetPlayerNameText(nullptr, 0.0f)), "Jo Ridge");
    // The expected level is read from the driver, so the test does not depend on the level a new
    // career starts with.
    EXPECT_EQ(Text(CDUX_ZView::GetPlayerLevelText(nullptr, 0.0f)),
              std::to_string(model->GetRPGSystem()->GetPlayerDriver()->GetLevel()));

    const CQW_RPG_Race* race = Dynasty().GetSelectedRace();
    const CDUX_ZOTextEntry& event = CDUX_ZView::GetCurEventName(nullptr, 0.0f);
    EXPECT_EQ(event.m_iTextId, static_cast<s32>(QBID(race->GetRaceNameKey())));
    EXPECT_EQ(event.m_usRow, race->GetRaceNameRow());
}

TEST_F(Getters, WithoutASelectedRaceTheRaceTextsAreEmpty) {
    // A season selection that names no race (event 40 of the championship).
    Select("Amateur_PickUp_1");
    // Only the event changes; mode, season and championship stay valid, so the empty texts come
    // from the missing race and not from an empty selection.
    Dynasty().GetSelection().iEventId = 40;
    ASSERT_EQ(Dynasty().GetSelectedRace(), nullptr);
    EXPECT_EQ(Row(), -1);
    EXPECT_EQ(Text(CDUX_ZView::GetGameModeDescText(nullptr, 0.0f)), "");
    EXPECT_EQ(Text(CDUX_ZView::GetCurEventName(nullptr, 0.0f)), "");
    // The challenge row is built from a race's challenge type, so this branch too must cope with
    // having no race.
    Dynasty().GetSelection().iMode = CQW_RPG_Race::eChallenge;
    EXPECT_EQ(Row(), -1);
}

TEST_F(Getters, WithoutAnApplicationEveryGetterIsEmpty) {
    // Only the application's pointer is cleared. The player stays, since Text still needs its text
    // manager.
    app.model = nullptr;
    EXPECT_EQ(CDUX_ZView::GetGameModel(), nullptr);
    for (CDUX_ZView::TextGetter getter :
         {&CDUX_ZView::GetPlayerNameText, &CDUX_ZView::GetPlayerLevelText, &CDUX_ZView::GetSeasonNameText,
          &CDUX_ZView::GetGameModeDescText, &CDUX_ZView::GetCurEventName}) {
        EXPECT_EQ(Text(getter(nullptr, 0.0f)), "");
    }
}

}  // namespace
