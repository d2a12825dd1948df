/*
 * Holds the one definition of the running race pointer, initially null.
 */
#include "GameLib/Race/CQW_RunningRace.h"

CAbsRace* CQW_RunningRace::s_poRace = nullptr;
