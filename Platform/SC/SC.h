// The console's system settings, as the game reads them: from the stand-in's settings
// (RR_LANGUAGE, RR_ASPECT, RR_PROGRESSIVE, RR_SOUND_MODE).
#pragma once
#include "Platform/Types.h"

enum {
    SC_LANG_JAPANESE = 0,
    SC_LANG_ENGLISH = 1,
    SC_LANG_GERMAN = 2,
    SC_LANG_FRENCH = 3,
    SC_LANG_SPANISH = 4,
    SC_LANG_ITALIAN = 5,
    SC_LANG_DUTCH = 6,
    SC_LANG_SIMP_CHINESE = 7,
    SC_LANG_TRAD_CHINESE = 8,
    SC_LANG_KOREAN = 9,
};

enum {
    SC_ASPECT_RATIO_4x3 = 0,
    SC_ASPECT_RATIO_16x9 = 1,
};

enum {
    SC_PROGRESSIVE_MODE_OFF = 0,
    SC_PROGRESSIVE_MODE_ON = 1,
};

enum {
    SC_SOUND_MODE_MONO = 0,
    SC_SOUND_MODE_STEREO = 1,
    SC_SOUND_MODE_SURROUND = 2,
};

// Nothing to load on the host: the settings are read when asked.
void SCInit();
// The console language. RR_LANGUAGE takes a code ("JPN", "ENG", "GER", "FRA", "SPA",
// "ITA", "NED", "CHN", "TWN", "KOR"); any other text is English.
u8 SCGetLanguage();
// RR_ASPECT "16:9" gives 16:9, anything else 4:3.
u8 SCGetAspectRatio();
u8 SCGetProgressiveMode();
// RR_SOUND_MODE "mono" or "surround" (any letter case) gives that mode, anything else
// stereo.
u8 SCGetSoundMode();
