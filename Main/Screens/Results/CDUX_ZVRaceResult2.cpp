/*
 * Ranks the runners of a race by total experience and lists what the player earned, line by line.
 * ExtractRPGInfo runs first in the constructor and fills the runner array and three parallel
 * lists; the row buttons and bars are then built from them. Scrolling goes through the movie:
 * CommandFilter presses an arrow, the movie answers with frame labels, and FrameLabel moves the
 * lists and redraws the rows. The arrows-ready flag links these two steps, so one press has to
 * finish before the next is accepted.
 */
#include "Main/Screens/Results/CDUX_ZVRaceResult2.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOXpBar.h"
#include "Main/FrontEnd/CQW_ZListWalker.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

namespace {

// Separators and empty counts share this text; no list owns it.
QWchar s_wszEmpty[] = {0};
// Stands in for a missing label or list item. Unlike the shared text above it is never put into a
// list itself; CreateAccomplismentLine appends a copy of it.
const QWchar kNothing[] = {0};
// Counts are capped here before they are formatted, so 120 is shown as "99x".
const float kMostCount = 99.0f;

// Each direction is reported under two command codes, and both must be treated alike.
bool IsUp(int c) { return c == 0 || c == 6; }
bool IsDown(int c) { return c == 1 || c == 7; }
bool IsSideways(int c) { return c == 2 || c == 8 || c == 3 || c == 9; }

CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

// Null at any step of the way, without a model, a career or a dynasty mode, gives null, so callers
// need only test the result.
CQW_RPG_Race* SelectedRace() {
    CQW_RPG_System* career = Career();
    return career && career->GetDynastyMode() ? career->GetDynastyMode()->GetSelectedRace() : nullptr;
}

// A copy the lists own (they free their items as character arrays).
QWchar* CopyOf(const QWchar* text) {
    // A null text counts as length 0 and gives a valid copy that holds only the terminator.
    size_t n = 0;
    while (text && text[n]) ++n;
    // Allocated as char because the lists free their items that way. The size is in bytes with
    // room for the terminator: "12" needs three characters, which is 6 bytes at two bytes each.
    char* bytes = NOX::NoxNewA<char>((n + 1) * sizeof(QWchar), __FILE__, __LINE__, __func__, 8);
    if (!bytes) return nullptr;
    QWchar* copy = reinterpret_cast<QWchar*>(bytes);
    for (size_t i = 0; i < n; ++i) copy[i] = text[i];
    copy[n] = 0;
    return copy;
}

// A number, or the "no value" text when it is negative.
void ShowExperience(CDUX_ZOTextEntry& entry, int value) {
    // Zero is a real value and is shown as a number; callers use -1 to say that there is nothing
    // to show.
    if (value >= 0)
        entry.SetInteger(value, 0, 0);
    else
        entry.SetText("EMPTY_STRING", 2);
}

}  // namespace

