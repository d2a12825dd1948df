// The career's head-up layout ("Menu\X2_Career.vxf" under the career view, its message
// queue and the player's gauge) over the first season race, in the game as the program
// runs it (GameTest::GameProgram: headless, lockstep clock, sample disc): the headless
// road up to the main page, the career by pad (A on the career, each tip and the driver
// overview answered by A, on the season overview right, down, up and A) into the race on
// the oval, where the player's car starts from the grid's last place.
// Overtaking: throttle and nitro held from the grid (A also cuts the grid's camera flight
// short). Soon after the start the queue's band shows nothing; once the queue shows the
// overtake the player's car has just made, the rpm needle lies along the angle of the
// car's engine speed and its career car's "RPM" values, the car bar's current picture
// ends where condition / scale puts it, the opponent flag's bar stands where race camera
// 0 projects the point 2 above the car ahead, and the message's text is drawn in its
// place.
// Turned round: the player cannot turn the car round by pad (the steering help keeps its
// heading along the track above walking pace, and a handbrake turn below it leaves it
// crosswise at the wall), so once the overtake is seen the car is turned round where it
// stands and steered full right; once the race's own rule counts it driving the wrong
// way the sign shows and the wheel's marker has turned.
// Every picture is drawn from the race as it stands: the frame loop is run once more
// without the game's frame move, with the layout and without it, so that both pictures
// show the same race. One game makes them all: a game takes minutes under the
// sanitizers, so whether two games draw the same career pictures is not checked here (the
// headless road run twice, launcher_headless_run, compares the quick race's pictures).
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "CameraLib/CCameraMng.h"
#include "Engine/Camera/CCamera.h"
#include "Engine/Runtime/EngineCallbacks.h"
#include "GameLib/AI/CQW_AIComponent.h"
#include "GameLib/CarGraphics/CQW_GraphicsComponent.h"
#include "GameLib/Race/CQW_BaseVehicle.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "GameLib/Race/CQW_PlayComponent.h"
#include "GameLib/Race/sRPGSystem_RaceResults.h"
#include "GameLib/Vehicle/CQW_PhysicsComponent.h"
#include "GameLib/Vehicle/sQW_RPGGameParameters.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/CQW_ZOGO_Needle.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "Platform/Host/InputFeed.h"
#include "Platform/Host/RetraceHooks.h"
#include "Platform/Host/RunLimit.h"
#include "Platform/VI/VIDisplay.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "tests/Engine/Support/WorldFrameSupport.h"
#include "tests/Main/Support/CareerRoad.h"
#include "tests/Main/Support/ShownPicture.h"

