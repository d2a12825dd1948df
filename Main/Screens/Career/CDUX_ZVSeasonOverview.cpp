/*
 * Shows the championships of the career's selected season with their events and medals, and starts
 * the event that is confirmed. The constructor copies the career into slot-indexed records and
 * then builds buttons, sub-menus and text fields on top of them. Focus changes and sub-menu
 * notifications only move m_poCurrent, which points into those records; the text callbacks, row
 * icons and confirmation read it. Stage objects arrive through RegisterObj and are bound to icons
 * and captions by their names and their ancestors' names. Confirming a row goes through the prompt
 * button, whose own transition writes the choice to the career.
 */
#include "Main/Screens/Career/CDUX_ZVSeasonOverview.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Cars.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOSMText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVDriverOverview.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "QuibPlayer/Display/CQW_ZCharacter.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Text/CQW_ZEditText.h"
#include "QuibPlayer/Textures/CQW_ZTextureMng.h"

const char* const CDUX_ZVSeasonOverview::kMedalLibrary = "iconsMedalsBig.lib";

namespace {

const QWchar kEmpty[] = u"";
// Indexed by a record's iMedal, so the order has to follow the medal states 0 to 4.
const char* const kMedalNames[CDUX_ZVSeasonOverview::kMedals] = {"medal1_big", "medal2_big", "medal3_big",
                                                                 "medal4_big", "medal5_big"};
// First of five consecutive character numbers, one per medal: 63607 to 63611.
const unsigned short kFirstMedalNumber = 63607;
const unsigned short kFirstButtonCharacter = 63591;
// Event items are numbered onward from here across all sub-menus; five lists of four events would
// take 63540 to 63559.
const unsigned short kFirstRowCharacter = 63540;
const int kHiddenChampionship = 5;
// Room for the whole key, the "_DESC" ending and the terminator.
const int kDescKeySize = 64;
enum { eMODE_SEASON = 0, eMODE_CHALLENGE = 1 };

// Ignores case and takes a null name as no match; the prefix itself must not be null.
bool StartsWith(const char* name, const char* prefix) {
    return name && strncasecmp(name, prefix, std::strlen(prefix)) == 0;
}

// The number after the prefix in the name of the nearest ancestor whose name begins with
// it; 0 when there is none or no number follows.
int NumberOfAncestor(const CQW_ZPlacedObj* obj, const char* prefix) {
    // The search starts at the parent, so the object's own name is not looked at.
    for (const CQW_ZPlacedObj* up = obj ? obj->GetParent() : nullptr; up; up = up->GetParent()) {
        if (!StartsWith(up->GetName(), prefix)) continue;
        const char* digits = up->GetName() + std::strlen(prefix);
        // atoi stops at the first non-digit, so "BTN_champ3", "BTN_champ3_dis" and
        // "BTN_champ3_lock" all give 3 and the three looks of a button lead to the same slot.
        return *digits >= '0' && *digits <= '9' ? std::atoi(digits) : 0;
    }
    return 0;
}

// The name must already be known to begin with the prefix: it is skipped by length without being
// compared. "BTN_champ2_lock" after "BTN_champ" gives 2; a name with no digit there gives 0.
int NumberAfter(const char* name, const char* prefix) {
    const char* digits = name + std::strlen(prefix);
    return *digits >= '0' && *digits <= '9' ? std::atoi(digits) : 0;
}

// Tells a missing ancestor from one numbered 0, which NumberOfAncestor cannot: both give 0 there,
// and "BTN_sub_menu0" is a real row.
const CQW_ZPlacedObj* FindAncestor(const CQW_ZPlacedObj* obj, const char* prefix) {
    for (const CQW_ZPlacedObj* up = obj ? obj->GetParent() : nullptr; up; up = up->GetParent())
        if (StartsWith(up->GetName(), prefix)) return up;
    return nullptr;
}

// Null while there is no game model, so callers test the result before using it.
CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

}  // namespace

