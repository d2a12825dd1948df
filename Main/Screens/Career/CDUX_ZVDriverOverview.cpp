/*
 * Builds the hub's six buttons, picks their looks from the career, and binds eleven text fields to
 * static getters that compute their values when called. After construction, Frame refreshes the
 * description when the focus moves. Leaving takes two steps: TransitionRequest may ask the car
 * preview to stop, and CanMakeATransition then holds the change back until the preview is idle.
 * The number getters reach the career through one helper that may return null, and they format
 * through one shared text buffer.
 */
#include "Main/Screens/Career/CDUX_ZVDriverOverview.h"

#include <cstdint>
#include <strings.h>

#include "Core/NoxNew.h"
#include "GenericLib/QWFormat.h"
#include "IOLib/CQW_RamDrive.h"
#include "Main/App/IQW_App.h"
#include "Main/Backgrounds/CQW_BackgroundMng.h"
#include "Main/Career/CQW_RPG_Car.h"
#include "Main/Career/CQW_RPG_DUX_Items.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Item.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/FrontEnd/CDUX_MSTextBtn.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationMng.h"
#include "QuibPlayer/Navigation/CQW_ZNavigationObj.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Views/CQW_ZCallbackInterface.h"
#include "TonalLib/CQW_AudioManager.h"
#include "TonalLib/CQW_JukeBox.h"

namespace {

// Stands in for a missing description, so SetText gets a valid pointer.
const QWchar kEmpty[] = u"";

struct SButtonRow {
    const char* szName;
    const char* szNewLook;  // null: the button has no "new" look
    unsigned short usCharacter;
};
// The row order must match EButton: the constructor picks buttons by eSEASON, eSKILL and eGEAR,
// and the same index selects the movie's "DRIVER_OV" and "DRIVER_OV_DESC" strings.
const SButtonRow kButtonRows[CDUX_ZVDriverOverview::kButtons] = {
    {"BTN_season", "BTN_season_new", 63696}, {"BTN_challenge", nullptr, 63697},
    {"BTN_practice", nullptr, 63698},        {"BTN_skill", "BTN_skill_new", 63699},
    {"BTN_gear", "BTN_gear_new", 63700},     {"BTN_stats", nullptr, 63701},
};
const int kSeasons = CQW_RPG_DynastyMode::kNSeasons;
const int kChampionships = CQW_RPG_DynastyMode::kNChampionships;
const int kChallengeTypes = 7;
enum { eMODE_SEASON = 0, eMODE_CHALLENGE = 1 };

// Null when there is no game model, so callers test the result and fall back to plain looks or
// zero values.
CQW_RPG_System* Career() {
    CDUX_GameModel* model = CDUX_ZView::GetGameModel();
    return model ? model->GetRPGSystem() : nullptr;
}

// Takes the caller's own static entry, because the returned reference must stay valid after the
// getter ends. The format u"%d%%" with 44 gives "44%".
const CDUX_ZOTextEntry& ShowNumber(CDUX_ZOTextEntry& entry, const QWchar* format, int value) {
    QWsnwprintf(CDUX_ZView::s_wszTxtTmpBuffer, CDUX_ZView::kTmpBufferSize, format, value);
    entry.SetText(CDUX_ZView::s_wszTxtTmpBuffer, true);
    return entry;
}

// Races of the current season whose best position for the player is that one.
int SeasonRacesAtPosition(int position) {
    CQW_RPG_System* career = Career();
    if (!career) return 0;
    const CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    const CQW_RPG_Driver* driver = career->GetPlayerDriver();
    const int season = dynasty->GetCurSeasonType();
    int count = 0;
    for (int c = 0; c < kChampionships; ++c) {
        const int events = dynasty->GetNOfEventsForModality(eMODE_SEASON, season, c, 0, 0);
        for (int e = 0; e < events; ++e) {
            const CQW_RPG_Race* race = dynasty->GetRaceByModeAndEventId(eMODE_SEASON, season, c, 0, 0, e);
            if (race && driver->GetBestPos(race->GetId()) == position) ++count;
        }
    }
    return count;
}

// The level's first threshold (T[L - 1]) and the next level's (T[L]) in the career's
// table; false past it: the top level has no next threshold.
bool LevelThresholds(CQW_RPG_System* career, int32_t* first, int32_t* next) {
    const int32_t* table = career->GetLevelTresholds();
    const int level = career->GetPlayerDriver()->GetLevel();
    // The last level is refused too: with level equal to kNLevelTresholds, table[level] would read
    // one past the end.
    if (!table || level < 1 || level >= CQW_RPG_System::kNLevelTresholds) return false;
    *first = table[level - 1];
    *next = table[level];
    return true;
}

}  // namespace

