// The name entry from the sample disc: the name shown at the start, typing with the two
// character sets, the extra keys, the fit test and the 31-unit limit, confirming (trimmed
// names, the empty name, cheat codes, a new career), key names outside the keyboard, and
// the navigation history that leads back to the key one came from.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Saves/DUX_CheatsManager.h"
#include "Main/Screens/Menus/CQW_ZVInsertName.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"

using namespace MenuTest;

namespace {

class InsertName : public MenuAppTest {
protected:
    void SetUp() override {}
    void Open(const char16_t* driver = u"Max") {
        // The name box measures letters in the font, whose glyphs the render device loads:
        // without them no letter fits.
        withDevice = true;
        factory = &ZMainCallback;
        states = {"name", "next", "back"};
        MenuAppTest::SetUp();
        flow.AddTransition("name", "BTN_ok", "next");
        flow.AddTransition("name", "PCBTN_back", "back");
        model->GetRPGSystem()->GetPlayerDriver()->SetName(driver);
        ASSERT_NE(player->Load("Menu\\insert_name.vxf"), 0u);
        Step();
        movie = player->GetFirstFile();
        ASSERT_NE(movie, nullptr);
        view = dynamic_cast<CQW_ZVInsertName*>(movie->GetView());
        ASSERT_NE(view, nullptr);
    }
    std::string Name() { return Narrow(view->GetName()); }
    std::string Text(const char* object) {
        CQW_ZPlacedObj* o = Find(movie, object);
        if (!o || !o->GetTextEntry()) return "(no text)";
        return Narrow(o->GetTextEntry()->GetText(movie->GetTextDictionary()));
    }
    std::string KeyShows(int row, int column) {
        return Narrow(view->GetKey(row, column)->GetText(0)->GetText(&player->GetTextMng()));
    }
    int Request(const char* name) {
        CQW_ZTransitionMng::SQW_ZTransition t{};
        t.Set(name, CQW_ZTransitionMng::ePRIORITY_BUTTON, nullptr);
        return view->TransitionRequest(&t);
    }
    void Type(const std::u16string& text) {
        for (char16_t c : text) {
            const QWchar one[] = {c, 0};
            view->InsertChar(one);
        }
    }
    CQW_ZNavigationObj* Focus() { return movie->GetNavigationMng()->GetFocus(); }
    CQW_ZNavigationObj* Nav(const char* name) { return dynamic_cast<CQW_ZNavigationObj*>(Find(movie, name)); }
    void FocusOn(const char* name) {
        movie->GetNavigationMng()->SetObjWithFocus(Nav(name));
        Step();
    }
    void Press(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
        Next("remote0 hold none");
        Step(2);
    }
    std::string DriverName() { return Narrow(model->GetRPGSystem()->GetPlayerDriver()->GetName()); }
    bool Pressed(const char* feedback) { return Nav(feedback) && Nav(feedback)->GetState() == eBUTTON_PRESSED; }
    bool Logged(const std::string& line) {
        for (const std::string& l : log)
            if (l == line) return true;
        return false;
    }

