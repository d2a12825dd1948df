// The game model's life, its menu modes and its tip flags.
#include "Main/Model/CDUX_GameModel.h"

#include <algorithm>
#include <cstring>

#include "Core/NoxNew.h"
#include "GameLib/Sound/CQW_SoundManager.h"
#include "Main/Model/CDUXSettings.h"

// Builds and tears down what the game model owns, turns a menu mode into the career's race
// selection, and keeps the career tip flags. The constructor makes the options and links them to
// the embedded career, and the destructor undoes this while that career still exists. SetMenuMode
// writes into the career's own selection, so later lookups of the selected race follow the mode
// set last.
bool g_bAutosaveDisabled = false;

bool FSMIsAutosaveDisabled(CFSMState* /*state*/) { return g_bAutosaveDisabled; }

namespace {

// The quick race's opponents are never below this level.
constexpr int kMinQuickRaceLevel = 2;

}  // namespace

CDUX_GameModel::CDUX_GameModel()
    : m_oRPGSystem(),
      m_pwszNewDriverName(nullptr),
      m_iAwardSource(eAS_None),
      m_iAwardKind(-1),
      m_aapoPending(),
      m_aaiPendingCount(),
      m_bAwardsUpdated(false),
      m_bRaceEnded(false),
      m_bExitingFromRace(false),
      m_iUnlockViewKind(-1),
      m_bSeasonUnlockLatched(false),
      m_bVeteranMedals(false),
      m_bVeteranMedalsWithHidden(false),
      m_pAttractTrackFlags(nullptr),
      m_pAttractCarFlags(nullptr),
      m_iNAttractTracks(0),
      m_iNAttractCars(0),
      m_iSavedLapCount(0),
      m_oAttract(),
      m_eMenuMode(eMM_None),
      m_auiCareerTips(),
      m_auiSettingsTips(),
      m_uiSettingsTip(0),
      m_iStartupState(0),
      m_szGaugeName(),
      m_poSettings(nullptr),
      m_iArcadePlayerCount(1) {
    CQW_SoundManager::GetManager();
    m_poSettings = NOX_NEW CDUXSettings();
    // The allocation may yield null, so the link is made only when there are options. The career
    // is a member and is already built here.
    if (m_poSettings) m_poSettings->SetRPGSystem(&m_oRPGSystem);
}

CDUX_GameModel::~CDUX_GameModel() {
    // The competitors arcade mode made are the model's; the list may be gone by now (the
    // flow deletes it), so it is not touched.
    m_poArcadeListInUse = nullptr;
    FreeArcadeCompetitors();
    NOX::NOX_SAFE_DELETE_A(m_pAttractTrackFlags);
    NOX::NOX_SAFE_DELETE_A(m_pAttractCarFlags);
    // Members are destroyed after this body, so the career the options point to outlives them.
    NOX::NOX_SAFE_DELETE(m_poSettings);
    CQW_SoundManager::ReleaseManager();
}

CQW_RPG_Race* CDUX_GameModel::SelectedRace() const {
    return m_oRPGSystem.GetDynastyMode()->GetSelectedRace();
}

void CDUX_GameModel::SetMenuMode(EMenuMode mode) {
    m_eMenuMode = mode;
    CQW_RPG_DynastyMode& dynasty = *m_oRPGSystem.GetDynastyMode();
    CQW_RPG_DynastyMode::SSelection& selection = dynasty.GetSelection();
    dynasty.SetMultiplayerMode((mode & eMM_Multiplayer) != 0);

    // This tests a bit, while the switch below compares the whole value: 0x900 (quick race with
    // multiplayer) enters here but matches no case there.
    if (mode & eMM_QuickRace) {
        selection.iMode = CQW_RPG_Race::eInstantAction;
        selection.iEventId = 0;
        // The lookup comes after the selection is written, so the level goes to the Instant Action
        // race. A level 1 player meets level 2 opponents, a level 7 player level 7.
        if (CQW_RPG_Race* race = dynasty.GetSelectedRace()) {
            race->SetOpponentsLevel(std::max(m_oRPGSystem.GetPlayerDriver()->GetLevel(), kMinQuickRaceLevel));
        }
    }

    // The multiplayer challenges' event types: Clean Drive, HTH Chase, HTH Escape, Top
    // Limit, Speedtrap.
    static const int32_t kChallengeEventTypes[5] = {0, 3, 4, 1, 2};
    switch (mode) {
    case eMM_TimeAttack:
        selection.iMode = CQW_RPG_Race::eTimeAttack;
        selection.iEventId = 0;
        break;
    case eMM_MultiCleanDrive:
    case eMM_MultiHTHChase:
    case eMM_MultiHTHEscape:
    case eMM_MultiTopLimit:
    case eMM_MultiSpeedtrap:
        selection.iMode = CQW_RPG_Race::eChallenge;
        // The table follows the enum's order: eMM_MultiHTHEscape gives 0x803 - 0x801 = 2, hence
        // type 4.
        selection.iChallengeEventType = kChallengeEventTypes[mode - eMM_MultiCleanDrive];
        break;
    case eMM_Challenges:
        selection.iMode = CQW_RPG_Race::eChallenge;
        break;
    case eMM_Attract:
        InitAttractMode();
        break;
    // Career, tutorial and plain multiplayer modes keep the previous race mode and event.
    default:
        break;
    }
}

void CDUX_GameModel::SetTipDialogAlreadyShown(int tip, bool shown) {
    if (tip >= 0 && tip < kNCareerTips) m_auiCareerTips[tip] = shown ? 1 : 0;
}

bool CDUX_GameModel::IsTipDialogAlreadyShown(int tip) const {
    // The range test runs first, so a tip outside 0 to 9 reads as not shown.
    return tip >= 0 && tip < kNCareerTips && m_auiCareerTips[tip] != 0;
}

// The tips kept with the options are left as they are.
void CDUX_GameModel::ClearTipDialogs() { std::memset(m_auiCareerTips, 0, sizeof m_auiCareerTips); }
