// Arcade mode over the race events (the arcade track list with its players and
// manufacturers) and the attract race (the game playing itself behind the start page).
#include <cstdlib>
#include <cstring>

#include "Core/CLog.h"
#include "Core/NoxNew.h"
#include "DataRaceLib/Cars/CGDCar.h"
#include "DataRaceLib/Cars/CGDCarTemplate.h"
#include "DataRaceLib/Competitors/CGDArcadePlayer.h"
#include "DataRaceLib/Events/CGDArcadeTrackList.h"
#include "IOLib/CRWStruct.h"
#include "Main/Model/CDUX_GameModel.h"

const QWchar CDUX_GameModel::kArcadePlayerName[] = u"JV_Player";

void CDUX_GameModel::SetArcadePlayerCount(int count) {
    m_iArcadePlayerCount = count < 0 ? 0 : count > kMaxArcadePlayers ? kMaxArcadePlayers : count;
}

CGDArcadePlayer* CDUX_GameModel::GetArcadePlayer(int index) const {
    return index >= 0 && index < kMaxArcadePlayers ? m_apoArcadePlayers[index] : nullptr;
}

void CDUX_GameModel::SetArcadeTrackList(CGDArcadeTrackList* list) {
    if (m_poArcadeTrackList && m_poArcadeTrackList != list) {
        // The list goes (the flow deletes it): nothing of the model may point into it.
        if (m_poArcadeListInUse == m_poArcadeTrackList) {
            FreeArcadeCompetitors();
            m_poArcadeListInUse = nullptr;
        }
        if (m_poCurrentEventList == m_poArcadeTrackList) m_poCurrentEventList = nullptr;
    }
    m_poArcadeTrackList = list;
}

CGDSingleEvent* CDUX_GameModel::GetCurrentRace() const {
    return m_poCurrentEventList ? m_poCurrentEventList->GetCurrentEvent() : nullptr;
}

bool CDUX_GameModel::AddArcadeCompetitor(CGDCompetitor* competitor) {
    if (m_poArcadeListInUse->AddCompetitor(competitor, -1)) return true;
    NOX::CLog::OnConsole("CDUX_GameModel: the arcade list is full, a competitor is left out\n");
    NOX::NOX_SAFE_DELETE(competitor);
    return false;
}

void CDUX_GameModel::LoadArcadeManufacturers() {
    CRWStruct reader;
    const int handle = reader.OpenRead(CGDManufacturer::kFileName, false);
    if (handle < 0) {
        NOX::CLog::OnConsole("CDUX_GameModel: cannot open %s\n", CGDManufacturer::kFileName);
        return;
    }
    const int count = reader.ReadInt(handle);
    // A count past the records the file holds whole, or past the list's places, makes
    // only those manufacturers.
    for (int i = 0; i < count && m_iNumManufacturers < kMaxArcadeCompetitors; ++i) {
        CGDManufacturer* manufacturer = NOX_NEW CGDManufacturer();
        if (!manufacturer) break;
        if (!manufacturer->Load(&reader, handle)) {
            NOX::CLog::OnConsole("CDUX_GameModel: %s ends after %d manufacturers\n", CGDManufacturer::kFileName, i);
            NOX::NOX_SAFE_DELETE(manufacturer);
            break;
        }
        manufacturer->Init();
        if (!AddArcadeCompetitor(manufacturer)) break;
        m_apoManufacturers[m_iNumManufacturers++] = manufacturer;
    }
    reader.Close(handle);
}

void CDUX_GameModel::InitArcadeMode(bool withPlayers) {
    if (!m_poArcadeTrackList) {
        NOX::CLog::OnConsole("CDUX_GameModel: arcade mode without an arcade list\n");
        return;
    }
    // Set up twice, the competitors of the first set-up would stay listed (and never be
    // freed): they go first.
    FreeArcadeCompetitors();
    CGDArcadeTrackList* list = m_poArcadeTrackList;
    m_poArcadeListInUse = list;
    list->Init();
    list->m_eCarsCC = 0;
    list->m_iSpecialMode = 0;
    m_poCurrentEventList = list;

    if (withPlayers) {
        for (int i = 0; i < m_iArcadePlayerCount; ++i) {
            CGDArcadePlayer* player = NOX_NEW CGDArcadePlayer();
            if (!player) break;
            player->Load();
            player->SetHuman(true);
            player->SetVisualName(kArcadePlayerName);
            player->Init();
            if (!AddArcadeCompetitor(player)) break;
            m_apoArcadePlayers[i] = player;
        }
    }
    LoadArcadeManufacturers();
    IntSetCarLevel(list, 0);

    for (int i = 0; i < list->GetNumEvent(); ++i) {
        CGDEvent* event = list->GetEvent(i);
        if (event->IsSelectable()) {
            list->SetSelection(event);
            break;
        }
    }
}

void CDUX_GameModel::IntSetCarLevel(CGDArcadeTrackList* list, int level) {
    if (list) list->m_eCarsLevel = level;
    for (CGDArcadePlayer* player : m_apoArcadePlayers) {
        if (!player) continue;
        for (int c = 0; c < player->GetNumCars(); ++c) {
            CGDCar* car = player->GetCar(c);
            if (car->m_bUnlocked && car->m_poTemplate && car->m_poTemplate->m_iLevel == level) {
                player->SetCurrentCar(car);
                break;
            }
        }
    }
}

void CDUX_GameModel::FreeArcadeCompetitors() {
    if (CGDArcadeTrackList* list = m_poArcadeListInUse) {
        // The races keep the competitors they were last given: none may outlive them there.
        list->RemoveAllCompetitor();
        for (int i = 0; i < list->GetNumEvent(); ++i) list->GetEvent(i)->RemoveAllCompetitor();
    }
    for (CGDArcadePlayer*& player : m_apoArcadePlayers) NOX::NOX_SAFE_DELETE(player);
    for (int i = 0; i < m_iNumManufacturers; ++i) NOX::NOX_SAFE_DELETE(m_apoManufacturers[i]);
    m_iNumManufacturers = 0;
}

