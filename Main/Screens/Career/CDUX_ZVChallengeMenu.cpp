/*
 * Runs the career's challenge menu: a button and a list of events for each group, icons for the
 * events' states, and texts about whatever is in focus. The constructor first copies the career's
 * races into the screen's own records, then builds the buttons and lists from them. After that
 * m_poCurrent, which points at the record of a group or of an event, is the shared state: focus
 * changes and list notifications move it, and the text callbacks and row icons read it. Confirming
 * an event writes its challenge type and id into the career's selection before the transition goes
 * on.
 */
#include "Main/Screens/Career/CDUX_ZVChallengeMenu.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_ChallengePars.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/FrontEnd/CDUX_ZOSubMenuButton.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVSeasonOverview.h"
#include "QuibPlayer/Display/CQW_ZAllocator.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"
#include "QuibPlayer/Views/CQW_ZActionGoToLabel.h"
#include "QuibPlayer/Views/CQW_ZActionPlay.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

const char* const CDUX_ZVChallengeMenu::kStateLibrary = "iconsMedalsCh.lib";

namespace {

const QWchar kEmpty[] = u"";
// An event's iState is the index into the bitmaps made from this list, so the order has to match
// the eSTATE values. Entry i gets number kFirstStateNumber + i, which makes "icona_pass" 61105.
const char* const kStateNames[CDUX_ZVChallengeMenu::kStates] = {"icona_fail", "icona_nd", "icona_d", "icona_pass"};
const unsigned short kFirstStateNumber = 61102;
const unsigned short kFirstButtonCharacter = 61083;
const unsigned short kFirstRowCharacter = 61133;
const int kDescKeySize = 64;
// Compared with the selection's mode when ExtractChallRPGInfo decides what is unlocked; in any
// other mode each event is open.
enum { eMODE_SEASON = 0, eMODE_CHALLENGE = 1 };

// Ignores case, and a null name matches nothing, so callers can pass GetName() straight in.
bool StartsWith(const char* name, const char* prefix) {
    return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// Two command numbers count as left and two as right; TransitionRequest builds its own left
// command from the 2.
bool IsLeft(int c) { return c == 2 || c == 8; }
bool IsRight(int c) { return c == 3 || c == 9; }

const CQW_ZPlacedObj* FindAncestor(const CQW_ZPlacedObj* obj, const char* prefix) {
    // Starts at the parent, so the object's own name is not tested, and returns the nearest match.
    for (const CQW_ZPlacedObj* up = obj ? obj->GetParent() : nullptr; up; up = up->GetParent())
        if (StartsWith(up->GetName(), prefix)) return up;
    return nullptr;
}

// The number right after the prefix; -1 when no digit follows.
int NumberAfter(const char* name, const char* prefix) {
    // The name must already be known to start with the prefix, whose length is skipped without a
    // check. "BTN_ch3" after "BTN_ch" gives 3, and reading stops at the first character that is
    // not a digit.
    const char* digits = name + std::strlen(prefix);
    return *digits >= '0' && *digits <= '9' ? std::atoi(digits) : -1;
}

// Compares the objects themselves, because the rows of all the lists are given the same
// "BTN_sub_menu" name and a name could not tell the groups apart.
bool IsAncestor(const CQW_ZPlacedObj* ancestor, const CQW_ZPlacedObj* obj) {
    if (!ancestor) return false;
    for (const CQW_ZPlacedObj* up = obj ? obj->GetParent() : nullptr; up; up = up->GetParent())
        if (up == ancestor) return true;
    return false;
}

CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

}  // namespace

CDUX_ZVChallengeMenu::CDUX_ZVChallengeMenu(CQW_ZFlashFile* file, int* focusIndex) : CDUX_ZView(file, focusIndex) {
    InitBitmaps();
    // Has to run before the sub-menus are built, since they take their event counts and items from
    // the records filled here.
    ExtractChallRPGInfo();
    for (int i = 0; i < kGroups; ++i) {
        // Movie names count from 1, so index 0 gives "BTN_ch1" and "MOV_ch1"; FocusGroup and
        // RegisterObj subtract the 1 again.
        std::snprintf(m_aaszNames[i][0], sizeof m_aaszNames[i][0], "BTN_ch%d", i + 1);
        std::snprintf(m_aaszNames[i][1], sizeof m_aaszNames[i][1], "MOV_ch%d", i + 1);
        m_apoButtons[i] = NOX_NEW CDUX_ZOSubMenuButton(this, m_aaszNames[i][0], "TXT_menu",
                                                       static_cast<unsigned short>(kFirstButtonCharacter + i), nullptr,
                                                       true);
        if (m_apoButtons[i]) m_apoButtons[i]->SetText(MovieText("CHALLENGES_M", m_aiOrder[i]), 0);
    }
    for (CDUX_ZOSubMenuButton* button : m_apoButtons)
        if (button) button->AddSubObject("BTN_dx");

    // Twelve text fields and one button, matching the calls below; a field added there needs the
    // count raised here.
    InitAssociations(12, 1);
    AssociateTextField("TXT_desc", GetDescWindowText, true, nullptr);
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    // The numbers in the callbacks' names do not follow the fields: "TXT_info1" takes GetInfo2Txt,
    // which reads the first info text. The pairs 1 and 2, and 3 and 4, are crossed in this way.
    AssociateTextField("TXT_info1", GetInfo2Txt, true, nullptr);
    AssociateTextField("TXT_info2", GetInfo1Txt, true, nullptr);
    AssociateTextField("TXT_info3", GetInfo4Txt, true, nullptr);
    AssociateTextField("TXT_info4", GetInfo3Txt, true, nullptr);
    AssociateTextField("TXT_title_5", GetTitle5Txt, true, nullptr);
    AssociateTextField("TXT_info5", GetInfo5Txt, true, nullptr);
    AssociateTextField("TXT_info6", GetInfo6Txt, true, nullptr);
    AssociateTextField("TXT_info7", GetInfo7Txt, true, nullptr);
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);