CDUX_ZVDriverOverview::CDUX_ZVDriverOverview(CQW_ZFlashFile* file, int* focusIndex) : CDUX_ZView(file, focusIndex) {
    for (int i = 0; i < kButtons; ++i) {
        const SButtonRow& row = kButtonRows[i];
        m_apoButtons[i] = NOX_NEW CDUX_MSTextBtn(this, row.szName, "TXT_menu", row.usCharacter,
                                                 GetMovieString(file, "DRIVER_OV", static_cast<unsigned int>(i)), true);
    }
    // Only rows with a "new" look get a second state; the ChangeStatusTo calls below rely on it
    // being configured first.
    for (int i = 0; i < kButtons; ++i)
        if (m_apoButtons[i] && kButtonRows[i].szNewLook)
            m_apoButtons[i]->ConfigureState(CDUX_ZOAbsMultiStatBtn::eSTATE_1, kButtonRows[i].szNewLook, true, true);

    if (CQW_RPG_System* career = Career()) {
        // One match is enough to mark the button, so the search stops there. A car must be both
        // new and unlocked; a new car that is still locked leaves the plain look.
        for (int i = 0; i < career->GetNOfVisibleCars(); ++i) {
            const CQW_RPG_Car* car = career->GetVisibleCarAtIndex(i);
            if (car && car->IsNew() && career->IsCarUnlocked(car->iId)) {
                if (m_apoButtons[eSKILL]) m_apoButtons[eSKILL]->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_1);
                break;
            }
        }
        // Items need only their new mark, with no unlock test as for the cars.
        const CQW_RPG_DUX_Items* items = career->GetDUXItems();
        for (int i = 0; i < items->GetNOfItems(); ++i) {
            const CQW_RPG_Item* item = items->GetItemAt(i);
            if (item && item->bNew) {
                if (m_apoButtons[eGEAR]) m_apoButtons[eGEAR]->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_1);
                break;
            }
        }
        // Only read: the season overview consumes the mark once the season's team is chosen.
        if (career->GetDynastyMode()->IsNewSeasonUnlocked(false) && m_apoButtons[eSEASON])
            m_apoButtons[eSEASON]->ChangeStatusTo(CDUX_ZOAbsMultiStatBtn::eSTATE_1);
    }

    // The counts match the eleven text fields and two buttons associated below; change them
    // together.
    InitAssociations(11, 2);
    // Keep this association first: Frame refreshes text field 0 to update the description.
    AssociateTextField("TXT_desc", GetButtonDescText, true, nullptr);
    AssociateTextField("TXT_pl_name", GetPlayerNameText, true, nullptr);
    AssociateTextField("TXT_pl_level", GetPlayerLevelText, true, nullptr);
    AssociateTextField("TXT_lv_season", GetSeasonNameText, true, nullptr);
    AssociateTextField("TXT_info1", GetRacesCompleted, true, nullptr);
    // Despite its name, this getter shows the experience gained inside the current level, not
    // money; GetTotalDollars likewise shows total experience.
    AssociateTextField("TXT_info2", GetCurrentDollars, true, nullptr);
    AssociateTextField("TXT_info3", GetXpPointsNextAward, true, nullptr);
    AssociateTextField("TXT_info4", GetPlayerGoldRaces, true, nullptr);
    AssociateTextField("TXT_info5", GetPlayerSilverRaces, true, nullptr);
    AssociateTextField("TXT_info6", GetPlayerBronzeRaces, true, nullptr);
    AssociateTextField("TXT_total", GetTotalDollars, true, nullptr);
    // Keeps a handle to the confirm button, because TransitionRequest later shows it pressed.
    AssociateButton("PCBTN_confirm", &m_poConfirmButton, true, false);
    AssociateButton("PCBTN_back", nullptr, true, false);
}

