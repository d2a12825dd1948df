/*
 * Defines the shared career pointer, which is null until SetAppInstance stores one.
 */
#include "DataRaceLib/Career/IGDCareer.h"

IGDCareer* IGDCareer::s_poAppInstance = nullptr;