bool CDUX_GameModel::AllocAttractFlags() {
    NOX::NOX_SAFE_DELETE_A(m_pAttractTrackFlags);
    NOX::NOX_SAFE_DELETE_A(m_pAttractCarFlags);
    m_iNAttractTracks = m_oRPGSystem.GetTracks()->GetNOfTracks();
    m_iNAttractCars = m_oRPGSystem.GetDUXCars()->GetNOfCars();
    // At least one byte each, so that an empty table still has its (unused) flags.
    const unsigned long tracks = static_cast<unsigned long>(m_iNAttractTracks > 0 ? m_iNAttractTracks : 1);
    const unsigned long cars = static_cast<unsigned long>(m_iNAttractCars > 0 ? m_iNAttractCars : 1);
    m_pAttractTrackFlags = NOX::NoxNewA<uint8_t>(tracks, __FILE__, __LINE__, __func__, 1);
    m_pAttractCarFlags = NOX::NoxNewA<uint8_t>(cars, __FILE__, __LINE__, __func__, 1);
    if (!m_pAttractTrackFlags || !m_pAttractCarFlags) {
        NOX::NOX_SAFE_DELETE_A(m_pAttractTrackFlags);
        NOX::NOX_SAFE_DELETE_A(m_pAttractCarFlags);
        m_iNAttractTracks = m_iNAttractCars = 0;
        return false;
    }
    std::memset(m_pAttractTrackFlags, 0, tracks);
    std::memset(m_pAttractCarFlags, 0, cars);
    return true;
}

int CDUX_GameModel::ChooseAttractTrack() {
    if (m_iNAttractTracks <= 0) return -1;
    // The last track of the table is never chosen, unless it is the only one.
    const int n = m_iNAttractTracks > 1 ? m_iNAttractTracks - 1 : 1;
    bool all = true;
    for (int i = 0; i < n && all; ++i) all = m_pAttractTrackFlags[i] != 0;
    if (all) std::memset(m_pAttractTrackFlags, 0, static_cast<size_t>(n));
    int track = std::rand() % n;
    while (m_pAttractTrackFlags[track]) track = (track + 1) % n;
    return track;
}

bool CDUX_GameModel::IsAttractCarEligible(int car) const {
    return car != CQW_RPG_System::kVeteranCar || m_oRPGSystem.VeteranSeasonWon();
}

int CDUX_GameModel::ChooseAttractCar() {
    const int m = m_iNAttractCars;
    if (m <= 0) return -1;
    bool all = true;
    for (int i = 0; i < m && all; ++i) all = m_pAttractCarFlags[i] != 0;
    if (all) std::memset(m_pAttractCarFlags, 0, static_cast<size_t>(m));
    const int start = std::rand() % m;
    // One walk round the table from the drawn car; when every unused car is ineligible
    // the flags are cleared once and the walk made again. A table of ineligible cars
    // only gives none.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < m; ++k) {
            const int car = (start + k) % m;
            if (!m_pAttractCarFlags[car] && IsAttractCarEligible(car)) return car;
        }
        std::memset(m_pAttractCarFlags, 0, static_cast<size_t>(m));
    }
    return -1;
}

void CDUX_GameModel::InitAttractMode() {
    // Once set up, the race keeps its changes until UninitArcadeMode undoes them.
    if (m_oAttract.poRace) return;
    if (!m_pAttractTrackFlags || !m_pAttractCarFlags) {
        NOX::CLog::OnConsole("CDUX_GameModel: attract mode without its flags\n");
        return;
    }
    const int track = ChooseAttractTrack();
    if (track < 0) return;

    CQW_RPG_DynastyMode& dynasty = *m_oRPGSystem.GetDynastyMode();
    dynasty.GetSelection().iMode = CQW_RPG_Race::eInstantAction;
    dynasty.GetSelection().iEventId = 0;
    CQW_RPG_Race* race = dynasty.GetSelectedRace();
    if (!race) return;
    race->SetOpponentsLevel(1);
    race->SetTrackId(m_oRPGSystem.GetTracks()->GetTrack(track)->GetId());
    m_pAttractTrackFlags[track] = 1;
    m_iSavedLapCount = race->GetNOfLaps();
    race->SetNOfLaps(kAttractLaps);

    const int car = ChooseAttractCar();
    const int opponents = race->GetNOfTotalOpponents();
    race->SetNOfTotalOpponents(opponents + 1);
    m_oAttract.poRace = race;
    m_oAttract.bOpponentAdded = race->GetNOfTotalOpponents() > opponents;
    if (car >= 0) {
        race->SetCarModelId(car);
        m_pAttractCarFlags[car] = 1;
    }
    race->SetNOfHumanDrivers(0);
    race->SetWet(std::rand() % 2 != 0);
}

void CDUX_GameModel::UninitArcadeMode() {
    FreeArcadeCompetitors();
    m_iArcadePlayerCount = 0;
    const SAttractRace attract = m_oAttract;
    // The next attract race is set up afresh, whatever happened to this one.
    m_oAttract = SAttractRace();
    CQW_RPG_Race* race = attract.poRace;
    if (!race || !(m_eMenuMode & eMM_Attract)) return;
    if (attract.bOpponentAdded) race->SetNOfTotalOpponents(race->GetNOfTotalOpponents() - 1);
    race->SetNOfLaps(m_iSavedLapCount);
    race->SetNOfHumanDrivers(1);
}
