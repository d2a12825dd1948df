/*
 * Builds one button row for each event of the selected race's tournament in the constructor, then
 * hands the movie's objects to those rows as they register. The order matters: RegisterObj relies
 * on the event count and the button pointers that BuildRows leaves behind. Rows without an event
 * keep a null button, and their objects are blanked, kept from the focus or hidden instead. The
 * screen owns the buttons and deletes them in its destructor.
 */
#include "Main/Screens/Results/CQW_ZVLoadingScreenMPTournament.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_DUX_Tracks.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Career/CQW_RPG_Track.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Loading/CDUX_ZVEndLoading.h"
#include "Main/Screens/Setup/SetupOpacity.h"
#include "QuibPlayer/Config/CQW_ZPlayerCfg.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

const char* const CQW_ZVLoadingScreenMPTournament::kTitleKey = "MULTIPLAYER_TOURNAMENT_SEL_PAGE";
const char* const CQW_ZVLoadingScreenMPTournament::kResultKey = "GAME_MODES_LOADING_SCREEN";

namespace {

constexpr int kPlayers = 2;
constexpr int32_t kNoMusic = -1;
// The row whose objects are always hidden: no tournament the screen is opened for has
// eight events.
const char* const kLastRow = "BTN_event8";
const QWchar kBlank[] = {' ', 0};

// Copies at most units - 1 characters and terminates.
void CopyCut(QWchar* out, int units, const QWchar* text) {
    // A null text gives an empty string. The terminator is written in every case, so units must be
    // at least 1.
    int i = 0;
    for (; text && text[i] && i < units - 1; ++i) out[i] = text[i];
    out[i] = 0;
}

// A null race gives a null track, so the result of a failed race lookup can be passed straight in.
const CQW_RPG_Track* TrackOf(const CQW_RPG_Race* race) {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    return race && career ? career->GetTracks()->GetTrack(race->GetTrackId()) : nullptr;
}

// "%i" of a first-place mark as wide text.
void MarkText(QWchar* out, int units, bool won) {
    char narrow[4];
    std::snprintf(narrow, sizeof narrow, "%i", won ? 1 : 0);
    int i = 0;
    // The digits are plain ASCII, so widening them one character at a time is enough.
    for (; narrow[i] && i < units - 1; ++i) out[i] = static_cast<QWchar>(narrow[i]);
    out[i] = 0;
}

}  // namespace

CQW_RPG_DynastyMode* CQW_ZVLoadingScreenMPTournament::Dynasty() {
    CDUX_GameModel* model = GetGameModel();
    return model ? model->GetRPGSystem()->GetDynastyMode() : nullptr;
}

// The button array is cleared first because rows that are not built must stay null: RegisterObj
// tests for that and the destructor walks all eight. The title starts at row 0 and gets the row of
// the tournament's type when its object registers.
CQW_ZVLoadingScreenMPTournament::CQW_ZVLoadingScreenMPTournament(CQW_ZFlashFile* file, int*)
    : CDUX_ZVLoadingScreenBase(file), m_apoEventButton(), m_awszEventName(), m_iEvents(0) {
    m_oBlankText.SetText(kBlank, true);
    m_oTitleText.SetText(kTitleKey, 0);
    m_oResultText.SetText(kResultKey, kResultRow);
    // A pad message over the loading picture would be frozen into it.
    CQW_ZPlayerCfg::s_bPadNotificationEnabled = 0;
    if (CQW_AudioManager* audio = CQW_AudioManager::GetManager()) {
        if (CQW_JukeBox* jukebox = audio->GetJukeBox()) jukebox->SetUsage(kNoMusic);
    }
    BuildRows(file);
}

CQW_ZVLoadingScreenMPTournament::~CQW_ZVLoadingScreenMPTournament() {
    for (CDUX_MSTextBtn*& button : m_apoEventButton) NOX::NOX_SAFE_DELETE(button);
}

