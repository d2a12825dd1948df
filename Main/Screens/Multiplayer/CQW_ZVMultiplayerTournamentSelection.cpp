/*
 * Lets the player choose a tournament and previews its races in one of three boxes, sized for 3, 5
 * or 7 events. Objects arrive through RegisterObj in the movie's order, so texts are stored in the
 * rows and copied into the movie fields once these exist. Frame follows the focus: it updates the
 * description, writes the focused type into the career's selection, then refills the box from that
 * selection. A press fixes the type, and later focus changes no longer alter it.
 */
#include "Main/Screens/Multiplayer/CQW_ZVMultiplayerTournamentSelection.h"

#include <cstdio>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/FrontEnd/CDUX_ZOMultiText.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Setup/SetupOpacity.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"

typedef CQW_ZVMultiplayerTournamentSelection Selection;

// Entry b is the row count of the box named kBoxNames[b], so both arrays must keep the same order:
// 3 rows belong to "MOV_status_box3", 7 to "MOV_status_box". No value may exceed kMaxRows, which
// sizes each box's row array.
const int CQW_ZVMultiplayerTournamentSelection::aiBoxRows[kBoxes] = {3, 5, 7};

namespace {

const QWchar kEmpty[] = {0};
const char* const kBoxNames[Selection::kBoxes] = {"MOV_status_box3", "MOV_status_box2", "MOV_status_box"};
// The order is shared with awszTexts: field f of a row shows text f, and FillRow writes track,
// second track text, laps and weather in that order.
const char* const kFieldNames[Selection::kFields] = {"TXT_track_1", "TXT_track_2", "TXT_lap", "TXT_weather"};

// Null without a game model, so callers must test the result.
CQW_RPG_DynastyMode* Dynasty() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem()->GetDynastyMode() : nullptr;
}

}  // namespace

CQW_ZVMultiplayerTournamentSelection::CQW_ZVMultiplayerTournamentSelection(CQW_ZFlashFile* file, int* focusIndex)
    : CDUX_ZView(file, focusIndex),
      m_aoBox{CQW_ZMovieInterface(kBoxNames[0]), CQW_ZMovieInterface(kBoxNames[1]), CQW_ZMovieInterface(kBoxNames[2])},
      m_oDescText("TXT_desc") {
    // Index i names buttons i + 1: tournament 0 has "BTN_tour1" and, for its disabled look in
    // state 1, "BTN_tour1_dis". The names are written before the button is built from them.
    for (int i = 0; i < kTournaments; ++i) {
        std::snprintf(m_aaszNames[i][0], sizeof m_aaszNames[i][0], "BTN_tour%d", i + 1);
        std::snprintf(m_aaszNames[i][1], sizeof m_aaszNames[i][1], "BTN_tour%d_dis", i + 1);
        const QWchar* label = GetMovieString(file, "MULTIPLAYER_TOURNAMENT_SEL_PAGE", static_cast<unsigned int>(i));
        m_apoTourButton[i] = NOX_NEW CDUX_MSTextBtn(this, m_aaszNames[i][0], "TXT_menu",
                                                     static_cast<unsigned short>(63739 + i), label, true);
        if (m_apoTourButton[i])
            m_apoTourButton[i]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, m_aaszNames[i][1], true, true);
    }
    // The three boxes use the same row names, "MOV_event1" and up. A name alone therefore does not
    // identify a row, and RegisterObj also checks the parent box.
    for (auto& box : m_aaoRows)
        for (int r = 0; r < kMaxRows; ++r) std::snprintf(box[r].szName, sizeof box[r].szName, "MOV_event%d", r + 1);
    // The allocation may fail, so code that reads this array tests the pointer first; the screen
    // then works without descriptions.
    m_poSelections = NOX::NoxNewA<SQW_Selection>(kTournaments, __FILE__, __LINE__, __func__, 8);
    for (int i = 0; m_poSelections && i < kTournaments; ++i)
        m_poSelections[i].pwszDesc =
            GetMovieString(file, "MULTIPLAYER_TOURNAMENT_PAGE_DESC", static_cast<unsigned int>(i));
    // The counts match the three text fields and the one button associated below.
    InitAssociations(3, 1);
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
}

// The view owns the buttons, the row texts and the selection array. The movie objects noted inside
// the selections are only pointed to and are not deleted here.
CQW_ZVMultiplayerTournamentSelection::~CQW_ZVMultiplayerTournamentSelection() {
    for (CDUX_MSTextBtn*& button : m_apoTourButton) NOX::NOX_SAFE_DELETE(button);
    for (auto& box : m_aaoRows)
        for (SQW_RaceInfo& row : box) NOX::NOX_SAFE_DELETE(row.poRowText);
    NOX::NOX_SAFE_DELETE_A(m_poSelections);
}

// Gives 0 without a career, which makes each tournament look and act as one without races.
int CQW_ZVMultiplayerTournamentSelection::EventsOf(int type) {
    const CQW_RPG_DynastyMode* dynasty = Dynasty();
    return dynasty ? dynasty->GetNOfEventsForModality(kTournamentMode, 0, 0, 0, type) : 0;
}

