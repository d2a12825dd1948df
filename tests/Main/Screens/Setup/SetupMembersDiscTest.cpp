// The garage, the car award and the time-attack set-up from the sample disc, driven by
// pads on the lockstep clock over the sample career with every car offered (car 0 and 1
// road cars, car 2 racing) and the driver in the Green team (paintwork 2): the tests'
// flow takes "PCBTN_confirm" to "after" and "PCBTN_back" to "back", and the preview is
// the tests' background manager's.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "GenericLib/QWHash.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/CDUX_ZVCarAward.h"
#include "Main/Screens/Setup/CDUX_ZVGarage.h"
#include "Main/Screens/Setup/CDUX_ZVVsClockAttempMenu.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Display/TQW_Rect.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Text/CQW_ZGfxText.h"
#include "Main/Screens/Setup/SetupOpacity.h"
#include "tests/Main/Support/MenuApp.h"
#include "tests/Main/Support/MenuMovies.h"
#include "tools/ztiwrite/ZtiWriter.h"

using namespace MenuTest;

namespace {

// The three screens' views all convert to this type, so the helpers below can work a screen's
// lists without knowing which screen is open.
typedef CDUX_ZVRaceSetupMenu SetupView;

// Each test opens one movie over a fresh set-up. The screens keep their last choices in class
// statics, which outlive a test, so the fixture saves them, gives most of them known values and
// puts them back at the end.
class SetupDisc : public MenuAppTest {
protected:
    // The statics are saved before any is changed. The factory and the state names are set before
    // the base SetUp, while the flow, the app and the model are used only after it.
    void SetUp() override {
        m_garage = CDUX_ZVGarage::s_iCarId;
        // The order is car, track, laps, weather; TearDown puts the values back by these indexes.
        m_award = {CDUX_ZVCarAward::s_iCarId, CDUX_ZVCarAward::s_iTrackId, CDUX_ZVCarAward::s_iLapNumber,
                   CDUX_ZVCarAward::s_iWeatherCondition};
        // The order here is car, track, weather, colour, which differs from the award's after the
        // track.
        m_clock = {CDUX_ZVVsClockAttempMenu::s_iCarId, CDUX_ZVVsClockAttempMenu::s_iTrackId,
                   CDUX_ZVVsClockAttempMenu::s_iWeatherCondition, CDUX_ZVVsClockAttempMenu::s_iCarColor};
        // With -1 as the stored choice, a screen opened by a test cannot pick up a track or a
        // weather chosen by an earlier one. AwardDisc gives the award's car a value of its own.
        CDUX_ZVVsClockAttempMenu::s_iCarId = CDUX_ZVVsClockAttempMenu::s_iTrackId = -1;
        CDUX_ZVVsClockAttempMenu::s_iWeatherCondition = -1;
        CDUX_ZVCarAward::s_iTrackId = CDUX_ZVCarAward::s_iLapNumber = CDUX_ZVCarAward::s_iWeatherCondition = -1;
        factory = &ZMainCallback;
        // The log lines the tests count, "enter after" and "enter back", carry these state names.
        states = {"screen", "after", "back"};
        MenuAppTest::SetUp();
        flow.AddTransition("screen", "PCBTN_confirm", "after");
        flow.AddTransition("screen", "PCBTN_back", "back");
        app.backgrounds = &backgrounds;
        career = model->GetRPGSystem();
        career->SetAllCarsAvailable(true);
        // No car starts as new, so a test about the new mark sets it itself, as the garage's
        // confirm test does for car 1.
        for (int c = 0; c < 3; ++c) Car(c)->bNew = false;
        // The team decides the paintwork, so the tests expect colour 2 in the preview and on the
        // race's grid.
        career->GetPlayerDriver()->SetTeam(career->GetTeams()->GetTeamByCategory(2));
        // Car 0 is the career's car at the start: the tests that leave with back expect the
        // preview to return to it.
        career->GetDynastyMode()->SetCurEquipedCarId(0);
    }
    // The background manager is a member of this fixture and is destroyed before the base's
    // members, so the app's pointer to it is cleared before the base tears down.
    void TearDown() override {
        app.backgrounds = nullptr;
        MenuAppTest::TearDown();
        CDUX_ZVGarage::s_iCarId = m_garage;
        CDUX_ZVCarAward::s_iCarId = m_award[0];
        CDUX_ZVCarAward::s_iTrackId = m_award[1];
        CDUX_ZVCarAward::s_iLapNumber = m_award[2];
        CDUX_ZVCarAward::s_iWeatherCondition = m_award[3];
        CDUX_ZVVsClockAttempMenu::s_iCarId = m_clock[0];
        CDUX_ZVVsClockAttempMenu::s_iTrackId = m_clock[1];
        CDUX_ZVVsClockAttempMenu::s_iWeatherCondition = m_clock[2];
        CDUX_ZVVsClockAttempMenu::s_iCarColor = m_clock[3];
        // A transition left pending by one test must not reach the next test's view.
        CQW_ZView::s_szViewTransition = nullptr;
    }
    // Loads a movie and returns its view as the asked type, or null when there is no movie or its
    // view is of another type. A function that returns a value cannot use ASSERT, so it only
    // records failures, and each caller asserts on the result before going on.
    template <class View>
    View* Open(const char* file) {
        // Kept so that a test can unload the movie and open it again, as the swatch test does for
        // each paintwork.
        loadIndex = player->Load(file);
        EXPECT_NE(loadIndex, 0u);
        Step();
        movie = player->GetFirstFile();
        EXPECT_NE(movie, nullptr);
        View* view = movie ? dynamic_cast<View*>(movie->GetView()) : nullptr;
        EXPECT_NE(view, nullptr) << file;
        // The list helpers go through this pointer, so they work only after Open has succeeded.
        setup = view;
        Step(2);
        return view;
    }
    // Leaves the button down after one step, for tests that look at the screen while it is held;
    // the caller has to send "remote0 hold none" itself.
    void Hold(const char* button) {
        Next(std::string("remote0 hold ") + button);
        Step();
    }
    // A full press takes two steps, one with the button down and one after its release.
    void Press(const char* button) {
        Hold(button);
        Next("remote0 hold none");
        Step();
    }
    // Tests the condition before each step, so a condition that already holds costs no frame, and
    // once more after the last one. With frames at 10 there are at most 10 steps and 11 tests in
    // the loop, then the one for the result; the condition must therefore have no side effects.
    template <class F>
    bool StepUntil(F done, int frames = 60) {
        for (int i = 0; i < frames && !done(); ++i) Step();
        return done();
    }
    // The press goes to whichever button has the cursor; the argument only names the list to
    // watch. The caller must have moved the cursor to that button first.
    bool OpenList(int button) {
        Press("RIGHT");
        CDUX_ZOSMText* list = setup->GetList(button);
        return StepUntil([list] { return list->IsOpen() && list->IsReady(); });
    }
    bool CloseList(int button) {
        Press("LEFT");
        CDUX_ZOSMText* list = setup->GetList(button);
        // Waits for the list to close and also for the screen to stop naming any list as open.
        return StepUntil([this, list] { return !list->IsOpen() && setup->GetOpenList() == nullptr; });
    }
    bool Down(int button) { return Move(button, "DOWN"); }
    bool Up(int button) { return Move(button, "UP"); }
    // The list must be open already: with no list open, the same press moves the cursor between
    // the buttons. Returns once the list is ready again, which does not yet mean that the preview
    // or the driver has the new car.
    bool Move(int button, const char* direction) {
        Press(direction);
        CDUX_ZOSMText* list = setup->GetList(button);
        return StepUntil([list] { return list->IsReady(); });
    }
    int Count(const std::string& line) const { return static_cast<int>(std::count(log.begin(), log.end(), line)); }
    // Counts the lines logged ahead of the first "entered" line. For "event PCBTN_confirm"
    // followed by "enter after" the count is 1, which shows that the event was sent once and
    // before the state changed. If "entered" was never logged the whole log is counted, so the
    // tests wait for it first.
    int CountBefore(const std::string& line, const std::string& entered) const {
        const auto end = std::find(log.begin(), log.end(), entered);
        return static_cast<int>(std::count(log.begin(), end, line));
    }
    // A missing object or one without text gives "(no text)", which keeps it apart from a text
    // that is there but empty, as the colour button's description is.
    std::string Text(CQW_ZPlacedObj* obj) {
        return obj && obj->GetTextEntry() ? Narrow(obj->GetTextEntry()->GetText(movie->GetTextDictionary()))
                                          : std::string("(no text)");
    }
    std::string Text(const char* name) { return Text(Find(movie, name)); }
    // The named object inside the named parent.
    // A text's letters as laid out, in the movie's units.
    static TQW_Rect<float> Ink(CQW_ZPlacedObj* obj) {
        // The cast is unchecked: the callers assert that the character is an edit text before they
        // come here.
        CQW_ZEditText* field = static_cast<CQW_ZEditText*>(obj->GetCharacter());
        const TQW_Rect<float> r = field->GetTextRect(obj);
        const NOX::GMatrix2D& m = obj->GetTransformRec();
        // Only the translation is added to the text's rectangle; scale and rotation do not enter.
        // A text from 0 to 50 across in an object at 100 gives 100 to 150.
        return {m.m[3][0] + r.left, m.m[3][1] + r.top, m.m[3][0] + r.right, m.m[3][1] + r.bottom};
    }
    // Searches from the parent's first child, so a name that also occurs elsewhere in the movie is
    // not taken by mistake. Gives null if either the parent or the child is missing.
    CQW_ZPlacedObj* Inside(const char* parent, const char* name) {
        CQW_ZPlacedObj* p = Find(movie, parent);
        return p ? Find(p->GetFirstChild(), name) : nullptr;
    }
    CQW_RPG_Car* Car(int c) { return career->GetDUXCars()->GetCarOfType(c); }
    // The driver's car, which is kept apart from the career's equipped car id: browsing a list
    // changes the first, and only some screens change the second on confirm.
    CQW_RPG_Car* Equipped() { return career->GetPlayerDriver()->GetEquipedCar(); }
    // A reference, so that tests can write the load state themselves and make the preview look
    // busy or idle for as long as they need.
    CQW_BackgroundCarModel& Preview() { return backgrounds.GetCarModelMng(); }

