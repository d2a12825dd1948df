// The tournament standings from the sample disc ("Menu\multiplayerrace_results1.vxf" to
// "3.vxf", data/menu/multiplayerrace_results.txt) over the career's three-race "Short"
// tournament, its first-place marks filled from the race's result records: each row's
// track and marks, the blanks of the rows without an event, the hidden eighth row (also
// in the picture), the title and heading, the closing that starts the loading thread,
// and a tournament of more events than rows with a track name longer than a row holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Core/TSingleton.h"
#include "Engine/Base/CThreadContainer.h"
#include "Engine/System/CWIISystemListener.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Screens/Results/CQW_ZVLoadingScreenMPTournament.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZTextDictionary.h"
#include "tests/Main/Screens/Loading/LoadingRig.h"

namespace {

using LoadingTest::LoadingRig;
typedef CQW_ZVLoadingScreenMPTournament Tournament;

const char* const kMovie = "Menu\\multiplayerrace_results1.vxf";
// The sample career's "Short" tournament: its tracks, the shared texts' TRACKS row 2.
const char* const kShortTracks[] = {"Oval", "Oval Reverse", "Oval"};
const char* const kTrackLine = "Sample disc";

class Standings : public LoadingRig {
protected:
    void SetUp() override {
        LoadingRig::SetUp();
        dynasty = model->GetRPGSystem()->GetDynastyMode();
    }

    // The tournament of that type selected on event `event`, the players' first places
    // of the events up to it as given (winner per event: 0 or 1 a player, -1 a computer).
    void RunTournament(int type, const std::vector<int>& winners) {
        dynasty->SetMultiplayerMode(true);
        CQW_RPG_DynastyMode::SSelection& s = dynasty->GetSelection();
        s.iMode = CQW_RPG_Race::eTournament;
        s.iTournamentType = type;
        dynasty->InitTournament();
        for (size_t e = 0; e < winners.size(); ++e) {
            s.iEventId = static_cast<int>(e);
            CQW_RPG_Race* race = dynasty->GetSelectedRace();
            ASSERT_NE(race, nullptr) << "event " << e;
            race->SetNOfHumanDrivers(2);
            for (int p = 0; p < 2; ++p) race->GetRaceResults(p)->iPosition = winners[e] == p ? 0 : 2 + p;
            dynasty->UpdateTournamentResults();
        }
    }

    CQW_ZFlashFile* Movie(u32 index) { return player->GetFile(index); }
    // The text a placed object shows (the movie's own dictionary, then the shared ones);
    // "(none)" without an entry.
    static std::string Text(CQW_ZFlashFile* movie, CQW_ZPlacedObj* obj) {
        if (!obj) return "(no object)";
        const CQW_ZTextEntry* entry = obj->GetTextEntry();
        return entry ? MenuTest::Narrow(entry->GetText(movie->GetTextDictionary())) : std::string("(none)");
    }
    // Object `name` of row `row` (1 to 8).
    static CQW_ZPlacedObj* InRow(CQW_ZFlashFile* movie, int row, const char* name) {
        const std::string button = (row == 8 ? "BTN_event" : "BTN_Event") + std::to_string(row);
        CQW_ZPlacedObj* rowObj = Find(movie, button.c_str());
        return rowObj ? Find(rowObj->GetFirstChild(), name) : nullptr;
    }
    static CQW_ZPlacedObj* TopLevel(CQW_ZFlashFile* movie, const char* name) {
        for (CQW_ZPlacedObj* o = movie->GetDisplayList()->GetFirstObj(); o; o = o->GetNext())
            if (o->GetName() && std::string(o->GetName()) == name) return o;
        return nullptr;
    }