CDUX_ZVRaceResult2::CDUX_ZVRaceResult2(CQW_ZFlashFile* file, int* focusIndex) : CDUX_ZView(file, focusIndex) {
    // Must come first: the loops below read the runners, their number and the lists that this call
    // fills.
    ExtractRPGInfo();
    for (int i = 0; i < kRows; ++i) {
        std::snprintf(m_aaszAccomplNames[i], sizeof m_aaszAccomplNames[i], "BTN_sub_menu%d", i);
        // Three numbers a row: row 0 takes 61285 to 61287 and row 7 takes 61306 to 61308. The
        // driver rows start right behind at 61309, so another row or field here would run into
        // them.
        const unsigned short first = static_cast<unsigned short>(kFirstAccomplCharacter + 3 * i);
        CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(this, m_aaszAccomplNames[i], "TXT_acc", first, nullptr, true);
        m_apoAccomplRow[i] = row;
        if (!row) continue;
        row->AddTextField("TXT_value1", static_cast<unsigned short>(first + 1), nullptr, true);
        row->AddTextField("TXT_value2", static_cast<unsigned short>(first + 2), nullptr, true);
        // These rows only display text. The list is scrolled with the arrows, so a row must not
        // take input itself.
        row->EnableInput(false);
    }

    CQW_RPG_System* career = Career();
    const CQW_RPG_Driver* player = career ? career->GetPlayerDriver() : nullptr;
    for (int i = 0; i < kRows; ++i) {
        char* look = m_aaszDriverNames[i][0];
        char* levelUpLook = m_aaszDriverNames[i][1];
        std::snprintf(look, sizeof m_aaszDriverNames[i][0], "BTN_pos%d", i + 1);
        std::snprintf(levelUpLook, sizeof m_aaszDriverNames[i][1], "BTN_pos%d_lvlup", i + 1);
        CQW_RPG_Driver* runner = m_apoRunner[i];
        // The player is recognised by pointer, not by name. The row stays -1 when the player is
        // not among the runners, and then no driver row is focusable.
        if (runner && runner == player) m_iPlayerRow = i;

        // Each row has two looks in the movie, plain and level-up, and each look gets a bar of its
        // own. Both bars are given the same driver, so either look can be shown.
        if ((m_apoXpBar[i] = NOX_NEW CDUX_ZOXpBar(this, look, "IMG_barra_xp", "IMG_barra_xpwin"))) {
            m_apoXpBar[i]->SetDriver(runner);
            m_apoXpBar[i]->Reset();
        }
        // Two numbers a row, name and level: row 0 takes 61309 and 61310, row 7 takes 61323 and
        // 61324.
        const unsigned short first = static_cast<unsigned short>(kFirstDriverCharacter + 2 * i);
        CDUX_MSTextBtn* row = NOX_NEW CDUX_MSTextBtn(this, look, "TXT_driver", first, nullptr, true);
        m_apoDriverRow[i] = row;
        // The same answer goes to both looks below, so the player's row can hold the focus
        // whichever of them is shown.
        const bool focusable = i == m_iPlayerRow;
        if (row) {
            row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, look, true, focusable);
            // A row without a runner has no level: its field stays empty.
            QWchar level[16] = {0};
            if (runner) QWsnwprintf(level, sizeof level / sizeof level[0], u"%d", runner->GetLevel());
            row->AddTextField("TXT_lvl", static_cast<unsigned short>(first + 1), level, true);
            row->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, levelUpLook, true, focusable);
        }
        if ((m_apoXpBarLvlUp[i] = NOX_NEW CDUX_ZOXpBar(this, levelUpLook, "IMG_barra_xp", "IMG_barra_xpwin"))) {
            m_apoXpBarLvlUp[i]->SetDriver(runner);
            m_apoXpBarLvlUp[i]->Reset();
        }
        if (!row) continue;
        if (i < m_iNRunners && runner) {
            // Asking with true also clears the driver's level-up flag, so it may be asked only
            // once for each runner. A second call would report no level-up, and the row would fall
            // back to its plain look.
            row->ChangeStatusTo(runner->HasLeveled(true) ? CDUX_ZOAbsMultiStatBtn::eSTATE_1
                                                          : CDUX_ZOAbsMultiStatBtn::eSTATE_0);
            row->SetText(runner->GetName(), 0);
        } else {
            // Both looks were configured as visible above, so a row without a runner has to be
            // hidden explicitly.
            row->SetVisible(false);
        }
        // The player's row keeps its input: switched off, it could never take the focus
        // it is meant to hold.
        if (i != m_iPlayerRow) row->EnableInput(false);
    }

    // Room for four text fields and four buttons. Raise the matching number when adding an
    // association below.
    InitAssociations(4, 4);
    AssociateTextField("TXT_lvl_max", GetMaxDrvLvlText, true, nullptr);
    AssociateTextField("TXT_lvl_min", GetMinDrvLvlText, true, nullptr);
    AssociateTextField("TXT_num_raceXP", GetPlayerRaceXpText, true, nullptr);
    AssociateTextField("TXT_num_totXP", GetPlayerTotalXpText, true, nullptr);
    // The button members are handed over by address and start out null. Press and EvaluateArrows
    // therefore accept a button that has no interface or no placed object yet.
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
    AssociateButton("BTN_up", &m_poUpArrow, true, false);
    AssociateButton("BTN_down", &m_poDownArrow, true, false);
    AssociateButton("BTN_sound", &m_poSoundButton, true, false);
}

// The runners are not deleted, since they come from the race and the career. The lists free the
// text copies they were given, while the shared empty text stays out of their ownership.
CDUX_ZVRaceResult2::~CDUX_ZVRaceResult2() {
    for (CDUX_MSTextBtn*& row : m_apoAccomplRow) NOX::NOX_SAFE_DELETE(row);
    for (CDUX_MSTextBtn*& row : m_apoDriverRow) NOX::NOX_SAFE_DELETE(row);
    for (CDUX_ZOXpBar*& bar : m_apoXpBar) NOX::NOX_SAFE_DELETE(bar);
    for (CDUX_ZOXpBar*& bar : m_apoXpBarLvlUp) NOX::NOX_SAFE_DELETE(bar);
    for (CQW_ZListWalker*& list : m_apoAccomplLists) NOX::NOX_SAFE_DELETE(list);
}