    // Each list takes as many numbers as it has events: groups of 5 and 3 events start at 61133
    // and 61138, and the next one at 61141.
    unsigned short character = kFirstRowCharacter;
    for (int i = 0; i < kGroups; ++i) {
        // All the buttons have to exist by now, because m_aiOrder may name any of them as the head
        // of this list.
        CDUX_ZOSubMenuButton* head = m_apoButtons[m_aiOrder[i]];
        m_apoSubMenus[i] = NOX_NEW CDUX_ZOSMText(kFirstSubMenuId + static_cast<unsigned int>(i), this,
                                                 m_aaszNames[i][1], head ? head->GetCBInterface() : nullptr);
    }
    for (int c = 0; c < kGroups; ++c) {
        CDUX_ZOSMText* subMenu = m_apoSubMenus[c];
        if (!subMenu) continue;
        SChallenge& g = m_aoChallenges[c];
        subMenu->SetList(g.iEvents, kRows, 1);
        subMenu->SetStartItem(0);
        subMenu->SetText(g.aoItems, static_cast<unsigned int>(g.iEvents), "BTN_sub_menu", "TXT_sub_menu", character,
                         true);
        character = static_cast<unsigned short>(character + g.iEvents);
    }
    UpdateGroupIcons();
}

CDUX_ZVChallengeMenu::~CDUX_ZVChallengeMenu() {
    // The sub-menus go before the buttons, since each was built on the interface of its head
    // button.
    for (CDUX_ZOSMText*& subMenu : m_apoSubMenus) NOX::NOX_SAFE_DELETE(subMenu);
    m_poSubMenus = nullptr;
    for (CDUX_ZOSubMenuButton*& button : m_apoButtons) NOX::NOX_SAFE_DELETE(button);
    for (CQW_ZOBitmapInfo& state : m_aoStates) state.Unload();
    if (m_bLibraryLoaded && m_poFile && m_poFile->GetTextureMng())
        m_poFile->GetTextureMng()->UnloadLibrary(kStateLibrary);
}

void CDUX_ZVChallengeMenu::InitWindow() {
    // Beyond the window itself, opening the screen switches the jukebox to its menu usage; without
    // an audio manager or a jukebox that step is skipped.
    CQW_ZView::InitWindow();
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    if (CQW_JukeBox* jukebox = audio ? audio->GetJukeBox() : nullptr) jukebox->SetUsage(CQW_JukeBox::eUsage_Menu);
}

