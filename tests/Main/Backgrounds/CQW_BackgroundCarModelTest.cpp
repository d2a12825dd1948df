// The preview's load and fade machines over a real RAM drive and a disc folder of tiny
// files: the logo fades in, stays, fades out once the car's files are in; another car of
// the same maker shows the logo again; a stop in any load state ends idle; Uninit drains
// a read in flight.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "Core/FileApi.h"
#include "Engine/Input/CInputManager.h"
#include "Engine/Materials/CMaterialManager.h"
#include "Engine/Render/CWIICommandsBuffer.h"
#include "Engine/Runtime/EngineRegistries.h"
#include "Engine/Runtime/WIIRegistrations.h"
#include "Engine/World/WorldClasses.h"
#include "GameLib/World/CGameWorld.h"
#include "GameLib/World/NOX_Sprite.h"
#include "Main/App/IQW_App.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Backgrounds/CQW_PLFile.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Model/CDUX_GameModel.h"
#include "tests/Main/Model/ModelTestSupport.h"

namespace {

// Drives the car preview one frame at a time and checks its load state, fade state, logo opacity
// and pad camera. The base fixture puts tiny brand and car files on a test disc, reads the car
// list into the game model and starts the preview. Tests then select a car by its index and
// advance with Step, which serves file reads before the preview's frame. A second fixture adds a
// world, a camera and a menu action map, and calls Frame directly with action values written by
// hand. Cars 0 and 1 share BrandA and car 2 has BrandB, so going from 0 to 1 keeps the maker and
// from 0 to 2 changes it.
const char kCars[] = R"(<?xml version="1.0" encoding="UTF-8"?>
<Cars>
  <A1 Name="A1"><Model3d>Cars\CarA\CarA.bin</Model3d><BitmapName>BrandA</BitmapName></A1>
  <A2 Name="A2"><Model3d>Cars\CarB\CarB.bin</Model3d><BitmapName>BrandA</BitmapName></A2>
  <B1 Name="B1"><Model3d>Cars\CarC\CarC.bin</Model3d><BitmapName>BrandB</BitmapName></B1>
</Cars>
)";

// The application as the preview sees it: a game model with the cars above.
class PreviewApp : public IQW_App {
public:
    // Installs itself as the global application and keeps the previous pointer, which the
    // destructor puts back, so tests can follow one another in the same process.
    PreviewApp() : m_saved(s_poApp) { s_poApp = this; }
    ~PreviewApp() override { s_poApp = m_saved; }
    int Init() override { return 0; }
    int Run() override { return 0; }
    void Release() override {}
    void Redraw() override {}
    void Pause() override {}
    void Resume() override {}
    void ReleaseMouse() override {}
    bool QuitRequest(int) override { return true; }
    void SetEnableLoadingCB() override {}
    void SetDisableLoadingCB() override {}
    void LoadingCallback() override {}
    bool ErrorCallback(const char*) override { return false; }
    CFSMMachine* GetStateMachine() override { return nullptr; }
    CDUX_GameModel* GetGameModel() override { return &model; }
    CQW_ZPlayer* GetQuibPlayer() override { return nullptr; }
    CDUX_GhostManager* GetGhostManager() override { return nullptr; }
    NOX::CInputManager* GetInputManagerPtr() override { return &input; }
    CDUX_GameModel model;
    NOX::CInputManager input;

private:
    IQW_App* m_saved;
};

class PreviewMachinesTest : public ::testing::Test {
protected:
    // Order matters: the classes are registered and the files put on the disc before the car list
    // is read, and the preview is started last, with a fade of 0.25 s each way for logo and car.
    void SetUp() override {
        NOX::RegisterPlatformClasses();
        NOX::RegisterSceneNodeClasses();
        NOX::RegisterMeshClasses();
        NOX::RegisterWorldClasses();
        NOX::CMaterialManager::RegisterClasses();
        NOX::CGameWorld::Register();
        RegisterBackgrounds();
        disc.Put("Data\\Cars.xml", kCars);
        // Four files for each maker's logo, one byte each: these tests need the reads to finish,
        // not the contents to be meaningful.
        for (const char* brand : {"BrandA", "BrandB"})
            for (const char* ext : {".bin", ".ptr", ".res", ".lib"}) disc.Put(std::string("GfxPak\\") + brand + ext, "x");
        // Six files a car: three named after it and three for its shadow. They lie under CarsMenu,
        // although the list's Model3d paths begin with Cars.
        for (const char* car : {"CarA", "CarB", "CarC"})
            for (const char* file : {"%s.bin", "%s.ptr", "%s.res", "Shadow.bin", "Shadow.ptr", "Shadow.res"}) {
                char name[64];
                // The Shadow names hold no %s, so the extra argument is ignored and they come out
                // unchanged; "%s.bin" with CarA gives "CarA.bin".
                std::snprintf(name, sizeof name, file, car);
                disc.Put(std::string("CarsMenu\\") + car + "\\" + name, "x");
            }
        ASSERT_TRUE(app.model.GetRPGSystem()->GetDUXCars()->LoadFromXML("Data\\Cars.xml"));
        preview.Init(nullptr);
        preview.EnableBrandFade(true, true, 0.25f);
        preview.Enable3DCarFade(true, true, 0.25f);
    }
    void TearDown() override { preview.Uninit(); }

