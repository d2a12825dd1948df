/*
 * Answers the console's settings questions from the host's settings at the moment of each call,
 * turning their text and flags into the console's small numeric codes. Nothing is kept between
 * calls, and text that matches no known choice falls back to a default.
 */
#include "Platform/SC/SC.h"

#include <cstring>
#include <strings.h>

#include "Platform/Host/Settings.h"

void SCInit() {}

u8 SCGetLanguage() {
    static const struct {
        const char* code;
        u8 language;
    } kCodes[] = {{"JPN", SC_LANG_JAPANESE},     {"ENG", SC_LANG_ENGLISH},      {"GER", SC_LANG_GERMAN},
                  {"FRA", SC_LANG_FRENCH},       {"SPA", SC_LANG_SPANISH},      {"ITA", SC_LANG_ITALIAN},
                  {"NED", SC_LANG_DUTCH},        {"CHN", SC_LANG_SIMP_CHINESE}, {"TWN", SC_LANG_TRAD_CHINESE},
                  {"KOR", SC_LANG_KOREAN}};
    const std::string& language = Host::GetSettings().language;
    for (const auto& entry : kCodes) {
        // Letter case is ignored but the whole text must match: "ger" gives SC_LANG_GERMAN, while
        // "german" runs through the table and ends as English.
        if (strcasecmp(language.c_str(), entry.code) == 0) return entry.language;
    }
    return SC_LANG_ENGLISH;
}

u8 SCGetAspectRatio() { return Host::GetSettings().aspect == "16:9" ? SC_ASPECT_RATIO_16x9 : SC_ASPECT_RATIO_4x3; }

u8 SCGetProgressiveMode() {
    return Host::GetSettings().progressive ? SC_PROGRESSIVE_MODE_ON : SC_PROGRESSIVE_MODE_OFF;
}

u8 SCGetSoundMode() {
    const std::string& mode = Host::GetSettings().soundMode;
    if (strcasecmp(mode.c_str(), "mono") == 0) return SC_SOUND_MODE_MONO;
    if (strcasecmp(mode.c_str(), "surround") == 0) return SC_SOUND_MODE_SURROUND;
    return SC_SOUND_MODE_STEREO;
}