    CQW_RPG_DynastyMode* dynasty = nullptr;
};

TEST_F(Standings, TheFactoryBuildsTheStandingsForTheThreeMovies) {
    RunTournament(0, {0});
    for (const char* name : {"Menu\\multiplayerrace_results1.vxf", "Menu\\multiplayerrace_results2.vxf",
                             "Menu\\multiplayerrace_results3.vxf"}) {
        const u32 index = Open(name);
        ASSERT_NE(dynamic_cast<Tournament*>(View(index)), nullptr) << name;
        // Each movie has its icons and its own dictionary's tournament names.
        Step(1);
        View(index)->PostDraw(kDt);
        EXPECT_EQ(View(index)->GetMeasuredCount(), 5) << name;
        EXPECT_EQ(Text(Movie(index), TopLevel(Movie(index), "TXT_event_name")), "Short Cup") << name;
        Close(index);
    }
    // Names are compared without case.
    EXPECT_EQ(ZMainCallbackTable::FindRow("MENU\\MULTIPLAYERRACE_RESULTS2.VXF"), 43);
}

struct MarkCase {
    const char* name;
    int winner;  // of the first race: player 0 or 1, -1 a computer driver
    const char* first;
    const char* second;
};

const MarkCase kMarkCases[] = {
    {"player 1 wins", 0, "1", "0"},
    {"player 2 wins", 1, "0", "1"},
    {"a computer driver wins", -1, "0", "0"},
};

TEST_F(Standings, AfterTheFirstRaceOnlyItsRowCarriesMarks) {
    for (const MarkCase& c : kMarkCases) {
        SCOPED_TRACE(c.name);
        RunTournament(0, {c.winner});
        const u32 index = Open(kMovie);
        Step(1);
        CQW_ZFlashFile* movie = Movie(index);
        const Tournament* view = dynamic_cast<Tournament*>(View(index));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->GetEventCount(), 3);
        for (int row = 1; row <= 3; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_NE(view->GetEventButton(row - 1), nullptr);
            EXPECT_EQ(Text(movie, InRow(movie, row, "TXT_event_name")), kShortTracks[row - 1]);
            EXPECT_EQ(Text(movie, InRow(movie, row, "TXT_txt2")), kTrackLine);
            // Races not run yet have no winner.
            EXPECT_EQ(Text(movie, InRow(movie, row, "TXT_num_pos1")), row == 1 ? c.first : " ");
            EXPECT_EQ(Text(movie, InRow(movie, row, "TXT_num_pos2")), row == 1 ? c.second : " ");
        }
        for (int row = 4; row <= 7; ++row) {
            SCOPED_TRACE("row " + std::to_string(row));
            EXPECT_EQ(view->GetEventButton(row - 1), nullptr);
            EXPECT_EQ(Text(movie, InRow(movie, row, "TXT_txt2")), " ");
            EXPECT_TRUE(InRow(movie, row, "IMG_row")->IsVisible());
        }
        for (const char* name : {"IMG_row", "TXT_event_name", "TXT_num_pos1", "TXT_txt2", "TXT_num_pos2"})
            EXPECT_FALSE(InRow(movie, 8, name)->IsVisible()) << name;
        EXPECT_EQ(Text(movie, TopLevel(movie, "TXT_event_name")), "Short Cup");
        EXPECT_EQ(Text(movie, TopLevel(movie, "TXT_result")), "Tournament");
        Close(index);
    }
}

TEST_F(Standings, AfterTheLastRaceEveryRowCarriesItsWinner) {
    RunTournament(0, {1, -1, 0});
    const u32 index = Open("Menu\\multiplayerrace_results1.vxf");
    Step(1);
    CQW_ZFlashFile* movie = Movie(index);
    const char* const expected[3][2] = {{"0", "1"}, {"0", "0"}, {"1", "0"}};
    for (int row = 1; row <= 3; ++row) {
        EXPECT_EQ(Text(movie, InRow(movie, row, "TXT_num_pos1")), expected[row - 1][0]) << "row " << row;
        EXPECT_EQ(Text(movie, InRow(movie, row, "TXT_num_pos2")), expected[row - 1][1]) << "row " << row;
    }
}

// The two columns of marks are headed with whose marks they are (two lone columns of "1"s
// and "0"s said nothing of which player won): "Player One" over the first player's, left,
// and "Player Two" over the second's.
TEST_F(Standings, EachPlayersMarksAreHeaded) {
    RunTournament(0, {0});
    const u32 index = Open(kMovie);
    Step(1);
    CQW_ZFlashFile* movie = Movie(index);
    float one = -1.0f, two = -1.0f;
    for (CQW_ZPlacedObj* o = movie->GetDisplayList()->GetFirstObj(); o; o = o->GetNext()) {
        auto* edit = dynamic_cast<CQW_ZEditText*>(o->GetCharacter());
        if (!edit || (o->GetName() && *o->GetName()) || !o->IsVisible()) continue;
        const std::string head = MenuTest::Narrow(edit->GetTextEntry().GetText(movie->GetTextDictionary()));
        if (head == "Player One") one = o->GetTransform().m[3][0];
        if (head == "Player Two") two = o->GetTransform().m[3][0];
    }
    EXPECT_GE(one, 0.0f) << "no head \"Player One\"";
    EXPECT_GT(two, one) << "no head \"Player Two\" right of the first";
    Close(index);
}