// ---- runners --------------------------------------------------------------------------------

int CDUX_ZVRaceResult2::SortByDriverXP(const void* a, const void* b) {
    // qsort passes the address of each array element, and the elements are themselves pointers, so
    // one more dereference is needed to reach the driver.
    const CQW_RPG_Driver* da = *static_cast<CQW_RPG_Driver* const*>(a);
    const CQW_RPG_Driver* db = *static_cast<CQW_RPG_Driver* const*>(b);
    const long long xa = da ? da->GetXP() : 0;
    // A null driver counts as 0 experience. With 300 for a and 500 for b the result is 1, which
    // puts b first.
    const long long xb = db ? db->GetXP() : 0;
    // Compared rather than subtracted: two totals far apart would overflow an int.
    return xb > xa ? 1 : xb < xa ? -1 : 0;
}

void CDUX_ZVRaceResult2::ExtractRPGInfo() {
    // Called before the early return, so the lists are created and hold their separators even
    // without a career or a race.
    PopulateAccomplList();
    CQW_RPG_System* career = Career();
    CQW_RPG_Race* race = SelectedRace();
    if (!career || !race) return;
    // Every runner of the race, opponents first, then the human player; an opponent id
    // naming nobody is skipped.
    CQW_RPG_Driver* all[CQW_RPG_Race::kMaxOpponents + 1] = {};
    int n = 0;
    // Stopping at kMaxOpponents keeps the last slot of the array free for the player added below.
    for (int i = 0; i < race->GetNOfTotalOpponents() && n < CQW_RPG_Race::kMaxOpponents; ++i)
        if (CQW_RPG_Driver* opponent = race->GetOpponent(i)) all[n++] = opponent;
    CQW_RPG_Driver* player = career->GetPlayerDriver();
    if (race->GetNOfHumanDrivers() > 0 && player) all[n++] = player;
    std::qsort(all, static_cast<size_t>(n), sizeof all[0], SortByDriverXP);
    // Eight rows at most; a player ranked below them takes the last.
    m_iNRunners = std::min(n, kRows);
    // Slots from m_iNRunners on stay null, which the constructor relies on to recognise rows
    // without a runner.
    for (int i = 0; i < m_iNRunners; ++i) m_apoRunner[i] = all[i];
    // With ten runners and the player ranked ninth, the search through the first eight fails and
    // the player replaces the runner in slot 7. With eight or fewer everybody fits and nothing is
    // replaced.
    if (player && n > kRows && std::find(all, all + kRows, player) == all + kRows) m_apoRunner[kRows - 1] = player;
}

// ---- accomplishments --------------------------------------------------------------------------

