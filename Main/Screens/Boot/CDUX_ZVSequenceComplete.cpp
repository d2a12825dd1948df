/*
 * Holds a closing screen until a confirming press, then queues one of two exits. The constructor
 * decides the exit once, from the career data as it stands at that moment. Input merely sets a
 * flag, and the frame turns that flag into a transition request, so a press made while another
 * transition waits is kept.
 */
#include "Main/Screens/Boot/CDUX_ZVSequenceComplete.h"

#include "InputLib/SInputMessage.h"
#include "Main/Career/CQW_RPG_Driver.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_Race.h"
#include "Main/Career/CQW_RPG_System.h"
#include "Main/Model/CDUX_GameModel.h"
#include "Main/Screens/Boot/BootSupport.h"
#include "QuibPlayer/Navigation/CQW_ZInputMng.h"
#include "TonalLib/CQW_JukeBox.h"

namespace {

constexpr int kChallengeMode = 1;
constexpr int kVeteran = 3;
constexpr int kChampionships = 6;

// Whether the player holds a medal in every Veteran season race of championships 0 to 5
// of the current selection (never during a challenge).
bool CareerComplete(CDUX_GameModel* model) {
    const CQW_RPG_System* career = model ? model->GetRPGSystem() : nullptr;
    const CQW_RPG_DynastyMode* dynasty = career ? career->GetDynastyMode() : nullptr;
    if (!dynasty) return false;
    const CQW_RPG_DynastyMode::SSelection& selection = dynasty->GetSelection();
    // A challenge gets season 5, which can't equal kVeteran (3), so the test below turns it away
    // whatever season is selected.
    const int season = selection.iMode == kChallengeMode ? 5 : selection.iSeason;
    if (season != kVeteran) return false;
    int races = 0, medalled = 0;
    for (int championship = 0; championship < kChampionships; ++championship) {
        const int n = dynasty->GetNOfEventsForModality(CQW_RPG_Race::eSeason, kVeteran, championship, 0, 0);
        races += n;
        for (int e = 0; e < n; ++e) {
            const CQW_RPG_Race* race =
                dynasty->GetRaceByModeAndEventId(CQW_RPG_Race::eSeason, kVeteran, championship, 0, 0, e);
            const CQW_RPG_Driver* driver = race ? race->GetPlayerDriver() : nullptr;
            // A race that is missing or has no player driver is still in the total but not counted
            // here, so it keeps the career incomplete: 23 medals in 24 races is not enough.
            if (driver && driver->HasMedaledRace(race->GetId())) ++medalled;
        }
    }
    return medalled == races;
}

}  // namespace

CDUX_ZVSequenceComplete::CDUX_ZVSequenceComplete(CQW_ZFlashFile* file)
    : CDUX_ZView(file, nullptr), m_bCareerComplete(false) {
    BootScreens::SetMusicUsage(CQW_JukeBox::eUsage_None);
    InitAssociations(0, 1);
    AssociateButton("PCBTN_confirm", nullptr, false, false);
    m_bCareerComplete = CareerComplete(GetGameModel());
}

CDUX_ZVSequenceComplete::~CDUX_ZVSequenceComplete() { BootScreens::SetMusicUsage(CQW_JukeBox::eUsage_Menu); }

// Names CQW_ZView directly, so an override in CDUX_ZView would not run.
void CDUX_ZVSequenceComplete::UninitWindow() { CQW_ZView::UninitWindow(); }

bool CDUX_ZVSequenceComplete::CommandFilter(const SInputMessage* msg) {
    // A press, not a repeat or a release: the A that moved the screen before on is let go
    // here, and must not close this one.
    if (msg && !msg->repeat && !msg->released &&
        (msg->command == CQW_ZInputMng::eCMD_OK || msg->command == CQW_ZInputMng::eCMD_START))
        m_bConfirmed = true;
    // False for each message, and the base class filter is never asked.
    return false;
}

void CDUX_ZVSequenceComplete::Frame(float dt) {
    // Asked on each frame once confirmed; QueueOnce ignores the repeats while a request is
    // waiting.
    if (m_bConfirmed) BootScreens::QueueOnce(m_poFile, m_bCareerComplete ? "END_GAME_FMV" : "PCBTN_confirm");
    CDUX_ZView::Frame(dt);
}
