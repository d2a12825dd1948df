/*
 * Offers the teams of the season that has just started and writes the chosen one into the career
 * once it is confirmed. The constructor finds the season, builds the buttons and binds the text
 * fields to static getters. From then on Frame watches the navigation focus, and on a change
 * PopulateTxtInfo rewrites the row buffers that the getters read through two list walkers.
 * Pressing a team button only presses the confirm button in its place; the career is written when
 * TransitionRequest later receives "ZCONFIRM". m_iSeason stays -1 when no season is starting, and
 * the code that looks up teams or confirms tests for that first.
 */
#include "Main/Screens/Career/CDUX_ZVTeamSelection.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "Main/Backgrounds/CQW_BackgroundCarModel.h"
#include "Main/Career/CQW_RPG_DUX_Teams.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Opponents.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Team.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Career/CDUX_ZVDriverOverview.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"

namespace {

const QWchar kEmpty[] = u"";
const QWchar kSectionSign = 0x00A7;
// Button n takes number 63680 + n, so the twelve use 63680 to 63691.
const unsigned short kFirstCharacter = 63680;
const int kSeasons = CQW_RPG_DynastyMode::kNSeasons;

// Null when there is no game model; callers test the result before using it.
CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

// The text cut to the row's room, its first section sign left out.
void CopyRow(QWchar* out, const QWchar* text, bool dropSectionSign) {
    // n counts what is written and i what is read, so a dropped sign takes no room. At most 31
    // characters are copied, which leaves the last place for the terminator, and a null text gives
    // an empty row.
    int n = 0;
    // Starting as true means there is nothing left to drop. Otherwise only the first sign goes:
    // "§A§B" becomes "A§B".
    bool dropped = !dropSectionSign;
    for (int i = 0; text && text[i] && n < CDUX_ZVTeamSelection::kRowSize - 1; ++i) {
        if (!dropped && text[i] == kSectionSign) {
            dropped = true;
            continue;
        }
        out[n++] = text[i];
    }
    out[n] = 0;
}

}  // namespace

CDUX_ZVTeamSelection::CDUX_ZVTeamSelection(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZView(file, focusIndex) {
    CQW_RPG_System* career = Career();
    // The first season found wins, because the loop stops as soon as m_iSeason is no longer -1.
    for (int s = 0; s < kSeasons && career && m_iSeason < 0; ++s)
        if (career->IsSeasonJustStarted(s)) m_iSeason = s;
    CQW_RPG_DUX_Teams* teams = career ? career->GetTeams() : nullptr;
    // Zero without a career, teams or season. Then n < m fails for each button below, so the teams
    // pointer is not followed and all the buttons get the disabled look.
    const int m = teams && m_iSeason >= 0 ? teams->GetNOfTeamsInSeason(m_iSeason) : 0;

    for (int n = 0; n < kButtons; ++n) {
        // Names count from 1 and n from 0, so n = 11 gives "BTN_team12"; TeamIndexOfLabel takes
        // the same step back. The buffers are members and so last as long as the view.
        std::snprintf(m_aaszNames[n][0], sizeof m_aaszNames[n][0], "BTN_team%d", n + 1);
        std::snprintf(m_aaszNames[n][1], sizeof m_aaszNames[n][1], "BTN_team%d_dis", n + 1);
        std::snprintf(m_aaszNames[n][2], sizeof m_aaszNames[n][2], "BTN_team%d_new", n + 1);
        CDUX_MSTextBtn* button = NOX_NEW CDUX_MSTextBtn(this, m_aaszNames[n][0], "TXT_menu",
                                                        static_cast<unsigned short>(kFirstCharacter + n), nullptr, true);
        m_apoTeamButton[n] = button;
        // A button that could not be created leaves a null slot, which RegisterObj has to skip.
        if (!button) continue;
        // The disabled look is shown but cannot take the focus; the new one can.
        button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, m_aaszNames[n][1], true, false);
        button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_2, m_aaszNames[n][2], true, true);
        CQW_RPG_Team* team = n < m ? teams->GetTeamInSeason(m_iSeason, n) : nullptr;
        // Reached for slots past the season's count and also when the career returns no team for a
        // valid slot.
        if (!team) {
            button->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_1);
            button->SetText(GetMovieString(file, "EMPTY_STRING", 2), 0);
        } else {
            button->SetText(GetMovieString(file, "TEAMS", static_cast<unsigned int>(team->GetTextRow())), 0);
            // A team is shown as new once.
            if (team->IsNew()) {
                button->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_2);
                // The flag belongs to the team and not to this view. This button keeps the new
                // look while the view lives, but the next view built finds the flag cleared.
                team->SetNew(false);
            }
        }
        button->AddSubObject("IMG_new_obj");
    }

    // The counts match the calls below: 4 single fields plus 2 x 9 row fields make 22 texts, and
    // there are 2 buttons.
    InitAssociations(22, 2);
    AssociateTextField("TXT_desc", GetTeamDescText, true, nullptr);
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    static const char* const kInfoNames[kRows] = {"TXT_info1", "TXT_info2", "TXT_info3", "TXT_info4", "TXT_info5",
                                                  "TXT_info6", "TXT_info7", "TXT_info8", "TXT_info9"};
    static const char* const kValueNames[kRows] = {"TXT_val1", "TXT_val2", "TXT_val3", "TXT_val4", "TXT_val5",
                                                   "TXT_val6", "TXT_val7", "TXT_val8", "TXT_val9"};
    // A getter receives the view and a time but no row number, so each row needs a function of its
    // own. Entry k of the names and of the getters must mean the same row.
    static const TextGetter kInfoGetters[kRows] = {GetInfo1Text, GetInfo2Text, GetInfo3Text, GetInfo4Text, GetInfo5Text,
                                                   GetInfo6Text, GetInfo7Text, GetInfo8Text, GetInfo9Text};
    static const TextGetter kValueGetters[kRows] = {GetVal1Text, GetVal2Text, GetVal3Text, GetVal4Text, GetVal5Text,
                                                    GetVal6Text, GetVal7Text, GetVal8Text, GetVal9Text};
    for (int k = 0; k < kRows; ++k) AssociateTextField(kInfoNames[k], kInfoGetters[k], true, nullptr);
    for (int k = 0; k < kRows; ++k) AssociateTextField(kValueNames[k], kValueGetters[k], true, nullptr);
    // The confirm button's interface is kept because TransitionRequest presses it from code;
    // nothing here needs the back button's.
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
    AssociateButton("PCBTN_back", nullptr, true, false);

    // The rows' lists always hold the nine buffers; a row without a multiplier is empty.
    for (int k = 0; k < kRows; ++k) {
        // The lists are set up once. PopulateTxtInfo later changes the characters in the buffers
        // and leaves the lists' entries as they are.
        m_oInfoRows.Append(m_awszInfoText[k], false);
        m_oValueRows.Append(m_awszValueText[k], false);
    }
    // Frame refills the rows only when the focus differs from m_poTeamLastFocus, which starts as
    // null. Without this call a screen with no focus would show no multipliers.
    PopulateTxtInfo();
}