// The order matters: the records are extracted before the index is chosen and before buttons and
// sub-menus read them, and the buttons exist before the sub-menus that take their callback
// interfaces.
CDUX_ZVSeasonOverview::CDUX_ZVSeasonOverview(CQW_ZFlashFile* file, int* focusIndex) : CDUX_ZView(file, focusIndex) {
    CQW_RPG_System* career = Career();
    if (career) {
        CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
        // The new season's mark (and its tip) are used up only once its team is chosen.
        if (dynasty->IsNewSeasonUnlocked(false) && !career->IsSeasonJustStarted(dynasty->GetLatestUnlockedSeason())) {
            dynasty->IsNewSeasonUnlocked(true);
            if (CDUX_GameModel* model = GetGameModel()) model->SetTipDialogAlreadyShown(4, false);
        }
    }
    InitBitmaps();
    ExtractChampRPGInfo();
    // Depends on the count just extracted: five championships select index 2, four or fewer index
    // 1.
    SetIndex(m_iChampionships > 4 ? 2 : 1);

    for (int i = 0; i < kSlots; ++i) {
        // The names live in the view because buttons and sub-menus are given pointers to them.
        // Slot 0 gets "BTN_champ1", "BTN_champ1_dis", "BTN_champ1_lock" and "MOV_ch1": slots count
        // from 0, names from 1.
        std::snprintf(m_aaszNames[i][0], sizeof m_aaszNames[i][0], "BTN_champ%d", i + 1);
        std::snprintf(m_aaszNames[i][1], sizeof m_aaszNames[i][1], "BTN_champ%d_dis", i + 1);
        std::snprintf(m_aaszNames[i][2], sizeof m_aaszNames[i][2], "BTN_champ%d_lock", i + 1);
        std::snprintf(m_aaszNames[i][3], sizeof m_aaszNames[i][3], "MOV_ch%d", i + 1);
        CDUX_MSTextBtn* button = NOX_NEW CDUX_MSTextBtn(
            this, m_aaszNames[i][0], "TXT_menu", static_cast<unsigned short>(kFirstButtonCharacter + i), nullptr, true);
        m_apoButtons[i] = button;
        if (!button) continue;
        button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, m_aaszNames[i][1], true, true);
        button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_2, m_aaszNames[i][2], true, true);
        if (i < m_iChampionships) {
            const SChampionship& c = m_aoChampionships[i];
            button->SetText(c.oLabel.GetText(), 0);
            // Locked is tested first, so a locked championship looks locked whether or not the
            // equipped car fits it. State 1 is left for those unlocked but of another car
            // category, and TransitionRequest relies on that.
            button->ChangeStatusTo(!c.bUnlocked   ? CDUX_ZOAbsMultiStatBtn::eSTATE_2
                                   : c.bAvailable ? CDUX_ZOAbsMultiStatBtn::eSTATE_0
                                                  : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
        } else {
            // A slot with no championship keeps its button object but hides it.
            button->SetVisible(false);
        }
    }

    // Eleven text fields and two buttons follow; the numbers have to change with the lists below.
    InitAssociations(11, 2);
    AssociateTextField("TXT_desc", GetDescWindowText, true, nullptr);
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    // The first four fields are crossed in pairs: field 1 shows the brand (text 2), field 2 the
    // car name (text 1), field 3 text 4 and field 4 the track name (text 3). From field 5 on, the
    // numbers agree.
    AssociateTextField("TXT_info1", GetInfo2Txt, true, nullptr);
    AssociateTextField("TXT_info2", GetInfo1Txt, true, nullptr);
    AssociateTextField("TXT_info3", GetInfo4Txt, true, nullptr);
    AssociateTextField("TXT_info4", GetInfo3Txt, true, nullptr);
    AssociateTextField("TXT_info5", GetInfo5Txt, true, nullptr);
    AssociateTextField("TXT_info6", GetInfo6Txt, true, nullptr);
    AssociateTextField("TXT_info7", GetInfo7Txt, true, nullptr);
    // The view needs this button again, to disable it on a championship and to press it for a row,
    // so it passes a pointer to fill; the back button is not used again and passes none.
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
    AssociateButton("PCBTN_back", nullptr, true, false);

    unsigned short character = kFirstRowCharacter;
    for (int i = 0; i < kSlots; ++i) {
        // The id carries the slot: the notifications subtract kFirstSubMenuId to get it back, so
        // 63537 is slot 2.
        CDUX_ZOSMText* subMenu = NOX_NEW CDUX_ZOSMText(kFirstSubMenuId + static_cast<unsigned int>(i), this,
                                                       m_aaszNames[i][3],
                                                       m_apoButtons[i] ? m_apoButtons[i]->GetCBInterface() : nullptr);
        m_apoSubMenus[i] = subMenu;
        if (!subMenu) continue;
        if (i < m_iChampionships) {
            SChampionship& c = m_aoChampionships[i];
            // Six rows with the selected event in row 1; RowEvent counts on the same offset.
            subMenu->SetList(c.iEvents, kRows, 1);
            subMenu->SetStartItem(0);
            subMenu->SetText(c.aoItems, static_cast<unsigned int>(c.iEvents), "BTN_sub_menu", "TXT_sub_menu", character,
                             true);
            // Numbers run on from one list to the next so that no two items share one: lists of 4
            // and 3 events take 63540 to 63543 and 63544 to 63546.
            character = static_cast<unsigned short>(character + c.iEvents);
            // Only a locked championship loses its sub-menu here. One that merely does not fit the
            // car keeps it, and choosing a row there can raise "NO_CHAMP".
            if (!c.bUnlocked) subMenu->SetSubMenuEnabled(false);
        } else {
            subMenu->SetSubMenuEnabled(false);
        }
    }
    UpdateChampMedalIcons();
    m_awszSavedCaption[0] = 0;
    m_bCaptionNotSaved = true;
}