CDUX_ZVDriverOverview::~CDUX_ZVDriverOverview() {
    // Iterates by reference so that the delete helper works on the member slot itself and not on a
    // copy of the pointer.
    for (CDUX_MSTextBtn*& button : m_apoButtons) NOX::NOX_SAFE_DELETE(button);
}

void CDUX_ZVDriverOverview::InitWindow() {
    // Calls the CQW_ZView version by name, while the other overrides here forward to CDUX_ZView.
    CQW_ZView::InitWindow();
    CQW_AudioManager* audio = CQW_AudioManager::GetManager();
    // Switches the jukebox to menu use on entering the hub; without an audio manager or jukebox
    // nothing happens.
    if (CQW_JukeBox* jukebox = audio ? audio->GetJukeBox() : nullptr) jukebox->SetUsage(CQW_JukeBox::eUsage_Menu);
}

bool CDUX_ZVDriverOverview::RegisterObj(CQW_ZCallbackObj* obj, const char* name) {
    // The base registers first, so the associated text fields and buttons are offered the object
    // even if a menu button then claims it. Its answer is returned when no menu button does.
    const bool taken = CDUX_ZView::RegisterObj(obj, name);
    for (CDUX_MSTextBtn* button : m_apoButtons)
        if (button && button->RegisterObj(obj, name)) return true;
    return taken;
}

// Finds the button whose placed object holds the focus. With no focus, or with the focus on
// something else, it returns 0, so the season description is shown.
int CDUX_ZVDriverOverview::GetFocusedButtonRow() const {
    const CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    if (!focus) return 0;
    for (int i = 0; i < kButtons; ++i) {
        const CQW_ZCallbackInterface* look = m_apoButtons[i] ? m_apoButtons[i]->GetCBInterface(-1) : nullptr;
        const CQW_ZPlacedObj* placed = look ? look->GetCallbackObj() : nullptr;
        // The cast brings both pointers to the same base type, so the comparison tests object
        // identity.
        if (placed && placed == static_cast<const CQW_ZPlacedObj*>(focus)) return i;
    }
    return 0;
}

void CDUX_ZVDriverOverview::Frame(float dt) {
    CQW_ZNavigationObj* focus = m_poNavigation ? m_poNavigation->GetFocus() : nullptr;
    // The stored pointer is only compared, not dereferenced. It starts null, so the first focused
    // object triggers a refresh too.
    if (focus != m_poHubLastFocus) {
        UpdateTextField(0, 0.0f);
        m_poHubLastFocus = focus;
    }
    CDUX_ZView::Frame(dt);
}

// Points into the background manager, so the caller must not delete it.
CQW_BackgroundCarModel* CDUX_ZVDriverOverview::Preview() {
    CQW_BackgroundMng* backgrounds = IQW_App::s_poApp ? IQW_App::s_poApp->GetBackgroundMng() : nullptr;
    return backgrounds ? &backgrounds->GetCarModelMng() : nullptr;
}

// Only requests the stop and returns at once; the preview may stay busy for a while, which
// CanMakeATransition waits out.
void CDUX_ZVDriverOverview::StopPreview() {
    if (CQW_BackgroundCarModel* preview = Preview()) preview->bStopRequest = true;
    if (CQW_RamDrive* drive = CQW_RamDrive::GetInstance()) drive->AsyncClose();
}

