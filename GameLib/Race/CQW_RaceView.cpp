/*
 * Defines the shared race pointer, null until a race is stored.
 */
#include "GameLib/Race/CQW_RaceView.h"

CAbsRace* CQW_RaceView::s_poRace = nullptr;