namespace {

using GameTest::Near;
using GameTest::Picture;
using GameTest::Rgb;
using GameTest::Shown;

// The disc's career layout and gauge: in "rpm_gauge_01" the needle placed at (0, 355),
// red; "MOV_RPG" at (500, 84), the car bar first, its pictures 120 x 8, the current one
// green over a grey maximum; the flag's condition bar 120 x 8 from 60 left of the flag's
// origin and 32 above it (the menus' camera shows the layout that much lower, so the bar
// shows at the point), its level blue, the rest dark or grey; the queue's message
// "TXT_queue2" at (234, 300), 20 high, in white, left of the gauge's nitro needle (from x
// 410); the sign 200 x 56 at (220, 110) in red at alpha 230 with its words across the
// middle (its corners looked at); the wheel at (600, 230), its yellow marker from (-4,
// -24) to (4, -12) about its centre, its rim grey.
constexpr float kNeedleY = 355.0f;
constexpr Rgb kNeedle = {250, 60, 40};
constexpr float kRpgX = 500.0f, kRpgY = 84.0f, kBarWidth = 120.0f, kBarHeight = 8.0f;
constexpr Rgb kCarBar = {60, 200, 80};
constexpr float kFlagBarLeft = -60.0f, kFlagBarTop = -32.0f;
constexpr Rgb kFlagLevel = {80, 160, 240}, kFlagRest = {30, 30, 30}, kFlagMax = {90, 90, 90};
constexpr float kMessageX = 234.0f, kMessageY = 300.0f, kMessageRight = 464.0f, kMessageHeight = 20.0f;
constexpr float kSignX = 220.0f, kSignY = 110.0f, kSignW = 200.0f, kSignH = 56.0f;
constexpr Rgb kSignRed = {220, 30, 30};
constexpr int kSignAlpha = 230;
constexpr float kWheelX = 600.0f, kWheelY = 230.0f;
constexpr Rgb kMarker = {250, 200, 40};
// The wheel turns a full stick to 90 degrees, each frame by 0.3 of what is left, and
// stops once within a degree of it.
constexpr double kFullTurn = 90.0, kFollow = 0.3, kStill = 1.0;
// The share of its maximum condition the player's car starts the race with.
constexpr float kWorn = 0.55f;
// The flag stands this far above the centre of the car it follows.
constexpr float kFlagHeight = 2.0f;
constexpr double kPi = 3.14159265358979;

struct Vec3 {
    double x, y, z;
};
Vec3 Sub(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 Cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
Vec3 Unit(Vec3 a) {
    const double l = std::sqrt(Dot(a, a));
    return {a.x / l, a.y / l, a.z / l};
}
Vec3 Of(const NOX::GVector3& v) { return {v.x, v.y, v.z}; }

int PixelX(double x) { return GameTest::LayoutPixelX(x); }
int PixelY(double y) { return GameTest::LayoutPixelY(y); }

// What the checks need of the race as each picture was drawn.
struct Shots {
    // Soon after the start.
    Picture early, earlyWithout;
    bool earlyQueueEmpty = false;
    // Once the queue shows the overtake.
    Picture picture, without;
    int shownKind = -1, overtakes = 0;
    double rpm = 0.0, top = 0.0;  // the car's engine speed and maximum, rpm
    CQW_RPG_Car car{};            // the selected race's career car ("RPM" values)
    bool hasCar = false;
    double condition = 0.0, scale = 0.0;  // the car's condition and the bar's scale
    bool flagTarget = false;
    Vec3 eye{}, forward{}, up{}, point{};  // race camera 0 and the point over the car ahead
    double fov = 0.0;
    int viewportX = 0, viewportY = 0, viewportW = 0, viewportH = 0;
    double logicalW = 0.0, logicalH = 0.0, screenW = 0.0, screenH = 0.0;
    // Turned round.
    Picture turned, turnedWithout;
    int wrongWay = 0;
};

class CareerHudGame : public GameTest::CareerRoad {
protected:
    void SetUp() override { StartAtCareer(); }
    void TearDown() override {
        Host::InputFeed::Reset();
        GameTest::CareerRoad::TearDown();
    }

    // From the main page through the career's screens into the season race's state, one
    // pass of the pad over the season overview.
    bool ReachSeasonRace() { return WalkToSeasonRace() == 1 && State() == "Game"; }

    // The game's frame loop until done() answers true as a frame is shown, at most limit
    // frames; whether it did. (The loop's first frame after each start sees no time pass,
    // so the race is run in long stretches rather than frame by frame.)
    bool RunUntilTrue(const std::function<bool()>& done, int limit) {
        if (done()) return true;
        s_done = &done;
        Host::AddRetraceHook(&LeaveWhenDone);
        RunFrames(limit);
        Host::RemoveRetraceHook(&LeaveWhenDone);
        s_done = nullptr;
        return done();
    }

    // The race as it stands drawn once more by the frame loop, without the game's frame
    // move, and the picture shown; without the layout when asked.
    Picture Redraw(bool layout) {
        CQW_ZFlashFile* movie = HudMovie();
        const bool hide = !layout && movie && movie->IsVisible();
        if (hide) movie->SetVisible(false);
        void* const move = NOX::g_FrameMoveFunc;
        NOX::g_FrameMoveFunc = nullptr;
        RunFrames(1);
        NOX::g_FrameMoveFunc = move;
        if (hide) movie->SetVisible(true);
        return Picture::Shown();
    }

    static CAbsRace* Race() { return CQW_RunningRace::s_poRace; }
    // The player's head-up movie and its career view once the race main view opened it.
    CQW_ZFlashFile* HudMovie() {
        CQW_GameMain* main = CQW_GameMain::GetInstance();
        CQW_ZPlayer* player = App().GetQuibPlayer();
        if (!main || !player || !main->GetSlotHandle(0)) return nullptr;
        return player->GetFile(main->GetSlotHandle(0));
    }
    CQW_ZVGOCareer* View() {
        CQW_ZFlashFile* movie = HudMovie();
        return movie ? dynamic_cast<CQW_ZVGOCareer*>(movie->GetView()) : nullptr;
    }

    // The player's car's place in the vehicle manager (-1 without a race).
    static int PlayerCar() {
        CAbsRace* race = Race();
        CQW_BaseVehicleManager* cars = race ? race->GetBaseVehicleMng() : nullptr;
        for (int i = 0; cars && i < cars->GetNumTotalVehicles(); ++i)
            if (cars->GetVehicle(i) == race->GetHumanVehicle(0)) return i;
        return -1;
    }

    // What the gauge, the bars, the flag and the queue read in the frame just run.
    void ReadOvertake(int car) {
        Shots& s = m_shots;
        CQW_BaseVehicleManager* cars = Race()->GetBaseVehicleMng();
        const CQW_OverprintMessage* shown = View()->GetQueue().GetShown();
        s.shownKind = shown ? shown->iKind : -1;
        const CQW_BaseVehicle& vehicle = *cars->GetVehicle(car);
        const CQW_PhysicsComponent& own = *vehicle.GetPhysicsComponent();
        const CQW_PlayComponent& play = *vehicle.GetPlayComponent();
        if (play.GetRPGResults()) s.overtakes = play.GetRPGResults()->ucOvertakes;
        s.condition = play.GetCarCondition(nullptr);
        if (const sQW_RPGGameParameters* p = play.GetRPGParameters()) s.scale = static_cast<int>(p->fCarConditionMax);
        s.rpm = own.GetRpm() * CQW_ZOGO_Needle::kRadToRpm;
        s.top = own.m_oEngine.m_oProperties.fRpmLimiter * CQW_ZOGO_Needle::kRadToRpm;
        if (const CQW_RPG_Car* selected = CQW_ZOGO_Needle::SelectedCar()) s.car = *selected, s.hasCar = true;
        s.logicalW = CQW_ZPlayerCfg::s_vLogicalSize.x, s.logicalH = CQW_ZPlayerCfg::s_vLogicalSize.y;
        s.screenW = CQW_ZPlayerCfg::s_vScreenSize.x, s.screenH = CQW_ZPlayerCfg::s_vScreenSize.y;
        const int ahead = cars->GetPrevVehicle(car, false);
        CCameraMng* manager = Race()->GetCameraMng(0);
        const NOX::CCamera* camera = manager ? manager->GetEngineCamera() : nullptr;
        if (ahead < 0 || !camera) return;
        const CQW_PhysicsComponent& target = *cars->GetVehicle(ahead)->GetPhysicsComponent();
        s.flagTarget = true;
        s.point = Of(target.GetCM() + target.m_aAxis[1] * kFlagHeight);
        const NOX::GMatrix& w = camera->GetWorldMatrix();
        s.eye = Of(w.GetTranslation());
        s.forward = Of(w.GetZAxis());
        s.up = Of(w.GetYAxis());
        s.fov = camera->GetFOVDeg();
        const NOX::SViewport& v = camera->GetViewport();
        s.viewportX = v.x, s.viewportY = v.y, s.viewportW = v.width, s.viewportH = v.height;
    }

    // The season race, overtaking from the grid's last place, then turned round.
    void Run() {
        Shots& s = m_shots;
        testing::internal::CaptureStderr();
        const bool reached = ReachSeasonRace();
        const std::string log = testing::internal::GetCapturedStderr();
        ASSERT_TRUE(reached) << Timeline() << log.substr(log.size() > 3000 ? log.size() - 3000 : 0);
        const int car = PlayerCar();
        ASSERT_GE(car, 0);
        CQW_BaseVehicleManager* cars = Race()->GetBaseVehicleMng();
        // A season race's cars wear and show their damage: each read its damage parameters
        // from the disc (the career's cars from their folder's "Damage.xml"; without them a
        // car never takes damage).
        for (int i = 0; i < cars->GetNumVehicles(); ++i) {
            CQW_BaseVehicle& vehicle = *cars->GetVehicle(i);
            EXPECT_GT(vehicle.GetGraphicsComponent()->GetMaxImpulse(), 0.0f) << "car " << i << " read no damage";
            const sQW_RPGGameParameters* wear = vehicle.GetPlayComponent()->GetRPGParameters();
            EXPECT_TRUE(wear && wear->fCarConditionDamage > 0.0f) << "car " << i << " does not wear";
        }
        ASSERT_TRUE(Script("hold A Z"));
        ASSERT_TRUE(RunUntilTrue([&] { return Race()->IsRaceStarted() && View(); }, 1200))
            << "the race never started\n" << Timeline();
        // The car wears as it scrapes the walls, which the pad cannot aim at: it starts
        // part worn, so that its bar ends inside its maximum.
        CQW_PlayComponent& play = *cars->GetVehicle(car)->GetPlayComponent();
        ASSERT_TRUE(play.GetRPGResults() && play.GetRPGParameters());
        play.m_fCarCondition = kWorn * play.GetRPGParameters()->fCarConditionMax;
        play.GetRPGResults()->fCarCondition = play.m_fCarCondition;
        RunFrames(10);
        s.earlyQueueEmpty = !View()->GetQueue().GetShown();
        s.early = Redraw(true);
        s.earlyWithout = Redraw(false);

        const auto overtakeShown = [&] {
            const CQW_OverprintMessage* shown = View()->GetQueue().GetShown();
            return shown && shown->iKind == OverprintMessages::eOvertake;
        };
        ASSERT_TRUE(RunUntilTrue(overtakeShown, 1200)) << "the queue never showed an overtake";
        // The queue shows in a frame what the frame before chose.
        RunFrames(1);
        ReadOvertake(car);
        s.picture = Redraw(true);
        s.without = Redraw(false);

        // Turned round where it stands, throttle and nitro let go, steered full right.
        CQW_PhysicsComponent& own = *cars->GetVehicle(car)->GetPhysicsComponent();
        const NOX::GVector3 back = own.m_aAxis[2] * -1.0f, up = own.m_aAxis[1];
        own.InitPosition(own.GetCM(), back, up, 0.0f);
        ASSERT_TRUE(Script("hold none\n+0 remote0 stick 1 0"));
        const CQW_AIComponent* ai = cars->GetVehicle(car)->GetAIComponent();
        ASSERT_NE(ai, nullptr);
        ASSERT_TRUE(RunUntilTrue([&] { return ai->GetWrongWay() >= 4; }, 1200))
            << "the race never counted the car driving the wrong way";
        // The wheel has settled well within this.
        RunFrames(30);
        s.wrongWay = ai->GetWrongWay();
        s.turned = Redraw(true);
        s.turnedWithout = Redraw(false);
    }

    // The pixels of the queue's message box that the layout lights up: near white where
    // the frame without the layout is not.
    static int MessagePixels(const Picture& picture, const Picture& without) {
        int n = 0;
        for (int y = PixelY(kMessageY); y < PixelY(kMessageY + kMessageHeight); ++y)
            for (int x = PixelX(kMessageX); x < PixelX(kMessageRight); ++x) {
                if (!picture.Has(x, y)) continue;
                const Rgb p = picture.At(x, y);
                if (p != without.At(x, y) && p[0] > 200 && p[1] > 200 && p[2] > 200) ++n;
            }
        return n;
    }

    void CheckMessage() const;
    void CheckNeedle() const;
    void CheckCarBar() const;
    void CheckFlagBar() const;
    void CheckSign() const;
    void CheckWheel() const;

    Shots m_shots;

private:
    static void LeaveWhenDone(uint32_t) {
        if (s_done && (*s_done)()) Host::RequestLeave();
    }
    static inline const std::function<bool()>* s_done = nullptr;
};

// The queue's band is empty soon after the start, and shows the overtake's text once the
// player's car has passed a car.
void CareerHudGame::CheckMessage() const {
    const Shots& s = m_shots;
    EXPECT_TRUE(s.earlyQueueEmpty);
    EXPECT_EQ(MessagePixels(s.early, s.earlyWithout), 0);
    EXPECT_EQ(s.shownKind, OverprintMessages::eOvertake);
    EXPECT_GE(s.overtakes, 1);
    EXPECT_GT(MessagePixels(s.picture, s.without), 20);
}

// The rpm needle lies along the angle of the car's engine speed.
void CareerHudGame::CheckNeedle() const {
    const Shots& s = m_shots;
    ASSERT_TRUE(s.hasCar);
    ASSERT_GT(s.rpm, s.car.fRPMFloor) << "the car's engine idles";
    // The scale's top: the car's maximum rounded up to a thousand.
    const CQW_RPG_Car& car = s.car;
    const double high = std::ceil(s.top / 1000.0) * 1000.0;
    const double angle =
        car.fRPMRestAngle + (car.fRPMRedlineAngle - car.fRPMRestAngle) / (high - car.fRPMFloor) * (s.rpm - car.fRPMFloor);
    const double a = angle * kPi / 180.0;
    // The needle runs up from its pivot, turned by the angle, placed at the car's x and
    // converted y, then moved by its object's placement. The layout's map covers part of
    // the dial: the gauge, a movie of its own, is looked at in the frame without the layout.
    const double ox = car.fRPMPosX;
    const double oy = 0.933333 * (car.fRPMPosY / s.logicalH) + 0.025 + kNeedleY;
    const Rgb needle = Shown(kNeedle);
    for (double u : {10.0, 25.0, 40.0, 55.0}) {
        const double x = ox + u * std::sin(a), y = oy - u * std::cos(a);
        EXPECT_TRUE(Near(s.without, PixelX(x), PixelY(y), needle, 3)) << u << " along the needle at " << angle
                                                                      << " degrees";
    }
}

// The car bar's current picture ends where condition / scale puts it.
void CareerHudGame::CheckCarBar() const {
    const Shots& s = m_shots;
    ASSERT_GT(s.scale, 0.0);
    // Worn, neither full nor empty.
    ASSERT_LT(s.condition, s.scale - 5.0);
    ASSERT_GT(s.condition, 5.0);
    const Rgb green = Shown(kCarBar);
    const int row = PixelY(kRpgY + kBarHeight / 2.0);
    int last = -1;
    for (int x = PixelX(kRpgX); x <= PixelX(kRpgX + kBarWidth) + 2; ++x)
        if (s.picture.Shows(x, row, green, 3)) last = x;
    // The picture's right edge at condition / scale of its width; the bar moves when the
    // whole condition does, so it may show the frame's condition by up to one unit less.
    const double end = kRpgX + kBarWidth * s.condition / s.scale;
    EXPECT_GE(last, PixelX(end - kBarWidth / s.scale) - 2) << "condition " << s.condition << " of " << s.scale;
    EXPECT_LE(last, PixelX(end + kBarWidth / s.scale) + 1) << "condition " << s.condition << " of " << s.scale;
    EXPECT_TRUE(Near(s.picture, PixelX(kRpgX + 2.0), row, green, 3));
}

// The opponent flag's bar stands where race camera 0 projects the point over the car ahead.
void CareerHudGame::CheckFlagBar() const {
    const Shots& s = m_shots;
    ASSERT_TRUE(s.flagTarget) << "no car ahead of the player's";
    // The camera's picture of the point: its viewport's pixels (a vertical field of view
    // over the viewport's height, square pixels), in the movie's logical units.
    const Vec3 z = Unit(s.forward);
    const Vec3 x = Unit(Cross(s.up, z));
    const Vec3 y = Cross(z, x);
    const Vec3 d = Sub(s.point, s.eye);
    const double depth = Dot(d, z);
    ASSERT_GT(depth, 0.0);
    const double focal = s.viewportH / 2.0 / std::tan(s.fov / 2.0 * kPi / 180.0);
    const double px = s.viewportX + s.viewportW / 2.0 - focal * Dot(d, x) / depth;
    const double py = s.viewportY + s.viewportH / 2.0 - focal * Dot(d, y) / depth;
    const double fx = px * s.logicalW / s.screenW, fy = py * s.logicalH / s.screenH;
    // Along the bar's middle: its level, the dark rest or the grey maximum, nothing else.
    const Rgb level = Shown(kFlagLevel), rest = Shown(kFlagRest), max = Shown(kFlagMax);
    const int row = PixelY(fy + kFlagBarTop + kBarHeight / 2.0);
    for (double u : {3.0, 30.0, 60.0, 90.0, 117.0}) {
        const int bx = PixelX(fx + kFlagBarLeft + u);
        ASSERT_TRUE(s.picture.Has(bx, row)) << u << " along the bar at " << fx << ", " << fy;
        const Rgb p = s.picture.At(bx, row);
        EXPECT_TRUE(s.picture.Shows(bx, row, level, 3) || s.picture.Shows(bx, row, rest, 3) ||
                    s.picture.Shows(bx, row, max, 3))
            << u << " along the bar at " << fx << ", " << fy << " shows " << int(p[0]) << "," << int(p[1]) << ","
            << int(p[2]);
    }
    // Beside it and below it, the frame as it is without the layout.
    for (const auto& p : {std::make_pair(kFlagBarLeft - 6.0, kBarHeight / 2.0),
                          std::make_pair(kFlagBarLeft + kBarWidth + 6.0, kBarHeight / 2.0),
                          std::make_pair(0.0, kBarHeight + 6.0)}) {
        const int bx = PixelX(fx + p.first), by = PixelY(fy + kFlagBarTop + p.second);
        EXPECT_EQ(s.picture.At(bx, by), s.without.At(bx, by)) << bx << ", " << by;
    }
}

// Turned round, the sign's red at alpha 230 over what the frame shows without the layout.
void CareerHudGame::CheckSign() const {
    const Shots& s = m_shots;
    EXPECT_EQ(s.wrongWay, 4);
    for (const auto& p : {std::make_pair(4.0f, 4.0f), std::make_pair(kSignW - 4.0f, 4.0f),
                          std::make_pair(4.0f, kSignH - 4.0f), std::make_pair(kSignW - 4.0f, kSignH - 4.0f)}) {
        const int x = PixelX(kSignX + p.first), y = PixelY(kSignY + p.second);
        ASSERT_TRUE(s.turnedWithout.Has(x, y));
        const Rgb under = s.turnedWithout.At(x, y);
        Rgb blend{};
        for (int c = 0; c < 3; ++c)
            blend[c] = static_cast<u8>((kSignRed[c] * kSignAlpha + under[c] * (255 - kSignAlpha)) / 255);
        EXPECT_TRUE(Near(s.turned, x, y, blend, 8)) << "the sign at " << p.first << ", " << p.second;
    }
}

// Turned round, the wheel's marker stands where the turn the wheel reached puts it.
void CareerHudGame::CheckWheel() const {
    const Shots& s = m_shots;
    double turn = 0.0;
    while (std::fabs(kFullTurn - turn) > kStill) turn += kFollow * (kFullTurn - turn);
    const double w = turn * kPi / 180.0;
    const auto turned = [&](double mx, double my) {
        return std::make_pair(PixelX(kWheelX + mx * std::cos(w) - my * std::sin(w)),
                              PixelY(kWheelY + mx * std::sin(w) + my * std::cos(w)));
    };
    const Rgb marker = Shown(kMarker);
    // Just inside the marker's outer and inner corners, and its middle.
    for (const auto& m : {std::make_pair(-3.0, -23.0), std::make_pair(3.0, -13.0), std::make_pair(0.0, -18.0)}) {
        const auto at = turned(m.first, m.second);
        EXPECT_TRUE(Near(s.turned, at.first, at.second, marker, 3)) << "the marker's " << m.first << ", " << m.second;
    }
    // Where the unturned marker stands, the wheel's grey.
    EXPECT_FALSE(Near(s.turned, PixelX(kWheelX - 3.0), PixelY(kWheelY - 23.0), marker, 40));
    EXPECT_FALSE(Near(s.turned, PixelX(kWheelX + 3.0), PixelY(kWheelY - 13.0), marker, 40));
}

// One game makes every picture, so the layout's parts are checked one after another here.
TEST_F(CareerHudGame, TheSeasonRaceShowsTheCareerLayoutWhereTheRacePutsIt) {
    Run();
    if (HasFatalFailure()) return;
    ASSERT_EQ(m_shots.picture.width, static_cast<u32>(FrameTest::kWidth));
    ASSERT_GE(m_shots.picture.height, static_cast<u32>(FrameTest::kHeight));
    {
        SCOPED_TRACE("the queue's overtake message");
        CheckMessage();
    }
    {
        SCOPED_TRACE("the rpm needle");
        CheckNeedle();
    }
    {
        SCOPED_TRACE("the car bar");
        CheckCarBar();
    }
    {
        SCOPED_TRACE("the opponent flag's bar");
        CheckFlagBar();
    }
    {
        SCOPED_TRACE("the wrong-way sign");
        CheckSign();
    }
    {
        SCOPED_TRACE("the wheel's marker");
        CheckWheel();
    }
}

}  // namespace
