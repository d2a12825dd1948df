// The test head-up movie: every head-up widget's objects at places of its own, served
// under the career's layout name so that the overlay factory's career view binds them
// (the challenge tests add the challenge's objects to it). The widgets' headers come with
// it for the tests that reach them through the views.
#pragma once
#include <string>

#include "Main/FrontEnd/ZMainCallback.h"
#include "Main/Overlay/CQW_RaceOverprint.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "Main/Overlay/Widgets/CQW_ZOGOBestLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOCurrentLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOGhostLapTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOLapCount.h"
#include "Main/Overlay/Widgets/CQW_ZOGOPosition.h"
#include "Main/Overlay/Widgets/CQW_ZOGOSplitTime.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTimeLimit.h"
#include "Main/Overlay/Widgets/CQW_ZOGOControllerFeedback.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_WrongWay.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"
#include "Main/Overlay/Widgets/CQW_ZOGOTrackMap.h"
#include "Main/Overlay/Widgets/CQW_OverprintMessageQueue.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPG.h"
#include "Main/Overlay/Widgets/CQW_ZOGO_RPGFlag.h"
#include "GameLib/Race/CAbsVehicleData.h"
#include "GameLib/Race/CQW_BaseVehicleManager.h"
#include "tests/Main/Support/MenuMovies.h"

namespace OverlayTest {

// The layout name the tests serve the movie under: the overlay factory makes the
// career's head-up view for it.
constexpr const char* kWidgetsMovie = "Menu\\X2_Career.vxf";

// The wrong-way sign (a red 80 x 30 picture at 280, 120), the message text and the
// steering wheel clip at 520, 200 with its picture, 60 x 20 about its centre.
inline std::string WrongWayAndWheel() {
    using MenuTest::Place;
    return MenuTest::Rect(37, 80, 30, "220,30,30,255") +
           "DefineShape id=38 bounds=-30,-10,30,10\nFillStyle solid color=250,200,40,255\n"
           "Contour -30,-10 30,-10 30,10 -30,10 close fill0=1\nEndShape\n" +
           "DefineSprite id=36\n" + Place(1, 38, "IMG_wheel") + "ShowFrame\nEndSprite\n" +
           Place(200, 37, "IMG_wrongway", 280, 120) + Place(201, 1, "TXT_msg", 120, 200) +
           Place(202, 36, "MOV_wheel", 520, 200);
}

// "MOV_RPG" (character 304) with its three bars (301 to 303), each with its maximum,
// not-available and current pictures, and "SHP_less_car" (300 a grey picture); the
// opponent flag (307).
inline std::string RPGBars() {
    using MenuTest::Place;
    std::string s = MenuTest::Rect(300, 100, 8, "120,120,120,255") + MenuTest::Rect(305, 100, 8, "40,40,40,255") +
                    MenuTest::Rect(306, 100, 8, "40,200,60,255");
    const char* current[] = {"SHP_cur_car", "SHP_cur_driver", "SHP_cur_tiger"};
    for (int b = 0; b < 3; ++b)
        s += "DefineSprite id=" + std::to_string(301 + b) + "\n" + Place(1, 300, "SHP_max") +
             Place(2, 305, "SHP_not_avail") + Place(3, 306, current[b]) + "ShowFrame\nEndSprite\n";
    s += "DefineSprite id=304\n" + Place(1, 301, "MOV_car_cond") + Place(2, 302, "MOV_driver_cond", 0, 12) +
         Place(3, 303, "MOV_tiger", 0, 24) + Place(4, 300, "SHP_less_car") + "ShowFrame\nEndSprite\n";
    // "MOV_OPPONENT" (307): a driver bar and the name above it.
    s += "DefineSprite id=307\n" + Place(1, 302, "MOV_driver_cond") + Place(2, 1, "TXT_name", 0, -24) +
         "ShowFrame\nEndSprite\n";
    return s;
}

// Every widget's object: the four time texts in a clip (with the split's sign text),
// the lap counter's two texts, the position's six texts and three time clips, the map's
// 128 x 128 window.
inline std::string WidgetsMovie() {
    using MenuTest::Place;
    auto clip = [](int id, bool sign) {
        std::string s = "DefineSprite id=" + std::to_string(id) + "\n" + Place(1, 1, "TXT_MINUTES") +
                        Place(2, 1, "TXT_SECOND", 40) + Place(3, 1, "TXT_MILLISECOND", 80) +
                        Place(4, 1, "TXT_piu_meno", 120);
        if (sign) s += Place(5, 1, "piu_split1", 160);
        return s + "ShowFrame\nEndSprite\n";
    };
    std::string position = "DefineSprite id=5\n";
    for (int row = 0; row < 3; ++row) {
        const std::string r = std::to_string(row);
        position += Place(1 + 3 * row, 1, "TXT_POS_" + r, 0, 30 * row) + Place(2 + 3 * row, 1, "TXT_NAME_" + r, 30, 30 * row) +
                    Place(3 + 3 * row, 2, "MOV_Time_" + r, 30, 30 * row);
    }
    position += "ShowFrame\nEndSprite\n";
    const std::string map = MenuTest::Rect(6, 128, 128, "255,0,255,255") + "DefineSprite id=7\n" +
                            Place(1, 6, "SHP_window") + "ShowFrame\nEndSprite\n";
    return "header rate=30 characters=400 stage=0,0,640,448\n" + MenuTest::EditText(1) + RPGBars() + clip(2, false) +
           clip(3, true) + "DefineSprite id=4\n" + Place(1, 1, "TXT_LAP") + Place(2, 1, "TXT_TOTALLAP", 40) +
           "ShowFrame\nEndSprite\n" + position + Place(1, 2, "MOV_LAPTIME", 20, 20) + Place(2, 2, "MOV_BESTLAP", 20, 60) +
           Place(3, 3, "MOV_Split_time", 20, 100) + Place(4, 4, "MOV_LAP", 20, 140) +
           Place(5, 2, "MOV_TIMEGHOST", 20, 180) + Place(6, 2, "MOV_TIMELIMIT", 20, 220) +
           Place(7, 5, "MOV_POSITION", 400, 20) +
           // The message queue's five texts.
           Place(300, 1, "TXT_queue1", 100, 300) + Place(301, 1, "TXT_queue2", 200, 300) + Place(302, 1, "TXT_queue3", 200, 330) +
           Place(303, 1, "TXT_nome_team", 100, 360) + Place(304, 1, "TXT_bonus", 300, 360) +
           Place(305, 304, "MOV_RPG", 20, 400) + Place(306, 307, "MOV_OPPONENT", 300, 200) +
           map + Place(8, 7, "MOV_map", 480, 300) + WrongWayAndWheel() + "DoAction Stop\nShowFrame\n";
}

}  // namespace OverlayTest