    // One game frame: the file system's update (with a moment for the disc's thread),
    // then the preview's frame.
    void Step() {
        // Update is called on the test's thread before the preview's frame, so a read that has
        // completed can be seen by the load machine in the same Step.
        if (NOX::g_pFileSystem) NOX::g_pFileSystem->Update();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        preview.Frame(kDt);
    }
    // The logo's opacity scaled from 0..1 to 0..255 and rounded, so frames compare as whole
    // numbers; -1 means there is no sprite, which differs from 0, a fully clear one.
    int Opacity() const {
        return preview.GetBrandSprite() ? static_cast<int>(std::lround(preview.GetBrandSprite()->GetOpacity() * 255.0f)) : -1;
    }
    // Frames until the fade machine reaches state (false after limit frames).
    bool RunTo(EQW_PreviewFadeState state, int limit = 400) {
        // The state is tested before the first Step, so a machine already in the wanted state
        // returns true without a frame being run.
        for (int i = 0; i < limit && preview.eFadeState != state; ++i) Step();
        return preview.eFadeState == state;
    }

    // Game time for one frame, independent of the 2 ms that Step really sleeps; durations in the
    // tests are counted in these units.
    static constexpr float kDt = 1.0f / 60.0f;
    // The display-list pool the showroom's set-up makes on first use lives as long as the
    // process: made before the disc notes the heap.
    struct CommandsPool {
        CommandsPool() { NOX::CWIICommandsBuffer::GetInstance(); }
    } pool;
    ModelTest::Disc disc;
    PreviewApp app;
    // Declared last and so destroyed first, while the application and the disc it works with still
    // exist.
    CQW_BackgroundCarModel preview;
};

TEST_F(PreviewMachinesTest, TheLogoFadesInStaysAndGivesWayToTheCar) {
    preview.ChangeSelection(0, true, 0);
    EXPECT_TRUE(preview.bCarChanged);
    EXPECT_TRUE(preview.bBrandChanged);
    ASSERT_TRUE(RunTo(PREVIEW_BRAND_FADING_IN));
    std::vector<int> in;
    // Opacity is read after each Step, so the list starts one step up, at 33, and the Step that
    // reaches 255 is also the one that leaves the state. The cap of 20 ends the loop if the
    // machine hangs.
    while (preview.eFadeState == PREVIEW_BRAND_FADING_IN && in.size() < 20) {
        Step();
        in.push_back(Opacity());
    }
    // Eight steps of about 32.7 each; the last would pass 255 (229 + 33 = 262) and is held there.
    EXPECT_EQ(in, std::vector<int>({33, 66, 98, 131, 164, 196, 229, 255}));
    int shownFrames = 0;
    while (preview.eFadeState == PREVIEW_BRAND_SHOWN && shownFrames < 400) {
        Step();
        ++shownFrames;
    }
    // 42 frames of 1/60 s make 0.7 s, and the 1e-4 absorbs float rounding. Only a lower bound is
    // checked, because the logo also waits for the car's files, whose timing depends on the disc's
    // thread.
    EXPECT_GE(shownFrames * kDt, 0.7f - 1e-4f) << "the logo stays at least 0.7 s";
    ASSERT_EQ(preview.eFadeState, PREVIEW_BRAND_FADING_OUT);
    EXPECT_TRUE(preview.GetCarModelFile()->IsMainPartLoaded(0)) << "the car's six files are in";
    // The first value is read before any fading step, so this list has nine entries for eight
    // steps, starting at the full 255.
    std::vector<int> out = {Opacity()};
    while (preview.eFadeState == PREVIEW_BRAND_FADING_OUT && out.size() < 20) {
        Step();
        out.push_back(Opacity());
    }
    EXPECT_EQ(out, std::vector<int>({255, 222, 189, 157, 124, 91, 59, 26, 0}));
    EXPECT_EQ(preview.eFadeState, PREVIEW_CAR_FADING_IN);
    EXPECT_EQ(preview.iShownCar, 0);
    EXPECT_EQ(preview.eLoadState, PREVIEW_LOADED);
}