    CQW_ZFlashFile* movie = nullptr;
    CQW_ZVInsertName* view = nullptr;

private:
};

TEST_F(InsertName, ShowsTheDriversNameAndCapitalsFirst) {
    Open();
    EXPECT_EQ(Name(), "Max");
    EXPECT_EQ(Text("TXT_name"), "Max");
    EXPECT_FALSE(view->IsEdited());
    EXPECT_EQ(view->GetCharacterSet(), 1);
    EXPECT_EQ(KeyShows(0, 0), "A");
    EXPECT_EQ(Text("TXT_capslock"), "CAPS");
}

TEST_F(InsertName, DriverWithoutNameStartsFromTheDefaultName) {
    Open(u"");
    EXPECT_EQ(Name(), "Player");
}

// The default name is game data: a long one is cut to 31 units.
TEST_F(InsertName, LongDefaultNameIsCut) {
    Serve("Menu\\Text\\insert_name.zti",
          Dictionary("ARCADE_PNAME\n  " + std::string(40, 'N') + "\nINSERT_NAME_DESC\n  d0\n  d1\n  d2\n  d3\n  d4\n"));
    Open(u"");
    EXPECT_EQ(Name(), std::string(31, 'N'));
    EXPECT_EQ(view->GetLength(), 31);
}

TEST_F(InsertName, FirstKeyPressReplacesTheNameWithItsCapital) {
    Open();
    FocusOn("BTN_0_0");
    Press("A");
    EXPECT_EQ(Name(), "A");
    EXPECT_EQ(Text("TXT_name"), "A");
    EXPECT_EQ(view->GetCharacterSet(), 0);
    EXPECT_EQ(KeyShows(0, 0), "a");
    Press("A");
    EXPECT_EQ(Name(), "Aa");
    // A key press stays on the screen.
    EXPECT_FALSE(Logged("enter next"));
}

struct KeysCase {
    const char* what;
    std::vector<const char*> presses;
    std::string name;
    int set;
    bool edited;
};

TEST_F(InsertName, ExtraKeysAndKeyNames) {
    const KeysCase cases[] = {
        {"space first clears and types nothing", {"BTN_space"}, "", 1, false},
        {"then a letter is a capital", {"BTN_space", "BTN_0_1"}, "B", 0, true},
        {"delete before typing clears", {"BTN_cancel"}, "", 1, false},
        {"delete after typing drops one letter", {"BTN_0_1", "BTN_0_2", "BTN_cancel"}, "B", 0, true},
        {"no double space", {"BTN_0_1", "BTN_space", "BTN_space", "BTN_0_2"}, "B c", 0, true},
        {"the case switch", {"BTN_0_1", "BTN_capslock", "BTN_0_2"}, "BC", 1, true},
        // Names outside the 4 x 13 keyboard type nothing.
        {"row 4", {"BTN_4_0"}, "Max", 1, false},
        {"column 13", {"BTN_0_13"}, "Max", 1, false},
        {"a large number", {"BTN_3_1000"}, "Max", 1, false},
    };
    for (const KeysCase& c : cases) {
        SCOPED_TRACE(c.what);
        Open();
        for (const char* press : c.presses) Request(press);
        EXPECT_EQ(Name(), c.name);
        EXPECT_EQ(view->GetCharacterSet(), c.set);
        EXPECT_EQ(view->IsEdited(), c.edited);
        TearDown();
    }
}

// Shared texts with the characters of the first key only: the other keys have none, show
// nothing and type nothing.
TEST_F(InsertName, KeyWithoutCharactersTypesNothing) {
    Serve("Menu\\Text\\Common.zti", Dictionary("INSERT_NAME_CHARS\n  a\n  A\nINSERT_NAME_EXTRA\n  CAPS\n"));
    withCareer = false;
    Open();
    ASSERT_NE(view->GetKeyCharacter(0, 0, 1), nullptr);
    EXPECT_EQ(view->GetKeyCharacter(0, 1, 0), nullptr);
    EXPECT_EQ(view->GetKeyCharacter(0, 1, 1), nullptr);
    EXPECT_EQ(KeyShows(0, 1), "");
    EXPECT_EQ(Request("BTN_0_1"), 0);
    EXPECT_EQ(Name(), "Max");
    EXPECT_FALSE(view->IsEdited());
    EXPECT_EQ(Request("BTN_0_0"), 0);
    EXPECT_EQ(Name(), "A");
}

TEST_F(InsertName, AnswersByTransition) {
    Open();
    const std::pair<const char*, int> cases[] = {
        {"BTN_0_0", 0}, {"BTN_4_0", 0},  {"BTN_0_13", 0},     {"BTN_capslock", -1}, {"BTN_cancel", -1},
        {"BTN_space", -1}, {"BTN_cheat", 0}, {"btn_sconfirm", 0}, {"BTN_slocked", 0},   {"BTN_xyz", -1},
        {"PCBTN_back", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(Request(c.first), c.second) << c.first;
}

TEST_F(InsertName, LettersPastTheBoxAreDropped) {
    Open();
    // The box (140 units) holds eight of the font's widest letter (16 units each); the name
    // stops growing there.
    Type(std::u16string(8, u'W'));
    EXPECT_EQ(view->GetLength(), 8);
    Type(u"W");
    EXPECT_EQ(view->GetLength(), 8);
    EXPECT_EQ(Name(), std::string(8, 'W'));
    EXPECT_EQ(Text("TXT_name"), std::string(8, 'W'));
}

// In a name box wide enough for 75 letters the name still ends at 31 units.
TEST_F(InsertName, NeverMoreThan31Units) {
    std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/insert_name.txt");
    std::string source((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string box = "id=3 bounds=0,0,140,30";
    ASSERT_NE(source.find(box), std::string::npos);
    source.replace(source.find(box), box.size(), "id=3 bounds=0,0,600,30");
    Serve("Menu\\insert_name.vxf", Movie(source));
    Open();
    Type(std::u16string(40, u'x'));
    EXPECT_EQ(view->GetLength(), 31);
    EXPECT_EQ(Name(), std::string(31, 'x'));
}

TEST_F(InsertName, TrailingSpaceIsTrimmedAndTheNameStartsACareer) {
    Open();
    CQW_RPG_System* career = model->GetRPGSystem();
    const int fresh = career->GetPlayerDriver()->GetXP();
    career->GetPlayerDriver()->IncXP(5000);
    ASSERT_GT(career->GetPlayerDriver()->GetXP(), fresh);
    model->SetTipDialogAlreadyShown(2, true);
    // A career with every race medalled holds the veteran medals; the new one does not.
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    for (int i = 0; i < dynasty->GetNOfCareerRaces(); ++i)
        career->GetPlayerDriver()->AddMedaledRace(dynasty->GetCareerRace(i)->GetId());
    model->UpdateVeteranMedals();
    ASSERT_TRUE(model->HasVeteranMedals());
    Type(u"Bo ");
    FocusOn("BTN_ok");
    Press("A");
    EXPECT_EQ(DriverName(), "Bo");
    EXPECT_EQ(career->GetPlayerDriver()->GetXP(), fresh);
    EXPECT_FALSE(model->IsTipDialogAlreadyShown(2));
    EXPECT_FALSE(model->HasVeteranMedals());
    EXPECT_EQ(model->GetNewDriverName(), nullptr);
    Step(3);
    EXPECT_TRUE(Logged("event BTN_ok"));
    EXPECT_TRUE(Logged("enter next"));
}

TEST_F(InsertName, EmptyNameIsRefused) {
    Open();
    Request("BTN_space");
    Type(u"   ");
    EXPECT_EQ(Request("BTN_ok"), 0);
    EXPECT_TRUE(Pressed("BTN_slocked"));
    EXPECT_EQ(DriverName(), "Max");
    Step(2);
    EXPECT_FALSE(Logged("enter next"));
}

TEST_F(InsertName, CheatCodeSwitchesItsCheatAndGoesBack) {
    Open();
    CQW_RPG_System* career = model->GetRPGSystem();
    career->GetPlayerDriver()->IncXP(5000);
    const int xp = career->GetPlayerDriver()->GetXP();
    Type(u"fullGarage");
    EXPECT_EQ(Request("BTN_ok"), 0);
    ASSERT_NE(DUX_CheatsManager::m_poSingleton, nullptr);
    EXPECT_TRUE(DUX_CheatsManager::m_poSingleton->IsCheatActive(DUX_CheatsManager::eCheat_AllCars));
    EXPECT_FALSE(DUX_CheatsManager::m_poSingleton->IsCheatActive(DUX_CheatsManager::eCheat_AllTracks));
    EXPECT_TRUE(Pressed("BTN_cheat"));
    // The career stays as it was.
    EXPECT_EQ(DriverName(), "Max");
    EXPECT_EQ(career->GetPlayerDriver()->GetXP(), xp);
    const CQW_ZTransitionMng::SQW_ZTransition* queued = nullptr;
    for (unsigned int i = 0; i < CQW_ZTransitionMng::kSlots; ++i)
        if (std::string(movie->GetTransitionMng()->GetSlot(i).szName) == "PCBTN_back")
            queued = &movie->GetTransitionMng()->GetSlot(i);
    ASSERT_NE(queued, nullptr);
    EXPECT_EQ(queued->ePriority, CQW_ZTransitionMng::ePRIORITY_STATE_MACHINE);
    Step(3);
    EXPECT_TRUE(Logged("enter back"));
    EXPECT_FALSE(Logged("enter next"));
}

TEST_F(InsertName, DescriptionFollowsTheFocus) {
    Open();
    FocusOn("BTN_2_5");
    EXPECT_EQ(Text("TXT_desc"), "Type your driver's name");
    FocusOn("BTN_cancel");
    EXPECT_EQ(Text("TXT_desc"), "Delete the last letter");
    EXPECT_EQ(view->GetFocusedIndex(), CQW_ZVInsertName::kKeys + CQW_ZVInsertName::eCANCEL);
}

// The focus moves from a key that shows its focused look, whose normal look (and so the
// state that draws its hit area) is off the screen: right, down, left and up each lead
// on, as the screen opens with the first key focused.
TEST_F(InsertName, FocusedKeyMovesEveryWay) {
    Open();
    FocusOn("BTN_0_0");
    ASSERT_EQ(Focus(), Nav("BTN_0_0"));
    Press("RIGHT");
    EXPECT_EQ(Focus(), Nav("BTN_0_1"));
    Press("DOWN");
    ASSERT_NE(Focus(), Nav("BTN_0_1"));
    EXPECT_EQ(std::string(Focus()->GetName()).rfind("BTN_", 0), 0u);
    Press("RIGHT");
    CQW_ZNavigationObj* right = Focus();
    Press("LEFT");
    EXPECT_NE(Focus(), right);
}

// Down from the third key of row 2 leads to the case switch, and up from there the
// movie's ray finds the second key: the history leads back to the key one started from.
TEST_F(InsertName, DownThenUpReturnsToTheKeyOneCameFrom) {
    Open();
    CQW_ZNavigationObj* start = Nav("BTN_2_2");
    ASSERT_NE(start, nullptr);
    CQW_ZNavigationObj* below = start->GetNeighbourObj(CQW_ZNavigationObj::eDOWN);
    ASSERT_NE(below, nullptr);
    // Without the history the way back would lead elsewhere.
    ASSERT_NE(below->GetNeighbourObj(CQW_ZNavigationObj::eUP), start);
    FocusOn("BTN_2_2");
    Press("DOWN");
    EXPECT_EQ(Focus(), below);
    Press("UP");
    EXPECT_EQ(Focus(), start);
    // The key shows its focused look (amber) and its neighbour its normal one (blue).
    const std::vector<u8> picture = DrawnFrame();
    // Row 2's middle (stage y 240) on the screen's lines; x 3 inside the key's left edge.
    const int y = 259;
    EXPECT_EQ(PixelAt(picture, 20 + 44 * 2 + 3, y), ShownColour(200, 160, 40));
    EXPECT_EQ(PixelAt(picture, 20 + 44 * 1 + 3, y), ShownColour(40, 80, 160));
}

}  // namespace
