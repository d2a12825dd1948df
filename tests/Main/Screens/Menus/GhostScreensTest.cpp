// The three ghost slot screens from the sample disc over a save with drivers in slots 1
// and 4 and the ghosts a test writes: which slots are selectable and focused, the rows'
// and panel's texts, the race versus a ghost's lock checks and race set-up, its delete
// button and descriptions, what a press records and queues in each screen; the save
// screen's panel labelled in English and French, clear of the car preview.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "IOLib/CEnFile.h"
#include "Main/Career/CQW_RPG_DUX_TrackRecords.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Screens/Menus/CQW_ZVWIIAttemptVsGhost.h"
#include "Main/Screens/Menus/CQW_ZVWIIDeleteGhost.h"
#include "Main/Screens/Menus/CQW_ZVWIIViewSaveGhost.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "tests/Main/Saves/GhostRig.h"
#include "tests/Main/Screens/Menus/DriverSlotsRig.h"
#include "tests/Main/Support/MovieLabels.h"

using namespace MenuTest;

namespace {

constexpr const char* kRace = "Menu\\Attemp_VsGhost.vxf";
constexpr const char* kDelete = "Menu\\delete_ghost.vxf";
constexpr const char* kSave = "Menu\\view_save_ghost.vxf";

// A ghost as the save stores it: its slot, race and best lap.
struct Ghost {
    int slot;
    int track;
    int car;
    bool wet;
    float lap;
};

class GhostScreens : public DriverSlotsRig {
protected:
    void Open(const char* movie, std::vector<Ghost> stored, bool withSave = true) {
        m_ghosts = std::move(stored);
        OpenMovie(movie, withSave, u"Max");
        view = dynamic_cast<CQW_ZVGhostSlots*>(screen);
        ASSERT_NE(view, nullptr);
    }
    void FillSave(CDUX_WIISaveSlotManager& slots) override {
        model->SetMenuMode(CDUX_GameModel::eMM_TimeAttack);
        Career()->GetPlayerDriver()->SetName(u"Rosa");
        CQW_RPG_Race* race = Race();
        ASSERT_NE(race, nullptr);
        for (const Ghost& g : m_ghosts) {
            race->SetTrackId(g.track);
            race->SetCarModelId(g.car);
            race->SetWet(g.wet);
            SavesTest::GhostCar car;
            car.cfg.m_fGhostBestLapTime = g.lap;
            car.cfg.m_iPaintwork = 3 + g.slot;
            car.cfg.m_iColor = 10 + g.slot;
            ghosts->SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
            slots.SetListKind(CDUX_WIISaveSlotManager::eLK_Ghosts);
            slots.SetCurrentIndex(g.slot);
            ASSERT_EQ(slots.SaveCurrentGhost(SaveTime()), 1);
        }
        ghosts->Reset();
        // A race left as a fresh time attack's.
        race->SetTrackId(0);
        race->SetCarModelId(0);
        race->SetWet(false);
        model->SetMenuMode(CDUX_GameModel::eMM_None);
    }
    CQW_RPG_Race* Race() { return Career()->GetDynastyMode()->GetSelectedRace(); }
    bool Selectable(int slot) {
        return view->GetSlotButton(slot)->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0;
    }
    std::string GhostLabel(int slot) {
        return Narrow(view->GetSlotButton(slot)->GetText(0)->GetText(&player->GetTextMng()));
    }
    std::string EmptyString(u16 row) {
        CQW_ZTextEntry e;
        e.SetText("EMPTY_STRING", row);
        return Narrow(e.GetText(&player->GetTextMng()));
    }