int CDUX_ZVDriverOverview::TransitionRequest(const CQW_ZTransitionMng::SQW_ZTransition* t) {
    // Must come first, as the name is read from the transition below.
    if (!t) return CDUX_ZView::TransitionRequest(t);
    // Names are compared without regard to case. Other names leave the preview running, so they
    // are not held back by a stop requested here.
    if (strcasecmp(t->szName, "PCBTN_back") == 0 || strcasecmp(t->szName, "BTN_challenge") == 0) StopPreview();
    if (t->IsIndexed("BTN_", 4, nullptr)) {
        // The cast gives null if the registered object is not a navigation object, and the pressed
        // look is then skipped.
        CQW_ZNavigationObj* confirm =
            m_poConfirmButton ? dynamic_cast<CQW_ZNavigationObj*>(m_poConfirmButton->GetCallbackObj()) : nullptr;
        if (confirm) {
            confirm->SetState(eBUTTON_PRESSED);
            // The placed object's own step shows the pressed look in this frame; the
            // button's step would take the press as shown and release it before the draw.
            confirm->CQW_ZPlacedObj::Frame(0.0f);
        }
    }
    return CDUX_ZView::TransitionRequest(t);
}

// Refuses only while a stop is requested and the preview is still busy. A busy preview without a
// stop request does not block, nor does a missing one.
bool CDUX_ZVDriverOverview::CanMakeATransition() {
    const CQW_BackgroundCarModel* preview = Preview();
    return !(preview && preview->bStopRequest && preview->IsBusy());
}

// ---- texts --------------------------------------------------------------------------------

int CDUX_ZVDriverOverview::CompletionPercent(int challengesWon, int challenges, int seasonMedalled, int seasonRaces) {
    const float challengePart =
        challenges > 0 ? (27.0f * static_cast<float>(challengesWon)) / static_cast<float>(challenges) : 0.0f;
    const float seasonPart =
        seasonRaces > 0 ? (73.0f * static_cast<float>(seasonMedalled)) / static_cast<float>(seasonRaces) : 0.0f;
    // The cast cuts off the fraction, so the small addend keeps a sum that rounding left just
    // under a whole number from losing a percent. 99 of 100 season races with all challenges won
    // gives 99.27 and still shows 99.
    return static_cast<int>(challengePart + seasonPart + 0.001f);
}

const CDUX_ZOTextEntry& CDUX_ZVDriverOverview::GetButtonDescText(CDUX_ZView* view, float) {
    static CDUX_ZOTextEntry entry;
    // A view of another type gives null here and ends in the empty text.
    const CDUX_ZVDriverOverview* hub = dynamic_cast<const CDUX_ZVDriverOverview*>(view);
    // The movie's own dictionary holds the descriptions.
    const QWchar* text =
        hub ? GetMovieString(hub->GetFile(), "DRIVER_OV_DESC", static_cast<unsigned int>(hub->GetFocusedButtonRow()))
            : nullptr;
    entry.SetText(text ? text : kEmpty, false);
    return entry;
}