void CDUX_ZVRaceResult2::PopulateAccomplList() {
    // The loop variable is a reference, so each new list lands in the member array. At most
    // thirteen lines and three separators are added below, 16 entries, well within the capacity of
    // 50.
    for (CQW_ZListWalker*& list : m_apoAccomplLists) {
        list = NOX_NEW CQW_ZListWalker(kRows, false, kEntryCapacity);
        if (list) list->SetSelectedItemIndex(kSelectedRow);
    }
    // One empty entry goes before the lines and two go after them. Each is added to all three
    // lists, so an index means the same line in every list.
    InsertRowSeparator();
    CQW_RPG_Race* race = SelectedRace();
    CQW_RPG_System* career = Career();
    const CQW_RPG_Driver* d = career ? career->GetPlayerDriver() : nullptr;
    const RPG::sRPGSystem_RaceResults* r = race ? race->GetRaceResults(0) : nullptr;
    if (r) {
        auto event = [race, d, r](int e) { return race->GetEventXPGained(d, r, e); };
        // The cast turns a negative position into a huge number, so one test admits exactly 0 to
        // 4. The position doubles as the label row, which is why the other lines use rows from 5
        // on.
        if (static_cast<unsigned>(r->iPosition) <= 4u)
            CreateAccomplismentLine(r->iPosition, race->GetPositionXPGained(d, r), 0.0f, false);
        // Only the position, race record and clean race lines depend on a condition. The others
        // are added for every result, even when they earned nothing.
        if (r->bRaceRecord) CreateAccomplismentLine(5, event(5), 0.0f, false);
        CreateAccomplismentLine(11, event(11), static_cast<float>(r->iNOfLapRecordSettings), false);
        CreateAccomplismentLine(7, event(7), 0.0f, false);
        if (r->bCleanRace) CreateAccomplismentLine(6, event(6), 0.0f, false);
        CreateAccomplismentLine(9, event(9), static_cast<float>(r->iNOfCleanLaps), false);
        CreateAccomplismentLine(10, event(10), 0.0f, false);
        // From here on the label row and the event number can differ: label 14 goes with event 16,
        // 17 with 14, 15 with 17 and 16 with 18. Keep the two apart when adding a line.
        CreateAccomplismentLine(14, event(16), static_cast<float>(r->iNOfPsycheOut), false);
        CreateAccomplismentLine(13, event(13), static_cast<float>(r->iNOfOvertakes), false);
        CreateAccomplismentLine(17, event(14), static_cast<float>(r->iNOfCunningOvertakes), false);
        CreateAccomplismentLine(15, event(17), 0.0f, false);
        CreateAccomplismentLine(16, event(18), 0.0f, false);
        CreateAccomplismentLine(8, event(8), 0.0f, false);
    }
    InsertRowSeparator();
    InsertRowSeparator();
    // All three lists must start at the same entry, or label, count and experience of different
    // lines would appear side by side.
    for (CQW_ZListWalker* list : m_apoAccomplLists)
        if (list) list->SetRowPtr(kFirstEntry);
}

// Adds one entry to each list: the label from row kind of the movie text, the count and the
// experience. A negative kind or a missing text gives an empty label, so the line still takes its
// place.
void CDUX_ZVRaceResult2::CreateAccomplismentLine(int kind, int xp, float count, bool decimals) {
    const QWchar* label = kind >= 0 ? GetMovieString(m_poFile, "RACE_RESULT2", static_cast<unsigned>(kind)) : nullptr;
    QWchar experience[16];
    QWsnwprintf(experience, sizeof experience / sizeof experience[0], u"%d", xp);
    count = std::min(count, kMostCount);
    QWchar counted[16] = {0};
    // A count of 0 means the line has none, and the column stays blank. Otherwise 3 becomes "3x",
    // or "3.0x" with decimals.
    if (count != 0.0f)
        QWsnwprintf(counted, sizeof counted / sizeof counted[0], decimals ? u"%0.1fx" : u"%0.0fx",
                    static_cast<double>(count));
    const QWchar* texts[kLists] = {label ? label : kNothing, counted, experience};
    for (int f = 0; f < kLists; ++f) {
        if (!m_apoAccomplLists[f]) continue;
        // The blank count uses the shared text and passes false, so the list will not try to free
        // a static array.
        if (f == 1 && count == 0.0f) {
            m_apoAccomplLists[f]->Append(s_wszEmpty, false);
            continue;
        }
        QWchar* copy = CopyOf(texts[f]);
        // Passing true gives the copy to the list. When Append refuses it, the copy still belongs
        // to this method and has to be freed here, as the char array it was allocated as.
        if (copy && !m_apoAccomplLists[f]->Append(copy, true)) {
            char* bytes = reinterpret_cast<char*>(copy);
            NOX::NOX_SAFE_DELETE_A(bytes);
        }
    }
}

void CDUX_ZVRaceResult2::InsertRowSeparator() {
    for (CQW_ZListWalker* list : m_apoAccomplLists)
        if (list) list->Append(s_wszEmpty, false);
}

// List 0 can answer for all three, because they are filled and moved together.
int CDUX_ZVRaceResult2::GetNOfEntries() const {
    return m_apoAccomplLists[0] ? m_apoAccomplLists[0]->GetCount() : 0;
}

int CDUX_ZVRaceResult2::GetCurrentEntry() const {
    return m_apoAccomplLists[0] ? m_apoAccomplLists[0]->GetCurrent() : 0;
}

const QWchar* CDUX_ZVRaceResult2::GetEntry(int list, int entry) const {
    if (list < 0 || list >= kLists || !m_apoAccomplLists[list]) return nullptr;
    return static_cast<const QWchar*>(m_apoAccomplLists[list]->GetItem(entry));
}

