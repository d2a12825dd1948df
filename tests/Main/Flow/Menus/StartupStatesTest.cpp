// The action states of the start, each entered from a home state by "go" in the flow rig:
// what it posts, what it leaves in the game model and the menu player, and the career's
// second loading step over counts of generated opponents and over names of dictionary
// rows that do not fit their slots.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "Main/Career/CQW_RPG_System.h"
#include "Main/Flow/Menus/CStartupStates.h"
#include "Main/Flow/States/CRamDriveCleaner.h"
#include "Main/Screens/Loading/CDUX_ZVLoadingScreenBase.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "tests/Main/Support/FlowRig.h"
#include "tests/QuibPlayer/Text/TextTestSupport.h"

using namespace FlowTest;

namespace {

typedef CGDController G;
typedef CQW_GDController::CRamDriveCleaner CPlain;

// A multiplayer row of 40 units: its slot keeps 31 and the terminator.
const std::string kLongName = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
constexpr int kOpponentRows = 130;

std::u16string Wide(const std::string& text) { return std::u16string(text.begin(), text.end()); }

class StartupStates : public FlowRig {
protected:
    void SetUp() override {
        withCareer = false;
        // The shared dictionary of the test's own: four player names (the second too long)
        // and a row for every opponent.
        std::string source = "MULTIPLAYER\n  P0\n  " + kLongName + "\n  P2\n  P3\nOPPONENTS\n";
        for (int i = 0; i < kOpponentRows; ++i) source += "  Opp" + std::to_string(i) + "\n";
        TestSupport::RamDriveFiles::Files().emplace_back("Menu\\Text\\Common.zti", QuibTest::Dictionary(source));
        FlowRig::SetUp();
        m_notices = CQW_ZPlayerCfg::s_bPadNotificationEnabled;
    }
    void TearDown() override {
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = m_notices;
        FlowRig::TearDown();
    }

public:
    // home --go--> the state; starts and enters it: the log of that frame.
    template <class TKind>
    Log Enter(const std::string& name) {
        // The home first: the first state added is where the machine starts.
        CPlain* home = Add<CPlain>("home");
        Go(home, "go", Add<TKind>(name));
        Start();
        Take();
        PostState("go");
        Frame();
        return Take();
    }
    // home --go--> InitRPG_1 --PROCEED--> InitRPG_2, entered: the log of that frame.
    Log LoadCareer() {
        CPlain* home = Add<CPlain>("home");
        auto* first = Add<G::CInitRPG_1>("InitRPG_1");
        Go(home, "go", first);
        Go(first, "PROCEED", Add<G::CInitRPG_2>("InitRPG_2"));
        Start();
        Take();
        PostState("go");
        Frame();
        return Take();
    }
    CDUX_GameModel& Model() { return *controller->GetGameModel(); }
    CQW_RPG_System& Career() { return *Model().GetRPGSystem(); }

private:
    u8 m_notices = 1;
};

TEST_F(StartupStates, EachPostsItsEventAndLeavesThePhaseAndThePadNotices) {
    // The reboot service reports nothing here, so the boot is an ordinary one.
    const struct {
        const char* name;
        std::function<Log(StartupStates&)> enter;
        u8 noticesBefore;
        int phase;   // the model's start-up phase after it (0 untouched)
        u8 notices;  // the notices after it
    } cases[] = {
        {"StartGame", [](StartupStates& t) { return t.Enter<G::CStartGame>("StartGame"); }, 1, 0, 0},
        {"EndSplash", [](StartupStates& t) { return t.Enter<G::CEndSplash>("EndSplash"); }, 0, 0, 0},
        {"EndIntro", [](StartupStates& t) { return t.Enter<G::CEndIntro>("EndIntro"); }, 0, 1, 1},
        {"EndStartup", [](StartupStates& t) { return t.Enter<G::CEndStartup>("EndStartup"); }, 0, 2, 0},
        {"EndLoading", [](StartupStates& t) { return t.Enter<G::CEndLoading>("EndLoading"); }, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Renew();
        CQW_ZPlayerCfg::s_bPadNotificationEnabled = c.noticesBefore;
        EXPECT_EQ(c.enter(*this), (Log{"event go", "exit home", "enter " + std::string(c.name), "event PROCEED"}));
        EXPECT_EQ(Model().GetStartupState(), c.phase);
        EXPECT_EQ(CQW_ZPlayerCfg::s_bPadNotificationEnabled, c.notices);
    }
}

TEST_F(StartupStates, EndLoadingTellsTheLoadingThreadToStop) {
    EXPECT_EQ(Enter<G::CEndLoading>("EndLoading"), (Log{"event go", "exit home", "enter EndLoading", "event PROCEED"}));
    EXPECT_TRUE(CDUX_ZVLoadingScreenBase::IsExitRequested());
    EXPECT_FALSE(CDUX_ZVLoadingScreenBase::s_bLoadingCBInstalled.load());
}

// The second step after the first, with "RPG_MAX_OPPONENTS" at n: the generated
// opponents' levels (level → how many), then the file's opponents.
TEST_F(StartupStates, SecondCareerStepGeneratesOpponentsByTheCountAndNamesThemInOrder) {
    auto each = [](int times) {
        std::map<int, int> levels;
        for (int level = 1; level <= 41; ++level) levels[level] = times;
        return levels;
    };
    const struct {
        int n;
        std::map<int, int> levels;
    } cases[] = {
        {41, each(1)}, {82, each(2)}, {1, {{1, 1}}}, {501, {}}, {-3, {}}, {0, {}},
    };
    // Names enough for every generated opponent to have its own (the disc's lists make 64).
    std::string names = "<?xml version=\"1.0\"?>\n<RandomNames><FirstNames>";
    for (int i = 0; i < 12; ++i) names += "<Name>First" + std::to_string(i) + "</Name>";
    names += "</FirstNames><Surnames>";
    for (int i = 0; i < 12; ++i) names += "<Name Init=\"S" + std::to_string(i) + "\">Surname" + std::to_string(i) + "</Name>";
    names += "</Surnames></RandomNames>\n";
    TestSupport::RamDriveFiles::Files().emplace_back("DATA\\RandomNames.xml", names);
    int fileOpponents = -1;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.n);
        Renew();
        TestSupport::RamDriveFiles::Files().emplace_back(
            "DATA\\GeneralRPGPars.xml", "<?xml version=\"1.0\"?>\n<GeneralRPGPars><RPG_MAX_OPPONENTS>" +
                                            std::to_string(c.n) + "</RPG_MAX_OPPONENTS></GeneralRPGPars>\n");
        EXPECT_EQ(LoadCareer(), (Log{"event go", "exit home", "enter InitRPG_1", "event PROCEED", "exit InitRPG_1",
                                     "enter InitRPG_2", "event PROCEED"}));
        TestSupport::RamDriveFiles::Files().pop_back();

        const CQW_RPG_Opponents& o = *Career().GetOpponents();
        EXPECT_EQ(Career().GetGeneralPars().iMaxOpponents, c.n);
        std::map<int, int> levels;
        for (int id = 1; id <= o.GetNOfGenerated(); ++id) ++levels[o.GetOpponent(id)->GetLevel()];
        EXPECT_EQ(levels, c.levels);
        // A negative count generates none and counts as none: the file's opponents start
        // at the first id.
        if (fileOpponents < 0) fileOpponents = o.GetNOfFileOpponents();
        EXPECT_EQ(o.GetNOfFileOpponents(), fileOpponents);
        EXPECT_GT(fileOpponents, 0);
        EXPECT_EQ(o.GetNOfOpponents(), o.GetNOfGenerated() + fileOpponents);
        // Row i names the opponent at place i, generated ones first.
        for (int id = 1; id <= o.GetNOfOpponents(); ++id)
            EXPECT_EQ(std::u16string(o.GetOpponent(id)->GetName()), Wide("Opp" + std::to_string(id - 1))) << id;
        EXPECT_EQ(o.GetOpponent(o.GetNOfOpponents() + 1), nullptr);

        const CQW_RPG_DynastyMode& d = *Career().GetDynastyMode();
        EXPECT_EQ(std::u16string(d.GetMultiplayerName(0)), u"P0");
        EXPECT_EQ(std::u16string(d.GetMultiplayerName(1)), Wide(kLongName.substr(0, 31)));
        EXPECT_EQ(std::u16string(d.GetMultiplayerName(3)), u"P3");
    }
}