void CQW_ZVLoadingScreenMPTournament::BuildRows(CQW_ZFlashFile* file) {
    const CQW_RPG_DynastyMode* dynasty = Dynasty();
    const CQW_RPG_Race* selected = dynasty ? dynasty->GetSelectedRace() : nullptr;
    // Without a selected race the count stays 0 and no button is made, so the screen still opens,
    // with empty rows.
    if (!dynasty || !selected) return;
    const CQW_RPG_DynastyMode::SSelection& s = dynasty->GetSelection();
    const int type = selected->GetTournamentType();
    const int events = dynasty->GetNOfEventsForModality(CQW_RPG_Race::eTournament, 0, 0, 0, type);
    // The movies have eight rows: later events are not read.
    m_iEvents = events < kRows ? events : kRows;
    // The first pass fills every name before a button is made. The buttons receive pointers into
    // m_awszEventName, which lasts as long as the screen.
    const CQW_RPG_Race* races[kRows] = {};
    for (int e = 0; e < m_iEvents; ++e) {
        races[e] = dynasty->GetRaceByModeAndEventId(CQW_RPG_Race::eTournament, s.iSeason, s.iChampionship,
                                                    s.iChallengeType, type, e);
        const CQW_RPG_Track* track = TrackOf(races[e]);
        // A name of 40 characters keeps its first 31. An event without a track gets an empty name.
        CopyCut(m_awszEventName[e], kNameUnits,
                track ? GetMovieString(file, track->GetTrackNameKey(), static_cast<unsigned>(track->GetTrackNameRow()))
                      : nullptr);
    }
    for (int i = 0; i < m_iEvents; ++i) {
        // Each row uses four consecutive identifiers: row 0 has 63748 to 63751, row 1 starts at
        // 63752 and row 7 ends at 63779. A fifth field in a row would collide with the next row's
        // first.
        const unsigned short base = static_cast<unsigned short>(kFirstTextId + 4 * i);
        char name[CDUX_ZOAbsMultiStatBtn::kNameSize];
        // The movie counts its rows from 1, so event 0 belongs to "BTN_Event1".
        std::snprintf(name, sizeof name, "BTN_Event%i", i + 1);
        CDUX_MSTextBtn* button = NOX_NEW CDUX_MSTextBtn(this, name, "TXT_event_name", base, m_awszEventName[i], true);
        m_apoEventButton[i] = button;
        // A row whose button could not be allocated stays null and is skipped, here and in
        // RegisterObj.
        if (!button) continue;
        button->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_0, name, true, true);
        button->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_0);
        // Only the events run so far have a winner.
        const bool run = i <= s.iEventId;
        // With iEventId 1, rows 0 and 1 show "1" for a player who won and "0" for one who did not,
        // while row 2 onwards shows a space for both.
        QWchar mark[kPlayers][4];
        for (int p = 0; p < kPlayers; ++p) {
            if (run)
                MarkText(mark[p], 4, dynasty->HasWonTournamentRace(p, i));
            else
                CopyCut(mark[p], 4, kBlank);
        }
        const CQW_RPG_Track* track = TrackOf(races[i]);
        button->AddTextField("TXT_num_pos1", static_cast<unsigned short>(base + 1), mark[0], true);
        // The second line of the row is row 2 of the track's name key.
        button->AddTextField("TXT_txt2", static_cast<unsigned short>(base + 2),
                             track ? GetMovieString(file, track->GetTrackNameKey(), 2) : nullptr, true);
        button->AddTextField("TXT_num_pos2", static_cast<unsigned short>(base + 3), mark[1], true);
    }
}

bool CQW_ZVLoadingScreenMPTournament::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // An object the base class takes goes no further, so the steps below see only what it left.
    if (CDUX_ZVLoadingScreenBase::RegisterObj(obj, name)) return true;
    if (!obj || !name) return false;
    // The end-of-loading screen puts its continue button and its white box where these were.
    const NOX::GMatrix2D& at = obj->GetTransform();
    // Row 3 of the matrix holds the translation, x then y. The values go into statics of the
    // end-of-loading screen, so they outlast this movie.
    if (strcasecmp(name, "MOV_load") == 0) {
        CDUX_ZVEndLoading::s_fContinueBtnXPos = at.m[3][0];
        CDUX_ZVEndLoading::s_fContinueBtnYPos = at.m[3][1];
        return true;
    }
    if (strcasecmp(name, "TXT_loading") == 0) {
        CDUX_ZVEndLoading::s_fWhiteBoxXPos = at.m[3][0];
        CDUX_ZVEndLoading::s_fWhiteBoxYPos = at.m[3][1];
        return true;
    }
    const CQW_RPG_DynastyMode* dynasty = Dynasty();
    const int events = dynasty ? dynasty->GetCurNOfEvents() : 0;
    // A row without an event stands empty and never takes the focus: the focus, and the
    // press that plays the screen on, stay on the tournament's own events (the rows
    // BuildRows filled; none when no tournament is selected).
    int row = 0;
    // The number in the name counts from 1, so with three events "BTN_Event4" and later lose the
    // focus and "BTN_Event3" keeps it. A name with no number after the prefix fails the sscanf
    // test and is left alone.
    if (strncasecmp(name, "BTN_Event", 9) == 0 && std::sscanf(name + 9, "%d", &row) == 1 && row > m_iEvents)
        if (CQW_ZNavigationObj* button = dynamic_cast<CQW_ZNavigationObj*>(obj)) button->SetCanHaveFocus(false);
    // The order within the loop matters. With three events, a "TXT_txt2" is offered to rows 0 to 2
    // first, and a row that takes it returns at once. One that none of them takes reaches i = 3
    // and gets the blank text.
    for (int i = 0; i < kRows; ++i) {
        // A row without an event shows no track line.
        if (i >= events && strcasecmp(name, "TXT_txt2") == 0) CDUX_ZOTextEntry::ShowIn(obj, &m_oBlankText);
        if (m_apoEventButton[i] && m_apoEventButton[i]->RegisterObj(obj, name)) return true;
    }
    // The rows have a "TXT_event_name" of their own, so the screen's title is told apart by having
    // no parent.
    if (!obj->GetParent()) {
        if (strcasecmp(name, "TXT_event_name") == 0) {
            // The row of the title is the selected tournament's type, or 0 without a dynasty.
            m_oTitleText.SetText(kTitleKey, static_cast<u16>(dynasty ? dynasty->GetSelection().iTournamentType : 0));
            CDUX_ZOTextEntry::ShowIn(obj, &m_oTitleText);
            return true;
        }
        if (strcasecmp(name, "TXT_result") == 0) {
            CDUX_ZOTextEntry::ShowIn(obj, &m_oResultText);
            return true;
        }
    }
    // Hiding does not claim the object, so the answer is still false.
    if (SetupOpacity::IsChildrenOf(obj, kLastRow)) obj->SetVisible(false);
    return false;
}

void CQW_ZVLoadingScreenMPTournament::UninitWindow() { CDUX_ZVLoadingScreenBase::UninitWindow(); }