    CQW_BackgroundMng backgrounds;
    CQW_RPG_System* career = nullptr;
    // The player's movie, not owned here; it is no longer valid once the test unloads loadIndex.
    CQW_ZFlashFile* movie = nullptr;
    SetupView* setup = nullptr;
    u32 loadIndex = 0;

private:
    int m_garage = -1;
    std::vector<int> m_award, m_clock;
};

// ---- the garage ------------------------------------------------------------------------

class GarageDisc : public SetupDisc {
protected:
    CDUX_ZVGarage* OpenGarage() { return view = Open<CDUX_ZVGarage>("Menu\\garage.vxf"); }
    CDUX_ZVGarage* view = nullptr;
};

// Browsing alone gives the driver car 1; confirming must also write it to the career and clear the
// car's new mark. The preview is held busy throughout to show that this screen, unlike the other
// two, does not wait for it on confirm.
TEST_F(GarageDisc, ConfirmEquipsTheBrowsedCarAndLeavesWithoutWaitingForThePreview) {
    Car(1)->bNew = true;
    ASSERT_NE(OpenGarage(), nullptr);
    EXPECT_EQ(view->GetList(SetupView::eCAR)->GetCurrent(), 0);
    CQW_ZPlacedObj* value = Inside("MOV_txtcar", "TXT_value1");
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->IsEnabled()) << "the car box's values start disabled";
    ASSERT_TRUE(OpenList(SetupView::eCAR));
    EXPECT_TRUE(value->IsEnabled()) << "and are enabled as the box is filled";
    ASSERT_TRUE(Down(SetupView::eCAR));
    // The list is ready before the browsed car has reached the driver, so some frames are allowed
    // for that and the next line checks it.
    Step(40);
    ASSERT_EQ(Equipped(), Car(1));
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    // Cleared just before the press, so the counts below cover only what the press causes.
    log.clear();
    Press("A");
    ASSERT_TRUE(StepUntil([this] { return Count("enter after") > 0; }, 10)) << "no wait for the preview";
    EXPECT_EQ(CountBefore("event PCBTN_confirm", "enter after"), 1);
    EXPECT_EQ(career->GetDynastyMode()->GetCurEquipedCarId(), 1);
    EXPECT_FALSE(Car(1)->IsNew());
    EXPECT_EQ(Equipped(), Car(1));
    EXPECT_FALSE(Preview().bStopRequest) << "no exit fade";
}