// ---- the career's challenges ------------------------------------------------------------

const QWchar* CDUX_ZVChallengeMenu::MovieText(const char* key, int row) const {
    // A null key or negative row is caught before the lookup, and a string that is not found
    // becomes an empty one, so callers never receive null.
    const QWchar* text = key && row >= 0 ? GetMovieString(m_poFile, key, static_cast<unsigned int>(row)) : nullptr;
    return text ? text : kEmpty;
}

// Copies all that the screen shows about the races in one pass. Icons and texts then work from
// these copies, so a change in the career shows only after this has run again. Without a career
// the records are left as they were.
void CDUX_ZVChallengeMenu::ExtractChallRPGInfo() {
    CQW_RPG_System* career = Career();
    if (!career) return;
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    CQW_RPG_Driver* driver = career->GetPlayerDriver();
    CQW_RPG_DynastyMode::SSelection& sel = dynasty->GetSelection();
    // The selection's challenge type follows the loop below and is put back at the end. A return
    // added in between would leave the career on another group than the player chose.
    const int savedType = sel.iChallengeType;
    const bool allUnlocked = career->GetGeneralPars().bAllUnlocked;
    typedef CDUX_ZVSeasonOverview Info;
    for (int c = 0; c < kGroups; ++c) {
        SChallenge& g = m_aoChallenges[c];
        sel.iChallengeType = c;
        g.oLabel.SetText(MovieText("CHALLENGES_M", c), true);
        g.oLabelEntry.SetText("CHALLENGES_M", static_cast<u16>(c));
        g.oHead.bIsGroup = true;
        g.oHead.iGroup = c;
        g.oHead.pwszDescription = MovieText("CHALL_DESC", c);
        // A group has no race of its own, so all its info texts are filled with the same
        // "EMPTY_STRING" row.
        for (QWchar* info : g.oHead.awszInfo) Info::CopyInfo(info, MovieText("EMPTY_STRING", 3));
        const int events =
            dynasty->GetNOfEventsForModality(sel.iMode, sel.iSeason, sel.iChampionship, c, sel.iTournamentType);
        // The sub-menu holds five events: those after them are left out.
        g.iEvents = events < kEvents ? (events > 0 ? events : 0) : kEvents;
        for (int j = 0; j < g.iEvents; ++j) {
            SEvent& e = g.aoEvents[j];
            CQW_RPG_Race* race = dynasty->GetRaceByModeAndEventId(sel.iMode, sel.iSeason, sel.iChampionship, c,
                                                                  sel.iTournamentType, j);
            e.poRace = race;
            e.oInfo.iGroup = c;
            // A missing race still takes up its place in the list, but with poRace null, and
            // TransitionRequest refuses to confirm such an event.
            if (!race) continue;
            g.aoItems[j].SetText(MovieText(race->GetRaceNameKey(), race->GetRaceNameRow()), true);
            bool unlocked = true;
            if (allUnlocked) {
                unlocked = true;
            } else if (sel.iMode == eMODE_SEASON) {
                // Event ids count from 0: with 3 events unlocked, ids 0 to 2 are open and id 3 is
                // locked.
                unlocked = race->GetEventId() < dynasty->GetUnlockedEvents(sel.iSeason, sel.iChampionship);
            } else if (sel.iMode == eMODE_CHALLENGE && race->GetEventId() != 0) {
                // In challenge mode event 0 is open from the start, and each later one needs a win
                // in the event before it: event 2 opens once event 1 is won. If that earlier race
                // is not found, the event stays locked.
                const CQW_RPG_Race* previous = dynasty->GetRaceByModeAndEventId(
                    sel.iMode, sel.iSeason, sel.iChampionship, c, sel.iTournamentType, race->GetEventId() - 1);
                unlocked = previous && driver->HasWonRace(previous->GetId());
            }
            g.aoItems[j].SetState(unlocked);
            // A key that does not fit finds no text.
            char key[kDescKeySize];
            // snprintf returns the length the whole key would need, which reveals a cut one: a
            // name key of 58 characters makes 63 with "_DESC" and fits, one of 59 makes 64 and
            // does not.
            const int n = std::snprintf(key, sizeof key, "%s_DESC", race->GetRaceNameKey());
            e.oInfo.pwszDescription = n > 0 && n < kDescKeySize ? MovieText(key, race->GetRaceNameRow()) : kEmpty;
            const CQW_RPG_Car* car = career->GetDUXCars()->GetCarOfType(race->GetCarModelId());
            Info::CopyInfo(e.oInfo.awszInfo[0], car ? MovieText(car->GetBrandNameKey(), car->GetBrandNameRow()) : kEmpty);
            Info::CopyInfo(e.oInfo.awszInfo[1], car ? MovieText(car->GetCarNameKey(), car->GetCarNameRow()) : kEmpty);
            const CQW_RPG_Track* track = career->GetTracks()->GetTrack(race->GetTrackId());
            Info::CopyInfo(e.oInfo.awszInfo[2],
                           track ? MovieText(track->GetTrackNameKey(), track->GetTrackNameRow()) : kEmpty);
            Info::CopyInfo(e.oInfo.awszInfo[3], track ? MovieText(track->GetTrackNameKey(), 2) : kEmpty);
            const CQW_RPG_ChallengePars* pars = race->GetChallengePars();
            // Info text 4 is the heading and 5 its value. A time limit is tested first and shows
            // the time; checkpoint speeds without a limit show the empty string; any other race
            // shows its number of laps.
            const bool timeLimit = pars->abOn[CQW_RPG_ChallengePars::eTimeLimit];
            Info::CopyInfo(e.oInfo.awszInfo[4], MovieText("CHALL_MENU", timeLimit ? 1 : 0));
            if (timeLimit) {
                Info::CopyInfo(e.oInfo.awszInfo[5], CreateTimeString(pars->fTimeLimit, true, false, false));
            } else if (pars->abOn[CQW_RPG_ChallengePars::eCheckPointSpeeds]) {
                Info::CopyInfo(e.oInfo.awszInfo[5], MovieText("EMPTY_STRING", 3));
            } else {
                QWsnwprintf(s_wszTxtTmpBuffer, kTmpBufferSize, u"%d", race->GetNOfLaps());
                Info::CopyInfo(e.oInfo.awszInfo[5], s_wszTxtTmpBuffer);
            }
            Info::CopyInfo(e.oInfo.awszInfo[6], MovieText("WET_CONDITION", race->IsWet() ? 1 : 0));
            // The shared buffer may still hold the lap count, which has already been copied into
            // the record above.
            QWsnwprintf(s_wszTxtTmpBuffer, kTmpBufferSize, u"%d", race->GetNOfTotalOpponents());
            Info::CopyInfo(e.oInfo.awszInfo[7], s_wszTxtTmpBuffer);
            // A win is tested before the lock, so an event already won shows as won even if the
            // rules above would lock it.
            e.iState = driver->HasWonRace(race->GetId()) ? eSTATE_WON : unlocked ? eSTATE_OPEN : eSTATE_LOCKED;
        }
    }
    sel.iChallengeType = savedType;
}

