// The challenge head-up movie the tests write: the test head-up movie's common objects
// (tests/Main/Support/WidgetsOverprint.h) and the challenge's own: the two placeholders,
// the braking and drafting bars (a 100 x 10 "SHP_barra"), the speed trap with its limit
// mark and four texts, the guide-line marker and the intimidation and knock-out rows
// (markers "MOV_00" to "MOV_06" 30 units apart and "MOV_PLAYER", each with an
// "IMG_SLASH"). The second placeholder at (300, 40) is placed before or after the bars.
// Its dictionary has the units of "MEASURE_UNITS".
#pragma once
#include <string>

#include "GameLib/Race/CAbsRace.h"
#include "tests/Main/Support/MenuMovies.h"
#include "tests/Main/Support/WidgetsOverprint.h"

namespace OverlayTest {

constexpr const char* kChallengeMovie = "Menu\\X2_OverPrint_CH.vxf";
constexpr const char* kChallengeDictionary = "Menu\\Text\\X2_OverPrint_CH.zti";
constexpr int kLayoutX = 300, kLayoutY = 40;
constexpr int kMarkerStep = 30;

inline std::string ChallengeObjects(bool layoutFirst) {
    using MenuTest::Place;
    std::string s = MenuTest::Rect(500, 100, 10, "220,40,40,255") + MenuTest::Rect(501, 4, 16, "240,220,40,255") +
                    MenuTest::Rect(502, 8, 8, "255,255,255,255") + MenuTest::Rect(503, 20, 20, "40,80,230,255") +
                    MenuTest::Rect(504, 60, 30, "120,120,120,255");
    s += "DefineSprite id=510\n" + Place(1, 500, "SHP_barra") + "ShowFrame\nEndSprite\n";
    s += "DefineSprite id=511\n" + Place(1, 500, "SHP_barra") + Place(2, 501, "SHP_limit") +
         Place(3, 1, "TXT_dist", 0, 20) + Place(4, 1, "TXT_unit", 60, 20) + Place(5, 1, "TXT_limit", 120, 20) +
         Place(6, 1, "TXT_sppedunit", 180, 20) + "ShowFrame\nEndSprite\n";
    s += "DefineSprite id=512\n" + Place(1, 502, "SHP_dist") + "ShowFrame\nEndSprite\n";
    s += "DefineSprite id=513\n" + Place(1, 503, "IMG_SLASH") + "ShowFrame\nEndSprite\n";
    s += "DefineSprite id=514\n";
    for (int k = 0; k < 7; ++k) s += Place(k + 1, 513, "MOV_0" + std::to_string(k), kMarkerStep * k);
    s += Place(8, 513, "MOV_PLAYER", 0, 30) + "ShowFrame\nEndSprite\n";
    const std::string layout2 = Place(501, 504, "MOV_LAYOUT_2", kLayoutX, kLayoutY);
    s += Place(500, 504, "MOV_LAYOUT_1", 20, 300);
    if (layoutFirst) s += layout2;
    s += Place(502, 510, "MOV_BRAKING", 10, 10) + Place(503, 510, "MOV_DRAFTING", 10, 30) +
         Place(504, 511, "MOV_CHECKSPEED", 10, 50) + Place(505, 512, "MOV_MAXDIST", 10, 90) +
         Place(506, 514, "MOV_INTIMIDATE", 10, 110) + Place(507, 514, "MOV_KNOCKOUT", 10, 140);
    if (!layoutFirst) s += layout2;
    return s;
}

// The test head-up movie with the challenge's objects before its last frame.
inline std::string ChallengeMovie(bool layoutFirst = true) {
    std::string movie = WidgetsMovie();
    const std::string stop = "DoAction Stop\nShowFrame\n";
    movie.insert(movie.rfind(stop), ChallengeObjects(layoutFirst));
    const std::string count = "characters=400";
    movie.replace(movie.find(count), count.size(), "characters=600");
    return movie;
}

inline std::string ChallengeDictionary() {
    return "MEASURE_UNITS\n  KM/H\n  MPH\n  -\n  -\n  -\n  -\n  -\n  -\n  M\n  YD\n";
}

}  // namespace OverlayTest
