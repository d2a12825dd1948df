// The dialogs of the in-race pause and of the replay's pause. Their texts depend on the
// mode and the race being run, so each entry sets them again over what the graph gave.
#pragma once
#include "Main/Flow/CGDController.h"
#include "Main/Flow/States/CZDialog.h"

// The pause of the modes without a pause movie of their own (time attack, challenges,
// tutorial, the other two-player races): titled with the game mode, the race's name as
// subtitle; a challenge shows its description ("<name key>_DESC", the race's name row),
// the others "PAUSE". Buttons: resume, restart, rumble, leave.
class CGDController::CZDialogPause : public CQW_GDController::CZDialog {
public:
    // Room for the description key with its end: a name key too long for "_DESC" after it
    // shows the plain "PAUSE" instead of a cut key.
    static constexpr int kDescKeySize = 50;
    // key := nameKey followed by "_DESC"; false, with key empty, when that does not fit.
    static bool DescKey(const char* nameKey, char (&key)[kDescKeySize]);

    void OnEnter() override;
    // The game mode's description text.
    CDUX_ZOTextEntry* GetTitle() override;
};

// Asks before restarting: the tutorial's own warning, the time-attack warning (row 2) or
// the general one (row 0).
class CGDController::CZDialogConfirmRestartGame : public CQW_GDController::CZDialog {
public:
    void OnEnter() override;
};

// Asks before leaving: the tutorial's own warning; in time attack row 1 while autosave
// still works (the race's best time would be saved), row 0 once it was given up; the
// general row 0 otherwise.
class CGDController::CZDialogConfirmExitGame : public CQW_GDController::CZDialog {
public:
    void OnEnter() override;
};

// The options of a paused replay: resume, then restart and leave, or only leave where a
// restart is not allowed (a season race, a challenge already met). Text "PAUSE" row 1.
class CGDController::CZReplayPause : public CQW_GDController::CZDialog {
public:
    void OnEnter() override;
};