void CDUX_ZVChallengeMenu::InitBitmaps() {
    if (CQW_ZTextureMng* textures = m_poFile ? m_poFile->GetTextureMng() : nullptr) {
        textures->LoadLibrary(kStateLibrary, true);
        m_bLibraryLoaded = true;
    }
    // Only names and numbers are set here; RegisterObj loads the textures once icon objects
    // arrive.
    for (int i = 0; i < kStates; ++i)
        m_aoStates[i].SetBitmap(kStateNames[i], static_cast<unsigned short>(kFirstStateNumber + i));
    // All the icons are given the same m_aoStates array, so one set of state pictures serves
    // groups and rows alike.
    for (CDUX_ZOBitmap& icon : m_aoGroupIcons) icon.SetItems(m_aoStates, kStates);
    for (CDUX_ZOBitmap& icon : m_aoRowIcons) {
        icon.SetItems(m_aoStates, kStates);
        icon.SetItemNr(0);
    }
}

void CDUX_ZVChallengeMenu::UpdateGroupIcons() {
    for (int c = 0; c < kGroups; ++c)
        for (int e = 0; e < kEvents; ++e) {
            CDUX_ZOBitmap& icon = GetGroupIcon(c, e);
            // With 3 events, icons 0 to 2 are shown and the rest hidden; a hidden icon keeps its
            // old picture number.
            const bool shown = e < m_aoChallenges[c].iEvents;
            if (shown) icon.SetItemNr(static_cast<unsigned int>(m_aoChallenges[c].aoEvents[e].iState));
            if (CQW_ZPlacedObj* obj = icon.GetCallbackObj()) obj->SetVisible(shown);
        }
}

