/*
 * Defines the shared application pointer, null until SetAppInstance is called.
 */
#include "DataRaceLib/Events/IGDRaceApp.h"

IGDRaceApp* IGDRaceApp::s_poAppInstance = nullptr;
