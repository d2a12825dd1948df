// What the results screens share besides the loading screens' common part: the quiet
// menus they start with, the loading-text positions they leave for the end-of-loading
// screen, the selected race, and the texts of the result rows.
#pragma once
#include "GenericLib/QWChar.h"
#include "QuibPlayer/Views/CQW_ZCallbackObj.h"

class CQW_RPG_Race;
class CQW_RPG_System;
class CQW_ZFlashFile;
namespace RPG {
struct sRPGSystem_RaceResults;
}

namespace ResultsSupport {

// The text of a time nobody can show.
extern const QWchar kNoTime[];
// The result rows: at most eight.
static constexpr int kRows = 8;

// A pad message over the results would be frozen into the loading picture, and the
// music stops for the race's tear-down: pad-connection notices off, jukebox on none.
void QuietMenus();
// "MOV_load" and "TXT_loading" (any case): their place in the movie becomes the
// end-of-loading screen's continue button and white box. True for either.
bool RecordLoadingPosition(CQW_ZCallbackObj* obj, const char* name);
// The object's nearest ancestor of that name (any case), null when none has it; and
// whether there is one.
CQW_ZPlacedObj* Panel(CQW_ZCallbackObj* obj, const char* panel);
bool IsInside(const CQW_ZCallbackObj* obj, const char* panel);

// A row of a key in the movie's own dictionary (the shared ones for a key it lacks);
// never null.
const QWchar* MovieText(CQW_ZFlashFile* movie, const char* key, unsigned int row);
// Case-insensitive comparison of two names (ASCII letters folded); false for a null one.
bool SameName(const QWchar* a, const QWchar* b);

CQW_RPG_System* Career();
CQW_RPG_Race* SelectedRace();
// The result record of whoever finished in position p: the human players' first, then
// the opponents' (of an opponent that exists); null for nobody.
const RPG::sRPGSystem_RaceResults* ResultInPosition(const CQW_RPG_Race& race, int p);
// A best lap in the long form when it is above one second, else "--:--:--".
const QWchar* BestLapText(float lap);
// The total-time text of position p: "DNF" row 1 of the movie's dictionary for a runner
// who did not finish (and, with twoPlayerRule in a two-player race, for a human whose
// race ended short of the line), the winner's time in the long form, the others' gap to
// it in the short form after "+". Written in the view's shared buffer.
const QWchar* TotalTimeText(CQW_ZFlashFile* movie, const CQW_RPG_Race& race, int p, bool twoPlayerRule);

}  // namespace ResultsSupport