TEST_F(StartupStates, SecondCareerStepMakesTheAttractTablesOnlyWhenThereAreNone) {
    LoadCareer();
    const uint8_t* tracks = Model().GetAttractTrackFlags();
    const uint8_t* cars = Model().GetAttractCarFlags();
    ASSERT_NE(tracks, nullptr);
    ASSERT_NE(cars, nullptr);
    const int nTracks = Career().GetTracks()->GetNOfTracks();
    const int nCars = Career().GetDUXCars()->GetNOfCars();
    ASSERT_GT(nTracks, 0);
    ASSERT_GT(nCars, 0);
    for (int i = 0; i < nTracks; ++i) EXPECT_EQ(tracks[i], 0) << i;
    for (int i = 0; i < nCars; ++i) EXPECT_EQ(cars[i], 0) << i;

    // Tables that exist already, with what the attract races used marked, are kept.
    Renew();
    ASSERT_TRUE(Model().AllocAttractFlags());
    uint8_t* kept = const_cast<uint8_t*>(Model().GetAttractTrackFlags());
    const uint8_t* keptCars = Model().GetAttractCarFlags();
    kept[0] = 1;
    LoadCareer();
    EXPECT_EQ(Model().GetAttractTrackFlags(), kept);
    EXPECT_EQ(Model().GetAttractCarFlags(), keptCars);
    EXPECT_EQ(kept[0], 1);
}

}  // namespace