CDUX_ZVSeasonOverview::~CDUX_ZVSeasonOverview() {
    // Sub-menus go before the buttons, whose callback interfaces they were given.
    for (CDUX_ZOSMText*& subMenu : m_apoSubMenus) NOX::NOX_SAFE_DELETE(subMenu);
    // The sub-menus are gone by now, so this pointer must not lead to them any more.
    m_poSubMenus = nullptr;
    for (CDUX_MSTextBtn*& button : m_apoButtons) NOX::NOX_SAFE_DELETE(button);
    for (CQW_ZOBitmapInfo& medal : m_aoMedals) medal.Unload();
    // Balances the load in InitBitmaps, and is skipped when that load was not made.
    if (m_bLibraryLoaded && m_poFile && m_poFile->GetTextureMng())
        m_poFile->GetTextureMng()->UnloadLibrary(kMedalLibrary);
}

// ---- the career's championships ---------------------------------------------------------

const QWchar* CDUX_ZVSeasonOverview::MovieText(const char* key, int row) const {
    // A negative row is refused before the cast, which would turn it into a huge unsigned one. The
    // result is never null: a text not found becomes an empty one.
    const QWchar* text = key && row >= 0 ? GetMovieString(m_poFile, key, static_cast<unsigned int>(row)) : nullptr;
    return text ? text : kEmpty;
}

// The target must hold kInfoSize characters: at most 127 are copied, then the terminator. A null
// text leaves an empty string.
void CDUX_ZVSeasonOverview::CopyInfo(QWchar* out, const QWchar* text) {
    int n = 0;
    for (; text && text[n] && n < kInfoSize - 1; ++n) out[n] = text[n];
    out[n] = 0;
}

int CDUX_ZVSeasonOverview::RowEvent(int row, int selected, int events) {
    if (events <= 0) return -1;
    // Row 1 gives the selected event itself. The remainder keeps the sign of its dividend: row 0
    // with event 0 of 3 selected gives -1, which the next line turns into 2, the last event.
    const int k = (row + selected - 1) % events;
    return k < 0 ? k + events : k;
}