CDUX_ZVTeamSelection::~CDUX_ZVTeamSelection() {
    // The loop variable is a reference, so the helper works on the array slot itself and not on a
    // copy.
    for (CDUX_MSTextBtn*& button : m_apoTeamButton) NOX::NOX_SAFE_DELETE(button);
}

int CDUX_ZVTeamSelection::TeamIndexOfLabel(const char* label) {
    static const char kPrefix[] = "BTN_team";
    // sizeof counts the terminator, so 1 is taken off to compare just the eight letters of the
    // prefix, in either case.
    if (!label || strncasecmp(label, kPrefix, sizeof kPrefix - 1) != 0) return -1;
    const char* digits = label + sizeof kPrefix - 1;
    // atoi would also accept leading spaces or a sign, so the first character must be a digit.
    if (*digits < '0' || *digits > '9') return -1;
    // Reading stops at the first non-digit, so "BTN_team3", "BTN_team3_dis" and "BTN_team3_new"
    // all give index 2. "BTN_team0" and "BTN_team13" fail the range test below and give -1.
    const int n = std::atoi(digits);
    return n >= 1 && n <= kButtons ? n - 1 : -1;
}

// The index is not limited to the season's number of teams; GetFocusedTeam makes that check.
int CDUX_ZVTeamSelection::GetFocusedTeamIndex() const {
    const CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    const int n = focus ? TeamIndexOfLabel(focus->GetName()) : -1;
    // Anything but a team button counts as no focus: the first team.
    return n < 0 ? 0 : n;
}

// Null without a career or season, and also when the focused button lies past the season's teams:
// with 8 teams, index 8 and up give null.
CQW_RPG_Team* CDUX_ZVTeamSelection::GetFocusedTeam() const {
    CQW_RPG_System* career = Career();
    if (!career || m_iSeason < 0) return nullptr;
    CQW_RPG_DUX_Teams* teams = career->GetTeams();
    const int n = GetFocusedTeamIndex();
    return n < teams->GetNOfTeamsInSeason(m_iSeason) ? teams->GetTeamInSeason(m_iSeason, n) : nullptr;
}

