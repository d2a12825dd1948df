// What the three end-race overlays share: the movie set up to carry transitions out at
// once with static texts, the after-race camera started on the race, the race's sounds
// silenced on the way out, and the reading of their numbered object names ("BTN_choice"
// and a digit, "MOV_pos" or "MOV_pos_pl_" and a digit).
#pragma once
#include "GenericLib/QWChar.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

class CQW_Layout;
class CQW_RPG_Race;
class CQW_ZFlashFile;
class CQW_ZTextEntry;

namespace EndRace {

// The overlays' buttons and their labels.
static constexpr int kButtons = 5;
// The race modes the overlays tell apart.
enum EMode {
    eSeason = 0,
    eChallenge = 1,
    eTimeAttack = 2,
    eInstantAction = 3,
    ePractice = 4,
    eTutorial = 5,
    eTournament = 6,
    eSurvivor = 7,
};
// The title's key, its row chosen by each overlay from the race mode.
constexpr const char* kTitleKey = "GAME_MODES_LOADING_SCREEN";
// The key of a text entry's empty text.
constexpr const char* kEmptyKey = "EMPTY_STRING2";

// A label or title: a dictionary key and row; a null key is the empty text.
struct SText {
    const char* szKey;
    int iRow;
};

// The career's selected race, or null without a game model.
CQW_RPG_Race* SelectedRace();
// The race mode: the first of the career's selection keys (the multiplayer menu sets
// the tournament and survivor modes there, whatever its race's own mode); -1 without a
// game model.
int RaceMode();
// The movie carries transitions out without waiting for its exit label, and places its
// texts as static ones (text mode 2). Nothing without a movie.
void PrepareMovie(CQW_ZFlashFile* file);
// The view listens to the race; its camera manager goes to after-race mode on the first
// human car (the race's car 0 without human cars); six cars at full detail.
void StartAfterRaceCamera(CQW_Layout* view);
// The race's sound categories off, applied at once.
void SilenceRace();

// "BTN_choice" and one digit (any case), nothing after: true, with the label index digit - 1 (-1 for
// "BTN_choice0"); false for any other name.
bool ButtonIndex(const char* name, int* index);
// The row index (digit - 1) of a standings row object's name, "MOV_pos_pl_" and a digit
// (*playerLook set) tested first, then "MOV_pos" and a digit; -1 for any other name.
int RowIndex(const char* name, bool* playerLook);
// The nearest ancestor of obj with a name (a button's or a row's looks are unnamed
// clips), or null.
CQW_ZPlacedObj* NamedAncestor(const CQW_ZPlacedObj* obj);
// The label index of the "BTN_choice" button a "TXT_button" text lies in, 0 to kButtons - 1;
// -1 outside such a button or for a button numbered outside the five.
int LabelIndex(const CQW_ZPlacedObj* text);

// The entry set to text: its key and row, or the empty text for a null key.
void SetKeyText(CQW_ZTextEntry& entry, const SText& text);
// The dictionary text of the movie (its own dictionary, then the shared ones): the
// dictionary's undefined text when neither has it, or with orEmpty the empty string
// (also without a movie or for a null key).
const QWchar* LookUp(CQW_ZFlashFile* file, const SText& text, bool orEmpty = false);
// The object's text mode set, then the entry made its text.
void Show(CQW_ZPlacedObj* obj, EQW_ZTextMode mode, CQW_ZTextEntry* entry);

extern const QWchar kEmptyString[1];

}  // namespace EndRace
