#include "Main/Overlay/Hud/CQW_ZVGOCareer.h"

#include "Main/Overlay/Widgets/CQW_ZOGOTime.h"
#include "QuibPlayer/Display/CQW_ZPlacedObj.h"

namespace {

void Hide(CQW_ZCallbackInterface& widget) {
    if (CQW_ZPlacedObj* obj = widget.GetCallbackObj()) obj->SetVisible(false);
}

}  // namespace

CQW_ZVGOCareer::CQW_ZVGOCareer(CQW_ZFlashFile* file) : CQW_ZVGOQuickRace(file) {}

CQW_ZVGOCareer::~CQW_ZVGOCareer() {}

void CQW_ZVGOCareer::InitAfterWrongWay() { m_oQueue.SetInfo(m_poVehicle, GetRace()); }

bool CQW_ZVGOCareer::RegisterAfterFlag(CQW_ZCallbackObj* obj, const char* name) {
    return m_oQueue.RegisterObj(obj, name);
}

void CQW_ZVGOCareer::FrameBeforeBase(float dt) { m_oQueue.Frame(dt); }

// The gap clips show only while their timers run: a group that shows again after a
// rewind must not bring back a gap that ran out meanwhile.
void CQW_ZVGOCareer::ShowPosition() {
    CQW_ZPlacedObj* obj = m_oPosition.GetCallbackObj();
    if (!obj) return;
    obj->SetVisible(true);
    if (m_oPosition.GetAhead().fTimer <= 0.0f) {
        Hide(m_oPosition.GetTime(0));
        Hide(m_oPosition.GetTime(1));
    }
    if (m_oPosition.GetBehind().fTimer <= 0.0f) Hide(m_oPosition.GetTime(2));
    m_oPosition.Frame(0.0f);
    obj->SetEnabled(true);
}