// Builds the records that the rest of the view reads. Championships are packed into slots in order
// of type, so a slot number is not a type: if type 2 is skipped, type 3 moves into slot 2. Without
// a career the count stays 0.
void CDUX_ZVSeasonOverview::ExtractChampRPGInfo() {
    m_iChampionships = 0;
    CQW_RPG_System* career = Career();
    if (!career) return;
    CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    CQW_RPG_Driver* driver = career->GetPlayerDriver();
    const CQW_RPG_DynastyMode::SSelection& sel = dynasty->GetSelection();
    const int season = sel.iSeason;
    const int mode = sel.iMode;
    // Kept because the loop changes the career's current championship type while it queries
    // events; it is put back at the end.
    const int savedChampionship = dynasty->GetCurChampionshipType();
    const bool allUnlocked = career->GetGeneralPars().bAllUnlocked;
    const CQW_RPG_Car* equipped = career->GetDUXCars()->GetCarOfType(dynasty->GetCurEquipedCarId());

    for (int type = 0; type < CQW_RPG_DynastyMode::kNChampionships && m_iChampionships < kSlots; ++type) {
        // A type without season events takes no slot, whatever mode is selected.
        if (dynasty->GetNOfEventsForModality(eMODE_SEASON, season, type, 0, 0) == 0) continue;
        const int unlockValue = dynasty->GetUnlockedEvents(season, type);
        // The hidden championship shows only once it is unlocked.
        if (type == kHiddenChampionship && unlockValue <= 0) continue;
        const int slot = m_iChampionships++;
        SChampionship& c = m_aoChampionships[slot];
        c.iType = type;
        c.oLabel.SetText(MovieText("CHAMP", type), true);
        c.oLabelEntry.SetText("CHAMP", static_cast<u16>(type));
        c.oHead.bIsChampionship = true;
        // The slot, not the type: it indexes m_aoChampionships, the buttons and the sub-menus.
        c.oHead.iChampionship = slot;
        c.bUnlocked = unlockValue > 0;
        c.oLabel.SetState(c.bUnlocked);
        // With no equipped car found, no championship is available.
        c.bAvailable = equipped && equipped->iCategory == type;
        const char* descKey = !c.bUnlocked     ? "CHAMP_DESC_LOCKED"
                              : c.bAvailable ? "CHAMP_DESC"
                                             : "CHAMP_DESC_UNAVAILABLE";
        c.oHead.pwszDescription = MovieText(descKey, type);
        for (QWchar* info : c.oHead.awszInfo) CopyInfo(info, MovieText("EMPTY_STRING", 3));

        // The event queries below run with this type as the career's current one.
        dynasty->SetCurChampionshipType(type);
        const int events = dynasty->GetNOfEventsForModality(mode, season, type, sel.iChallengeType, sel.iTournamentType);
        // The sub-menu holds four events: those after them are left out.
        c.iEvents = events < kEvents ? (events > 0 ? events : 0) : kEvents;
        for (int j = 0; j < c.iEvents; ++j) {
            SEvent& e = c.aoEvents[j];
            CQW_RPG_Race* race =
                dynasty->GetRaceByModeAndEventId(mode, season, type, sel.iChallengeType, sel.iTournamentType, j);
            e.poRace = race;
            e.oInfo.bIsChampionship = false;
            e.oInfo.iChampionship = slot;
            // An event without a race keeps its place in the list with a null race and, from its
            // defaults, the locked medal and no description. Confirming it does nothing.
            if (!race) continue;
            c.aoItems[j].SetText(MovieText(race->GetRaceNameKey(), race->GetRaceNameRow()), true);
            // Stays true in a mode other than season and challenge.
            bool unlocked = true;
            if (allUnlocked)
                unlocked = true;
            else if (mode == eMODE_SEASON)
                unlocked = race->GetEventId() < unlockValue;
            else if (mode == eMODE_CHALLENGE) {
                const CQW_RPG_Race* previous =
                    race->GetEventId() == 0 ? nullptr
                                            : dynasty->GetRaceByModeAndEventId(mode, season, type, sel.iChallengeType,
                                                                              sel.iTournamentType, race->GetEventId() - 1);
                // Challenges open one after another: event 2 needs event 1 won, and event 0 is
                // open from the start. If the previous race is not found, the event stays locked.
                unlocked = race->GetEventId() == 0 || (previous && driver->HasWonRace(previous->GetId()));
            }
            // The row also needs a fitting car, while the medal further down depends on the
            // unlocking alone.
            c.aoItems[j].SetState(c.bAvailable && unlocked);
            if (c.bAvailable) {
                // A key that does not fit finds no text.
                char key[kDescKeySize];
                const int n = std::snprintf(key, sizeof key, "%s_DESC", race->GetRaceNameKey());
                e.oInfo.pwszDescription = n > 0 && n < kDescKeySize ? MovieText(key, race->GetRaceNameRow()) : kEmpty;
            } else {
                // With no fitting car, every event repeats the championship's text, which says it
                // is locked or unavailable.
                e.oInfo.pwszDescription = c.oHead.pwszDescription;
            }
            const CQW_RPG_Car* car = career->GetDUXCars()->GetCarOfType(race->GetCarModelId());
            CopyInfo(e.oInfo.awszInfo[0], car ? MovieText(car->GetCarNameKey(), car->GetCarNameRow()) : kEmpty);
            CopyInfo(e.oInfo.awszInfo[1], car ? MovieText(car->GetBrandNameKey(), car->GetBrandNameRow()) : kEmpty);
            const CQW_RPG_Track* track = career->GetTracks()->GetTrack(race->GetTrackId());
            CopyInfo(e.oInfo.awszInfo[2], track ? MovieText(track->GetTrackNameKey(), track->GetTrackNameRow()) : kEmpty);
            // The same key as the track's name, but always row 2 instead of the track's own row.
            CopyInfo(e.oInfo.awszInfo[3], track ? MovieText(track->GetTrackNameKey(), 2) : kEmpty);
            CopyInfo(e.oInfo.awszInfo[4], MovieText("WET_CONDITION", race->IsWet() ? 1 : 0));
            QWsnwprintf(s_wszTxtTmpBuffer, kTmpBufferSize, u"%d", race->GetNOfLaps());
            // The number is formatted in a temporary buffer outside the record, so it is copied
            // before the next event writes there.
            CopyInfo(e.oInfo.awszInfo[5], s_wszTxtTmpBuffer);
            // A save read back marks every race's best lap as set, the ones never run too
            // (their time the empty 3599.99 s): those show no time, not "59:59:99".
            const bool lapRun = race->IsBestLapTimeValid() && race->GetBestLapTime() < CQW_RPG_Race::kNoTime;
            CopyInfo(e.oInfo.awszInfo[6], lapRun ? CreateTimeString(race->GetBestLapTime(), true, false, false)
                                              : MovieText("EMPTY_STRING", 1));
            const int best = driver->GetBestPos(race->GetId());
            // Positions 0 to 2 are the medal numbers themselves. Position 5 or a negative one
            // gives 3, no medal; a locked event shows the lock whatever its best position.
            e.iMedal = !unlocked ? eMEDAL_LOCKED : (best < eMEDAL_NONE && best >= 0 ? best : eMEDAL_NONE);
        }
    }
    // Undoes the changes made in the loop, so that merely opening the screen does not alter the
    // career's choice.
    dynasty->SetCurChampionshipType(savedChampionship);
}

