// The in-race overlay factory: the view of every in-race movie, chosen from the start of
// the movie's file name (compared without regard to case over each prefix's own length,
// in a fixed order). The menu view factory asks it after its own table. Null for a name
// with no row (the tutorial's layout among them) or when the view's memory cannot be
// had: the movie then plays without game-side control.
//
// Rows whose views are not part of the game yet build stand-ins: head-up rows a plain
// CQW_RaceOverprint, the starting grid and the attract movie a plain CQW_GameMain, the
// attract layout and the two-player result a plain CRXAfterRaceCamera, the gauge rows a
// plain view on layer 0.
#pragma once

class CQW_ZFlashFile;
class CQW_ZView;

CQW_ZView* OverprintCallback(CQW_ZFlashFile* file, const char* name);

namespace OverprintTable {

static constexpr int kRows = 16;

// The row (1 to kRows) of the first prefix that begins the name; 0 for none.
int FindRow(const char* name);
const char* GetPrefix(int row);

}  // namespace OverprintTable