TEST_F(Standings, ClosingStartsTheLoadingThreadAsTheOtherLoadingScreens) {
    RunTournament(0, {0});
    NOX::CWIISystemListener* listener = NOX::TSingleton<NOX::CWIISystemListener>::GetInstance();
    const u32 saved = listener->GetEnabled();
    listener->SetEnabled(NOX::CWIISystemListener::ENABLE_ALL);
    const u32 index = Open(kMovie);
    Step(2);
    // While it shows: no HOME menu, no pad messages.
    EXPECT_EQ(listener->GetEnabled(),
              NOX::CWIISystemListener::ENABLE_ALL & ~NOX::CWIISystemListener::ENABLE_HOME_BUTTON);
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 0);
    // Drawn frames publish the measured icons (no device here: published by hand).
    View(index)->PostDraw(kDt);
    EXPECT_EQ(View(index)->GetMeasuredCount(), 5) << "the five loading icons are measured";
    Close(index);
    EXPECT_EQ(listener->GetEnabled(), static_cast<u32>(NOX::CWIISystemListener::ENABLE_ALL));
    EXPECT_TRUE(CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled.load());
    EXPECT_TRUE(NOX::TSingleton<NOX::CThreadContainer>::GetInstance()->Contains(&CDUX_ZVLoadingScreenBase::s_oAT3Thread));
    // The flow's end of loading takes the thread back.
    CDUX_ZVLoadingScreenBase::EndLoadingThread(true);
    EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled.load());
    EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, 1);
    listener->SetEnabled(saved);
}

// The eighth row's body and texts are hidden: its place shows the panel, the seventh
// row's its own slate blue.
class StandingsPicture : public Standings {
protected:
    void SetUp() override {
        withDevice = true;
        Standings::SetUp();
    }
};

TEST_F(StandingsPicture, TheEighthRowShowsThePanel) {
    RunTournament(0, {0});
    const u32 index = Open(kMovie);
    DrawnFrame();
    const std::vector<u8> shown = DrawnFrame();
    // Stage (x, y) on the screen; a point of each row's body right of its name.
    const float r = CQW_ZPlayerCfg::s_vSizeRatio.y;
    auto at = [&](int x, int y) { return PixelAt(shown, x, static_cast<int>((y - (14.0f * r - 45.0f)) * r)); };
    EXPECT_EQ(at(280, 342 + 15), ShownColour(20, 30, 50)) << "row 8";
    EXPECT_EQ(at(280, 306 + 15), ShownColour(50, 70, 120)) << "row 7";
    Close(index);
}

// A tournament of ten events (the sample's races appended with ten "Endurance" races) on
// a track whose name is longer than a row's 31 characters: eight rows are read, each name
// cut to 31 characters.
const char kLongName[] = "A track name of forty characters, really";

std::string TenRaces() {
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Races>\n";
    for (int i = 0; i < 10; ++i)
        xml += "<Long_" + std::to_string(i) +
               " Name=\"Long\" DynastyMode=\"Tournament\"><TournamentType>Endurance</TournamentType>"
               "<NOfOpponents>6</NOfOpponents><OpponentsLevel>3</OpponentsLevel><CarModel>TestPickUp</CarModel>"
               "<Track>Oval</Track><NOfLaps>2</NOfLaps><Multiplayer>yes</Multiplayer></Long_" +
               std::to_string(i) + ">\n";
    return xml + "</Races>\n";
}

class LongStandings : public Standings {
protected:
    void SetUp() override {
        Serve("Data\\LongTournament.xml", TenRaces());
        Serve("Menu\\Text\\multiplayerrace_results1.zti",
              MenuTest::Dictionary(std::string("MULTIPLAYER_TOURNAMENT_SEL_PAGE\n  Short Cup\nTRACKS\n  ") + kLongName +
                                   "\n  Oval Reverse\n  Line\n"));
        Standings::SetUp();
        CQW_RPG_System* career = model->GetRPGSystem();
        ASSERT_TRUE(dynasty->LoadFromXML("Data\\LongTournament.xml", career->GetPlayerDriver(),
                                         career->GetOpponents(), career->GetDUXCars(), career->GetDUXItems(),
                                         career->GetTrophies(), career->GetTracks(), career->GetAccomplishments()));
    }
};

TEST_F(LongStandings, AtMostEightEventsAreReadAndNamesAreCut) {
    const int endurance = 7;
    RunTournament(endurance, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1});
    ASSERT_EQ(dynasty->GetCurNOfEvents(), 10);
    const u32 index = Open(kMovie);
    Step(1);
    const Tournament* view = dynamic_cast<Tournament*>(View(index));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetEventCount(), Tournament::kRows);
    const std::string cut(kLongName, 31);
    for (int i = 0; i < Tournament::kRows; ++i) {
        EXPECT_EQ(MenuTest::Narrow(view->GetEventName(i)), cut) << "row " << i + 1;
        EXPECT_NE(view->GetEventButton(i), nullptr) << "row " << i + 1;
    }
    CQW_ZFlashFile* movie = Movie(index);
    EXPECT_EQ(Text(movie, InRow(movie, 1, "TXT_event_name")), cut);
    EXPECT_EQ(Text(movie, InRow(movie, 2, "TXT_num_pos2")), "1");
}

}  // namespace