void CDUX_ZVChallengeMenu::UpdateRowIcons() {
    // Row icons describe events, so nothing changes while a group's own record is current.
    if (!m_poCurrent || m_poCurrent->bIsGroup || !ValidGroup(m_poCurrent->iGroup)) return;
    const int c = m_poCurrent->iGroup;
    const SChallenge& g = m_aoChallenges[c];
    const int selected = m_apoSubMenus[c] ? m_apoSubMenus[c]->GetCurrent() : 0;
    for (int k = 0; k < kRows; ++k) {
        // RowEvent turns a visible row into an event index from the selected event and the number
        // of events. A negative result means the row has no event, and its icon stays as it was.
        const int event = CDUX_ZVSeasonOverview::RowEvent(k, selected, g.iEvents);
        if (event >= 0) GetRowIcon(c, k).SetItemNr(static_cast<unsigned int>(g.aoEvents[event].iState));
    }
}

void CDUX_ZVChallengeMenu::UpdateStatusBoxVisibility() {
    // No movie object is bound to the status box: only the record it follows moves on.
    CQW_ZPlacedObj* box = m_poStatusBox ? m_poStatusBox->GetCallbackObj() : nullptr;
    CQW_ZAllocator* pools = m_poFile ? m_poFile->GetAllocator() : nullptr;
    // Holds only when the focus passes between a group and an event. Moves inside a list or
    // between groups change nothing, nor does the first call, when there is no previous record to
    // compare with.
    if (box && box->GetBookMark() && pools && m_poCurrent && m_poPrevious &&
        m_poCurrent->bIsGroup != m_poPrevious->bIsGroup) {
        if (CQW_ZActionGoToLabel* go = pools->NewActionGoToLabel(box->GetBookMark())) {
            go->SetLabel(m_poCurrent->bIsGroup ? "FRM_end" : "FRM_opened");
            m_poFile->AddAction(go);
        }
        if (CQW_ZAction* play = pools->NewActionPlay(box->GetBookMark())) m_poFile->AddAction(play);
    }
    // Moved on after the comparison above, and whether or not there was a box to animate.
    m_poPrevious = m_poCurrent;
}

// m_poCurrent has to be set before this is called, since everything refreshed here is read through
// it.
void CDUX_ZVChallengeMenu::RefreshTexts() {
    UpdateRowIcons();
    UpdateStatusBoxVisibility();
    UpdateTextField(-1, 0.0f);
}

// ---- focus and selection ----------------------------------------------------------------

int CDUX_ZVChallengeMenu::FocusedGroup() const {
    // Falls back to group 0 when nothing valid is current, so callers can use the result as an
    // array index without a test.
    return m_poCurrent && ValidGroup(m_poCurrent->iGroup) ? m_poCurrent->iGroup : 0;
}

const CDUX_ZVChallengeMenu::SEvent* CDUX_ZVChallengeMenu::CurrentEvent() const {
    if (!m_poCurrent || m_poCurrent->bIsGroup) return nullptr;
    const SChallenge& g = m_aoChallenges[FocusedGroup()];
    // The event is recognised by the address of its info record, so this works only while
    // m_poCurrent points into m_aoChallenges. A group's record gives null, which keeps a group
    // from being confirmed.
    for (int j = 0; j < g.iEvents; ++j)
        if (&g.aoEvents[j].oInfo == m_poCurrent) return &g.aoEvents[j];
    return nullptr;
}

