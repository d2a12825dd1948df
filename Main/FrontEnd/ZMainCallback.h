// The view factory of the menu player: it chooses the game-side view of every opened
// movie from the movie's file name alone. First a fixed, ordered table of 66 name
// prefixes (compared without regard to case over the prefix's own length, its trailing
// "." included where it has one), then the in-race overlay factory, then the dialog
// models of the player's options (the name's stem compared with the start of each
// model's name). Null when nothing fits or the view's memory cannot be had: the movie
// then runs without a view.
//
// Rows whose screens are not part of the game yet build the common view; the
// pad-disconnection rows build the Nunchuk notice; a dialog model builds the dialog view.
#pragma once

class CQW_ZFlashFile;
class CQW_ZView;

typedef CQW_ZView* (*ZViewFactory)(CQW_ZFlashFile* file, const char* name);

CQW_ZView* ZMainCallback(CQW_ZFlashFile* file, const char* name);

namespace ZMainCallbackTable {

static constexpr int kRows = 66;

// The row (1 to 66) of the first prefix that begins the name; 0 for none.
int FindRow(const char* name);
// The prefix of a row (1 to 66); null outside.
const char* GetPrefix(int row);
// The index of the first dialog model whose name begins with the name's stem; -1.
int FindDialogModel(const char* name);

// The in-race overlay factory asked after the table (OverprintCallback by default).
void SetOverprintCallback(ZViewFactory overlay);
ZViewFactory GetOverprintCallback();

}  // namespace ZMainCallbackTable