// Copies at most kTextUnits - 1 units and ends the text in every case; a null text gives an empty
// row.
void CQW_ZVMultiplayerTournamentSelection::CopyRowText(QWchar* out, const QWchar* text) {
    int n = 0;
    // The texts come from the dictionaries: a long track name is cut, not run past the row.
    for (; text && text[n] && n < kTextUnits - 1; ++n) out[n] = text[n];
    out[n] = 0;
}

// Uses m_iCurDesc, so callers set that index first. The changed mark is set on the holder's own
// entry after the copy, not on the temporary one.
void CQW_ZVMultiplayerTournamentSelection::ShowDescription() {
    const QWchar* desc = m_poSelections ? m_poSelections[m_iCurDesc].pwszDesc : nullptr;
    CQW_ZTextEntry entry;
    entry.SetText(desc ? desc : kEmpty, false);
    m_oDescText.CopyText(entry);
    m_oDescText.GetText().m_bChanged = 1;
}

// ---- the movie's objects -------------------------------------------------------------------

bool CQW_ZVMultiplayerTournamentSelection::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The common view sees the object first, but its answer is only kept: the object is still
    // offered to this screen's holders, and the answer is returned if none of them takes it.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    if (!obj || !name) return taken;
    for (CQW_ZMovieInterface& box : m_aoBox)
        if (box.SetCallbackObj(obj)) return true;
    // A box must be bound before its children arrive, because an unbound box is skipped here and
    // its rows would get no text holder.
    for (int b = 0; b < kBoxes; ++b) {
        if (!m_aoBox[b].GetCallbackObj() || !SetupOpacity::IsChildrenOf(obj, kBoxNames[b])) continue;
        bool inRow = false;
        for (int r = 0; r < aiBoxRows[b]; ++r) {
            SQW_RaceInfo& row = m_aaoRows[b][r];
            // A row's holder is created once, when the row's own clip appears; later objects of
            // that name do not replace it.
            if (row.poRowText || strcasecmp(name, row.szName) != 0) continue;
            row.poRowText = NOX_NEW CDUX_ZOMultiText(row.szName, 0, false);
            for (int f = 0; row.poRowText && f < kFields; ++f) {
                // Fields are added in kFieldNames order, the order in which FillRow addresses them
                // by number. The stored text is copied at once because FillRow may have run before
                // this clip existed.
                const int index = row.poRowText->AddField(kFieldNames[f]);
                CQW_ZTextEntry* entry = row.poRowText->GetField(index);
                if (!entry) continue;
                entry->SetText(row.awszTexts[f], false);
                entry->m_bChanged = 1;
            }
        }
        // Runs after the creation loop so that a new holder also receives the clip that caused it.
        // Every existing row of the box is offered the object, even after one has taken it.
        for (int r = 0; r < aiBoxRows[b]; ++r) {
            SQW_RaceInfo& row = m_aaoRows[b][r];
            if (row.poRowText && row.poRowText->RegisterObj(obj, name)) inRow = true;
        }
        if (inRow) return true;
    }
    for (int i = 0; i < kTournaments; ++i) {
        CDUX_MSTextBtn* button = m_apoTourButton[i];
        if (!button) continue;
        if (button->RegisterObj(obj, name)) {
            // Only the button clips are noted, not other objects the button takes, such as its
            // label. Either look can hold the focus, so both are kept for Frame to compare.
            if (m_poSelections && strncasecmp(name, "BTN_", 4) == 0) {
                if (strcasecmp(name, m_aaszNames[i][0]) == 0)
                    m_poSelections[i].poObj = obj;
                else
                    m_poSelections[i].poObjDis = obj;
            }
            return true;
        }
        // A tournament without races shows its disabled look; its press is refused.
        button->ChangeStatusTo(EventsOf(i) > 0 ? CDUX_ZOAbsMultiStatBtn::eSTATE_0 : CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    }
    // The description may have been chosen before this object existed, so it is shown again as
    // soon as the object is bound.
    if (m_oDescText.SetCallbackObj(obj)) {
        ShowDescription();
        return true;
    }
    return taken;
}

// ---- the event box ---------------------------------------------------------------------------