// Two steps down go from car 0 over car 1 to car 2, and the driver and the preview follow. Back
// has to undo both, although the preview is marked as loading when the button is pressed.
TEST_F(GarageDisc, BackAfterBrowsingShowsAndEquipsTheCareersCarAgain) {
    ASSERT_NE(OpenGarage(), nullptr);
    ASSERT_TRUE(OpenList(SetupView::eCAR));
    ASSERT_TRUE(Down(SetupView::eCAR));
    ASSERT_TRUE(Down(SetupView::eCAR));
    Step(40);
    ASSERT_EQ(Equipped(), Car(2));
    ASSERT_EQ(Preview().iSelectedCar, 2);
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    log.clear();
    Press("B");
    ASSERT_TRUE(StepUntil([this] { return Count("enter back") > 0; }, 10)) << "taken while the preview loads";
    EXPECT_EQ(CountBefore("event PCBTN_back", "enter back"), 1);
    EXPECT_EQ(Preview().iSelectedCar, 0);
    EXPECT_EQ(Preview().iColour, 2) << "car 0 in the Green team's paintwork";
    EXPECT_EQ(Equipped(), Car(0));
    EXPECT_EQ(career->GetDynastyMode()->GetCurEquipedCarId(), 0);
}

TEST_F(GarageDisc, RightLightsTheScreensArrowAndTheColourButtonHasNoDescription) {
    ASSERT_NE(OpenGarage(), nullptr);
    CQW_ZNavigationObj* arrow = dynamic_cast<CQW_ZNavigationObj*>(Find(movie, "BTN_dx"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(Find(Find(movie, "BTN_car")->GetFirstChild(), "BTN_sx"), nullptr) << "plain buttons";
    EXPECT_EQ(Text("TXT_desc"), "Choose the car you race with");
    // LEFT is tried first as the counter-check, so the pressed state seen below is known to come
    // from RIGHT. The state is read while the button is down, hence Hold and not Press.
    Hold("LEFT");
    EXPECT_NE(arrow->GetState(), eBUTTON_PRESSED);
    Next("remote0 hold none");
    Step(3);
    Hold("RIGHT");
    EXPECT_EQ(arrow->GetState(), eBUTTON_PRESSED);
    Next("remote0 hold none");
    Step();
    // The RIGHT above has also opened the car list. It must be ready and then closed, or the DOWN
    // that follows would browse the cars instead of moving to the colour button.
    ASSERT_TRUE(StepUntil([this] { return setup->GetList(SetupView::eCAR)->IsReady(); }));
    ASSERT_TRUE(CloseList(SetupView::eCAR));
    Press("DOWN");
    Step(2);
    EXPECT_EQ(view->GetCurButton(), SetupView::eCOLOR);
    EXPECT_EQ(Text("TXT_desc"), "");
    Press("RIGHT");
    Step(10);
    EXPECT_EQ(view->GetOpenList(), nullptr) << "the colour button opens nothing";
}

class GarageImage : public GarageDisc {
protected:
    void SetUp() override {
        // Set before the base SetUp, so that the application is set up with the device DrawnFrame
        // needs.
        withDevice = true;
        GarageDisc::SetUp();
        // The application loads the common library and the list of the libraries of
        // their own (the garage's among them).
        player->GetTxtMng().LoadCommonLibrary("Common.lib");
        player->GetTxtMng().LoadFileList("GfxPak\\Common.xml");
    }
};

// The swatch lies at stage 180 to 204 across, 106 to 130 down; the screen's size ratio
// draws it 128 to 150 down in the frame.
// The screen's own arrow stands beside the car's choice, where the set-up family's arrows
// stand, and clear of the brand that ends the title's line.
TEST_F(GarageImage, TheScreensArrowStandsClearOfTheCarButtonsTexts) {
    ASSERT_NE(OpenGarage(), nullptr);
    Step(5);
    // Called for the drawing alone; the picture is not looked at, and the texts' laid-out letters
    // are read after it.
    DrawnFrame();
    CQW_ZPlacedObj* arrow = Find(movie, "BTN_dx");
    ASSERT_NE(arrow, nullptr);
    // The arrow reaches right and down from its origin.
    const float x = arrow->GetTransformRec().m[3][0];
    const float y = arrow->GetTransformRec().m[3][1];
    for (const char* name : {"TXT_menu", "TXT_menu2"}) {
        CQW_ZPlacedObj* text = Inside("BTN_car", name);
        ASSERT_NE(text, nullptr) << name;
        ASSERT_EQ(text->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT) << name;
        const TQW_Rect<float> ink = Ink(text);
        // An empty text would pass the next check without showing anything, so it has to have some
        // width.
        ASSERT_GT(ink.right - ink.left, 1.0f) << name << " shows its text";
        // Since the arrow extends right and down, it is enough that it starts beyond the text on
        // one axis. For a text ending at 100,40 an arrow at 105,20 is clear, and one at 90,20 is
        // not.
        EXPECT_TRUE(x >= ink.right || y >= ink.bottom) << name << " ends at " << ink.right << "," << ink.bottom
                                                       << ", the arrow starts at " << x << "," << y;
    }
}

// Every description the set-up screens show beside their buttons and lists, in English and
// in French, fits the description's two lines (the screens share its 200 x 40 field): a
// French description too long lost its last words ("... du premier joueur").
TEST_F(GarageImage, EverySetupDescriptionFitsItsFieldInEachLanguage) {
    // The garage is opened only to borrow its description field, for the font and the rectangle;
    // the texts themselves are read from the source files of all the screens.
    ASSERT_NE(OpenGarage(), nullptr);
    CQW_ZPlacedObj* desc = Find(movie, "TXT_desc");
    ASSERT_NE(desc, nullptr);
    ASSERT_EQ(desc->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT);
    const CQW_ZEditText* field = static_cast<const CQW_ZEditText*>(desc->GetCharacter());
    const char* const kScreens[] = {"quick_race_menu",  "garage",          "unlock_caraward",
                                    "vs_clock_attemp",  "vsopponents_menu", "vs_clock_scoreboard",
                                    "single_race_mode", "survivor_selection", "tournament_mode"};
    const char* const kKeys[] = {"QUICK_RACE_MENU_DESC", "MP_QUICK_RACE_MENU_DESC", "WET_CONDITION_DESC", "COLOR_DESC"};
    int measured = 0;
    for (const std::string language : {"", "USFrench/"})
        for (const char* screen : kScreens) {
            const std::string file = language + screen + ".txt";
            std::ifstream in(std::string(RR_SOURCE_DIR) + "/data/menu/Text/" + file);
            std::stringstream source;
            source << in.rdbuf();
            std::vector<Zti::Entry> entries;
            std::string error;
            ASSERT_TRUE(Zti::Parse(source.str(), &entries, &error)) << file << ": " << error;
            for (const Zti::Entry& e : entries)
                for (const char* key : kKeys) {
                    // The entries carry the hash of their key and not its name. A screen without
                    // one of the keys is no failure; the count at the end guards against that
                    // hiding everything.
                    if (e.id != static_cast<int32_t>(QBID(key))) continue;
                    // Every row is measured by itself. No rectangle is asked for (null), as only
                    // the answer whether the text fits is used.
                    for (size_t r = 0; r < e.rows.size(); ++r, ++measured)
                        EXPECT_TRUE(CQW_ZGfxText::EvaluateBBox(nullptr, e.rows[r].c_str(),
                                                               static_cast<int>(e.rows[r].size()), field->GetFont(),
                                                               field->GetRect(), CQW_ZFont::eALIGN_TOP,
                                                               CQW_ZFont::eALIGN_LEFT))
                            << file << " " << key << " row " << r << ": \"" << Narrow(e.rows[r].c_str()) << "\"";
                }
        }
    // Without this the test would pass even if no key had matched and nothing had been measured.
    EXPECT_GT(measured, 100);
}

TEST_F(GarageImage, TheColourButtonShowsTheTeamsPaintworkSwatch) {
    struct Case {
        int paintwork;  // of the driver's team
        bool swatch;    // else the movie's grey frame stays
    };
    CQW_RPG_Team* team = career->GetTeams()->GetTeamByCategory(0);
    career->GetPlayerDriver()->SetTeam(team);
    for (const Case& c : {Case{2, true}, Case{0, true}, Case{8, true}, Case{9, false}}) {
        SCOPED_TRACE(c.paintwork);
        // The team is already the driver's, so changing its paintwork before the movie opens is
        // enough for the swatch to follow.
        team->iPaintwork = c.paintwork;
        ASSERT_NE(OpenGarage(), nullptr);
        const std::vector<u8> frame = DrawnFrame();
        // data/menu/make_garage_swatches.py draws paintwork p in (30 + 25p, 220 - 20p, 40 + 24p).
        const int p = c.paintwork;
        // Paintwork 2 gives 80,180,88 and paintwork 8 gives 230,60,232, both within a byte. For 9
        // the last value would be 256, but the formula is not evaluated there, as that case takes
        // the grey.
        const std::vector<u8> expected =
            c.swatch ? ShownColour(static_cast<u8>(30 + 25 * p), static_cast<u8>(220 - 20 * p),
                                   static_cast<u8>(40 + 24 * p))
                     : ShownColour(128, 128, 128);
        // A point well inside the swatch: 192 is the middle of 180 to 204, and 138 lies between
        // 128 and 150.
        EXPECT_EQ(PixelAt(frame, 192, 138), expected);
        // The movie has to go before the next case, because Open takes the player's first file as
        // the one it loaded.
        player->Unload(loadIndex);
        Step();
    }
}

// ---- the car award -------------------------------------------------------------------------

// The tests' award view reads select from the test (the disc's menu map gives it no source).
bool g_awardSelect = false;

// The view is created by the factory from inside the player, so the test cannot hand it anything;
// it reads a global instead, which the fixture clears before and after each test.
class SelectAward : public CDUX_ZVCarAward {
public:
    explicit SelectAward(CQW_ZFlashFile* file) : CDUX_ZVCarAward(file, nullptr) {}

protected:
    float SelectState() const override { return g_awardSelect ? 1.0f : 0.0f; }
};

// Replaces only the award's view and passes other movies, or a missing name, on to the normal
// factory.
CQW_ZView* AwardFactory(CQW_ZFlashFile* file, const char* name) {
    if (name && std::string(name) == "Menu\\unlock_caraward.vxf") return NOX_NEW SelectAward(file);
    return ZMainCallback(file, name);
}

// A career whose newest unlocked championship (Amateur Pick Up) races car 2 in event 0.
class AwardDisc : public SetupDisc {
protected:
    void SetUp() override {
        SetupDisc::SetUp();
        // Attached after the base SetUp, which was given the normal factory, and before any movie
        // is opened.
        player->AttachCBView(&AwardFactory);
        g_awardSelect = false;
        CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
        dynasty->SetUnlockedEvents(1, 1, 1);
        // The race is looked up with season 1 and championship 1 as the current ones, so the
        // career's own values are kept here and put back once the race has its car.
        const int season = dynasty->GetCurSeasonType(), championship = dynasty->GetCurChampionshipType();
        dynasty->SetCurSeasonType(1);
        dynasty->SetCurChampionshipType(1);
        ASSERT_NE(dynasty->GetRaceByEventId(0), nullptr);
        dynasty->GetRaceByEventId(0)->SetCarModelId(2);
        dynasty->SetCurSeasonType(season);
        dynasty->SetCurChampionshipType(championship);
        // Differs from the award's car 2 on purpose: the first test expects the screen to open on
        // car 2 in spite of this remembered choice.
        CDUX_ZVCarAward::s_iCarId = 1;  // confirmed on an earlier visit
    }
    void TearDown() override {
        g_awardSelect = false;
        SetupDisc::TearDown();
    }
    CDUX_ZVCarAward* OpenAward() { return view = Open<CDUX_ZVCarAward>("Menu\\unlock_caraward.vxf"); }
    // The box's frame is on stage while it is open.
    bool BoxOpen() {
        CQW_ZPlacedObj* box = Find(movie, "MOV_info_box");
        return box && box->GetFirstChild() != nullptr;
    }
    CDUX_ZVCarAward* view = nullptr;
};

TEST_F(AwardDisc, OpensOnTheAwardCarAndKeepsNamingItWhileTheBoxFollowsTheBrowsing) {
    ASSERT_NE(OpenAward(), nullptr);
    // The expected texts come from the view's own car data, so the test does not depend on the
    // wording on the disc.
    const std::string name = Narrow(view->GetCarData(2)->pwszCarName);
    const std::string brand = Narrow(view->GetCarData(2)->pwszBrand);
    EXPECT_EQ(view->GetList(SetupView::eCAR)->GetCurrent(), 2);
    EXPECT_EQ(Preview().uiCamera, 3u);
    EXPECT_EQ(Text("TXT_car"), name);
    EXPECT_EQ(Text("TXT_brand"), brand);
    EXPECT_TRUE(BoxOpen());
    EXPECT_EQ(Text(Inside("MOV_txtcar", "TXT_value0")), name) << "the car box from the start";
    // Rows 1 and 2 at -42, the others at -22, inside their clips; the values beside their
    // labels but the car's name, which has a line of its own under the brand.
    for (int r = 0; r < SetupView::kCarInfoRows; ++r) {
        // For example TXT_value1 must lie at 100,-42 and TXT_value4, like the other later values,
        // at 100,-22, while TXT_value0 starts at 0,-22 because the name has its own line.
        for (const char* prefix : {"TXT_info", "TXT_value"}) {
            CQW_ZPlacedObj* obj = Inside("MOV_txtcar", (prefix + std::to_string(r)).c_str());
            ASSERT_NE(obj, nullptr) << prefix << r;
            EXPECT_EQ(obj->GetTransform().m[3][1], r == 1 || r == 2 ? -42.0f : -22.0f) << prefix << r;
            EXPECT_EQ(obj->GetTransform().m[3][0], std::string(prefix) == "TXT_info" || r == 0 ? 0.0f : 100.0f)
                << prefix << r;
        }
    }
    ASSERT_TRUE(OpenList(SetupView::eCAR));
    EXPECT_TRUE(BoxOpen());
    // One step up goes from car 2 to car 1: the box and the driver change, while the title keeps
    // the award's car.
    ASSERT_TRUE(Up(SetupView::eCAR));
    Step(40);
    EXPECT_EQ(Equipped(), Car(1));
    EXPECT_EQ(Text(Inside("MOV_txtcar", "TXT_value0")), Narrow(view->GetCarData(1)->pwszCarName));
    EXPECT_EQ(Text("TXT_car"), name);
    EXPECT_EQ(Text("TXT_brand"), brand);
    ASSERT_TRUE(CloseList(SetupView::eCAR));
    Step(5);
    EXPECT_TRUE(BoxOpen()) << "closing the car list leaves the box open";
}

TEST_F(AwardDisc, HoldingSelectDoesNothing) {
    ASSERT_NE(OpenAward(), nullptr);
    // Marks the car as shown, so that a preview still fading in cannot be the reason why select
    // has no effect.
    Preview().eFadeState = PREVIEW_CAR_SHOWN;
    g_awardSelect = true;
    Step(60);
    EXPECT_FALSE(view->IsCarView());
    EXPECT_EQ(view->GetCarViewState(), 3);
    EXPECT_EQ(Preview().uiTargetCamera, 3u);
}

// The driver takes car 1 but the career's equipped id stays 0, unlike in the garage. The state
// change is held back for as long as the preview is busy, and goes through once it is idle.
TEST_F(AwardDisc, ConfirmReachesTheFlowOnceThePreviewIsIdleAndEquipsOnlyTheDriver) {
    ASSERT_NE(OpenAward(), nullptr);
    ASSERT_TRUE(OpenList(SetupView::eCAR));
    ASSERT_TRUE(Up(SetupView::eCAR));
    Step(40);
    ASSERT_EQ(Equipped(), Car(1));
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    log.clear();
    Press("A");
    // Twice the frames in which the garage has to leave under the same load state, so an exit that
    // did not wait would show up here.
    Step(20);
    EXPECT_EQ(Count("enter after"), 0) << "the preview is still busy";
    Preview().eLoadState = PREVIEW_LOAD_IDLE;
    ASSERT_TRUE(StepUntil([this] { return Count("enter after") > 0; }, 60));
    EXPECT_EQ(CountBefore("event PCBTN_confirm", "enter after"), 1);
    EXPECT_EQ(Equipped(), Car(1));
    EXPECT_EQ(career->GetDynastyMode()->GetCurEquipedCarId(), 0);
    EXPECT_EQ(CDUX_ZVCarAward::s_iCarId, 1);
}

// ---- the time attack -----------------------------------------------------------------------

class TimeAttackDisc : public SetupDisc {
protected:
    void SetUp() override {
        SetupDisc::SetUp();
        // The model exists only after the base SetUp, and the mode must be set before the screen
        // opens.
        model->SetMenuMode(CDUX_GameModel::eMM_TimeAttack);
    }
    CDUX_ZVVsClockAttempMenu* OpenTimeAttack() {
        return view = Open<CDUX_ZVVsClockAttempMenu>("Menu\\vs_clock_attemp.vxf");
    }
    // The alpha multiplier the set-up screens gave the object (256 when untouched).
    static int Alpha(CQW_ZPlacedObj* obj) {
        return SetupOpacity::FindOrAddUserCXForm(obj->GetCallbackInterface())->oCXForm.sAlphaMult;
    }
    CDUX_ZVVsClockAttempMenu* view = nullptr;
};

// Walks the whole column with DOWN: car, colour, track, weather. RIGHT on the colour button must
// open no list, or the next DOWN would be taken by that list and not reach the track.
TEST_F(TimeAttackDisc, WeatherReadsRowThreeAndTheColourButtonOpensNothing) {
    ASSERT_NE(OpenTimeAttack(), nullptr);
    EXPECT_EQ(Text(Inside("BTN_weather", "TXT_btn_title")), "Weather");
    EXPECT_EQ(Find(movie, "BTN_lap"), nullptr);
    Press("DOWN");
    Step(2);
    EXPECT_EQ(view->GetCurButton(), SetupView::eCOLOR);
    EXPECT_EQ(Text("TXT_desc"), "");
    Press("RIGHT");
    Step(10);
    EXPECT_EQ(view->GetOpenList(), nullptr);
    Press("DOWN");
    Step(2);
    EXPECT_EQ(view->GetCurButton(), SetupView::eTRACK);
    Press("DOWN");
    Step(2);
    EXPECT_EQ(view->GetCurButton(), SetupView::eWEATHER);
    EXPECT_EQ(Text("TXT_desc"), "Choose the weather");
}

TEST_F(TimeAttackDisc, ConfirmReachesTheFlowOnlyOnceThePreviewIsIdleAndTheRaceHoldsTheChoice) {
    CQW_RPG_Race* race = career->GetDynastyMode()->GetSelectedRace();
    ASSERT_NE(race, nullptr);
    // Read before the screen opens, to be compared at the end: the confirmed choice must leave the
    // race's number of laps alone.
    const int laps = race->GetNOfLaps();
    ASSERT_NE(OpenTimeAttack(), nullptr);
    ASSERT_TRUE(OpenList(SetupView::eCAR));
    ASSERT_TRUE(Down(SetupView::eCAR));
    ASSERT_TRUE(Down(SetupView::eCAR));
    Step(40);
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    log.clear();
    Press("A");
    Step(20);
    // The confirm has been accepted, as the view is exiting, yet the view itself refuses the
    // transition until the preview is idle.
    EXPECT_TRUE(view->IsExiting());
    EXPECT_FALSE(view->CanMakeATransition());
    EXPECT_EQ(Count("enter after"), 0) << "held while the stopping preview is busy";
    Preview().eLoadState = PREVIEW_LOAD_IDLE;
    ASSERT_TRUE(StepUntil([this] { return Count("enter after") > 0; }, 60));
    EXPECT_EQ(CountBefore("event PCBTN_confirm", "enter after"), 1);
    EXPECT_EQ(race->GetCarModelId(), 2);
    // The grid is indexed by the player's starting position, so this reads the player's own entry.
    EXPECT_EQ(race->GetGridDriverPaintwork(race->GetPlayerStartingPos()), 2) << "a racing car in the team's paintwork";
    EXPECT_FALSE(race->IsWet());
    EXPECT_EQ(race->GetNOfLaps(), laps);
}

// The load state is never set back to idle, and only 5 frames are allowed: unlike confirm, back
// must not wait for the preview.
TEST_F(TimeAttackDisc, BackTurnsThePreviewToTheEquippedCarAndLeavesAtOnce) {
    ASSERT_NE(OpenTimeAttack(), nullptr);
    ASSERT_TRUE(OpenList(SetupView::eCAR));
    ASSERT_TRUE(Down(SetupView::eCAR));
    Step(40);
    ASSERT_EQ(Preview().iSelectedCar, 1);
    Preview().eLoadState = PREVIEW_LOAD_CAR_WAIT;
    log.clear();
    Press("B");
    ASSERT_TRUE(StepUntil([this] { return Count("enter back") > 0; }, 5));
    EXPECT_EQ(CountBefore("event PCBTN_back", "enter back"), 1);
    EXPECT_EQ(Preview().iSelectedCar, 0);
    EXPECT_FALSE(Preview().bStopRequest);
}

TEST_F(TimeAttackDisc, FadeInLeavesTheOpenListsButtonFaded) {
    ASSERT_NE(OpenTimeAttack(), nullptr);
    Press("DOWN");
    Press("DOWN");
    Step(2);
    ASSERT_EQ(view->GetCurButton(), SetupView::eTRACK);
    ASSERT_TRUE(OpenList(SetupView::eTRACK));
    int calls = 0;
    // Each call advances the fade by hand, without stepping the application. The count runs on
    // into the second loop, so a fade that never ended would stop at the limits of 500 and 1000
    // instead of hanging the test.
    while (!view->FadeOutAll() && ++calls < 500) {
    }
    while (!view->FadeInAll() && ++calls < 1000) {
    }
    // The track list is still open, so fading everything in must leave its button at 0 while the
    // other buttons and the list's own movie return to the full 256.
    EXPECT_EQ(Alpha(Find(movie, "BTN_track")), 0);
    EXPECT_EQ(Alpha(Find(movie, "BTN_car")), 256);
    EXPECT_EQ(Alpha(Find(movie, "BTN_weather")), 256);
    EXPECT_EQ(Alpha(Find(movie, "MOV_track_sel")), 256);
}

}  // namespace
namespace {

// The car box drawn: no two of its texts' letters overlap, and the car's name shows whole
// (beside the brand, the brand's letters ran into the name's, and the name's field was
// too narrow for more than its first two words).
class AwardDrawn : public AwardDisc {
protected:
    void SetUp() override {
        withDevice = true;
        AwardDisc::SetUp();
    }
};

TEST_F(AwardDrawn, TheCarBoxsTextsStandApartAndTheNameShowsWhole) {
    ASSERT_NE(OpenAward(), nullptr);
    Step(5);
    DrawnFrame();
    std::vector<std::pair<std::string, TQW_Rect<float>>> texts;
    for (int r = 0; r < SetupView::kCarInfoRows; ++r)
        for (const char* prefix : {"TXT_info", "TXT_value"}) {
            const std::string name = prefix + std::to_string(r);
            CQW_ZPlacedObj* obj = Inside("MOV_txtcar", name.c_str());
            ASSERT_NE(obj, nullptr) << name;
            ASSERT_EQ(obj->GetCharacter()->GetType(), CQW_ZCharacter::eTYPE_EDIT_TEXT) << name;
            const TQW_Rect<float> ink = Ink(obj);
            // Rows without visible letters are left out, as an empty rectangle cannot overlap
            // anything of interest.
            if (ink.right - ink.left > 1.0f) texts.push_back({name, ink});
        }
    // Keeps the pair check below from passing on too few texts.
    ASSERT_GE(texts.size(), 4u);
    // Starting b after a compares each pair once and never a text with itself.
    for (size_t a = 0; a < texts.size(); ++a)
        for (size_t b = a + 1; b < texts.size(); ++b) {
            const TQW_Rect<float>& p = texts[a].second;
            const TQW_Rect<float>& q = texts[b].second;
            // The boxes start at their fields' origins: letters overlap where the boxes do
            // beyond that.
            const bool apart = p.right <= q.left || q.right <= p.left || p.bottom <= q.top || q.bottom <= p.top;
            EXPECT_TRUE(apart) << texts[a].first << " over " << texts[b].first;
        }
    // The name's field holds it on one line: its whole width laid out.
    CQW_ZPlacedObj* value = Inside("MOV_txtcar", "TXT_value0");
    // The loop above has already asserted that TXT_value0 is an edit text, which makes this cast
    // valid.
    CQW_ZEditText* field = static_cast<CQW_ZEditText*>(value->GetCharacter());
    const QWchar* name = view->GetCarData(2)->pwszCarName;
    int length = 0;
    while (name && name[length]) ++length;
    TQW_Rect<float> one = {0.0f, 0.0f, 0.0f, 0.0f};
    // Wide enough that the name is not wrapped, so its right edge is the full width on one line.
    const TQW_Rect<float> wide = {0.0f, 0.0f, 10000.0f, 100.0f};
    ASSERT_TRUE(CQW_ZGfxText::EvaluateBBox(&one, name, length, field->GetFont(), wide, CQW_ZFont::eALIGN_TOP,
                                           CQW_ZFont::eALIGN_LEFT));
    // Both edges are measured from the field's own origin. A name that was wrapped or cut in its
    // field would end further left than the same name on one line.
    EXPECT_GE(field->GetTextRect(value).right, one.right) << Narrow(name);
}

}  // namespace
