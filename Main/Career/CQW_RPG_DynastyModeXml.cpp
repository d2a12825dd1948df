// "DATA\Races.xml" and "DATA\XPTable.xml".
#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_DynastyMode.h"
#include "Main/Career/CQW_RPG_XmlFile.h"

const char* const CQW_RPG_DynastyMode::kFile = "DATA\\Races.xml";
const char* const CQW_RPG_DynastyMode::kXPTableFile = "DATA\\XPTable.xml";

namespace {

using X = CQW_RPG_XmlFile;

}  // namespace

bool CQW_RPG_DynastyMode::LoadFromXML(const char* fileName, CQW_RPG_Driver* player, CQW_RPG_Opponents* opponents,
                                      CQW_RPG_DUX_Cars* cars, CQW_RPG_DUX_Items* items, CQW_RPG_Trophies* trophies,
                                      CQW_RPG_DUX_Tracks* tracks, CQW_RPG_Accomplishments* accomplishments) {
    // A file without a root leaves the player, both race lists and the multiplayer flag as they
    // were, since nothing is assigned before the check.
    X file(fileName);
    if (!file.Root()) return false;
    m_poPlayer = player;
    CQW_RPG_Race::SLinks links;
    links.poOpponents = opponents;
    links.poPlayer = player;
    links.poTracks = tracks;
    links.poAccomplishments = accomplishments;
    links.poPars = m_poGeneralPars;
    for (int p = 0; p < kNPlayers; ++p) links.apwszPlayerNames[p] = m_aawszNames[p];
    links.poRandom = m_poRandom;
    links.poGridRandom = m_poGridRandom;
    CQW_RPG_Race::STables tables;
    tables.poCars = cars;
    tables.poItems = items;
    tables.poTrophies = trophies;
    tables.poTracks = tracks;
    tables.poOpponents = opponents;

    // Race ids index the drivers' 200-entry lists: the file's first 200 races are read.
    int id = 0;
    // The id is the race's position in the file across both lists, so career and multiplayer races
    // draw from one numbering. It advances even when a race is dropped for a full list.
    for (CQW_AbsXmlElement* e = X::FirstChild(file.Root()); e && id < kMaxRaces; e = X::Next(e), ++id) {
        CQW_RPG_Race* race = NOX_NEW CQW_RPG_Race();
        if (!race) break;
        race->SetId(id);
        race->SetLinks(links);
        race->ReadFromXML(e, tables);
        race->ClearResults();
        const int mode = race->GetDynastyMode();
        // The row can be chosen only after the element is read, because mode and season are asked
        // of the race. Races outside season mode take row 0.
        race->SetXPRow(GetXPRow(mode == CQW_RPG_Race::eSeason ? race->GetSeason() : 0));
        const bool multiplayer = race->IsMultiplayer();
        CQW_RPG_Race** list = multiplayer ? m_apoMultiplayer : m_apoCareer;
        int32_t& count = multiplayer ? m_iNMultiplayer : m_iNCareer;
        // One call reads at most kMaxRaces races, so a list can be full here only if it held races
        // before the call; counts are not reset.
        if (count >= kMaxRaces) {
            NOX::NOX_SAFE_DELETE(race);
            continue;
        }
        const int challenge = multiplayer ? race->GetChallengeEventType() : race->GetChallengeType();
        // Counted before the race joins the list, so it cannot count itself: with count 5, slots 0
        // to 4 are searched and the race then goes into slot 5.
        race->SetEventId(CountIn(list, count, multiplayer, mode, race->GetSeason(), race->GetChampionship(), challenge,
                                 race->GetTournamentType()));
        list[count++] = race;
    }
    m_bMultiplayer = false;
    return true;
}

bool CQW_RPG_DynastyMode::LoadXPTableFromXML(const char* fileName) {
    X file(fileName);
    if (!file.Root()) return false;
    int s = 0;
    for (CQW_AbsXmlElement* row = X::FirstChild(file.Root()); row && s < kNSeasons; row = X::Next(row), ++s) {
        int k = 0;
        // Surplus rows and values are ignored, and entries the file has no element for keep their
        // previous value.
        for (CQW_AbsXmlElement* e = X::FirstChild(row); e && k < kNXPKinds; e = X::Next(e)) m_aaiXPTable[s][k++] = X::Int(e);
    }
    return true;
}