void CDUX_ZVChallengeMenu::FocusGroup(CQW_ZNavigationObj* focus) {
    // A confirmed event row leaves the prompt pressed; it raises "PCBTN_confirm" on its
    // release, a frame later, and the row's list may close before that and give the focus
    // back to the group: disabling the prompt now would lose the confirmation. The group
    // is taken once the prompt is released (the next frames look again).
    CQW_ZPlacedObj* confirm = m_poConfirmButton ? m_poConfirmButton->GetCallbackObj() : nullptr;
    const CQW_ZNavigationObj* prompt = dynamic_cast<const CQW_ZNavigationObj*>(confirm);
    if (prompt && prompt->GetState() == eBUTTON_PRESSED) return;
    // Recorded only after the check above, so a newly focused button that was held back still
    // counts as unseen, and Frame tries it again.
    m_poLastSeen = focus;
    const int n = NumberAfter(focus->GetName(), "BTN_ch");
    // "BTN_ch1" stands for group 0. A number outside the groups leaves the current record as it
    // is.
    if (n >= 1 && n <= kGroups) m_poCurrent = &m_aoChallenges[n - 1].oHead;
    UpdateStatusBoxVisibility();
    UpdateTextField(-1, 0.0f);
    // A group has nothing to start, so the prompt is off until a list opens.
    if (confirm) confirm->SetEnabled(false);
}

void CDUX_ZVChallengeMenu::Frame(float dt) {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // Acts only when the focus reaches a group button other than the last one taken; focus on
    // other objects is neither handled nor remembered.
    if (focus && focus != m_poLastSeen && StartsWith(focus->GetName(), "BTN_ch")) FocusGroup(focus);
    CDUX_ZView::Frame(dt);
}

void CDUX_ZVChallengeMenu::NotifySMOpen(unsigned int id, int item, bool flag) {
    // The first list's id gives 0. An id below it wraps in the unsigned subtraction and becomes
    // negative in the cast, so the range test refuses it; the message is still passed on to the
    // base class.
    const int c = static_cast<int>(id - kFirstSubMenuId);
    if (c >= 0 && c < kGroups && item >= 0 && item < m_aoChallenges[c].iEvents)
        m_poCurrent = &m_aoChallenges[c].aoEvents[item].oInfo;
    // Comes after the current record has moved, so that the texts and row icons already describe
    // the event the list opened on.
    RefreshTexts();
    CDUX_ZView::NotifySMOpen(id, item, flag);
    // The confirm stands for the event the list opened on, as it does after a move: left
    // as the group's focus disabled it, an event could be started only after moving in
    // its list, and the event of a list of one never.
    CDUX_ZView::NotifySMSelChange(id, item, flag);
}

void CDUX_ZVChallengeMenu::NotifySMSelChange(unsigned int id, int item, bool flag) {
    const int c = static_cast<int>(id - kFirstSubMenuId);
    // Moving the pointer is all that a change of selection needs; the records themselves were
    // filled beforehand.
    if (c >= 0 && c < kGroups && item >= 0 && item < m_aoChallenges[c].iEvents)
        m_poCurrent = &m_aoChallenges[c].aoEvents[item].oInfo;
    RefreshTexts();
    CDUX_ZView::NotifySMSelChange(id, item, flag);
}

void CDUX_ZVChallengeMenu::NotifySMClose(unsigned int id, int item, bool flag) {
    const int c = static_cast<int>(id - kFirstSubMenuId);
    // The list starts at its first event the next time it opens.
    if (ValidGroup(c) && m_apoSubMenus[c]) m_apoSubMenus[c]->SetStartItem(0);
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // Called directly because the focus may return to the same group button that m_poLastSeen
    // already holds, which Frame would not see as a change.
    if (focus && StartsWith(focus->GetName(), "BTN_ch")) FocusGroup(focus);
    CDUX_ZView::NotifySMClose(id, item, flag);
}

bool CDUX_ZVChallengeMenu::CommandFilter(const SInputMessage* msg) {
    CDUX_ZOSubMenuButton* button = m_apoButtons[FocusedGroup()];
    if (msg && button) {
        // A left or right command also presses the matching arrow of the focused group's button,
        // if the movie has one. This adds to the command and does not use it up: the message goes
        // on to the base class either way.
        CQW_ZCallbackInterface* arrow = IsLeft(msg->command)    ? button->GetLeftArrow()
                                        : IsRight(msg->command) ? button->GetRightArrow()
                                                                : nullptr;
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(arrow ? arrow->GetCallbackObj() : nullptr);
        // A hidden or disabled arrow is left alone, so the press shows only where a move is
        // offered.
        if (nav && nav->IsVisible() && nav->IsEnabled()) nav->SetState(eBUTTON_PRESSED);
    }
    return CDUX_ZView::CommandFilter(msg);
}