TEST_F(PreviewMachinesTest, AnotherCarOfTheSameMakerShowsTheLogoAgain) {
    preview.ChangeSelection(0, true, 0);
    ASSERT_TRUE(RunTo(PREVIEW_CAR_SHOWN));
    preview.ChangeSelection(0, true, 0);
    EXPECT_FALSE(preview.bCarChanged) << "the same car again changes nothing";
    preview.ChangeSelection(1, true, 0);
    EXPECT_TRUE(preview.bCarChanged);
    EXPECT_FALSE(preview.bBrandChanged);
    // Waiting for the logo first is needed: just after the selection the machine may still be in
    // PREVIEW_CAR_SHOWN with the old car, and RunTo for that state would return at once.
    ASSERT_TRUE(RunTo(PREVIEW_BRAND_FADING_IN));
    ASSERT_TRUE(RunTo(PREVIEW_CAR_SHOWN));
    EXPECT_EQ(preview.iShownCar, 1);
    EXPECT_STREQ(preview.GetCarModelFile()->GetFileName(), "CarB");
}

TEST_F(PreviewMachinesTest, ThreeSelectionsInOneInitReachTheLastCar) {
    // BrandA, BrandB, BrandA: the second brand's logo was seen since Init (its files
    // stay held), and the machine still moves on.
    for (int car : {0, 2, 0}) {
        preview.ChangeSelection(car, true, 0);
        // The shown car is tested along with the state, since PREVIEW_CAR_SHOWN can still be left
        // over from the previous selection.
        for (int i = 0; i < 400 && !(preview.eFadeState == PREVIEW_CAR_SHOWN && preview.iShownCar == car); ++i) Step();
        ASSERT_EQ(preview.eFadeState, PREVIEW_CAR_SHOWN) << car;
        EXPECT_EQ(preview.eLoadState, PREVIEW_LOADED) << car;
        EXPECT_EQ(preview.iShownCar, car);
    }
}

TEST_F(PreviewMachinesTest, AStopInEveryLoadStateEndsIdle) {
    const EQW_PreviewLoadState states[] = {PREVIEW_LOAD_BRAND, PREVIEW_LOAD_BRAND_WAIT, PREVIEW_LOAD_CAR,
                                           PREVIEW_LOAD_CAR_WAIT, PREVIEW_LOADED};
    for (EQW_PreviewLoadState state : states) {
        preview.ChangeSelection(state == PREVIEW_LOADED ? 2 : 0, true, 0);
        int frames = 0;
        while (preview.eLoadState != state && frames < 400) {
            Step();
            ++frames;
        }
        ASSERT_EQ(preview.eLoadState, state);
        preview.bStopRequest = true;
        // Steps until the preview is no longer busy; a count that reaches 100 means it never came
        // to rest, which the check on frames below reports.
        for (frames = 0; preview.IsBusy() && frames < 100; ++frames) Step();
        EXPECT_EQ(preview.eLoadState, PREVIEW_LOAD_IDLE) << state;
        EXPECT_LT(frames, 100) << state;
        // The next screen starts afresh.
        preview.Uninit();
        preview.Init(nullptr);
    }
}

TEST_F(PreviewMachinesTest, UninitDrainsAReadInFlight) {
    preview.ChangeSelection(0, true, 0);
    // Calls Frame alone rather than Step, leaving out the file system's Update and the pause, and
    // stops at the first frame that leaves a read under way.
    for (int i = 0; i < 200 && !CQW_RamDrive::GetInstance()->IsLoading(); ++i) preview.Frame(kDt);
    ASSERT_TRUE(CQW_RamDrive::GetInstance()->IsLoading());
    preview.Uninit();
    EXPECT_EQ(preview.GetInitCount(), 0);
    EXPECT_FALSE(CQW_RamDrive::GetInstance()->IsLoading());
    for (const char* name : {"GfxPak\\BrandA.bin", "GfxPak\\BrandA.ptr", "CarsMenu\\CarA\\CarA.bin"})
        EXPECT_FALSE(disc.InRamDrive(name)) << name;
    // Started again so that TearDown's Uninit has an Init to match.
    preview.Init(nullptr);
}