void CDUX_ZVTeamSelection::PopulateTxtInfo() {
    // All the rows are emptied first because the loop below fills from the top only as far as
    // needed. Otherwise a team with two multipliers would still show rows 3 to 5 of a previous
    // team with five.
    for (int k = 0; k < kRows; ++k) m_awszInfoText[k][0] = m_awszValueText[k][0] = 0;
    m_oInfoRows.SetRowPtr(0);
    m_oValueRows.SetRowPtr(0);
    const CQW_RPG_Team* team = GetFocusedTeam();
    int k = 0;
    // Nine rows at most: a team with more multipliers shows its first nine.
    for (int e = 0; team && e < kGameEvents && k < kRows; ++e) {
        // e walks the game events and k the rows in use, and k moves on only when a row is filled.
        // If just events 1 and 3 differ from 1.0, they land in rows 0 and 1 without a gap.
        const float v = team->afXPMult[e];
        if (v == 1.0f) continue;
        CopyRow(m_awszInfoText[k], GetMovieString(m_poFile, "GAME_EVENTS_MUL", static_cast<unsigned int>(e)), true);
        QWchar value[kRowSize];
        // The small addition lifts values that a float holds slightly too low. 1.15 is stored just
        // under 1.15 and would print as "x1.1"; with 0.0001 added it prints as "x1.2".
        QWsnwprintf(value, kRowSize, u"x%.1f", static_cast<double>(v + 0.0001f));
        CopyRow(m_awszValueText[k], value, false);
        ++k;
    }
}

// ---- frames and transitions -------------------------------------------------------------

void CDUX_ZVTeamSelection::FrameLabel(const char* label) { CDUX_ZView::FrameLabel(label); }

void CDUX_ZVTeamSelection::Frame(float dt) {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // Comparing the focus pointers makes this work run once for each change of focus and not on
    // each frame.
    if (focus != m_poTeamLastFocus) {
        const CQW_ZTransitionMng* transitions = m_poFile ? m_poFile->GetTransitionMng() : nullptr;
        // Once a transition is under way the preview keeps its colour. The back branch of
        // TransitionRequest may just have restored the player's own paintwork, and a late focus
        // change would paint over it.
        const bool carryingOut = transitions && (transitions->GetAcceptedCount() > 0 || transitions->GetPendingExit());
        const CQW_RPG_Team* team = GetFocusedTeam();
        CQW_BackgroundCarModel* preview = CDUX_ZVDriverOverview::Preview();
        if (!carryingOut && team && preview) preview->ChangeSelectionColor(team->iPaintwork, 0);
        // The rows must be refilled before the fields are updated, since the getters read these
        // buffers.
        PopulateTxtInfo();
        UpdateTextField(-1, 0.0f);
        m_poTeamLastFocus = focus;
    }
    CDUX_ZView::Frame(dt);
}

int CDUX_ZVTeamSelection::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    // A null request goes straight to the base, because everything below reads t.
    if (!t) return CDUX_ZView::TransitionRequest(t);
    if (t->IsIndexed("BTN_team", 8, nullptr)) {
        // The team button's own transition never reaches the flow: the confirm prompt does.
        CQW_ZNavigationObj* confirm =
            m_poConfirmButton ? dynamic_cast<CQW_ZNavigationObj*>(m_poConfirmButton->GetCallbackObj()) : nullptr;
        // The confirm button may be unbound, or its object may not be a navigation object; the
        // cast then gives null and the team press is swallowed without effect.
        if (confirm) confirm->SetState(eBUTTON_PRESSED);
        return 0;
    }
    CQW_RPG_System* career = Career();
    if (strcasecmp(t->szName, "ZCONFIRM") == 0 && career && m_iSeason >= 0) {
        const int s = m_iSeason;
        // The choice is not stored between the team press and this point but read from the focus
        // now. If the focus is on something other than a team button, team 0 is assigned.
        const int n = GetFocusedTeamIndex();
        CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
        if (s >= 1) career->UpdateNewTeamFlags(s);
        // The season's opponents are updated for the player's level before AssignTeamsToOpponents
        // works on the same season. Season 0 skips the two flag updates around these steps.
        career->GetOpponents()->UpdateListOfOpponents(s, career->GetPlayerDriver()->GetLevel(), career->GetDUXItems());
        career->AssignTeamsToOpponents(s, n);
        // From here on s is the current season, which other screens read back, such as the heading
        // of CDUX_ZVUnlockChampionship.
        dynasty->SetCurSeasonType(s);
        if (s >= 1) career->UpdateNewCarsTracksFlags(dynasty->GetLatestUnlockedChampionshipType(s));
    } else if (strcasecmp(t->szName, "PCBtn_Back") == 0) {
        // Moving the focus has recoloured the preview, so leaving without a choice puts back the
        // paintwork of the player's present team. A player with no team yet has no colour to go
        // back to, and the preview is stopped.
        const CQW_RPG_Team* team = career ? career->GetPlayerDriver()->GetTeam() : nullptr;
        CQW_BackgroundCarModel* preview = CDUX_ZVDriverOverview::Preview();
        if (team) {
            if (preview) preview->ChangeSelectionColor(team->iPaintwork, 0);
        } else {
            CDUX_ZVDriverOverview::StopPreview();
        }
    }
    // Confirm and back both continue to the base, which therefore runs after the career and the
    // preview have been changed.
    return CDUX_ZView::TransitionRequest(t);
}

