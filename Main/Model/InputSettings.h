// The pad layouts the options choose from, and the action map they are loaded as: five
// driving layouts, each with an alternative form, all loaded under one map name per pad.
#pragma once

namespace INPUT_SETTINGS {

constexpr int kNumGameScripts = 5;

constexpr const char* GAME_SCRIPT_1 = "Data\\JoyGameScript1.tml";
constexpr const char* GAME_SCRIPT_2 = "Data\\JoyGameScript2.tml";
constexpr const char* GAME_SCRIPT_3 = "Data\\JoyGameScript3.tml";
constexpr const char* GAME_SCRIPT_4 = "Data\\JoyGameScript4.tml";
constexpr const char* GAME_SCRIPT_5 = "Data\\JoyGameScript5.tml";

constexpr const char* OL_GAME_SCRIPT_1 = "Data\\JoyGameScript1_OL.tml";
constexpr const char* OL_GAME_SCRIPT_2 = "Data\\JoyGameScript2_OL.tml";
constexpr const char* OL_GAME_SCRIPT_3 = "Data\\JoyGameScript3_OL.tml";
constexpr const char* OL_GAME_SCRIPT_4 = "Data\\JoyGameScript4_OL.tml";
constexpr const char* OL_GAME_SCRIPT_5 = "Data\\JoyGameScript5_OL.tml";

// Every layout is loaded under this name, for the pad as player and device.
constexpr const char* GAME_ACTION_MAP = "JoyGameScript";

}  // namespace INPUT_SETTINGS