// Prepares the medal library and the icons, but loads no single medal: RegisterObj does that when
// the first icon object arrives.
void CDUX_ZVSeasonOverview::InitBitmaps() {
    if (CQW_ZTextureMng* textures = m_poFile ? m_poFile->GetTextureMng() : nullptr) {
        textures->LoadLibrary(kMedalLibrary, true);
        m_bLibraryLoaded = true;
    }
    for (int i = 0; i < kMedals; ++i)
        m_aoMedals[i].SetBitmap(kMedalNames[i], static_cast<unsigned short>(kFirstMedalNumber + i));
    for (CDUX_ZOBitmap& icon : m_aoMedalIcons) {
        // All the icons, on buttons and rows alike, draw from the one array of five medals and
        // differ only in the item number chosen.
        icon.SetItems(m_aoMedals, kMedals);
        icon.SetItemNr(0);
    }
    for (CDUX_ZOBitmap& icon : m_aoRowIcons) {
        icon.SetItems(m_aoMedals, kMedals);
        icon.SetItemNr(0);
    }
}

void CDUX_ZVSeasonOverview::UpdateChampMedalIcons() {
    for (int s = 0; s < m_iChampionships; ++s)
        for (int j = 0; j < m_aoChampionships[s].iEvents; ++j) {
            CDUX_ZOBitmap& icon = GetMedalIcon(s, j);
            // The remainder keeps the item number within the five medals.
            icon.SetItemNr(static_cast<unsigned int>(m_aoChampionships[s].aoEvents[j].iMedal % kMedals));
            if (CQW_ZPlacedObj* obj = icon.GetCallbackObj()) obj->SetVisible(true);
        }
}

// Maps the visible rows to events, wrapping round short lists. With 3 events and event 2 selected,
// rows 0 to 5 show the medals of events 1, 2, 0, 1, 2, 0. On a championship head the icons stay as
// they are.
void CDUX_ZVSeasonOverview::UpdateRowIcons() {
    if (!m_poCurrent || m_poCurrent->bIsChampionship) return;
    const int slot = m_poCurrent->iChampionship;
    const SChampionship& c = m_aoChampionships[slot];
    const int selected = m_apoSubMenus[slot] ? m_apoSubMenus[slot]->GetCurrent() : 0;
    for (int k = 0; k < kRows; ++k) {
        const int event = RowEvent(k, selected, c.iEvents);
        if (event >= 0) m_aoRowIcons[k].SetItemNr(static_cast<unsigned int>(c.aoEvents[event].iMedal % kMedals));
    }
}

// ---- focus and selection ----------------------------------------------------------------

int CDUX_ZVSeasonOverview::FocusedSlot() const {
    // Falls back to slot 0 with no current record, so callers may index with the result unchecked.
    return m_poCurrent && ValidSlot(m_poCurrent->iChampionship) ? m_poCurrent->iChampionship : 0;
}

const CDUX_ZVSeasonOverview::SEvent* CDUX_ZVSeasonOverview::CurrentEvent() const {
    if (!m_poCurrent || m_poCurrent->bIsChampionship) return nullptr;
    const SChampionship& c = m_aoChampionships[FocusedSlot()];
    for (int j = 0; j < c.iEvents; ++j)
        if (&c.aoEvents[j].oInfo == m_poCurrent) return &c.aoEvents[j];
    return nullptr;
}

