/*
 * Keeps up to two ghost descriptions, creating each on first use and refilling it afterwards.
 * Registering the manager sets both its own instance pointer and the one in the base interface, so
 * the two must change together through SetAppInstance.
 */
#include "Main/Saves/CDUX_GhostManager.h"

#include "Core/NoxNew.h"
#include "Main/Career/CQW_RPG_System.h"

CDUX_GhostManager* CDUX_GhostManager::s_poAppInstance = nullptr;

CDUX_GhostManager::~CDUX_GhostManager() {
    Reset();
    // Another manager registered in the meantime stays registered.
    if (s_poAppInstance == this) SetAppInstance(nullptr);
}

void CDUX_GhostManager::SetAppInstance(CDUX_GhostManager* manager) {
    s_poAppInstance = manager;
    IQW_GhostManager::SetAppInstance(manager);
}

void CDUX_GhostManager::SetBestGhost(unsigned int size, const CAbsRaceSettings* settings, const CVehicleCfg* car) {
    if (m_poBestGhost) {
        m_poBestGhost->Reset();
    } else {
        m_poBestGhost = NOX_NEW CDUX_ReplayInfo;
        if (!m_poBestGhost) return;
    }
    // Without a career the race is null, which SetData accepts.
    const CQW_RPG_Race* race = m_poCareer ? m_poCareer->GetDynastyMode()->GetSelectedRace() : nullptr;
    m_poBestGhost->SetData(size, settings, car, race);
}

int CDUX_GhostManager::LoadGhost(const unsigned char* block, unsigned int size) {
    if (!m_poLoadedGhost) m_poLoadedGhost = NOX_NEW CDUX_ReplayInfo;
    return m_poLoadedGhost ? m_poLoadedGhost->SetData(block, size) : 0;
}

void CDUX_GhostManager::Reset() {
    NOX::NOX_SAFE_DELETE(m_poBestGhost);
    NOX::NOX_SAFE_DELETE(m_poLoadedGhost);
}
