/*
 * Defines the shared options pointer, null until SetAppInstance is called.
 */
#include "GameLib/Replay/IQW_GameOptions.h"

IQW_GameOptions* IQW_GameOptions::s_poAppInstance = nullptr;