bool CDUX_ZVTeamSelection::CanMakeATransition() {
    const CQW_BackgroundCarModel* preview = CDUX_ZVDriverOverview::Preview();
    // Both conditions are needed to hold a transition back: a preview that is busy without a stop
    // request does not block it.
    return !(preview && preview->bStopRequest && preview->IsBusy());
}

bool CDUX_ZVTeamSelection::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base is asked first and its answer kept, so the result is true if either the base or a
    // button took the object. The first button to accept it ends the search.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    for (CDUX_MSTextBtn* button : m_apoTeamButton)
        if (button && button->RegisterObj(obj, name)) return true;
    return taken;
}

// ---- texts ------------------------------------------------------------------------------

const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetTeamDescText(CDUX_ZView* view, float) {
    // The cast is unchecked and relies on these getters being associated only with views of this
    // class.
    CDUX_ZVTeamSelection* self = static_cast<CDUX_ZVTeamSelection*>(view);
    const CQW_RPG_Team* team = self->GetFocusedTeam();
    // With no season to offer there is nothing to describe.
    // The movie's own dictionary holds the descriptions.
    const QWchar* text =
        team ? GetMovieString(self->GetFile(), "TEAMS_DESC", static_cast<unsigned int>(team->GetTextRow())) : nullptr;
    self->m_oDescEntry.SetText(text ? text : kEmpty, false);
    return self->m_oDescEntry;
}

// k counts from 1 as the field names do, so k = 1 reads buffer 0; it must stay within 1 to kRows.
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::Row(CDUX_ZView* view, bool value, int k) {
    CDUX_ZVTeamSelection* self = static_cast<CDUX_ZVTeamSelection*>(view);
    CQW_ZListWalker& rows = value ? self->m_oValueRows : self->m_oInfoRows;
    // Entries are returned by reference, so each row has its own. With a shared one, asking for
    // the next row would change the text a caller still holds.
    CDUX_ZOTextEntry& entry = value ? self->m_aoValueEntries[k - 1] : self->m_aoInfoEntries[k - 1];
    const void* text = rows.GetRowPtr(k - 1, nullptr);
    entry.SetText(text ? static_cast<const QWchar*>(text) : kEmpty, false);
    return entry;
}

// Each getter fixes one column and one row. Raising kRows takes a new pair here and a new entry in
// each of the constructor's four tables, whose extra places would otherwise be null.
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo1Text(CDUX_ZView* v, float) { return Row(v, false, 1); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo2Text(CDUX_ZView* v, float) { return Row(v, false, 2); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo3Text(CDUX_ZView* v, float) { return Row(v, false, 3); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo4Text(CDUX_ZView* v, float) { return Row(v, false, 4); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo5Text(CDUX_ZView* v, float) { return Row(v, false, 5); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo6Text(CDUX_ZView* v, float) { return Row(v, false, 6); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo7Text(CDUX_ZView* v, float) { return Row(v, false, 7); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo8Text(CDUX_ZView* v, float) { return Row(v, false, 8); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetInfo9Text(CDUX_ZView* v, float) { return Row(v, false, 9); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal1Text(CDUX_ZView* v, float) { return Row(v, true, 1); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal2Text(CDUX_ZView* v, float) { return Row(v, true, 2); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal3Text(CDUX_ZView* v, float) { return Row(v, true, 3); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal4Text(CDUX_ZView* v, float) { return Row(v, true, 4); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal5Text(CDUX_ZView* v, float) { return Row(v, true, 5); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal6Text(CDUX_ZView* v, float) { return Row(v, true, 6); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal7Text(CDUX_ZView* v, float) { return Row(v, true, 7); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal8Text(CDUX_ZView* v, float) { return Row(v, true, 8); }
const CDUX_ZOTextEntry& CDUX_ZVTeamSelection::GetVal9Text(CDUX_ZView* v, float) { return Row(v, true, 9); }
