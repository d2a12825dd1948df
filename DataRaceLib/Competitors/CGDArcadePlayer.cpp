/*
 * Builds the arcade player's cars from the loaded templates and lets the templates decide which
 * are unlocked. The template manager must be filled before Load, and Load must run before Init.
 */
#include "DataRaceLib/Competitors/CGDArcadePlayer.h"

#include "DataRaceLib/Cars/CGDCarTemplateMng.h"

bool CGDArcadePlayer::Load(CRWStruct*, int) {
    const CGDCarTemplateMng& templates = CGDCarTemplateMng::s_oMe;
    if (!MakeCars(templates.GetNumTemplates())) return false;
    for (int i = 0; i < m_iNumCars; ++i) {
        CGDCarTemplate* one = templates.GetTemplate(i);
        if (!m_aoCars[i].SetTemplates(&one, 1)) return false;
    }
    return true;
}

void CGDArcadePlayer::Init() {
    // Has to run first: it unlocks the cars and clears the current car, and the loop below then
    // replaces both results.
    CGDManufacturer::Init();
    for (int i = 0; i < m_iNumCars; ++i) {
        CGDCar& car = m_aoCars[i];
        car.m_bUnlocked = car.GetFirstTemplate() && car.GetFirstTemplate()->m_bUnlocked;
        if (!m_poCurrentCar && car.m_bUnlocked) m_poCurrentCar = &car;
    }
}