TEST_F(PreviewMachinesTest, ExitFadesOfTheScreensTakeThreeFrames) {
    preview.ChangeSelection(0, true, 0);
    ASSERT_TRUE(RunTo(PREVIEW_BRAND_SHOWN));
    // Shortened only once the logo is fully shown, so its fade in still ran at 0.25 s.
    preview.EnableBrandFade(true, true, 0.0666664f);
    preview.bStopRequest = true;
    // This Step takes up the stop request and enters the fade-out; the three frames counted below
    // come after it.
    Step();
    ASSERT_EQ(preview.eFadeState, PREVIEW_BRAND_FADING_OUT);
    int frames = 0;
    while (preview.eFadeState == PREVIEW_BRAND_FADING_OUT && frames < 20) {
        Step();
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(Opacity(), 0);
}

TEST_F(PreviewMachinesTest, WithoutFadeOutTheCarGoesAtOnce) {
    preview.ChangeSelection(0, true, 0);
    ASSERT_TRUE(RunTo(PREVIEW_CAR_SHOWN));
    // The second argument turns the fade-out off; the fade-in stays on.
    preview.Enable3DCarFade(true, false, 0.25f);
    preview.ChangeSelection(2, true, 0);
    Step();
    EXPECT_EQ(preview.eFadeState, PREVIEW_CAR_FADING_OUT);
    // The machine still passes through PREVIEW_CAR_FADING_OUT, but the car and its graphics are
    // already gone on the frame that enters it.
    EXPECT_EQ(preview.iShownCar, -1);
    EXPECT_EQ(preview.GetGraphics(), nullptr);
}

const char kMenuMap[] =
    "<?xml version=\"1.0\"?>\n<actions name=\"QUIB_MENU_SCRIPT\">\n"
    "  <ACTION name=\"QW_BUTTON_SELECT\"><BUTTON><VALUE>JOY_BUTT_A</VALUE></BUTTON></ACTION>\n"
    "  <ACTION name=\"QW_POV_UP\"><BUTTON><VALUE>JOY_BUTT_B</VALUE></BUTTON></ACTION>\n"
    "  <ACTION name=\"QW_POV_DOWN\"><BUTTON><VALUE>JOY_BUTT_ONE</VALUE></BUTTON></ACTION>\n"
    "</actions>\n";

class PreviewPadTest : public PreviewMachinesTest {
protected:
    // The base set-up must run first, as it makes the car list and starts the preview that the
    // scene, camera and rotation calls act on.
    void SetUp() override {
        PreviewMachinesTest::SetUp();
        disc.Put("Data\\Menu.tml", kMenuMap);
        ASSERT_TRUE(app.input.LoadActionMap("Data\\Menu.tml", "QUIB_MENU_SCRIPT", 0, 0));
        map = app.input.FindActionMap("QUIB_MENU_SCRIPT", 0);
        preview.LoadScene("Tracks\\None\\None.rws", -1, -1);
        ASSERT_NE(preview.GetWorld(), nullptr);
        preview.SetCamera(1);
        preview.Enable3DCarRotation(1, -60.0f);
    }
    // The action's value as the input manager's frame would leave it.
    void Press(const char* action, int value) {
        // The lookup returns a pointer to const, hence the cast. No button is read: the value is
        // written straight into the action and stays until the next Press.
        const_cast<NOX::CInputManager::Action*>(app.input.GetActionByName(map, action))->m_iValue = value;
    }
    // Frames of dt with select held, then released.
    void Hold(float seconds) {
        Press("QW_BUTTON_SELECT", 1);
        // Hold(0.9f) runs nine frames and Hold(1.0f) ten; the 1e-4 keeps a sum of 0.1f steps that
        // rounds low from adding one more.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.1f) preview.Frame(0.1f);
        Press("QW_BUTTON_SELECT", 0);
    }
    int map = -1;
};

TEST_F(PreviewPadTest, SelectHeldASecondStartsPadRotation) {
    Hold(0.9f);
    EXPECT_FALSE(preview.bPadActive) << "0.9 s is not enough";
    // Two seconds released bring the hold time back to 0, so the next hold has to earn its full
    // second and gets nothing from the 0.9 s before.
    for (int i = 0; i < 20; ++i) preview.Frame(0.1f);
    EXPECT_EQ(preview.fHoldTime, 0.0f);
    Hold(1.0f);
    EXPECT_TRUE(preview.bPadActive);
    // Released, the ramp runs back down and the pad lets go.
    for (int i = 0; i < 11; ++i) preview.Frame(0.1f);
    EXPECT_FALSE(preview.bPadActive);
}

TEST_F(PreviewPadTest, TheElevationStaysBetweenFiveAndFortyFiveDegrees) {
    Press("QW_BUTTON_SELECT", 1);
    // One frame more than the ten that make up a second. Select is not released afterwards, so pad
    // control stays on through both directions.
    for (int i = 0; i < 11; ++i) preview.Frame(0.1f);
    ASSERT_TRUE(preview.bPadActive);
    for (const char* action : {"QW_POV_UP", "QW_POV_DOWN"}) {
        Press(action, 127);
        // 400 frames of 0.016 s are 6.4 s of steady push each way, and the limits are checked
        // after every frame, not just at the end.
        for (int i = 0; i < 400; ++i) {
            preview.Frame(0.016f);
            ASSERT_GE(preview.fElevation, 5.0f) << action;
            ASSERT_LE(preview.fElevation, 45.0f) << action;
        }
        Press(action, 0);
    }
    // The close view's speed is negative: down raises the camera to its ceiling.
    EXPECT_EQ(preview.fElevation, 45.0f);
}

}  // namespace