// ---- transitions ------------------------------------------------------------------------

int CDUX_ZVChallengeMenu::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZView::TransitionRequest(t);
    const char* name = t->szName;
    CDUX_ZOSMText* subMenu = m_apoSubMenus[FocusedGroup()];
    const SInputMessage left = {0, 2, 0, 0};
    if (strcasecmp(name, "PCBTN_back") == 0) {
        // An open list is closed by sending it a left command. The qualified call runs the
        // CDUX_ZOSubMenu version itself, without virtual dispatch.
        if (subMenu && subMenu->IsOpen()) subMenu->CDUX_ZOSubMenu::CommandFilter(&left);
        CDUX_ZOSubMenuButton* button = m_apoButtons[FocusedGroup()];
        CQW_ZCallbackInterface* look = button ? button->GetCBInterface() : nullptr;
        CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(look ? look->GetCallbackObj() : nullptr);
        // Presses the group's button as well, provided it is visible and enabled, before the base
        // class deals with the way back.
        if (nav && nav->IsVisible() && nav->IsEnabled()) nav->SetState(eBUTTON_PRESSED);
        return CDUX_ZView::TransitionRequest(t);
    }
    // The 12 is the length of "BTN_sub_menu", so rows are matched whatever number follows.
    if (t->IsIndexed("BTN_sub_menu", 12, nullptr)) {
        CQW_ZNavigationObj* confirm =
            m_poConfirmButton ? dynamic_cast<CQW_ZNavigationObj*>(m_poConfirmButton->GetCallbackObj()) : nullptr;
        // With the confirm disabled a chosen row does nothing, and its list stays open.
        if (confirm && confirm->IsEnabled()) {
            // Pressed before the list closes: closing can bring the focus back to the group, and
            // FocusGroup would then disable a confirm that is not pressed.
            if (confirm->IsVisible()) confirm->SetState(eBUTTON_PRESSED);
            if (subMenu && subMenu->IsOpen()) subMenu->CDUX_ZOSubMenu::CommandFilter(&left);
        }
        // A row never starts a transition itself; that follows when the pressed confirm raises its
        // own request.
        return 0;
    }
    if (strcasecmp(name, "PCBTN_confirm") == 0) {
        const SEvent* event = CurrentEvent();
        // Without a current event, or when the event's race was not found, the request ends here
        // and the selection stays untouched.
        if (!event || !event->poRace) return 0;
        if (CQW_RPG_System* career = Career()) {
            CQW_RPG_DynastyMode::SSelection& sel = career->GetDynastyMode()->GetSelection();
            // Both values come from the race itself and must be in the selection before the base
            // class carries on with the transition.
            sel.iChallengeType = event->poRace->GetChallengeType();
            sel.iEventId = event->poRace->GetEventId();
        }
        return CDUX_ZView::TransitionRequest(t);
    }
    return CDUX_ZView::TransitionRequest(t);
}

// ---- objects ----------------------------------------------------------------------------