// The prompt has two captions: the "SEASON_OV" text on a championship button and its own saved
// caption on an event row. With the focus elsewhere it keeps the one it has.
void CDUX_ZVSeasonOverview::ShowCaption() {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (!focus || !m_oCaption.GetCallbackObj()) return;
    if (StartsWith(focus->GetName(), "BTN_champ")) {
        CQW_ZTextEntry entry;
        entry.SetText("SEASON_OV", 0);
        m_oCaption.CopyText(entry);
    } else if (StartsWith(focus->GetName(), "BTN_sub_menu")) {
        CQW_ZTextEntry entry;
        entry.SetText(m_awszSavedCaption, false);
        m_oCaption.CopyText(entry);
    }
}

void CDUX_ZVSeasonOverview::UpdateChampButtonText(bool force) {
    ShowCaption();
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // Runs every frame, so an unchanged focus is left alone unless the caller forces the update.
    if (!focus || (focus == m_poLastSeen && !force)) return;
    // Rows are handled by NotifySMSelChange. m_poLastSeen still names the championship button
    // meanwhile, so coming back to it is no change of focus, which is why NotifySMClose forces the
    // update.
    if (StartsWith(focus->GetName(), "BTN_sub_menu")) return;
    // A confirmed event row leaves the prompt pressed; it raises "PCBTN_confirm" on its
    // release, a frame later. The row's list may close before that and give the focus
    // back to the championship: taking it now would put the championship in the event's
    // place and disable the prompt, and the confirmation would be lost. Taken once the
    // prompt is released.
    CQW_ZPlacedObj* confirm = m_poConfirmButton ? m_poConfirmButton->GetCallbackObj() : nullptr;
    const CQW_ZNavigationObj* prompt = dynamic_cast<const CQW_ZNavigationObj*>(confirm);
    if (prompt && prompt->GetState() == eBUTTON_PRESSED) return;
    if (StartsWith(focus->GetName(), "BTN_champ")) {
        const int n = NumberAfter(focus->GetName(), "BTN_champ");
        if (n >= 1 && n <= m_iChampionships) m_poCurrent = &m_aoChampionships[n - 1].oHead;
    }
    UpdateRowIcons();
    // The text callbacks read m_poCurrent, so it has to be set before the fields are refreshed.
    UpdateTextField(-1, 0.0f);
    m_poLastSeen = focus;
    // A championship head cannot be confirmed. TransitionRequest reads this enabled state to
    // decide whether a chosen row may go ahead.
    if (confirm) confirm->SetEnabled(false);
}

void CDUX_ZVSeasonOverview::Frame(float dt) {
    UpdateChampButtonText(false);
    CDUX_ZView::Frame(dt);
}

void CDUX_ZVSeasonOverview::NotifySMSelChange(unsigned int id, int item, bool flag) {
    // An id below the first one wraps in the unsigned subtraction and comes out negative after the
    // cast, so the range test rejects it and the current record stays.
    const int slot = static_cast<int>(id - kFirstSubMenuId);
    if (slot >= 0 && slot < m_iChampionships && item >= 0 && item < m_aoChampionships[slot].iEvents)
        m_poCurrent = &m_aoChampionships[slot].aoEvents[item].oInfo;
    UpdateRowIcons();
    UpdateTextField(-1, 0.0f);
    CDUX_ZView::NotifySMSelChange(id, item, flag);
}

void CDUX_ZVSeasonOverview::NotifySMOpen(unsigned int id, int item, bool flag) {
    UpdateChampMedalIcons();
    CDUX_ZView::NotifySMOpen(id, item, flag);
    // The list opens on an event: it is the current one, and the confirm stands for it as
    // after a move. Left as the championship's focus disabled it, an event could be started
    // only after moving in its list, and the event of a championship of one never.
    NotifySMSelChange(id, item, flag);
}

void CDUX_ZVSeasonOverview::NotifySMClose(unsigned int id, int item, bool flag) {
    const int slot = static_cast<int>(id - kFirstSubMenuId);
    // Rewinds the list, so that it starts from its first event the next time it opens.
    if (ValidSlot(slot) && m_apoSubMenus[slot]) m_apoSubMenus[slot]->SetStartItem(0);
    UpdateChampButtonText(true);
    UpdateChampMedalIcons();
    CDUX_ZView::NotifySMClose(id, item, flag);
}

void CDUX_ZVSeasonOverview::CloseSubMenu(CDUX_ZOSMText* subMenu) {
    if (!subMenu || !subMenu->IsOpen()) return;
    const SInputMessage left = {0, 2, 0, 0};
    // The qualified name calls the base class's filter directly, passing over an override in
    // CDUX_ZOSMText. The list is closed by feeding it a left input.
    subMenu->CDUX_ZOSubMenu::CommandFilter(&left);
}

// ---- transitions ------------------------------------------------------------------------