// Copies the window around the current entry into the row buttons. Field f of a row shows list f,
// so the lists must keep the order in which the constructor set up the fields: label, count,
// experience.
void CDUX_ZVRaceResult2::ShowAccomplRows() {
    for (int r = 0; r < kRows; ++r) {
        CDUX_MSTextBtn* row = m_apoAccomplRow[r];
        if (!row) continue;
        for (int f = 0; f < kLists; ++f) {
            const void* item = m_apoAccomplLists[f] ? m_apoAccomplLists[f]->GetRowPtr(r, nullptr) : nullptr;
            // A row past either end of the list gets an empty text, which also wipes what it
            // showed before the scroll.
            row->SetText(item ? static_cast<const QWchar*>(item) : kNothing, f);
        }
    }
}

void CDUX_ZVRaceResult2::EvaluateArrows() {
    const CQW_ZListWalker* list = m_apoAccomplLists[0];
    // Rows 0 to 7 are the ones shown. The up arrow is wanted when an entry exists at row -1, the
    // down arrow when one exists at row 9.
    const bool wanted[2] = {list && list->GetRowPtr(-1, nullptr) != nullptr,
                            list && list->GetRowPtr(kRows + 1, nullptr) != nullptr};
    CQW_ZCallbackInterface* arrows[2] = {m_poUpArrow, m_poDownArrow};
    for (int a = 0; a < 2; ++a) {
        CQW_ZPlacedObj* obj = arrows[a] ? arrows[a]->GetCallbackObj() : nullptr;
        // An arrow without a placed object is skipped, so RegisterObj calls this again when one
        // arrives. Nothing is written when the state already matches; otherwise object and
        // interface change together.
        if (!obj || obj->IsVisible() == wanted[a]) continue;
        obj->SetVisible(wanted[a]);
        arrows[a]->SetVisible(wanted[a]);
    }
}

// ---- the movie --------------------------------------------------------------------------------

bool CDUX_ZVRaceResult2::Press(CQW_ZCallbackInterface* button) {
    // The cast gives null for a missing button, a button without an object and an object that is
    // no navigation object, so one test covers all three. The result tells CommandFilter whether a
    // press really took place.
    CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(button ? button->GetCallbackObj() : nullptr);
    if (!nav || !nav->IsVisible() || !nav->IsEnabled()) return false;
    nav->SetState(eBUTTON_PRESSED);
    return true;
}

bool CDUX_ZVRaceResult2::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base goes first, since the arrow and sound buttons used below were associated through
    // it.
    bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (CDUX_MSTextBtn* row : m_apoAccomplRow) {
        if (!row || !row->RegisterObj(obj, name)) continue;
        // Redraws all rows as soon as one takes an object, so that a newly placed row shows the
        // current texts.
        ShowAccomplRows();
        return true;
    }
    for (int i = 0; i < kRows; ++i) {
        CDUX_MSTextBtn* row = m_apoDriverRow[i];
        if (row && row->RegisterObj(obj, name)) {
            // Only the player's row is considered for the focus. Setting it waits until here
            // because the navigation needs the placed object, which does not exist in the
            // constructor.
            CQW_ZCallbackInterface* look = i == m_iPlayerRow ? row->GetCBInterface() : nullptr;
            CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(look ? look->GetCallbackObj() : nullptr);
            if (nav && m_poNavigation) m_poNavigation->SetObjWithFocus(nav);
            return true;
        }
        if ((m_apoXpBar[i] && m_apoXpBar[i]->SetCallbackObj(obj, name)) ||
            (m_apoXpBarLvlUp[i] && m_apoXpBarLvlUp[i]->SetCallbackObj(obj, name)))
            return true;
    }
    if (strcasecmp(name, "BTN_up") == 0 || strcasecmp(name, "BTN_down") == 0) {
        // A newly placed arrow does not know the list position, so its visibility is brought into
        // line at once.
        EvaluateArrows();
        return true;
    }
    if (strcasecmp(name, "BTN_sound") == 0 && !m_bSoundPlayed) {
        // Set before the press and whatever its outcome, so the sound button is pressed at most
        // once in the life of the screen.
        m_bSoundPlayed = true;
        Press(m_poSoundButton);
        return true;
    }
    return taken;
}