bool CDUX_ZVChallengeMenu::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    // The group buttons are offered the object next, and the first one that takes it ends the
    // search.
    for (CDUX_ZOSubMenuButton* button : m_apoButtons)
        if (button && button->RegisterObj(obj, name)) return true;
    // Tested before "IMG_Icona", which is a prefix of this name too and would otherwise catch the
    // groups' icons.
    if (StartsWith(name, "IMG_Icona_s")) {
        // Numbers outside the seven groups and five events bind nothing.
        const CQW_ZPlacedObj* head = FindAncestor(obj, "BTN_ch");
        const int n = head ? NumberAfter(head->GetName(), "BTN_ch") : -1;
        const int k = NumberAfter(name, "IMG_Icona_s");
        if (n < 1 || n > kGroups || k < 1 || k > kEvents) return taken;
        // Both numbers count from 1: "IMG_Icona_s2" inside "BTN_ch3" becomes group 2, event 1.
        GetGroupIcon(n - 1, k - 1).SetCallbackObj(obj);
    } else if (StartsWith(name, "IMG_Icona")) {
        int group = -1;
        // The group is found through the list's own movie object, so that object must already be
        // bound; otherwise the icon finds no group.
        for (int c = 0; c < kGroups && group < 0; ++c)
            if (m_apoSubMenus[c] && IsAncestor(m_apoSubMenus[c]->GetCallbackObj(), obj)) group = c;
        const CQW_ZPlacedObj* row = FindAncestor(obj, "BTN_sub_menu");
        const int m = row ? NumberAfter(row->GetName(), "BTN_sub_menu") : -1;
        // An icon inside no sub-menu, or outside the five rows, is left alone.
        if (group < 0 || m < 0 || m >= kRows) return taken;
        // Row numbers count from 0 here, unlike the group numbers, so "BTN_sub_menu0" is the first
        // row and nothing is subtracted.
        GetRowIcon(group, m).SetCallbackObj(obj);
    } else if (strcasecmp(name, "TXT_sm_title") == 0) {
        const CQW_ZPlacedObj* panel = FindAncestor(obj, "MOV_ch");
        const int n = panel ? NumberAfter(panel->GetName(), "MOV_ch") : -1;
        if (n < 1 || n > kGroups) return taken;
        // The title needs no picture or state, so this branch returns without the refresh below.
        CDUX_ZOTextEntry::ShowIn(obj, &m_aoChallenges[n - 1].oLabelEntry);
        return true;
    } else {
        return taken;
    }
    // Reached only when an icon has just been bound. Textures already present are skipped, and one
    // still missing is tried again with the next icon.
    for (CQW_ZOBitmapInfo& state : m_aoStates)
        if (!state.GetTexture() && m_poFile) state.Load(m_poFile->GetTextureMng());
    // Run again for each icon, so that the new object at once gets its state and, in a group, its
    // visibility.
    UpdateGroupIcons();
    RefreshTexts();
    return true;
}

// ---- texts ------------------------------------------------------------------------------

const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetDescWindowText(CDUX_ZView* view, float) {
    CDUX_ZVChallengeMenu* self = static_cast<CDUX_ZVChallengeMenu*>(view);
    CDUX_ZOTextEntry& entry = self->m_oDescEntry;
    // Before anything has been focused the window shows the movie's empty text; after that it
    // shows the description of the current group or event.
    if (!self->m_poCurrent)
        entry.SetText("EMPTY_STRING2", 0);
    else
        entry.SetText(self->m_poCurrent->pwszDescription ? self->m_poCurrent->pwszDescription : kEmpty, false);
    return entry;
}

// n counts from 1, so n = 1 reads awszInfo[0] and n = 8 reads awszInfo[7].
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::Info(CDUX_ZView* view, int n) {
    CDUX_ZVChallengeMenu* self = static_cast<CDUX_ZVChallengeMenu*>(view);
    // All eight info callbacks share this one entry, so a returned reference holds its text only
    // until the next of them is called.
    CDUX_ZOTextEntry& entry = self->m_oInfoEntry;
    if (!self->m_poCurrent)
        entry.SetText("EMPTY_STRING2", 0);
    else
        entry.SetText(self->m_poCurrent->awszInfo[n - 1], false);
    return entry;
}

// The car's brand, although the callback bears the number 2; the next one gives the car's name.
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetInfo2Txt(CDUX_ZView* view, float) { return Info(view, 1); }
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetInfo1Txt(CDUX_ZView* view, float) { return Info(view, 2); }
// Reads the second of the two track texts; the track's name itself comes from GetInfo3Txt.
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetInfo4Txt(CDUX_ZView* view, float) { return Info(view, 4); }
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetInfo3Txt(CDUX_ZView* view, float) { return Info(view, 3); }
// The heading for the next text: time limit or laps, as chosen in ExtractChallRPGInfo.
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetTitle5Txt(CDUX_ZView* view, float) { return Info(view, 5); }
// From here on the index is one above the callback's number, because the heading takes up the
// fifth place.
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetInfo5Txt(CDUX_ZView* view, float) { return Info(view, 6); }
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetInfo6Txt(CDUX_ZView* view, float) { return Info(view, 7); }
// The last info text, the total number of opponents in the race.
const CDUX_ZOTextEntry& CDUX_ZVChallengeMenu::GetInfo7Txt(CDUX_ZView* view, float) { return Info(view, 8); }
