/*
 * Connects a race event to the running race and to the application's services. AddCompetitor
 * equips computer competitors with a car before the base lists them, and CreateRace makes this
 * event the receiver of the race's results. Input, 3D engine and options come from application
 * instances that may be absent, in which case null or 0 is answered.
 */
#include "DataRaceLib/Events/CGDRXSingleEvent.h"

#include <cstring>

#include "DataRaceLib/Career/IGDGameOptions.h"
#include "DataRaceLib/Cars/CGDCar.h"
#include "DataRaceLib/Competitors/CGDManufacturer.h"
#include "DataRaceLib/Events/IGDRaceApp.h"
#include "GameLib/Race/CAbsRace.h"
#include "GameLib/Race/CRace.h"
#include "TonalLib/CQW_AudioManager.h"

CGDRXSingleEvent::CGDRXSingleEvent() { std::memset(m_aoRaceData, 0, sizeof m_aoRaceData); }

CGDRXSingleEvent::~CGDRXSingleEvent() { ReleaseRace(); }

bool CGDRXSingleEvent::AddCompetitor(CGDCompetitor* competitor, int index) {
    // The limit is opponents plus one: with five opponents the sixth competitor still enters and
    // the seventh is refused.
    if (!competitor || m_iNumCompetitors > GetNumOpponents()) return false;
    if (!competitor->IsHuman()) {
        CGDCar* car = competitor->GetValidCar(GetCarsCC(), GetCarsLevel());
        // A refusal here lets the owner's loader draw another competitor for the place.
        if (!car) return false;
        car->m_poTemplate = car->FindTemplate(GetCarsLevel());
        if (CGDManufacturer* manufacturer = dynamic_cast<CGDManufacturer*>(competitor)) {
            manufacturer->SetCurrentCar(car);
        }
    }
    return CGDRaceEvent::AddCompetitor(competitor, index);
}

// The global function; without the colons the member CreateRace, which returns nothing, would be
// found instead.
CAbsRace* CGDRXSingleEvent::NewRace() { return ::CreateRace(); }

void CGDRXSingleEvent::CreateRace() {
    CGDRaceEvent::CreateRace();
    if (!m_poRace) return;
    m_poRace->SetRaceResults(this);
    const IGDGameOptions* options = IGDGameOptions::GetAppInstance();
    if (options && options->GetOptionsSoundFX() != 0) {
        if (CRace* race = dynamic_cast<CRace*>(m_poRace)) race->SetSoundFX(true);
    }
}

void* CGDRXSingleEvent::GetAudioMng() { return CQW_AudioManager::GetManager(); }

NOX::CInputManager* CGDRXSingleEvent::GetInputMng() {
    IGDRaceApp* app = IGDRaceApp::GetAppInstance();
    return app ? app->GetInputMng() : nullptr;
}

NOX::CRenderDevice* CGDRXSingleEvent::GetEngine3D() {
    IGDRaceApp* app = IGDRaceApp::GetAppInstance();
    return app ? app->GetEngine3D() : nullptr;
}

int CGDRXSingleEvent::GetDifficultLevel() const {
    const IGDGameOptions* options = IGDGameOptions::GetAppInstance();
    return options ? options->GetOptionsDifficulty() : 0;
}

int CGDRXSingleEvent::GetGainablePoints(int pos) const {
    return pos >= 0 && pos < kNumPoints ? m_aiPoints[pos] : 0;
}

void CGDRXSingleEvent::Cheat(int position) {
    if (position > m_iNumCompetitors) position = m_iNumCompetitors;
    for (int i = 0; i < m_iNumCompetitors; ++i) {
        m_aoRaceData[i].m_bFinished = true;
        m_aoRaceData[i].m_bStopped = true;
        // Everyone first finishes in grid order, counted from 0. The human then swaps with whoever
        // holds the wanted place: from slot 5 to position 0, slot 0 gets position 5. Without a
        // human the index is -1 and the grid order stays.
        m_aoRaceData[i].m_iPosition = i;
    }
    CGDCompetitor* human = GetHumanCompetitor(0);
    const int humanIndex = IndexOfCompetitor(human);
    if (humanIndex >= 0 && position >= 0 && position < m_iNumCompetitors) {
        m_aoRaceData[humanIndex].m_iPosition = position;
        m_aoRaceData[position].m_iPosition = humanIndex;
    }
    Completed();
}