    CQW_ZVGhostSlots* view = nullptr;

private:
    std::vector<Ghost> m_ghosts;
};

const Ghost kTwoGhosts[] = {{2, 1, 0, false, 75.505f}, {5, 0, 1, true, 83.25f}};

struct ListCase {
    const char* movie;
    bool selectable[CQW_ZVGhostSlots::kSlots];
    const char* rebuild;  // a name that rebuilds the list
    const char* focused;  // the focus after the rebuild, from "BTN_ghost3"
};

TEST_F(GhostScreens, SelectableSlotsAndFocus) {
    const ListCase cases[] = {
        // The last ghost written is slot 5, but slot 2 is the first selectable one: the
        // race view's rebuild moves the focus nowhere.
        {kRace, {false, false, true, false, false, true, false, false}, "GHOST_FOCUSED", "BTN_ghost3"},
        {kDelete, {false, false, true, false, false, true, false, false}, "GHOST_FOCUSED", "BTN_ghost6"},
        {kSave, {true, true, true, true, true, true, true, true}, "REFRESH", "BTN_ghost6"},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.movie);
        Open(c.movie, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
        Step(2);
        for (int i = 0; i < CQW_ZVGhostSlots::kSlots; ++i) EXPECT_EQ(Selectable(i), c.selectable[i]) << i;
        EXPECT_EQ(GhostLabel(2), "Oval Reverse");
        EXPECT_EQ(GhostLabel(5), "Oval");
        EXPECT_EQ(GhostLabel(0), "Empty slot");
        FocusOn("BTN_ghost3");
        Request(c.rebuild);
        Step();
        EXPECT_EQ(Focus(), Find(movie, c.focused));
        TearDown();
    }
}

TEST_F(GhostScreens, PanelOfAGhost) {
    Open(kDelete, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
    FocusOn("BTN_ghost3");
    EXPECT_EQ(Text("TXT_user"), "Rosa");
    EXPECT_EQ(Text("TXT_data"), "14/03/2009");
    EXPECT_EQ(Text("TXT_hour"), "07:05:09");
    EXPECT_EQ(Text("TXT_info4"), "Oval Reverse");
    EXPECT_EQ(Text("TXT_info5"), "Sample disc");
    EXPECT_EQ(Text("TXT_info3"), "Test Suv");
    EXPECT_EQ(Text("TXT_info2"), "Ridge Motors");
    EXPECT_EQ(Text("TXT_info6"), "Dry");
    // 1 min 15 s 505 ms: hundredths, truncated.
    EXPECT_EQ(Text("TXT_info1"), "01:15:50");
    FocusOn("BTN_ghost6");
    EXPECT_EQ(Text("TXT_info6"), "Wet");
    EXPECT_EQ(Text("TXT_info3"), "Test Suv Sport");
}

TEST_F(GhostScreens, TrackRecordOfTheGhostsTrackWeatherAndCar) {
    Open(kDelete, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
    // The career's own records give way to these (the career is the test's own).
    CQW_RPG_DUX_TrackRecords* records = Career()->GetTrackRecords();
    records->Clear();
    CQW_RPG_TrackRecord other, match, later;
    other.iTrackId = 1, other.iCarId = 0, other.bWet = true, other.fLapTime = 60.0f;
    match.iTrackId = 1, match.iCarId = 0, match.bWet = false, match.fLapTime = 70.25f;
    later = match;
    later.fLapTime = 65.0f;
    for (const CQW_RPG_TrackRecord* r : {&other, &match, &later}) ASSERT_TRUE(records->Add(*r));
    FocusOn("BTN_ghost3");
    EXPECT_EQ(Text("TXT_info7"), Narrow(CDUX_ZView::CreateTimeString(70.25f, true, false, false)));
    records->Clear();
    FocusOn("BTN_ghost6");
    FocusOn("BTN_ghost3");
    EXPECT_EQ(Text("TXT_info7"), EmptyString(4));
}

TEST_F(GhostScreens, EmptySlotOfTheSaveScreenHasNoTrackRecord) {
    Open(kSave, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
    CQW_RPG_DUX_TrackRecords* records = Career()->GetTrackRecords();
    records->Clear();
    CQW_RPG_TrackRecord record;
    record.fLapTime = 50.0f;  // track 0, car 0, dry
    ASSERT_TRUE(records->Add(record));
    FocusOn("BTN_ghost1");
    EXPECT_EQ(Text("TXT_info7"), EmptyString(4));
    EXPECT_EQ(Text("TXT_info4"), EmptyString(5));
    EXPECT_EQ(Text("TXT_user"), EmptyString(5));
}

// The ghost lists' panel: each of its thirteen values stands in a row just right of its
// own label, in the player's language, and on the save and delete screens nothing of the
// movie is drawn where the car preview stands right of the slots (about stage x 275 to
// 550, y 140 to 396; the race list holds its panel in a box there). The values stood bare
// in a zigzag, an empty slot's dashes or a ghost's figures that a player could not tell
// apart.
TEST_F(GhostScreens, PanelLabelledInRowsClearOfTheCarPreview) {
    // The language the process had is put back however the test ends.
    struct SLanguage {
        std::string saved = CEnFile::GetLanguageDirectory();
        ~SLanguage() { CEnFile::SetLanguageDirectory(saved.c_str()); }
    } language;
    const struct {
        const char* directory;
        std::vector<std::pair<const char*, const char*>> labels;  // value, label
    } cases[] = {
        {"USEnglish",
         {{"TXT_user", "Driver"},
          {"TXT_data", "Date"},
          {"TXT_hour", "Time"},
          {"TXT_info1", "Best lap"},
          {"TXT_user_season", "Season"},
          {"TXT_level", "Level"},
          {"TXT_user_talent", "Talent"},
          {"TXT_info7", "Record"},
          {"TXT_info4", "Track"},
          {"TXT_info5", "Location"},
          {"TXT_info6", "Weather"},
          {"TXT_info3", "Car"},
          {"TXT_info2", "Brand"}}},
        {"USFrench",
         {{"TXT_user", "Pilote"},
          {"TXT_data", "Date"},
          {"TXT_hour", "Heure"},
          {"TXT_info1", "Chrono"},
          {"TXT_user_season", "Saison"},
          {"TXT_level", "Niveau"},
          {"TXT_user_talent", "Talent"},
          {"TXT_info7", "Record"},
          {"TXT_info4", "Circuit"},
          {"TXT_info5", "Lieu"},
          {"TXT_info6", "M\xE9t\xE9o"},  // Latin-1, as the texts are narrowed
          {"TXT_info3", "Voiture"},
          {"TXT_info2", "Marque"}}},
    };
    withDevice = true;
    for (const char* screen : {kSave, kDelete, kRace}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(screen);
            SCOPED_TRACE(c.directory);
            CEnFile::SetLanguageDirectory(c.directory);
            Open(screen, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
            FocusOn("BTN_ghost3");
            ASSERT_EQ(Text("TXT_user"), "Rosa");
            const std::vector<ShownLabel> shown = ShownLabels(movie);
            for (const auto& pair : c.labels) {
                SCOPED_TRACE(pair.first);
                CQW_ZPlacedObj* value = Find(movie, pair.first);
                ASSERT_NE(value, nullptr);
                const ShownLabel* nearest = LabelLeftOf(shown, *value);
                ASSERT_NE(nearest, nullptr) << "no label on the row of " << pair.first;
                EXPECT_EQ(nearest->text, pair.second);
            }
            if (screen == kRace) {
                TearDown();
                continue;
            }
            const std::vector<u8> frame = DrawnFrame(), black = ShownColour(0, 0, 0);
            const float ratio = CQW_ZPlayerCfg::s_vSizeRatio.y, top = 14.0f * ratio - 45.0f;
            auto row = [&](float y) { return static_cast<int>((y - top) * ratio); };
            auto column = [](float x) { return static_cast<int>(x * CQW_ZPlayerCfg::s_vSizeRatio.x); };
            for (int y = row(140.0f); y < row(396.0f); ++y)
                for (int x = column(275.0f); x < column(550.0f); ++x)
                    ASSERT_EQ(PixelAt(frame, x, y), black) << x << " " << y;
            TearDown();
        }
    }
}

TEST_F(GhostScreens, IdsOutsideTheTablesNameNothing) {
    Open(kRace, {{1, 99, 0, false, 60.0f}, {3, 0, 77, false, 60.0f}});
    EXPECT_EQ(GhostLabel(1), EmptyString(5));
    EXPECT_EQ(view->GetRecord(1).wszTrackName, std::u16string(view->GetRecord(1).wszLabel));
    EXPECT_EQ(Narrow(view->GetRecord(3).wszCarName), EmptyString(5));
    EXPECT_TRUE(Selectable(1));
}

TEST_F(GhostScreens, RaceFromAnUnlockedGhost) {
    Open(kRace, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
    ASSERT_TRUE(Career()->IsTrackUnlocked(1));
    ASSERT_TRUE(Career()->IsCarUnlocked(0));
    CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
    EXPECT_EQ(Request("BTN_ghost3"), -1);
    EXPECT_EQ(model->GetMenuMode(), CDUX_GameModel::eMM_TimeAttack);
    CQW_RPG_Race* race = Race();
    ASSERT_NE(race, nullptr);
    EXPECT_EQ(race->GetTrackId(), 1);
    EXPECT_EQ(race->GetCarModelId(), 0);
    EXPECT_FALSE(race->IsWet());
    EXPECT_EQ(race->GetHumanCarChoice(0).iPaintwork, 5);
    EXPECT_EQ(race->GetHumanCarChoice(0).iColor, 12);
    EXPECT_EQ(slots.GetListKind(), CDUX_WIISaveSlotManager::eLK_Ghosts);
    EXPECT_EQ(slots.GetCurrentIndex(), 2);
    ASSERT_NE(ghosts->GetLoadedReplayInfo(), nullptr);
    EXPECT_EQ(Queued(), std::vector<std::string>{"LOAD_SUCCESSFUL"});
}

struct PressCase {
    const char* what;
    Ghost ghost;
    const char* press;
    int answer;
    std::vector<std::string> queued;
};

// Presses that load nothing: the slot manager's choice, the loaded ghost and the race
// stay as they were.
TEST_F(GhostScreens, PressesThatLoadNothing) {
    const PressCase cases[] = {
        {"a track outside the table", {2, 99, 0, false, 60.0f}, "BTN_ghost3", -1, {"TRACK_LOCKED"}},
        {"a car outside the table", {2, 0, 77, false, 60.0f}, "BTN_ghost3", -1, {"CAR_LOCKED"}},
        {"an empty slot", {2, 0, 0, false, 60.0f}, "BTN_ghost1", 0, {}},
        {"slot 0", {2, 0, 0, false, 60.0f}, "BTN_ghost0", 0, {}},
        {"slot 9", {2, 0, 0, false, 60.0f}, "BTN_ghost9", 0, {}},
        {"slot 12", {2, 0, 0, false, 60.0f}, "BTN_ghost12", 0, {}},
    };
    for (const PressCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open(kRace, {c.ghost});
        const int track = Race()->GetTrackId();
        ExpectRequest(c.press, c.answer, 0, -1, c.queued);
        EXPECT_EQ(ghosts->GetLoadedReplayInfo(), nullptr);
        EXPECT_EQ(Race()->GetTrackId(), track);
        TearDown();
    }
}

// Track 0 locked: every career race on it moves to track 1 (car 1 is locked in a new
// career). A press checks the track first, then the car.
TEST_F(GhostScreens, LockedTrackOrCarLoadsNothing) {
    struct Case {
        Ghost ghost;
        const char* queued;
    } cases[] = {
        {{2, 0, 1, false, 60.0f}, "TRACK_LOCKED"},
        {{2, 1, 1, false, 60.0f}, "CAR_LOCKED"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.queued);
        Open(kRace, {c.ghost});
        CQW_RPG_DynastyMode* dynasty = Career()->GetDynastyMode();
        for (int i = 0; i < dynasty->GetNOfCareerRaces(); ++i)
            if (dynasty->GetCareerRace(i)->GetTrackId() == 0) dynasty->GetCareerRace(i)->SetTrackId(1);
        ASSERT_FALSE(Career()->IsTrackUnlocked(0));
        ASSERT_TRUE(Career()->IsTrackUnlocked(1));
        ASSERT_FALSE(Career()->IsCarUnlocked(1));
        const int mode = model->GetMenuMode();
        const int track = Race()->GetTrackId(), car = Race()->GetCarModelId();
        ExpectRequest("BTN_ghost3", -1, 0, -1, {c.queued});
        EXPECT_EQ(ghosts->GetLoadedReplayInfo(), nullptr);
        EXPECT_EQ(model->GetMenuMode(), mode);
        EXPECT_EQ(Race()->GetTrackId(), track);
        EXPECT_EQ(Race()->GetCarModelId(), car);
        TearDown();
    }
}

// A ghost whose block the load refuses leaves nothing to race against: nothing is set
// and nothing queued.
TEST_F(GhostScreens, FailedLoadSetsNothing) {
    Open(kRace, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
    // The image again with ghost 2's block of another version.
    CDUX_WIISaveSlotManager& slots = support->GetSlotManager();
    ReadAgain(slots.GetNOfSlots(), slots.GetNOfGhosts(),
              [](std::vector<SavesTest::Part>& ghostParts) { ghostParts[2].block[3] ^= 0x55; });
    Request("GHOST_FOCUSED");
    const int mode = model->GetMenuMode();
    const int track = Race()->GetTrackId();
    EXPECT_EQ(Request("BTN_ghost3"), -1);
    EXPECT_EQ(model->GetMenuMode(), mode);
    EXPECT_EQ(Race()->GetTrackId(), track);
    EXPECT_EQ(Queued(), std::vector<std::string>{});
}

struct DeleteButtonCase {
    const char* what;
    std::vector<Ghost> stored;
    bool withSave;
    bool connected;
    bool selectable;
};

TEST_F(GhostScreens, DeleteButtonOfTheRaceView) {
    const DeleteButtonCase cases[] = {
        {"ghosts in slots 6 and 7", {{6, 0, 0, false, 60.0f}, {7, 1, 0, false, 60.0f}}, true, true, true},
        {"no ghost stored", {}, true, true, false},
        {"no save loaded", {}, false, true, false},
        {"no device", {{6, 0, 0, false, 60.0f}}, true, false, false},
    };
    for (const DeleteButtonCase& c : cases) {
        SCOPED_TRACE(c.what);
        manager.device.connected = c.connected;
        Open(kRace, c.stored, c.withSave);
        Step();
        auto* race = dynamic_cast<CQW_ZVWIIAttemptVsGhost*>(view);
        ASSERT_NE(race, nullptr);
        EXPECT_EQ(race->GetDeleteButton()->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_0, c.selectable);
        TearDown();
    }
}

// "BTN_delete" focused: the ghost box hidden, the description shown, the panel reset.
// The box is green at stage (295..625, 40..420); its pixel at stage x 600, y 200 (no text
// there) shows on the screen's lines at y 29.5 + 0.928 * 200.
TEST_F(GhostScreens, FocusOnDeleteHidesTheGhostBox) {
    withDevice = true;
    Open(kRace, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
    FocusOn("BTN_ghost3");
    const int y = 215;
    EXPECT_TRUE(Find(movie, "MOV_desc_ghost")->IsVisible());
    EXPECT_FALSE(Find(movie, "TXT_desc")->IsVisible());
    EXPECT_EQ(PixelAt(DrawnFrame(), 600, y), ShownColour(30, 90, 60));
    FocusOn("BTN_delete");
    EXPECT_FALSE(Find(movie, "MOV_desc_ghost")->IsVisible());
    EXPECT_TRUE(Find(movie, "TXT_desc")->IsVisible());
    EXPECT_EQ(Text("TXT_desc"), "Delete a ghost");
    EXPECT_EQ(Text("TXT_info4"), EmptyString(5));
    EXPECT_EQ(Text("TXT_info1"), EmptyString(4));
    EXPECT_EQ(PixelAt(DrawnFrame(), 600, y), ShownColour(0, 0, 0));
}

TEST_F(GhostScreens, ResetGhostManagerFreesBothGhosts) {
    Open(kRace, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
    ASSERT_EQ(Request("BTN_ghost3"), -1);
    SavesTest::GhostCar car;
    ghosts->SetBestGhost(CDUX_ReplayInfo::kReplaySize, nullptr, &car.cfg);
    ASSERT_NE(ghosts->GetLoadedReplayInfo(), nullptr);
    ASSERT_NE(ghosts->GetBestReplayInfo(), nullptr);
    EXPECT_EQ(Request("RESET_GHOSTMNG"), 0);
    EXPECT_EQ(ghosts->GetLoadedReplayInfo(), nullptr);
    EXPECT_EQ(ghosts->GetBestReplayInfo(), nullptr);
}

struct RequestCase {
    const char* movie;
    const char* name;
    int answer;
    int kind;
    int index;
    std::vector<std::string> queued;
};

TEST_F(GhostScreens, RequestsOfTheDeleteAndSaveViews) {
    const RequestCase cases[] = {
        {kDelete, "BTN_ghost3", 0, 2, 2, {"OK"}},
        // An empty slot holds nothing to erase.
        {kDelete, "BTN_ghost1", 0, 0, -1, {}},
        {kDelete, "BTN_ghost0", 0, 0, -1, {}},
        {kDelete, "MC_CHANGED", 1, 0, -1, {}},
        {kDelete, "EXIT", -1, 0, -1, {}},
        {kSave, "BTN_ghost1", 0, 2, 0, {"SAVE"}},
        {kSave, "BTN_ghost8", 0, 2, 7, {"SAVE"}},
        {kSave, "BTN_ghost9", 0, 0, -1, {}},
        {kSave, "REFRESH", 0, 0, -1, {}},
        {kSave, "MC_CHANGED", 1, 0, -1, {}},
        {kRace, "MC_CHANGED", -1, 0, -1, {}},
        // The delete button goes to the flow as it is: it reads the save first.
        {kRace, "BTN_delete", -1, 0, -1, {}},
    };
    for (const RequestCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.movie << " " << c.name);
        Open(c.movie, {std::begin(kTwoGhosts), std::end(kTwoGhosts)});
        ExpectRequest(c.name, c.answer, c.kind, c.index, c.queued);
        TearDown();
    }
}

TEST_F(GhostScreens, DeleteViewLeavesWhenNoGhostIsStored) {
    Open(kDelete, {});
    for (int frame = 0; frame < 2; ++frame) {
        Step();
        EXPECT_TRUE(std::find(log.begin(), log.end(), "event SAVE_OK") != log.end());
    }
}

// A save of three ghost slots: three rows, then empty ones; the save view offers only
// the three.
TEST_F(GhostScreens, SaveWithThreeGhostSlots) {
    Open(kSave, {{1, 1, 0, false, 60.0f}});
    ReadAgain(support->GetSlotManager().GetNOfSlots(), 3);
    EXPECT_EQ(Request("REFRESH"), 0);
    for (int i = 0; i < CQW_ZVGhostSlots::kSlots; ++i) EXPECT_EQ(Selectable(i), i < 3) << i;
    EXPECT_EQ(GhostLabel(1), "Oval Reverse");
    EXPECT_EQ(GhostLabel(5), "Empty slot");
    ExpectRequest("BTN_ghost4", 0, 0, -1, {});
    ExpectRequest("BTN_ghost3", 0, 2, 2, {"SAVE"});
}

TEST_F(GhostScreens, SaveAccessGivenBack) {
    Open(kRace, {});
    CQW_ZTransitionMng::SQW_ZTransition t{};
    t.Set("GHOST_FOCUSED", CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
    view->ExecuteTransition(&t);
    EXPECT_EQ(support->GetManager(), &manager);
    t.Set("GO_TO_RACE", CQW_ZTransitionMng::ePRIORITY_VIEW, nullptr);
    view->ExecuteTransition(&t);
    EXPECT_EQ(support->GetManager(), nullptr);
    TearDown();
    // The save view gives it back when its movie closes.
    Open(kSave, {});
    ASSERT_EQ(support->GetManager(), &manager);
    player->Unload(movie->GetLoadIndex());
    Step();
    EXPECT_EQ(support->GetManager(), nullptr);
}

}  // namespace
