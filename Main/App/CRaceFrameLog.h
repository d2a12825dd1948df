// What the running race showed in a frame, logged while frames are dumped so that the race
// pictures can be checked against the cameras and cars that drew them: the view camera of the
// race's first camera manager with the model matrix, light factor and damageable parts of
// player 0's car, which that view follows ("RaceFrame: frame N retrace R step ... player0 car k
// ..."), the race's time and replay mode ("... time T replay M"), every view the race films
// ("... view i ..."), every car ("... car k ..."), player 0's car's wheels ("... wheel i at
// ...") and what the race's sound was made from ("... sound player0 car k speed V listener x y
// z"), the driving aids and controller layout it was set up with ("... aids player0 car k
// ..."), so that a recording of the race can be checked against the car it follows, and what
// player 0's head-up widgets read ("... hud player0 car k rpm ..."): its engine speed and the
// gauge's scale, the car ahead and its condition, which its opponent flag marks. N is the
// engine frame about to be drawn, R the retrace it is prepared at, so a picture dumped at a
// retrace shows the last frame logged before it.
//
// Off unless frame dumps are asked for and the log is on: a normal run pays one test.
// Main thread only.
#pragma once
#include "Platform/Types.h"

class CAbsRace;

class CRaceFrameLog {
public:
    static constexpr const char* kName = "RaceFrame";

    // Frames are dumped (RR_DUMP_FRAMES) and the log is on.
    static bool Wanted();
    // The race as it will be drawn this frame, under kName; nothing for a race without a
    // vehicle manager or whose first view has no engine camera yet.
    static void Log(const CAbsRace& race, u32 frame, u64 retrace);

    // The race's time (s since its start) and its replay's mode ("... time T replay M": 0
    // idle, 1 recording, 2 playing it back, -1 without a replay), so that a replay's frames
    // can be matched with the race's frames of the same race time.
    static void LogTime(const CAbsRace& race, const char* name, u32 frame);

    // Every view the race films (the head-up layouts' cameras): its camera and the part
    // of the screen it is drawn in.
    static void LogViews(const CAbsRace& race, const char* name, u32 frame);
    // Every car as its graphics placed it: its paintwork, the level of detail it was
    // drawn at, whether it was in view, its model matrix.
    static void LogCars(const CAbsRace& race, const char* name, u32 frame);
    // The ghost cars, the race's cars past its racing ones ("... ghost car k alpha A shown S
    // matrix ..."): the opacity its fade gives it (0 to 255; 0 hides it, as it does when it
    // drives over the player's car), whether it runs (S 1 while its recording plays back)
    // and its model matrix, logged at any opacity so that its way can be compared with the
    // recorded car's.
    static void LogGhosts(const CAbsRace& race, const char* name, u32 frame);
    // A car's wheels: where each touches the ground, how much it slides, its skid
    // trail's state and whether its tyre smoke is being thrown.
    static void LogWheels(const CAbsRace& race, const char* name, u32 frame, int car);
    // What a car's sounds follow: its speed (m/s; its tyres' pitch and level) and where the
    // listener stands (the positional sounds' distances); the listener is the origin
    // without an audio device.
    static void LogSound(const CAbsRace& race, const char* name, u32 frame, int car);
    // The options a car was set up with ("... aids player0 car k gears G layout L abs A tcs
    // T"): its gearbox (0 automatic), its controller layout, its anti-lock brakes and its
    // traction control, as the race read them from the options when it was made.
    static void LogAids(const CAbsRace& race, const char* name, u32 frame, int car);
    // What a car's head-up widgets read as the race now stands: its engine speed and
    // limiter (rpm), the selected race's career car's gauge values (floor, rest and
    // redline angles, position x and y, pivot x and y), the car one place ahead (-1 when
    // it leads), that car's centre of mass and up axis (its opponent flag stands above
    // them) and its condition of its maximum. The layout's widgets run before the race
    // steps in a game frame, so a picture shows these as the frame before it logged them.
    static void LogHeadUp(const CAbsRace& race, const char* name, u32 frame, int car);
    // The times a car's lap widgets read ("... times player0 car k laps L lap T splits S0 S1
    // best B splits S0 S1 ghost G splits S0 S1"): its competitor record's laps done, running
    // lap and the lap times it had at the two splits, its best lap and that lap's split
    // times (999999: none), and the ghost's lap and split times (0 without a ghost).
    static void LogTimes(const CAbsRace& race, const char* name, u32 frame, int car);
};
