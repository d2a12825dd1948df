/*
 * Defines the shared options pointer, null until SetAppInstance stores one.
 */
#include "DataRaceLib/Career/IGDGameOptions.h"

IGDGameOptions* IGDGameOptions::s_poAppInstance = nullptr;