// Shows a percentage, not a number of races. It walks all seasons, unlike the medal counts, which
// cover the current season only.
const CDUX_ZOTextEntry& CDUX_ZVDriverOverview::GetRacesCompleted(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    CQW_RPG_System* career = Career();
    if (!career) return ShowNumber(entry, u"%d%%", 0);
    const CQW_RPG_DynastyMode* dynasty = career->GetDynastyMode();
    const CQW_RPG_Driver* driver = career->GetPlayerDriver();
    int seasonRaces = 0, medalled = 0;
    for (int s = 0; s < kSeasons; ++s)
        for (int c = 0; c < kChampionships; ++c) {
            const int events = dynasty->GetNOfEventsForModality(eMODE_SEASON, s, c, 0, 0);
            for (int e = 0; e < events; ++e) {
                // Counted before the race is looked up, so an event without a race still enlarges
                // the total and holds the percentage down.
                ++seasonRaces;
                const CQW_RPG_Race* race = dynasty->GetRaceByModeAndEventId(eMODE_SEASON, s, c, 0, 0, e);
                if (race && driver->HasMedaledRace(race->GetId())) ++medalled;
            }
        }
    int challenges = 0, won = 0;
    for (int t = 0; t < kChallengeTypes; ++t) {
        // The challenge type goes in the fourth argument, with season and championship left at 0.
        const int events = dynasty->GetNOfEventsForModality(eMODE_CHALLENGE, 0, 0, t, 0);
        for (int e = 0; e < events; ++e) {
            ++challenges;
            const CQW_RPG_Race* race = dynasty->GetRaceByModeAndEventId(eMODE_CHALLENGE, 0, 0, t, 0, e);
            // A challenge needs a win, whereas a medal is enough for a season race.
            if (race && driver->HasWonRace(race->GetId())) ++won;
        }
    }
    return ShowNumber(entry, u"%d%%", CompletionPercent(won, challenges, medalled, seasonRaces));
}

const CDUX_ZOTextEntry& CDUX_ZVDriverOverview::GetCurrentDollars(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    CQW_RPG_System* career = Career();
    if (!career) return ShowNumber(entry, u"%d", 0);
    const CQW_RPG_Driver* driver = career->GetPlayerDriver();
    const int32_t* table = career->GetLevelTresholds();
    const int level = driver->GetLevel();
    // Level kNLevelTresholds is still accepted here, unlike in LevelThresholds, because only
    // table[level - 1] is read. Outside the table the total experience is shown.
    if (level <= 0 || !table || level > CQW_RPG_System::kNLevelTresholds) return ShowNumber(entry, u"%d", driver->GetXP());
    // With 450 experience at level 3 and table[2] = 300, this shows 150.
    return ShowNumber(entry, u"%d", driver->GetXP() - table[level - 1]);
}

// Shows the full width of the current level, not what remains of it: thresholds 300 and 700 give
// 400 whatever the driver's experience.
const CDUX_ZOTextEntry& CDUX_ZVDriverOverview::GetXpPointsNextAward(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    CQW_RPG_System* career = Career();
    if (!career) return ShowNumber(entry, u"%d", 0);
    const CQW_RPG_Driver* driver = career->GetPlayerDriver();
    // Below level 1 the field reads 0, while a level without a next threshold takes the text key
    // further down.
    if (driver->GetLevel() <= 0) return ShowNumber(entry, u"%d", 0);
    int32_t first = 0, next = 0;
    // At the top level there is no next threshold to reach: the span is shown as none.
    if (!LevelThresholds(career, &first, &next) || next - first < 0) {
        entry.SetText("EMPTY_STRING", 2);
        return entry;
    }
    return ShowNumber(entry, u"%d", next - first);
}

// This and the two getters below repeat the walk over the season's races on each call; nothing is
// cached.
const CDUX_ZOTextEntry& CDUX_ZVDriverOverview::GetPlayerGoldRaces(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    return ShowNumber(entry, u"%d", SeasonRacesAtPosition(0));
}

const CDUX_ZOTextEntry& CDUX_ZVDriverOverview::GetPlayerSilverRaces(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    return ShowNumber(entry, u"%d", SeasonRacesAtPosition(1));
}

const CDUX_ZOTextEntry& CDUX_ZVDriverOverview::GetPlayerBronzeRaces(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    return ShowNumber(entry, u"%d", SeasonRacesAtPosition(2));
}

const CDUX_ZOTextEntry& CDUX_ZVDriverOverview::GetTotalDollars(CDUX_ZView*, float) {
    static CDUX_ZOTextEntry entry;
    CQW_RPG_System* career = Career();
    // Experience since the career's start, without subtracting the level's threshold as
    // GetCurrentDollars does.
    return ShowNumber(entry, u"%d", career ? career->GetPlayerDriver()->GetXP() : 0);
}
