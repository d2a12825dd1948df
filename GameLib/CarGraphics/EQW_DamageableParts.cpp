/*
 * Supplies car part names looked up by enum value; a string left out would still compile, shift
 * the later parts and leave the last entry null.
 */
#include "GameLib/CarGraphics/EQW_DamageableParts.h"

const char* const g_aszDamageablePartNames[eQW_NumDamageableParts] = {
    "chassis",     "fbumper",    "rbumper",     "frLight",    "flLight",      "frGlass",     "frGlassBrk",
    "flGlass",     "flGlassBrk", "rrLight",     "rrLight_01", "rrLightBrk",   "rrLightLit",  "rrLightStop",
    "rrLightRev",  "rlLight",    "rlLight_01",  "rlLightBrk", "rlLightLit",   "rlLightStop", "rlLightRev",
    "rStop",       "fWindscreen", "rWindScreen", "rWindow",   "lWindow",
};