int CDUX_ZVSeasonOverview::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    if (!t) return CDUX_ZView::TransitionRequest(t);
    const char* name = t->szName;
    if (strcasecmp(name, "PCBTN_back") == 0) {
        // The open list is closed first, then the request goes on to the base class.
        CloseSubMenu(FocusedSubMenu());
        return CDUX_ZView::TransitionRequest(t);
    }
    // 12 is the length of "BTN_sub_menu", after which the row number stands.
    if (t->IsIndexed("BTN_sub_menu", 12, nullptr)) {
        CQW_ZNavigationObj* confirm =
            m_poConfirmButton ? dynamic_cast<CQW_ZNavigationObj*>(m_poConfirmButton->GetCallbackObj()) : nullptr;
        if (confirm && confirm->IsEnabled()) {
            // The row does not leave the screen itself: it presses the prompt, and the
            // "PCBTN_confirm" raised on release comes back to this method and does the work below.
            if (confirm->IsVisible()) confirm->SetState(eBUTTON_PRESSED);
            CloseSubMenu(FocusedSubMenu());
        } else {
            CDUX_MSTextBtn* button = m_apoButtons[FocusedSlot()];
            CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr;
            // State 1 means unlocked but of another car category, so the message is not raised for
            // a locked championship, nor when another transition has already been accepted.
            if (button && button->GetStatus() == CDUX_ZOAbsMultiStatBtn::eSTATE_1 && transitions &&
                transitions->GetAcceptedCount() == 0)
                transitions->AddTransition("NO_CHAMP", CQW_ZTransitionMng::ePRIORITY_VIEW_HIGH, nullptr);
        }
        return 0;
    }
    if (strcasecmp(name, "PCBTN_confirm") == 0) {
        const SEvent* event = CurrentEvent();
        // On a championship head there is no current event, so the confirmation ends here without
        // touching the career.
        if (!event || !event->poRace) return 0;
        if (CQW_RPG_System* career = Career()) {
            CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
            // Type and id come from the race, since the slot may differ from the type.
            dynasty->SetCurChampionshipType(event->poRace->GetChampionship());
            dynasty->GetSelection().iEventId = event->poRace->GetEventId();
        }
        CDUX_ZVDriverOverview::StopPreview();
        // Set after the preview is told to stop; from here CanMakeATransition holds the change of
        // screen back until the preview is no longer busy.
        m_bLeaving = true;
        return CDUX_ZView::TransitionRequest(t);
    }
    return CDUX_ZView::TransitionRequest(t);
}

bool CDUX_ZVSeasonOverview::CanMakeATransition() {
    const CQW_BackgroundCarModel* preview = CDUX_ZVDriverOverview::Preview();
    // Before an event is confirmed, or when there is no preview, nothing is held back.
    return !(m_bLeaving && preview && preview->IsBusy());
}

// ---- objects ----------------------------------------------------------------------------

