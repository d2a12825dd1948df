// The second load step and a new career.
#include "GenericLib/QWHash.h"
#include "Main/Career/CQW_RPG_System.h"
#include "QuibPlayer/Text/CQW_ZTextMng.h"

const char* const CQW_RPG_System::kMultiplayerNamesKey = "MULTIPLAYER";
const char* const CQW_RPG_System::kOpponentNamesKey = "OPPONENTS";

namespace {

// The most generated opponents the career makes; more asked for makes none.
constexpr int kMaxGenerated = CQW_RPG_Opponents::kMaxOpponents;

}  // namespace

void CQW_RPG_System::InitRPG_Step2(const CQW_ZTextMng* texts) {
    if (m_bStep2Done) {
        if (texts) SetNamesFromTexts(*texts);
        return;
    }
    // Set before the reading, so a file that fails to load is not tried again by a later call.
    m_bStep2Done = true;
    m_oTrophies.LoadFromXML(CQW_RPG_Trophies::kFile);
    // Takes the items, cars and tracks, which InitRPG_Step1 must have loaded by now.
    m_oAccomplishments.LoadFromXML(CQW_RPG_Accomplishments::kFile, &m_oItems, &m_oCars, &m_oTracks);
    m_oOpponents.LoadRandNamesFromXML(CQW_RPG_Opponents::kNamesFile);
    if (m_oGeneralPars.iMaxOpponents <= kMaxGenerated) m_oOpponents.GenerateOpponents(m_oGeneralPars.iMaxOpponents, &m_oItems);
    m_oOpponents.LoadFromXML(CQW_RPG_Opponents::kFile, &m_oItems, &m_oTalents, &m_oTeams);
    // Needs the generated opponents and those of the file. It is also given the career's shared
    // generator, so moving this call can change what later draws give.
    m_oTrackRecords.PopulateRandomly(m_oOpponents, m_oTracks, m_oCars, m_oRandom);
    m_oDynasty.LoadXPTableFromXML(CQW_RPG_DynastyMode::kXPTableFile);
    m_oDynasty.LoadFromXML(CQW_RPG_DynastyMode::kFile, &m_oPlayer, &m_oOpponents, &m_oCars, &m_oItems, &m_oTrophies,
                           &m_oTracks, &m_oAccomplishments);
    // The switch comes from the general parameters of the first step and is applied once the races
    // are read.
    m_oDynasty.SetEverythingUnlocked(m_oGeneralPars.bAllUnlocked);
    // Comes after the dynasty mode, which it is given along with the other tables.
    m_oSpecialEvents.LoadFromXML(CQW_RPG_SpecialEvents::kFile, &m_oDynasty, &m_oCars, &m_oItems, &m_oTrophies,
                                 &m_oTracks, &m_oTeams);
    if (texts) SetNamesFromTexts(*texts);
}

void CQW_RPG_System::SetNamesFromTexts(const CQW_ZTextMng& texts) {
    // The dictionaries are asked by the QBID hash of the text key, not by the key itself.
    const s32 players = static_cast<s32>(QBID(kMultiplayerNamesKey));
    for (int h = 0; h < CQW_RPG_DynastyMode::kNPlayers; ++h) {
        if (texts.Exist(players, h)) m_oDynasty.SetMultiplayerName(h, texts.GetString(players, h));
    }
    const s32 opponents = static_cast<s32>(QBID(kOpponentNamesKey));
    for (int i = 0; i < m_oOpponents.GetNOfOpponents(); ++i) {
        if (texts.Exist(opponents, i)) m_oOpponents.GetOpponent(i + 1)->SetName(texts.GetString(opponents, i));
    }
}

// The data files are not read again. The player starts from the general parameters as they stand,
// so a change made since loading, such as SetAllItemsOwned, carries over into the new career, as
// do the flags that make all cars and tracks available.
void CQW_RPG_System::Reset() {
    InitPlayer();
    // Opponent ids run from 1 up to and including the count, unlike the lists below, which start
    // at 0.
    for (int id = 1; id <= m_oOpponents.GetNOfOpponents(); ++id) m_oOpponents.GetOpponent(id)->ResetDriverStats();
    m_oDynasty.SetCurEquipedCarId(0);
    m_oDynasty.ResetSeasonProgression();
    // Career and multiplayer races are separate lists, so the best times have to be cleared in
    // both.
    for (int i = 0; i < m_oDynasty.GetNOfCareerRaces(); ++i) m_oDynasty.GetCareerRace(i)->ResetBestTimes();
    for (int i = 0; i < m_oDynasty.GetNOfMultiplayerRaces(); ++i) m_oDynasty.GetMultiplayerRace(i)->ResetBestTimes();
    m_oSpecialEvents.ResetPending();
    m_oAccomplishments.Reset();
    for (int t = 0; t < m_oTeams.GetNOfTeams(); ++t) {
        CQW_RPG_Team& team = *m_oTeams.GetTeam(t);
        for (int32_t& n : team.aiTimesInPos) n = 0;
        team.iRaces = 0;
    }
    for (int i = 0; i < m_oItems.GetNOfItems(); ++i) m_oItems.GetItemAt(i)->bNew = false;
    for (int c = 0; c < m_oCars.GetNOfCars(); ++c) {
        m_oCars.GetCarOfType(c)->bNew = false;
        m_oCars.GetCarOfType(c)->bJustNew = false;
    }
    for (int t = 0; t < m_oTracks.GetNOfTracks(); ++t) {
        m_oTracks.GetTrack(t)->bNew = false;
        m_oTracks.GetTrack(t)->bJustNew = false;
    }
}