bool CDUX_ZVRaceResult2::CommandFilter(const SInputMessage* msg) {
    if (msg) {
        const int c = msg->command;
        if (IsUp(c) || IsDown(c)) {
            // The flag is cleared only after a successful press. Pressing a hidden arrow at the
            // end of the list brings no answer from the movie, so clearing it then would block
            // scrolling for good.
            if (m_bArrowsReady && Press(IsUp(c) ? m_poUpArrow : m_poDownArrow)) m_bArrowsReady = false;
            return false;
        }
        // Sideways commands end here without any effect and do not reach the base class.
        if (IsSideways(c)) return false;
    }
    return CDUX_ZView::CommandFilter(msg);
}

void CDUX_ZVRaceResult2::FrameLabel(const char* label) {
    if (label && strcasecmp(label, "FRM_swap_up") == 0) {
        // The swap labels only note the direction; the lists move later, at the rest label.
        m_bScrollDown = false;
    } else if (label && strcasecmp(label, "FRM_swap_down") == 0) {
        m_bScrollDown = true;
    } else if (label && strcasecmp(label, "FRM_rest") == 0) {
        // Kept at 0 or more so that an empty list still gives a valid range for the clamp below.
        const int last = std::max(GetNOfEntries() - 1, 0);
        // With 16 entries and the current one at 15, a step down gives 16 and is clamped back to
        // 15. The direction starts as up, so a rest label before any swap moves from entry 5 to
        // entry 4.
        const int next = std::min(std::max(GetCurrentEntry() + (m_bScrollDown ? 1 : -1), 0), last);
        for (CQW_ZListWalker* list : m_apoAccomplLists)
            if (list) list->SetRowPtr(next);
        // Arrows and rows both read the position just set, so they have to follow the move. Only
        // then is the next press allowed.
        EvaluateArrows();
        ShowAccomplRows();
        m_bArrowsReady = true;
    }
    CDUX_ZView::FrameLabel(label);
}

int CDUX_ZVRaceResult2::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    // The driver rows are named "BTN_pos" plus a number, and 7 is the length of that prefix.
    // Activating the focused row thus acts as the confirm button, and the request itself is
    // answered with 0.
    if (t && t->IsIndexed("BTN_pos", 7, nullptr)) {
        Press(m_poConfirmButton);
        return 0;
    }
    return CDUX_ZView::TransitionRequest(t);
}

// ---- texts --------------------------------------------------------------------------------------

bool CDUX_ZVRaceResult2::PlayerRaceXP(int* xp) {
    CQW_RPG_System* career = Career();
    CQW_RPG_Race* race = SelectedRace();
    // On failure the caller's variable is left untouched.
    if (!career || !race || !career->GetPlayerDriver()) return false;
    *xp = race->GetTotalXPGained(career->GetPlayerDriver(), race->GetRaceResults(0));
    return true;
}

const CDUX_ZOTextEntry& CDUX_ZVRaceResult2::GetMaxDrvLvlText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = static_cast<CDUX_ZVRaceResult2*>(view)->m_oMaxLevelText;
    entry.SetText("EMPTY_STRING2", 0);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVRaceResult2::GetMinDrvLvlText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = static_cast<CDUX_ZVRaceResult2*>(view)->m_oMinLevelText;
    entry.SetText("EMPTY_STRING2", 0);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVRaceResult2::GetPlayerRaceXpText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = static_cast<CDUX_ZVRaceResult2*>(view)->m_oRaceXpText;
    // This preset survives when PlayerRaceXP fails, and ShowExperience then shows the "no value"
    // text.
    int xp = -1;
    PlayerRaceXP(&xp);
    ShowExperience(entry, xp);
    return entry;
}

const CDUX_ZOTextEntry& CDUX_ZVRaceResult2::GetPlayerTotalXpText(CDUX_ZView* view, float) {
    CDUX_ZOTextEntry& entry = static_cast<CDUX_ZVRaceResult2*>(view)->m_oTotalXpText;
    CQW_RPG_System* career = Career();
    const CQW_RPG_Driver* d = career ? career->GetPlayerDriver() : nullptr;
    int value = -1;
    if (d) {
        // Shows the experience gained within the current level. Entry level - 1 of the table is
        // the total at which the level begins: at level 3 with 2500 points and a third entry of
        // 2000, the field shows 500.
        const int level = d->GetLevel();
        const int32_t* table = career->GetLevelTresholds();
        value = d->GetXP();
        // Level 0, a missing table or a level beyond its end leaves the full total, and the table
        // is not read out of range.
        if (level > 0 && table && level - 1 < CQW_RPG_System::kNLevelTresholds) value -= table[level - 1];
    }
    ShowExperience(entry, value);
    return entry;
}
