/*
 * Builds a game model with one career race selected and offers it to the race views through the
 * global application pointer, which the constructor takes over and the destructor hands back.
 * Start creates the model, loads the career with the player's texts and selects a race by mode.
 * KeepLayouts then loads the layouts that model names, so it does its work only after a Start that
 * returned true.
 */
#include "tools/samplerace/CLauncherApp.h"

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUXSettings.h"
#include "Main/Model/CDUX_GameModel.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

const char* const CLauncherApp::kGameConfig = "Data\\GameConfig.xml";

CLauncherApp::CLauncherApp() : m_poSaved(s_poApp) { s_poApp = this; }

CLauncherApp::~CLauncherApp() {
    // An application installed later stays in place; the saved pointer returns only while this
    // object is still the current one.
    if (s_poApp == this) s_poApp = m_poSaved;
    NOX::NOX_SAFE_DELETE(m_poModel);
}

namespace {

// Selects a race as its menu selects it.
void Select(CQW_RPG_DynastyMode& dynasty, const CQW_RPG_Race& race) {
    CQW_RPG_DynastyMode::SSelection& s = dynasty.GetSelection();
    s.iMode = race.GetDynastyMode();
    s.iSeason = race.GetSeason();
    s.iChampionship = race.GetChampionship();
    s.iChallengeType = race.GetChallengeType();
    s.iChallengeEventType = race.GetChallengeEventType();
    s.iTournamentType = race.GetTournamentType();
    s.iEventId = race.GetEventId();
}

}  // namespace

bool CLauncherApp::Start(CQW_ZPlayer* player, int hud) {
    // A repeated call starts from a new model, and a rejected one still drops the old model.
    NOX::NOX_SAFE_DELETE(m_poModel);
    m_poPlayer = player;
    // The range check also guards the kinds lookup below: hud 3 reads kinds[2], "season", while 0
    // or 4 would fall outside the array.
    if (!player || hud < kQuickRace || hud > kCareer) return false;
    m_poModel = NOX_NEW CDUX_GameModel;
    if (!m_poModel) return false;
    // The options' defaults, as the flow reads them at its start (the controller layout
    // among them, which says whether the Nunchuk notice is wanted).
    if (CDUXSettings* settings = m_poModel->GetSettings()) settings->LoadConfig(kGameConfig, true);
    CQW_RPG_System& career = *m_poModel->GetRPGSystem();
    career.InitRPG_Step1();
    career.InitRPG_Step2(&player->GetTextMng());
    career.Reset();
    CQW_RPG_DynastyMode& dynasty = *career.GetDynastyMode();
    // The quick race sets only the menu mode and relies on the selection the career holds after
    // Reset.
    if (hud == kQuickRace) {
        m_poModel->SetMenuMode(CDUX_GameModel::eMM_QuickRace);
    } else if (hud == kTwoPlayers) {
        // The two-player list's first race.
        m_poModel->SetMenuMode(CDUX_GameModel::eMM_Multiplayer);
        if (dynasty.GetNOfMultiplayerRaces() > 0) Select(dynasty, *dynasty.GetMultiplayerRace(0));
    } else {
        // The career list's first season race.
        m_poModel->SetMenuMode(CDUX_GameModel::eMM_Career);
        for (int i = 0; i < dynasty.GetNOfCareerRaces(); ++i) {
            const CQW_RPG_Race* race = dynasty.GetCareerRace(i);
            if (race && race->GetDynastyMode() == CQW_RPG_Race::eSeason) {
                Select(dynasty, *race);
                break;
            }
        }
    }
    // The career loop may find no season race and leave the earlier selection standing, so the
    // mode is checked again here.
    const CQW_RPG_Race* selected = dynasty.GetSelectedRace();
    if (!selected || (hud == kCareer && selected->GetDynastyMode() != CQW_RPG_Race::eSeason) ||
        !m_poModel->GetGOLayout(0)) {
        static const char* const kinds[] = {"quick", "two-player", "season"};
        NOX::CLog::OnConsole("CLauncherApp: the career has no %s race with a head-up layout\n", kinds[hud - 1]);
        NOX::NOX_SAFE_DELETE(m_poModel);
        return false;
    }
    NOX::CLog::OnConsole("CLauncherApp: the race views open \"%s\" for player 0\n", m_poModel->GetGOLayout(0));
    return true;
}

void CLauncherApp::KeepLayouts() {
    if (!m_poModel || !m_poPlayer) return;
    // A slot without a layout name is skipped.
    for (int slot = 0; slot < 2; ++slot)
        if (const char* name = m_poModel->GetGOLayout(slot)) m_poPlayer->LoadInMemory(name, true);
}
