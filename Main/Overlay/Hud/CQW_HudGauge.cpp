#include "Main/Overlay/Hud/CQW_HudGauge.h"

#include "Main/Overlay/CQW_ZVGOGauge.h"
#include "QuibPlayer/Display/CQW_ZDisplayList.h"
#include "QuibPlayer/Player/CQW_ZFlashFile.h"
#include "QuibPlayer/Player/CQW_ZPlayer.h"

void CQW_HudGauge::Load(CQW_BaseVehicle* car) { m_poView = CQW_ZVGOGauge::Load(car); }

void CQW_HudGauge::Unload(CQW_ZPlayer* player) {
    if (m_poView && player) player->Unload(m_poView->GetHandle());
    m_poView = nullptr;
}

void CQW_HudGauge::SetVisible(bool visible) {
    if (m_poView) m_poView->SetVisible(visible);
}

void CQW_HudGauge::SetOffset(float x, float y) {
    CQW_ZFlashFile* movie = m_poView ? m_poView->GetFile() : nullptr;
    if (CQW_ZDisplayList* list = movie ? movie->GetDisplayList() : nullptr) list->SetOffset(x, y);
}
