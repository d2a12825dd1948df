/*
 * Opens, finds, moves and closes one car's gauge movie through its player and a handle. The other
 * methods look the view up afresh through Get, so a movie closed elsewhere is simply not found.
 */
#include "Main/Overlay/Hud/CQW_HudGauge.h"

#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

void CQW_HudGauge::Load(CQW_BaseVehicle* car) {
    CQW_ZVGOGauge* view = CQW_ZVGOGauge::Load(car);
    CQW_ZFlashFile* movie = view ? view->GetFile() : nullptr;
    m_poPlayer = movie ? movie->GetPlayer() : nullptr;
    // Handle 0 stands for an empty holder; a player is set here only if the view exists, so
    // reading its handle is valid.
    m_uiHandle = m_poPlayer ? view->GetHandle() : 0;
}

CQW_ZVGOGauge* CQW_HudGauge::Get() const {
    CQW_ZFlashFile* movie = m_poPlayer && m_uiHandle ? m_poPlayer->GetFile(m_uiHandle) : nullptr;
    return movie ? dynamic_cast<CQW_ZVGOGauge*>(movie->GetView()) : nullptr;
}

void CQW_HudGauge::Unload() {
    if (m_poPlayer && m_uiHandle) m_poPlayer->Unload(m_uiHandle);
    // Forgetting both makes a second Unload do nothing.
    m_poPlayer = nullptr;
    m_uiHandle = 0;
}

void CQW_HudGauge::SetVisible(bool visible) {
    if (CQW_ZVGOGauge* view = Get()) view->SetVisible(visible);
}

void CQW_HudGauge::SetOffset(float x, float y) {
    CQW_ZVGOGauge* view = Get();
    CQW_ZFlashFile* movie = view ? view->GetFile() : nullptr;
    if (CQW_ZDisplayList* list = movie ? movie->GetDisplayList() : nullptr) list->SetOffset(x, y);
}
