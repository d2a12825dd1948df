// What the race states share: the controller and the model of a state's graph, the race
// definition the career has selected, and the movies a race's set-up names (the start
// overlay the race opens at its start, the pause screen it keeps in memory).
#pragma once
#include "Main/Flow/CGDController.h"

class CAbsRace;
class CQW_RPG_Race;

namespace RaceFlow {

CDUX_GameModel* ModelOf(CFSMState* state);
// The race definition of the career's selection (null without one).
CQW_RPG_Race* SelectedRace(CFSMState* state);
// The selection's race mode (-1 outside a graph).
int SelectedMode(CFSMState* state);
// The overlay the race opens from memory as it starts: the attract overlay in attract
// mode, the stop-start overlay in time attack and the tutorial, else the starting grid.
const char* StartOverlay(CFSMState* state);
// The pause screen kept in memory for the race (null: the pause dialog, which needs
// none): the two-player pause for a two-player race of race mode 3, 6 or 7, the season
// pause for career, quick-race and versus races.
const char* PauseMovie(CFSMState* state);
// The loading picture's thread told to stop, the graphics thread taken back and the
// frames cleared again, as the end of every loading screen does.
void EndLoadingScreen();

}  // namespace RaceFlow