void CQW_ZVMultiplayerTournamentSelection::FillRow(SQW_RaceInfo& row, const CQW_RPG_Race* race) {
    CDUX_GameModel* model = GetGameModel();
    // A race whose track is not found leaves this null; its two track texts become blank while
    // laps and weather are still filled.
    const CQW_RPG_Track* track =
        race && model ? model->GetRPGSystem()->GetTracks()->GetTrack(race->GetTrackId()) : nullptr;
    if (!race) {
        // Past the chosen tournament's events: blanks.
        for (QWchar* text : {row.awszTexts[0], row.awszTexts[1], row.awszTexts[2], row.awszTexts[3]}) text[0] = 0;
    } else {
        const char* key = track ? track->GetTrackNameKey() : nullptr;
        const QWchar* name = key ? GetMovieString(m_poFile, key, static_cast<unsigned int>(track->GetTrackNameRow())) : nullptr;
        const QWchar* second = key ? GetMovieString(m_poFile, key, 2) : nullptr;
        CopyRowText(row.awszTexts[0], name);
        CopyRowText(row.awszTexts[1], second);
        // The format "%i" is spelled out unit by unit to form a QWchar string.
        const QWchar format[] = {'%', 'i', 0};
        QWsnwprintf(row.awszTexts[2], kTextUnits, format, race->GetNOfLaps());
        CopyRowText(row.awszTexts[3], GetMovieString(m_poFile, "WET_CONDITION", race->IsWet() ? 1u : 0u));
    }
    // The strings above are stored even when the row has no holder yet; RegisterObj copies them
    // into the fields later.
    for (int f = 0; row.poRowText && f < kFields; ++f)
        if (CQW_ZTextEntry* entry = row.poRowText->GetField(f)) {
            entry->SetText(row.awszTexts[f], false);
            entry->m_bChanged = 1;
        }
}

void CQW_ZVMultiplayerTournamentSelection::UpdateTournamentDesc() {
    // Finds the box whose row count equals the number of events. Five events give box 1, so
    // "MOV_status_box2" is shown and its five rows are filled. No events leave shown at -1, which
    // hides all boxes. Four events match no box, and the function returns with the boxes as they
    // were.
    const int n = EventsOf(m_iCurDesc);
    int shown = -1;
    for (int b = 0; b < kBoxes; ++b)
        if (aiBoxRows[b] == n) shown = b;
    if (n > 0 && shown < 0) return;
    for (int b = 0; b < kBoxes; ++b)
        if (CQW_ZPlacedObj* box = m_aoBox[b].GetCallbackObj()) box->SetVisible(b == shown);
    if (shown < 0) return;
    CQW_RPG_DynastyMode* dynasty = Dynasty();
    const CQW_RPG_DynastyMode::SSelection* sel = dynasty ? &dynasty->GetSelection() : nullptr;
    for (int r = 0; r < n; ++r) {
        // The races come from the career's selection, while the row count comes from the focused
        // tournament. The two agree until a press fixes the type; after that, rows beyond the
        // chosen tournament's races get null and turn blank.
        const CQW_RPG_Race* race = sel ? dynasty->GetRaceByModeAndEventId(sel->iMode, sel->iSeason, sel->iChampionship,
                                                                          sel->iChallengeType, sel->iTournamentType, r)
                                       : nullptr;
        FillRow(m_aaoRows[shown][r], race);
    }
}

// ---- frames and transitions ----------------------------------------------------------------------

void CQW_ZVMultiplayerTournamentSelection::Frame(float dt) {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // Work is done only when the focus changes. If it moves to something other than a tournament
    // button, m_iCurDesc stays and the last tournament's text and box are shown again.
    if (focus && focus != m_poTourLastFocus) {
        m_poTourLastFocus = focus;
        for (int i = 0; m_poSelections && i < kTournaments; ++i) {
            if (m_poSelections[i].poObj != focus && m_poSelections[i].poObjDis != focus) continue;
            m_iCurDesc = i;
            CQW_RPG_DynastyMode* dynasty = Dynasty();
            // The type must be written before UpdateTournamentDesc below, which reads the races
            // through the selection.
            if (!m_bChosen && dynasty) dynasty->GetSelection().iTournamentType = i;
            break;
        }
        ShowDescription();
        UpdateTournamentDesc();
    }
    CDUX_ZView::Frame(dt);
}

int CQW_ZVMultiplayerTournamentSelection::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    // Names without this prefix go straight to the common view and neither press the confirm
    // button nor fix the choice.
    if (!t || !t->IsIndexed("BTN_", 4, nullptr)) return CDUX_ZView::TransitionRequest(t);
    int tour = -1;
    for (int i = 0; i < kTournaments; ++i)
        if (strcasecmp(t->szName, m_aaszNames[i][0]) == 0) tour = i;
    // A tournament without races cannot start: no press, the type stays.
    if (tour >= 0 && EventsOf(tour) <= 0) return 0;
    // The cast gives null when the bound object cannot take a button state, and the pressed look
    // is then skipped.
    CQW_ZNavigationObj* confirm =
        m_poConfirmButton ? dynamic_cast<CQW_ZNavigationObj*>(m_poConfirmButton->GetCallbackObj()) : nullptr;
    if (confirm) {
        confirm->SetState(eBUTTON_PRESSED);
        // Shown within this frame (the button's own step would release it before the draw).
        confirm->CQW_ZPlacedObj::Frame(0.0f);
    }
    CQW_RPG_DynastyMode* dynasty = Dynasty();
    // Frame may already have written this type, but after an earlier press it no longer does, so a
    // second press on another tournament depends on this line.
    if (dynasty && tour >= 0 && tour < 8) dynasty->GetSelection().iTournamentType = tour;
    // From here on Frame leaves the type alone, so moving the focus does not change the tournament
    // just picked.
    m_bChosen = true;
    return CDUX_ZView::TransitionRequest(t);
}
