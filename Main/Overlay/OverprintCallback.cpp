/*
 * Turns a movie's file name into its in-race view in two steps: FindRow scans a table of name
 * prefixes for a row number, and OverprintCallback calls the builder stored in that row. Row
 * numbers start at 1 so that 0 can mean no match, which is why the table is indexed with row - 1.
 */
#include "Main/Overlay/OverprintCallback.h"

#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/Overlay/CDUX_ZVGOAttract.h"
#include "Main/Overlay/CDUX_ZVGOSResults.h"
#include "Main/Overlay/CDUX_ZVGOStopStart.h"
#include "Main/Overlay/CQW_GameMain.h"
#include "Main/Overlay/CQW_RaceOverprint.h"
#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "Main/Overlay/CQW_ZVGOStartingGrid.h"
#include "Main/Screens/Race/CDUX_ZVAttract.h"
#include "Main/Screens/Race/CQW_ZVEndRaceChallenge.h"
#include "Main/Screens/Race/CQW_ZVEndRaceMultiplayer.h"
#include "Main/Screens/Race/CQW_ZVEndraceSeason.h"
#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"
#include "Main/Overlay/Hud/CQW_ZVGOChallenge.h"
#include "Main/Overlay/Hud/CQW_ZVGOMultiplayer.h"
#include "Main/Overlay/Hud/CQW_ZVGOQuickRace.h"
#include "Main/Overlay/Hud/CQW_ZVGOVsClock.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"

namespace {

// One signature for all rows. A builder whose view wants more than the file supplies the rest
// itself, as the end-race builders do with nullptr.
typedef CQW_ZView* (*RowBuilder)(CQW_ZFlashFile* file);

CQW_ZView* StartingGrid(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVGOStartingGrid(file); }
CQW_ZView* StopStart(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVGOStopStart(file); }
// The attract movie lets the race show through.
CQW_ZView* Attract(CQW_ZFlashFile* file) {
    CQW_ZView* view = NOX_NEW CDUX_ZVAttract(file);
    // A failed allocation leaves view null; the movie's background setting is then not touched and
    // null goes back to the caller.
    if (view && file && file->GetDisplayList()) file->GetDisplayList()->SetBackgroundPainting(false);
    return view;
}
CQW_ZView* Gauge(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVGOGauge(file); }
CQW_ZView* EndRaceSeason(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVEndraceSeason(file, nullptr); }
CQW_ZView* EndRaceChallenge(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVEndRaceChallenge(file, nullptr); }
CQW_ZView* EndRaceMultiplayer(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVEndRaceMultiplayer(file, nullptr); }
CQW_ZView* QuickRace(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVGOQuickRace(file); }
CQW_ZView* VsClock(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVGOVsClock(file); }
CQW_ZView* Career(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVGOCareer(file); }
CQW_ZView* Multiplayer(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVGOMultiplayer(file); }
CQW_ZView* Challenge(CQW_ZFlashFile* file) { return NOX_NEW CQW_ZVGOChallenge(file); }
CQW_ZView* AttractLayout(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVGOAttract(file); }
CQW_ZView* SplitResults(CQW_ZFlashFile* file) { return NOX_NEW CDUX_ZVGOSResults(file); }

// Pairs the beginning of a movie name with the function that builds its view.
struct SRow {
    const char* szPrefix;
    RowBuilder pfnBuild;
};

// In this order: "Menu\X2_OverPrint." needs the dot after the word, so neither the
// challenge layout nor the tutorial's matches it.
const SRow kTable[OverprintTable::kRows] = {
    {"Menu\\Starting_Grid.", StartingGrid},       // 1
    {"Menu\\GO_StopStart.", StopStart},           // 2
    {"Menu\\Attract.", Attract},                  // 3
    {"Menu\\GO_Attract.", AttractLayout},         // 4
    {"Menu\\X2_OverPrint.", QuickRace},           // 5 quick race
    {"Menu\\X2_Vsclock.", VsClock},               // 6 time attack
    {"Menu\\X2_OverPrint_CH.", Challenge},        // 7 challenge
    {"Menu\\X2_Career.", Career},                 // 8 career
    {"Menu\\rpm_gauge_", Gauge},                  // 9
    {"Menu\\rpm_gauge_mp_", Gauge},               // 10 (row 9 takes every such name)
    {"Menu\\endrace_season.", EndRaceSeason},     // 11
    {"Menu\\endrace_ch.", EndRaceChallenge},      // 12
    {"Menu\\endrace_multiplayer.", EndRaceMultiplayer},  // 13
    {"Menu\\GO_SRaceResult.", SplitResults},      // 14
    {"Menu\\X2_vsOpp.", Career},                  // 15 career
    {"Menu\\x2_multiplayer.", Multiplayer},       // 16 multiplayer
};

}  // namespace

namespace OverprintTable {

// The first hit wins, and whatever follows the prefix in the name is ignored.
// "Menu\rpm_gauge_mp_a" already matches at i = 8 and gives row 9, so a prefix that extends another
// one is reached only if it stands before it. A null or unmatched name gives 0.
int FindRow(const char* name) {
    if (!name) return 0;
    // kRows fixes the table's size, so raising it without adding an entry would leave a null
    // prefix here, which strlen cannot take.
    for (int i = 0; i < kRows; ++i) {
        const char* prefix = kTable[i].szPrefix;
        // A name shorter than the prefix fails at its terminator, so the length passed never makes
        // the comparison read past the name's end.
        if (strncasecmp(name, prefix, std::strlen(prefix)) == 0) return i + 1;
    }
    return 0;
}

// The range test keeps row 0, FindRow's answer for no match, from indexing entry -1.
const char* GetPrefix(int row) { return row >= 1 && row <= kRows ? kTable[row - 1].szPrefix : nullptr; }

}  // namespace OverprintTable

// Each call builds a new view. The caller gets the same null for an unmatched name as for a failed
// allocation, and file goes to the builder unchecked.
CQW_ZView* OverprintCallback(CQW_ZFlashFile* file, const char* name) {
    const int row = OverprintTable::FindRow(name);
    return row ? kTable[row - 1].pfnBuild(file) : nullptr;
}