bool CDUX_ZVSeasonOverview::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base class sees each object first, and its answer is returned when no case below claims
    // the object. The buttons come next, ahead of the name tests.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (CDUX_MSTextBtn* button : m_apoButtons)
        if (button && button->RegisterObj(obj, name)) return true;
    if (strcasecmp(name, "BTN_dx") == 0) {
        if (CQW_ZNavigationObj* nav = dynamic_cast<CQW_ZNavigationObj*>(obj)) nav->SetCanHaveFocus(false);
        return taken;
    }
    // Tested before the shorter "IMG_Icona", which would match these names as well.
    if (StartsWith(name, "IMG_Icona_s")) {
        // Numbers outside the five championships and four events bind nothing.
        const int n = NumberOfAncestor(obj, "BTN_champ");
        const int k = NumberAfter(name, "IMG_Icona_s");
        if (!FindAncestor(obj, "BTN_champ") || n < 1 || n > kSlots || k < 1 || k > kEvents) return taken;
        // "IMG_Icona_s3" below "BTN_champ2_dis" is slot 1, event 2, and so icon 1 * 4 + 2 = 6.
        GetMedalIcon(n - 1, k - 1).SetCallbackObj(obj);
        for (CQW_ZOBitmapInfo& medal : m_aoMedals)
            if (!medal.GetTexture() && m_poFile) medal.Load(m_poFile->GetTextureMng());
        UpdateChampMedalIcons();
        return true;
    }
    if (StartsWith(name, "IMG_Icona")) {
        if (!FindAncestor(obj, "BTN_sub_menu")) return taken;
        const int m = NumberOfAncestor(obj, "BTN_sub_menu");
        const CQW_ZPlacedObj* row = FindAncestor(obj, "BTN_sub_menu");
        const char* digits = row->GetName() + 12;
        // Row 0 is valid, so the digit itself is checked: a row name without a number would
        // otherwise pass for row 0.
        if (*digits < '0' || *digits > '9' || m < 0 || m >= kRows) return taken;
        m_aoRowIcons[m].SetCallbackObj(obj);
        for (CQW_ZOBitmapInfo& medal : m_aoMedals)
            if (!medal.GetTexture() && m_poFile) medal.Load(m_poFile->GetTextureMng());
        UpdateRowIcons();
        return true;
    }
    if (strcasecmp(name, "TXT_sm_title") == 0) {
        const int n = NumberOfAncestor(obj, "MOV_ch");
        if (n < 1 || n > kSlots) return taken;
        CQW_ZPlacedObj* placed = obj;
        if (n <= m_iChampionships) {
            CDUX_ZOTextEntry::ShowIn(placed, &m_aoChampionships[n - 1].oLabelEntry);
        } else {
            // Static, so that the address given to ShowIn outlasts this call, as that of a
            // championship's label does.
            static CDUX_ZOTextEntry s_oNoLabel;
            s_oNoLabel.SetText("EMPTY_STRING2", 0);
            CDUX_ZOTextEntry::ShowIn(placed, &s_oNoLabel);
        }
        return true;
    }
    if (strcasecmp(name, "TXT_btnconf") == 0) {
        m_oCaption.SetCallbackObj(obj);
        // Saved once only: ShowCaption replaces the prompt's text afterwards, and a later reading
        // could take "SEASON_OV" for the prompt's own caption.
        if (m_bCaptionNotSaved) {
            // A text placed as the screen opens has no entry of its own yet: its caption is
            // its definition's (without it the prompt read nothing on an event row).
            const CQW_ZTextEntry* own = obj->GetTextEntry();
            CQW_ZCharacter* character = obj->GetCharacter();
            if (!own && character && character->GetType() == CQW_ZCharacter::eTYPE_EDIT_TEXT)
                own = &static_cast<CQW_ZEditText*>(character)->GetTextEntry();
            const QWchar* text = own && m_poFile ? own->GetText(m_poFile->GetTextDictionary()) : nullptr;
            // Cut to the caption's room.
            int i = 0;
            for (; text && text[i] && i < kCaptionSize - 1; ++i) m_awszSavedCaption[i] = text[i];
            m_awszSavedCaption[i] = 0;
            m_bCaptionNotSaved = false;
        }
        // The prompt may appear after the focus is set, so its caption is matched to the focus at
        // once.
        ShowCaption();
        return true;
    }
    return taken;
}

// ---- texts ------------------------------------------------------------------------------

const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::GetDescWindowText(CDUX_ZView* view, float) {
    CDUX_ZVSeasonOverview* self = static_cast<CDUX_ZVSeasonOverview*>(view);
    CDUX_ZOTextEntry& entry = self->m_oDescEntry;
    if (!self->m_poCurrent)
        entry.SetText("EMPTY_STRING2", 0);
    else
        entry.SetText(self->m_poCurrent->pwszDescription ? self->m_poCurrent->pwszDescription : kEmpty, false);
    return entry;
}

// Takes n from 1 to 7, one more than the index in awszInfo. The seven callbacks share one entry,
// so a returned reference holds its text only until the next of them is called.
const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::Info(CDUX_ZView* view, int n) {
    CDUX_ZVSeasonOverview* self = static_cast<CDUX_ZVSeasonOverview*>(view);
    CDUX_ZOTextEntry& entry = self->m_oInfoEntry;
    if (!self->m_poCurrent)
        entry.SetText("EMPTY_STRING", 3);
    else
        entry.SetText(self->m_poCurrent->awszInfo[n - 1], false);
    return entry;
}

// The callback signature has no room for a number, so each info text needs its own function.
const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::GetInfo1Txt(CDUX_ZView* view, float) { return Info(view, 1); }
const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::GetInfo2Txt(CDUX_ZView* view, float) { return Info(view, 2); }
const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::GetInfo3Txt(CDUX_ZView* view, float) { return Info(view, 3); }
const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::GetInfo4Txt(CDUX_ZView* view, float) { return Info(view, 4); }
const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::GetInfo5Txt(CDUX_ZView* view, float) { return Info(view, 5); }
const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::GetInfo6Txt(CDUX_ZView* view, float) { return Info(view, 6); }
const CDUX_ZOTextEntry& CDUX_ZVSeasonOverview::GetInfo7Txt(CDUX_ZView* view, float) { return Info(view, 7); }
